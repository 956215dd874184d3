// A level's rooms on the headless device, each kept as ROOM.png in the
// test's folder: the 432 x 240 view past the fade-in, not a blank screen,
// no message box open.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "shared/HeadlessGL.h"

inline void ExpectEachRoomShowsTheLevel(const std::vector<const char*>& rooms) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    // Each game empties the test's folder as it starts: the pictures are
    // written once the last has started.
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
