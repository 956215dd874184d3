// A blow pipe blowing downward, pressing the hero under it down; its two spouts blow bubbles out of it.
#include "Game.h"

namespace {

constexpr BlowPipe kPipe{-16, 448, -96, 256, 256, 0, 16, false, 1, {0, 16, 32, 96}};

} // namespace

KIT_EVENT(obj_blowpipe_bottom, Create, 0) { BlowPipe_Create(self, other); }

KIT_EVENT(obj_blowpipe_bottom, Alarm, 0) { BlowPipe_Spout(self, other, kPipe, 0); }

KIT_EVENT(obj_blowpipe_bottom, Alarm, 1) { BlowPipe_Spout(self, other, kPipe, 1); }

KIT_EVENT(obj_blowpipe_bottom, Step, 0) { BlowPipe_Push(self, other, kPipe); }
