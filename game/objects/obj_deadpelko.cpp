// The dead hero: it stands still a moment, hops and falls through
// everything, then sends the game back to the last checkpoint (or the
// level's first room) or, with no restarts left, to the game-over room.
#include "Game.h"

namespace {

constexpr double kHopAfter = 60;    // steps the figure stands before it hops
constexpr double kLeaveAfter = 200; // steps until the room change is asked for
// The restart is counted one step before the controller's fade ends.
constexpr double kCountAfter = 29;
constexpr double kHop = -6, kHopGravity = 0.2, kFallMax = 4;
constexpr double kDeadPriority = 99;

} // namespace

KIT_EVENT(obj_deadpelko, Create, 0) {
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 1) = 1; // the level music stops next step
    KG(hp) = 0;
    KV(image_speed) = 0;
    KV_AT(alarm, 0) = kHopAfter;
    KV_AT(alarm, 1) = kLeaveAfter;
    KB(audio_stop_sound, KR(Star));
    KB(audio_play_sound, KR(Dead), kDeadPriority, 0);
    KB(audio_play_sound, KR(snd_tarampa), 0, 0);
}

KIT_EVENT(obj_deadpelko, Alarm, 0) {
    KV(gravity) = kHopGravity;
    KV(vspeed) = kHop;
}

KIT_EVENT(obj_deadpelko, Alarm, 1) {
    KB(audio_stop_sound, KR(Timer));
    KG(pelkostart) = 0;
    if (Kit_Eq(KG(midwaylife), 0)) {
        KIT_WITH(KR(obj_persistent)) {
            KS(goto) = KR(rmGameOver);
            KB(event_user, 0);
        }
        return;
    }
    KV_AT(alarm, 2) = kCountAfter;
    // The switches go back to how they stood when the checkpoint was touched.
    for (int32_t i = 0; i < 3; ++i) KG_AT(onoffblock, i) = KG_AT(onoffblock, i + 3);
    KIT_WITH(KR(obj_persistent)) {
        KS(resethp) = 1;
        KS(goto) = KG(midwayroom);
        KB(event_user, 0);
    }
}

KIT_EVENT(obj_deadpelko, Alarm, 2) { KG(midwaylife) -= 1; }

// The fall goes on at a steady speed once it is fast.
KIT_EVENT(obj_deadpelko, Step, 0) {
    if (Kit_Gt(KV(vspeed), kFallMax)) {
        KV(vspeed) = kFallMax;
        KV(gravity) = 0;
    }
}
