// The fence climber and the fence spark: their way along the fence, round
// its ends and onto its other side, the heading their placement gives them,
// the hero's touch and fence punch, and the killers that reach them on each
// side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HazardTouchKit.h"

namespace {

constexpr double kNear = 1e-4;
// The fence: one stretched piece from (64, 64) to (223, 159).
constexpr double kFenceLeft = 64, kFenceTop = 64, kFenceRight = 223, kFenceBottom = 159;
const std::map<char, std::string> kCrawlers = {{'S', "obj_netskorv"}, {'Z', "obj_netspark"}};

void PutFence(CHazardRoom& room) {
    Instance* fence = room.Make("obj_climb", kFenceLeft, kFenceTop);
    SetVar(fence, kv_image_xscale, (kFenceRight + 1 - kFenceLeft) / 16);
    SetVar(fence, kv_image_yscale, (kFenceBottom + 1 - kFenceTop) / 16);
}

// Where it was and what it did, step by step.
struct Crawl {
    double x, y, hspeed, vspeed, depth, bam, sprite, frame;
};
Crawl Now(Instance* c) {
    return {Var(c, kv_x),     Var(c, kv_y),           Var(c, kv_hspeed),          Var(c, kv_vspeed),
            Var(c, kv_depth), CTheGame::Slot(c, KSLOT(bam)), Var(c, kv_sprite_index), Var(c, kv_image_index)};
}

// The 32 x 32 grid, lying on both others, sets it off down; the 32 x 16
// grid right, the 16 x 32 up, anything else left.
TEST(FenceCrawlers, ThePlacementGivesTheHeading) {
    const struct {
        double x, y, ready;
    } cases[] = {{64, 64, 0}, {64, 80, 1}, {80, 64, 2}, {80, 80, 3}, {64.5, 64, 3}};
    CHazardRoom room(HazardField(20, 10));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    for (const char* name : {"obj_netskorv", "obj_netspark"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " at " << c.x << ", " << c.y);
            Instance* crawler = room.Make(name, c.x, c.y);
            EXPECT_EQ(CTheGame::Slot(crawler, KSLOT(ready)), c.ready);
            EXPECT_EQ(CTheGame::Slot(crawler, KSLOT(bam)), 0);
            EXPECT_NEAR(Var(crawler, kv_image_speed), 0.15, kNear);
            EXPECT_EQ(Var(crawler, kv_depth), 0) << "on the near side";
        }
    }
}

// Set off at room start at 0.75 along its axis, it crawls over the fence;
// in the step its box has left the fence it stops (the climber showing its
// turn, still), 10 steps later it is on the other side going back, and 9
// steps after that (the alarm the turn sets is counted once in the same
// step) it looks for the fence's end again: at the far end it turns back
// to the near side. It never leaves its axis.
TEST(FenceCrawlers, CrawlToTheFencesEndAndRoundToItsOtherSide) {
    const struct {
        const char* name;
        size_t row, col; // its cell
        bool across;     // along x, else along y
        double way;      // its first way along the axis
        double turnFrame; // the climber's turning picture there
    } cases[] = {
        {"obj_netskorv", 5, 6, true, 1, 1},  // right from (96, 80)
        {"obj_netspark", 6, 8, false, 1, 0}, // down from (128, 96)
        {"obj_netskorv", 6, 9, false, -1, 1}, // up from (144, 96)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from row " << c.row << ", column " << c.col);
        std::vector<std::string> rows = HazardField(30, 14);
        rows[c.row][c.col] = c.name == std::string("obj_netskorv") ? 'S' : 'Z';
        CHazardRoom room(rows, kCrawlers);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        PutFence(room);
        const bool climber = c.name == std::string("obj_netskorv");
        Instance* crawler = room.First(c.name);
        ASSERT_NE(crawler, nullptr);
        const double startX = Var(crawler, kv_x), startY = Var(crawler, kv_y);
        EXPECT_EQ(Var(crawler, c.across ? kv_hspeed : kv_vspeed), 0.75 * c.way) << "set off at room start";
        // To the first end.
        int32_t steps = 0;
        while (Now(crawler).bam == 0 && steps < 400) {
            room.Step();
            ++steps;
        }
        Crawl at = Now(crawler);
        const double moved = 0.75 * (steps - 1);
        EXPECT_NEAR(c.across ? at.x : at.y, (c.across ? startX : startY) + c.way * moved, kNear);
        EXPECT_EQ(c.across ? at.y : at.x, c.across ? startY : startX) << "off its axis";
        if (c.across) {
            EXPECT_EQ(Var(crawler, kv_bbox_left), kFenceRight + 1) << "its box just past the fence's end";
        } else if (c.way > 0) {
            EXPECT_EQ(Var(crawler, kv_bbox_top), kFenceBottom + 1);
        } else {
            EXPECT_EQ(Var(crawler, kv_bbox_bottom), kFenceTop - 1);
        }
        EXPECT_EQ(at.hspeed, 0);
        EXPECT_EQ(at.vspeed, 0);
        if (climber) {
            EXPECT_EQ(at.sprite, room.game.manifest.Find("sprite", "spr_netskorvturn"));
            EXPECT_EQ(at.frame, c.turnFrame);
            EXPECT_EQ(Var(crawler, kv_image_speed), 0);
        }
        room.Step(9);
        EXPECT_EQ(Now(crawler).x, at.x) << "standing while it turns";
        EXPECT_EQ(Now(crawler).y, at.y);
        EXPECT_EQ(Now(crawler).depth, 0);
        room.Step();
        Crawl back = Now(crawler);
        EXPECT_EQ(back.depth, 10) << "on the far side";
        EXPECT_EQ(c.across ? back.hspeed : back.vspeed, -0.75 * c.way);
        EXPECT_EQ(c.across ? back.vspeed : back.hspeed, 0);
        EXPECT_EQ(back.sprite, room.game.manifest.Find("sprite", climber ? "spr_netskorv2" : "spr_spark"));
        room.Step(8);
        EXPECT_EQ(Now(crawler).bam, 1);
        room.Step();
        EXPECT_EQ(Now(crawler).bam, 0) << "looking for the end again";
        // To the other end, and round to the near side.
        steps = 0;
        while (Now(crawler).bam == 0 && steps < 400) {
            room.Step();
            ++steps;
        }
        ASSERT_LT(steps, 400);
        if (c.across) {
            EXPECT_EQ(Var(crawler, kv_bbox_right), kFenceLeft - 1);
        } else if (c.way > 0) {
            EXPECT_EQ(Var(crawler, kv_bbox_bottom), kFenceTop - 1);
        } else {
            EXPECT_EQ(Var(crawler, kv_bbox_top), kFenceBottom + 1);
        }
        room.Step(10);
        back = Now(crawler);
        EXPECT_EQ(back.depth, 0) << "back on the near side";
        EXPECT_EQ(c.across ? back.hspeed : back.vspeed, 0.75 * c.way);
        EXPECT_EQ(c.across ? back.y : back.x, c.across ? startY : startX) << "off its axis";
        if (climber) {
            EXPECT_EQ(back.sprite, room.game.manifest.Find("sprite", "spr_netskorv"));
        }
    }
}

