// The mouth of a pipe that opens upward: Down held while standing on it.
#include "Game.h"

KIT_EVENT(obj_warptop, Keyboard, 40) { PipeMouth_Enter(self, other, {12, -2, 20, 0, 16, -32, 270}); }
