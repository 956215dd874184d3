// A blow pipe blowing to the right, pushing the hero before it; its two spouts blow bubbles out of it.
#include "Game.h"

namespace {

constexpr BlowPipe kPipe{-16, 416, -16, 256, 256, 16, 0, true, 1, {16, 0, 96, 32}};

} // namespace

KIT_EVENT(obj_blowpipe_right, Create, 0) { BlowPipe_Create(self, other); }

KIT_EVENT(obj_blowpipe_right, Alarm, 0) { BlowPipe_Spout(self, other, kPipe, 0); }

KIT_EVENT(obj_blowpipe_right, Alarm, 1) { BlowPipe_Spout(self, other, kPipe, 1); }

KIT_EVENT(obj_blowpipe_right, Step, 0) { BlowPipe_Push(self, other, kPipe); }
