// A blow pipe blowing to the left, pushing the hero before it; its two spouts blow bubbles out of it.
#include "Game.h"

namespace {

constexpr BlowPipe kPipe{-96, 448, -16, 256, 256, 0, 0, true, -1, {-80, 0, 0, 32}};

} // namespace

KIT_EVENT(obj_blowpipe_left, Create, 0) { BlowPipe_Create(self, other); }

KIT_EVENT(obj_blowpipe_left, Alarm, 0) { BlowPipe_Spout(self, other, kPipe, 0); }

KIT_EVENT(obj_blowpipe_left, Alarm, 1) { BlowPipe_Spout(self, other, kPipe, 1); }

KIT_EVENT(obj_blowpipe_left, Step, 0) { BlowPipe_Push(self, other, kPipe); }
