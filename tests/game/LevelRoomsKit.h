// The cases every level's rooms share: each room, entered as a new game
// enters it, starts cleanly (the hero stands still on the ground, the view
// follows the camera, no dialog), and shows the level on the headless
// device (kept as ROOM.png in the last game's folder).
//
//   for (const char* room : kRooms) ExpectRoomStartsCleanly(room);
//   ExpectRoomsShowTheLevel({"rmSpectralAnalysis", "rmSpectralAnalysisB"});
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "shared/HeadlessGL.h"

inline void ExpectRoomStartsCleanly(const char* room) {
    SCOPED_TRACE(room);
    CLevelPlay play;
    ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
    Instance* hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    const double x = Var(hero, kv_x), y = Var(hero, kv_y);
    play.game.harness.Step(20);
    hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), x);
    EXPECT_EQ(Var(hero, kv_y), y) << "he neither fell nor sank";
    EXPECT_TRUE(StandsOnGround(hero));
    EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// Each room past its fade-in: a whole view, not a blank screen. Each game
// empties the test's folder as it starts: the pictures are written once the
// last has started.
inline void ExpectRoomsShowTheLevel(const std::vector<const char*>& rooms) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    std::vector<std::pair<std::string, Picture>> kept;
    std::filesystem::path folder;
    for (const char* room : rooms) {
        SCOPED_TRACE(room);
        CLevelPlay play;
        play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
        play.game.harness.Step(40); // past the fade-in
        const Picture shown = LastPresented();
        ASSERT_EQ(shown.width, 432u);
        ASSERT_EQ(shown.height, 240u);
        kept.push_back({room, shown});
        folder = play.game.folder;
        EXPECT_GT(ShareNotCommonest(shown), 0.5) << "not a blank screen";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
    for (const auto& [room, picture] : kept) WritePng(picture, folder / (room + ".png"));
}
