// Vines: the head a bumped vine block releases climbs a pixel a step and
// leaves a climbable piece in every cell above the block until ground or the
// room's top; a vine grown on a room warp leaves a way out above the room,
// which takes the hero who climbs up into it to the warp's room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "HeroTestKit.h"

namespace {

// Where the pieces were placed, in order, and the steps between them.
struct Growth {
    std::vector<double> ys;
    std::vector<int64_t> steps;
};

Growth Grow(CTheGame& game, int32_t limit) {
    Growth g;
    size_t seen = 0;
    for (int32_t t = 0; t < limit; ++t) {
        game.harness.Step(1);
        const std::vector<Instance*> pieces = game.harness.Instances(KR(obj_vine));
        for (size_t k = seen; k < pieces.size(); ++k) {
            g.ys.push_back(Var(pieces[k], kv_y));
            g.steps.push_back(t);
        }
        seen = pieces.size();
    }
    return g;
}

// The hero bumps a vine block: as it lands the head comes out with
// snd_sprout; it leaves a piece in each cell above the block, one every 16
// steps, none in the block's own cell, and ends at the room's top, leaving
// nothing above a plain vine.
TEST(Vines, AVineGrowsFromItsBlockToTheTopOfTheRoom) {
    std::vector<std::string> rows = OpenGroundRows();
    rows[7][10] = 'v';
    CEnemyRoom room(rows, {{'v', "obj_block_vine"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* hero = room.Hero();
    SetVar(hero, kv_x, 168);
    SetVar(hero, kv_y, 112 + 11);
    room.Step();
    SetVar(hero, kv_x, 16);
    SetVar(hero, kv_y, 16);
    room.Step(6);
    EXPECT_EQ(room.Count("obj_viner"), 0u);
    room.Step();
    Instance* head = room.First("obj_viner");
    ASSERT_NE(head, nullptr) << "made as the block lands";
    EXPECT_EQ(Var(head, kv_x), 160);
    EXPECT_EQ(Var(head, kv_ystart), 112);
    EXPECT_EQ(CTheGame::Slot(head, KSLOT(warp)), 0);
    EXPECT_EQ(room.Plays("snd_sprout"), 1);

    const Growth g = Grow(room.game, 140);
    EXPECT_EQ(g.ys, (std::vector<double>{96, 80, 64, 48, 32, 16, 0}));
    for (size_t k = 1; k < g.steps.size(); ++k) EXPECT_EQ(g.steps[k] - g.steps[k - 1], 16) << k;
    for (Instance* piece : room.All("obj_vine")) {
        EXPECT_EQ(Var(piece, kv_x), 160);
        EXPECT_NEAR(Var(piece, kv_image_speed), 0.15, 1e-6);
    }
    EXPECT_EQ(room.Count("obj_viner"), 0u) << "gone through the top";
    EXPECT_EQ(room.Count("obj_vinewarp"), 0u) << "a plain vine leaves nothing";
}

// Ground over the block ends the vine before its first piece; the block's
// own piece and a solid beside it in its row do not.
TEST(Vines, GroundAboveTheBlockEndsTheVine) {
    for (const bool roofed : {true, false}) {
        SCOPED_TRACE(roofed ? "ground over the block" : "ground beside it");
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        room.Make("obj_block_vine", 160, 112);
        if (roofed) room.Make("obj_solid", 160, 96);
        else room.Make("obj_solid", 168, 112);
        room.Make("obj_viner", 160, 112);
        room.Step(20);
        EXPECT_EQ(room.Count("obj_viner"), roofed ? 0u : 1u);
        EXPECT_EQ(room.Count("obj_vine"), roofed ? 0u : 1u);
    }
}

// The vine's room is read where it starts: a room warp's own room, or the
// next room for a next-room warp, kept when the warp goes; its warp stands
// just above the room's top.
TEST(Vines, AVineOnAWarpLeavesAWayToTheWarpsRoomAboveTheRoom) {
    for (const char* warp : {"obj_warproom", "obj_warpnextroom"}) {
        SCOPED_TRACE(warp);
        CEnemyRoom room(OpenGroundRows());
        const int32_t target = room.game.AddRoom("rmVineTop", OpenGroundRows(), 16, EnemyLegend());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* w = room.Make(warp, 160, 112);
        SetSlot(w, KSLOT(myroom), target);
        Instance* head = room.Make("obj_viner", 160, 112);
        kb_instance_destroy(w, w);
        EXPECT_EQ(CTheGame::Slot(head, KSLOT(warp)), 1);
        const double expected = std::string(warp) == "obj_warproom" ? target : CurrentRoom() + 1;
        EXPECT_EQ(CTheGame::Slot(head, KSLOT(myroom)), expected);
        room.Step(140);
        Instance* way = room.First("obj_vinewarp");
        ASSERT_NE(way, nullptr);
        EXPECT_EQ(Var(way, kv_x), 160);
        EXPECT_EQ(Var(way, kv_y), -16);
        EXPECT_EQ(CTheGame::Slot(way, KSLOT(myroom)), expected);
    }
}

// Only a climbing hero wholly above the room's top goes through.
TEST(Vines, TheVineWarpTakesOnlyAClimbingHeroWhollyAboveTheRoom) {
    struct WarpCase {
        double jumpnow, bottom;
        bool goes;
    };
    const WarpCase cases[] = {{3, 0, true}, {3, 1, false}, {2, -4, false}};
    for (const WarpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "jumpnow " << c.jumpnow << ", bottom at " << c.bottom);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* way = room.Make("obj_vinewarp", 160, -16);
        SetSlot(way, KSLOT(myroom), 7);
        Instance* hero = room.Hero();
        SetVar(hero, kv_x, 168);
        SetVar(hero, kv_y, Var(hero, kv_y) + c.bottom - Var(hero, kv_bbox_bottom));
        SetSlot(hero, KSLOT(jumpnow), c.jumpnow);
        room.Step();
        EXPECT_EQ(room.Count("obj_pelko"), c.goes ? 0u : 1u);
        EXPECT_EQ(CTheGame::Slot(room.game.First(kr_obj_persistent), KSLOT(goto)) == 7, c.goes);
    }
}

// The whole way: a vine grown on a room warp, the hero climbs it with the up
// arrow to its top and on into the warp's room.
TEST(Vines, TheHeroClimbsAWarpVineIntoTheWarpsRoom) {
    std::vector<std::string> next(9, std::string(20, '.'));
    next[6][3] = 'p';
    next[8] = std::string(20, '#');
    CHeroLevel level(GroundLevel(""));
    const int32_t target = level.game.AddRoom("rmVineTop", next, 16, HeroLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* w = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 96, 112, KR(obj_warproom))));
    SetSlot(w, KSLOT(myroom), target);
    kb_instance_create(nullptr, nullptr, 96, 112, KR(obj_viner));
    level.Step(140);
    ASSERT_EQ(level.game.harness.Instances(KR(obj_vine)).size(), 7u);
    ASSERT_NE(level.game.First(kr_obj_vinewarp), nullptr);

    SetVar(level.Hero(), kv_x, 104);
    level.Hold(kKeyUp);
    bool climbed = false;
    for (int32_t t = 0; t < 300 && CurrentRoom() != target; ++t) {
        level.Step();
        if (level.Hero() != nullptr && level.Now().jumpnow == 3) climbed = true;
    }
    EXPECT_TRUE(climbed);
    EXPECT_EQ(CurrentRoom(), target);
}

} // namespace
