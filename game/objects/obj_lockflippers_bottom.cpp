// A locked flipper gate: a solid bar until a pipe-network signal unlocks it
// into the gate entered from below, the hero passes upward; the next signal locks it again.
#include "Game.h"

namespace {

constexpr bool kAlongX = true;

} // namespace

KIT_EVENT(obj_lockflippers_bottom, Create, 0) { LockFlipper_Create(self, other, kAlongX); }

KIT_EVENT(obj_lockflippers_bottom, Collision, 206) { LockFlipper_Toggle(self, other, KR(obj_flippers_bottom), kAlongX); }

KIT_EVENT(obj_lockflippers_bottom, Alarm, 0) { KS(ready) = 0; }
