// The blow pipes: the push on the hero in front of each opening, and the
// bubbles each pipe's two spouts blow while it is near the view.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kPipeX = 192, kPipeY = 96;

struct Pipe {
    const char* object;
    bool sideways;
    double blow;                  // -1 up or left, 1 down or right
    double heroX, heroY;          // the hero's box's top-left, in the push zone
};
// The pipes at (192, 96); the hero's box starts in each one's zone.
const Pipe kPipes[] = {
    {"obj_blowpipe_top", false, -1, 200, 40},
    {"obj_blowpipe_bottom", false, 1, 200, 116},
    {"obj_blowpipe_left", true, -1, 140, 96},
    {"obj_blowpipe_right", true, 1, 232, 96},
};

// Open air, 24 cells wide and 20 high, the still hero in the top-left corner:
// no ground to land on in any pipe's zone.
std::vector<std::string> AirRows() {
    std::vector<std::string> rows = OpenGroundRows();
    rows[9] = rows[8];
    rows.resize(20, rows[8]);
    return rows;
}

void PutHeroBox(Instance* hero, double left, double top) {
    SetVar(hero, kv_x, Var(hero, kv_x) + left - Var(hero, kv_bbox_left));
    SetVar(hero, kv_y, Var(hero, kv_y) + top - Var(hero, kv_bbox_top));
}

double Speed(Instance* hero, const Pipe& p) { return Var(hero, p.sideways ? kv_hspeed : kv_vspeed); }

// The speeds the still hero has after each of n steps in the zone, put back
// at the same place before each.
std::vector<double> Pushes(CEnemyRoom& room, const Pipe& p, int32_t n) {
    std::vector<double> seen;
    for (int32_t t = 0; t < n; ++t) {
        PutHeroBox(room.Hero(), p.heroX, p.heroY);
        room.Step();
        seen.push_back(Speed(room.Hero(), p) * p.blow);
    }
    return seen;
}

