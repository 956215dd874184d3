// The moving pick-ups: the extra life, the mushroom and the poison setting
// off, walking, turning at walls, falling, landing, climbing out of slopes,
// hopping on a bumped block, meeting a ceiling and falling out of the room;
// and what each does to the hero who touches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// Ground whose top is at 112 across a room 24 cells wide and 8 high; the
// hero held still in the air at the far left unless left out.
std::vector<std::string> Flat(bool hero = true) {
    std::vector<std::string> rows(8, std::string(24, '.'));
    if (hero) rows[1][1] = 'p';
    rows[7] = std::string(24, '#');
    return rows;
}

struct Seen {
    double x, y, hspeed, vspeed, gravity;
};
Seen Now(Instance* i) {
    return {Var(i, kv_x), Var(i, kv_y), Var(i, kv_hspeed), Var(i, kv_vspeed), Var(i, kv_gravity)};
}

bool Gone(CEnemyRoom& room, const std::string& object) { return room.Count(object) == 0; }

// The sounds started since the first `from` of the game's.
std::vector<std::string> SoundsSince(const CEnemyRoom& room, size_t from) {
    std::vector<std::string> names;
    const std::vector<HarnessSoundPlay>& all = room.game.harness.SoundsPlayed();
    for (size_t i = from; i < all.size(); ++i) names.push_back(all[i].name);
    return names;
}

// Made, each pick-up falls under 0.25 gravity, spins at 0.15 and sets off at
// a pixel a step: left when the hero is to its left, else right, and right
// with no hero in the room.
TEST(PickUps, EachSetsOffTowardsAHeroOnItsLeftElseRight) {
    const struct {
        const char* object;
        bool hero;
        double heroX, expected;
    } cases[] = {
        {"obj_1up", true, 100, -1},     {"obj_mushroom", true, 100, -1}, {"obj_poison", true, 100, -1},
        {"obj_1up", true, 300, 1},      {"obj_mushroom", true, 160, 1},  {"obj_poison", false, 0, 1},
        {"obj_mushroom", true, 159.99, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + (c.hero ? " hero at " + std::to_string(c.heroX) : " no hero"));
        CEnemyRoom room(Flat(c.hero));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        if (c.hero) SetVar(room.Hero(), kv_x, c.heroX);
        Instance* pickup = room.Make(c.object, 160, 96);
        EXPECT_EQ(Var(pickup, kv_hspeed), c.expected);
        EXPECT_EQ(Var(pickup, kv_gravity), 0.25);
        EXPECT_NEAR(Var(pickup, kv_image_speed), 0.15, 1e-6);
    }
}

// On the ground it walks a pixel a step without sinking or bouncing; it
// turns back at a wall the step its next position would enter it on the
// right, and a pixel short of the wall on the left, where it looks one pixel
// further.
TEST(PickUps, WalksAndTurnsAtWalls) {
    std::vector<std::string> rows = Flat(false);
    rows[6][4] = rows[5][4] = '#';   // x 64 to 79
    rows[6][15] = rows[5][15] = '#'; // x 240 to 255
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* pickup = room.Make("obj_1up", 160, 96);
    double lowest = 1e9, highest = -1e9;
    std::vector<double> turnedAt;
    double speed = 1;
    for (int32_t step = 1; step <= 400; ++step) {
        room.Step();
        const Seen now = Now(pickup);
        ASSERT_EQ(now.y, 96) << "step " << step;
        ASSERT_EQ(now.vspeed, 0) << "step " << step;
        ASSERT_EQ(now.gravity, 0) << "step " << step;
        ASSERT_EQ(std::abs(now.hspeed), 1) << "step " << step;
        lowest = std::min(lowest, now.x), highest = std::max(highest, now.x);
        if (now.hspeed != speed) turnedAt.push_back(now.x);
        speed = now.hspeed;
    }
    ASSERT_GE(turnedAt.size(), 3u);
    EXPECT_EQ(highest, 224) << "its box's right edge touching the wall at 240";
    EXPECT_EQ(lowest, 81);
    EXPECT_EQ(turnedAt[0], 223) << "turned at 224, then moved back";
    EXPECT_EQ(turnedAt[1], 82);
    EXPECT_EQ(turnedAt[2], 223);
}

