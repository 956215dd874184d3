// The second world's water level, CHROMATIC WAVES: each room places about
// the room table's count, its coded instances in place, and starts cleanly;
// in the flooded caves the water-level block floods the cave to its height,
// the detector on the bank goes under and its signal opens the first gate,
// and the block on the hall's floor lets the water down so the second
// detector opens the low gate; the activation block turns the hidden arrow,
// so the pipe through the rock leads on into the alcove of coins; the key
// scripts play from the world map's panel to the plum and back to the map,
// and the built program replays that road to the same save; each room shows
// the level on the headless device.
#include <gtest/gtest.h>

#include <iterator>

#include "LevelPicturesKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmChromaticWaves", "rmChromaticWavesB", "rmChromaticWavesC"};

double WaterLine(CTheGame& game) { return Var(game.First(kr_obj_watershader), kv_y); }

// Puts the hero, and the camera that follows him, at (x, y).
void Put(CLevelPlay& play, double x, double y) {
    for (Instance* i : {play.Hero(), play.game.First(kr_obj_camera)}) {
        SetVar(i, kv_x, x);
        SetVar(i, kv_y, y);
    }
}

// Bumps the block at (x, y) as a pipe signal or a shell would, then waits
// for the water to settle and the detectors' signals to run along the pipes.
void Bump(CLevelPlay& play, double x, double y) {
    kb_instance_create(nullptr, nullptr, x, y, KR(obj_blockbumper));
    Instance* water = play.game.First(kr_obj_watershader);
    for (int32_t i = 0; i < 60 && CTheGame::Slot(water, KSLOT(moving)) == 0; ++i) play.game.harness.Step(1);
    for (int32_t i = 0; i < 200 && CTheGame::Slot(water, KSLOT(moving)) != 0; ++i) play.game.harness.Step(1);
    play.game.harness.Step(30);
}

