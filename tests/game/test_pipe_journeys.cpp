// A whole journey: the hero goes down a pipe, travels through the ground
// into a room warp, the room changes after the fade, and he comes out at
// the warp's arrival point in the next room as the hero again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "PipeTestKit.h"
#include "WarpTestKit.h"

namespace {

std::vector<std::string> Rows(int32_t width, int32_t height) {
    return std::vector<std::string>(size_t(height), std::string(size_t(width), '.'));
}

TEST(PipeJourneys, DownAPipeIntoARoomWarpAndOutInTheNextRoom) {
    std::vector<std::string> first = Rows(20, 16);
    first[6][3] = 'p';
    for (size_t r = 8; r < first.size(); ++r) first[r] = std::string(20, '#');
    std::vector<std::string> second = Rows(30, 12);
    second[6][20] = 'p';
    second[11] = std::string(30, '#');
    CHeroLevel level(first);
    const int32_t next = level.game.AddRoom("rmJourneyEnd", second, 16, HeroLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    MakeAt(level.game, "obj_warptop", 32, 128);
    Instance* warp = MakeAt(level.game, "obj_warproom", 48, 192);
    ASSERT_NE(warp, nullptr);
    SetSlot(warp, KSLOT(myroom), next);
    SetArrival(warp, 1, 96, 64, 1); // arriving as the traveller, in the air

    level.Press(kKeyDown);
    level.Step();
    ASSERT_EQ(level.Hero(), nullptr);
    ASSERT_NE(Traveller(level.game), nullptr);
    int64_t steps = 1;
    while (CurrentRoom() != next && steps < 300) {
        level.Step();
        ++steps;
    }
    ASSERT_EQ(CurrentRoom(), next);
    // He comes out where the warp said, as the traveller first (the room's
    // own hero gave way), then the hero once the traveller may turn back.
    ASSERT_EQ(level.Hero(), nullptr);
    Instance* traveller = Traveller(level.game);
    ASSERT_NE(traveller, nullptr);
    EXPECT_NEAR(Var(traveller, kv_x), 96 + 16, Var(traveller, kv_speed));
    EXPECT_NEAR(Var(traveller, kv_y), 64, Var(traveller, kv_speed));
    TravellerNow last = TravellerOf(traveller);
    for (int32_t i = 0; i < 40 && HeroOf(level.game) == nullptr; ++i) {
        last = TravellerOf(Traveller(level.game));
        level.Step();
    }
    Instance* hero = HeroOf(level.game);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(level.game.harness.Instances(kr_obj_pelko.index).size(), 1u);
    EXPECT_EQ(Traveller(level.game), nullptr);
    EXPECT_EQ(Var(hero, kv_xstart), last.x) << "made where the traveller was";
    EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

} // namespace
