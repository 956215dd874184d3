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

// What a level's pictures with the HUD must show besides the level: the
// share of the picture not in its commonest colour, and whether the health
// meter is drawn and the level stands still while the camera hides the HUD.
struct HudPictureChecks {
    double notCommonest = 0.5;
    bool health = true;
    bool still = true;
};

// A level's rooms on the headless device with every animation stopped, each
// kept as ROOM.png: the picture full of the level, the HUD's health, score
// and coins along its top, which go when the camera hides the HUD.
inline void ExpectEachRoomShowsTheLevelAndTheHud(const std::vector<const char*>& rooms, const HudPictureChecks& checks = {}) {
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
        for (Instance* i : play.game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
        play.game.harness.Step(1);
        const Picture shown = LastPresented();
        ASSERT_EQ(shown.width, 432u);
        ASSERT_EQ(shown.height, 240u);
        kept.push_back({room, shown});
        folder = play.game.folder;
        EXPECT_GT(ShareNotCommonest(shown), checks.notCommonest) << "not a blank screen";

        SetSlot(play.game.First(kr_obj_camera), KSLOT(docamera), 1);
        play.game.harness.Step(1);
        const Picture bare = LastPresented();
        if (checks.health) {
            EXPECT_GT(ShareDiffering(shown, bare, 2, 2, 60, 16), 0.1) << "the health meter";
        }
        EXPECT_GT(ShareDiffering(shown, bare, 370, 2, 430, 30), 0.1) << "the score and the coins";
        if (checks.still) {
            EXPECT_LT(ShareDiffering(shown, bare, 0, 40, 432, 220), 0.01) << "the level itself stands still";
        }
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
    for (const auto& [room, picture] : kept) WritePng(picture, folder / (room + ".png"));
}
