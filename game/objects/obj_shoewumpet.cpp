// The shoe wumpet: a wumpet riding a shoe. It rests, shows its head, then
// hops towards the hero in a long jump and rests again where it lands.
// Knocked from below it leaves the empty shoe the hero can ride.
#include <cmath>

#include "Game.h"

namespace {

constexpr double kGravity = 0.3;
constexpr double kFastestFall = 4;
constexpr double kHeight = 16;
constexpr double kRest = 50, kWindUp = 10, kShoeFrame = 7;
constexpr double kHeadSpeed = 0.3;
constexpr double kHopUp = -7.5, kHopAcross = 1.375;
constexpr double kOffCeiling = 1;
constexpr double kShoeUp = -5, kShoeAbove = -6;
constexpr double kBodyBelow = 16;

// A hop ends on landing: it stands and rests before the next.
void Landed(Instance* self) {
    if (!Kit_Eq(KS(amjump), 1)) return;
    KS(amjump) = 0;
    KV(hspeed) = 0;
    KV_AT(alarm, 0) = kRest;
}

void Hop(Instance* self, double across) {
    KV(vspeed) = kHopUp;
    KV(hspeed) = across;
    KS(amjump) = 1;
}

// Squashed together with its shoe, which always faces right.
void Squashed(Instance* self, Instance* other) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + kBodyBelow, KR(obj_enemy_stomped));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KR(spr_hobrinshoe);
    KV_ON(body, image_xscale) = KV(image_xscale).Real();
}

} // namespace

KIT_EVENT(obj_shoewumpet, Create, 0) {
    KV(gravity) = kGravity;
    KV(image_speed) = 0;
    KV_AT(alarm, 0) = kRest;
    KV_AT(alarm, 3) = kShoeFrame;
    KS(amjump) = 0;
    KS(ready) = 0;
    KV_AT(alarm, 10) = 2;
    // Its frames and their end are the head's.
    KV(sprite_index) = KR(spr_hobrinhead);
    KS(direct) = 0;
    KS(secanim) = 0;
}

KIT_EVENT(obj_shoewumpet, Alarm, 10) {
    if (!KEXISTS(KR(obj_pelko))) return;
    const double heroX = KV_ON(KR(obj_pelko), x);
    if (Kit_Gt(heroX, KV(x))) KS(direct) = 1;
    if (Kit_Lt(heroX, KV(x))) KS(direct) = -1;
}

KIT_EVENT(obj_shoewumpet, Alarm, 3) {
    KS(secanim) += 1;
    KV_AT(alarm, 3) = kShoeFrame;
}

KIT_EVENT(obj_shoewumpet, Alarm, 2) { Hop(self, -kHopAcross); }

KIT_EVENT(obj_shoewumpet, Alarm, 1) { Hop(self, kHopAcross); }

// The rest is over: the head shows and plays its frames.
KIT_EVENT(obj_shoewumpet, Alarm, 0) {
    KV(image_speed) = kHeadSpeed;
    KS(ready) = 1;
}

// The head has played: a hop the hero's way follows shortly, left unless he
// is to the right.
KIT_EVENT(obj_shoewumpet, Other, 7) {
    KS(ready) = 0;
    KV(image_speed) = 0;
    KV(image_index) = 0;
    if (KEXISTS(KR(obj_pelko)) && Kit_Gt(KV_ON(KR(obj_pelko), x), KV(x))) KV_AT(alarm, 1) = kWindUp;
    else KV_AT(alarm, 2) = kWindUp;
}

KIT_EVENT(obj_shoewumpet, Step, 0) {
    WalkerTurns turns;
    turns.reverses = true;
    turns.wallBottom = 0;
    Walker_Turn(self, other, turns);
    // During a hop the ground never holds it.
    Walker_HeldOrFalling(self, other, Kit_Eq(KS(amjump), 0) && Walker_OnGround(self, other), kGravity, kFastestFall);
    Walker_FaceMotion(self, other);
    Ground_LiftOutOfSlopes(self, other);
    // A hop that meets a ceiling turns into a fall.
    if (Kit_Lt(KV(vspeed), 0) && KRECT_P(KV(x), KV(y), KV(x) + 15, KV(y), KR(obj_solid))) KV(vspeed) = kOffCeiling;
}

KIT_EVENT(obj_shoewumpet, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Squashed, 0, true)); }

KIT_EVENT(obj_shoewumpet, Collision, 8) {
    if (!Kit_Lt(KV(y), KV_OF(other, y) - 11) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = KV_OF(other, y) - kHeight;
    KV(vspeed) = 0;
    KV(gravity) = 0;
    Landed(self);
}

KIT_EVENT(obj_shoewumpet, Collision, 140) { Landed(self); }

// Knocked out of its shoe, which flies up empty for the hero to ride.
KIT_EVENT(obj_shoewumpet, Collision, 142) {
    if (!Kit_Lt(KV_OF(other, vspeed), 0)) return;
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_100pts));
    KS(imdead) = KB(instance_create, KV(x), KV(y) + kShoeAbove, KR(obj_getshoe));
    const int32_t shoe = int32_t(KS(imdead));
    KV_ON(shoe, vspeed) = kShoeUp;
    KS_ON(shoe, direct) = KS(direct).Real();
    KB(instance_destroy);
}

// Killed it falls out of the level in its shoe, facing its way.
KIT_EVENT(obj_shoewumpet, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + kBodyBelow, KR(obj_enemy_dead));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KR(spr_hobrinshoe);
    KV_ON(body, image_index) = KV(image_index).Real();
    KV_ON(body, image_xscale) = KS(direct).Real();
}

// The shoe mirrored within its own 16 pixels, the head over it while shown.
KIT_EVENT(obj_shoewumpet, Draw, 0) {
    const double x = KB(round, KV(x));
    if (Kit_Eq(KS(direct), 1)) KB(draw_sprite_ext, KR(spr_hobrinshoe), KS(secanim), x, KV(y), 1, 1, 0, kWhite, 1);
    if (Kit_Eq(KS(direct), -1))
        KB(draw_sprite_ext, KR(spr_hobrinshoe), KS(secanim), x + kHeight, KV(y), -1, 1, 0, kWhite, 1);
    if (Kit_Eq(KS(ready), 1))
        KB(draw_sprite_ext, KR(spr_hobrinhead), std::floor(KV(image_index).Real()), x + 8, KV(y) - 8, KS(direct), 1, 0,
           kWhite, 1);
}
