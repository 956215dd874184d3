// A locked flipper gate: a solid bar until a pipe-network signal unlocks it
// into the gate entered from the left, the hero passes to the right; the next signal locks it again.
#include "Game.h"

namespace {

constexpr bool kAlongX = false;

} // namespace

KIT_EVENT(obj_lockflippers_left, Create, 0) { LockFlipper_Create(self, other, kAlongX); }

KIT_EVENT(obj_lockflippers_left, Collision, 206) { LockFlipper_Toggle(self, other, KR(obj_flippers_left), kAlongX); }

KIT_EVENT(obj_lockflippers_left, Alarm, 0) { KS(ready) = 0; }
