// The hero: the one object the player steers. Its step picks the movement
// routine of its movement state; its end step picks the pose of its form.
#include "Game.h"

// ---- frame: create, step, alarms, room start and end, destroy, draw ----

// ---- keys and landing ----

// ---- walking, running, jumping and collision resolution (user event 2) ----

// ---- end step and the form poses (user events 6 to 11) ----
