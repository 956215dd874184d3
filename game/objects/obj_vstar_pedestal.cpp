// One of the final room's three pedestals, each wanting one vortane star
// (starnum). The right carried star brought close settles there, its light
// staying on the pedestal. The star-0 pedestal counts the stars set; at the
// third the level music stops, the victory jingle plays, and ten seconds
// later the game goes to the final scene, or back to the world map when
// the final scene was reached before.
#include "Game.h"

namespace {
constexpr double kEmpty = 3; // the frame shown while no star is set
constexpr double kReach = 4;
constexpr double kAllStars = 3;
constexpr double kLeaveSteps = 600, kMusicBack = 29;
constexpr double kFinalScene = 7;
constexpr double kFinalReached = 3;
constexpr const char* kPalace = "palace of luminosity";
} // namespace

KIT_EVENT(obj_vstar_pedestal, Create, 0) {
    KV(image_speed) = 0;
    KV(image_index) = kEmpty;
    KS(set) = 0;
    KS(starnum) = 0;
}

// The star need not be held still: one dropped close enough is set too.
KIT_EVENT(obj_vstar_pedestal, Collision, 216) {
    const double sx = KV_OF(other, x), sy = KV_OF(other, y);
    const bool close = Kit_Gt(sx, KV(x) - kReach) && Kit_Lt(sx, KV(x) + kReach) && Kit_Gt(sy, KV(y) - kReach) &&
                       Kit_Lt(sy, KV(y) + kReach);
    if (!close || !Kit_Eq(KV_OF(other, image_index), KS(starnum))) return;
    const double light = KS_OF(other, mylight);
    KV_ON(light, x) = KV(x).Real();
    KV_ON(light, y) = KV(y).Real();
    KIT_WITH(other) KB(instance_destroy);
    KV(image_index) = KS(starnum);
    KIT_WITH(KR(obj_vstar_pedestal)) KB(event_user, 0);
    KB(audio_play_sound, KR(snd_chest), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_smoke));
}

KIT_EVENT(obj_vstar_pedestal, Other, 10) {
    if (!Kit_Eq(KS(starnum), 0)) return;
    KS(set) += 1;
    if (!Kit_Eq(KS(set), kAllStars)) return;
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 1) = 1;
    KB(audio_play_sound, KR(Winner), 99, 0);
    KV_AT(alarm, 0) = kLeaveSteps;
}

KIT_EVENT(obj_vstar_pedestal, Alarm, 0) {
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = KR(rmCutscene);
        KB(event_user, 0);
    }
    KG(midwaypoint) = kFinalScene;
    // The fade under way reads its target when it ends.
    if (Kit_Eq(KB(ds_map_find_value, KG(worldmap), kPalace), kFinalReached)) {
        KIT_WITH(KR(obj_persistent)) KS(goto) = KR(rmMapScreen);
        CKitVarOn(KR(obj_musicplayer), kv_alarm, 0) = kMusicBack;
    } else {
        KB(ds_map_replace, KG(worldmap), kPalace, kFinalReached);
    }
}
