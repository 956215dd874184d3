// The gentle slope rising to the left: a hero walking down it is kept on its surface.
#include "Game.h"

KIT_EVENT(obj_slope_l, Step, 0) { Slope_Pull(self, other, 0.5, 1); }
