// The checkpoint: claimed by the hero's touch, raised, then blinking the
// restarts left; a second claim switches the first off.
#include <gtest/gtest.h>

#include <functional>

#include "GameTestKit.h"
#include "OpeningRoomsKit.h"

namespace {

// The steps until the raising animation has ended, at most limit.
int32_t StepsUntilRaised(CTheGame& game, Instance* inst, int32_t limit = 100) {
    for (int32_t n = 1; n <= limit; ++n) {
        game.harness.Step(1);
        if (Var(inst, kv_image_speed) == 0) return n;
    }
    return -1;
}

// The steps until the instance shows the frame, at most limit.
int32_t StepsUntilFrame(CTheGame& game, Instance* inst, double frame, int32_t limit = 100) {
    for (int32_t n = 1; n <= limit; ++n) {
        game.harness.Step(1);
        if (Var(inst, kv_image_index) == frame) return n;
    }
    return -1;
}

class Checkpoint : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> rows(15, std::string(40, '.'));
        rows[9][4] = 'k';
        rows[10][4] = 'p';
        rows[9][30] = 'q';
        rows[12] = std::string(40, '#'); // the ground the hero stands on
        game.AddRoom("rmCheckpoints", rows, 16,
                     {{'k', "obj_checkpoint"}, {'q', "obj_checkpoint"}, {'p', "obj_pelko"}, {'#', "obj_solid"}});
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        SetGlobal(gvar_midwaypoint, -1);
        SetGlobal(gvar_midwaylife, 2);
        for (int32_t i = 0; i < 6; ++i) SetSwitch(i);
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmCheckpoints"));
        game.harness.Step(1);
        std::vector<Instance*> flags = game.harness.Instances(KR(obj_checkpoint));
        ASSERT_EQ(flags.size(), 2u);
        near = Var(flags[0], kv_x) < Var(flags[1], kv_x) ? flags[0] : flags[1];
        far = near == flags[0] ? flags[1] : flags[0];
        hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
    }
    static void SetSwitch(int32_t i) {
        CLocal v(i < 3 ? double(i % 2 == 0) : 0.0);
        Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, i, v.Get());
    }

    CTheGame game;
    Instance* near = nullptr;
    Instance* far = nullptr;
    Instance* hero = nullptr;
};

TEST_F(Checkpoint, TheHerosTouchClaimsItOnceAndItBlinksTheRestartsLeft) {
    game.harness.Step(1);
    ASSERT_EQ(CTheGame::Slot(near, KSLOT(ready)), 1);
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), near->id);
    EXPECT_EQ(CTheGame::Global(gvar_midwayroom), game.manifest.Find("room", "rmCheckpoints"));
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 5);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 3 + i), i % 2 == 0 ? 1 : 0);
    ASSERT_EQ(PlaysOf(game, "snd_whistle").size(), 1u);
    ASSERT_EQ(PlaysOf(game, "snd_lucky").size(), 1u);
    EXPECT_FLOAT_EQ(float(Var(near, kv_image_speed)), 0.15f);

    // Still touching: nothing more. The switches change, the copy stays.
    Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, 1, CLocal(1.0).Get());
    const int32_t raised = StepsUntilRaised(game, near);
    EXPECT_NEAR(raised, 53, 2) << "eight frames at 0.15 a step";
    EXPECT_EQ(Var(near, kv_image_index), 7);
    EXPECT_EQ(PlaysOf(game, "snd_whistle").size(), 1u);
    EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 4), 0);

    // Blinking: frame 2, then the restarts' frame 5 + 2, every 14 steps,
    // silent. The animation ends in the frame advance before the next step's
    // alarms are counted, so its 7 steps show as 6.
    EXPECT_EQ(StepsUntilFrame(game, near, 2), 6);
    EXPECT_EQ(StepsUntilFrame(game, near, 7), 14);
    EXPECT_EQ(StepsUntilFrame(game, near, 2), 14);

    // No restart left: frames 2 and 2, then the warning frame, sounded while
    // the flag is near the view.
    SetGlobal(gvar_midwaylife, 0);
    EXPECT_EQ(StepsUntilFrame(game, near, 1), 28);
    EXPECT_EQ(PlaysOf(game, "snd_wrong").size(), 1u);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The widened view's edge: 17 pixels left of the view the warning is not
