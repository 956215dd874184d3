// The ralveton, shuttling up and down its climbable area, and the red
// moffa, hopping in place three small hops and a big one; how each is
// stomped and how each is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A climbable column at x 160 from y 48 to 143 in an open field.
std::vector<std::string> VineField() {
    std::vector<std::string> rows = HazardField(30, 16);
    for (int32_t r = 3; r <= 8; ++r) rows[size_t(r)][10] = 'c';
    return rows;
}
const std::map<char, std::string> kClimb = {{'c', "obj_climb"}};

// It climbs at 0.75 upright to the top of its column, slides down at 1.5
// upside down to the bottom, and climbs again, for ever.
TEST(Ralveton, ShuttlesInsideItsClimbableArea) {
    CHazardRoom room(VineField(), kClimb);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* beetle = room.Make("obj_ralveton", 160, 96);
    EXPECT_NEAR(Var(beetle, kv_image_speed), 0.15, kNear);
    EXPECT_EQ(Var(beetle, kv_vspeed), -0.75);
    double top = 96, bottom = 96, speed = -0.75;
    int32_t ups = 0, downs = 0;
    for (int32_t step = 1; step <= 700; ++step) {
        room.Step();
        const double now = Var(beetle, kv_vspeed);
        ASSERT_TRUE(now == -0.75 || now == 1.5) << "step " << step;
        ASSERT_EQ(CTheGame::Slot(beetle, KSLOT(direct)), now < 0 ? 1 : -1) << "step " << step;
        ASSERT_EQ(Var(beetle, kv_x), 160) << "never sideways";
        if (now != speed) ++(now < 0 ? ups : downs);
        speed = now;
        top = std::min(top, Var(beetle, kv_y));
        bottom = std::max(bottom, Var(beetle, kv_y));
    }
    EXPECT_GE(ups, 3);
    EXPECT_GE(downs, 4);
    EXPECT_GE(top, 47) << "its top row at the area's top row, give or take a step";
    EXPECT_LE(top, 49);
    EXPECT_GE(bottom, 127) << "its bottom row at the area's bottom row";
    EXPECT_LE(bottom, 129.5);
}

// With nothing to climb above or below it both turns come in one step and
// the second wins: it rises upright out of the room, and survives there.
TEST(Ralveton, WithNothingToClimbItRisesOutOfTheRoom) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* beetle = room.Make("obj_ralveton", 160, 32);
    const int32_t id = beetle->id;
    room.Step(10);
    EXPECT_NEAR(Var(beetle, kv_y), 32 - 7.5, kNear);
    EXPECT_EQ(CTheGame::Slot(beetle, KSLOT(direct)), 1);
    room.Step(90);
    Instance* now = Instance_FindById(id);
    ASSERT_TRUE(now != nullptr && now->IsLive()) << "gone out over the top";
    EXPECT_LT(Var(now, kv_bbox_bottom), 0);
}

// The hero must be more than 27 pixels above it to stomp it, whatever its
// speed: a stomp leaves its squashed copy for chained points and a bounce,
// a spin stomp smoke where it was.
TEST(Ralveton, StompedSpunOrHurting) {
    const struct {
        const char* what;
        double heroAbove; // above the stomp's y (after its step)
        HeroStub hero;
        const char* remains;
        int32_t hurts, bounces;
    } cases[] = {
        {"stomped", 27.5, {}, "obj_enemy_stomped", 0, 1},
        {"not its speed's allowance", 26.5, {}, nullptr, 1, 0},
        {"spin-stomped", 27.5, {.stompstyle = 1}, "obj_spinsmoke", 0, 0},
        {"walked into, unhurtable", 10, {.invincible = 1}, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        SetSlot(room.Hero(), KSLOT(hitpoint), 0);
        Instance* beetle = room.Make("obj_ralveton", 160, 100);
        const double sprite = Var(beetle, kv_sprite_index);
        const double y = 100 - 0.75;
        room.PutHero(168, y - c.heroAbove, c.hero);
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        EXPECT_EQ(g_heroCalls.bounces, c.bounces);
        EXPECT_EQ(room.Count("obj_ralveton"), c.remains == nullptr ? 1u : 0u);
        if (c.remains == nullptr) continue;
        ASSERT_EQ(room.Count(c.remains), 1u);
        Instance* left = room.First(c.remains);
        const bool squashed = std::string(c.remains) == "obj_enemy_stomped";
        EXPECT_EQ(Var(left, kv_x), 160);
        EXPECT_NEAR(Var(left, kv_y), y + (squashed ? 16 : 0), kNear);
        if (squashed) {
            EXPECT_EQ(Var(left, kv_sprite_index), sprite);
        }
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), squashed ? 1 : 0);
    }
}

