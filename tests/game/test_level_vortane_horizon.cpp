// The third world's last level, VORTANE HORIZON: each room starts cleanly;
// in the hidden loop room a run at the ramp goes round walls and ceiling
// through the coins, and its switch shows the hidden locked door that the
// key opens; the key scripts play from the world map's panel through
// Rasko's cut-scene, the shoe ride, three wall runs and the star's power to
// the lightning bolt and back to the map, and the built program replays
// that road to the same save; each room shows the level on the headless
// device.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmVortaneHorizon", "rmVortaneHorizonB"};

// Each room places about the room table's count (236 and 31), every coded
// instance at its list place and position, and starts cleanly.
TEST(VortaneHorizon, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t tableCounts[] = {236, 31};
        for (size_t k = 0; k < std::size(kRooms); ++k) ExpectPlacedAsTheTable(game, kRooms[k], tableCounts[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

int32_t CoinsIn(CTheGame& game, double left, double top, double right, double bottom) {
    int32_t n = 0;
    for (Instance* c : game.harness.Instances(KR(obj_coin)))
        if (Var(c, kv_x) >= left && Var(c, kv_x) < right && Var(c, kv_y) >= top && Var(c, kv_y) < bottom) ++n;
    return n;
}

// In the hidden loop room over the arena, a run at its ramp goes up the
// right wall, along the ceiling and down the left wall, through every coin
// of the loop, and the hero comes out running the way he went in.
TEST(VortaneHorizon, TheHiddenRoomsLoopRunsRoundThroughItsCoins) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmVortaneHorizon")) << play.game.harness.Error();
    SetVar(play.Hero(), kv_x, 1480); // on the loop room's floor, by its entry
    SetVar(play.Hero(), kv_y, 144);
    play.game.harness.Step(5);
    const int32_t loopCoins = CoinsIn(play.game, 1424, 80, 1600, 160);
    ASSERT_EQ(loopCoins, 16) << "up the right wall, along the ceiling, down the left";
    const int64_t now = play.game.harness.StepsRun();
    play.game.harness.Key(now, kKeyCtrl, true);
    play.game.harness.Key(now, kKeyRight, true);
    std::vector<double> legs;
    bool ran = false;
    for (int32_t i = 0; i < 400 && !(ran && play.game.First(kr_obj_wallrunner) == nullptr); ++i) {
        play.game.harness.Step(1);
        if (Instance* run = play.game.First(kr_obj_wallrunner)) {
            ran = true;
            const double leg = CTheGame::Slot(run, KSLOT(mydir));
            if (legs.empty() || legs.back() != leg) legs.push_back(leg);
        }
    }
    EXPECT_EQ(legs, (std::vector<double>{0, 1, 2})) << "round the room";
    EXPECT_EQ(CoinsIn(play.game, 1424, 80, 1600, 160), 0) << "every coin of the loop taken";
    ASSERT_NE(play.Hero(), nullptr);
    EXPECT_GT(Var(play.Hero(), kv_hspeed), 2.9) << "out running the way he went in";
    EXPECT_EQ(Var(play.Hero(), kv_visible), 1);
    EXPECT_GT(CTheGame::Global(gvar_hp), 0);
}

// The loop room's door, played from the room's entry by its key script: it
// stays unseen until the red switch shows it; shown, it stays locked until
// the key carried from the loop's foot touches it, and then a hidden door
// stands in its place, shown, that leads on to the prize room.
TEST(VortaneHorizon, TheLoopRoomsLockedDoorShowsForTheSwitchAndOpensForTheKey) {
    CLevelPlay play;
    ASSERT_TRUE(play.EnterFromMap("VORTANE HORIZON", 192, 16, "rmVortaneHorizon", 2)) << play.game.harness.Error();
    Instance* locked = play.game.First(kr_obj_door_hidden_locked);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(kb_position_meeting(locked, locked, Var(locked, kv_x), Var(locked, kv_y), KR(obj_warpnextroom)), 1)
        << "it leads on to the prize room";
    const int32_t level = play.game.manifest.Find("room", "rmVortaneHorizon");
    bool carried = false, hiddenTillTheSwitch = true, shownLocked = false, opened = false, shownOpen = false;
    ASSERT_TRUE(play.Play("rmVortaneHorizon-door", "rmVortaneHorizonB", 1500, [&](int64_t) {
        Instance* key = play.game.First(kr_obj_key);
        Instance* door = play.game.First(kr_obj_door_hidden_locked);
        Instance* hero = play.Hero();
        const bool pressed = Var(play.game.harness.First(Object(play.game, "obj_eswitch_red")), kv_image_index) == 1;
        if (key && hero && CTheGame::Slot(hero, KSLOT(holding)) != 0) carried = true;
        if (door && !pressed && Var(door, kv_visible) != 0) hiddenTillTheSwitch = false;
        if (door && pressed && Var(door, kv_visible) == 1) shownLocked = true;
        Instance* open = play.game.First(kr_obj_door_hidden);
        if (open && !opened && CurrentRoom() == level) {
            opened = true;
            EXPECT_EQ(door, nullptr) << "the locked door made way for it";
            EXPECT_EQ(key, nullptr) << "the key is spent on the door";
            EXPECT_TRUE(carried && shownLocked) << "opened by the key carried there, once shown";
            EXPECT_EQ(hero ? CTheGame::Slot(hero, KSLOT(holding)) : 0, 0) << "the hero's hands are empty";
        }
        if (open) shownOpen = shownOpen || Var(open, kv_visible) == 1;
    }));
    EXPECT_TRUE(hiddenTillTheSwitch) << "unseen until the switch";
    EXPECT_TRUE(shownLocked) << "the switch shows it, still locked";
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shownOpen) << "the door the key leaves stands shown";
}

// A key dropped through the unseen doorway falls through it and stays; once
// the switch, jumped on, shows the door, the key dropped again opens it.
TEST(VortaneHorizon, AKeyDroppedThroughTheDoorwayOpensItOnlyOnceShown) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmVortaneHorizon")) << play.game.harness.Error();
    SetVar(play.Hero(), kv_x, 1480); // on the loop room's floor, by its entry
    SetVar(play.Hero(), kv_y, 144);
    play.game.harness.Step(5);
    Instance* key = play.game.First(kr_obj_key);
    ASSERT_NE(key, nullptr);
    const auto drop = [&] {
        SetVar(key, kv_x, 1552);
        SetVar(key, kv_y, 120);
    };
    drop();
    play.game.harness.Step(30);
    EXPECT_NE(play.game.First(kr_obj_key), nullptr) << "the key stays";
    EXPECT_NE(play.game.First(kr_obj_door_hidden_locked), nullptr) << "the unseen door stays locked";
    SetVar(play.Hero(), kv_x, 1528); // over the switch
    SetVar(play.Hero(), kv_y, 100);
    Instance* locked = play.game.First(kr_obj_door_hidden_locked);
    for (int32_t i = 0; i < 60 && Var(locked, kv_visible) == 0; ++i) play.game.harness.Step(1);
    ASSERT_EQ(Var(locked, kv_visible), 1) << "the switch shows it";
    drop();
    for (int32_t i = 0; i < 30 && play.game.First(kr_obj_door_hidden) == nullptr; ++i) play.game.harness.Step(1);
    EXPECT_EQ(play.game.First(kr_obj_key), nullptr);
    EXPECT_EQ(play.game.First(kr_obj_door_hidden_locked), nullptr);
    Instance* door = play.game.First(kr_obj_door_hidden);
    ASSERT_NE(door, nullptr) << "shown, it opens for the key lying there";
    EXPECT_EQ(Var(door, kv_visible), 1);
}

