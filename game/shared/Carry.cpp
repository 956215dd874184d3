// What every carryable shares: the hero picks it up while he touches it with
// Ctrl down, carries it in front of him (and through pipes and doors), and
// throws it when Ctrl goes up; let go, it slides, falls and lands under its
// own simple physics. The items are 16 x 16 with their origin at the top
// left, and the offsets below rely on it.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kFriction = 0.075;
constexpr double kStopBelow = 0.125;
constexpr double kPopOut = -4;          // out of a block it has sunk into
constexpr double kOffCeiling = 1;
constexpr double kToss = 1.5;           // added to the hero's own speed
constexpr double kTossUp = -1;
constexpr double kKickSteps = 10;       // the hero's kick pose
constexpr double kSize = 16;
constexpr double kFromAbove = 27;       // the hero's top must be lower than this above the item's
constexpr double kAheadRight = 2, kAheadLeft = -18, kBelowHeroTop = 15;
constexpr double kDoorLeft = -8, kDoorBelow = 16;
constexpr double kHolding = 2;

// Sent off from the hero's hands his way, at his speed and a little more;
// a hero facing neither way leaves the item's hspeed as it was.
void Toss(Instance* self) {
    const double direct = KS_ON(KR(obj_pelko), direct), heroSpeed = KV_ON(KR(obj_pelko), hspeed);
    if (Kit_Eq(direct, 1)) KV(hspeed) = heroSpeed + kToss;
    if (Kit_Eq(direct, -1)) KV(hspeed) = heroSpeed - kToss;
}

void FaceTheHero(Instance* self, Carry_Facing facing) {
    const double front = Kit_Eq(KS_ON(KR(obj_pelko), direct), 1) ? 1 : -1;
    if (facing == Carry_Facing::Frame) KV(image_index) = front == 1 ? 0 : 1;
    if (facing == Carry_Facing::Direct) KS(direct) = front;
}

} // namespace

void Carry_FallOut(Instance* self, Instance* other) {
    if (Kit_Gt(KV(y), KV(room_height)) && Kit_Eq(KS(held), 0)) KB(instance_destroy);
}

void Carry_StandOrFall(Instance* self, Instance* other, double left, double right, double below) {
    // The landing sets gravity back to 0; standing keeps it as it was.
    if (Rect_Meets(self, other, left, below, right, below, KR(obj_solidtop))) KV(vspeed) = 0;
    else KV(gravity) = kGravity;
    Ground_LiftOutOfSlopes(self, other);
}

void Carry_StandOrFall(Instance* self, Instance* other) {
    Carry_StandOrFall(self, other, KV(bbox_left), KV(bbox_right), KV(bbox_bottom) + 1);
}

bool Carry_Bumped(Instance* self, Instance* other) {
    return Rect_Meets(self, other, KV(bbox_left), KV(bbox_top) + 4, KV(bbox_right), KV(bbox_bottom) - 2,
                      KR(obj_parblock)) &&
           !Rect_Meets(self, other, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_top) + 4, KR(obj_solid));
}

void Carry_CapFall(Instance* self, [[maybe_unused]] Instance* other) {
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
}

void Carry_Loose(Instance* self, Instance* other, double left, double right, double below) {
    Carry_StandOrFall(self, other, left, right, below);
    if (Carry_Bumped(self, other)) KV(vspeed) = kPopOut;
    if (Kit_Lt(KV(vspeed), 0) && Rect_Meets(self, other, KV(x), KV(y) - 1, KV(x) + kSize - 1, KV(y) - 1, KR(obj_solid)))
        KV(vspeed) = kOffCeiling;
    Carry_CapFall(self, other);
    // Friction works in the air too.
    if (Kit_Gt(KV(hspeed), 0)) KV(hspeed) -= kFriction;
    if (Kit_Lt(KV(hspeed), 0)) KV(hspeed) += kFriction;
    if (Kit_Gt(KV(hspeed), -kStopBelow) && Kit_Lt(KV(hspeed), kStopBelow)) KV(hspeed) = 0;
}

bool Carry_WallAhead(Instance* self, Instance* other, double way) {
    const int32_t solid = KR(obj_solid);
    if (way > 0)
        return Kit_Gt(KV(hspeed), 0) &&
               Rect_Meets(self, other, KV(bbox_right), KV(bbox_top), KV(bbox_right) + KV(hspeed), KV(bbox_bottom) - 2, solid);
    return Kit_Lt(KV(hspeed), 0) &&
           Rect_Meets(self, other, KV(bbox_left) + KV(hspeed), KV(bbox_top), KV(bbox_left), KV(bbox_bottom) - 2, solid);
}

void Carry_GroundPhysics(Instance* self, Instance* other) {
    if (Kit_Eq(KS(held), 1)) return;
    Carry_Loose(self, other, KV(bbox_left), KV(bbox_right), KV(bbox_bottom) + 1);
    // Walls turn it back at full speed.
    const int32_t solid = KR(obj_solid);
    if (Kit_Gt(KV(hspeed), 0) &&
        Rect_Meets(self, other, KV(bbox_right) - 2, KV(bbox_top), KV(bbox_right) + 1, KV(bbox_bottom) - 2, solid))
        KV(hspeed) = -KV(hspeed);
    if (Kit_Lt(KV(hspeed), 0) &&
        Rect_Meets(self, other, KV(bbox_left) - 1, KV(bbox_top), KV(bbox_left) + 2, KV(bbox_bottom) - 2, solid))
        KV(hspeed) = -KV(hspeed);
}