// sounded, 15 pixels left it is.
TEST_F(Checkpoint, TheWarningSoundsOnlyNearTheView) {
    game.harness.Step(1);
    ASSERT_EQ(CTheGame::Slot(near, KSLOT(ready)), 1);
    ASSERT_GT(StepsUntilRaised(game, near), 0);
    SetGlobal(gvar_midwaylife, 0);
    ASSERT_GT(StepsUntilFrame(game, near, 1), 0);
    ASSERT_EQ(PlaysOf(game, "snd_wrong").size(), 1u);
    const double x = Var(near, kv_x);
    SetView(kv_view_xview, x + 17);
    ASSERT_GT(StepsUntilFrame(game, near, 2), 0);
    ASSERT_GT(StepsUntilFrame(game, near, 1), 0);
    EXPECT_EQ(PlaysOf(game, "snd_wrong").size(), 1u) << "17 pixels left of the view";
    SetView(kv_view_xview, x + 15);
    ASSERT_GT(StepsUntilFrame(game, near, 2), 0);
    ASSERT_GT(StepsUntilFrame(game, near, 1), 0);
    EXPECT_EQ(PlaysOf(game, "snd_wrong").size(), 2u) << "15 pixels left of the view";
}

// Its room entered again, the active checkpoint knows itself by its id: it
// shows the restarts left at once and blinks 7 steps after; the hero's touch
// does not claim it anew.
TEST_F(Checkpoint, TheActiveOneEnteredAgainIsActiveAtOnce) {
    game.harness.Step(1);
    ASSERT_EQ(CTheGame::Global(gvar_midwaypoint), near->id);
    SetGlobal(gvar_midwaylife, 3);
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmCheckpoints"));
    game.harness.Step(1);
    Instance* again = nullptr;
    for (Instance* flag : game.harness.Instances(KR(obj_checkpoint)))
        if (flag->id == int32_t(CTheGame::Global(gvar_midwaypoint))) again = flag;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CTheGame::Slot(again, KSLOT(ready)), 1);
    EXPECT_EQ(Var(again, kv_image_index), 3 + 2);
    EXPECT_EQ(Var(again, kv_image_speed), 0);
    for (Instance* flag : game.harness.Instances(KR(obj_checkpoint))) {
        if (flag != again) {
            EXPECT_EQ(CTheGame::Slot(flag, KSLOT(ready)), 0);
        }
    }
    EXPECT_EQ(StepsUntilFrame(game, again, 2), 7);
    EXPECT_EQ(StepsUntilFrame(game, again, 5), 14);
    EXPECT_EQ(PlaysOf(game, "snd_whistle").size(), 1u) << "not claimed again";
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 3);
}

TEST_F(Checkpoint, ClaimingASecondSwitchesTheFirstOffAndGivesFiveRestarts) {
    game.harness.Step(60);
    ASSERT_EQ(CTheGame::Slot(near, KSLOT(ready)), 1);
    SetGlobal(gvar_midwaylife, 1);
    SetVar(hero, kv_x, Var(far, kv_x));
    game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(far, KSLOT(ready)), 1);
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), far->id);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 5);
    EXPECT_EQ(CTheGame::Slot(near, KSLOT(ready)), 0);
    game.harness.Step(40);
    EXPECT_EQ(Var(near, kv_image_index), 0) << "no more blinking";
}

