// The skaldor's fire ball: it hops along the ground in low bounces, climbs
// over slopes, pops in smoke against a wall and hurts the hero it reaches.
// Each test reads the speeds the one before left, and a ball that has
// popped still makes the rest of its step's tests.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kBounce = -3;
constexpr double kFastestFall = 3;

// Against a wall: a bump and a puff.
void Pop(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(instance_create, KV(x) - 8, KV(y), KR(obj_smoke));
    KB(instance_destroy);
}

bool WallAhead(Instance* self, Instance* other) {
    const double ahead = KV(x) + KV(hspeed);
    return KLINE(ahead, KV(y) + 4, ahead, KV(y) + 11, KR(obj_solid));
}

} // namespace

KIT_EVENT(obj_daskfire, Create, 0) {
    KB(audio_play_sound, KR(snd_fireball), 0, 0);
    KV(gravity) = kGravity;
    KV(image_speed) = 0.15;
    KS(ID) = Light_AttachRed(self, other);
}

KIT_EVENT(obj_daskfire, Step, 0) {
    if (Kit_Gt(KV(hspeed), 0) && WallAhead(self, other)) Pop(self, other);
    if (Kit_Lt(KV(hspeed), 0) && WallAhead(self, other)) Pop(self, other);
    // One-way ground under it is ground to bounce on, never a wall.
    if (KLINE(KV(x), KV(y) + 16, KV(x) + 15, KV(y) + 16, KR(obj_solidtop))) {
        KV(gravity) = 0;
        KV(vspeed) = kBounce;
    } else {
        KV(gravity) = kGravity;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    while (KRECT_P(KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom), KR(obj_slopeparent))) {
        KV(vspeed) = kBounce;
        KV(y) -= 1;
    }
    // A ceiling turns it down where it is.
    if (Kit_Lt(KV(vspeed), 0) && KLINE(KV(x), KV(y), KV(x) + 15, KV(y), KR(obj_solid))) KV(vspeed) = 1;
    if (Projectile_OutOfView(self, other)) KB(instance_destroy);
    // Its reach is wider than its box, and spares no hero.
    const double hero = KB(collision_rectangle, KV(x) - 12, KV(y) + 2, KV(x) + 11, KV(y) + 15, KR(obj_pelko), 0, 1);
    if (Kit_Gt(hero, 0.5)) {
        KIT_WITH(hero) KB(event_user, 0);
        KB(instance_destroy);
    }
}

// Coming down onto ground from high enough it sits on it and bounces.
KIT_EVENT(obj_daskfire, Collision, 8) {
    const double groundY = KV_OF(other, y);
    if (!Kit_Lt(KV(y), groundY - 9) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = groundY - 16;
    KV(vspeed) = kBounce;
    KV(gravity) = 0;
}

KIT_EVENT(obj_daskfire, Collision, 0) { Projectile_HurtHero(self, other); }