void Carry_Follow(Instance* self, Instance* other) {
    if (KEXISTS(KR(obj_deadpelko))) {
        // Let go on the spot, without a toss.
        KS(held) = 0;
    } else if (KEXISTS(KR(obj_pelko))) {
        const double direct = KS_ON(KR(obj_pelko), direct), heroX = KV_ON(KR(obj_pelko), x), heroY = KV_ON(KR(obj_pelko), y);
        if (Kit_Eq(direct, 1)) {
            KV(x) = heroX + kAheadRight;
            KV(y) = heroY + kBelowHeroTop;
        }
        if (Kit_Eq(direct, -1)) {
            KV(x) = heroX + kAheadLeft;
            KV(y) = heroY + kBelowHeroTop;
        }
    } else if (KEXISTS(KR(obj_warppelko))) {
        // The traveller draws it himself.
        KV(visible) = 0;
        KS_ON(KR(obj_warppelko), myitem) = KV(id);
        KV(x) = KV_ON(KR(obj_warppelko), x).Get();
        KV(y) = KV_ON(KR(obj_warppelko), y).Get();
    } else if (KEXISTS(KR(obj_doorpelko))) {
        KV(visible) = 0;
        KS_ON(KR(obj_doorpelko), myitem) = KV(sprite_index);
        KV(x) = KV_ON(KR(obj_doorpelko), x) + kDoorLeft;
        KV(y) = KV_ON(KR(obj_doorpelko), y) + kDoorBelow;
    }
}

void Carry_Land(Instance* self, Instance* other) { Ground_Land(self, other, kSize); }

bool Carry_PickUp(Instance* self, Instance* other, bool fromAbove) {
    if (!Kit_Eq(KS(held), 0) || !Kit_Eq(KS_ON(KR(obj_pelko), holding), 0) || !Kit_Eq(KS_ON(KR(obj_pelko), stompstyle), 0) ||
        !KKEY(kKeyCtrl) || !Kit_Eq(KS_ON(KR(obj_pelko), isduck), 0) || !Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 3) ||
        KEXISTS(KR(obj_slider)))
        return false;
    if (fromAbove && !Kit_Gt(KV_ON(KR(obj_pelko), y), KV(y) - kFromAbove)) return false;
    Carry_TakeUp(self, other);
    return true;
}

void Carry_TakeUp(Instance* self, [[maybe_unused]] Instance* other) {
    KS_ON(KR(obj_pelko), holding) = kHolding;
    KS(held) = 1;
    KV(gravity) = 0;
    KV(speed) = 0;
}

bool Carry_Hold(Instance* self, Instance* other, Carry_Facing facing) {
    if (!Kit_Eq(KS(held), 1)) return false;
    KB(event_user, 1);
    if (!KEXISTS(KR(obj_pelko))) return false;
    FaceTheHero(self, facing);
    // He lost his grip: he re-formed after a pipe, or something emptied his hands.
    if (!Kit_Eq(KS_ON(KR(obj_pelko), holding), 0)) return false;
    if (KKEY(kKeyCtrl)) {
        KS_ON(KR(obj_pelko), holding) = kHolding;
        return false;
    }
    KS_ON(KR(obj_pelko), holding) = 0;
    KS(held) = 0;
    return true;
}

void Carry_Dropped(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    Toss(self);
    KV(vspeed) = kTossUp;
}

// Back in sight once the hero has come out of the pipe or the door.
void Carry_BackInSight(Instance* self, Instance* other) {
    if (Kit_Eq(KV(visible), 0) && KEXISTS(KR(obj_pelko))) KV(visible) = 1;
}

void Carry_EndStep(Instance* self, Instance* other, Carry_Facing facing) {
    if (Carry_Hold(self, other, facing)) Carry_Dropped(self, other);
    KB(event_user, 0);
    Carry_BackInSight(self, other);
}

bool Carry_Kick(Instance* self, Instance* other) {
    if (!KEXISTS(KR(obj_pelko)) || !Kit_Eq(KS(held), 1) || !Kit_Eq(KS_ON(KR(obj_pelko), holding), kHolding))
        return false;
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KS_ON(KR(obj_pelko), iamkicking) = 1;
    CKitVarOn(KR(obj_pelko), kv_alarm, 6) = kKickSteps;
    KS_ON(KR(obj_pelko), holding) = 0;
    KS(held) = 0;
    return true;
}

bool Carry_Throw(Instance* self, Instance* other) {
    if (!Carry_Kick(self, other)) return false;
    Toss(self);
    // Already against a wall, on either side: it flies the other way.
    const int32_t solid = KR(obj_solid);
    if (Rect_Meets(self, other, KV(bbox_right), KV(bbox_top), KV(bbox_right) + 1, KV(bbox_bottom) - 2, solid) ||
        Rect_Meets(self, other, KV(bbox_left) - 1, KV(bbox_top), KV(bbox_left), KV(bbox_bottom) - 2, solid))
        KV(hspeed) = -KV(hspeed);
    KV(vspeed) = kTossUp;
    return true;
}

bool Carry_HandOff(Instance* self, [[maybe_unused]] Instance* other) {
    if (!Kit_Eq(KS(held), 1)) return false;
    KG(carrieditem) = KV(object_index).Get();
    return true;
}
