// The first level, SEEKING SWITCHES, played by its key scripts: from the
// way in, where the world map's panel enters it, down the pipe into the ice
// cave, through the cave's pipe link, its red wall and red bridge and its
// door, to the prize and back to the world map; each room starts cleanly
// with the hero on the ground, the exclamation switch raises its stair, and
// each room looks like a level on the headless device, HUD and all.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmSeekingSwitches", "rmSeekingSwitchesB", "rmSeekingSwitchesC"};

bool OnGround(Instance* hero) {
    return CTheGame::Slot(hero, KSLOT(isjump)) == 0 && Var(hero, kv_vspeed) == 0 &&
           kb_collision_point(hero, hero, Var(hero, kv_x), Var(hero, kv_y) + 32, KR(obj_solidtop), 0, 0) >= 0;
}

TEST(SeekingSwitches, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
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
        EXPECT_TRUE(OnGround(hero));
        EXPECT_EQ(play.game.harness.Instances(KR(obj_camera)).size(), 1u) << "the music player's camera";
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), KR(sha_bloom));
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The ice cave's pipe link through the wall, both ways: down the right-hand
// pipe before the wall and out of the pipe hanging behind it; up into the
// hanging pipe with a jump and out of the top of the left-hand pipe. The
// hero stands where he comes out.
TEST(SeekingSwitches, TheCavesPipeLinkLeadsThroughTheWallAndBack) {
    const struct {
        const char* way;
        double x, y;
        std::vector<int32_t> keys; // held for 10 steps
        double outX, outY;
    } cases[] = {
        {"down the right-hand pipe", 656, 224, {40}, 944, 256},
        {"up the hanging pipe", 944, 256, {38, 16}, 624, 224},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmSeekingSwitchesB")) << play.game.harness.Error();
        SetVar(play.Hero(), kv_x, c.x);
        SetVar(play.Hero(), kv_y, c.y);
        play.game.harness.Step(5);
        const int64_t now = play.game.harness.StepsRun();
        for (int32_t key : c.keys) {
            play.game.harness.Key(now, key, true);
            play.game.harness.Key(now + 10, key, false);
        }
        play.game.harness.Step(10);
        EXPECT_EQ(play.Hero(), nullptr) << "in the pipe";
        play.game.harness.Step(150);
        Instance* hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), c.outX);
        EXPECT_EQ(Var(hero, kv_y), c.outY);
        EXPECT_TRUE(OnGround(hero));
        EXPECT_EQ(CurrentRoom(), play.game.manifest.Find("room", "rmSeekingSwitchesB")) << "the same room";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The exclamation switch after the checkpoint: a hero dropped onto it
// presses it, and its dotted platforms turn solid, a stair up to the high
// ledge over the red wall, for as long as the switch effect lasts.
TEST(SeekingSwitches, TheExclamationSwitchRaisesAStairToTheHighLedgeForAWhile) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmSeekingSwitchesB")) << play.game.harness.Error();
    auto all = [&](const char* object) { return play.game.harness.Instances(play.game.manifest.Find("object", object)); };
    const std::vector<Instance*> buttons = all("obj_eswitch_red");
    ASSERT_EQ(buttons.size(), 1u);
    Instance* button = buttons[0];
    const std::vector<Instance*> stair = all("obj_pplatform");
    ASSERT_EQ(stair.size(), 6u);
    auto solid = [](Instance* p) {
        return kb_collision_point(nullptr, nullptr, Var(p, kv_x) + 8, Var(p, kv_y) + 8, KR(obj_solid), 0, 0) >= 0;
    };
    for (Instance* p : stair) EXPECT_FALSE(solid(p)) << "an outline before the switch";
    SetVar(play.Hero(), kv_x, Var(button, kv_x) + 8);
    SetVar(play.Hero(), kv_y, Var(button, kv_y) - 64);
    int64_t pressed = 0;
    for (; pressed < 60 && Var(button, kv_image_index) == 0; ++pressed) play.game.harness.Step(1);
    ASSERT_EQ(Var(button, kv_image_index), 1) << "pressed from above";
    play.game.harness.Step(2);
    for (Instance* p : stair) EXPECT_TRUE(solid(p)) << Var(p, kv_x) << "," << Var(p, kv_y);
    play.game.harness.Step(620);
    for (Instance* p : stair) EXPECT_FALSE(solid(p)) << "open again once the effect is over";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The ice cave's high way, played by its key script from the room's entry
