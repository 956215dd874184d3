// The cindermallow's fire ball: spat upward in a fan, it drifts down under a
// weak gravity while its sideways speed fades, glowing, and hurts the hero
// as often as he can be hurt until it leaves the view.
#include "Game.h"

namespace {

constexpr double kDrag = 0.05;
// What the drag leaves of a slow ball's sideways speed is taken as none.
constexpr double kStill = 0.00025;

} // namespace

KIT_EVENT(obj_fennaball, Create, 0) {
    KV(image_speed) = 0.5;
    KV(vspeed) = -5;
    KV(gravity) = 0.0675;
    KS(ID) = Light_AttachRed(self, other);
}

// The second test reads the speed the first left, so a ball slower than the
// drag going right is pushed back and forth and keeps a small drift.
KIT_EVENT(obj_fennaball, Step, 0) {
    if (Kit_Gt(KV(hspeed), 0)) KV(hspeed) -= kDrag;
    if (Kit_Lt(KV(hspeed), 0)) KV(hspeed) += kDrag;
    if (Kit_Lt(KV(hspeed) - kStill, 0) && Kit_Gt(KV(hspeed) + kStill, 0)) KV(hspeed) = 0;
    if (Projectile_OutOfViewAnySide(self, other)) KB(instance_destroy);
}

KIT_EVENT(obj_fennaball, Collision, 0) { Projectile_HurtHero(self, other); }
