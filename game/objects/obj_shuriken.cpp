// The ninja's shuriken: thrown flat the way the hero faces, spinning, it
// ends in a puff on walls and slopes (one-way ground lets it through), when
// it leaves the view, or on an enemy.
#include "Game.h"

namespace {

constexpr double kSpeed = 5;
constexpr double kTurn = 60; // a sixth of a turn a step

} // namespace

KIT_EVENT(obj_shuriken, Create, 0) {
    KB(audio_play_sound, KR(snd_fireball), 0, 0);
    const double direct = KS_ON(KR(obj_pelko), direct);
    if (Kit_Eq(direct, 1)) KV(hspeed) = kSpeed;
    if (Kit_Eq(direct, -1)) KV(hspeed) = -kSpeed;
}

// Clockwise on screen flying right, the other way flying left.
KIT_EVENT(obj_shuriken, Step, 0) {
    if (Kit_Gt(KV(hspeed), 0)) KV(image_angle) -= kTurn;
    else KV(image_angle) += kTurn;
    if (Projectile_OutOfView(self, other)) KB(instance_destroy);
}

KIT_EVENT(obj_shuriken, Collision, 140) { KB(event_user, 0); }

KIT_EVENT(obj_shuriken, Collision, 7) { KB(event_user, 0); }

KIT_EVENT(obj_shuriken, Other, 10) {
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KS(ID) = KB(instance_create, KV(x) - 4, KV(y) - 4, KR(obj_smoke));
    KV_ON(int32_t(KS(ID)), sprite_index) = KR(spr_skidsmoke);
    KB(instance_destroy);
}
