// A ghost picture with no effect on the game: it fades in where it was
// made, then drifts off in a random direction and, made as a picture coin's
// picture, sets off the next picture from the same point, so the seven
// follow one another out of it. Gone once outside the room.
#include "Game.h"

namespace {
constexpr double kLastPicture = 6;
constexpr double kFullAlpha = 0.7, kFadeStep = 0.05;
constexpr double kDriftAfter = 20, kNextAfter = 15;
constexpr double kDriftSpeed = 2;
} // namespace

KIT_EVENT(obj_vcoin_fake, Create, 0) {
    KV_AT(alarm, 0) = kDriftAfter;
    KV_AT(alarm, 2) = 2;
    KV(image_alpha) = 0;
    KV(image_speed) = 0;
}

KIT_EVENT(obj_vcoin_fake, Alarm, 2) {
    if (!Kit_Lt(KV(image_alpha), kFullAlpha)) return;
    KV(image_alpha) += kFadeStep;
    KV_AT(alarm, 2) = 1;
}

// Another picture (the exchange shows a key this way) sets off none.
KIT_EVENT(obj_vcoin_fake, Alarm, 0) {
    if (Kit_Eq(KV(sprite_index), KR(spr_vcoin)) && !Kit_Eq(KV(image_index), kLastPicture))
        KV_AT(alarm, 1) = kNextAfter;
    KV(speed) = kDriftSpeed;
    KV(direction) = KB(random, 360);
}

KIT_EVENT(obj_vcoin_fake, Alarm, 1) {
    KS(ID) = KB(instance_create, KV(xstart), KV(ystart), KR(obj_vcoin_fake));
    KV_ON(KS(ID), image_index) = KV(image_index) + 1;
}

KIT_EVENT(obj_vcoin_fake, Other, 0) { KB(instance_destroy); }