// Upright it is drawn at its rounded y; sliding, upside down over the same
// rows. x is not rounded.
TEST(Ralveton, DrawnUpsideDownSliding) {
    std::vector<std::string> rows = HazardField(30, 16);
    rows[7][10] = 'c'; // below it only: it slides
    CHazardRoom room(rows, kClimb);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* sliding = room.Make("obj_ralveton", 160, 96);
    Instance* climbing = room.Make("obj_ralveton", 240.4, 50.2);
    SetVar(sliding, kv_image_speed, 0);
    SetVar(climbing, kv_image_speed, 0);
    CSpriteExtSpy spy;
    room.Step();
    ASSERT_EQ(CTheGame::Slot(sliding, KSLOT(direct)), -1);
    const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_ralveton"));
    ASSERT_EQ(drawn.size(), 2u);
    for (const CSpriteExtSpy::Call& call : drawn) {
        const bool down = call.args[2] == 160;
        Instance* which = down ? sliding : climbing;
        const double y = std::round(Var(which, kv_y)) + (down ? 16 : 0);
        const double expected[] = {Var(which, kv_sprite_index), Var(which, kv_image_index), Var(which, kv_x), y, 1,
                                   down ? -1.0 : 1.0, 0, 16777215, 1};
        for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(call.args[i], expected[i], kNear) << "argument " << i;
    }
}

constexpr double kMoffaX = 160, kMoffaY = 224; // standing on the field's ground

// The first hop comes after 50 steps, then one every 100: three small ones
// 17.5 pixels high at their 11th step, then a big one 48.5 high at its
// 19th; each ends standing on the ground again.
TEST(Moffa, HopsThreeSmallAndOneBig) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* moffa = room.Make("obj_moffa_red", kMoffaX, kMoffaY);
    EXPECT_EQ(Var(moffa, kv_image_speed), 0);
    room.Step(49);
    EXPECT_EQ(Var(moffa, kv_y), kMoffaY);
    EXPECT_EQ(Var(moffa, kv_image_index), 0);
    const struct {
        double height;
        int32_t topAt; // counting the hop's own step
        double hopcount;
    } hops[] = {{17.5, 11, 1}, {17.5, 11, 2}, {17.5, 11, 3}, {48.5, 19, 0}, {17.5, 11, 1}};
    for (const auto& hop : hops) {
        SCOPED_TRACE(testing::Message() << "hop " << (&hop - hops));
        room.Step();
        EXPECT_EQ(Var(moffa, kv_image_index), 1) << "hopping";
        EXPECT_EQ(CTheGame::Slot(moffa, KSLOT(hopcount)), hop.hopcount);
        double top = Var(moffa, kv_y);
        int32_t topAt = 1;
        for (int32_t step = 2; step <= 100; ++step) {
            room.Step();
            if (Var(moffa, kv_y) < top) top = Var(moffa, kv_y), topAt = step;
            ASSERT_LE(Var(moffa, kv_vspeed), 4.25 + kNear);
        }
        EXPECT_NEAR(top, kMoffaY - hop.height, kNear);
        EXPECT_EQ(topAt, hop.topAt);
        EXPECT_EQ(Var(moffa, kv_y), kMoffaY) << "standing again";
        EXPECT_EQ(Var(moffa, kv_image_index), 0);
    }
}

// A solid ceiling turns its hop down as soon as the row just inside its top
// meets it.
TEST(Moffa, BumpsItsHeadOnASolidCeiling) {
    std::vector<std::string> rows = HazardField(30, 16);
    rows[13][10] = '#'; // y 208 to 223, just over its head
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* moffa = room.Make("obj_moffa_red", kMoffaX + 8, kMoffaY);
    room.Step(50);
    EXPECT_NEAR(Var(moffa, kv_y), kMoffaY - 3.75, kNear);
    room.Step();
    EXPECT_NEAR(Var(moffa, kv_vspeed), 1.25, kNear) << "turned down at 1 a step";
    room.Step(40);
    EXPECT_EQ(Var(moffa, kv_y), kMoffaY);
}

