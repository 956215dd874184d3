// The throwing enemies' common life: pacing a short stretch, hopping at a
// fixed rhythm (high enough to reach a row of blocks above, or down through
// the row it stands on), turned to the hero, squashed by a stomp.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kPace = 70, kHopEvery = 150;
constexpr double kHighJump = -7, kHop = -4;
constexpr double kNormal = 0, kArmed = 1, kPassing = 2; // throughsolid

// The body from two pixels below its top to a pixel below its feet.
bool InGround(Instance* self, Instance* other) {
    return KRECT(KV(bbox_left), KV(bbox_top) + 2, KV(bbox_right), KV(bbox_bottom) + 1, KR(obj_solidtop));
}

} // namespace

void Thrower_Create(Instance* self, Instance*, double firstThrow) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 0) = kPace;
    KV_AT(alarm, 1) = kHopEvery;
    KV_AT(alarm, 2) = firstThrow;
    KV(image_speed) = 0.15;
    KS(direct) = 0;
    KS(throughsolid) = kNormal;
    KV(hspeed) = -0.5;
}

void Thrower_Pace(Instance* self, Instance*) {
    KV(hspeed) = -KV(hspeed);
    KV_AT(alarm, 0) = kPace;
}

// Lifted a pixel so this step's ground test already finds it in the air.
void Thrower_Hop(Instance* self, Instance* other) {
    const double x = KV(x), y = KV(y);
    KV(vspeed) = KLINE(x, y - 40, x + 15, y - 40, KR(obj_parblock)) ? kHighJump : kHop;
    if (KLINE(x, y + 17, x + 15, y + 17, KR(obj_parblock))) KS(throughsolid) = kArmed;
    KV(y) -= 1;
    KV_AT(alarm, 1) = kHopEvery;
}

void Thrower_Step(Instance* self, Instance* other) {
    const double below = KV(bbox_bottom) + 1;
    const bool onGround = KRECT(KV(bbox_left), below, KV(bbox_right), below, KR(obj_solidtop)) ||
                          KRECT_P(KV(bbox_left), below, KV(bbox_right), below, KR(obj_slopeparent));
    if (onGround && Kit_Eq(KS(throughsolid), kNormal)) {
        KV(gravity) = 0;
        if (Kit_Gt(KV(vspeed), 0)) KV(vspeed) = 0;
    } else {
        KV(gravity) = kGravity;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    Ground_LiftOutOfSlopes(self, other);
    if (KEXISTS(KR(obj_pelko))) {
        if (Kit_Gt(KV(x), KV_ON(KR(obj_pelko), x))) KS(direct) = -1;
        if (Kit_Lt(KV(x), KV_ON(KR(obj_pelko), x))) KS(direct) = 1;
    }
    // Clear of the ground it passed through before it may enter the next.
    if (Kit_Eq(KS(throughsolid), kPassing) && !InGround(self, other)) KS(throughsolid) = kNormal;
    if (Kit_Eq(KS(throughsolid), kArmed) && InGround(self, other)) KS(throughsolid) = kPassing;
    // A solid ceiling pushes it down, but not a row of blocks it jumps through.
    auto head = [&](int32_t what) {
        const double row = KV(bbox_top) + 1;
        return KLINE(KV(bbox_left), row, KV(bbox_right), row, what);
    };
    if (head(KR(obj_solid)) && !head(KR(obj_parblock)) && Kit_Eq(KS(throughsolid), kNormal)) {
        while (head(KR(obj_solid))) KV(y) += 1;
        KV(vspeed) = 1;
    }
}

void Thrower_Land(Instance* self, Instance* other) {
    if (Kit_Eq(KS(throughsolid), kNormal)) Ground_Land(self, other, 16);
}

void Thrower_HeroContact(Instance* self, Instance* other) {
    HazardChoices thrower;
    thrower.lineTakesFall = true;
    thrower.squashed = Enemy_StompedCopy;
    Hazard_HeroContact(self, other, thrower);
}

// Mirrored over the same 16 columns while it faces left.
void Thrower_Draw(Instance* self, Instance* other) {
    const bool right = Kit_Eq(KS(direct), 1);
    const double x = KB(round, KV(x));
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), right ? x : x + 16, KV(y), right ? 1 : -1, 1, 0,
       kWhite, 1);
}
