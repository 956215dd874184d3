// The throwing enemies, the bolvaster and the skaldor: their pacing and
// hops, their throws' timing and aim, jumping up through a row of blocks
// and dropping through the one they stand on, the hero's stomp, and their
// drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;
constexpr double kGround = 240; // the field's ground top
constexpr double kStandY = kGround - 16;
constexpr double kX = 240;

const char* const kThrowers[] = {"obj_bolvaster", "obj_skaldor"};

// A thrower standing on the ground at kX, its draw left to the engine.
Instance* MakeThrower(CHazardRoom& room, const char* name, double y = kStandY) {
    return room.Make(name, kX, y);
}

// It walks half a pixel a step, 70 steps left and 70 back, for ever.
TEST(Throwers, PaceTheirStretch) {
    for (const char* name : kThrowers) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(name);
        Instance* thrower = MakeThrower(room, name);
        EXPECT_EQ(Var(thrower, kv_depth), -2);
        double least = kX, most = kX;
        for (int32_t step = 1; step <= 140; ++step) {
            room.Step();
            least = std::min(least, Var(thrower, kv_x));
            most = std::max(most, Var(thrower, kv_x));
            if (step == 69) {
                EXPECT_NEAR(Var(thrower, kv_x), kX - 34.5, kNear);
            }
        }
        EXPECT_NEAR(least, kX - 34.5, kNear);
        EXPECT_NEAR(most, kX + 0.5, kNear);
        EXPECT_NEAR(Var(thrower, kv_hspeed), -0.5, kNear) << "turned again at step 140";
    }
}

// Every 150 steps it hops 31 pixels and comes back down onto its ground,
// never falling faster than 4.
TEST(Throwers, HopEvery150Steps) {
    for (const char* name : kThrowers) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(name);
        Instance* thrower = MakeThrower(room, name);
        room.Step(149);
        EXPECT_EQ(Var(thrower, kv_y), kStandY);
        double top = kStandY;
        for (int32_t step = 150; step < 200; ++step) {
            room.Step();
            top = std::min(top, Var(thrower, kv_y));
            ASSERT_LE(Var(thrower, kv_vspeed), 4.25 + kNear) << "step " << step;
        }
        EXPECT_NEAR(top, kStandY - 31, kNear);
        EXPECT_EQ(Var(thrower, kv_y), kStandY) << "back on its ground";
        EXPECT_EQ(Var(thrower, kv_vspeed), 0);
    }
}

// The bolvaster winds up at step 25 and throws at step 49 (the throw's
// alarm, armed by the wind-up's lower one, is counted at once), then every
// 99 steps; the hammer leaves from (x + 8, y) at 2 a step towards the hero,
// with snd_hammer.
TEST(Throwers, TheBolvasterWindsUpAndThrowsHammers) {
    for (const double side : {1.0, -1.0}) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(side);
        room.PutHero(kX + side * 150, 16);
        Instance* thrower = MakeThrower(room, "obj_bolvaster");
        const int32_t walk = room.game.manifest.Find("sprite", "spr_bolvaster");
        const int32_t windUp = room.game.manifest.Find("sprite", "spr_bolvaster_throw");
        room.Step(24);
        EXPECT_EQ(Var(thrower, kv_sprite_index), walk);
        room.Step();
        EXPECT_EQ(Var(thrower, kv_sprite_index), windUp) << "step 25";
        room.Step(23);
        EXPECT_EQ(room.Count("obj_daskhammer"), 0u);
        const double x = Var(thrower, kv_x), y = Var(thrower, kv_y);
        room.Step();
        ASSERT_EQ(room.Count("obj_daskhammer"), 1u) << "step 49";
        Instance* hammer = room.First("obj_daskhammer");
        EXPECT_EQ(CTheGame::Slot(thrower, KSLOT(ID)), hammer->id);
        EXPECT_EQ(Var(hammer, kv_hspeed), 2 * side);
        EXPECT_NEAR(Var(hammer, kv_x), x + 8 + 2 * side, kNear) << "a step on its way";
        EXPECT_NEAR(Var(hammer, kv_y), y - 7.6, kNear);
        EXPECT_EQ(Var(thrower, kv_sprite_index), walk);
        EXPECT_EQ(room.Plays("snd_hammer"), 1);
        EXPECT_TRUE(room.PlainPlays("snd_hammer"));
        room.Step(98);
        EXPECT_EQ(room.Plays("snd_hammer"), 1);
        room.Step();
        EXPECT_EQ(room.Plays("snd_hammer"), 2) << "step 148";
    }
}

