// A picture coin, one of seven (picnum 0 to 6): still on the first frame of
// its flip until the hero touches it; then it is booked for good in vcoin,
// flips once, shows its own picture for a second and vanishes in sparkles.
// A coin booked before is gone when its room starts.
#include "Game.h"

namespace {
constexpr double kFlipSpeed = 0.15;
constexpr double kShowSteps = 60;
constexpr double kPoints = 1000;
} // namespace

KIT_EVENT(obj_vcoin, Create, 0) {
    KS(picnum) = 0;
    KV(image_speed) = 0;
}

// After the room's creation code has said which coin this is. Before a new
// game or a loaded one has made the flags (a room entered straight from the
// game's start) no coin has been taken.
KIT_EVENT(obj_vcoin, Other, 4) {
    const Value* taken = Kit_GlobalValue(gvar_vcoin);
    if (taken == nullptr || !taken->IsArray()) return;
    if (Kit_Eq(KG_AT(vcoin, int32_t(KS(picnum).Real())), 1)) KB(instance_destroy);
}

// Only the untouched coin is taken; while it flips or shows its picture
// the hero's touch changes nothing.
KIT_EVENT(obj_vcoin, Collision, 0) {
    if (!Kit_Eq(KV(image_speed), 0) || !Kit_Eq(KV(sprite_index), KR(spr_vcoin_flip))) return;
    KB(audio_play_sound, KR(snd_ruvelin), 0, 0);
    KB(audio_play_sound, KR(snd_lucky), 0, 0);
    KV(score) += kPoints;
    // Booked at the touch, so leaving the room during the flip keeps it taken.
    KG_AT(vcoin, int32_t(KS(picnum).Real())) = 1;
    KV(image_speed) = kFlipSpeed;
}

KIT_EVENT(obj_vcoin, Other, 7) {
    KV(image_speed) = 0;
    KV(sprite_index) = KR(spr_vcoin);
    KV(image_index) = KS(picnum);
    KV_AT(alarm, 0) = kShowSteps;
}

KIT_EVENT(obj_vcoin, Alarm, 0) {
    KB(instance_create, KV(x) + 4, KV(y) - 4, KR(obj_sparkletrail));
    KB(instance_create, KV(x) + 12, KV(y) - 4, KR(obj_sparkletrail));
    KB(instance_destroy);
}