// The walls are looked for from its top row down to the 14th: a solid whose
// top is 13 below the pick-up's top turns it; one 14 below does not.
TEST(PickUps, ASolidInItsTwoBottomRowsDoesNotTurnIt) {
    for (const double top : {110.0, 109.0}) {
        SCOPED_TRACE("a solid from y " + std::to_string(int(top)));
        CEnemyRoom step(Flat(false));
        ASSERT_TRUE(step.Start()) << step.game.harness.Error();
        step.Make("obj_solid", 200, top);
        Instance* walker = step.Make("obj_1up", 160, 96);
        step.Step(40);
        const Seen now = Now(walker);
        if (top == 110) {
            EXPECT_EQ(now.hspeed, 1) << "not turned";
            EXPECT_EQ(now.x, 200) << "on over the low step";
        } else {
            EXPECT_EQ(now.hspeed, -1) << "turned";
            EXPECT_EQ(now.x, 184 - 16);
            EXPECT_EQ(now.y, 96);
        }
    }
}

// Between two walls with no room to move, whichever way it was going, it
// ends the step moving right.
TEST(PickUps, BlockedOnBothSidesItEndsMovingRight) {
    for (const double speed : {1.0, -1.0}) {
        std::vector<std::string> rows = Flat(false);
        rows[6][9] = rows[6][11] = '#'; // a gap from 160 to 175
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pickup = room.Make("obj_mushroom", 160, 96);
        SetVar(pickup, kv_hspeed, speed);
        room.Step();
        EXPECT_EQ(Var(pickup, kv_hspeed), 1) << "set off at " << speed;
    }
}

// Off a ledge it falls, its speed held to 4 when its step ends (the motion
// then adds the gravity), and lands exactly on the ground below, one-way or
// solid, wherever its fall has brought it into the ground's top.
TEST(PickUps, FallsOffALedgeAndLandsOnTheGroundBelow) {
    for (const char floor : {'#', '='}) {
        for (const int32_t depth : {2, 5, 12}) {
            SCOPED_TRACE(std::string("floor ") + floor + ", " + std::to_string(depth) + " cells down");
            std::vector<std::string> rows(8 + depth + 1, std::string(24, '.'));
            rows[7] = std::string(11, '#') + std::string(13, '.');
            rows[7 + depth + 1] = std::string(24, floor);
            CEnemyRoom room(rows);
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            Instance* pickup = room.Make("obj_poison", 144, 96);
            SetVar(pickup, kv_hspeed, 1);
            const double floorTop = 16.0 * (8 + depth);
            double fastest = 0;
            bool landed = false;
            for (int32_t step = 1; step <= 200 && !landed; ++step) {
                const double before = Var(pickup, kv_y);
                room.Step();
                const Seen now = Now(pickup);
                fastest = std::max(fastest, now.vspeed);
                ASSERT_LE(now.vspeed, 4.25 + kNear) << "step " << step;
                ASSERT_LE(now.y - before, 4.25 + kNear) << "step " << step;
                ASSERT_LT(now.y, floorTop - 15) << "never a pixel into the floor, step " << step;
                landed = now.y == floorTop - 16 && now.vspeed == 0;
            }
            ASSERT_TRUE(landed);
            if (depth > 2) {
                EXPECT_NEAR(fastest, 4.25, kNear);
            }
            room.Step(5);
            const Seen now = Now(pickup);
            EXPECT_EQ(now.y, floorTop - 16);
            EXPECT_EQ(now.vspeed, 0);
            EXPECT_EQ(now.gravity, 0);
            EXPECT_EQ(now.hspeed, 1) << "walking on";
        }
    }
}

