// The bouncer: a springboard that throws the hero up when he drops onto it
// through its five-row window, higher with the jump key down.
#include "Game.h"

KIT_EVENT(obj_bouncer, Create, 0) {
    // A wall beside its back turns it the other way.
    if (Kit_True(KB(collision_point, KV(x) - 25, KV(y) + 4, KR(obj_solid), 1, 1))) KV(image_xscale) = -1;
    KV(image_speed) = 0;
}

KIT_EVENT(obj_bouncer, Collision, 0) {
    const double heroY = KV_OF(other, y), y = KV(y);
    if (!Kit_Lt(heroY, y - 20) || !Kit_Gt(heroY, y - 25) || !Kit_Gt(KV_OF(other, vspeed), 0)) return;
    KV(image_speed) = 0.5;
    KB(audio_play_sound, KR(snd_spring), 0, 0);
    Bounce_Hero(self, other, -9);
}

KIT_EVENT(obj_bouncer, Other, 7) {
    KV(image_speed) = 0;
    KV(image_index) = 0;
}