// It turns to the hero; level with him it keeps its facing, and it is
// drawn at its rounded x with its facing as its scale.
TEST(Moffa, FacesTheHero) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* moffa = room.Make("obj_moffa_red", 160.4, kMoffaY);
    EXPECT_EQ(CTheGame::Slot(moffa, KSLOT(direct)), 1);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(moffa, KSLOT(direct)), -1) << "the hero is to the left";
    room.PutHero(160.4, 16);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(moffa, KSLOT(direct)), -1) << "level: as it was";
    room.PutHero(300, 16);
    CSpriteExtSpy spy;
    room.Step();
    EXPECT_EQ(CTheGame::Slot(moffa, KSLOT(direct)), 1);
    const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_moffa_red"));
    ASSERT_EQ(drawn.size(), 1u);
    const double expected[] = {Var(moffa, kv_sprite_index), 0, 160, kMoffaY, 1, 1, 0, 16777215, 1};
    for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(drawn[0].args[i], expected[i], kNear) << "argument " << i;
}

// The stomp line takes its own speed off: rising it is stomped from lower,
// falling the hero must be higher. Stomp, spin stomp and hurt as the
// walkers.
TEST(Moffa, StompedSpunOrHurting) {
    const struct {
        const char* what;
        double vspeed; // given in the air; its step's gravity adds 0.25
        double heroAbove; // above its y after the step
        HeroStub hero;
        const char* remains;
        int32_t hurts, bounces;
    } cases[] = {
        {"stomped", 0, 27.5, {}, "obj_enemy_stomped", 0, 1},
        {"just below the line", 0, 26.5, {}, nullptr, 1, 0},
        {"rising, stomped from lower", -5, 23, {}, "obj_enemy_stomped", 0, 1},
        {"falling, needs him higher", 3.75, 30, {}, nullptr, 1, 0},
        {"spin-stomped", 0, 27.5, {.stompstyle = 1}, "obj_spinsmoke", 0, 0},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        SetSlot(room.Hero(), KSLOT(hitpoint), 0);
        Instance* moffa = room.Make("obj_moffa_red", kMoffaX, 100);
        SetVar(moffa, kv_vspeed, c.vspeed);
        const double y = 100 + c.vspeed + 0.25;
        room.PutHero(kMoffaX, y - c.heroAbove, c.hero);
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        EXPECT_EQ(g_heroCalls.bounces, c.bounces);
        EXPECT_EQ(room.Count("obj_moffa_red"), c.remains == nullptr ? 1u : 0u);
        if (c.remains == nullptr) continue;
        ASSERT_EQ(room.Count(c.remains), 1u);
        const bool squashed = std::string(c.remains) == "obj_enemy_stomped";
        Instance* left = room.First(c.remains);
        EXPECT_EQ(Var(left, kv_x), kMoffaX - (squashed ? 0 : 8));
        EXPECT_NEAR(Var(left, kv_y), y + (squashed ? 16 : 0), kNear);
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), squashed ? 1 : 0);
    }
}

// A block knocked up under either kills it for snd_kick, a flat 100 and its
// falling body; one at rest does nothing.
TEST(RalvetonAndMoffa, KilledByARisingBlock) {
    for (const char* name : {"obj_ralveton", "obj_moffa_red"}) {
        for (const double blockVspeed : {-2.0, 0.0}) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << " block vspeed " << blockVspeed);
            room.Make(name, 160, 100);
            room.Make("obj_brick", 152, 110);
            SetVar(room.First("obj_brick"), kv_vspeed, blockVspeed);
            room.Step();
            const bool kills = blockVspeed < 0;
            EXPECT_EQ(room.Count(name), kills ? 0u : 1u);
            EXPECT_EQ(room.Count("obj_100pts"), kills ? 1u : 0u);
            EXPECT_EQ(room.Count("obj_enemy_dead"), kills ? 1u : 0u);
            EXPECT_EQ(room.Plays("snd_kick"), kills ? 1 : 0);
        }
    }
}

}  // namespace