// Off any fence it stops in its first step, turns 10 steps later, moves 9
// steps the other way and, still off the fence, stops again, changing side
// at every turn.
TEST(FenceCrawlers, OffTheFenceItTurnsInPlace) {
    std::vector<std::string> rows = HazardField(30, 14);
    rows[5][6] = 'S';
    CHazardRoom room(rows, kCrawlers);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* crawler = room.First("obj_netskorv");
    room.Step();
    EXPECT_EQ(Now(crawler).bam, 1);
    EXPECT_EQ(Now(crawler).x, 96);
    room.Step(10);
    EXPECT_EQ(Now(crawler).depth, 10);
    room.Step(9);
    EXPECT_EQ(Now(crawler).depth, 10);
    EXPECT_NEAR(Now(crawler).x, 96 - 0.75 * 9, kNear) << "9 steps back before it looked again";
    EXPECT_EQ(Now(crawler).hspeed, 0);
    room.Step(10);
    EXPECT_EQ(Now(crawler).depth, 0);
    EXPECT_EQ(Now(crawler).hspeed, 0.75);
}

// The climber on the near side is an enemy to the hero's touch; on the far
// side only his fence punch reaches it, star power or not. The spark cannot
// be stomped, and on the far side nothing of him touches it.
TEST(FenceCrawlers, TheHeroTouch) {
    const struct {
        const char* name;
        bool far;
        double kk;
        TouchCase touch;
    } cases[] = {
        {"obj_netskorv", false, 0, {"side", 10, -8, {}, Touch::kHurt}},
        {"obj_netskorv", false, 0, {"side, invincible", 10, -8, {.invincible = 1}, Touch::kNothing}},
        {"obj_netskorv", false, 0, {"plain stomp", 0, -28, {}, Touch::kSquash}},
        {"obj_netskorv", false, 0, {"spin", 0, -28, {.stompstyle = 1}, Touch::kSpinKill}},
        {"obj_netskorv", false, 0, {"star power", 10, -8, {}, Touch::kNothing, 0, true}},
        {"obj_netskorv", false, 1, {"punching the near side", 10, -8, {}, Touch::kHurt}},
        {"obj_netskorv", true, 0, {"far side", 10, -8, {}, Touch::kNothing}},
        {"obj_netskorv", true, 0, {"far side, spin", 0, -28, {.stompstyle = 1}, Touch::kNothing}},
        {"obj_netskorv", true, 1, {"punching the far side", 10, -8, {}, Touch::kKilled}},
        {"obj_netskorv", true, 1, {"punching, star power", 10, -8, {}, Touch::kKilled, 0, true}},
        {"obj_netspark", false, 0, {"side", 10, -8, {}, Touch::kHurt}},
        {"obj_netspark", false, 0, {"plain stomp", 0, -28, {}, Touch::kHurt}},
        {"obj_netspark", false, 0, {"spin", 0, -28, {.stompstyle = 1}, Touch::kBounce}},
        {"obj_netspark", false, 0, {"spin in the shoe", 0, -28, {.stompstyle = 1}, Touch::kBounce, 2}},
        {"obj_netspark", false, 0, {"star power", 10, -8, {}, Touch::kNothing, 0, true}},
        {"obj_netspark", true, 1, {"far side, punching", 10, -8, {}, Touch::kNothing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.far ? " far" : " near") << ": " << c.touch.what);
        CHazardRoom room(HazardField(20, 10));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        // Made during play it has no speed; off any fence it stands turning.
        Instance* crawler = room.Make(c.name, 160, 96);
        if (c.far) SetVar(crawler, kv_depth, 10);
        SetVar(crawler, kv_image_speed, 0);
        SetSlot(room.Hero(), KSLOT(kk), c.kk);
        EXPECT_EQ(TouchOnce(room, crawler, c.touch), c.touch.outcome);
        if (c.touch.outcome == Touch::kSquash) {
            Instance* body = room.First("obj_enemy_stomped");
            EXPECT_EQ(Var(body, kv_x), 160);
            EXPECT_EQ(Var(body, kv_y), 96 + 16);
            EXPECT_EQ(Var(body, kv_sprite_index), room.game.manifest.Find("sprite", "spr_shell"));
        }
        if (c.touch.outcome == Touch::kSpinKill) {
            EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_x), 160);
            EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_y), 96);
        }
        if (c.touch.outcome == Touch::kKilled) {
            Instance* body = room.First("obj_enemy_dead");
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(Var(body, kv_x), 160 - 8);
            EXPECT_EQ(Var(body, kv_y), 96 + 16);
            EXPECT_EQ(Var(body, kv_sprite_index), room.game.manifest.Find("sprite", "spr_shell"));
            EXPECT_EQ(room.Count("obj_100pts"), 1u) << "the first points of the hero's chain";
        }
    }
}

