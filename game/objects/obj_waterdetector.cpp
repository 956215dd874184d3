// The water detector: a solid block showing whether the water covers it,
// that signals the pipe network each time that changes; after each change,
// and at first, it looks away for a while.
#include "Game.h"

namespace {

constexpr double kFirstPause = 2, kPause = 12;

bool UnderWater(Instance* self, [[maybe_unused]] Instance* other) { return KPLACE(KV(x), KV(y), KR(obj_swim)); }

} // namespace

KIT_EVENT(obj_waterdetector, Create, 0) {
    KV(image_speed) = 0;
    KS(active) = 1;
    KV_AT(alarm, 0) = kFirstPause;
}

// Under water from the start shows so at once, without a signal.
KIT_EVENT(obj_waterdetector, Other, 4) { KV(image_index) = UnderWater(self, other) ? 1 : 0; }

KIT_EVENT(obj_waterdetector, Alarm, 0) { KS(active) = 0; }

KIT_EVENT(obj_waterdetector, Step, 0) {
    if (!Kit_Eq(KS(active), 0)) return;
    const double covered = UnderWater(self, other) ? 1 : 0;
    if (Kit_Eq(KV(image_index), covered)) return;
    KB(instance_create, KV(x), KV(y), KR(obj_pipenet_activator));
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    KV(image_index) = covered;
    KS(active) = 1;
    KV_AT(alarm, 0) = kPause;
}
