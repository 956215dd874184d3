// The effect objects: each as the game holds it and as long as it lasts (a
// puff through its frames once, a shard until it has left the room, a
// bubble until it has all but stopped), the spin smoke's flying stars, and a
// level played with the real hero leaving none of them behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BrickTestKit.h"
#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-6;

// Each effect made alone in open air: what its creation sets, and the step
// in which it is gone. The puffs end with their animation: frames over
// frame speed, the engine's wrap counting the steps its sum takes to reach
// the last frame's end (a sum of 0.2s falls a hair short at 30 steps, so
// those puffs take one more).
TEST(EffectObjects, EachEndsWithItsAnimation) {
    const struct {
        const char* object;
        const char* sprite;
        double depth, imageSpeed;
        int32_t lasts; // the step in which it is gone, from its creation
    } cases[] = {
        {"obj_smoke", "spr_smoke", -1, 0.3, 30},
        {"obj_statuesmoke", "spr_statuesmoke", -6, 0.2, 31},
        {"obj_spinsmoke", "spr_smoke", 0, 0.3, 30},
        {"obj_spinthump", "spr_spinthump", -6, 0.3, 7},
        {"obj_sparkletrail", "spr_sparkles", 0, 0.2, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* effect = room.Make(c.object, 160, 48);
        EXPECT_EQ(Var(effect, kv_sprite_index), room.game.manifest.Find("sprite", c.sprite));
        EXPECT_EQ(Var(effect, kv_depth), c.depth);
        EXPECT_NEAR(Var(effect, kv_image_speed), c.imageSpeed, kNear);
        EXPECT_EQ(Var(effect, kv_visible), 1);
        int32_t gone = 0;
        while (room.Count(c.object) > 0 && gone < 100) {
            room.Step();
            ++gone;
        }
        EXPECT_EQ(gone, c.lasts);
    }
}

// A shard sent upwards rises, falls under gravity 0.3 and is removed only
// once it is wholly out of the room, in the step it leaves: not while any
// of it is still inside, whatever the view shows. The thrown brick's shard
// does the same and flashes through its frames on the way.
TEST(EffectObjects, AShardFallsUntilItHasLeftTheRoom) {
    for (const char* object : {"obj_shard", "obj_shard_flash"}) {
        SCOPED_TRACE(object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        const double roomHeight = Var(nullptr, kv_room_height);
        Instance* shard = room.Make(object, 160, 100);
        EXPECT_NEAR(Var(shard, kv_gravity), 0.3, kNear);
        const bool flashes = std::string(object) == "obj_shard_flash";
        EXPECT_NEAR(Var(shard, kv_image_speed), flashes ? 0.5 : 0, kNear);
        kb_motion_set(shard, shard, 90, 3);
        double highest = 100, lastY = 100, lastSpeed = -3;
        std::vector<double> frames;
        int32_t steps = 0;
        while (room.Count(object) > 0 && steps < 200) {
            room.Step();
            ++steps;
            if (room.Count(object) == 0) break;
            lastY = Var(shard, kv_y);
            lastSpeed = Var(shard, kv_vspeed);
            highest = std::min(highest, lastY);
            frames.push_back(Var(shard, kv_image_index));
        }
        EXPECT_LT(highest, 90) << "it rose first";
        EXPECT_LT(lastY, roomHeight) << "a part of it was still inside in its last step";
        EXPECT_GE(lastY + lastSpeed + 0.3, roomHeight) << "it went in the step that took it out";
        EXPECT_EQ(room.Count(object), 0u);
        if (flashes) EXPECT_NE(frames.front(), frames.back());
        else EXPECT_EQ(frames.back(), 0);
    }
}

// A bubble slows by 0.2 a step from the speed it was given and bursts in
// the first step that finds it below 0.1; one given less bursts in its
// first step.
TEST(EffectObjects, ABubbleBurstsOnceItHasAllButStopped) {
    const struct {
        double speed;
        int32_t lasts;
    } cases[] = {{2, 11}, {0.3, 3}, {0.05, 1}, {0, 1}}; // 0.3 slows to 0.1, not below it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* bubble = room.Make("obj_blownbubble", 160, 100);
        EXPECT_NEAR(Var(bubble, kv_image_alpha), 0.8, kNear);
        EXPECT_NEAR(Var(bubble, kv_friction), 0.2, kNear);
        EXPECT_EQ(Var(bubble, kv_depth), 0);
        kb_motion_set(bubble, bubble, 45, c.speed);
        int32_t gone = 0;
        while (room.Count("obj_blownbubble") > 0 && gone < 100) {
            room.Step();
            ++gone;
        }
        EXPECT_EQ(gone, c.lasts);
    }
}

// The spin smoke sounds its stomp as it is made; its four stars fly out
// diagonally from the puff's centre, 2 pixels a step sideways and 1 up and
// down, until alarm 1 hides them 16 steps after it was made (made between
// steps, its first draw already shows the first spread: 15 draws, the last
// 30 and 15 pixels out); the puff itself is drawn at its place every step.
TEST(EffectObjects, TheSpinSmokesStarsFlyOutFor16Steps) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* smoke = room.Make("obj_spinsmoke", 160, 48);
    EXPECT_EQ(room.Plays("snd_spinstomp"), 1);
    EXPECT_TRUE(room.PlainPlays("snd_spinstomp"));
    EXPECT_EQ(CTheGame::Slot(smoke, KSLOT(starx)), 0);
    EXPECT_EQ(CTheGame::Slot(smoke, KSLOT(starstop)), 0);
    EXPECT_EQ(Var(smoke, kv_alarm, 0), 1);
    EXPECT_EQ(Var(smoke, kv_alarm, 1), 16);
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    const int32_t star = room.game.manifest.Find("sprite", "spr_spinstar");
    const int32_t puff = room.game.manifest.Find("sprite", "spr_smoke");
    std::vector<double> spreads; // sideways spread of each draw with stars
    for (int32_t step = 1; step <= 20; ++step) {
        device->draws.clear();
        room.Step();
        const std::vector<Drawn> puffs = DrawnAt(*device, puff);
        ASSERT_EQ(puffs.size(), 1u) << "step " << step;
        const std::vector<Drawn> stars = DrawnAt(*device, star);
        if (stars.empty()) continue;
        ASSERT_EQ(stars.size(), 4u) << "step " << step;
        // Each star's centre (its origin is its middle) about the puff's centre.
        std::map<std::pair<double, double>, int> corners;
        for (const Drawn& s : stars) {
            const double dx = s.x + 4 - (puffs[0].x + 8), dy = s.y + 4 - (puffs[0].y + 8);
            EXPECT_NEAR(std::fabs(dx), 2 * std::fabs(dy), 0.01) << "step " << step;
            ++corners[{dx > 0 ? 1 : -1, dy > 0 ? 1 : -1}];
        }
        EXPECT_EQ(corners.size(), 4u) << "one star to each corner";
        spreads.push_back(std::fabs(stars[0].x + 4 - (puffs[0].x + 8)));
    }
    device->keepDraws = false;
    ASSERT_EQ(spreads.size(), 15u);
    EXPECT_NEAR(spreads.front(), 2, 0.01);
    EXPECT_NEAR(spreads.back(), 30, 0.01);
    EXPECT_EQ(CTheGame::Slot(smoke, KSLOT(starstop)), 1);
}

