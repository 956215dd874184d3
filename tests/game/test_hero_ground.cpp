// The hero against the level: stopping flush at a wall, carried up slopes
// and held on them going down, hurt by hurting ground, into the water, the
// duck's smaller mask, and falling out of the room.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <tuple>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;

double BoxRight(const CHeroLevel& level) { return level.Builtin(kv_bbox_right); }

// Walking or running into a wall the hero stops with its box's right edge
// against it, on the step that edge touches.
TEST(HeroGround, TheHeroStopsFlushAgainstAWall) {
    for (const bool run : {false, true}) {
        CHeroLevel level(GroundLevel("..........#", "..........#"));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(run);
        if (run) level.Hold(kKeyCtrl);
        level.Hold(kKeyRight);
        int32_t stopped = 0;
        for (int32_t step = 1; step <= 120; ++step) {
            level.Step();
            ASSERT_LE(BoxRight(level), 159) << "never into the wall at 160, step " << step;
            if (stopped == 0 && level.Now().hspeed == 0) stopped = step;
        }
        ASSERT_GT(stopped, 0);
        EXPECT_EQ(BoxRight(level), 159);
        EXPECT_EQ(level.Now().hspeed, 0);
        EXPECT_EQ(level.Now().y, 96) << "still on the ground";
    }
}

// The mirror image, walking left into a wall.
TEST(HeroGround, TheHeroStopsFlushAgainstAWallOnTheLeft) {
    CHeroLevel level(GroundLevel("#", "#"));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyLeft);
    level.Step(60);
    EXPECT_EQ(level.Builtin(kv_bbox_left), 16);
    EXPECT_EQ(level.Now().hspeed, 0);
}

// Rising with a wall beside the lower body pushes the hero out of it by
// whole pixels and takes its speed.
TEST(HeroGround, RisingBesideAWallPushesTheHeroOut) {
    CHeroLevel level(GroundLevel("....#"));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetVar(level.Hero(), kv_x, 62); // the box's right edge at 66, two columns into the wall at 64
    SetVar(level.Hero(), kv_hspeed, 1);
    SetVar(level.Hero(), kv_vspeed, -2);
    level.Step();
    EXPECT_EQ(BoxRight(level), 63);
    EXPECT_NEAR(level.Now().hspeed, 0, kNear);
}

// Walking into a rising slope carries the hero up onto it; going on down
// the other side holds it to the surface, 1.5 a step on a steep slope at
// walking speed, 0.75 on a gentle one. It never sinks into the ground.
TEST(HeroGround, SlopesLiftTheHeroUpAndPullItDown) {
    const struct {
        const char* up;   // the slope walked up, at x 128
        const char* down; // the slope walked down after the top, at x 240
        double pull;
    } cases[] = {{"R", "L", 1.5}, {"r.", "l.", 0.75}};
    for (const auto& c : cases) {
        std::string feet(40, '.');
        feet.replace(8, std::strlen(c.up), c.up);
        for (size_t i = 8 + std::strlen(c.up); i < 15; ++i) feet[i] = '#';
        feet.replace(15, std::strlen(c.down), c.down);
        CHeroLevel level(GroundLevel(feet));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.up);
        level.Hold(kKeyRight);
        double y = level.Now().y;
        int32_t pulled = 0;
        for (int32_t step = 1; step <= 200 && level.Now().x < 320; ++step) {
            level.Step();
            const HeroNow now = level.Now();
            ASSERT_LE(level.Builtin(kv_bbox_bottom), 127) << "never in the ground, step " << step;
            if (now.x < 200) {
                ASSERT_LE(now.y, y) << "only up on the way up, step " << step;
                ASSERT_LT(now.jumpnow, 2) << "never off the slope, step " << step;
            }
            if (now.x > 240 && std::abs(now.y - y - c.pull) < kNear) ++pulled;
            y = now.y;
            if (now.x > 170 && now.x < 230) {
                ASSERT_EQ(now.y, 80) << "standing on the top, step " << step;
            }
        }
        EXPECT_GE(pulled, 8) << "steps held to the slope going down";
        EXPECT_NEAR(level.Now().y, 96, 0.5) << "down on the ground again";
    }
}

