// The power-up coming out of a bumped block: it slides out through the
// block's free side by one block in 32 steps, then becomes the pick-up its
// look names, where it has got to.
#include "Game.h"

namespace {

constexpr double kSlide = 0.5;
constexpr double kOutIn = 32;

} // namespace

KIT_EVENT(obj_powerupsprout, Create, 0) {
    KV_AT(alarm, 0) = kOutIn;
    KV_AT(alarm, 1) = 1;
    KV(image_speed) = 0;
    const int32_t solid = KR(obj_solid);
    const bool above = KPOINT(KV(x) + 8, KV(y) - 8, solid);
    const bool left = KPOINT(KV(x) - 8, KV(y) + 8, solid);
    const bool right = KPOINT(KV(x) + 24, KV(y) + 8, solid);
    if (!above) KV(vspeed) = -kSlide;
    else if (left && right) KV(vspeed) = kSlide;
    else if (left) KV(hspeed) = kSlide;
    else if (right) KV(hspeed) = -kSlide;
    // In a gap one block high it goes the hero's way; level with him, or
    // with no hero about, to the right.
    else if (KEXISTS(KR(obj_pelko)) && Kit_Gt(KV(x), KV_ON(KR(obj_pelko), x))) KV(hspeed) = -kSlide;
    else KV(hspeed) = kSlide;
}

// A sprout its creator gave no look holds nothing.
KIT_EVENT(obj_powerupsprout, Alarm, 1) {
    if (Kit_Ge(KV(sprite_index), 0)) KB(audio_play_sound, KR(snd_sprout), 0, 0);
    else KB(instance_destroy);
}

KIT_EVENT(obj_powerupsprout, Alarm, 0) {
    const struct {
        int32_t sprite, item;
    } items[] = {
        {KR(spr_1up), KR(obj_1up)},           {KR(spr_poison), KR(obj_poison)}, {KR(spr_star), KR(obj_star)},
        {KR(spr_mushroom), KR(obj_mushroom)}, {KR(spr_hobrinshoe), KR(obj_getshoe)},
    };
    for (const auto& i : items) {
        if (!Kit_Eq(KV(sprite_index), i.sprite)) continue;
        KB(instance_create, KV(x), KV(y), i.item);
        break;
    }
    KB(instance_destroy);
}
