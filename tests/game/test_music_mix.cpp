// The game's music as the player hears it: the loopback device's mix of
// the title and of a level, step by step. The streaming workers are paced
// by hand, a pass a step while they run and none while a busy machine
// holds them up, so what the mix holds is the same on any machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "LevelPlayKit.h"
#include "sound/Audio_Ogg.h"

namespace {

constexpr int32_t kRate = 44100;   // the harness mixes at this rate
constexpr int32_t kStepsASecond = 60;

// The workers wait for the test's passes while it lives.
struct HandPacedWorkers {
    HandPacedWorkers() { COggAudio::SetHandPaced(true); }
    ~HandPacedWorkers() { COggAudio::SetHandPaced(false); }
};

// The longest run of stereo frames, from frame `from` on, in which neither
// side rises above a thousandth of full scale.
int32_t LongestSilence(const std::vector<int16_t>& mix, size_t from, size_t* where) {
    int32_t run = 0, longest = 0;
    for (size_t i = 2 * from; i + 1 < mix.size(); i += 2) {
        run = (std::abs(mix[i]) <= 33 && std::abs(mix[i + 1]) <= 33) ? run + 1 : 0;
        if (run > longest) longest = run, *where = i / 2 - size_t(run) + 1;
    }
    return longest;
}

size_t FirstSound(const std::vector<int16_t>& mix) {
    for (size_t i = 0; i < mix.size(); ++i)
        if (std::abs(mix[i]) > 33) return i / 2;
    return mix.size() / 2;
}

TEST(MusicStreams, TheTitleNeverFallsSilentWhileItsWorkerIsHeldUpASecondAtATime) {
    HandPacedWorkers paced;
    CTheGame game;
    std::vector<int16_t> mix;
    game.harness.CaptureMix(&mix);
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    kb_room_goto(nullptr, nullptr, KR(rmTitleScreen));
    // Half a second of passes a step to start the music, then 60 s in
    // which the workers are held up for a second, run for a second, and so on.
    const int32_t lead = kStepsASecond / 2, length = 60 * kStepsASecond;
    for (int32_t step = 0; step < lead + length; ++step) {
        game.harness.Step(1);
        const bool held = step >= lead && (step - lead) / kStepsASecond % 2 == 0;
        if (!held) COggAudio::RunPass();
    }
    game.harness.CaptureMix(nullptr);
    EXPECT_EQ(CurrentRoom(), KR(rmTitleScreen));
    ASSERT_EQ(PlaysOf(game, "Shrine").size(), 1u);
    const size_t start = FirstSound(mix);
    ASSERT_LT(start, size_t(lead) * kRate / kStepsASecond) << "the title's music starts in its first half second";
    ASSERT_GE(mix.size() / 2 - start, size_t(60 * kRate)) << "60 s of the title's music";
    size_t where = 0;
    const int32_t silence = LongestSilence(mix, start, &where);
    EXPECT_LT(silence, kRate / 20) << "a silence of " << silence * 1000 / kRate << " ms at "
                                   << double(where) / kRate << " s";
}

// A level's music and its effects together, played from its key script:
// no sample of the mix comes within 2% of full scale.
TEST(MusicMix, ALevelsMusicAndEffectsTogetherKeepHeadroom) {
    HandPacedWorkers paced;
    CLevelPlay play;
    std::vector<int16_t> mix;
    play.game.harness.CaptureMix(&mix);
    ASSERT_TRUE(play.Enter("rmCelestialPlains")) << play.game.harness.Error();
    COggAudio::RunPass();
    const size_t heard = play.game.harness.SoundsPlayed().size();
    play.Play("rmCelestialPlains", "rmCelestialPlainsB", 12 * kStepsASecond, [](int64_t) { COggAudio::RunPass(); });
    play.game.harness.CaptureMix(nullptr);
    int32_t effects = 0;
    for (size_t i = heard; i < play.game.harness.SoundsPlayed().size(); ++i)
        effects += play.game.harness.SoundsPlayed()[i].name != "Frosty";
    EXPECT_GE(effects, 10) << "the hero's jumps, coins and stomps sound over the music";
    ASSERT_EQ(PlaysOf(play.game, "Frosty").size(), 1u);
    int32_t peak = 0;
    size_t at = 0;
    for (size_t i = 0; i < mix.size(); ++i)
        if (std::abs(mix[i]) > peak) peak = std::abs(mix[i]), at = i / 2;
    EXPECT_LE(peak, int32_t(0.98 * 32768)) << "the mix peaks at " << peak / 32768.0 << " of full scale, "
                                           << double(at) / kRate << " s in";
}

} // namespace
