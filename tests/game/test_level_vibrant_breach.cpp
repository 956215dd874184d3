// The fourth world's level, VIBRANT BREACH: each room places about the room
// table's count, its coded instances in place, and starts cleanly; in the
// chamber the vrex's blue light keeps the green detector from its green,
// and carried off it lets the detector light and open its gate, while the
// blue ball's turning beam, passing over the red detector under the stuck
// red ball, shuts the hatch to the hidden room now and then; the key
// scripts play from the world map's panel to the icy key and back to the
// map, and the built program replays that road to the same save; each room
// shows the level on the headless device.
#include <gtest/gtest.h>

#include <iterator>

#include "LevelPicturesKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmVibrantBreach", "rmVibrantBreachB"};

// The chamber's pieces.
constexpr double kGreenX = 1024, kRedX = 1120, kDetectorY = 208; // the two detectors
constexpr double kGateX = 1248, kGateY = 208;                    // the green detector's gate
constexpr double kHatchX = 1152, kHatchY = 160;                  // the red one's hatch
constexpr int32_t kIcyKey = 4;                                   // its flag among the special items

bool Lit(CTheGame& game, double x) { return ::Lit(game, x, kDetectorY); }
bool GateOpen(CTheGame& game) { return Open(game, kGateX, kGateY, "obj_lockflippers_left"); }
bool HatchOpen(CTheGame& game) { return Open(game, kHatchX, kHatchY, "obj_lockflippers_bottom"); }

void PutVrex(CLevelPlay& play, double x, double y) {
    Instance* vrex = play.game.First(kr_obj_vrex);
    SetVar(vrex, kv_x, x);
    SetVar(vrex, kv_y, y);
}

TEST(VibrantBreach, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t placed[] = {209, 53}; // the room table's counts
        for (size_t k = 0; k < std::size(kRooms); ++k) ExpectPlacedAsTheTable(game, kRooms[k], placed[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The green ball rests with its beam on the green detector, but the vrex
// lying by it adds its blue: cyan, dark, the gate shut. Set down on the
// checkpoint's ledge, the vrex leaves green alone and the gate opens;
// brought back, it shuts it again. The stuck red ball lights the red
// detector, and once a turn the blue ball's beam passing over it makes
// magenta: the hatch shuts while it passes and opens after, the red beam
// never moving.
TEST(VibrantBreach, TheVrexSpoilsTheGreenAndTheBlueBeamShutsTheHatchAsItPasses) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmVibrantBreach")) << play.game.harness.Error();
    play.game.harness.Step(30);
    EXPECT_FALSE(Lit(play.game, kGreenX)) << "green and the vrex's blue make cyan";
    EXPECT_FALSE(GateOpen(play.game));
    PutVrex(play, 912, 256);
    play.game.harness.Step(30);
    EXPECT_TRUE(Lit(play.game, kGreenX)) << "green alone";
    EXPECT_TRUE(GateOpen(play.game));
    PutVrex(play, 1040, 256);
    play.game.harness.Step(30);
    EXPECT_FALSE(Lit(play.game, kGreenX));
    EXPECT_FALSE(GateOpen(play.game)) << "the gate follows the light";

    Instance* stuck = At(play.game, "obj_discoball", kRedX, 144);
    ASSERT_NE(stuck, nullptr);
    bool litAndOpen = false, darkAndShut = false;
    for (int32_t i = 0; i < 400; ++i) { // more than one turn of the blue beam
        play.game.harness.Step(1);
        const bool lit = Lit(play.game, kRedX), open = HatchOpen(play.game);
        litAndOpen = litAndOpen || (lit && open);
        darkAndShut = darkAndShut || (!lit && !open);
        ASSERT_EQ(CTheGame::Slot(stuck, KSLOT(active)), 0) << "the red ball never turns";
    }
    EXPECT_TRUE(litAndOpen) << "red alone opens the hatch";
    EXPECT_TRUE(darkAndShut) << "the blue beam passing shuts it";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The stop wall on the room's top edge, where the rock band over the
// hidden room meets the fence chamber's open top: a solid column from 96
// pixels above the room down into its top row, so a hero walking east
// along the band above the room stops against it instead of dropping into
// the chamber past the on/off block.
TEST(VibrantBreach, TheStopWallKeepsTheHeroAboveTheRoomOutOfTheFenceChamber) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmVibrantBreach")) << play.game.harness.Error();
    Instance* wall = At(play.game, "obj_stopblock", 1376, 0);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Var(wall, kv_bbox_top), -96);
    EXPECT_EQ(Var(wall, kv_bbox_bottom), 15);
    Instance* hero = play.Hero();
    SetVar(hero, kv_x, 1300);
    SetVar(hero, kv_y, -32);
    const int64_t now = play.game.harness.StepsRun();
    play.game.harness.Key(now, 39, true);
    play.game.harness.Key(now + 150, 39, false);
    play.game.harness.Step(160);
    hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(Var(hero, kv_x), 1376) << "stopped against the wall";
    EXPECT_EQ(Var(hero, kv_y), -32) << "still on the band, not down in the chamber";
}

// The road from the world map, the balloon on the panel of under byte
// village (80, 64), where the vrexs' hall told of this place: over to this
// level's panel (48, 80), in, through both rooms to the icy key and back to
// the map, which saves.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine", "under byte village", "RUINS OF HUE", "VORTANE HORIZON", "the exchange",
                         "VIBRANT BREACH"},
                        88, 72),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-vibrant-breach"},
             {"rmVibrantBreach", "rmVibrantBreach"},
             {"rmVibrantBreachB", "rmVibrantBreachB"},
             {"rmMapScreen", ""}}};
}

TEST(VibrantBreach, TheKeyScriptsPlayFromThePanelToTheIcyKeyAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    // The vrex set down, the green detector lit and its gate open on the way.
    bool lit = false, open = false;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 2 || CurrentRoom() != play.game.manifest.Find("room", "rmVibrantBreach")) return;
        lit = lit || Lit(play.game, kGreenX);
        open = open || GateOpen(play.game);
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 5u);
    EXPECT_TRUE(lit) << "the vrex carried off";
    EXPECT_TRUE(open);
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_EQ(CTheGame::Element(gvar_specialitems, kIcyKey), 1) << "the icy key";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device with the HUD, kept as ROOM.png: the neon
// cracks and the stone, not a blank screen under the red darkness. Its
// sparks and crawlers move with their frames stopped, so the level is not
// asked to stand still.
TEST(VibrantBreachPictures, EachRoomShowsTheLevelAndTheHud) {
    HudPictureChecks checks;
    checks.still = false;
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)}, checks);
}

} // namespace