// In front of a pipe the hero gains 0.25 a step the way it blows until he
// goes 4 that way; one already faster is left as he is.
TEST(BlowPipes, EachPipePushesTheHeroUpToFour) {
    std::vector<double> rising;
    for (int32_t t = 1; t <= 16; ++t) rising.push_back(0.25 * t);
    rising.push_back(4);
    rising.push_back(4);
    for (const Pipe& p : kPipes) {
        SCOPED_TRACE(p.object);
        CEnemyRoom room(AirRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        room.Make(p.object, kPipeX, kPipeY);
        EXPECT_EQ(Pushes(room, p, 18), rising);
        SetVar(room.Hero(), p.sideways ? kv_hspeed : kv_vspeed, 5 * p.blow);
        EXPECT_EQ(Pushes(room, p, 2), (std::vector<double>{5, 5})) << "not sped up further";
        // Out of the zone nothing changes.
        SetVar(room.Hero(), p.sideways ? kv_hspeed : kv_vspeed, 0);
        PutHeroBox(room.Hero(), 16, 16);
        room.Step();
        EXPECT_EQ(Speed(room.Hero(), p), 0);
    }
}

// In forms 6 and 14 the hero floats through unless he carries something; a
// wall 9 pixels ahead of him stops the sideways push.
TEST(BlowPipes, LightFormsFloatThroughEmptyHandedAndAWallStopsTheSidewaysPush) {
    for (const double form : {6.0, 14.0}) {
        for (const double holding : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "form " << form << " holding " << holding);
            CEnemyRoom room(OpenGroundRows());
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SetGlobal(gvar_state, form);
            SetSlot(room.Hero(), KSLOT(holding), holding);
            room.Make(kPipes[0].object, kPipeX, kPipeY);
            EXPECT_EQ(Pushes(room, kPipes[0], 1).front(), holding == 1 ? 0.25 : 0);
        }
    }
    for (const Pipe& p : {kPipes[2], kPipes[3]}) {
        SCOPED_TRACE(p.object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        room.Make(p.object, kPipeX, kPipeY);
        PutHeroBox(room.Hero(), p.heroX, p.heroY);
        // The wall's near edge on the column 9 pixels ahead of his x, then one further.
        const double hx = Var(room.Hero(), kv_x);
        Instance* wall = room.Make("obj_solid", p.blow > 0 ? hx + 9 : hx - 9 - 15, 0);
        SetVar(wall, kv_image_yscale, 20);
        EXPECT_EQ(Pushes(room, p, 3), (std::vector<double>{0, 0, 0}));
        SetVar(wall, kv_x, Var(wall, kv_x) + p.blow);
        EXPECT_EQ(Pushes(room, p, 1), (std::vector<double>{0.25})) << "a wall further on";
    }
}

// The bubbles each spout blew, in order: where they started, across the
// opening.
struct Puffs {
    std::vector<double> spout0, spout1; // offsets from the pipe's edge
};

Puffs Blown(CEnemyRoom& room, const Pipe& p, Instance* pipe, int32_t steps) {
    Puffs puffs;
    std::set<int32_t> seen;
    for (int32_t t = 0; t < steps; ++t) {
        room.Step();
        for (Instance* b : room.All("obj_blownbubble")) {
            if (!seen.insert(b->id).second) continue;
            const double across = p.sideways ? Var(b, kv_ystart) - Var(pipe, kv_y) : Var(b, kv_xstart) - Var(pipe, kv_x);
            const double out = p.sideways ? Var(b, kv_xstart) - Var(pipe, kv_x) : Var(b, kv_ystart) - Var(pipe, kv_y);
            EXPECT_EQ(out, p.blow > 0 ? 16 : 0) << "from the mouth";
            const double speed = p.sideways ? Var(b, kv_hspeed) : Var(b, kv_vspeed);
            EXPECT_NEAR(speed * p.blow, 6 - 0.2, 1e-5) << "blown out at 6, a step of its friction since";
            (across < 16 ? puffs.spout0 : puffs.spout1).push_back(across);
        }
    }
    return puffs;
}

// Each spout blows a bubble every 5 to 10 steps, from the fifth step, and
// sweeps across its half of the opening and back: spout 0 from 2 to 13 and
// back to 1, spout 1 from 23 to 29 and back to 17.
TEST(BlowPipes, TheSpoutsSweepTheirBubblesAcrossTheOpening) {
    for (const Pipe& p : kPipes) {
        SCOPED_TRACE(p.object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        PutHeroBox(room.Hero(), 16, 16);
        Instance* pipe = room.Make(p.object, kPipeX, kPipeY);
        const Puffs first = Blown(room, p, pipe, 4);
        EXPECT_TRUE(first.spout0.empty() && first.spout1.empty()) << "nothing before the fifth step";
        const Puffs puffs = Blown(room, p, pipe, 300);
        ASSERT_GE(puffs.spout0.size(), 30u);
        ASSERT_GE(puffs.spout1.size(), 30u);
        ASSERT_LE(puffs.spout0.size(), 60u) << "at most one every 5 steps";
        std::vector<double> sweep0 = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2};
        std::vector<double> sweep1 = {23, 22, 21, 20, 19, 18, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 28};
        EXPECT_EQ(std::vector<double>(puffs.spout0.begin(), puffs.spout0.begin() + 25), sweep0);
        EXPECT_EQ(std::vector<double>(puffs.spout1.begin(), puffs.spout1.begin() + 20), sweep1);
    }
}

// A pipe far from the view blows nothing, and its sweep waits; the top
// pipe's spout 0 still blows 300 pixels below the view's top, where spout 1
// has stopped.
TEST(BlowPipes, OnlyAPipeNearTheViewBlows) {
    struct ViewCase {
        double x, y;
        bool spout0, spout1;
    };
    const ViewCase cases[] = {{600, 96, false, false}, {192, 300, true, false}, {192, 240, true, true}};
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        std::vector<std::string> rows = OpenGroundRows();
        for (std::string& row : rows) row.resize(48, row.back());
        rows.resize(30, std::string(48, '.'));
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* pipe = room.Make(kPipes[0].object, c.x, c.y);
        const Puffs puffs = Blown(room, kPipes[0], pipe, 60);
        EXPECT_EQ(!puffs.spout0.empty(), c.spout0);
        EXPECT_EQ(!puffs.spout1.empty(), c.spout1);
        if (!c.spout0) {
            EXPECT_EQ(CTheGame::Slot(pipe, KSLOT(wii)), 0) << "its sweep waits";
        }
        if (!c.spout1) {
            EXPECT_EQ(CTheGame::Slot(pipe, KSLOT(pii)), 5) << "its sweep waits";
        }
        EXPECT_GT(Var(pipe, kv_alarm, 0), 0) << "its spouts keep their time";
    }
}

} // namespace