// Every checkpoint of the game, in its own room with the real hero: the
// hero claims it, dies past it, and restarts standing on the ground at it,
// one restart spent; he walks off it to the left and to the right and
// loses no second life.
TEST(CheckpointRooms, EachRestartsTheHeroOnGroundAtItFreeToWalkBothWays) {
    const char* const rooms[] = {
        "rmSeekingSwitchesB", "rmCelestialPlains",     "rmAuroraHeights",        "rmSapphireShrine",
        "rmSapphireShrineB",  "rmSapphireShrineC",     "rmSpectralAnalysisB",    "rmChromaticWavesB",
        "rmKaleidoscopeNetworkB", "rmEmeraldShrine",   "rmEmeraldShrineC",       "rmRuinsOfHue",
        "rmVortaneHorizon",   "rmVibrantBreach",       "rmRubyShrine",           "rmRubyShrineB",
        "rmPalaceOfLuminosity", "rmPalaceOfLuminosityC",
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(1);
    // Steps until the hero stands free in the room again, at most limit.
    const auto untilPlaying = [&](int32_t limit) {
        for (int32_t i = 0; i < limit; ++i) {
            game.harness.Step(1);
            if (game.First(kr_obj_pelko) != nullptr && game.First(kr_obj_pelkostart) == nullptr &&
                game.First(kr_obj_deadpelko) == nullptr)
                return true;
        }
        return false;
    };
    // The key held until done (at most limit steps), then let go.
    const auto hold = [&](int32_t key, const std::function<bool()>& done, int32_t limit) {
        game.harness.Key(game.harness.StepsRun(), key, true);
        for (int32_t i = 0; i < limit && !done(); ++i) game.harness.Step(1);
        game.harness.Key(game.harness.StepsRun(), key, false);
        game.harness.Step(40); // the skid
    };
    int32_t checked = 0;
    for (const char* name : rooms) {
        SCOPED_TRACE(name);
        const int32_t room = game.manifest.Find("room", name);
        NewGame(game);
        kb_room_goto(nullptr, nullptr, room);
        ASSERT_TRUE(untilPlaying(200));
        ASSERT_EQ(CurrentRoom(), room);
        const std::vector<Instance*> flags = game.harness.Instances(KR(obj_checkpoint));
        ASSERT_EQ(flags.size(), 1u);
        const double x = Var(flags[0], kv_x), y = Var(flags[0], kv_y);
        Instance* hero = game.First(kr_obj_pelko);
        SetVar(hero, kv_x, x);
        SetVar(hero, kv_y, y);
        game.harness.Step(2);
        ASSERT_EQ(CTheGame::Global(gvar_midwaylife), 5) << "claimed";
        ASSERT_EQ(CTheGame::Global(gvar_midwayroom), room);

        SetGlobal(gvar_hp, 1);
        SetSlot(hero, KSLOT(invincible), 0);
        kb_event_user(hero, hero, 0);
        ASSERT_NE(game.First(kr_obj_deadpelko), nullptr) << "dead";
        ASSERT_TRUE(untilPlaying(600)) << "restarted";
        ASSERT_EQ(CurrentRoom(), room);
        game.harness.Step(20);
        hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), x) << "at the checkpoint, not pushed aside";
        EXPECT_EQ(Var(hero, kv_y), y) << "neither sunk nor fallen";
        EXPECT_TRUE(StandsOnGround(hero));
        EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 4) << "one restart spent";

        // A few pixels each way, and the skid after: on the same ground.
        const auto walked = [&](const char* way) {
            ASSERT_EQ(game.First(kr_obj_pelko), hero) << "alive after walking " << way;
            EXPECT_EQ(Var(hero, kv_y), y) << "on the same ground after walking " << way;
            EXPECT_EQ(CTheGame::Slot(hero, KSLOT(jumpnow)), 0) << way;
        };
        hold(kKeyLeft, [&] { return Var(hero, kv_x) <= x - 6; }, 60);
        walked("left");
        EXPECT_LE(Var(hero, kv_x), x - 6);
        const double left = Var(hero, kv_x);
        hold(kKeyRight, [&] { return Var(hero, kv_x) >= x + 6; }, 120);
        walked("right");
        EXPECT_GE(Var(hero, kv_x), x + 6) << "from " << left;
        EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 4) << "no second life lost";
        EXPECT_EQ(CurrentRoom(), room);
        ++checked;
    }
    EXPECT_EQ(checked, 18);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
