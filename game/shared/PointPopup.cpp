#include "Game.h"

void PointPopup_Create(Instance* self, [[maybe_unused]] Instance* other, double points) {
    KV(score) += points;
    // The motion phase takes the friction off the speed until it is 0, never
    // past it: the pop-up rises ever slower for 60 steps.
    KV(friction) = 0.05;
    KV(vspeed) = -3;
}

void PointPopup_Step(Instance* self, Instance* other) {
    if (Kit_Eq(KV(vspeed), 0)) KB(instance_destroy);
}
