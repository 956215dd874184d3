// The brick the hero takes from a throwable block: his to take only in its
// first steps, it flies out at 3 a step when thrown and slides on without
// slowing, killing what it passes through, until a wall breaks it; after
// 400 steps it blinks and at 500 it is gone in smoke.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFlight = 3;
constexpr double kLife = 500, kBlinkFrom = 400, kBlink = 2, kTakeWithin = 3;
constexpr double kFaded = 0.4;
constexpr double kShardSpeed = 3;

// Straight out the hero's way; a hero facing neither way leaves it as it was.
void SentOff(Instance* self) {
    const double direct = KS_ON(KR(obj_pelko), direct);
    if (Kit_Eq(direct, 1)) KV(hspeed) = kFlight;
    if (Kit_Eq(direct, -1)) KV(hspeed) = -kFlight;
}

void Breaks(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(event_user, 0);
    KB(instance_destroy);
}

void Shard(Instance* self, Instance* other, double x, double direction) {
    const int32_t shard = int32_t(KB(instance_create, x, KV(y), KR(obj_shard_flash)));
    KIT_WITH(shard) KB(motion_set, direction, kShardSpeed);
}

} // namespace

KIT_EVENT(obj_thrownbrick, Create, 0) {
    KV(image_speed) = 0.5;
    KS(held) = 0;
    KV(gravity) = kGravity;
    KS(hitpoint) = 0;
    KV_AT(alarm, 0) = kLife;
    KV_AT(alarm, 1) = kBlinkFrom;
    KV_AT(alarm, 3) = kTakeWithin;
    KS(thrownow) = 0;
}

// Broken or gone, it bumps the blocks beside it.
KIT_EVENT(obj_thrownbrick, Destroy, 0) { KB(instance_create, KV(x), KV(y), KR(obj_blockbumper)); }

KIT_EVENT(obj_thrownbrick, Alarm, 3) { KS(thrownow) = 1; }

KIT_EVENT(obj_thrownbrick, Alarm, 2) {
    KV(image_alpha) = 1;
    KV_AT(alarm, 1) = kBlink;
}

KIT_EVENT(obj_thrownbrick, Alarm, 1) {
    KV(image_alpha) = kFaded;
    KV_AT(alarm, 2) = kBlink;
}

// Its time is up, in the hero's hands too.
KIT_EVENT(obj_thrownbrick, Alarm, 0) {
    KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    if (Missile_NearView(self, other)) KB(audio_play_sound, KR(snd_bump), 0, 0);
    if (Kit_Eq(KS(held), 1)) KS_ON(KR(obj_pelko), holding) = 0;
    KB(instance_destroy);
}

KIT_EVENT(obj_thrownbrick, Step, 2) {
    if (Carry_Hold(self, other, Carry_Facing::None)) {
        KB(audio_play_sound, KR(snd_kick), 0, 0);
        SentOff(self);
        KV(vspeed) = -1;
    }
    // Loose it keeps its speed: no friction, and the first wall ahead breaks it.
    if (Kit_Eq(KS(held), 0)) {
        Carry_StandOrFall(self, other);
        Carry_CapFall(self, other);
        if (Carry_WallAhead(self, other, 1) || Carry_WallAhead(self, other, -1)) {
            Breaks(self, other);
            return;
        }
    }
    Carry_BackInSight(self, other);
}

KIT_EVENT(obj_thrownbrick, Collision, 8) { Carry_Land(self, other); }

// Only in its first steps, while the hero who took it from its block still
// stands on it.
KIT_EVENT(obj_thrownbrick, Collision, 0) {
    if (!Kit_Eq(KS(held), 0) || !Kit_Eq(KS_ON(KR(obj_pelko), holding), 0) || !KKEY(kKeyCtrl) ||
        !Kit_Eq(KS_ON(KR(obj_pelko), isduck), 0) || !Kit_Eq(KS(thrownow), 0))
        return;
    Carry_TakeUp(self, other);
}

// The break: four shards flung up and out; whoever breaks it destroys it.
KIT_EVENT(obj_thrownbrick, Other, 10) {
    KB(audio_play_sound, KR(snd_break), 0, 0);
    Shard(self, other, KV(x) + 8, 45);
    Shard(self, other, KV(x) + 8, 60);
    Shard(self, other, KV(x), 120);
    Shard(self, other, KV(x), 135);
}

KIT_EVENT(obj_thrownbrick, Other, 5) {
    if (Carry_HandOff(self, other)) KG(carriedsprite) = KV(sprite_index).Real();
}

// Thrown straight out, whatever the hero's own speed.
KIT_EVENT(obj_thrownbrick, KeyRelease, 17) {
    if (!Carry_Kick(self, other)) return;
    SentOff(self);
    KV(vspeed) = 0;
}
