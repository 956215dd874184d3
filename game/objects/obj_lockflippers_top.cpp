// A locked flipper gate: a solid bar until a pipe-network signal unlocks it
// into the gate entered from above, the hero passes downward; the next signal locks it again.
#include "Game.h"

namespace {

constexpr bool kAlongX = true;

} // namespace

KIT_EVENT(obj_lockflippers_top, Create, 0) { LockFlipper_Create(self, other, kAlongX); }

KIT_EVENT(obj_lockflippers_top, Collision, 206) { LockFlipper_Toggle(self, other, KR(obj_flippers_top), kAlongX); }

KIT_EVENT(obj_lockflippers_top, Alarm, 0) { KS(ready) = 0; }
