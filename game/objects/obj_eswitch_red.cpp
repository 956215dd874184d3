// The red exclamation switch: a hero falling onto it presses it, and the
// level camera's switch effect runs for 605 steps from then; it comes up
// again as the effect ends.
#include "Game.h"

namespace {

constexpr double kEffect = 605;

} // namespace

KIT_EVENT(obj_eswitch_red, Create, 0) { KV(image_speed) = 0; }

KIT_EVENT(obj_eswitch_red, Alarm, 0) { KV(image_index) = 0; }

KIT_EVENT(obj_eswitch_red, Collision, 0) {
    if (!Kit_Lt(KV_OF(other, y), KV(y) - 27) || !Kit_Gt(KV_OF(other, vspeed), 0) || !Kit_Eq(KV(image_index), 0))
        return;
    KV(image_index) = 1;
    KB(audio_play_sound, KR(snd_grunda), 0, 0);
    KIT_WITH(KR(obj_camera)) KB(event_user, 1);
    CKitVarOn(KR(obj_camera), kv_alarm, 1) = kEffect;
    KV_AT(alarm, 0) = kEffect;
}
