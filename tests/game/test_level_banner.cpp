// The level-start banner: a level entered afresh stands frozen under a
// black cover with the banner in its middle until the 59th step after the
// room started, then the view follows the camera and the controller fades
// the level in; moving on between the rooms of one level shows no banner.
#include <gtest/gtest.h>

#include "GamePictures.h"
#include "OpeningRoomsKit.h"
#include "WarpTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

// The banner's second alarm, set to 59 in the alarm phase of the step
// after the room starts, is counted down in that same phase: the banner
// lets the level go in the 59th step after the room started.
constexpr int64_t kCovered = 59;

TEST(LevelBanner, AFreshLevelStandsFrozenUnderTheBannerThenFadesIn) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    {
        CSpriteDrawSpy drawn;
        NewGame(game);
        kb_room_goto(nullptr, nullptr, KR(rmFrostByteTown));
        game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), KR(rmFrostByteTown));
        const auto banner = drawn.Of(KR(obj_pelkostart));
        ASSERT_EQ(banner.size(), 2u) << "drawn from the room's first frame";
        EXPECT_EQ(banner[0].sprite, KR(spr_viewcover));
        EXPECT_EQ(banner[0].x, 0);
        EXPECT_EQ(banner[0].y, 0);
        EXPECT_EQ(banner[1].sprite, KR(spr_pelkostart));
        EXPECT_EQ(banner[1].x, 216);
        EXPECT_EQ(banner[1].y, 120);
    }
    const auto banners = game.harness.Instances(KR(obj_pelkostart));
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(Var(banners[0], kv_x), 0);
    EXPECT_EQ(Var(banners[0], kv_y), 0);
    EXPECT_NE(game.First(kr_obj_pelko), nullptr) << "the room runs its first step";
    game.harness.Step(1);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr) << "the hero is frozen";
    EXPECT_EQ(game.First(kr_obj_camera), nullptr) << "and the camera";
    EXPECT_NE(game.First(kr_obj_persistent), nullptr) << "the controller runs on";
    // Keys reach no frozen instance: the held Right moves no one, Enter
    // opens no pause menu.
    game.harness.Key(game.harness.StepsRun(), kKeyRight, true);
    game.harness.Key(game.harness.StepsRun() + 5, kKeyEnter, true);
    game.harness.Key(game.harness.StepsRun() + 6, kKeyEnter, false);
    game.harness.Step(kCovered - 2);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    EXPECT_NE(View(kv_view_object), KR(obj_camera));
    game.harness.Step(1);
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 0u);
    EXPECT_EQ(View(kv_view_object), KR(obj_camera));
    Instance* controller = game.First(kr_obj_persistent);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 0);
    EXPECT_NEAR(CTheGame::Slot(controller, KSLOT(done)), 1.0 / 30, 1e-9) << "the fade-in starts from black";
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(Var(hero, kv_x), 48.5) << "nothing moved under the banner, one step at most since";
    game.harness.Step(10);
    EXPECT_GT(Var(hero, kv_x), 48) << "the held key moves him now";
    game.harness.Key(game.harness.StepsRun(), kKeyEnter, true);
    game.harness.Key(game.harness.StepsRun() + 1, kKeyEnter, false);
    game.harness.Step(2);
    EXPECT_FALSE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "and Enter pauses";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Its record: drawn in the GUI pass above the controller's fade cover
// (depth -99), its picture 96 x 15 with its origin in its middle.
TEST(LevelBanner, ItsObjectAndPictureAreTheTables) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    const Manifest& m = game.manifest;
    const ManifestObject& o = m.objects[size_t(KR(obj_pelkostart))];
    EXPECT_EQ(o.name, "obj_pelkostart");
    EXPECT_EQ(o.parent, "");
    EXPECT_EQ(o.sprite, "spr_pelkostart");
    EXPECT_EQ(o.depth, -100);
    EXPECT_LT(o.depth, m.objects[size_t(KR(obj_persistent))].depth);
    EXPECT_TRUE(o.visible);
    EXPECT_FALSE(o.persistent);
    EXPECT_EQ(o.events, (std::vector<std::string>{"Create_0", "Alarm_0", "Alarm_1", "Draw_64"}));
    const ManifestSprite& s = m.sprites[size_t(KR(spr_pelkostart))];
    EXPECT_EQ(s.width, 96);
    EXPECT_EQ(s.height, 15);
    EXPECT_EQ(s.xorigin, 48);
    EXPECT_EQ(s.yorigin, 7);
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

// On the headless device: the view black but for the banner's plate in its
// middle, its words lit in gold; kept as a PNG in the test's own folder.
TEST(LevelBannerPicture, ShowsItsWordsOnAPlateAloneOnBlack) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
    game.harness.Step(5);
    const Picture shown = LastPresented();
    ASSERT_FALSE(shown.pixels.empty());
    WritePng(shown, TestFolder("pictures") / "banner.png");
    // The plate: 96 x 15 about (216, 120), its origin (48, 7).
    const uint32_t left = 168, top = 113, right = 264, bottom = 128;
    size_t lit = 0, gold = 0;
    for (uint32_t y = 0; y < shown.height; ++y)
        for (uint32_t x = 0; x < shown.width; ++x) {
            const uint32_t c = shown.At(x, y);
            const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (x < left || x >= right || y < top || y >= bottom) {
                lit += r + g + b > 24;
                continue;
            }
            gold += r > 200 && g > 170 && b < 160;
        }
    EXPECT_EQ(lit, 0u) << "black around the plate";
    EXPECT_GT(gold, 60u) << "its words";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
