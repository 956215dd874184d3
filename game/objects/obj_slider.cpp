// The hero sliding down a slope on his seat: the slide drives the hero's
// horizontal motion and draws him in his place while he stays hidden and
// unhurtable; gains speed down every slope, slows only on flat ground, stops
// at walls, and ends when Down is let go, when it has come to rest off the
// slopes, or with the hero. As a child of the explosion it kills the enemies
// it runs into; its own empty collision events spare the blocks and the hero.
#include "Game.h"

namespace {

constexpr double kDustSteps = 8;
constexpr double kSlopeAccel = 0.1;
constexpr double kMaxSpeed = 3;
constexpr double kFlatFriction = 0.1;
constexpr double kAtRest = 0.05;

// The strip 3 pixels deep under the feet.
bool Underfoot(Instance* self, Instance* other, int32_t object, bool precise) {
    return Rect_Meets(self, other, KV(bbox_left), KV(bbox_bottom), KV(bbox_right), KV(bbox_bottom) + 3, object, precise);
}

bool HeroExists(Instance* self, Instance* other) { return KEXISTS(KR(obj_pelko)); }

} // namespace

KIT_EVENT(obj_slider, Create, 0) {
    KV_AT(alarm, 0) = kDustSteps;
    // The slide clears at its end only the invulnerability it gave.
    KS(yayaya) = Kit_Eq(KS_ON(KR(obj_pelko), invincible), 0) ? 1 : 0;
    KS(direct) = KS_ON(KR(obj_pelko), direct);
    KV(hspeed) = KV_ON(KR(obj_pelko), hspeed);
    KS_ON(KR(obj_pelko), invincible) = 1;
    KV_ON(KR(obj_pelko), visible) = 0;
    KSCRIPT(scr_pelkoslide);
    KV(friction) = kFlatFriction;
    KS(hitpoint) = 0;
}

KIT_EVENT(obj_slider, Destroy, 0) {
    if (!HeroExists(self, other)) return;
    if (Kit_Eq(KS(yayaya), 1)) KS_ON(KR(obj_pelko), invincible) = 0;
    KV_ON(KR(obj_pelko), visible) = 1;
    KV_ON(KR(obj_pelko), hspeed) = KV(hspeed);
}

// Dust thrown up behind the slide on the slopes, every 8 steps.
KIT_EVENT(obj_slider, Alarm, 0) {
    const double x = KV(x), y = KV(y);
    const auto dust = [&](int32_t slope) { return KRECT_P(x - 8, y + 32, x + 7, y + 34, slope); };
    if (dust(KR(obj_slope_l)) || dust(KR(obj_slope_sl))) Smoke_SkidPuff(self, other, x - 8, y + 24);
    if (dust(KR(obj_slope_r)) || dust(KR(obj_slope_sr))) Smoke_SkidPuff(self, other, x + 1, y + 24);
    KV_AT(alarm, 0) = kDustSteps;
}

KIT_EVENT(obj_slider, Step, 0) {
    KV(x) = KB(round, KV(x) * 100) / 100;
    if (!HeroExists(self, other)) {
        KB(instance_destroy);
        return;
    }
    KV_ON(KR(obj_pelko), x) = KV(x);
    KV_ON(KR(obj_pelko), hspeed) = KV(hspeed);
    KV_ON(KR(obj_pelko), visible) = 0;
    KV(y) = KV_ON(KR(obj_pelko), y);
    // Protection of the hero's own that runs out meanwhile the slide takes over.
    if (Kit_Eq(KS(yayaya), 1)) {
        KS_ON(KR(obj_pelko), invincible) = 1;
    } else if (Kit_Eq(KS_ON(KR(obj_pelko), invincible), 0)) {
        KS(yayaya) = 1;
        KS_ON(KR(obj_pelko), invincible) = 1;
    }
    // Once destroyed, the rest of the step would change nothing the hero keeps.
    if (!KKEY(kKeyDown)) {
        KB(instance_destroy);
        return;
    }
    double speed = KV(hspeed);
    if (Kit_Gt(speed, -kAtRest) && Kit_Lt(speed, kAtRest) && !Underfoot(self, other, KR(obj_slopeparent), true)) {
        KB(instance_destroy);
        return;
    }
    // Down toward each piece's low side: the rising-right slopes push left.
    static const ResourceLinkRecord* const slopes[] = {&kr_obj_slope_sr, &kr_obj_slope_sl, &kr_obj_slope_r,
                                                       &kr_obj_slope_l};
    static const double pushes[] = {-kSlopeAccel, kSlopeAccel, -kSlopeAccel, kSlopeAccel};
    for (size_t i = 0; i < 4; ++i)
        if (Underfoot(self, other, slopes[i]->index, true)) {
            speed += pushes[i];
            break;
        }
    if (Kit_Gt(speed, kMaxSpeed)) speed = kMaxSpeed;
    if (Kit_Lt(speed, -kMaxSpeed)) speed = -kMaxSpeed;
    KV(hspeed) = speed;
    const bool flat = Underfoot(self, other, KR(obj_solidtop), false) &&
                      !Underfoot(self, other, KR(obj_slopeparent), true);
    KV(friction) = flat ? kFlatFriction : 0;
    const double left = KV(bbox_left), right = KV(bbox_right), top = KV(bbox_top) + 4, bottom = KV(bbox_bottom) - 1;
    if (Kit_Gt(speed, 0) && Rect_Meets(self, other, right, top, right + 1 + speed, bottom, KR(obj_solid), false))
        KV(hspeed) = 0;
    if (Kit_Lt(speed, 0) && Rect_Meets(self, other, left - 1 + speed, top, left, bottom, KR(obj_solid), false))
        KV(hspeed) = 0;
}

// Empty, and so in the explosion's place: the slide leaves the blocks it
// runs into alone and never hurts the hero.
KIT_EVENT(obj_slider, Collision, 142) {}
KIT_EVENT(obj_slider, Collision, 0) {}

// The hero's sliding figure where the hero is, facing the way he faced at
// the start, in his colour and alpha.
KIT_EVENT(obj_slider, Draw, 0) {
    if (!HeroExists(self, other)) return;
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)), KV(y), KS(direct), 1, 0,
       KS_ON(KR(obj_pelko), mycolor), KV_ON(KR(obj_pelko), image_alpha));
}