// On the far side the shell, the bricks, the held round wumpet, star power
// and the hero's projectiles pass it by; the explosion and the pow killer
// kill it on either side. On the near side the climber dies to all of them;
// the spark stops a projectile, which bursts on it, and lives.
TEST(FenceCrawlers, TheKillersByTheSide) {
    for (const char* name : {"obj_netskorv", "obj_netspark"}) {
        for (const bool far : {false, true}) {
            for (const KillerStub& k : KillerStubs()) {
                SCOPED_TRACE(testing::Message() << name << (far ? " far" : " near") << ": " << k.killer << " held "
                                                << k.held << " harmpelko " << k.harmpelko << " thrown " << k.thrown);
                CHazardRoom room(HazardField(20, 10));
                ASSERT_TRUE(room.Start()) << room.game.harness.Error();
                Instance* crawler = room.Make(name, 160, 96);
                const int32_t id = crawler->id;
                if (far) SetVar(crawler, kv_depth, 10);
                Instance* killer = room.MakeKiller(k, 168, 100);
                ASSERT_NE(killer, nullptr);
                const int32_t killerId = killer->id;
                room.Step();
                const std::string object = k.killer;
                const bool everywhere = object == "obj_explosion" || object == "obj_powkiller" || object == "obj_stomp";
                const bool spark = name == std::string("obj_netspark");
                const bool dies = k.kills && (everywhere || !far) && !(spark && k.projectile);
                EXPECT_EQ(Instance_FindById(id) != nullptr, !dies);
                // A thrown round wumpet or a held shell that kills leaves a body of its own too.
                const bool spent = (object == "obj_roundwumpet_hold" && k.thrown) || (object == "obj_shell" && k.held);
                EXPECT_EQ(room.Count("obj_enemy_dead"), (dies ? 1u : 0u) + (dies && spent ? 1u : 0u));
                if (spark && k.projectile) {
                    const bool bursts = !far;
                    EXPECT_EQ(Instance_FindById(killerId) == nullptr, bursts) << "the projectile's hit";
                    EXPECT_EQ(room.Count("obj_100pts"), 0u);
                }
            }
        }
    }
}

// Out of the room by any edge, the top too, a crawler is gone.
TEST(FenceCrawlers, GoneOutOfTheRoomByAnyEdge) {
    for (const char* name : {"obj_netskorv", "obj_netspark"}) {
        SCOPED_TRACE(name);
        CHazardRoom room(HazardField(20, 10));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* crawler = room.Make(name, 160, -10);
        const int32_t id = crawler->id;
        SetVar(crawler, kv_vspeed, -2);
        SetSlot(crawler, KSLOT(bam), 1); // no edge test
        room.Step(5);
        EXPECT_EQ(Instance_FindById(id), nullptr);
    }
}

} // namespace
