// The second world's pipe-network level, KALEIDOSCOPE NETWORK: each room
// places about the room table's count with its coded instances in place and
// starts cleanly; a block's signal turns the arrows in the junction boxes
// to their next open way, and the arrows steer the hero riding inside the
// pipes (the way in's arrow left, then right into the caves; the tower's
// two arrows apart, so its top pipe leads on and its hanging pipe into the
// alcove); the key scripts play from the world map's panel through Rasko's
// cut-scene to the anchor and back to the map, and the built program
// replays that road to the same save; each room shows the level on the
// headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "LevelPicturesKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmKaleidoscopeNetwork", "rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkC"};
constexpr int32_t kDownKey = 40, kUpKey = 38;

double ArrowWay(CTheGame& game, double x, double y) {
    Instance* a = At(game, "obj_pipearrow", x, y);
    return a == nullptr ? -1 : Var(a, kv_direction);
}

// Puts the hero, still, standing at (x, y) and steps on.
void StandAt(CLevelPlay& play, double x, double y) {
    SetVar(play.Hero(), kv_x, x);
    SetVar(play.Hero(), kv_y, y);
    SetVar(play.Hero(), kv_hspeed, 0);
    SetVar(play.Hero(), kv_vspeed, 0);
    play.game.harness.Step(5);
}

// A key held for steps, then let go.
void Hold(CLevelPlay& play, int32_t key, int32_t steps) {
    const int64_t now = play.game.harness.StepsRun();
    play.game.harness.Key(now, key, true);
    play.game.harness.Key(now + steps, key, false);
}

// The hero jumps into the block over him and waits for the signal to turn
// the arrows it reaches (a half turn takes 36 steps).
void Bump(CLevelPlay& play) {
    Hold(play, CLevelPlay::kShiftKey, 10);
    play.game.harness.Step(90);
}

// Steps until the hero comes out of a pipe again (at most 400 steps): where.
// The coins left on the row at y from x left up to (not at) right.
size_t CoinsOnARow(CLevelPlay& play, double y, double left, double right) {
    size_t n = 0;
    for (Instance* c : play.game.harness.Instances(KR(obj_coin)))
        n += Var(c, kv_y) == y && Var(c, kv_x) >= left && Var(c, kv_x) < right;
    return n;
}

std::pair<double, double> RideOut(CLevelPlay& play) {
    for (int32_t t = 0; t < 400 && play.game.First(kr_obj_warppelko) == nullptr; ++t) play.game.harness.Step(1);
    for (int32_t t = 0; t < 400 && play.game.First(kr_obj_warppelko) != nullptr; ++t) play.game.harness.Step(1);
    Instance* hero = play.Hero();
    return hero == nullptr ? std::pair{-1.0, -1.0} : std::pair{Var(hero, kv_x), Var(hero, kv_y)};
}