// to its door: the hero lands on the exclamation switch, a blue spring stands at the
// hidden spring's place beside it and the hidden coins show over the
// stair; up the stair onto the high ledge of glare ice, where the hero lets
// go of the arrow and slides on with half the friction of snow, onto the
// donut lifts at its end, which sink and take him down.
TEST(SeekingSwitches, TheSwitchMakesABlueSpringAndTheHighLedgeIsGlareIce) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmSeekingSwitchesB")) << play.game.harness.Error();
    auto all = [&](const char* object) { return play.game.harness.Instances(play.game.manifest.Find("object", object)); };
    const std::vector<Instance*> hidden = all("obj_spring_hidden");
    ASSERT_EQ(hidden.size(), 1u);
    const double springX = Var(hidden[0], kv_x), springY = Var(hidden[0], kv_y);
    const std::vector<Instance*> coins = all("obj_pcoin");
    ASSERT_EQ(coins.size(), 4u);
    for (Instance* c : coins) EXPECT_EQ(Var(c, kv_visible), 0) << "hidden before the switch";

    const std::vector<Instance*> donuts = all("obj_donut");
    ASSERT_EQ(donuts.size(), 2u);
    const double donutY = Var(donuts[0], kv_y);

    bool springMade = false, coinsShown = false, donutSank = false;
    int64_t slidSteps = 0; // steps on the glare ice with no arrow held and the hero still moving
    double slidFrom = 0, slidTo = 0;
    Seen way;
    ASSERT_TRUE(play.Play("rmSeekingSwitchesB-high", "rmSeekingSwitchesC", 1700, [&](int64_t) {
        Watch(play.game, way);
        for (Instance* s : all("obj_spring_blue"))
            springMade = springMade || (Var(s, kv_x) == springX && Var(s, kv_y) == springY);
        coinsShown = coinsShown || (!coins.empty() && Var(coins.back(), kv_visible) == 1);
        Instance* hero = play.Hero();
        if (hero == nullptr) return;
        // A falling donut carries the hero standing on it down with it.
        for (Instance* d : all("obj_donut"))
            donutSank = donutSank || (Var(d, kv_vspeed) > 0 && Var(d, kv_y) > donutY + 16 &&
                                      std::abs(Var(hero, kv_y) + 32 - Var(d, kv_y)) <= 4);
        if (CTheGame::Slot(hero, KSLOT(isslip)) == 1 && Var(hero, kv_hspeed) != 0 &&
            !Kit_True(kb_keyboard_check(nullptr, nullptr, 39)) && !Kit_True(kb_keyboard_check(nullptr, nullptr, 37))) {
            if (slidSteps++ == 0) slidFrom = Var(hero, kv_x);
            slidTo = Var(hero, kv_x);
        }
    })) << "down from the ledge to the door";
    EXPECT_TRUE(springMade) << "a blue spring at the hidden spring's place";
    EXPECT_TRUE(coinsShown) << "the hidden coins over the stair";
    // Braking by 0.025 a step, a walk's speed of 1.5 takes 60 steps to stop,
    // twice as long as on snow.
    EXPECT_GE(slidSteps, 50) << "slid on the glare ice";
    EXPECT_GE(slidTo - slidFrom, 30);
    EXPECT_TRUE(donutSank) << "the donut lift took the hero down";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

TEST(SeekingSwitches, TheKeyScriptsPlayFromTheWayInToThePrizeAndBackToTheMap) {
    CLevelPlay play;
    // The level's panel stands at (176, 240) on the map.
    ASSERT_TRUE(play.EnterFromMap("SEEKING SWITCHES", 184, 248, "rmSeekingSwitches")) << play.game.harness.Error();
    EXPECT_EQ(CTheGame::Global(gvar_pelkostart), 1) << "the music player took the level's start";

    // The way in: two coins from blocks, a wumpet stomped, three coins on the
    // high ledge over the pipe, down the pipe.
    Seen way;
    ASSERT_TRUE(play.Play("rmSeekingSwitches", "rmSeekingSwitchesB", 800, [&](int64_t) { Watch(play.game, way); }));
    EXPECT_EQ(way.stomps, 1);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5);
    EXPECT_EQ(Var(nullptr, kv_score), 600);
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";

    // The ice cave: the coin blocks, through the pipe link, the checkpoint,
    // a wumpet; the red switch block opens the red wall, the picture coin
    // behind it; over the pipe plant onto the skorv, the second red switch
    // block brings the red bridge back, over it and in at the door.
    Seen cave;
    std::vector<double> red; // the red switches' entry, each time it changes
    ASSERT_TRUE(play.Play("rmSeekingSwitchesB", "rmSeekingSwitchesC", 2000, [&](int64_t) {
        Watch(play.game, cave);
        const double now = CTheGame::Element(gvar_onoffblock, 1);
        if (red.empty() || red.back() != now) red.push_back(now);
    }));
    EXPECT_EQ(red, (std::vector<double>{0, 1, 0})) << "the wall opened, then the bridge came back";
    EXPECT_EQ(CTheGame::Element(gvar_vcoin, 0), 1) << "the picture coin";
    EXPECT_TRUE(cave.pipeLink);
    EXPECT_EQ(cave.stomps, 1);
    EXPECT_NE(CTheGame::Global(gvar_midwaypoint), -1) << "the checkpoint was touched";
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5 + 18);
    EXPECT_EQ(Var(nullptr, kv_score), 600 + 2900) << "the coins, a wumpet and the picture coin";
    EXPECT_EQ(cave.lowestHp, 4);

    // The prize room: onto the switch and up its stair for four coins to
    // the bunny; ten seconds later the world map, the bunny in the
    // inventory, and the map saves the game.
    Seen prize;
    ASSERT_TRUE(play.Play("rmSeekingSwitchesC", "rmMapScreen", 900, [&](int64_t) { Watch(play.game, prize); }));
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5 + 18 + 4);
    EXPECT_EQ(Var(nullptr, kv_score), 600 + 2900 + 400);
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 3) << "the bunny";
    EXPECT_EQ(prize.lowestHp, 4);
    play.game.harness.Step(2);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0);
    EXPECT_TRUE(std::filesystem::exists(play.game.AppDataFile("Quill Brasswork/Vortane/SaveA.dat")));
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD's health, score and coins along
// its top, which go when the camera hides the HUD.
TEST(SeekingSwitchesPictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