// The slope pulls a hero up to 8 pixels above its surface (after a small
// hop), tested with the slope raised by 8: over the steep slope at 80 the
// surface under the hero's box (columns 83 to 92) is at 115.
TEST(HeroGround, ASlopePullsAHeroJustAboveIt) {
    const struct {
        double y; // the box's bottom at y + 31
        bool pulled;
    } cases[] = {{76, true}, {75, false}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(".....L"));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.y);
        SetVar(level.Hero(), kv_x, 88);
        SetVar(level.Hero(), kv_y, c.y);
        SetVar(level.Hero(), kv_hspeed, 1.5);
        level.Hold(kKeyRight);
        level.Step();
        EXPECT_NEAR(level.Now().y - c.y, (c.pulled ? 1.5 : 0) + 0.3, kNear) << "pulled by the speed, and falling";
    }
}

// Standing on a slope the hero stays where it is.
TEST(HeroGround, AHeroStandingOnASlopeIsNotMoved) {
    CHeroLevel level(GroundLevel("...L"));
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    level.Step(20);
    const double y = level.Now().y;
    level.Step(20);
    EXPECT_EQ(level.Now().y, y);
    EXPECT_LT(level.Now().jumpnow, 2);
}

int32_t g_hurts = 0;
int32_t g_hurtBy = -1;
void RecordHurt(Instance* self, Instance* other) {
    ++g_hurts;
    g_hurtBy = other != nullptr ? other->object_index : -1;
    ASSERT_EQ(self->object_index, KR(obj_pelko));
}

// Hurting ground runs the hero's damage event while it touches the hero,
// unless the hero cannot be hurt just now or rides the shoe.
TEST(HeroGround, HurtingGroundRaisesTheHerosDamageEvent) {
    const struct {
        const char* what;
        double invincible, shoestate;
        bool hurt;
    } cases[] = {{"plain", 0, 0, true}, {"invincible", 1, 0, false}, {"on the shoe", 0, 2, false},
                 {"off the shoe", 0, 1, true}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel("...^"));
        level.game.SetCode("kls_Object_obj_pelko_Other_10", RecordHurt);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.what);
        g_hurts = 0;
        level.SetSlot(KSLOT(invincible), c.invincible);
        SetGlobal(gvar_shoestate, c.shoestate);
        level.Step(5);
        EXPECT_EQ(g_hurts, c.hurt ? 5 : 0) << "once a step while touching";
        if (c.hurt) {
            EXPECT_EQ(g_hurtBy, level.game.manifest.Find("object", "obj_hurtsolid"));
        }
    }
}

// The hurting ground's box is its cell's bottom row; the hurting block's
// reaches one pixel beyond its cell on every side.
TEST(HeroGround, HurtingGroundTouchesByItsBottomRowTheBlockOnePixelAround) {
    const struct {
        const char* feet;
        double heroX;    // the box covers heroX - 5 to heroX + 4
        double heroY;
        bool hurt;
    } cases[] = {
        {"...^", 48, 96, true},    // the feet (127) in the bottom row (127)
        {"...^", 48, 94.6, false}, // the box ends at 126, held in the air
        {"....H", 59, 96, true},   // the box's right edge at 63, a pixel short of the block at 64
        {"....H", 58, 96, false},
    };
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(c.feet));
        level.game.SetCode("kls_Object_obj_pelko_Other_10", RecordHurt);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.feet << " at " << c.heroX << "," << c.heroY);
        g_hurts = 0;
        SetVar(level.Hero(), kv_x, c.heroX);
        SetVar(level.Hero(), kv_y, c.heroY);
        SetVar(level.Hero(), kv_gravity, 0);
        level.Step();
        EXPECT_EQ(g_hurts, c.hurt ? 1 : 0);
    }
    CHeroLevel level(GroundLevel("^H"));
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Instance* ground = level.game.harness.First(level.game.manifest.Find("object", "obj_hurtsolid"));
    Instance* block = level.game.harness.First(level.game.manifest.Find("object", "obj_hurtsolid2"));
    ASSERT_TRUE(ground != nullptr && block != nullptr);
    EXPECT_EQ(Var(ground, kv_bbox_left), 0);
    EXPECT_EQ(Var(ground, kv_bbox_right), 15);
    EXPECT_EQ(Var(ground, kv_bbox_top), 127);
    EXPECT_EQ(Var(ground, kv_bbox_bottom), 127);
    EXPECT_EQ(Var(block, kv_bbox_left), 15);
    EXPECT_EQ(Var(block, kv_bbox_right), 32);
    EXPECT_EQ(Var(block, kv_bbox_top), 111);
    EXPECT_EQ(Var(block, kv_bbox_bottom), 128);
}

