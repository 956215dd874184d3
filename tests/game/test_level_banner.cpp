// The level-start banner: a level entered afresh stands frozen under a
// black cover with the banner in its middle for 60 steps, then the view
// follows the camera and the controller fades the level in; moving on
// between the rooms of one level shows no banner.
#include <gtest/gtest.h>

#include "OpeningRoomsKit.h"
#include "WarpTestKit.h"

namespace {

constexpr int64_t kCovered = 60;

TEST(LevelBanner, AFreshLevelStandsFrozenUnderTheBannerThenFadesIn) {
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
    ASSERT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    {
        CSpriteDrawSpy drawn;
        game.harness.Step(1);
        const auto banner = drawn.Of(KR(obj_pelkostart));
        ASSERT_EQ(banner.size(), 2u);
        EXPECT_EQ(banner[0].sprite, KR(spr_viewcover));
        EXPECT_EQ(banner[1].sprite, KR(spr_pelkostart));
        EXPECT_EQ(banner[1].x, 216);
        EXPECT_EQ(banner[1].y, 120);
    }
    // Keys reach no frozen instance.
    game.harness.Key(game.harness.StepsRun(), kKeyRight, true);
    game.harness.Step(kCovered - 3);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr) << "the hero is frozen";
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    EXPECT_NE(View(kv_view_object), KR(obj_camera));
    game.harness.Step(2);
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 0u);
    EXPECT_EQ(View(kv_view_object), KR(obj_camera));
    EXPECT_LT(CTheGame::Slot(game.First(kr_obj_persistent), var_done), 0.1) << "the fade-in starts from black";
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(Var(hero, kv_x), 48.5) << "nothing moved under the banner, one step at most since";
    game.harness.Step(10);
    EXPECT_GT(Var(hero, kv_x), 48) << "the held key moves him now";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

TEST(LevelBanner, TheNextRoomOfTheSameLevelShowsNoBanner) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    SetGlobal(gvar_pelkostart, 1);
    kb_room_goto(nullptr, nullptr, KR(rmFrostByteShop));
    game.harness.Step(1);
    ASSERT_EQ(CurrentRoom(), KR(rmFrostByteShop));
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 0u);
    EXPECT_EQ(View(kv_view_object), KR(obj_camera));
    EXPECT_NE(game.First(kr_obj_pelko), nullptr);
}

} // namespace
