// The light sphere: a carryable whose one or two coloured lights follow it
// everywhere; its frame is its colour. A placed sphere that falls out of the
// room comes back to its start; one carried in from another room is lost.
#include "Game.h"

KIT_EVENT(obj_lightball, Create, 0) {
    KV(image_speed) = 0;
    KS(held) = 0;
    KV(gravity) = 0.25;
    KS(mylight) = kNoone;
    KS(mylight2) = kNoone;
    KS(respawn) = 1;
}

KIT_EVENT(obj_lightball, Destroy, 0) {
    KIT_WITH(KS(mylight)) KB(instance_destroy);
    KIT_WITH(KS(mylight2)) KB(instance_destroy);
}

KIT_EVENT(obj_lightball, Step, 2) { LightBall_EndStep(self, other); }

KIT_EVENT(obj_lightball, Step, 0) {
    if (!Kit_Gt(KV(y), KV(room_height)) || !Kit_Eq(KS(held), 0)) return;
    if (Kit_Eq(KS(respawn), 0)) {
        KB(instance_destroy);
        return;
    }
    KV(x) = KV(xstart);
    KV(y) = KV(ystart);
    KV(hspeed) = 0;
    const double smoke = KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    KV_ON(smoke, depth) = -3;
}

KIT_EVENT(obj_lightball, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_lightball, Collision, 0) { Carry_PickUp(self, other, false); }

// Its lights by colour; lights made before stay.
KIT_EVENT(obj_lightball, Other, 13) {
    const double frame = KV(image_index);
    int32_t first = KR(obj_light_red), second = -1;
    if (Kit_Eq(frame, 0)) first = KR(obj_light_red);
    else if (Kit_Eq(frame, 1)) first = KR(obj_light_green);
    else if (Kit_Eq(frame, 2)) first = KR(obj_light_blue);
    else if (Kit_Eq(frame, 3)) second = KR(obj_light_blue);
    else if (Kit_Eq(frame, 4)) first = KR(obj_light_green), second = KR(obj_light_blue);
    else second = KR(obj_light_green);
    KS(mylight) = KB(instance_create, KV(x), KV(y), first);
    if (second >= 0) KS(mylight2) = KB(instance_create, KV(x), KV(y), second);
}

// Carried in from another room: the colour it had there. A red one (frame 0)
// gets its light at the room start instead.
KIT_EVENT(obj_lightball, Other, 12) {
    if (Kit_Gt(KG(carriedsprite), 0)) {
        KV(image_index) = KG(carriedsprite).Get();
        KG(carriedsprite) = 0;
        KB(event_user, 3);
    }
    KS(respawn) = 0;
}

KIT_EVENT(obj_lightball, Other, 5) {
    if (Carry_HandOff(self, other)) KG(carriedsprite) = KV(image_index).Get();
}

KIT_EVENT(obj_lightball, Other, 4) {
    if (Kit_Eq(KS(mylight), kNoone)) KB(event_user, 3);
}

KIT_EVENT(obj_lightball, KeyRelease, 17) { Carry_Throw(self, other); }