// Coming down into one-way ground from its side, it lands on the ground's
// top at once only when its own top is more than 11 pixels above the
// ground's; else it drops on, and the next step's look below sets it on top.
TEST(PickUps, LandsAtOnceOnlyFromMoreThanElevenPixelsAbove) {
    const struct {
        double topAfterMove; // the pick-up's y once it meets the ground, whose top is at 64
        bool landsAtOnce;
    } cases[] = {{52, true}, {52.75, true}, {53, false}, {56, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("meeting the ground at y " + std::to_string(c.topAfterMove));
        std::vector<std::string> rows = Flat(false);
        rows[4][11] = '='; // x 176 to 191, y 64 to 79
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pickup = room.Make("obj_1up", 160, c.topAfterMove - 0.75);
        SetVar(pickup, kv_vspeed, 0.5); // 0.75 with the gravity
        room.Step();
        ASSERT_EQ(Var(pickup, kv_x), 161) << "its box now reaches the ground's first column";
        if (c.landsAtOnce) {
            EXPECT_EQ(Var(pickup, kv_y), 48);
            EXPECT_EQ(Var(pickup, kv_vspeed), 0);
        } else {
            EXPECT_NEAR(Var(pickup, kv_y), c.topAfterMove, kNear);
            EXPECT_NEAR(Var(pickup, kv_vspeed), 0.75, kNear);
        }
        room.Step();
        EXPECT_EQ(Var(pickup, kv_y), 48) << "on top either way";
        EXPECT_EQ(Var(pickup, kv_vspeed), 0);
    }
}

// Overlapping a slope, it is lifted out of it within one step, by no more
// than it takes.
TEST(PickUps, IsLiftedOutOfASlopeInOneStep) {
    for (const char slope : {'R', 'L', 'r'}) {
        SCOPED_TRACE(std::string("slope ") + slope);
        std::vector<std::string> rows = Flat(false);
        rows[6][10] = slope;
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pickup = room.Make("obj_1up", 164, 100);
        SetVar(pickup, kv_hspeed, 0);
        auto inSlope = [&](double down) {
            return kb_collision_rectangle(nullptr, nullptr, Var(pickup, kv_bbox_left), Var(pickup, kv_bbox_top) + down,
                                          Var(pickup, kv_bbox_right), Var(pickup, kv_bbox_bottom) + down,
                                          KR(obj_slopeparent), 1, 0) > 0.5;
        };
        ASSERT_TRUE(inSlope(0));
        room.Step();
        EXPECT_LT(Var(pickup, kv_y), 100);
        EXPECT_FALSE(inSlope(0)) << "clear of the slope";
        EXPECT_TRUE(inSlope(1)) << "resting on it";
        EXPECT_EQ(Var(pickup, kv_vspeed), 0);
    }
}

// A block that rises into its lower half makes it hop (-4); one under it at
// rest, or plain ground, does not.
TEST(PickUps, HopsWhenTheBlockUnderItIsBumped) {
    const struct {
        const char* what;
        double blockY; // -1: no block
        bool hops;
    } cases[] = {
        {"a bumped block risen into it", 106, true},
        {"a bumped block just reaching its bottom rows", 110, false},
        {"a block at rest under it", 112, false},
        {"plain ground", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEnemyRoom room(Flat(false));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pickup = room.Make("obj_mushroom", 160, 96);
        room.Step();
        if (c.blockY >= 0) room.Make("obj_brick", Var(pickup, kv_x), c.blockY);
        room.Step();
        EXPECT_EQ(Var(pickup, kv_vspeed), c.hops ? -4 : 0);
        EXPECT_EQ(Var(pickup, kv_y), c.hops ? 92 : 96);
    }
}

// Rising into solid ground right above it, it starts falling at 1 (then the
// gravity); one-way ground above lets it rise on into it until its bottom
// line is inside, and it is then set on top.
TEST(PickUps, ACeilingTurnsItDownButOneWayGroundDoesNot) {
    for (const char ceiling : {'#', '='}) {
        SCOPED_TRACE(std::string("ceiling ") + ceiling);
        std::vector<std::string> rows = Flat(false);
        rows[3][10] = ceiling; // y 48 to 63
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pickup = room.Make("obj_1up", 160, 64);
        SetVar(pickup, kv_vspeed, -4);
        room.Step();
        if (ceiling == '#') {
            EXPECT_NEAR(Var(pickup, kv_vspeed), 1.25, kNear);
            EXPECT_NEAR(Var(pickup, kv_y), 65.25, kNear);
            continue;
        }
        EXPECT_NEAR(Var(pickup, kv_vspeed), -3.75, kNear) << "rising on";
        for (int32_t step = 0; step < 30 && Var(pickup, kv_vspeed) != 0; ++step) room.Step();
        EXPECT_EQ(Var(pickup, kv_y), 32) << "on top of the one-way ground";
        EXPECT_EQ(Var(pickup, kv_vspeed), 0);
        room.Step(3);
        EXPECT_EQ(Var(pickup, kv_y), 32);
    }
}

// Falling below the room it is removed, with no points and no sound.
TEST(PickUps, FallingOutOfTheRoomRemovesIt) {
    std::vector<std::string> rows = Flat(false);
    rows[7] = std::string(24, '.');
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* pickup = room.Make("obj_1up", 160, 96);
    const size_t sounds = room.game.harness.SoundsPlayed().size();
    double lastY = 0;
    for (int32_t step = 0; step < 60 && !Gone(room, "obj_1up"); ++step) {
        lastY = Var(pickup, kv_y);
        room.Step();
    }
    EXPECT_TRUE(Gone(room, "obj_1up"));
    EXPECT_GT(lastY, 128) << "only once below the room's bottom";
    EXPECT_EQ(room.Count("obj_100pts"), 0u);
    EXPECT_TRUE(SoundsSince(room, sounds).empty());
}

// The extra life restores full health, the mushroom one point up to full;
// both give 100 points, the power-up sound with two voices of the jingle,
// and make the hero blink, unhurtable, for 60 steps. Neither changes the
// hero's form or his checkpoint returns.
TEST(PickUps, TheHealthPickUpsHealAndShieldTheHero) {
    const struct {
        const char* object;
        double hp, expected;
    } cases[] = {
        {"obj_1up", 1, 4}, {"obj_1up", 3, 4}, {"obj_1up", 4, 4},
        {"obj_mushroom", 1, 2}, {"obj_mushroom", 3, 4}, {"obj_mushroom", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " at hp " + std::to_string(int(c.hp)));
        CEnemyRoom room(Flat());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SetGlobal(gvar_hp, c.hp);
        SetGlobal(gvar_state, 3);
        SetGlobal(gvar_midwaylife, 2);
        const double score = View(kv_score);
        Instance* hero = room.Hero();
        Instance* pickup = room.Make(c.object, Var(hero, kv_x) - 8, Var(hero, kv_y));
        const double x = Var(pickup, kv_x) + 1, y = Var(pickup, kv_y) + 0.25; // after its first move
        const size_t before = room.game.harness.SoundsPlayed().size();
        room.Step();
        EXPECT_TRUE(Gone(room, c.object));
        EXPECT_EQ(CTheGame::Global(gvar_hp), c.expected);
        EXPECT_EQ(View(kv_score), score + 100);
        std::vector<Instance*> points = room.All("obj_100pts");
        ASSERT_EQ(points.size(), 1u);
        EXPECT_NEAR(Var(points[0], kv_xstart), x, kNear);
        EXPECT_NEAR(Var(points[0], kv_ystart), y, kNear);
        EXPECT_EQ(SoundsSince(room, before), (std::vector<std::string>{"snd_powerup", "snd_jwin", "snd_jwin"}));
        EXPECT_TRUE(room.PlainPlays("snd_powerup") && room.PlainPlays("snd_jwin"));
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(invincible)), 1);
        EXPECT_EQ(Var(hero, kv_alarm, 3), 60);
        EXPECT_EQ(Var(hero, kv_alarm, 1), 1);
        EXPECT_EQ(g_heroCalls.hurts, 0);
        EXPECT_EQ(CTheGame::Global(gvar_state), 3);
        EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 2);
        room.Step(59);
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(invincible)), 1) << "still shielded a step before the end";
        room.Step();
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(invincible)), 0) << "the shield ends with the hero's own alarm";
    }
}

