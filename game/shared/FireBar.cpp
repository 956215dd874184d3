// What the two fire bars share: the sense of their turning, their light and
// the chain they make once, at room start. The balls do the turning: each
// circles the pivot at the same rate, at a radius in proportion to its speed.
#include "Game.h"

namespace {

constexpr double kLink = 8;           // pixels between the balls
constexpr double kSpeedPerLink = 0.25; // the k-th ball's speed is k times this

} // namespace

void FireBar_Create(Instance* self, Instance* other) {
    KV(image_speed) = 0.5;
    KS(ready) = Kit_True(KB(place_snapped, 32, 16)) ? 1 : -1;
    KS(ID) = Light_AttachRed(self, other);
}

void FireBar_MakeChain(Instance* self, Instance* other, int32_t balls) {
    for (int32_t k = 1; k <= balls; ++k) {
        KS(ID) = KB(instance_create, KV(x), KV(y) - kLink * k, KR(obj_firebarball));
        const int32_t ball = int32_t(KS(ID));
        KV_ON(ball, hspeed) = KS(ready) * kSpeedPerLink * k;
        KS_ON(ball, ready) = KS(ready).Get();
    }
}
