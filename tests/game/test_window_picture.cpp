// The picture at the window's scale on the headless GL device: on a
// 1920 x 1080 desktop the window is three times the view, and every room
// fills it with the picture it shows on a desktop of the view's own size,
// each pixel three across and three down. The bloom reads the view between
// its pixels at the larger scale, so a few pixels may differ by more than a
// few levels. The pictures are kept as PNG files in the tests' folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

// The room after the steps, on a desktop of the given size.
Picture RoomPicture(const char* room, int32_t steps, int32_t desktopWidth, int32_t desktopHeight) {
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    game.desktop = CFixedDisplaySystem::Single(desktopWidth, desktopHeight, 32);
    if (!game.StartIn(room)) {
        ADD_FAILURE() << game.harness.Error();
        return {};
    }
    game.harness.Step(steps);
    Picture p = LastPresented();
    WritePng(p, game.folder / (std::string(room) + "-" + std::to_string(desktopWidth) + ".png"));
    return p;
}

// The share of the large picture's pixels that differ from the small one's
// pixel they stand for, scale times larger.
double ShareOffScale(const Picture& small, const Picture& large, uint32_t scale) {
    size_t off = 0;
    for (uint32_t y = 0; y < large.height; ++y)
        for (uint32_t x = 0; x < large.width; ++x) off += PixelsDiffer(large.At(x, y), small.At(x / scale, y / scale));
    return double(off) / double(large.pixels.size());
}

TEST(WindowPicture, EveryRoomFillsTheWindowAtItsWholeScale) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    struct Case {
        const char* room;
        int32_t steps;
    };
    // The title and the world map through the bloom, the cut-scene, the
    // tutorial with its HUD, each past its fade-in.
    for (const Case& c : {Case{"rmTitleScreen", 40}, Case{"rmMapScreen", 40}, Case{"rmCutscene", 40},
                          Case{"rmTutorial", 120}}) {
        SCOPED_TRACE(c.room);
        const Picture small = RoomPicture(c.room, c.steps, 432, 240);
        const Picture large = RoomPicture(c.room, c.steps, 1920, 1080);
        ASSERT_EQ(small.width, 432u);
        ASSERT_EQ(small.height, 240u);
        ASSERT_EQ(large.width, 1296u);
        ASSERT_EQ(large.height, 720u);
        EXPECT_GT(ShareNotCommonest(small), 0.05) << "the room shows something";
        const double off = ShareOffScale(small, large, 3);
        std::printf("%s: %.4f of the pixels off the scaled picture\n", c.room, off);
        EXPECT_LT(off, 0.02);
    }
}

} // namespace
