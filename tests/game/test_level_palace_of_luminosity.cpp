// The finale, the PALACE OF LUMINOSITY: each room starts cleanly and places
// as the room table; the key scripts play from the world map's panel through
// the three rooms of trials, the pedestals of the stars and the final scene
// back to the map, and the built program replays that road to the same save;
// the galleries' yellow detector holds the stair's gate open only while its
// sphere stays by it; in the hall of the networks the signal blocker stops
// the block's signal short of the gate until it is bumped open; each room
// shows the level on the headless device.
#include <gtest/gtest.h>

#include <iterator>

#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmPalaceOfLuminosity", "rmPalaceOfLuminosityB", "rmPalaceOfLuminosityC",
                              "rmPalaceOfLuminosityD"};
constexpr const char* kPalace = "palace of luminosity";

// Each room places about the room table's count, every coded instance at
// its list place and position, and starts cleanly.
TEST(PalaceOfLuminosity, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t tableCounts[] = {250, 226, 311, 38};
        for (size_t k = 0; k < std::size(kRooms); ++k) ExpectPlacedAsTheTable(game, kRooms[k], tableCounts[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The road from the world map, the balloon on the panel of the place before
// it, the ruby shrine (288, 48), with every place known and the three stars
// won: over to the palace's panel (224, 144), in, through the three rooms of
// trials to the pedestals, the stars set, the final scene, and the map,
// which saves.
Road PalaceRoad() {
    Road road{SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                           "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                           "emerald shrine", "under byte village", "RUINS OF HUE", "VORTANE HORIZON", "the exchange",
                           "VIBRANT BREACH", "ruby shrine", kPalace},
                          296, 56,
                          [] {
                              const int32_t map = int32_t(CTheGame::Global(gvar_worldmap));
                              for (const char* seen : {"AURORA HEIGHTS", "KALEIDOSCOPE NETWORK", "VORTANE HORIZON",
                                                       "sapphire shrine", "emerald shrine", "ruby shrine"})
                                  kb_ds_map_replace(nullptr, nullptr, map, seen, 2);
                              for (int32_t star = 0; star < 3; ++star)
                                  Kit_ArraySet(Kit_Global(gvar_specialitems), 0, star, CLocal(1.0).Get());
                          }),
              {{"rmTitleScreen", "title-load-a"},
               {"rmMapScreen", "map-to-palace-of-luminosity"},
               {"rmPalaceOfLuminosity", "rmPalaceOfLuminosity"},
               {"rmPalaceOfLuminosityB", "rmPalaceOfLuminosityB"},
               {"rmPalaceOfLuminosityC", "rmPalaceOfLuminosityC"},
               {"rmPalaceOfLuminosityD", "rmPalaceOfLuminosityD"},
               {"rmCutscene", "rmCutscene-final"},
               {"rmMapScreen", ""}}};
    return road;
}

TEST(PalaceOfLuminosity, TheKeyScriptsPlayFromThePanelThroughTheEndingAndTheProgramReplaysIt) {
    const Road road = PalaceRoad();
    CRoadPlay play(road);
    // The trials' detectors lit on the way: cyan in the gate hall, magenta
    // and the right green one in the hall of the networks; and the scene.
    bool cyan = false, magenta = false, green = false;
    double scene = -1;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg == 2) cyan = cyan || Lit(play.game, 432, 416);
        if (leg == 4) {
            magenta = magenta || Lit(play.game, 48, 384);
            green = green || Lit(play.game, 528, 352);
        }
        if (Instance* s = play.game.First(kr_obj_cutscene)) scene = CTheGame::Slot(s, KSLOT(scene));
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 8u);
    EXPECT_TRUE(cyan && magenta && green) << cyan << magenta << green;
    EXPECT_EQ(Plays(play.game, "Winner"), 1) << "the third star set";
    EXPECT_EQ(scene, 7) << "the final scene";
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), kPalace), 3) << "the ending reached";
    EXPECT_NE(run.save, road.save) << "the map saved the ending";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// On the galleries' terrace the yellow sphere lies by its detector, lit from
// the start, whose signal unlocked the gate at the top of the stair; carried
// off, the detector goes dark and the gate locks; brought back, it opens.
TEST(PalaceOfLuminosity, TheYellowDetectorHoldsTheStairGateOpenWhileItsSphereStays) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmPalaceOfLuminosityB")) << play.game.harness.Error();
    play.game.harness.Step(30);
    EXPECT_TRUE(Lit(play.game, 1296, 256));
    EXPECT_TRUE(Open(play.game, 1520, 16)) << "unlocked from the start";
    Instance* sphere = At(play.game, "obj_lightball", 1280, 224);
    ASSERT_NE(sphere, nullptr);
    SetVar(sphere, kv_x, 1120); // carried off over the flood
    play.game.harness.Step(40);
    EXPECT_FALSE(Lit(play.game, 1296, 256));
    EXPECT_FALSE(Open(play.game, 1520, 16)) << "locked while the sphere is away";
    SetVar(sphere, kv_x, 1280);
    play.game.harness.Step(40);
    EXPECT_TRUE(Open(play.game, 1520, 16));
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// In the hall of the networks the block's signal runs up, along the vault
// and down to the closed signal blocker, and stops there: the gate stays
// locked. Opened (as the hero's bump from below leaves it), the next signal
// passes it and opens the gate.
TEST(PalaceOfLuminosity, TheBlockerStopsTheNetworkShortOfTheGateUntilOpened) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmPalaceOfLuminosityC")) << play.game.harness.Error();
    const auto signal = [&] {
        kb_instance_create(nullptr, nullptr, 1344, 272, KR(obj_pipenet_activator));
        play.game.harness.Step(60);
    };
    signal();
    EXPECT_FALSE(Open(play.game, 1472, 272)) << "stopped at the blocker";
    Instance* blocker = At(play.game, "obj_signalblocker", 1456, 272);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(Var(blocker, kv_image_index), 0) << "closed";
    // Opened as a bump leaves it (the road's key script bumps it from below).
    SetVar(blocker, kv_image_index, 1);
    signal();
    EXPECT_TRUE(Open(play.game, 1472, 272)) << "passed on to the gate";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the palace's darkness.
TEST(PalaceOfLuminosityPictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
