// The steep slope rising to the right: a hero walking down it is kept on its surface.
#include "Game.h"

KIT_EVENT(obj_slope_sr, Step, 0) { Slope_Pull(self, other, 1, -1); }
