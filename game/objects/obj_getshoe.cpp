// The empty shoe: a carryable the hero picks up from beside it with Ctrl
// down, and climbs into when he drops onto it from above with empty hands.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFromAbove = 27;
constexpr double kSize = 16;

} // namespace

KIT_EVENT(obj_getshoe, Create, 0) {
    KV(image_speed) = 0;
    KS(held) = 0;
    KV(gravity) = kGravity;
    KS(direct) = 1;
}

KIT_EVENT(obj_getshoe, Step, 2) { Carry_EndStep(self, other, Carry_Facing::Direct); }

KIT_EVENT(obj_getshoe, Collision, 8) { Carry_Land(self, other); }

// Picked up from beside (lower than 27 above it); mounted falling from above.
KIT_EVENT(obj_getshoe, Collision, 0) {
    Carry_PickUp(self, other, true);
    if (!Kit_Gt(KV_OF(other, vspeed), 0) || !Kit_Lt(KV_OF(other, y), KV(y) - kFromAbove) ||
        !Kit_Eq(KS_OF(other, holding), 0) || !Kit_Eq(KV_OF(other, visible), 1))
        return;
    KV_OF(other, x) = KV(x) + kSize / 2;
    KV_OF(other, y) = KV(y) - kSize;
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_hobrinshoe));
    KB(instance_create, KV(x) + kSize / 2, KV(y), KR(obj_statuesmoke));
    KB(instance_destroy);
}

KIT_EVENT(obj_getshoe, Other, 5) { Carry_HandOff(self, other); }

// Mirrored within its own 16 pixels when it faces left.
KIT_EVENT(obj_getshoe, Draw, 0) {
    const bool left = Kit_Eq(KS(direct), -1);
    const double x = KB(round, KV(x)) + (left ? kSize : 0);
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x, KV(y), left ? -1 : 1, 1, 0, kWhite, 1);
}

KIT_EVENT(obj_getshoe, KeyRelease, 17) { Carry_Throw(self, other); }
