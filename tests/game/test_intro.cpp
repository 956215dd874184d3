// The logo's fixed wait before the title screen, and the opening crawl: the
// new game's state it sets, its stars, its two speeds and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameTestKit.h"
#include "shared/TheGame.h"

namespace {

constexpr int32_t kShift = 16;

// The intro test pairs the result with its expected angles and colours by index, so it depends on
// the order in which the harness returns the instances.
std::vector<Instance*> Stars(CTheGame& game) {
    return game.harness.Instances(KR(obj_intro_vstars));
}

} // namespace

TEST(Logo, WaitsItsTimeWhateverIsPressedThenFadesToTheTitle) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(1);
    EXPECT_EQ(Plays(game, "snd_voskarfall"), 1);
    // Keys held and pressed all along do not shorten the wait.
    for (int32_t key : {kShift, 13, 32}) game.harness.Key(2, key, true);
    Instance* controller = game.First(kr_obj_persistent);
    // Stays -1 until the controller's goto slot first names the title room. Later passes leave it
    // alone, so it keeps the first sighting.
    int64_t fadeStart = -1;
    // One step ran before the loop and the check comes before each pass's own step, so pass 200
    // sees the state after 200 steps. Adding the 30 of the fade gives the 230 expected below. The
    // limit of 260 ends the loop if the room never changes.
    for (int64_t step = 1; step < 260 && CurrentRoom() == KR(rmLogo); ++step) {
        if (fadeStart < 0 && CTheGame::Slot(controller, KSLOT(goto)) == KR(rmTitleScreen)) fadeStart = step;
        game.harness.Step(1);
        // Looked up again after every step, since the instance found before may not outlive a room
        // change.
        controller = game.First(kr_obj_persistent);
    }
    EXPECT_EQ(fadeStart, 200);
    EXPECT_EQ(CurrentRoom(), KR(rmTitleScreen));
    EXPECT_EQ(game.harness.StepsRun(), 230) << "the controller's fade takes 30 steps after the wait";
    EXPECT_EQ(Plays(game, "snd_voskarfall"), 1);
}

TEST(Intro, SetsUpTheNewGameAndPutsTheStarsOnTheirCircle) {
    CTheGame game;
    ASSERT_TRUE(game.StartIn("rmIntro")) << game.harness.Error();
    Instance* intro = game.First(kr_obj_intro);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 1);
    EXPECT_EQ(CTheGame::Global(gvar_levelmusic), KR(Frostier));
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 2);
    EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "frost byte town")));
    EXPECT_EQ(Plays(game, "Frostier"), 1);
    // Looks at the newest sound in the record, so the music has to be the last one started.
    EXPECT_TRUE(game.harness.SoundsPlayed().back().loop);

    const std::vector<Instance*> stars = Stars(game);
    ASSERT_EQ(stars.size(), 3u);
    for (Instance* star : stars) EXPECT_EQ(Var(star, kv_x), 208) << "made at the circle's centre";
    game.harness.Step(1);
    // A third of a turn apart, from 0, 2.0944 and 4.1888, each less the 0.02 turned in the first
    // step.
    const double angles[] = {-0.02, 2.0743951023932, 4.16879020478639};
    const double blends[] = {16711680, 32768, 255};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Var(stars[i], kv_xstart), 208);
        EXPECT_EQ(Var(stars[i], kv_ystart), 112);
        EXPECT_NEAR(CTheGame::Slot(stars[i], KSLOT(trig)), angles[i], 1e-12);
        // The expected value is worked out in double and then narrowed, which lets the comparison
        // be exact.
        EXPECT_EQ(Var(stars[i], kv_x), float(208 + 72 * std::cos(CTheGame::Slot(stars[i], KSLOT(trig))))) << "x is kept as a float";
        EXPECT_EQ(Var(stars[i], kv_y), float(112 + 72 * std::sin(CTheGame::Slot(stars[i], KSLOT(trig)))));
        EXPECT_EQ(Var(stars[i], kv_image_index), double(i));
        EXPECT_EQ(Var(stars[i], kv_image_speed), 0);
        EXPECT_EQ(Var(stars[i], kv_image_blend), blends[i]);
        EXPECT_EQ(CTheGame::Slot(stars[i], KSLOT(lightmask)), KR(spr_largedark));
    }
    // Fixed positions that do not rely on the trig slot: 112 + 72 * sin(2.0744) is about 175.06
    // for the second star's y.
    EXPECT_NEAR(Var(stars[0], kv_x), 280, 0.5);
    EXPECT_NEAR(Var(stars[1], kv_y), 175, 0.5);
    EXPECT_NEAR(Var(stars[2], kv_y), 50, 0.5);
}

// Shift speeds the crawl to 4 pixels a step and its release slows it back;
// either way it ends only once the text has risen above -480 (seen by the
// step after), and then goes on to the first cut-scene.
TEST(Intro, CrawlsAtTwoSpeedsAndEndsInTheFirstCutScene) {
    const struct {
        bool taps, held;
        // From 240 to -480 is 720 pixels. At 0.25 a step, 2880 steps land exactly on -480, which
        // is not yet above it, so step 2881 counts; at 4 a step it is 180 and then 181. With taps,
        // -1 means no fixed step is expected.
        int64_t below; // the step whose motion takes the text above -480
    } cases[] = {{false, false, 2881}, {false, true, 181}, {true, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        CTheGame game;
        ASSERT_TRUE(game.StartIn("rmIntro")) << game.harness.Error();
        Instance* intro = game.First(kr_obj_intro);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(Var(intro, kv_y), 240);
        EXPECT_EQ(Var(intro, kv_vspeed), -0.25);
        // Any value but 0 would do: it shows that the ending itself clears the global.
        SetGlobal(gvar_midwaypoint, 7);
        const int64_t start = game.harness.StepsRun();
        if (c.held) game.harness.Key(start, kShift, true);
        if (c.taps)
            for (int64_t k = 0; k < 4; ++k) game.harness.Key(start + k, kShift, k % 2 == 0);
        int64_t below = -1, ended = -1;
        // The limit lies well beyond the slowest crawl's 2881 steps.
        for (int64_t step = 1; step <= 4000 && ended < 0; ++step) {
            game.harness.Step(1);
            if (c.taps && step <= 4) {
                EXPECT_EQ(Var(intro, kv_vspeed), step % 2 == 1 ? -4 : -0.25) << step;
            }
            // Checked before the position is read, because the intro is gone once the crawl has
            // ended.
            if (game.First(kr_obj_intro) == nullptr) {
                ended = step;
            } else if (below < 0 && Var(intro, kv_y) < -480) {
                below = step;
            }
        }
        if (c.below > 0) {
            EXPECT_EQ(below, c.below);
        }
        // Also fails if nothing happened at all: both would be -1, and -1 is not 0.
        EXPECT_EQ(ended, below + 1);
        EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), 0);
        EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmCutscene));
        EXPECT_EQ(Stars(game).size(), 3u) << "the stars stay until the room ends";
        // One step more than the 30 the logo's fade takes.
        game.harness.Step(31);
        EXPECT_EQ(CurrentRoom(), KR(rmCutscene));
    }
}
