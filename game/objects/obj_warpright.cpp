// The mouth of a pipe that opens to the right: Left held while pressing against it.
#include "Game.h"

KIT_EVENT(obj_warpright, Keyboard, 37) { PipeMouth_Enter(self, other, {16, 12, 20, 20, 32, 0, 180}); }
