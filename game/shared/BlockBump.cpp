/*
 * Runs a block's bump as a small state machine: ready is 0 while the block can be hit and 1 once a
 * bump has begun. The block rises with alarm 0 set, turns down with alarm 1 set, then stops at its
 * starting height.
 */
#include "Game.h"

namespace {

// A bump lifts the block 2 pixels a step for 4 steps and drops it as fast.
constexpr double kBumpSpeed = 2;
constexpr double kHalfBump = 4;

} // namespace

void Block_MakeSolid(Instance* self, [[maybe_unused]] Instance* other) {
    KS(mysolid) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
}

bool Block_HeroBumps(Instance* self, Instance* other) {
    if (!Kit_Eq(KS(ready), 0)) return false;
    const double x = KV(x), y = KV(y);
    // For a block at y 100 this tests rows 115 to 116, its underside.
    return Hero_InRect(self, other, x, y + 15, x + 15, y + 16);
}

void Block_Create(Instance* self, Instance* other, double imageSpeed) {
    KV(image_speed) = imageSpeed;
    KS(ready) = 0;
    Block_MakeSolid(self, other);
}

void Block_StartBump(Instance* self, [[maybe_unused]] Instance* other) {
    KS(ready) = 1;
    KV(vspeed) = -kBumpSpeed;
    KV_AT(alarm, 0) = kHalfBump;
}

void Block_TurnDown(Instance* self, [[maybe_unused]] Instance* other) {
    KV_AT(alarm, 1) = kHalfBump;
    KV(vspeed) = kBumpSpeed;
}

// Leaves ready at 1, so both bump tests keep refusing until it is cleared elsewhere.
void Block_Settle(Instance* self, [[maybe_unused]] Instance* other) {
    KV(vspeed) = 0;
    KV(y) = KV(ystart);
}

bool Block_BumpFromOutside(Instance* self, [[maybe_unused]] Instance* other) {
    if (!Kit_Eq(KS(ready), 0)) return false;
    KS(ready) = 1;
    KV(vspeed) = -kBumpSpeed;
    KV_AT(alarm, 0) = kHalfBump;
    KV_AT(alarm, 10) = kHalfBump;
    return true;
}
