// The third shrine, the RUBY SHRINE: each room starts cleanly with its coded
// instances at their places; in the first room the two detectors' signals
// meet at the corridor's shared gate, which a shut blocker keeps from
// getting both; in the second the first detector's gate stays open when its
// sphere is taken away only while its blocker is shut; the key scripts play
// from the world map's panel through the three rooms to the ruby star and
// the cut-scene after it, back to the map, and the built program replays
// that road to the same save; each room shows the level on the headless
// device.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmRubyShrine", "rmRubyShrineB", "rmRubyShrineC"};

// The sphere of the colour (its frame) put down at (x, y).
void Move(CTheGame& game, double frame, double x, double y) {
    for (Instance* b : game.harness.Instances(KR(obj_lightball)))
        if (Var(b, kv_image_index) == frame) {
            SetVar(b, kv_x, x);
            SetVar(b, kv_y, y);
        }
}

// A blocker bumped as a thrown brick's bumper bumps it, and the bump let end.
void Bump(CTheGame& game, double x, double y) {
    kb_instance_create(nullptr, nullptr, x, y, KR(obj_blockbumper));
    game.harness.Step(20);
}

double Shows(CTheGame& game, double x, double y) {
    Instance* b = At(game, "obj_signalblocker", x, y);
    return b != nullptr ? Var(b, kv_image_index) : -1;
}

constexpr double kCyan = 4, kYellow = 5, kMagenta = 3;

// Each room places about the room table's count, every coded instance at
// its list place and position, and starts cleanly.
TEST(RubyShrine, EachRoomStartsCleanlyWithItsCodedInstancesInPlace) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t tableCounts[] = {195, 143, 30};
        for (size_t k = 0; k < std::size(kRooms); ++k) ExpectPlacedAsTheTable(game, kRooms[k], tableCounts[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The road from the world map, the balloon on the panel of under byte
// village (80, 64), where Rasko marks the shrine: over to the shrine's panel
// (288, 48), in, through the three rooms to the ruby star, the cut-scene
// after it and back to the map, which saves.
Road ShrineRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine", "under byte village", "RUINS OF HUE", "the exchange", "ruby shrine"},
                        88, 72),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-ruby-shrine"},
             {"rmRubyShrine", "rmRubyShrine"},
             {"rmRubyShrineB", "rmRubyShrineB"},
             {"rmRubyShrineC", "rmRubyShrineC"},
             {"rmCutscene", "rmCutscene-ruby"},
             {"rmMapScreen", ""}}};
}

TEST(RubyShrine, TheKeyScriptsPlayFromThePanelToTheStarAndTheProgramReplaysIt) {
    const Road road = ShrineRoad();
    CRoadPlay play(road);
    // The first room's three corridor gates once both spheres are placed, the high
    // blocker shut on the way; the second room's gates, and its first
    // detector dark again with its gate still open.
    bool corridor[3] = {}, highShut = false, halls[3] = {}, latched = false;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg == 2 && CurrentRoom() == play.game.manifest.Find("room", "rmRubyShrine")) {
            const double gates[3] = {1280, 1328, 1376};
            bool all = true;
            for (double x : gates) all = all && Open(play.game, x, 240);
            if (all) for (bool& g : corridor) g = true;
            highShut = highShut || Shows(play.game, 1168, 112) == 0;
        }
        if (leg == 3 && CurrentRoom() == play.game.manifest.Find("room", "rmRubyShrineB")) {
            const double gates[3][2] = {{512, 288}, {848, 288}, {1104, 176}};
            for (int32_t k = 0; k < 3; ++k) halls[k] = halls[k] || Open(play.game, gates[k][0], gates[k][1]);
            latched = latched || (!Lit(play.game, 416, 336) && Open(play.game, 512, 288));
        }
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 7u);
    EXPECT_TRUE(corridor[0] && corridor[1] && corridor[2]) << "the corridor's three gates open at once";
    EXPECT_TRUE(highShut) << "the high blocker kept yellow's signal from the shared gate";
    for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(halls[k]) << "the halls' gates: " << k;
    EXPECT_TRUE(latched) << "the first hall's gate held open with its detector dark";
    EXPECT_GT(run.coins[3], run.coins[2]) << "the first room's coins";
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    ExpectShrineRoadEnds(play, road, run, 2, "ruby shrine", "palace of luminosity");
}

