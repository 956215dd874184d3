// The mouth of a pipe that opens to the left: Right held while pressing against it.
#include "Game.h"

KIT_EVENT(obj_warpleft, Keyboard, 39) { PipeMouth_Enter(self, other, {-4, 12, 0, 20, -16, 0, 0}); }
