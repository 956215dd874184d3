// The mouth of a pipe that opens downward: Up held while touching it from below.
#include "Game.h"

KIT_EVENT(obj_warpbottom, Keyboard, 38) { PipeMouth_Enter(self, other, {12, 16, 20, 18, 16, 16, 90}); }