// In the air when it is due, it waits to wind up until the first step it
// stands on ground, and throws 24 steps later.
TEST(Throwers, TheBolvasterWindsUpOnlyOnTheGround) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* thrower = MakeThrower(room, "obj_bolvaster", kStandY - 112);
    const int32_t windUp = room.game.manifest.Find("sprite", "spr_bolvaster_throw");
    int32_t woundAt = 0, landedAt = 0;
    for (int32_t step = 1; step <= 100 && woundAt == 0; ++step) {
        room.Step();
        if (landedAt == 0 && Var(thrower, kv_y) == kStandY) landedAt = step;
        if (Var(thrower, kv_sprite_index) == windUp) woundAt = step;
    }
    ASSERT_GT(landedAt, 25) << "still falling when it was due";
    EXPECT_EQ(woundAt, landedAt + 1) << "the first step it stands";
    room.Step(23);
    EXPECT_EQ(room.Count("obj_daskhammer"), 0u);
    room.Step();
    EXPECT_EQ(room.Count("obj_daskhammer"), 1u);
}

// The skaldor spits a fire ball every 100 steps, from (x + 8, y) at 3 a
// step towards the hero and turned his way, showing its spit pose for 4
// steps; the ball makes its own sound.
TEST(Throwers, TheSkaldorSpitsFireBalls) {
    for (const double side : {1.0, -1.0}) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(side);
        room.PutHero(kX + side * 150, 16);
        Instance* thrower = MakeThrower(room, "obj_skaldor");
        const int32_t walk = room.game.manifest.Find("sprite", "spr_skaldor");
        const int32_t spit = room.game.manifest.Find("sprite", "spr_skaldor_spit");
        room.Step(99);
        EXPECT_EQ(room.Count("obj_daskfire"), 0u);
        room.Step();
        ASSERT_EQ(room.Count("obj_daskfire"), 1u) << "step 100";
        Instance* ball = room.First("obj_daskfire");
        EXPECT_EQ(CTheGame::Slot(thrower, KSLOT(ID)), ball->id);
        EXPECT_EQ(Var(ball, kv_hspeed), 3 * side);
        EXPECT_EQ(Var(ball, kv_image_xscale), side);
        EXPECT_EQ(room.Plays("snd_fireball"), 1);
        EXPECT_EQ(Var(thrower, kv_sprite_index), spit);
        room.Step(3);
        EXPECT_EQ(Var(thrower, kv_sprite_index), spit);
        room.Step();
        EXPECT_EQ(Var(thrower, kv_sprite_index), walk) << "step 104";
        room.Step(95);
        EXPECT_EQ(room.Plays("snd_fireball"), 1);
        room.Step();
        EXPECT_EQ(room.Plays("snd_fireball"), 2) << "step 200";
    }
}

// With no hero it faces no way: its projectiles get no sideways speed.
TEST(Throwers, WithoutAHeroTheyThrowStraightUp) {
    std::vector<std::string> rows = HazardField(30, 16);
    rows[1][1] = '.';
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    MakeThrower(room, "obj_bolvaster");
    MakeThrower(room, "obj_skaldor");
    room.Step(60);
    ASSERT_EQ(room.Count("obj_daskhammer"), 1u);
    EXPECT_NEAR(Var(room.First("obj_daskhammer"), kv_hspeed), 0, 1e-5) << "gravity leaves a trace";
    room.Step(40);
    ASSERT_EQ(room.Count("obj_daskfire"), 1u);
    EXPECT_EQ(Var(room.First("obj_daskfire"), kv_hspeed), 0);
    EXPECT_EQ(Var(room.First("obj_daskfire"), kv_image_xscale), 0);
}

// A row of blocks 40 pixels above its head makes its hop a high jump up
// through the row onto it; standing on a row of blocks its low hop drops
// it through its row onto the ground below.
TEST(Throwers, JumpUpAndDropThroughRowsOfBlocks) {
    for (const char* name : kThrowers) {
        {
            std::vector<std::string> rows = HazardField(30, 16);
            for (int32_t c = 11; c <= 17; ++c) rows[11][size_t(c)] = 'b'; // y 176 to 191
            CHazardRoom room(rows);
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << " jumping up");
            Instance* thrower = MakeThrower(room, name);
            room.Step(150);
            EXPECT_LT(Var(thrower, kv_vspeed), -6) << "a high jump";
            room.Step(100);
            EXPECT_EQ(Var(thrower, kv_y), 176 - 16) << "on the row";
            EXPECT_EQ(CTheGame::Slot(thrower, KSLOT(throughsolid)), 0);
        }
        std::vector<std::string> rows = HazardField(30, 16);
        for (int32_t c = 11; c <= 17; ++c) rows[11][size_t(c)] = 'b';
        CHazardRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << name << " dropping through");
        Instance* thrower = MakeThrower(room, name, 176 - 16);
        room.Step(149);
        EXPECT_EQ(Var(thrower, kv_y), 176 - 16) << "it stands on the blocks";
        room.Step();
        EXPECT_EQ(CTheGame::Slot(thrower, KSLOT(throughsolid)), 1) << "armed";
        bool passed = false;
        for (int32_t i = 0; i < 100; ++i) {
            room.Step();
            passed = passed || CTheGame::Slot(thrower, KSLOT(throughsolid)) == 2;
        }
        EXPECT_TRUE(passed);
        EXPECT_EQ(Var(thrower, kv_y), kStandY) << "on the ground below";
        EXPECT_EQ(CTheGame::Slot(thrower, KSLOT(throughsolid)), 0);
    }
}

