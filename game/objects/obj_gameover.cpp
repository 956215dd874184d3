// The game-over screen: the jingle once, and after it the title screen. No
// key does anything here.
#include "Game.h"

namespace {
constexpr double kJingleAfter = 2, kTitleAfter = 600;
constexpr double kJinglePriority = 99;
} // namespace

KIT_EVENT(obj_gameover, Create, 0) { KV_AT(alarm, 0) = kJingleAfter; }

KIT_EVENT(obj_gameover, Alarm, 0) {
    KB(audio_play_sound, KR(GameOver), kJinglePriority, 0);
    KV_AT(alarm, 1) = kTitleAfter;
}

KIT_EVENT(obj_gameover, Alarm, 1) {
    KB(audio_stop_all);
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = KR(rmTitleScreen);
        KB(event_user, 0);
    }
}
