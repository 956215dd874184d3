// An explosion: heard only near the view, it kills the enemies it touches for
// 30 steps (their own collision events), bumps the blocks it touches and
// hurts the hero.
#include "Game.h"

namespace {

constexpr double kLife = 30;
constexpr double kHeard = 40; // how far outside the view it is still heard
constexpr double kViewWidth = 432, kViewHeight = 240;

} // namespace

KIT_EVENT(obj_explosion, Create, 0) {
    const double vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    if (Kit_Lt(vx - kHeard, KV(x)) && Kit_Lt(KV(x), vx + kViewWidth + kHeard) && Kit_Lt(vy - kHeard, KV(y)) &&
        Kit_Lt(KV(y), vy + kViewHeight + kHeard))
        KB(audio_play_sound, KR(snd_explode), 0, 0);
    KV_AT(alarm, 0) = kLife;
    KV(image_speed) = 0.3;
    KS(hitpoint) = 0;
}

KIT_EVENT(obj_explosion, Alarm, 0) { KB(instance_destroy); }

// A block already in a bump is left to finish it.
KIT_EVENT(obj_explosion, Collision, 142) {
    KIT_WITH(other) Block_BumpFromOutside(self, other);
}

KIT_EVENT(obj_explosion, Collision, 0) {
    if (Kit_Eq(KS_OF(other, invincible), 0)) KIT_WITH(other) KB(event_user, 0);
}