// The first room's corridor: yellow's line reaches the first gate and, over
// the high blocker, the second; cyan's the second and the third. Each
// sphere alone, both, and both with the high blocker shut first.
TEST(RubyShrine, TheSharedGateOpensOnlyWhenOneOfItsTwoSignalsIsBlocked) {
    const struct {
        const char* lights;
        bool yellow, cyan, shutHigh;
        bool gates[3];
    } cases[] = {
        {"yellow alone", true, false, false, {true, true, false}},
        {"cyan alone", false, true, false, {false, true, true}},
        {"both", true, true, false, {true, false, true}},
        {"both, the high blocker shut", true, true, true, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lights);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmRubyShrine")) << play.game.harness.Error();
        if (c.shutHigh) Bump(play.game, 1168, 112);
        EXPECT_EQ(Shows(play.game, 1168, 112), c.shutHigh ? 0 : 1);
        if (c.cyan) Move(play.game, kCyan, 624, 288); // into the hollow
        play.game.harness.Step(40);
        if (c.yellow) Move(play.game, kYellow, 624, 144); // onto the ledge
        play.game.harness.Step(60);
        EXPECT_EQ(Lit(play.game, 656, 192), c.yellow);
        EXPECT_EQ(Lit(play.game, 656, 240), c.cyan);
        const double gates[3] = {1280, 1328, 1376};
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(Open(play.game, gates[k], 240), c.gates[k]) << "gate " << k;
        EXPECT_FALSE(Open(play.game, 416, 320)) << "the entrance's gate waits for its own block";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The second room's first trial: the magenta sphere makes the resting red
// and green beams white. Through the shut blocker its signal opens nothing;
// opened, the gate follows the light; shut again, the gate stays open when
// the sphere is taken away.
TEST(RubyShrine, TheFirstHallsGateStaysOpenWithItsBlockerShutWhenTheLightGoes) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmRubyShrineB")) << play.game.harness.Error();
    CTheGame& game = play.game;
    auto magenta = [&](bool in) {
        Move(game, kMagenta, in ? 384 : 288, 336);
        game.harness.Step(40);
    };
    EXPECT_EQ(Shows(game, 480, 288), 0) << "a blocker without a code starts shut";
    magenta(true);
    EXPECT_TRUE(Lit(game, 416, 336)) << "red, green and the sphere's blue";
    EXPECT_FALSE(Open(game, 512, 288)) << "the shut blocker stopped the signal";
    magenta(false);
    Bump(game, 480, 288);
    EXPECT_EQ(Shows(game, 480, 288), 1);
    magenta(true);
    EXPECT_TRUE(Open(game, 512, 288));
    magenta(false);
    EXPECT_FALSE(Open(game, 512, 288)) << "through the open blocker the gate follows the light";
    magenta(true);
    Bump(game, 480, 288);
    magenta(false);
    EXPECT_FALSE(Lit(game, 416, 336));
    EXPECT_TRUE(Open(game, 512, 288)) << "the dark detector's signal stopped at the blocker";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level, with the HUD's health, score and coins along its top.
TEST(RubyShrinePictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)}, {0.3, true, false});
}

} // namespace

