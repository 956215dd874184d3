// What the springs share, on top of the carry protocol: they lie at rest,
// bounce a hero dropping onto them and play their frames once per bounce;
// a hero touching one from the side or below with Ctrl down picks it up.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kHigh = -9, kHigher = -11.5;
constexpr double kFromAbove = 27;

} // namespace

void Spring_Create(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_speed) = 0;
    KS(held) = 0;
    KV(gravity) = kGravity;
}

bool Spring_HeroContact(Instance* self, Instance* other, bool super) {
    const bool picked = Carry_PickUp(self, other, true);
    // Picked up, it is held, and a held spring bounces nobody.
    if (!Kit_Eq(KS(held), 0) || !Kit_Lt(KV_ON(KR(obj_pelko), y), KV(y) - kFromAbove) ||
        !Kit_Gt(KV_ON(KR(obj_pelko), vspeed), 0))
        return picked;
    KV(image_speed) = 1;
    if (!super) {
        KB(audio_play_sound, KR(snd_spring), 0, 0);
        Bounce_Hero(self, other, kHigh);
    } else if (Bounce_Hero(self, other, kHigher)) {
        KB(audio_play_sound, KR(snd_superspring), 0, 0);
        KB(audio_play_sound, KR(snd_wuhey), 0, 0);
    } else {
        KB(audio_play_sound, KR(snd_spring), 0, 0);
    }
    return picked;
}

void Spring_Rest(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_speed) = 0;
    KV(image_index) = 0;
}
