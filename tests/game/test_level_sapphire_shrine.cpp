// The first shrine, the SAPPHIRE SHRINE: each room starts cleanly in the
// dark, the first trial's detectors each want their own mix, the key scripts
// play the star's hall and the cut-scene after it to the world map, and each
// room looks like a level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmSapphireShrine", "rmSapphireShrineB", "rmSapphireShrineC", "rmSapphireShrineD"};

TEST(SapphireShrine, EachRoomStartsCleanlyWithTheHeroOnTheGroundInTheDark) {
    for (const char* room : kRooms) {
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
        EXPECT_EQ(play.game.harness.Instances(KR(obj_camera)).size(), 1u) << "the music player's camera";
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_EQ(play.game.harness.Instances(KR(obj_darkness)).size(), 1u);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The first trial's dais: the yellow detector (624, 288) wants red and
// green, the cyan one (672, 288) green and blue, and each sphere's light
// reaches some seventy pixels. Only red in the left cup, green in the
// middle and blue in the right lights both, and both signals together open
// the red and blue gate; any other placing leaves one detector or both dark
// and the gate shut.
TEST(SapphireShrine, TheDaisDetectorsEachSeeOnlyTheirMixAndTogetherOpenTheGate) {
    struct At {
        double x, y;
    };
    const At redCup{568, 304}, greenCup{648, 304}, blueCup{728, 304}, away{48, 368};
    const struct {
        const char* placing;
        At red, green, blue;
        bool yellow, cyan, open;
    } cases[] = {
        {"each in its cup", redCup, greenCup, blueCup, true, true, true},
        {"red and blue swapped", blueCup, greenCup, redCup, false, false, false},
        {"green left behind", redCup, away, blueCup, false, false, false},
        {"red left behind", away, greenCup, blueCup, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placing);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmSapphireShrine")) << play.game.harness.Error();
        std::map<std::pair<double, double>, Instance*> spheres; // by where they were placed
        for (Instance* s : play.game.harness.Instances(KR(obj_lightball))) spheres[{Var(s, kv_xstart), Var(s, kv_ystart)}] = s;
        const std::pair<std::pair<double, double>, At> moves[] = {
            {{384, 384}, c.red}, {{480, 208}, c.green}, {{528, 160}, c.blue}};
        for (const auto& [start, to] : moves) {
            Instance* sphere = spheres[start];
            ASSERT_NE(sphere, nullptr) << start.first << "," << start.second;
            SetVar(sphere, kv_x, to.x);
            SetVar(sphere, kv_y, to.y);
        }
        play.game.harness.Step(90);
        std::map<double, double> lit; // detector x: active
        for (Instance* d : play.game.harness.Instances(KR(obj_colordetector))) lit[Var(d, kv_x)] = CTheGame::Slot(d, KSLOT(active));
        EXPECT_EQ(lit[624] == 1, c.yellow);
        EXPECT_EQ(lit[672] == 1, c.cyan);
        EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 1) == 1, c.yellow) << "the red switch";
        EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 2) == 1, c.cyan) << "the blue switch";
        const bool shut = kb_collision_point(nullptr, nullptr, 840, 376, KR(obj_solid), 0, 0) >= 0 ||
                          kb_collision_point(nullptr, nullptr, 856, 376, KR(obj_solid), 0, 0) >= 0;
        EXPECT_EQ(!shut, c.open);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The shrine's end by its key scripts: up the star's hall to the sapphire
// star, ten seconds of its music, the cut-scene after it read line by line
// (it tells of kilo byte burg), and the world map.
TEST(SapphireShrine, TheStarsHallAndTheCutSceneAfterItPlayToTheWorldMap) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmSapphireShrineD")) << play.game.harness.Error();
    ASSERT_TRUE(play.Play("rmSapphireShrineD", "rmCutscene", 900));
    EXPECT_EQ(CTheGame::Element(gvar_specialitems, 0), 1) << "the sapphire star";
    EXPECT_EQ(CTheGame::Global(gvar_coins), 6);
    Instance* scene = play.game.First(kr_obj_cutscene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CTheGame::Slot(scene, KSLOT(scene)), 4) << "the first star's scene";

    const int64_t entered = play.game.harness.StepsRun();
    for (const KeyEvent& e : KeyScript("rmCutscene-sapphire")) play.game.harness.Key(entered + e.step, e.key, e.down);
    int32_t boxes = 0;
    bool boxShown = false;
    while (CurrentRoom() != KR(rmMapScreen) && play.game.harness.StepsRun() - entered < 900) {
        play.game.harness.Step(1);
        const bool box = play.game.First(kr_obj_messagebox) != nullptr;
        if (box && !boxShown) ++boxes;
        boxShown = box;
    }
    ASSERT_EQ(CurrentRoom(), KR(rmMapScreen));
    EXPECT_EQ(boxes, 5) << "the scene's five lines";
    const double worldmap = CTheGame::Global(gvar_worldmap);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "sapphire shrine"), 2);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "kilo byte burg"), 1) << "the scene's new place";
    play.game.harness.Step(60);
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen)) << "no key left over enters a place";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD's health, score and coins along
// its top, which go when the camera hides the HUD.
TEST(SapphireShrinePictures, EachRoomShowsTheLevelAndTheHud) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    // Each game empties the test's folder as it starts: the pictures are
    // written once the last has started.
    std::vector<std::pair<std::string, Picture>> kept;
    std::filesystem::path folder;
    for (const char* room : kRooms) {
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
        EXPECT_GT(ShareNotCommonest(shown), 0.3) << "not a blank screen";

        SetSlot(play.game.First(kr_obj_camera), KSLOT(docamera), 1);
        play.game.harness.Step(1);
        const Picture bare = LastPresented();
        EXPECT_GT(ShareDiffering(shown, bare, 2, 2, 60, 16), 0.1) << "the health meter";
        EXPECT_GT(ShareDiffering(shown, bare, 370, 2, 430, 30), 0.1) << "the score and the coins";
        EXPECT_LT(ShareDiffering(shown, bare, 0, 40, 432, 220), 0.01) << "the level itself stands still";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
    for (const auto& [room, picture] : kept) WritePng(picture, folder / (room + ".png"));
}

} // namespace
