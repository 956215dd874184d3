// The trigger that sets the three vortane stars free: once the hero is past
// it, they fly out of the hero as carried stars, up and to the left,
// straight up and up and to the right, each with its light; then it is gone.
#include "Game.h"

namespace {
constexpr double kRise = -4, kSide = 2;
} // namespace

KIT_EVENT(obj_vstar_dispel, Step, 0) {
    if (!KEXISTS(KR(obj_pelko)) || !Kit_Gt(KV_ON(KR(obj_pelko), x), KV(x))) return;
    const double x = KV_ON(KR(obj_pelko), x) - 8, y = KV_ON(KR(obj_pelko), y);
    const double hspeeds[] = {-kSide, 0, kSide};
    for (int32_t star = 0; star < 3; ++star) {
        KIT_WITH(KB(instance_create, x, y, KR(obj_vstar_carry))) {
            if (hspeeds[star] != 0) KV(hspeed) = hspeeds[star];
            KV(vspeed) = kRise;
            if (star > 0) KV(image_index) = star;
            KB(event_user, 3);
        }
    }
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    KB(instance_destroy);
}
