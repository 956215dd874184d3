// The red moffa: it stays where it stands, turned to the hero, and hops
// straight up every 100 steps, three small hops and then a big one. Its
// own speed moves the line above which the hero stomps it.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kSmallHop = -3, kBigHop = -5;
constexpr double kHopEvery = 100;
constexpr double kStanding = 0, kHopping = 1; // frames

} // namespace

KIT_EVENT(obj_moffa_red, Create, 0) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 0) = 50;
    KV(image_speed) = 0;
    KS(hopcount) = 0;
    KS(direct) = 1;
}

// Lifted a pixel first, or this step's ground test would stop the hop. The
// rhythm runs on whether or not it has landed.
KIT_EVENT(obj_moffa_red, Alarm, 0) {
    KV(y) -= 1;
    if (Kit_Gt(KS(hopcount), 2)) {
        KV(vspeed) = kBigHop;
        KS(hopcount) = 0;
    } else {
        KV(vspeed) = kSmallHop;
        KS(hopcount) += 1;
    }
    KV(image_index) = kHopping;
    KV_AT(alarm, 0) = kHopEvery;
}

KIT_EVENT(obj_moffa_red, Step, 0) {
    if (KEXISTS(KR(obj_pelko))) {
        if (Kit_Gt(KV_ON(KR(obj_pelko), x), KV(x))) KS(direct) = 1;
        if (Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x))) KS(direct) = -1;
    }
    Walker_HeldOrFalling(self, other, Walker_OnGround(self, other), kGravity, kFastestFall);
    Ground_LiftOutOfSlopes(self, other);
    // Only solid ceilings; one-way ground lets the hop through.
    const double head = KV(bbox_top) + 1;
    if (Kit_Lt(KV(vspeed), 0) && KRECT(KV(bbox_left), head, KV(bbox_right), head, KR(obj_solid))) KV(vspeed) = 1;
}

KIT_EVENT(obj_moffa_red, Collision, 0) {
    HazardChoices moffa;
    moffa.lineTakesFall = true;
    moffa.smokeX = -8;
    moffa.squashed = Enemy_StompedCopy;
    Hazard_HeroContact(self, other, moffa);
}

// Landing on ground (never on a slope alone) shows it standing again.
KIT_EVENT(obj_moffa_red, Collision, 8) {
    if (Ground_Land(self, other, 16)) KV(image_index) = kStanding;
}

KIT_EVENT(obj_moffa_red, Collision, 142) { Hazard_BumpedBlock(self, other); }

KIT_EVENT(obj_moffa_red, Draw, 0) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)), KV(y), KS(direct), 1, 0, kWhite, 1);
}