// The hidden shelf, played by its key script from the room's entry: up the
// dark slabs onto the shelf, whose two spiked blocks are not solid but hurt
// from every side: the first, walked into, hurts the hero once, its reach
// a pixel beyond its cell; the second, passed while he cannot be hurt,
// does not; the shelf's five coins are taken.
TEST(RubyShrine, TheHiddenShelfsSpikedBlocksHurtFromTheirSide) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmRubyShrine")) << play.game.harness.Error();
    ASSERT_EQ(play.game.harness.Instances(Object(play.game, "obj_hurtsolid2")).size(), 2u);
    const auto shelfCoins = [&] {
        size_t n = 0;
        for (Instance* c : play.game.harness.Instances(KR(obj_coin))) n += Var(c, kv_y) < 48 && Var(c, kv_x) < 560;
        return n;
    };
    ASSERT_EQ(shelfCoins(), 5u);
    double hurtAt = -1, hp = 4;
    play.Play("rmRubyShrine-shelf", "rmRubyShrineB", 2640, [&](int64_t) {
        Instance* hero = play.Hero();
        if (hero == nullptr) return;
        if (CTheGame::Global(gvar_hp) < hp && hurtAt < 0) hurtAt = Var(hero, kv_x);
        hp = CTheGame::Global(gvar_hp);
    });
    EXPECT_EQ(hp, 3) << "hurt once";
    // The first block's cell is x 512 to 527; the hero's box reaches 5 to
    // the left of his x, so he is hurt a pixel short of the cell.
    EXPECT_GT(hurtAt, 527 + 5) << "from its side, before he reached its cell";
    EXPECT_LE(hurtAt, 527 + 5 + 2);
    EXPECT_EQ(shelfCoins(), 0u) << "the shelf's coins taken";
    ASSERT_NE(play.Hero(), nullptr);
    EXPECT_LT(Var(play.Hero(), kv_x), 480) << "past the second block";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The bricks behind the start, played by their key script from the room's
// entry: Ctrl by the wall takes the blue brick into the hero's hands;
// let go, it slides along the floor at 3 a step, kills the round wumpet
// and goes on to the wall, where it breaks; the red brick left hanging
// beside him is taken and thrown the same way.
TEST(RubyShrine, TheBricksBehindTheStartAreCarriedAndThrown) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmRubyShrine")) << play.game.harness.Error();
    auto all = [&](int32_t object) { return play.game.harness.Instances(object); };
    ASSERT_EQ(all(KR(obj_bluebrick)).size(), 1u);
    ASSERT_EQ(all(KR(obj_redbrick)).size(), 1u);
    ASSERT_EQ(all(KR(obj_roundwumpet)).size(), 1u);
    struct Brick {
        int32_t object;
        bool carried = false, thrown = false, passedTheWumpet = false, shards = false;
    } bricks[] = {{KR(obj_thrownbrick)}, {KR(obj_redbrick_th)}};
    Seen way;
    play.Play("rmRubyShrine-bricks", "rmRubyShrineB", 400, [&](int64_t) {
        Watch(play.game, way);
        Instance* hero = play.Hero();
        if (hero == nullptr) return;
        const bool shards = !all(KR(obj_shard_flash)).empty();
        for (Brick& b : bricks) {
            // The shards come once the brick is gone.
            b.shards = b.shards || (b.thrown && all(b.object).empty() && shards);
            for (Instance* t : all(b.object)) {
                b.carried = b.carried || (CTheGame::Slot(t, KSLOT(held)) == 1 && CTheGame::Slot(hero, KSLOT(holding)) == 2);
                b.thrown = b.thrown || (b.carried && CTheGame::Slot(t, KSLOT(held)) == 0 && Var(t, kv_hspeed) == 3);
                b.passedTheWumpet = b.passedTheWumpet || (b.thrown && all(KR(obj_roundwumpet)).empty());
            }
        }
    });
    for (const Brick& b : bricks) {
        SCOPED_TRACE(b.object);
        EXPECT_TRUE(b.carried) << "in the hero's hands";
        EXPECT_TRUE(b.thrown) << "sent off along the floor";
        EXPECT_TRUE(all(b.object).empty()) << "broken at the wall";
    }
    EXPECT_TRUE(bricks[0].passedTheWumpet) << "the loose blue brick killed the wumpet and went on";
    EXPECT_TRUE(bricks[0].shards && bricks[1].shards) << "each broke into shards";
    EXPECT_TRUE(all(KR(obj_bluebrick)).empty() && all(KR(obj_redbrick)).empty()) << "both taken from their places";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}
