// The fish: it swims to and fro on its swim line with a gentle bob, leaps at
// a hero passing close above the water, and flops about once it is out of
// the water until it falls back in. Out of the water a plain stomp squashes
// it; in the water that stomp hurts.
#include "Game.h"

namespace {

constexpr double kGravity = 0.125;
constexpr double kSwim = 0.5;
constexpr double kHopOut = -4, kLeap = -5, kFlop = -3, kFastestFall = 4;
constexpr double kBobSteps = 10;
constexpr double kBob[] = {1, 0, -1, -2, -1, 0, 1, 2};
constexpr int32_t kBobCycle = int32_t(sizeof kBob / sizeof kBob[0]);
constexpr double kLineBelowSurface = 16; // the swim line of water fallen back into
constexpr double kLeapReach = 56, kLeapAbove = 32, kSurfaceProbe = 24;
constexpr double kSwimming = 0, kLeaping = 1, kStranded = 2; // hopnow

double Toward(Instance* self, double heroX) { return Kit_Lt(heroX, KV(x)) ? -kSwim : kSwim; }

void Squashed(Instance* self, Instance* other) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + 16, KR(obj_enemy_stomped));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KV(sprite_index).Get();
    KV_ON(body, image_xscale) = KV(image_xscale).Get();
}

bool InWater(Instance* self, Instance* other) {
    return KRECT(KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom), KR(obj_swim));
}

} // namespace

KIT_EVENT(obj_wessowesso, Create, 0) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = 2;
    KV(image_speed) = 0.15;
    KS(direct) = 0;
    KS(offset) = 0;
    KS(offsetnext) = 0;
    KS(swimspot) = KV(y).Get();
    KS(hopnow) = kSwimming;
    KV_AT(alarm, 0) = kBobSteps;
    if (Kit_True(KB(place_snapped, 32, 16))) KV(sprite_index) = KR(spr_greenwesso);
}

// It sets off towards the hero; with none about, to the left.
KIT_EVENT(obj_wessowesso, Alarm, 10) {
    KV(hspeed) = KEXISTS(KR(obj_pelko)) ? Toward(self, KV_ON(KR(obj_pelko), x)) : -kSwim;
}

KIT_EVENT(obj_wessowesso, Alarm, 0) {
    const int32_t at = int32_t(KS(offsetnext).Real());
    KS(offset) = kBob[at >= 0 && at < kBobCycle ? at : 0];
    KS(offsetnext) = at + 1 >= kBobCycle ? 0 : at + 1;
    KV_AT(alarm, 0) = kBobSteps;
}

