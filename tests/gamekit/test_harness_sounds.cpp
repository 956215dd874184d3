// The harness's log of the sounds the game played: each voice with the step
// it started on, whether it loops or is the music, and the step it was
// stopped on.
#include <gtest/gtest.h>

#include "gamekit/GameKit.h"
#include "shared/GameHarness.h"

KIT_BUILTIN_REAL(audio_play_sound, 3);
KIT_BUILTIN_REAL(audio_stop_sound, 1);
KIT_BUILTIN_REAL(audio_play_music, 2);
KIT_BUILTIN_REAL(audio_is_playing, 1);

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);
int32_t snd_coin = -1, snd_hum = -1, snd_tune = -1;
int s_step = 0;
bool s_coinPlayingAfterEnd = true;

KIT_EVENT(obj_jukebox, Create, 0) {
    KB(audio_play_sound, snd_hum, 1, 1);
    KB(audio_play_music, snd_tune, 1);
}
KIT_EVENT(obj_jukebox, Step, 0) {
    const int step = s_step++;
    if (step == 12) KB(audio_play_sound, snd_coin, 1, 0);
    if (step == 20) KB(audio_stop_sound, snd_hum);
    // The coin's tone lasts about nine steps; stopping it after its end
    // stops nothing.
    if (step == 40) {
        s_coinPlayingAfterEnd = Kit_True(KB(audio_is_playing, snd_coin));
        KB(audio_stop_sound, snd_coin);
    }
}

TEST(HarnessSounds, TheLogHoldsEachStartWithItsStepLoopAndStop) {
    CGameHarness h;
    snd_coin = h.AddSound("snd_coin");
    snd_hum = h.AddSound("snd_hum");
    snd_tune = h.AddSound("snd_tune", true);
    int32_t jukebox = h.AddObject({"obj_jukebox", {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}}});
    h.Map({"J"}, 16, {{'J', jukebox}});
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_jukebox, Create, 0), HARNESS_EVENT_ROW(obj_jukebox, Step, 0)},
                        kSlots, kit_global_count))
        << h.Error();
    h.Step(45);

    const std::vector<std::string> names = {"snd_coin", "snd_hum", "snd_tune"};
    std::vector<std::string> log;
    for (const HarnessSoundPlay& s : h.SoundsPlayed()) {
        ASSERT_LT(size_t(s.sound), names.size());
        EXPECT_EQ(s.name, names[size_t(s.sound)]);
        log.push_back(std::to_string(s.step) + " " + s.name + (s.loop ? " loop" : "") + (s.music ? " music" : "") +
                      (s.stoppedStep >= 0 ? " stopped " + std::to_string(s.stoppedStep) : ""));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"0 snd_hum loop stopped 20", "0 snd_tune loop music", "12 snd_coin"}));
    EXPECT_FALSE(s_coinPlayingAfterEnd) << "the coin's tone ended by itself";
}

} // namespace
