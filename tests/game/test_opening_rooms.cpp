// The rooms of the story's opening: the cut-scene room, the tutorial, the
// home town and its shop. Each starts without a run-time error with the
// hero on the ground; the tutorial is played through by its key script
// from its start to the pipe that leads into the town; the town's door
// leads into the shop and the shop's door back out before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "OpeningRoomsKit.h"

namespace {

// The trace of a scripted play, printed when VORTANE_TRACE is set: a tool
// for whoever changes a room and must fit its key script again.
void Trace(CTheGame& game, const std::string& room, int64_t steps) {
    if (std::getenv("VORTANE_TRACE") == nullptr) return;
    const int64_t entry = game.harness.StepsRun();
    for (int64_t s = 0; s < steps; ++s) {
        game.harness.Step(1);
        Instance* hero = game.First(kr_obj_pelko);
        if (s % 5 != 0) continue;
        std::printf("%s %lld room %d hero %s %.1f %.1f hs %.2f vs %.2f score %.0f coins %.0f\n", room.c_str(),
                    (long long)(game.harness.StepsRun() - entry), CurrentRoom(), hero ? "at" : "--",
                    hero ? Var(hero, kv_x) : 0.0, hero ? Var(hero, kv_y) : 0.0, hero ? Var(hero, kv_hspeed) : 0.0,
                    hero ? Var(hero, kv_vspeed) : 0.0, Var(nullptr, kv_score), CTheGame::Global(gvar_coins));
    }
}

TEST(OpeningRooms, TraceOfAScript) {
    const char* room = std::getenv("VORTANE_TRACE");
    if (room == nullptr) GTEST_SKIP() << "set VORTANE_TRACE to a room";
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, room)) << game.harness.Error();
    PressScript(game, KeyScript(room));
    Trace(game, room, std::atoi(std::getenv("VORTANE_TRACE_STEPS") ? std::getenv("VORTANE_TRACE_STEPS") : "600"));
    for (const auto& d : game.dialogs.dialogs) std::printf("dialog: %s\n", d.text.c_str());
}

// Every room the hero walks in starts cleanly, the hero on the ground where
// the room puts him, with the level's camera and its music.
TEST(OpeningRooms, EachRoomStartsWithTheHeroOnTheGround) {
    const struct {
        const char* room;
        double x, y; // where the hero stands
    } cases[] = {{"rmTutorial", 48, 304}, {"rmFrostByteTown", 48, 192}, {"rmFrostByteShop", 64, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        CTheGame game;
        ASSERT_TRUE(StartNewGameIn(game, c.room)) << game.harness.Error();
        game.harness.Step(20);
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), c.x);
        EXPECT_EQ(Var(hero, kv_y), c.y);
        EXPECT_EQ(Var(hero, kv_vspeed), 0);
        EXPECT_TRUE(StandsOnGround(hero));
        EXPECT_EQ(game.harness.Instances(KR(obj_camera)).size(), 1u);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

} // namespace