// The road from the world map, the balloon on the panel of the place before
// it, RUINS OF HUE (136, 40): over to this level's panel (192, 16) and in;
// Rasko's cut-scene, then both rooms to the lightning bolt and back to the
// map, which saves. By then the library's books have marked this place and
// the exchange, and the feather from the ruins is in the bag.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine", "under byte village", "RUINS OF HUE", "VORTANE HORIZON", "the exchange"},
                        136, 40, [] { kb_ds_list_insert(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0, 5); }),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-vortane-horizon"},
             {"rmCutscene", "rmCutscene-vortane-horizon"},
             {"rmVortaneHorizon", "rmVortaneHorizon"},
             {"rmVortaneHorizonB", "rmVortaneHorizonB"},
             {"rmMapScreen", ""}}};
}

// On the way: both gorlets spin-stomped from the shoe, the shoe left by
// choice, three wall runs and the star's power through the gauntlet, the
// hero never hurt.
TEST(VortaneHorizon, TheKeyScriptsPlayFromThePanelToTheBoltAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    bool rode = false, starPower = false, wasRunning = false;
    int32_t wallRuns = 0;
    const int32_t level = play.game.manifest.Find("room", "rmVortaneHorizon");
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 3 || CurrentRoom() != level) return;
        rode = rode || CTheGame::Global(gvar_shoestate) == 2;
        starPower = starPower || play.game.First(kr_obj_invincibility) != nullptr;
        const bool running = play.game.First(kr_obj_wallrunner) != nullptr;
        if (running && !wasRunning) ++wallRuns;
        wasRunning = running;
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 6u);
    EXPECT_TRUE(rode) << "the shoe ride";
    EXPECT_TRUE(starPower) << "the star";
    EXPECT_EQ(wallRuns, 3);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 14) << "the lightning bolt";
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "VORTANE HORIZON"), 2)
        << "the cut-scene was seen";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the dusk's red darkness.
TEST(VortaneHorizonPictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
