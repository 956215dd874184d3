// A blow pipe blowing upward: an updraft over the opening the hero can ride; its two spouts blow bubbles out of it.
#include "Game.h"

namespace {

constexpr BlowPipe kPipe{-16, 448, -16, 336, 256, 0, 0, false, -1, {0, -80, 32, 0}};

} // namespace

KIT_EVENT(obj_blowpipe_top, Create, 0) { BlowPipe_Create(self, other); }

KIT_EVENT(obj_blowpipe_top, Alarm, 0) { BlowPipe_Spout(self, other, kPipe, 0); }

KIT_EVENT(obj_blowpipe_top, Alarm, 1) { BlowPipe_Spout(self, other, kPipe, 1); }

KIT_EVENT(obj_blowpipe_top, Step, 0) { BlowPipe_Push(self, other, kPipe); }