// The real hero in a level: a brick broken with his head, six skids to and
// fro, a wumpet spin-stomped. Every effect they made is gone 600 steps
// later.
TEST(EffectObjects, NoneIsLeftAfterPlay) {
    const char* const effects[] = {"obj_shard",   "obj_shard_flash", "obj_blownbubble", "obj_smoke",
                                   "obj_statuesmoke", "obj_spinsmoke", "obj_spinthump", "obj_sparkletrail"};
    std::vector<std::string> rows = BrickLevel({"", "", "", "...b"});
    for (std::string& row : rows) row.resize(40, row.back());
    CBrickLevel level(rows, 1, {{'w', "obj_wumpet"}});
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    std::map<std::string, std::set<int32_t>> made; // the ids of each effect seen
    auto step = [&](int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            level.Step();
            for (const char* e : effects)
                for (Instance* i : level.All(e)) made[e].insert(i->id);
        }
    };

    level.Press(kKeyShift, 30);
    step(60);
    ASSERT_EQ(level.Count("obj_brick"), 0u) << "broken";

    for (int32_t skid = 0; skid < 6; ++skid) {
        const int32_t from = skid % 2 == 0 ? kKeyRight : kKeyLeft, to = skid % 2 == 0 ? kKeyLeft : kKeyRight;
        level.Hold(from);
        step(25);
        level.Release(from);
        level.Hold(to);
        step(14);
        level.Release(to);
    }
    step(20);

    // Coming down spinning on a wumpet just below.
    const HeroNow at = level.Now();
    level.Make("obj_wumpet", at.x - 8, 112);
    SetVar(level.Hero(), kv_y, at.y - 48);
    SetVar(level.Hero(), kv_vspeed, 1);
    level.SetSlot(KSLOT(stompstyle), 1);
    level.SetSlot(KSLOT(jumpnow), 1);
    level.SetSlot(KSLOT(word), 1); // in a jump, as the spin's take-off leaves him
    for (int32_t i = 0; i < 40 && level.Count("obj_wumpet") > 0; ++i) step(1);
    ASSERT_EQ(level.Count("obj_wumpet"), 0u) << "spin-stomped";

    EXPECT_EQ(made["obj_shard"].size(), 4u);
    EXPECT_GE(made["obj_smoke"].size(), 6u) << "a puff or more each skid";
    EXPECT_EQ(made["obj_spinsmoke"].size(), 1u);
    level.Step(600);
    for (const char* e : effects) EXPECT_EQ(level.Count(e), 0u) << e;
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

} // namespace