// The poison hurts the hero through his damage event, run as him with the
// poison as other; a hero who cannot be hurt just now sees it puff into
// smoke. Either way it is gone, with no points and no sound.
TEST(PickUps, ThePoisonHurtsUnlessTheHeroIsShielded) {
    for (const double invincible : {0.0, 1.0}) {
        SCOPED_TRACE("invincible " + std::to_string(int(invincible)));
        CEnemyRoom room(Flat());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SetGlobal(gvar_hp, 3);
        SetGlobal(gvar_state, 2);
        SetGlobal(gvar_midwaylife, 1);
        const double score = View(kv_score);
        Instance* hero = room.Hero();
        SetSlot(hero, KSLOT(invincible), invincible);
        Instance* poison = room.Make("obj_poison", Var(hero, kv_x) - 8, Var(hero, kv_y));
        const double x = Var(poison, kv_x) + 1, y = Var(poison, kv_y) + 0.25;
        const size_t before = room.game.harness.SoundsPlayed().size();
        room.Step();
        EXPECT_TRUE(Gone(room, "obj_poison"));
        EXPECT_EQ(g_heroCalls.hurts, invincible == 0 ? 1 : 0);
        if (invincible == 0) {
            EXPECT_EQ(g_heroCalls.hurtBy, KR(obj_poison));
        }
        std::vector<Instance*> smoke = room.All("obj_smoke");
        ASSERT_EQ(smoke.size(), invincible == 0 ? 0u : 1u);
        if (!smoke.empty()) {
            EXPECT_NEAR(Var(smoke[0], kv_x), x, kNear);
            EXPECT_NEAR(Var(smoke[0], kv_y), y, kNear);
        }
        EXPECT_EQ(room.Count("obj_100pts"), 0u);
        EXPECT_EQ(View(kv_score), score);
        EXPECT_TRUE(SoundsSince(room, before).empty());
        EXPECT_EQ(CTheGame::Global(gvar_hp), 3) << "the damage event's own business";
        EXPECT_EQ(CTheGame::Global(gvar_state), 2);
        EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 1);
    }
}

} // namespace