// The stomp line takes the thrower's own speed off: a rising thrower is
// stomped from lower down, a falling one needs the hero higher. A plain
// stomp squashes it for chained points and a bounce; a spin stomp always
// kills it in smoke, shoe or not; any other touch hurts a hero who can be
// hurt.
TEST(Throwers, StompedSpunOrHurting) {
    const struct {
        const char* what;
        double vspeed; // given in the air; the step's gravity makes it vspeed + 0.25
        double heroAbove; // the hero's y above the thrower's after the step
        HeroStub hero;
        double shoestate;
        const char* remains; // nullptr: it lives on
        int32_t hurts, bounces;
    } cases[] = {
        {"stomped", 0, 27.5, {}, 0, "obj_enemy_stomped", 0, 1},
        {"just below the line", 0, 26.5, {}, 0, nullptr, 1, 0},
        {"rising, stomped from lower", -3, 25, {}, 0, "obj_enemy_stomped", 0, 1},
        {"falling, needs him higher", 3, 29, {}, 0, nullptr, 1, 0},
        {"spin-stomped", 0, 27.5, {.stompstyle = 1}, 0, "obj_spinsmoke", 0, 0},
        {"spin-stomped in the shoe", 0, 27.5, {.stompstyle = 1}, 2, "obj_spinsmoke", 0, 0},
        {"walked into, unhurtable", 0, 10, {.invincible = 1}, 0, nullptr, 0, 0},
    };
    for (const char* name : kThrowers) {
        for (const auto& c : cases) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << ": " << c.what);
            SetGlobal(gvar_shoestate, c.shoestate);
            SetSlot(room.Hero(), KSLOT(hitpoint), 0);
            const double y0 = 100;
            Instance* thrower = MakeThrower(room, name, y0);
            SetVar(thrower, kv_hspeed, 0);
            SetVar(thrower, kv_vspeed, c.vspeed);
            const double y = y0 + c.vspeed + 0.25;
            room.PutHero(kX + 8, y - c.heroAbove, c.hero);
            const int32_t sprite = int32_t(Var(thrower, kv_sprite_index));
            room.Step();
            EXPECT_EQ(g_heroCalls.hurts, c.hurts);
            EXPECT_EQ(g_heroCalls.bounces, c.bounces);
            EXPECT_EQ(room.Count(name), c.remains == nullptr ? 1u : 0u);
            if (c.remains == nullptr) continue;
            ASSERT_EQ(room.Count(c.remains), 1u);
            Instance* left = room.First(c.remains);
            const bool squashed = std::string(c.remains) == "obj_enemy_stomped";
            EXPECT_EQ(Var(left, kv_x), kX);
            EXPECT_NEAR(Var(left, kv_y), y + (squashed ? 16 : 0), kNear);
            EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), squashed ? 1 : 0) << "chained points";
            if (squashed) {
                EXPECT_EQ(Var(left, kv_sprite_index), sprite);
            }
        }
    }
}

// A block knocked up under it kills it for snd_kick and a flat 100; one at
// rest does nothing.
TEST(Throwers, KilledByARisingBlock) {
    for (const char* name : kThrowers) {
        for (const double blockVspeed : {-2.0, 0.0}) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << " block vspeed " << blockVspeed);
            MakeThrower(room, name, 100);
            room.Make("obj_brick", kX, 112);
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

// Facing right it is drawn at its rounded x, facing left mirrored over the
// same 16 columns; only x is rounded.
TEST(Throwers, DrawnFacingTheHero) {
    for (const double side : {1.0, -1.0}) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(side);
        room.PutHero(kX + side * 150, 16);
        Instance* thrower = MakeThrower(room, "obj_bolvaster", 100.5);
        SetVar(thrower, kv_x, 240.4);
        SetVar(thrower, kv_hspeed, 0);
        SetVar(thrower, kv_gravity, 0);
        SetVar(thrower, kv_image_speed, 0);
        SetVar(thrower, kv_image_index, 1.6);
        CSpriteExtSpy spy;
        room.Step();
        const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_bolvaster"));
        ASSERT_EQ(drawn.size(), 1u);
        const double y = Var(thrower, kv_y);
        const double expected[] = {Var(thrower, kv_sprite_index), Var(thrower, kv_image_index), side > 0 ? 240.0 : 256.0, y,
                                   side, 1, 0, 16777215, 1};
        for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(drawn[0].args[i], expected[i], kNear) << "argument " << i;
    }
}

}  // namespace
