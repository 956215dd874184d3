/*
 * Spawns an obj_smoke instance, gives it the skid sprite and depth, and returns its id.
 */
#include "Game.h"

namespace {
constexpr double kPuffDepth = -6; // just in front of the hero
}

double Smoke_SkidPuff(Instance* self, Instance* other, double x, double y) {
    const double puff = KB(instance_create, x, y, KR(obj_smoke));
    KIT_WITH(puff) {
        KV(sprite_index) = KR(spr_skidsmoke);
        KV(depth) = kPuffDepth;
    }
    return puff;
}