// Falling into water from above stops the fall and splashes once at the
// surface; walking in with the head already under it makes no splash.
TEST(HeroGround, IntoTheWater) {
    {
        std::vector<std::string> rows(12, std::string(10, '.'));
        rows[1][3] = 'p';
        for (int32_t r = 6; r < 11; ++r) rows[size_t(r)] = std::string(10, 'w');
        rows[11] = std::string(10, '#');
        CHeroLevel level(rows);
        ASSERT_TRUE(level.Start()) << level.game.harness.Error();
        double fall = 0;
        for (int32_t step = 0; step < 60 && level.Slot(KSLOT(isswim)) == 0; ++step) {
            fall = level.Now().vspeed;
            level.Step();
        }
        ASSERT_EQ(level.Slot(KSLOT(isswim)), 1);
        EXPECT_GT(fall, 1) << "it was falling";
        EXPECT_NEAR(level.Now().vspeed, 0.3, kNear) << "stopped, then this step's gravity";
        const std::vector<Instance*> splashes = level.game.harness.Instances(KR(obj_smoke));
        ASSERT_EQ(splashes.size(), 1u);
        EXPECT_EQ(Var(splashes[0], kv_sprite_index), KR(spr_splash));
        EXPECT_EQ(Var(splashes[0], kv_depth), -6);
        EXPECT_EQ(level.Slot(KSLOT(ID)), splashes[0]->id);
        EXPECT_EQ(level.Slot(KSLOT(isfloating)), 0);
    }
    {
        std::vector<std::string> rows = GroundLevel("");
        for (int32_t r = 3; r < 8; ++r) rows[size_t(r)].replace(8, 10, std::string(10, 'w'));
        CHeroLevel level(rows);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Hold(kKeyRight);
        for (int32_t step = 0; step < 120 && level.Slot(KSLOT(isswim)) == 0; ++step) level.Step();
        ASSERT_EQ(level.Slot(KSLOT(isswim)), 1);
        EXPECT_TRUE(level.game.harness.Instances(KR(obj_smoke)).empty());
    }
}

// Holding the down arrow on the ground ducks: the mask becomes the small one,
// the lower 16 rows only; letting go stands the hero up again.
TEST(HeroGround, TheDownArrowDucksWithTheSmallMask) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    EXPECT_EQ(level.Builtin(kv_bbox_top), 96 + 5);
    level.SetSlot(KSLOT(skidnow), 1);
    level.Hold(kKeyDown);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 1);
    EXPECT_EQ(level.Slot(KSLOT(skidnow)), 0);
    EXPECT_EQ(level.Builtin(kv_mask_index), level.game.manifest.Find("sprite", "spr_smallmask"));
    EXPECT_EQ(level.Builtin(kv_bbox_top), 96 + 16);
    EXPECT_EQ(level.Builtin(kv_bbox_bottom), 96 + 31);
    level.Step(10);
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 1) << "as long as the key is held";
    level.Release(kKeyDown);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 0);
    EXPECT_EQ(level.Builtin(kv_mask_index), level.game.manifest.Find("sprite", "spr_bigmask"));
    EXPECT_EQ(level.Builtin(kv_bbox_top), 96 + 5);
}

// No duck in the air, carrying, spinning, just after a throw, or as the frog.
TEST(HeroGround, TheHeroDucksOnlyOnTheGroundWithEmptyHands) {
    const struct {
        const char* what;
        double form;
        int32_t var;
        double value;
    } cases[] = {{"frog", 6, KSLOT(isduck), 0},         {"in the air", 1, KSLOT(jumpnow), 2},
                 {"carrying", 1, KSLOT(holding), 2},    {"spinning", 1, KSLOT(stompstyle), 1},
                 {"throwing", 11, KSLOT(firing), 3}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(""), {}, c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.what);
        if (c.var == KSLOT(jumpnow)) SetVar(level.Hero(), kv_y, 60); // high above the ground
        level.SetSlot(c.var, c.value);
        level.Hold(kKeyDown);
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(isduck)), 0);
    }
}