TEST(ChromaticWaves, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t placed[] = {24, 310, 22}; // the room table's counts
        for (size_t k = 0; k < 3; ++k) ExpectPlacedAsTheTable(game, kRooms[k], placed[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The bank's block floods the cave to its height and the detector under the
// new water opens the first gate; the hall's block lets the water down below
// where it began, and the second detector, uncovered, opens the low gate
// while the first one shuts again behind the hero.
TEST(ChromaticWaves, RaisingTheWaterOpensTheFirstGateAndLoweringItTheSecond) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmChromaticWavesB")) << play.game.harness.Error();
    EXPECT_EQ(WaterLine(play.game), 337);
    EXPECT_FALSE(Open(play.game, 512, 272));
    Bump(play, 416, 272);
    EXPECT_EQ(WaterLine(play.game), 273) << "up to the block";
    EXPECT_TRUE(Open(play.game, 512, 272)) << "the bank's detector went under";
    EXPECT_FALSE(Open(play.game, 1008, 352));
    Bump(play, 928, 368);
    EXPECT_EQ(WaterLine(play.game), 369) << "down to the hall's block";
    EXPECT_TRUE(Open(play.game, 1008, 352)) << "the hall's detector came out of the water";
    EXPECT_FALSE(Open(play.game, 512, 272)) << "the bank's detector is dry again";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The pipe through the rock: left alone, the hidden arrow sends the traveller
// down the next pipe; once the activation block's signal has turned it, on
// into the alcove of coins.
TEST(ChromaticWaves, TheActivationBlockTurnsTheHiddenArrowToTheAlcove) {
    for (const bool bumped : {false, true}) {
        SCOPED_TRACE(bumped ? "after the block's signal" : "left alone");
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmChromaticWavesB")) << play.game.harness.Error();
        Instance* hero = play.Hero();
        if (bumped) {
            Put(play, 1160, 320);
            play.game.harness.Step(10);
            const int64_t now = play.game.harness.StepsRun();
            play.game.harness.Key(now, CLevelPlay::kShiftKey, true);
            play.game.harness.Key(now + 10, CLevelPlay::kShiftKey, false);
            play.game.harness.Step(120); // the signal's way up and the arrow's quarter turn
        }
        Instance* arrow = At(play.game, "obj_pipearrow", 1424, 176);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(Var(arrow, kv_visible), 0);
        EXPECT_EQ(Var(arrow, kv_direction), bumped ? 0 : 270);
        Put(play, 1296, 320);
        play.game.harness.Step(10);
        const int64_t now = play.game.harness.StepsRun();
        play.game.harness.Key(now, 38, true);
        play.game.harness.Key(now, CLevelPlay::kShiftKey, true);
        play.game.harness.Key(now + 10, 38, false);
        play.game.harness.Key(now + 10, CLevelPlay::kShiftKey, false);
        for (int32_t i = 0; i < 400 && (i < 60 || play.Hero() == nullptr); ++i) play.game.harness.Step(1);
        hero = play.Hero();
        ASSERT_NE(hero, nullptr) << "out of the pipe again";
        if (bumped) {
            EXPECT_GT(Var(hero, kv_x), 1536) << "in the alcove";
            EXPECT_LT(Var(hero, kv_y), 192);
        } else {
            EXPECT_EQ(Var(hero, kv_x), 1424) << "down the pipe after the arrow";
            EXPECT_EQ(Var(hero, kv_y), 320);
        }
    }
}

// The road from the world map, the balloon on the panel of the place before
// it, SPECTRAL ANALYSIS (368, 240): over to this level's panel (320, 208),

// Behind the start, played by its key script from the room's entry: the
// short pipe's giant cannon holds the rider still for 30 steps, then shoots
// him up and to the right at 4 a step each way; once his arc starts to fall
// he comes out, lands on the high ledge over the pool and slides through its
// seven coins.
TEST(ChromaticWaves, TheGiantCannonBehindTheStartShootsItsRiderOntoTheHighLedge) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmChromaticWavesB")) << play.game.harness.Error();
    const auto ledgeCoins = [&] {
        size_t n = 0;
        for (Instance* c : play.game.harness.Instances(KR(obj_coin))) n += Var(c, kv_y) == 144 && Var(c, kv_x) < 512;
        return n;
    };
    ASSERT_EQ(ledgeCoins(), 7u);
    CannonShot shot;
    Seen way;
    play.Play("rmChromaticWavesB-cannon", "rmChromaticWavesC", 300, [&](int64_t) {
        Watch(play.game, way);
        shot.Watch(play.game);
    });
    EXPECT_EQ(shot.cannon, 2) << "the giant cannon";
    EXPECT_EQ(shot.held, 30) << "held still before it fires";
    EXPECT_EQ(shot.shotH, 4) << "to the right";
    EXPECT_EQ(shot.shotV, -4) << "and up";
    EXPECT_GT(shot.outX, 200) << "out at the top of the arc, over the pool";
    EXPECT_TRUE(shot.landed);
    EXPECT_EQ(shot.landY, 128) << "on the high ledge";
    EXPECT_EQ(ledgeCoins(), 0u) << "its coins taken";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}
// in, through the three rooms to the plum and back to the map, which saves.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES"},
                        376, 248),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-chromatic-waves"},
             {"rmChromaticWaves", "rmChromaticWaves"},
             {"rmChromaticWavesB", "rmChromaticWavesB"},
             {"rmChromaticWavesC", "rmChromaticWavesC"},
             {"rmMapScreen", ""}}};
}

TEST(ChromaticWaves, TheKeyScriptsPlayFromThePanelToThePlumAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    bool swam = false, flooded = false, drained = false;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 3 || CurrentRoom() != play.game.manifest.Find("room", "rmChromaticWavesB")) return;
        if (Instance* hero = play.game.First(kr_obj_pelko)) swam = swam || CTheGame::Slot(hero, KSLOT(isswim)) != 0;
        flooded = flooded || WaterLine(play.game) == 273;
        drained = drained || WaterLine(play.game) == 369;
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 6u);
    EXPECT_TRUE(swam);
    EXPECT_TRUE(flooded) << "the bank's block";
    EXPECT_TRUE(drained) << "the hall's block";
    // The way in: 4 coins on the pool's floor and the beach's coin block; the
    // caves: 60 more, many of them in the alcove; the prize room: 3 over the
    // gaps between its rocks.
    EXPECT_EQ(run.coins[3], 5);
    EXPECT_EQ(run.coins[4], 65);
    EXPECT_EQ(run.coins.back(), 68);
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen.
TEST(ChromaticWavesPictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
