#include "Game.h"

namespace {

constexpr double kSpin = 0.15;
constexpr double kPopSpeed = -4, kPopGravity = 0.125;

} // namespace

void Coin_Collect(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_coin), 0, 0);
    KG(coins) += 1;
    KB(instance_create, KV(x), KV(ystart), KR(obj_100pts));
    KB(instance_create, KV(x) + 8, KV(y) - 8, KR(obj_sparkletrail));
    KB(instance_destroy);
}

double Coin_KnockOut(Instance* self, Instance* other, double look) {
    // A block standing still or falling back leaves the coin where it is.
    if (!Kit_Lt(KV_OF(other, vspeed), 0)) return kNoone;
    // The popping coin counts the coin and plays its sound itself.
    const double popping = KB(instance_create, KV(x), KV(ystart), KR(obj_veggiecoin));
    if (look >= 0) KV_ON(int32_t(popping), sprite_index) = look;
    KB(instance_destroy);
    return popping;
}

void Coin_Launch(Instance* self, [[maybe_unused]] Instance* other) {
    // Counted at once, so a room left during the pop keeps the coin.
    KG(coins) += 1;
    KV(image_speed) = kSpin;
    KV(vspeed) = kPopSpeed;
    KV(gravity) = kPopGravity;
    KB(audio_play_sound, KR(snd_coin), 0, 0);
}
