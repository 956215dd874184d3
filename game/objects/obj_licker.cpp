// The hammer set's licking pose: it stands in for the hidden hero, puts the
// tongue out after 5 steps, and gives the hero back 10 steps after the
// tongue is in again, or at once when the hero changes form or is gone.
#include "Game.h"

namespace {

constexpr double kPause = 5;

} // namespace

KIT_EVENT(obj_licker, Create, 0) {
    KB(audio_play_sound, KR(snd_lick), 0, 0);
    KV(image_speed) = 0;
    KV_AT(alarm, 0) = kPause;
    KIT_WITH(KR(obj_pelko)) KV(visible) = 0;
}

KIT_EVENT(obj_licker, Alarm, 0) {
    KV(image_index) = 1;
    KB(instance_create, KV(x), KV(y), KR(obj_tounge));
}

// Set by the tongue once it is back.
KIT_EVENT(obj_licker, Alarm, 1) {
    KV(image_index) = 0;
    KV_AT(alarm, 2) = kPause;
}

KIT_EVENT(obj_licker, Alarm, 2) { KB(instance_destroy); }

KIT_EVENT(obj_licker, Step, 2) {
    if (!KEXISTS(KR(obj_pelko)) || !Kit_Eq(KG(state), 3)) {
        KB(instance_destroy);
        return;
    }
    KV(x) = KV_ON(KR(obj_pelko), x).Get();
    KV(y) = KV_ON(KR(obj_pelko), y).Get();
    KV(image_alpha) = KV_ON(KR(obj_pelko), image_alpha).Get();
    KV(image_blend) = KS_ON(KR(obj_pelko), mycolor).Get();
    KV(image_xscale) = KS_ON(KR(obj_pelko), direct).Get();
}

// A wall run keeps the hero hidden itself.
KIT_EVENT(obj_licker, Destroy, 0) {
    if (KEXISTS(KR(obj_pelko)) && !KEXISTS(KR(obj_wallrunner))) KIT_WITH(KR(obj_pelko)) KV(visible) = 1;
}