// A hero whose box lies wholly below the room becomes the dead hero, made 32
// pixels above the room's bottom at the hero's x; one far above is held at
// -48.
TEST(HeroGround, FallingOutOfTheRoom) {
    std::vector<std::string> rows(8, std::string(10, '.'));
    rows[1][3] = 'p';
    CHeroLevel level(rows);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    const int32_t dead = level.game.manifest.Find("object", "obj_deadpelko");
    double top = 0; // the box's top when the last step began
    for (int32_t steps = 0; level.Hero() != nullptr && steps < 200; ++steps) {
        top = level.Builtin(kv_bbox_top);
        level.Step();
        if (level.Hero() != nullptr) {
            ASSERT_LE(top, 128) << "a box reaching down to the room's bottom edge is not a fall";
        }
    }
    ASSERT_EQ(level.Hero(), nullptr);
    EXPECT_GT(top, 128);
    const std::vector<Instance*> bodies = level.game.harness.Instances(dead);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Var(bodies[0], kv_x), 48);
    EXPECT_EQ(Var(bodies[0], kv_y), 128 - 32);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty()) << level.game.dialogs.dialogs.front().text;

    level.game.harness.End();
    CHeroLevel high(rows);
    ASSERT_TRUE(high.Start()) << high.game.harness.Error();
    SetVar(high.Hero(), kv_y, -100);
    SetVar(high.Hero(), kv_vspeed, 0);
    high.Step();
    EXPECT_NEAR(high.Now().y, -48 + high.Now().vspeed, kNear) << "held at -48, then this step's fall";
}

// The ground's and ceilings' slopes collide by exact triangles: the filled
// columns of their top and bottom rows, for every piece.
TEST(HeroGround, SlopePiecesCollideByExactTriangles) {
    const struct {
        const char* object;
        int32_t width, topFirst, topLast, bottomFirst, bottomLast;
    } pieces[] = {
        {"obj_slope_r", 32, 30, 31, 0, 31},   {"obj_slope_l", 32, 0, 1, 0, 31},
        {"obj_slope_sr", 16, 15, 15, 0, 15},  {"obj_slope_sl", 16, 0, 0, 0, 15},
        {"obj_islope_r", 32, 0, 31, 30, 31},  {"obj_islope_l", 32, 0, 31, 0, 1},
        {"obj_islope_sr", 16, 0, 15, 15, 15}, {"obj_islope_sl", 16, 0, 15, 0, 0},
    };
    std::vector<std::string> rows(9, std::string(20, '.'));
    rows[1][3] = 'p';
    std::map<char, std::string> extra;
    for (size_t i = 0; i < std::size(pieces); ++i) {
        rows[3 + i / 4 * 2][(i % 4) * 4] = char('a' + i);
        extra[char('a' + i)] = pieces[i].object;
    }
    CHeroLevel level(rows, extra);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Instance* hero = level.Hero();
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const auto& p = pieces[i];
        const int32_t object = level.game.manifest.Find("object", p.object);
        const double x = double((i % 4) * 64), y = double((3 + i / 4 * 2) * 16);
        for (int32_t column = 0; column < p.width; ++column) {
            const std::tuple<int32_t, int32_t, int32_t> edges[] = {{0, p.topFirst, p.topLast},
                                                                    {15, p.bottomFirst, p.bottomLast}};
            for (const auto& [row, first, last] : edges) {
                const bool in = kb_collision_point(hero, hero, x + column, y + row, object, 1.0, 0.0) > 0.5;
                EXPECT_EQ(in, column >= first && column <= last) << p.object << " row " << row << " column " << column;
            }
        }
    }
}

