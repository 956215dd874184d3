// The fire-spitting plants' fire ball: it flies straight on as its plant
// sent it, glowing, until it leaves the view or touches the hero, whom it
// hurts unless he cannot be hurt just now; either way the touch spends it.
#include "Game.h"

KIT_EVENT(obj_plantfire, Create, 0) {
    KV(image_speed) = 0.15;
    KS(ID) = Light_AttachRed(self, other);
}

KIT_EVENT(obj_plantfire, Step, 0) {
    if (Projectile_OutOfViewAnySide(self, other)) KB(instance_destroy);
}

KIT_EVENT(obj_plantfire, Collision, 0) {
    Projectile_HurtHero(self, other);
    KB(instance_destroy);
}
