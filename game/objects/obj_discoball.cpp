// A disco ball: it casts a turning beam of coloured light (red, green or
// blue by its frame) and spins while it is on. A signal switches it on or
// off; each switch takes 12 steps, in which it ignores further signals.
#include "Game.h"

namespace {

// active: off, on, switching off, switching on; the switches end 2 lower.
constexpr double kOff = 0, kOn = 1, kSwitchingOff = 2, kSwitchingOn = 3;
constexpr double kSwitchSteps = 12;
constexpr double kSpinSteps = 7;

} // namespace

KIT_EVENT(obj_discoball, Create, 0) {
    KV(image_speed) = 0;
    KS(anim) = 0;
    KS(mylight) = kNoone;
    KS(mult) = 1;
    KS(active) = kOff;
    KV_AT(alarm, 0) = kSpinSteps;
    KV_AT(alarm, 1) = 1; // after the creation code
}

// The beam, shaped as the colour detectors see it and drawn into the
// darkness, and a glow over the ball in the beam's colour.
KIT_EVENT(obj_discoball, Alarm, 1) {
    const double frame = KV(image_index);
    const int32_t beam = Kit_Eq(frame, 0)   ? KR(obj_light_red)
                         : Kit_Eq(frame, 1) ? KR(obj_light_green)
                                            : KR(obj_light_blue);
    KS(mylight) = KB(instance_create, KV(x) + 8, KV(y) + 8, beam);
    KV_ON(KS(mylight), mask_index) = KR(spr_trianglemask);
    KS_ON(KS(mylight), lightmask) = KR(spr_triangledark);
    KV_ON(KS(mylight), image_angle) = KV(direction);
    KS(morelight) = KB(instance_create, KV(x) + 8, KV(y), KR(obj_lightsource));
    KS_ON(KS(morelight), lightmask) = KR(spr_smallerdark);
    KV_ON(KS(morelight), image_blend) = KV_ON(KS(mylight), image_blend);
}

KIT_EVENT(obj_discoball, Alarm, 0) {
    if (Kit_Eq(KS(active), kOn)) {
        KS(anim) += 1;
        if (Kit_Eq(KS(anim), 4)) KS(anim) = 0;
    }
    KV_AT(alarm, 0) = kSpinSteps;
}

KIT_EVENT(obj_discoball, Step, 0) {
    if (Kit_Eq(KS(active), kOn) && !Kit_Eq(KS(mylight), kNoone)) KV_ON(KS(mylight), image_angle) += KS(mult);
}

KIT_EVENT(obj_discoball, Collision, 206) {
    if (Kit_Eq(KS(active), kOff)) KS(active) = kSwitchingOn;
    else if (Kit_Eq(KS(active), kOn)) KS(active) = kSwitchingOff;
    else return;
    KV_AT(alarm, 2) = kSwitchSteps;
}

KIT_EVENT(obj_discoball, Alarm, 2) { KS(active) -= 2; }

// Each spin phase turns the picture a quarter about its cell.
KIT_EVENT(obj_discoball, Draw, 0) {
    struct Phase {
        double dx, dy, angle;
    };
    constexpr Phase kPhases[] = {{0, 0, 0}, {0, 16, 90}, {16, 16, 180}, {16, 0, 270}};
    for (int32_t k = 0; k < 4; ++k) {
        if (!Kit_Eq(KS(anim), k)) continue;
        const Phase& p = kPhases[k];
        KB(draw_sprite_ext, KR(spr_discoball), KV(image_index), KV(x) + p.dx, KV(y) + p.dy, 1, 1, p.angle, kWhite, 1);
    }
}