// Each test sees what an earlier one changed.
KIT_EVENT(obj_wessowesso, Step, 0) {
    const int32_t enemies = KR(obj_parenemy2), walls = KR(obj_solid);
    if (Kit_Gt(KV(hspeed), 0) &&
        KRECT(KV(bbox_right), KV(bbox_top), KV(bbox_right) + 2 * KV(hspeed), KV(bbox_bottom), enemies))
        KV(hspeed) = -kSwim;
    if (Kit_Lt(KV(hspeed), 0) &&
        KRECT(KV(bbox_left) + 2 * KV(hspeed), KV(bbox_top), KV(bbox_left), KV(bbox_bottom), enemies))
        KV(hspeed) = kSwim;
    if (Kit_Gt(KV(hspeed), 0) &&
        KRECT(KV(bbox_right) + KV(hspeed), KV(bbox_top), KV(bbox_right) + KV(hspeed), KV(bbox_bottom) - 1, walls))
        KV(hspeed) = -kSwim;
    if (Kit_Lt(KV(hspeed), 0) &&
        KRECT(KV(bbox_left) + KV(hspeed), KV(bbox_top), KV(bbox_left) + KV(hspeed), KV(bbox_bottom) - 1, walls))
        KV(hspeed) = kSwim;

    const double below = KV(bbox_bottom) + 1;
    const bool swimming = Kit_Eq(KS(hopnow), kSwimming);
    if (KRECT(KV(bbox_left), below, KV(bbox_right), below, KR(obj_solidtop)) ||
        KRECT_P(KV(bbox_left), below, KV(bbox_right), below, KR(obj_slopeparent))) {
        KV(gravity) = 0;
        if (Kit_Gt(KV(vspeed), 0)) KV(vspeed) = swimming ? 0 : kFlop;
    } else if (!swimming) {
        KV(gravity) = kGravity; // a swimming fish keeps what the water gave it
    }

    if (!KPLACE(KV(x), KV(y), KR(obj_swim))) {
        if (Kit_Eq(KS(hopnow), kSwimming)) KV(vspeed) = kHopOut;
        KS(hopnow) = kStranded;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    if (Kit_Gt(KV(hspeed), 0)) KS(direct) = 1;
    if (Kit_Lt(KV(hspeed), 0)) KS(direct) = -1;
    Ground_LiftOutOfSlopes(self, other);
    // A ceiling stops a fish in the air; a leap ends there.
    if (Kit_Lt(KV(vspeed), 0) && KRECT(KV(x) - 8, KV(y) - 1, KV(x) + 7, KV(y) - 1, walls) &&
        Kit_Gt(KS(hopnow), 0)) {
        KV(vspeed) = 1;
        if (Kit_Eq(KS(hopnow), kLeaping)) KS(hopnow) = kStranded;
    }
}

KIT_EVENT(obj_wessowesso, Collision, 142) { Hazard_BumpedBlock(self, other, -8); }

// Other is the water touched.
KIT_EVENT(obj_wessowesso, Collision, 10) {
    // Held on the line: snapped up from below, sinking to it from above.
    if (Kit_Eq(KS(hopnow), kSwimming) && Kit_Ne(KV(y), KS(swimspot))) {
        KV(gravity) = 0;
        if (Kit_Gt(KV(y), KS(swimspot))) {
            KV(y) = KS(swimspot).Get();
        } else {
            KV(vspeed) = 1;
        }
    }
    if (Kit_Eq(KS(hopnow), kStranded)) {
        KS(hopnow) = kSwimming;
        KS(swimspot) = KV_OF(other, y) + kLineBelowSurface;
    }
    // Near the surface, a hero passing close above makes it leap at him.
    if (KPOINT(KV(x), KV(y) - kSurfaceProbe, KR(obj_swim)) || Kit_Ne(KS(hopnow), kSwimming) ||
        !KEXISTS(KR(obj_pelko)))
        return;
    const double heroX = KV_ON(KR(obj_pelko), x), heroY = KV_ON(KR(obj_pelko), y);
    if (Kit_Gt(heroX, KV(x) - kLeapReach) && Kit_Lt(heroX, KV(x) + kLeapReach) && Kit_Lt(heroY, KV(y) - kLeapAbove)) {
        KV(vspeed) = kLeap;
        KV(hspeed) = Toward(self, heroX);
        KS(hopnow) = kLeaping;
    }
}

// Landing on one-way ground from above; out of the water it flops up again.
KIT_EVENT(obj_wessowesso, Collision, 8) {
    const double groundY = KV_OF(other, y);
    if (!Kit_Lt(KV(y), groundY - 11) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = groundY - 16;
    KV(vspeed) = Kit_Eq(KS(hopnow), kSwimming) ? 0 : kFlop;
    KV(gravity) = 0;
}

KIT_EVENT(obj_wessowesso, Collision, 0) {
    HazardChoices fish;
    fish.lineTakesFall = true;
    fish.spin = HazardSpin::kKill;
    fish.smokeX = -8;
    // Only a fish out of the water can be squashed.
    if (!InWater(self, other)) fish.squashed = Squashed;
    Hazard_HeroContact(self, other, fish);
}

// Swimming on its line it shows the bob.
KIT_EVENT(obj_wessowesso, Draw, 0) {
    const double x = KB(round, KV(x));
    double y = KV(y);
    if (Kit_Eq(KS(hopnow), kSwimming) && Kit_Eq(KB(round, KV(y)), KS(swimspot))) y = KS(swimspot) + KS(offset);
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x, y, KS(direct), 1, 0, kWhite, 1);
}
