// What every bumpable block shares: its solid piece goes with it, and while
// it rises it throws up the hero (vspeed -2) and the carryables (-3) that
// touch it; at rest, going down, or rising by less than the engine's
// tolerance it does nothing to them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "HeroTestKit.h"
#include "object/Object_Class.h"
#include "object/Object_Main.h"
#include "sprite/Sprite_Main.h"

void kls_Object_obj_key_Step_2(Instance* self, Instance* other);

namespace {

// The vspeed of each object's instance as its end step begins: what the
// collision phase left it.
std::map<int32_t, double> g_endStepSpeed;
void RecordSpeed(Instance* self, Instance*) { g_endStepSpeed[self->object_index] = Var(self, kv_vspeed); }
void RecordKeySpeed(Instance* self, Instance* other) {
    RecordSpeed(self, other);
    kls_Object_obj_key_Step_2(self, other);
}

// The parent as the game holds it: object 142 with no parent of its own,
// the question block's picture as its look and mask, visible, neither solid
// nor persistent, at depth -1.
TEST(BlockParent, TheParentAsTheGameHoldsIt) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    EXPECT_EQ(Object_Find("obj_parblock"), 142);
    const GameObject* parent = Object_GetByIndex(142);
    ASSERT_NE(parent, nullptr);
    EXPECT_LT(parent->m_parent, 0);
    EXPECT_EQ(parent->m_sprite, Sprite_Find("spr_qblock"));
    EXPECT_LT(parent->m_mask, 0) << "its sprite is its mask";
    EXPECT_EQ(parent->m_depth, -1);
    EXPECT_TRUE(parent->IsVisible());
    EXPECT_FALSE(parent->IsSolid());
    EXPECT_FALSE(parent->IsPersistent());
}

// A block of the family with nothing of its own, moving at the speed given,
// 4 pixels into the hero or the key above it.
TEST(BlockParent, ARisingBlockThrowsUpWhatTouchesIt) {
    const struct {
        const char* who;
        double blockSpeed;
        double thrown; // the vspeed it is left with; 0 untouched
    } cases[] = {
        {"obj_pelko", -2, -2},        {"obj_pelko", -0.5, -2}, {"obj_pelko", 0, 0},
        {"obj_pelko", 2, 0},          {"obj_pelko", -0.000005, 0},
        {"obj_key", -2, -3},          {"obj_key", -0.5, -3},   {"obj_key", 0, 0},
        {"obj_key", 2, 0},            {"obj_key", -0.000005, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.who << " on a block at speed " << c.blockSpeed);
        CEnemyRoom room(OpenGroundRows());
        const int32_t probe = room.game.AddProbe("obj_blockprobe");
        room.game.manifest.objects.back().parent = "obj_parblock";
        room.game.manifest.objects.back().sprite = "spr_qblock";
        room.game.SetCode("kls_Object_obj_pelko_Step_2", RecordSpeed);
        room.game.SetCode("kls_Object_obj_key_Step_2", RecordSpeed);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* block = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 160, 96, probe)));
        ASSERT_NE(block, nullptr);
        SetVar(block, kv_vspeed, c.blockSpeed);
        Instance* who = room.Hero();
        if (std::string(c.who) == "obj_pelko") {
            SetVar(who, kv_x, 168);
            SetVar(who, kv_y, 96 - 32 + 4);
        } else {
            who = room.Make("obj_key", 160, 96 - 16 + 4);
        }
        SetVar(who, kv_gravity, 0);
        g_endStepSpeed.clear();
        room.Step();
        EXPECT_EQ(g_endStepSpeed[who->object_index], c.thrown);
    }
}

// The real hero standing on a coin block, and a key lying on one, when a
// bumper bumps it: thrown up in each step they touch it while it rises,
// not at all while it stands.
TEST(BlockParent, WhatStandsOnABumpedBlockIsThrownWhileItRises) {
    for (const bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "the hero" : "a key");
        std::vector<std::string> rows(9, std::string(40, '.'));
        rows[6][3] = 'p';
        rows[8] = std::string(40, '#');
        rows[6][12] = 'q';
        CHeroLevel level(rows, {{'q', "obj_block_coin"}});
        level.game.SetCode("kls_Object_obj_key_Step_2", RecordKeySpeed);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        const int32_t coinBlock = level.game.manifest.Find("object", "obj_block_coin");
        Instance* block = level.game.harness.First(coinBlock);
        Instance* who = level.Hero();
        if (hero) {
            SetVar(who, kv_x, 200);
            SetVar(who, kv_y, 96 - 32);
        } else {
            who = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 192, 96 - 16, KR(obj_key))));
        }
        level.Step(5); // the key settles
        std::vector<double> speeds;
        auto seen = [&] { return hero ? Var(who, kv_vspeed) : g_endStepSpeed[KR(obj_key)]; };
        for (int32_t t = 0; t < 10; ++t) {
            g_endStepSpeed.clear();
            level.Step();
            speeds.push_back(seen());
        }
        EXPECT_EQ(speeds, std::vector<double>(10, 0)) << "standing on a block at rest";
        Instance* bumper = Instance_FindById(
            int32_t(kb_instance_create(nullptr, nullptr, 188, 92, level.game.manifest.Find("object", "obj_blockbumper"))));
        level.Step();
        kb_instance_destroy(bumper, bumper);
        const double startY = Var(who, kv_y);
        speeds.clear();
        for (int32_t t = 0; t < 3; ++t) {
            g_endStepSpeed.clear();
            level.Step();
            speeds.push_back(seen());
            EXPECT_LT(Var(block, kv_vspeed), 0) << "still rising";
        }
        EXPECT_EQ(speeds, std::vector<double>(3, hero ? -2 : -3));
        if (hero) {
            EXPECT_LT(Var(who, kv_y), startY - 3) << "the hero goes up with it";
        }
    }
}

// Destroying a block destroys the piece named by its mysolid and nothing
// else; a mysolid naming no instance destroys nothing.
TEST(BlockParent, ABlockTakesItsSolidPieceWithIt) {
    const struct {
        const char* what;
        bool pieceGoneFirst;
        double mysolid; // 0: the block's own piece
        int32_t solidsLost;
    } cases[] = {
        {"its own piece", false, 0, 1},
        {"a piece already gone", true, 0, 0},
        {"no one", false, kNoone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* block = room.Make("obj_block_coin", 160, 64);
        room.Make("obj_block_coin", 192, 64);
        Instance* piece = Instance_FindById(int32_t(CTheGame::Slot(block, KSLOT(mysolid))));
        ASSERT_NE(piece, nullptr);
        if (c.pieceGoneFirst) kb_instance_destroy(piece, piece);
        if (c.mysolid != 0) SetSlot(block, KSLOT(mysolid), c.mysolid);
        const size_t solids = room.Count("obj_solid");
        kb_instance_destroy(block, block);
        room.Step();
        EXPECT_EQ(room.Count("obj_block_coin"), 1u);
        EXPECT_EQ(room.Count("obj_solid"), solids - size_t(c.solidsLost));
        EXPECT_NE(room.Hero(), nullptr);
        EXPECT_TRUE(room.game.dialogs.dialogs.empty());
    }
}

} // namespace
