// The star: it leaps up, then bounces along at a pixel a step, turning back
// at walls, until the hero touches it (star power, or star power renewed)
// or it falls out of the room.
#include "Game.h"

namespace {

constexpr double kGravity = 0.125;
constexpr double kBounce = -4;
constexpr double kFastestFall = 4;
constexpr double kFullPower = 1000;
constexpr double kSize = 16;

} // namespace

// Off towards the hero's side: left only when he stands to its left.
KIT_EVENT(obj_star, Create, 0) {
    KV(gravity) = kGravity;
    const bool heroLeft = KEXISTS(KR(obj_pelko)) && Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x));
    KV(hspeed) = heroLeft ? -1 : 1;
    KV(image_speed) = 0.3;
    KV(y) -= 1;
    KV(vspeed) = kBounce;
}

KIT_EVENT(obj_star, Step, 0) {
    const int32_t solid = KR(obj_solid), ground = KR(obj_solidtop);
    if (Kit_Gt(KV(hspeed), 0)) {
        const double ahead = KV(x) + KV(hspeed) + kSize - 1;
        if (Rect_Meets(self, other, ahead, KV(y) + 3, ahead, KV(y) + 15, solid)) KV(hspeed) = -1;
    }
    if (Kit_Lt(KV(hspeed), 0)) {
        const double ahead = KV(x) + KV(hspeed) - 1;
        if (Rect_Meets(self, other, ahead, KV(y) + 3, ahead, KV(y) + 15, solid)) KV(hspeed) = 1;
    }
    const auto floor = [&] { return Rect_Meets(self, other, KV(x), KV(y) + kSize, KV(x) + kSize - 1, KV(y) + kSize, ground); };
    if (floor()) {
        KV(gravity) = 0;
        KV(vspeed) = 0;
    } else {
        KV(gravity) = kGravity;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    // Lifted out of a slope it has fallen into, and off it.
    while (Kit_True(KB(collision_rectangle, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom),
                       KR(obj_slopeparent), 1, 0))) {
        KV(vspeed) = kBounce;
        KV(y) -= 1;
    }
    if (Kit_Lt(KV(vspeed), 0) && Rect_Meets(self, other, KV(x), KV(y) - 1, KV(x) + kSize - 1, KV(y) - 1, solid))
        KV(vspeed) = 1;
    if (floor()) KV(vspeed) = kBounce;
    if (Kit_Gt(KV(y), KV(room_height))) KB(instance_destroy);
}

// Falling onto ground from above: up again off its top.
KIT_EVENT(obj_star, Collision, 8) {
    if (!Kit_Lt(KV(y), KV_OF(other, y) - 11) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = KV_OF(other, y) - kSize;
    KV(vspeed) = kBounce;
    KV(gravity) = 0;
}

// Star power while it lasts in full is only renewed; fading or gone, it starts anew.
KIT_EVENT(obj_star, Collision, 0) {
    CLocal newstar;
    const bool running = Kit_GetSlotOn(KR(obj_invincibility), KSLOT(newstar), newstar) &&
                         KEXISTS(KR(obj_invincibility)) && Kit_Eq(newstar.Real(), 0);
    if (running) {
        CKitVarOn(KR(obj_invincibility), kv_alarm, 0) = kFullPower;
        KB(audio_play_sound, KR(snd_haahaa), 0, 0);
        KB(audio_play_sound, KR(snd_haahaa), 0, 0);
    } else {
        KB(instance_create, KV(x), KV(y), KR(obj_invincibility));
    }
    KB(audio_play_sound, KR(snd_powerup), 0, 0);
    KB(instance_destroy);
}