TEST(KaleidoscopeNetwork, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t placed[] = {36, 278, 33}; // the room table's counts
        for (size_t k = 0; k < 3; ++k) ExpectPlacedAsTheTable(game, kRooms[k], placed[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The way in: the arrow points up, so the pipe on top sends the hero back
// out of it; one bump turns it left, out of the lying pipe's mouth; a
// second turns it right, past down, which it may not point, and the ride
// leads into the caves.
TEST(KaleidoscopeNetwork, TheWayInsArrowSendsTheRiderBackThenLeftThenOn) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmKaleidoscopeNetwork")) << play.game.harness.Error();
    const auto ride = [&] {
        StandAt(play, 396, 64);
        Hold(play, kDownKey, 20);
        return RideOut(play);
    };
    EXPECT_LE(ride().second, 64) << "back out of the top";
    StandAt(play, 360, 112); // on the lying pipe, under the block
    Bump(play);
    EXPECT_EQ(ArrowWay(play.game, 400, 160), 180);
    EXPECT_LT(ride().first, 336) << "out of the left-hand mouth";
    StandAt(play, 360, 112);
    Bump(play);
    EXPECT_EQ(ArrowWay(play.game, 400, 160), 0);
    StandAt(play, 396, 64);
    Hold(play, kDownKey, 20);
    const int32_t caves = play.game.manifest.Find("room", "rmKaleidoscopeNetworkB");
    for (int32_t t = 0; t < 300 && CurrentRoom() != caves; ++t) play.game.harness.Step(1);
    EXPECT_EQ(CurrentRoom(), caves);
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The tower: one signal turns its two arrows apart, the lower one left and
// the upper one right, so the top pipe leads on over the checkpoint and the
// hanging pipe into the alcove of coins.
TEST(KaleidoscopeNetwork, TheTowersBlockTurnsItsArrowsApart) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmKaleidoscopeNetworkB")) << play.game.harness.Error();
    EXPECT_EQ(ArrowWay(play.game, 192, 224), 90);
    EXPECT_EQ(ArrowWay(play.game, 192, 192), 90);
    StandAt(play, 264, 96); // on the ledge, under the block
    Bump(play);
    EXPECT_EQ(ArrowWay(play.game, 192, 224), 180);
    EXPECT_EQ(ArrowWay(play.game, 192, 192), 0);
    StandAt(play, 200, 96);
    Hold(play, kDownKey, 20);
    const auto [onX, onY] = RideOut(play);
    EXPECT_GT(onX, 320) << "out of the right-hand mouth";
    EXPECT_NEAR(onY, 176, 1) << "at the mouth's height";
    StandAt(play, 190, 320); // under the hanging pipe
    Hold(play, kUpKey, 30);
    Hold(play, CLevelPlay::kShiftKey, 10);
    const auto [inX, inY] = RideOut(play);
    EXPECT_LT(inX, 64) << "into the alcove";
    EXPECT_NEAR(inY, 208, 1);
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// Beside the door, played by its key script from the room's entry: the
// short pipe's cannon holds the rider still for 16 steps, then shoots him
// straight up at 4 a step out of its mouth until the marker over the high
// ledge, where he comes out, lands on the ledge and takes its five coins; he
// drops back to the door and goes on to the prize room.
TEST(KaleidoscopeNetwork, TheCannonByTheDoorShootsItsRiderUpToTheHighLedge) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmKaleidoscopeNetworkB")) << play.game.harness.Error();
    const auto ledgeCoins = [&] { return CoinsOnARow(play, 80, 1360, 1e9); };
    ASSERT_EQ(ledgeCoins(), 5u);
    CannonShot shot;
    size_t left = 5;
    Seen way;
    const bool on = play.Play("rmKaleidoscopeNetworkB-cannon", "rmKaleidoscopeNetworkC", 3100, [&](int64_t) {
        Watch(play.game, way);
        shot.Watch(play.game);
        if (CurrentRoom() == play.game.manifest.Find("room", "rmKaleidoscopeNetworkB")) left = ledgeCoins();
    });
    EXPECT_TRUE(on) << "on through the door";
    EXPECT_EQ(shot.cannon, 1) << "the small cannon";
    EXPECT_EQ(shot.held, 16) << "held still before it fires";
    EXPECT_EQ(shot.shotH, 0);
    EXPECT_EQ(shot.shotV, -4) << "straight up";
    EXPECT_EQ(shot.outX, 1488) << "out above the pipe's mouth";
    EXPECT_LT(shot.outY, 64) << "at the marker over the ledge";
    EXPECT_TRUE(shot.landed);
    EXPECT_EQ(shot.landY, 64) << "on the high ledge";
    EXPECT_EQ(left, 0u) << "its coins taken";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The hall's west wall, played by its key script from the room's entry:
// the gate there stands locked, a bar, until the hall's block's signal puts
// a gate that opens only from the hall's side in its place; the hero walks
// west through it, it shuts behind him, and pressed from the west it stays
// shut and shows him so.
TEST(KaleidoscopeNetwork, TheHallsBlockUnlocksTheWestGateThatLetsTheHeroOutButNotIn) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmKaleidoscopeNetworkB")) << play.game.harness.Error();
    Instance* lock = At(play.game, "obj_lockflippers_right", 768, 304);
    ASSERT_NE(lock, nullptr);
    bool lockedOnTheWay = true, opened = false, out = false, pressed = false;
    Seen way;
    play.Play("rmKaleidoscopeNetworkB-gate", "rmKaleidoscopeNetworkC", 1900, [&](int64_t) {
        Watch(play.game, way);
        Instance* hero = play.Hero();
        Instance* gate = At(play.game, "obj_flippers_right", 768, 304);
        if (hero == nullptr) return;
        const double x = Var(hero, kv_x);
        if (gate == nullptr) {
            lockedOnTheWay = lockedOnTheWay && Var(lock, kv_visible) == 1;
            return;
        }
        opened = opened || CTheGame::Slot(gate, KSLOT(ready)) == 2;
        out = out || (opened && x < 760);
        pressed = pressed || (out && Var(gate, kv_image_index) == 3);
    });
    EXPECT_TRUE(lockedOnTheWay) << "a bar until the hall's block is bumped";
    EXPECT_EQ(Var(lock, kv_visible), 0) << "unlocked";
    EXPECT_TRUE(opened) << "opened from the hall's side";
    EXPECT_TRUE(out) << "the hero out west of it";
    EXPECT_TRUE(pressed) << "shut, and pressed from the west";
    ASSERT_NE(play.Hero(), nullptr);
    EXPECT_LT(Var(play.Hero(), kv_x), 768) << "never back in that way";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The second way's blow pipes, played by their key script from the room's
// entry: out of the high junction's hanging mouth the down-draft presses
// the hero past his own top speed of fall; out of its lying mouth the wind
// carries him along the ledge of coins to 4 a step, over the gap to the
// second ledge, whose pipe blows him back as fast; both ledges' coins are
// taken on the way.
TEST(KaleidoscopeNetwork, TheSecondWaysBlowPipesPressTheHeroDownAndCarryHimBothWays) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmKaleidoscopeNetworkB")) << play.game.harness.Error();
    const auto ledgeCoins = [&] { return CoinsOnARow(play, 128, 832, 1040); };
    ASSERT_EQ(ledgeCoins(), 6u);
    const auto in = [](Instance* h, double left, double top, double right, double bottom) {
        return Var(h, kv_x) >= left && Var(h, kv_x) <= right && Var(h, kv_y) >= top && Var(h, kv_y) <= bottom;
    };
    double fastestFall = 0, fastestRight = 0, fastestLeft = 0;
    Seen way;
    play.Play("rmKaleidoscopeNetworkB-wind", "rmKaleidoscopeNetworkC", 2120, [&](int64_t) {
        Watch(play.game, way);
        Instance* hero = play.Hero();
        if (hero == nullptr) return;
        if (in(hero, 704, 144, 736, 208)) fastestFall = std::max(fastestFall, Var(hero, kv_vspeed));
        if (in(hero, 832, 80, 912, 112)) fastestRight = std::max(fastestRight, Var(hero, kv_hspeed));
        if (in(hero, 960, 80, 1040, 112)) fastestLeft = std::min(fastestLeft, Var(hero, kv_hspeed));
    });
    EXPECT_GT(fastestFall, 3.3) << "pressed down past his own top speed of fall";
    EXPECT_GE(fastestRight, 4) << "carried right along the ledge";
    EXPECT_LE(fastestLeft, -4) << "blown back left off the second";
    EXPECT_EQ(ledgeCoins(), 0u) << "both ledges' coins taken";
    EXPECT_EQ(way.lowestHp, 4) << "never hurt";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The road from the world map, the balloon on the panel of the place before
// it, kilo byte burg (384, 192): up to this level's panel (384, 112), through
// Rasko's cut-scene, the three rooms to the anchor and back to the map,
// which saves.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "KALEIDOSCOPE NETWORK"},
                        392, 200),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-kaleidoscope-network"},
             {"rmCutscene", "rmCutscene-kaleidoscope-network"},
             {"rmKaleidoscopeNetwork", "rmKaleidoscopeNetwork"},
             {"rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkB"},
             {"rmKaleidoscopeNetworkC", "rmKaleidoscopeNetworkC"},
             {"rmMapScreen", ""}}};
}

TEST(KaleidoscopeNetwork, TheKeyScriptsPlayFromThePanelToTheAnchorAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    bool picture = false, hatch = false;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 4 || CurrentRoom() != play.game.manifest.Find("room", "rmKaleidoscopeNetworkB")) return;
        picture = picture || At(play.game, "obj_vcoin", 912, 304) == nullptr;
        Instance* lock = At(play.game, "obj_lockflippers_bottom", 1056, 240);
        hatch = hatch || (lock != nullptr && Var(lock, kv_visible) == 0);
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 7u);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "KALEIDOSCOPE NETWORK"), 2)
        << "the cut-scene seen";
    EXPECT_TRUE(picture) << "the picture coin taken";
    EXPECT_TRUE(hatch) << "the hatch unlocked";
    // The way in: 5 coins and a wumpet stomped; the network: 22 more and the
    // picture coin; the prize room: 3, one over each hop.
    EXPECT_EQ(run.coins[4], 5);
    EXPECT_EQ(run.coins[5], 27);
    EXPECT_EQ(run.coins.back(), 30);
    EXPECT_EQ(run.score[5], 3800);
    EXPECT_EQ(run.score.back(), 4100);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png.
TEST(KaleidoscopeNetworkPictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