// The stop block placed on the room's top edge is a solid column from 96
// pixels above the room down to 15 pixels into it.
TEST(HeroGround, TheStopBlockIsAColumnAboveTheRoom) {
    std::vector<std::string> rows(9, std::string(20, '.'));
    rows[0][5] = 'S';
    rows[6][2] = 'p';
    CHeroLevel level(rows, {{'S', "obj_stopblock"}});
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Instance* stop = level.game.harness.First(level.game.manifest.Find("object", "obj_stopblock"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(Var(stop, kv_bbox_left), 80);
    EXPECT_EQ(Var(stop, kv_bbox_right), 95);
    EXPECT_EQ(Var(stop, kv_bbox_top), -96);
    EXPECT_EQ(Var(stop, kv_bbox_bottom), 15);
}

// A level 20 cells wide, 12 high, on ground whose top is at 176, the hero
// standing at (48, 144), and what the test adds as (character, column, row).
struct SCell {
    char c;
    size_t column, row;
};
std::vector<std::string> Tall(const std::vector<SCell>& cells) {
    std::vector<std::string> rows(12, std::string(20, '.'));
    rows[9][3] = 'p';
    rows[11] = std::string(20, '#');
    for (const SCell& cell : cells) rows[cell.row][cell.column] = cell.c;
    return rows;
}

// The hero stands on ground when its box's bottom row or the row under it
// meets ground; a pixel higher it is in the air, and so is a hero rising.
TEST(HeroGround, OnTheGroundByTheRowUnderTheFeet) {
    const struct {
        double y, vspeed, jumpnow, gravity;
    } cases[] = {{96, 0, 0, 0}, {95, 0, 2, 0.3}, {96, -1, 2, 0.3}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(testing::Message() << "y " << c.y << " vspeed " << c.vspeed);
        SetVar(level.Hero(), kv_y, c.y);
        SetVar(level.Hero(), kv_vspeed, c.vspeed);
        level.Step();
        EXPECT_EQ(level.Now().jumpnow, c.jumpnow);
        EXPECT_NEAR(level.Now().gravity, c.gravity, kNear);
    }
}

// The wall tests look below the head: moving into a wall takes its top 4
// rows out, the push-out while rising its top 8; a hero whose middle near
// the head is inside the solid is left where it is.
TEST(HeroGround, WallsAreTestedBelowTheHead) {
    const struct {
        const char* what;
        size_t wallColumn;       // the wall cell, in row 6: y 96 to 111
        double x, y, hspeed, vspeed;
        double xAfter, hspeedAfter;
    } cases[] = {
        {"walking into it", 4, 62, 90, 1, 0, 59, 0},
        {"only the top 4 rows against it", 4, 62, 103, 1, 0, 63, 1},
        {"the top 5 rows against it", 4, 62, 102, 1, 0, 59, 0},
        {"embedded", 4, 66, 90, 1, 0, 66, 0},
        {"rising, the top 9 rows beside it", 4, 62, 98, 0, -2, 59, 0},
        {"rising, only the top 8 rows beside it", 4, 62, 99, 0, -2, 62, 0},
        {"rising, a wall on the left", 2, 50, 90, 0.5, -2, 53, 0},
    };
    for (const auto& c : cases) {
        CHeroLevel level(Tall({{'#', c.wallColumn, 6}}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.what);
        SetVar(level.Hero(), kv_x, c.x);
        SetVar(level.Hero(), kv_y, c.y);
        SetVar(level.Hero(), kv_hspeed, c.hspeed);
        SetVar(level.Hero(), kv_vspeed, c.vspeed);
        level.SetSlot(KSLOT(isjump), 1); // in the air since the last step: no friction
        level.Step();
        EXPECT_NEAR(level.Now().x, c.xAfter, kNear);
        EXPECT_NEAR(level.Now().hspeed, c.hspeedAfter, kNear);
    }
}

// A head bump pushes the hero down out of the ceiling, unless its feet are
// on ground (here one-way ground it rises through).
TEST(HeroGround, ACeilingBumpPushesDownOnlyWithoutGroundAtTheFeet) {
    for (const bool footing : {false, true}) {
        std::vector<SCell> cells = {{'#', 3, 8}}; // the ceiling, y 128 to 143
        if (footing) cells.push_back({'=', 3, 10});
        CHeroLevel level(Tall(cells));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(footing);
        SetVar(level.Hero(), kv_y, 135); // the box from 140 to 166, its top 4 rows in the ceiling
        SetVar(level.Hero(), kv_vspeed, -1);
        level.Step();
        EXPECT_EQ(level.Plays("snd_bump"), 1u);
        EXPECT_NEAR(level.Now().vspeed, 1.3, kNear);
        EXPECT_NEAR(level.Now().y, (footing ? 135 : 138) + 1.3, kNear) << "pushed until only the top row meets it";
    }
}

// Two slope pieces that both meet the hero (a staircase of steep slopes
// going down to the right) each pull it in the same step.
TEST(HeroGround, TwoSlopesPullTwice) {
    std::vector<std::string> rows = GroundLevel(".....L", "....L");
    CHeroLevel level(rows);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    // The box covers 75 to 84 and ends at 106, just above the upper piece's
    // surface (107 at column 75) and within 8 pixels of both.
    SetVar(level.Hero(), kv_x, 80);
    SetVar(level.Hero(), kv_y, 75);
    SetVar(level.Hero(), kv_hspeed, 1.5);
    level.Hold(kKeyRight);
    level.Step();
    EXPECT_NEAR(level.Now().y, 75 + 1.5 + 1.5, kNear);
}

} // namespace
