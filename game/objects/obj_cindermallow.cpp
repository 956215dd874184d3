// The cindermallow: a flower that stands where it grows and, each time its
// animation has run through, spits a fan of four fire balls upward. Neither
// a stomp nor the hero's projectiles harm it; spin-jumping, he bounces off.
#include "Game.h"

namespace {

constexpr double kVolley[] = {135, 45, 120, 60}; // degrees, in the order spat
constexpr double kSpitSpeed = 3;

} // namespace

KIT_EVENT(obj_cindermallow, Create, 0) { KV(image_speed) = 0.15; }

// From its middle, 4 pixels below its top; each ball's direction and speed
// replace the rise its own create gave it.
KIT_EVENT(obj_cindermallow, Other, 7) {
    for (const double direction : kVolley) {
        KS(ID) = KB(instance_create, KV(x) + 16, KV(y) + 4, KR(obj_fennaball));
        KIT_WITH(KS(ID)) KB(motion_set, direction, kSpitSpeed);
    }
}

KIT_EVENT(obj_cindermallow, Collision, 0) {
    HazardChoices flower;
    flower.spin = HazardSpin::kBounce;
    Hazard_HeroContact(self, other, flower);
}

KIT_EVENT(obj_cindermallow, Collision, 142) { Hazard_BumpedBlock(self, other); }

// The projectile is spent on it, and that is all.
KIT_EVENT(obj_cindermallow, Collision, 143) { KIT_WITH(other) KB(event_user, 0); }
