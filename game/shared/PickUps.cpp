#include "Game.h"

namespace {

constexpr double kShielded = 60; // steps of blinking, unhurtable, after a health pick-up

} // namespace

void PickUp_Heal(Instance* self, Instance* other, double health) {
    KB(instance_create, KV(x), KV(y), KR(obj_100pts));
    KS_OF(other, invincible) = 1;
    KG(hp) = health;
    // Two voices of the jingle together make it the louder.
    KB(audio_play_sound, KR(snd_powerup), 0, 0);
    KB(audio_play_sound, KR(snd_jwin), 0, 0);
    KB(audio_play_sound, KR(snd_jwin), 0, 0);
    CKitVar(other, kv_alarm, 3) = kShielded;
    CKitVar(other, kv_alarm, 1) = 1;
    KB(instance_destroy);
}
