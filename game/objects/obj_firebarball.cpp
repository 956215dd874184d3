// One ball of a fire bar's chain: it turns its heading by the same angle
// every step, so it circles its bar, and burns a hero it touches.
#include "Game.h"

namespace {

constexpr double kTurn = 1.7925; // degrees a step

} // namespace

KIT_EVENT(obj_firebarball, Create, 0) {
    KV(image_speed) = 0.5;
    KS(ID) = Light_AttachRed(self, other);
}

// Sense 1 turns clockwise on the screen.
KIT_EVENT(obj_firebarball, Step, 0) {
    KV(direction) = KV(direction) + (Kit_Eq(KS(ready), 1) ? -kTurn : kTurn);
}

KIT_EVENT(obj_firebarball, Collision, 0) {
    if (Kit_Eq(KS_OF(other, invincible), 0)) KIT_WITH(other) KB(event_user, 0);
}
