// The question blocks: the real hero jumping into a coin block, the bump's
// rise and fall, what each block gives and when, for the hero's head and for
// the bumps of anything else, the multicoin period, the power-up table, the
// activation block's rhythm, the enemy on a rising block and a used block.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "HeroTestKit.h"
#include "object/Object_Class.h"
#include "object/Object_Main.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr double kBlockX = 160, kBlockY = 64;
constexpr int32_t kPeriodEnd = 201; // alarm 2 of a period begun by a coin in step 1

// A room with one block of the kind at (160, 64), bumped by the still hero's
// head or by a block bumper in the steps a test chooses.
class CBlockRoom {
public:
    explicit CBlockRoom(const std::string& block) : m_name(block) {}
    bool Start() {
        if (!room.Start()) return false;
        block = room.Make(m_name, kBlockX, kBlockY);
        HeroAway();
        return block != nullptr;
    }

    // The hero's head in the strip under the block, or far from it; at rest.
    void HeroUnder() { PutHero(Var(block, kv_x) + 8, Var(block, kv_ystart) + 11); }
    void HeroAway() { PutHero(awayX, 16); }

    // Runs steps 0 to n - 1, the hero's head against the block in the steps
    // heroAt, a bumper over it in the steps outsideAt; after runs after each.
    void Run(int32_t n, const std::set<int32_t>& heroAt, const std::set<int32_t>& outsideAt = {},
             const std::function<void(int32_t)>& after = {}) {
        for (int32_t t = 0; t < n; ++t) {
            if (heroAt.count(t) != 0) HeroUnder();
            else HeroAway();
            Instance* bumper = outsideAt.count(t) != 0 ? room.Make("obj_blockbumper", kBlockX - 4, kBlockY - 4) : nullptr;
            room.Step();
            if (bumper != nullptr) kb_instance_destroy(bumper, bumper);
            if (after) after(t);
        }
        HeroAway();
    }

    size_t Count(const std::string& object) const { return room.Count(object); }
    bool Empty() const {
        return Var(block, kv_sprite_index) == room.game.manifest.Find("sprite", "spr_qblock_empty");
    }

    CEnemyRoom room{OpenGroundRows()};
    Instance* block = nullptr;
    double awayX = 16; // where the hero stands when he is away from the block

private:
    void PutHero(double x, double y) {
        SetVar(room.Hero(), kv_x, x);
        SetVar(room.Hero(), kv_y, y);
        SetVar(room.Hero(), kv_vspeed, 0);
    }
    std::string m_name;
};

// The first step from which the object has an instance, -1 for none.
int32_t FirstStepWith(CBlockRoom& r, int32_t n, const std::set<int32_t>& heroAt, const std::set<int32_t>& outsideAt,
                      const std::string& object) {
    int32_t first = -1;
    r.Run(n, heroAt, outsideAt, [&](int32_t t) {
        if (first < 0 && r.Count(object) > 0) first = t;
    });
    return first;
}

// The six blocks as the game holds them: their numbers, all children of
// the block parent, visible, neither solid nor persistent, at depth 1 with
// the square mask, and their 16-pixel pictures with the frames they turn
// through; the used look is one frame.
TEST(QuestionBlocks, TheBlocksAsTheGameHoldsThem) {
    CBlockRoom r("obj_block_coin");
    ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
    const struct {
        const char* block;
        int32_t index;
        const char* sprite;
        int32_t frames;
    } cases[] = {
        {"obj_block_coin", 23, "spr_qblock", 4},          {"obj_block_multicoin", 24, "spr_qblock", 4},
        {"obj_block_multicoin_shroom", 25, "spr_qblock", 4}, {"obj_block_sprout", 26, "spr_qblock", 4},
        {"obj_block_vine", 28, "spr_qblock", 4},          {"obj_block_pipenet", 29, "spr_activationblock", 1},
        {nullptr, -1, "spr_qblock_empty", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block != nullptr ? c.block : c.sprite);
        const CSprite* sprite = Sprite_Get(Sprite_Find(c.sprite));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetNumber(), c.frames);
        EXPECT_EQ(sprite->GetWidth(), 16);
        EXPECT_EQ(sprite->GetHeight(), 16);
        EXPECT_EQ(sprite->GetXOrigin(), 0);
        EXPECT_EQ(sprite->GetYOrigin(), 0);
        if (c.block == nullptr) continue;
        EXPECT_EQ(Object_Find(c.block), c.index);
        const GameObject* object = Object_GetByIndex(c.index);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_parent, KR(obj_parblock));
        EXPECT_EQ(object->m_sprite, Sprite_Find(c.sprite));
        EXPECT_EQ(object->m_mask, Sprite_Find("spr_square"));
        EXPECT_EQ(object->m_depth, 1);
        EXPECT_TRUE(object->IsVisible());
        EXPECT_FALSE(object->IsSolid());
        EXPECT_FALSE(object->IsPersistent());
    }
    EXPECT_EQ(Sprite_Find("spr_qblock_empty"), 82);
}

// Every block puts an invisible solid piece on its own cell, which stays
// there while the block moves; the frame speed is the block's own.
TEST(QuestionBlocks, EachPutsItsSolidPieceOnItsCell) {
    const struct {
        const char* block;
        double imageSpeed;
        const char* sprite;
    } cases[] = {
        {"obj_block_coin", 0.15, "spr_qblock"},        {"obj_block_multicoin", 0.15, "spr_qblock"},
        {"obj_block_multicoin_shroom", 0.15, "spr_qblock"}, {"obj_block_sprout", 0.15, "spr_qblock"},
        {"obj_block_vine", 0.15, "spr_qblock"},        {"obj_block_pipenet", 0, "spr_activationblock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        CBlockRoom r(c.block);
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        EXPECT_NEAR(Var(r.block, kv_image_speed), c.imageSpeed, 1e-6);
        EXPECT_EQ(Var(r.block, kv_sprite_index), r.room.game.manifest.Find("sprite", c.sprite));
        EXPECT_EQ(Var(r.block, kv_depth), 1);
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(ready)), 0);
        Instance* piece = Instance_FindById(int32_t(CTheGame::Slot(r.block, KSLOT(mysolid))));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->object_index, KR(obj_solid));
        EXPECT_EQ(Var(piece, kv_x), kBlockX);
        EXPECT_EQ(Var(piece, kv_y), kBlockY);
        r.Run(3, {0});
        EXPECT_EQ(Var(piece, kv_y), kBlockY) << "the piece stays put while the block rises";
    }
}

// The real hero jumps into a coin block from below: the coin comes out at
// once, counted, and its 100 points come when it ends 16 pixels above; the
// block rises 8 pixels in 4 steps and is back in 4 more, then empty and
// still solid: a second jump gives nothing and stops at the block.
TEST(QuestionBlocks, TheHeroJumpingIntoACoinBlockGetsOneCoin) {
    std::vector<std::string> rows(9, std::string(40, '.'));
    rows[6][3] = 'p';
    rows[4][3] = 'q';
    rows[8] = std::string(40, '#');
    CHeroLevel level(rows, {{'q', "obj_block_coin"}});
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const int32_t coinBlock = level.game.manifest.Find("object", "obj_block_coin");
    const int32_t popping = level.game.manifest.Find("object", "obj_blockcoin");
    Instance* block = level.game.harness.First(coinBlock);
    const double score = View(kv_score);
    level.Press(kKeyShift, 30);
    int32_t bumpedAt = -1;
    std::vector<double> rise; // the block's height above its cell from the bump on
    for (int32_t t = 0; t < 40 && rise.size() < 10; ++t) {
        level.Step();
        if (bumpedAt < 0 && level.game.harness.First(popping) != nullptr) {
            bumpedAt = t;
            Instance* coin = level.game.harness.First(popping);
            EXPECT_EQ(Var(coin, kv_xstart), 48);
            EXPECT_EQ(Var(coin, kv_ystart), 64) << "made at the block";
            EXPECT_EQ(CTheGame::Global(gvar_coins), 1) << "counted as it comes out";
            EXPECT_LE(level.Builtin(kv_bbox_top), 80) << "the head in the strip under the block";
        }
        if (bumpedAt >= 0) rise.push_back(64 - Var(block, kv_y));
    }
    ASSERT_GE(bumpedAt, 0) << "no coin";
    EXPECT_EQ(rise, (std::vector<double>{2, 4, 6, 8, 6, 4, 2, 0, 0, 0}));
    EXPECT_EQ(Var(block, kv_sprite_index), level.game.manifest.Find("sprite", "spr_qblock_empty"));
    EXPECT_EQ(View(kv_score), score) << "no points before the coin's flight ends";
    for (int32_t t = 0; t < 60 && level.game.harness.First(popping) != nullptr; ++t) level.Step();
    EXPECT_EQ(level.game.harness.First(popping), nullptr);
    Instance* points = level.game.harness.First(KR(obj_100pts));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Var(points, kv_ystart), 64 - 16);
    EXPECT_EQ(View(kv_score), score + 100);

    level.Step(60);
    level.Press(kKeyShift, 30);
    double highest = 1e9;
    for (int32_t t = 0; t < 60; ++t) {
        level.Step();
        highest = std::min(highest, level.Builtin(kv_bbox_top));
    }
    EXPECT_EQ(CTheGame::Global(gvar_coins), 1);
    EXPECT_EQ(level.game.harness.Instances(popping).size(), 0u);
    EXPECT_GE(highest, 64 + 15) << "the used block is solid: the head gets no higher than its bottom row";
    EXPECT_EQ(Var(block, kv_y), 64);
}

// What each block gives, and the step it comes in, counted from the bump:
// the hero's head starts a bump in the block's step, another bumper in the
// collision phase, so the block's alarms are a step nearer then. The coin
// block's coin comes at once for the hero and at the top of the bump for the
// others; the multicoin blocks' coin a step after the hero's bump; the rest
// give at the landing, 7 steps after the bump, as alarm 1, armed in alarm
// 0's own phase, counts its first step there and then. What comes out
// starts where the block is at that moment: a coin given on the way up
// starts as high as the block has risen.
TEST(QuestionBlocks, WhatABumpGivesAndWhen) {
    const struct {
        const char* block;
        bool hero;
        const char* given;
        int32_t at;
        double y;
    } cases[] = {
        {"obj_block_coin", true, "obj_blockcoin", 0, kBlockY},
        {"obj_block_coin", false, "obj_blockcoin", 4, kBlockY - 6},
        {"obj_block_multicoin", true, "obj_blockcoin", 1, kBlockY - 2},
        {"obj_block_multicoin", false, "obj_blockcoin", 4, kBlockY - 6},
        {"obj_block_multicoin_shroom", true, "obj_blockcoin", 1, kBlockY - 2},
        {"obj_block_multicoin_shroom", false, "obj_blockcoin", 4, kBlockY - 6},
        {"obj_block_sprout", true, "obj_powerupsprout", 7, kBlockY},
        {"obj_block_sprout", false, "obj_powerupsprout", 7, kBlockY},
        {"obj_block_vine", true, "obj_viner", 7, kBlockY},
        {"obj_block_vine", false, "obj_viner", 7, kBlockY},
        {"obj_block_pipenet", true, "obj_pipenet_activator", 7, kBlockY},
        {"obj_block_pipenet", false, "obj_pipenet_activator", 7, kBlockY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.hero ? " by the hero" : " by a bumper"));
        CBlockRoom r(c.block);
        // A signal lives 2 steps; here it stays to be counted.
        if (std::string(c.given) == "obj_pipenet_activator")
            r.room.game.SetCode("kls_Object_obj_pipenet_activator_Alarm_0", [](Instance*, Instance*) {});
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        const std::set<int32_t> at0 = {0};
        EXPECT_EQ(FirstStepWith(r, 12, c.hero ? at0 : std::set<int32_t>{}, c.hero ? std::set<int32_t>{} : at0, c.given),
                  c.at);
        EXPECT_EQ(r.Count(c.given), 1u);
        Instance* given = r.room.First(c.given);
        EXPECT_EQ(Var(given, kv_xstart), kBlockX);
        EXPECT_EQ(Var(given, kv_ystart), c.y);
        EXPECT_EQ(Var(r.block, kv_y), kBlockY);
        EXPECT_EQ(Var(r.block, kv_vspeed), 0);
    }
}

// The bump's path: the hero's bump rises 4 steps and falls 4; a bumper's
// starts after the step's motion, so the block rises and falls 3 steps, 6
// pixels, and its alarm 1 finds it home.
TEST(QuestionBlocks, TheBumpsPath) {
    for (const bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "the hero" : "a bumper");
        CBlockRoom r("obj_block_multicoin");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        std::vector<double> rise;
        std::vector<double> ready;
        r.Run(10, hero ? std::set<int32_t>{0} : std::set<int32_t>{}, hero ? std::set<int32_t>{} : std::set<int32_t>{0},
              [&](int32_t) {
                  rise.push_back(kBlockY - Var(r.block, kv_y));
                  ready.push_back(CTheGame::Slot(r.block, KSLOT(ready)));
              });
        if (hero) EXPECT_EQ(rise, (std::vector<double>{2, 4, 6, 8, 6, 4, 2, 0, 0, 0}));
        else EXPECT_EQ(rise, (std::vector<double>{0, 2, 4, 6, 4, 2, 0, 0, 0, 0}));
        EXPECT_EQ(ready, (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0})) << "armed again at the landing";
    }
}

// The multicoin block: a coin a bump for the 200 steps after its first
// coin; the first bump after them gives one last coin and empties it, and so
// does a period that ends while a bump is under way. A landing in the step
// the period ends comes first in that step's alarms and arms it once more.
TEST(QuestionBlocks, TheMulticoinPeriod) {
    const struct {
        const char* what;
        std::set<int32_t> bumps;
        double coins;
        bool empty;
    } cases[] = {
        {"bumps in the period", {0, 20, 40, 180}, 4, false},
        {"the first bump after it", {0, 205, 230}, 2, true},
        {"the period ends under a bump", {0, 197, 230}, 2, true},
        {"the landing in the period's last step", {0, 194, 220, 240}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockRoom r("obj_block_multicoin");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        std::vector<double> cointime;
        r.Run(260, c.bumps, {}, [&](int32_t t) {
            if (t == kPeriodEnd - 1 || t == kPeriodEnd) cointime.push_back(CTheGame::Slot(r.block, KSLOT(cointime)));
        });
        EXPECT_EQ(cointime, (std::vector<double>{1, 2}));
        EXPECT_EQ(CTheGame::Global(gvar_coins), c.coins);
        EXPECT_EQ(r.Empty(), c.empty);
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(ready)), c.empty ? 1 : 0);
    }
}

// The multicoin block with a mushroom: coins in its period, then the next
// bump gives no coin and its landing grows a mushroom, once; a period that
// ends between a bump and its coin makes that bump the mushroom's, one that
// ends after the coin leaves the mushroom to the next bump.
TEST(QuestionBlocks, TheMulticoinMushroom) {
    const struct {
        const char* what;
        std::set<int32_t> hero, outside;
        double coins;
        int32_t mushroomAt; // -1 none
    } cases[] = {
        {"bumps in the period", {0, 20}, {}, 2, -1},
        {"the first bump after it", {0, 205, 230}, {}, 1, 212},
        {"the period ends after a bump's coin", {0, 197, 220}, {}, 2, 227},
        {"the period ends with a bump's coin due", {0, 200}, {}, 1, 207},
        {"a bumper's coin due past the period", {0}, {199}, 1, 206},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockRoom r("obj_block_multicoin_shroom");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        int32_t mushroomAt = -1;
        size_t sprouts = 0;
        double x = 0, y = 0, sprite = -1, id = -1;
        r.Run(260, c.hero, c.outside, [&](int32_t t) {
            Instance* sprout = r.room.First("obj_powerupsprout");
            if (mushroomAt >= 0 || sprout == nullptr) return;
            mushroomAt = t;
            sprouts = r.Count("obj_powerupsprout");
            x = Var(sprout, kv_xstart), y = Var(sprout, kv_ystart), sprite = Var(sprout, kv_sprite_index);
            id = sprout->id;
        });
        EXPECT_EQ(CTheGame::Global(gvar_coins), c.coins);
        EXPECT_EQ(mushroomAt, c.mushroomAt);
        EXPECT_EQ(r.Empty(), c.mushroomAt >= 0);
        if (c.mushroomAt < 0) continue;
        EXPECT_EQ(sprouts, 1u);
        EXPECT_EQ(x, kBlockX);
        EXPECT_EQ(y, kBlockY);
        EXPECT_EQ(sprite, KR(spr_mushroom));
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(ID)), id);
        EXPECT_EQ(r.Count("obj_powerupsprout"), 0u) << "out by now";
        EXPECT_EQ(r.Count("obj_mushroom"), 1u);
    }
}

// The power-up block grows what its sprout names at its landing, then is
// empty; a value outside the table gives a sprout with no sprite, which
// holds nothing and is gone a step later, without a sound.
TEST(QuestionBlocks, ThePowerUpTable) {
    const struct {
        double sprout;
        const char* sprite; // "" none
    } cases[] = {
        {0, "spr_mushroom"}, {1, "spr_1up"},  {2, "spr_poison"}, {3, "spr_star"},
        {4, "spr_hobrinshoe"}, {5, ""},       {-1, ""},          {1.5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprout " << c.sprout);
        CBlockRoom r("obj_block_sprout");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(sprout)), 0) << "a mushroom unless told otherwise";
        SetSlot(r.block, KSLOT(sprout), c.sprout);
        std::vector<double> made; // x, y, sprite and id of each sprout as it appears
        std::set<int32_t> seen;
        r.Run(20, {0, 10}, {}, [&](int32_t) {
            for (Instance* sprout : r.room.All("obj_powerupsprout"))
                if (seen.insert(sprout->id).second)
                    made.insert(made.end(), {Var(sprout, kv_xstart), Var(sprout, kv_ystart),
                                             Var(sprout, kv_sprite_index), double(sprout->id)});
        });
        ASSERT_EQ(made.size(), 4u) << "one bump only";
        EXPECT_EQ(made[0], kBlockX);
        EXPECT_EQ(made[1], kBlockY);
        EXPECT_EQ(made[2], *c.sprite ? r.room.game.manifest.Find("sprite", c.sprite) : -1);
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(ID)), made[3]);
        EXPECT_TRUE(r.Empty());
        EXPECT_EQ(r.Count("obj_powerupsprout"), *c.sprite ? 1u : 0u) << "still coming out";
        EXPECT_EQ(r.room.Plays("snd_sprout"), *c.sprite ? 1 : 0) << "the sprout's own sound";
    }
}

// The vine block: a growing vine from its cell at the landing with its
// sound, then empty. The activation block: a signal with its sound at each
// landing, never empty; the hero's head resting under it bumps it again as
// soon as it is armed, 14 steps after each bump, as its alarm 2 too counts
// its first step in the phase that arms it.
TEST(QuestionBlocks, TheVineAndTheActivationBlock) {
    {
        CBlockRoom vine("obj_block_vine");
        ASSERT_TRUE(vine.Start()) << vine.room.game.harness.Error();
        vine.Run(30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        EXPECT_EQ(vine.Count("obj_viner"), 1u);
        EXPECT_EQ(vine.room.Plays("snd_sprout"), 1);
        EXPECT_TRUE(vine.room.PlainPlays("snd_sprout"));
        EXPECT_TRUE(vine.Empty());
    }

    CBlockRoom net("obj_block_pipenet");
    ASSERT_TRUE(net.Start()) << net.room.game.harness.Error();
    std::set<int32_t> resting;
    for (int32_t t = 0; t < 45; ++t) resting.insert(t);
    std::vector<int32_t> bumps, signals;
    bool wasRising = false;
    size_t made = 0;
    std::vector<std::pair<double, double>> signalsAt; // where each signal was, as it was made
    net.Run(45, resting, {}, [&](int32_t t) {
        const bool rising = Var(net.block, kv_vspeed) < 0;
        if (rising && !wasRising) bumps.push_back(t);
        wasRising = rising;
        const size_t now = size_t(net.room.Plays("snd_magic"));
        if (now > made) {
            signals.push_back(t), made = now;
            for (Instance* signal : net.room.All("obj_pipenet_activator"))
                signalsAt.push_back({Var(signal, kv_x), Var(signal, kv_y)});
        }
    });
    EXPECT_EQ(bumps, (std::vector<int32_t>{0, 14, 28, 42}));
    EXPECT_EQ(signals, (std::vector<int32_t>{7, 21, 35}));
    EXPECT_TRUE(net.room.PlainPlays("snd_magic"));
    EXPECT_EQ(Var(net.block, kv_sprite_index), net.room.game.manifest.Find("sprite", "spr_activationblock"));
    const std::vector<std::pair<double, double>> atTheBlock(3, {kBlockX, kBlockY});
    EXPECT_EQ(signalsAt, atTheBlock);
}

// A wumpet on a block the hero bumps is knocked out while the block rises,
// in any of its 4 rising steps, and never by the falling block, however
// much they overlap.
TEST(QuestionBlocks, ARisingBlockKnocksTheEnemyOnIt) {
    const double heightAfter[] = {kBlockY - 2, kBlockY - 4, kBlockY - 6, kBlockY - 8,
                                  kBlockY - 6, kBlockY - 4, kBlockY - 2, kBlockY};
    for (int32_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(testing::Message() << "on the block from step " << k);
        CBlockRoom r("obj_block_coin");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        r.Run(k, {0});
        // Standing on the block's cell at step 0, then 2 pixels into the block as it will be.
        Instance* wumpet = r.room.Make("obj_wumpet", kBlockX, heightAfter[k] - 14);
        r.Run(1, k == 0 ? std::set<int32_t>{0} : std::set<int32_t>{});
        const bool knocked = k < 4;
        EXPECT_EQ(r.Count("obj_wumpet"), knocked ? 0u : 1u);
        EXPECT_EQ(r.Count("obj_100pts"), knocked ? 1u : 0u);
        EXPECT_EQ(r.room.Plays("snd_kick"), knocked ? 1 : 0);
        if (!knocked) {
            EXPECT_TRUE(wumpet->IsLive());
        }
    }
}

// A used block ignores the hero's head and the bumpers: it stays on its
// cell, gives nothing and stays solid.
TEST(QuestionBlocks, AUsedBlockIgnoresEverything) {
    for (const char* block : {"obj_block_coin", "obj_block_sprout", "obj_block_vine", "obj_block_multicoin"}) {
        SCOPED_TRACE(block);
        CBlockRoom r(block);
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        if (std::string(block) == "obj_block_multicoin") {
            r.Run(230, {0, 205}); // past its period
        } else {
            r.Run(20, {0});
        }
        ASSERT_TRUE(r.Empty());
        const double coins = CTheGame::Global(gvar_coins);
        // A power-up out of its block is given too.
        auto givenNow = [&] { return r.Count("obj_powerupsprout") + r.Count("obj_mushroom") + r.Count("obj_viner"); };
        const size_t given = givenNow();
        std::set<int32_t> all;
        for (int32_t t = 0; t < 30; ++t) all.insert(t);
        r.Run(30, all, {0, 10, 20}, [&](int32_t) {
            EXPECT_EQ(Var(r.block, kv_y), kBlockY);
            EXPECT_EQ(Var(r.block, kv_vspeed), 0);
        });
        EXPECT_EQ(CTheGame::Global(gvar_coins), coins);
        EXPECT_EQ(givenNow(), given);
        EXPECT_EQ(CTheGame::Slot(r.block, KSLOT(ready)), 1);
        EXPECT_NE(Instance_FindById(int32_t(CTheGame::Slot(r.block, KSLOT(mysolid)))), nullptr) << "still solid";
    }
}

// A look given by a creation code stays until the block is used.
TEST(QuestionBlocks, AnotherLookStaysUntilUsed) {
    CBlockRoom r("obj_block_coin");
    ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
    const double brick = r.room.game.manifest.Find("sprite", "spr_brick");
    SetVar(r.block, kv_sprite_index, brick);
    r.Run(7, {0});
    EXPECT_EQ(Var(r.block, kv_sprite_index), brick);
    r.Run(1, {});
    EXPECT_TRUE(r.Empty());
}

// The rooms' question blocks that carry a creation code: what each sprouts
// or how it looks until it is used; every other sprouting block of those
// rooms holds a mushroom and every block looks like a question block.
TEST(QuestionBlocks, TheRoomsBlocksTakeTheirCodes) {
    const struct {
        const char* room;
        double x, y;
        const char* block;
        double sprout;
        const char* sprite;
    } cases[] = {
        {"rmTutorial", 544, 176, "obj_block_sprout", 1, "spr_qblock"},
        {"rmSeekingSwitchesB", 304, 368, "obj_block_sprout", 4, "spr_qblock"},
        {"rmSapphireShrine", 224, 16, "obj_block_sprout", 4, "spr_qblock"},
        {"rmSapphireShrine", 1840, 96, "obj_block_sprout", 0, "spr_brick"},
        {"rmSpectralAnalysisB", 512, 288, "obj_block_sprout", 4, "spr_qblock"},
        {"rmChromaticWavesB", 976, 256, "obj_block_coin", 0, "spr_brick"},
        {"rmPalaceOfLuminosityC", 1632, 64, "obj_block_sprout", 1, "spr_qblock"},
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    // A level is entered from a game under way: its switch pieces read the
    // switches' states that a new game sets.
    NewGame(game);
    const double question = game.manifest.Find("sprite", "spr_qblock");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.x << ", " << c.y);
        const int32_t room = game.manifest.Find("room", c.room);
        kb_room_goto(nullptr, nullptr, room);
        game.harness.Step(1);
        ASSERT_EQ(Var(nullptr, kv_room), room);
        const int32_t block = game.manifest.Find("object", c.block);
        Instance* coded = nullptr;
        for (Instance* i : game.harness.Instances(block)) {
            if (Var(i, kv_xstart) == c.x && Var(i, kv_ystart) == c.y) coded = i;
            bool hasCode = false;
            for (const auto& d : cases)
                hasCode |= std::string(d.room) == c.room && Var(i, kv_xstart) == d.x && Var(i, kv_ystart) == d.y;
            if (hasCode) continue;
            EXPECT_EQ(Var(i, kv_sprite_index), question) << "a block without a code at " << Var(i, kv_x);
            EXPECT_EQ(CTheGame::Slot(i, KSLOT(sprout)), 0);
        }
        ASSERT_NE(coded, nullptr);
        EXPECT_EQ(Var(coded, kv_sprite_index), game.manifest.Find("sprite", c.sprite));
        EXPECT_EQ(CTheGame::Slot(coded, KSLOT(sprout)), c.sprout) << "a coin block has none";
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// ------------------------------------------------------------ the power-up sprout

constexpr int32_t kSproutAt = 7;  // the step of the bump's landing, when the block grows it
constexpr int32_t kOutAt = 39;    // 32 steps later it is out

// Whether the game has code for the object: an item whose object has none
// yet is not made, as its sprout cannot know what it would do.
bool Written(const std::string& object) {
    const std::string prefix = "kls_Object_" + object + "_";
    for (int32_t row = 0; row < g_VortaneCodeCount; ++row) {
        const std::string name = g_VortaneCodes[row].function != nullptr ? g_VortaneCodes[row].name : "";
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && std::isupper(uint8_t(name[prefix.size()])))
            return true;
    }
    return false;
}

// Each power-up the block holds comes up out of the top, sounding a step
// after it appears, and 32 steps later it is its pick-up one block above the
// block, nothing else left: the walkers set off at a pixel a step along the
// block's top towards the hero. An item whose object is not written yet
// leaves nothing behind, neither sprout nor picture.
TEST(PowerUpSprout, EachPowerUpComesOutAndIsItsItem) {
    const struct {
        double sprout;
        const char* item;
        const char* sprite;
        bool walks;
    } cases[] = {
        {0, "obj_mushroom", "spr_mushroom", true}, {1, "obj_1up", "spr_1up", true},
        {2, "obj_poison", "spr_poison", true},     {3, "obj_star", "spr_star", false},
        {4, "obj_getshoe", "spr_hobrinshoe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CBlockRoom r("obj_block_sprout");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        SetSlot(r.block, KSLOT(sprout), c.sprout);
        std::vector<double> heights; // the sprout's y after each step it is there
        int64_t madeIn = -1;        // the game step it was made in
        r.Run(kOutAt + 1, {0}, {}, [&](int32_t) {
            Instance* sprout = r.room.First("obj_powerupsprout");
            if (sprout == nullptr) return;
            if (heights.empty()) madeIn = r.room.game.harness.StepsRun() - 1;
            heights.push_back(Var(sprout, kv_y));
        });
        ASSERT_EQ(heights.size(), size_t(kOutAt - kSproutAt));
        EXPECT_EQ(heights.front(), kBlockY - 0.5);
        EXPECT_EQ(heights.back(), kBlockY - 16);
        const std::vector<const HarnessSoundPlay*> sounds = PlaysOf(r.room.game, "snd_sprout");
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->step, madeIn + 1);
        EXPECT_TRUE(r.room.PlainPlays("snd_sprout"));
        EXPECT_EQ(r.Count("obj_powerupsprout"), 0u);

        const int32_t sprite = r.room.game.manifest.Find("sprite", c.sprite);
        if (!Written(c.item)) {
            EXPECT_EQ(r.Count(c.item), 0u);
            for (Instance* i : r.room.game.harness.Instances(WITH_ALL))
                EXPECT_NE(Var(i, kv_sprite_index), sprite) << "a picture of it left in the room";
            continue;
        }
        ASSERT_EQ(r.Count(c.item), 1u);
        Instance* item = r.room.First(c.item);
        EXPECT_EQ(Var(item, kv_xstart), kBlockX);
        EXPECT_EQ(Var(item, kv_ystart), kBlockY - 16);
        if (!c.walks) continue;
        r.Run(10, {});
        EXPECT_EQ(Var(item, kv_hspeed), -1) << "towards the hero, on his left";
        EXPECT_EQ(Var(item, kv_y), kBlockY - 16) << "on the block's top";
        EXPECT_LT(Var(item, kv_x), kBlockX - 9);
    }
}

// The way out: up when the cell above is free, whatever is beside; walled
// in above and at both sides down through the bottom; else out of the free
// side, and in a gap free at both sides towards the hero, to the right when
// he is level with it. The pick-up comes exactly one block away.
TEST(PowerUpSprout, ItComesOutOfTheFreeSide) {
    const struct {
        const char* what;
        bool above, left, right;
        double heroX;
        double dx, dy; // where the pick-up comes, from the block
    } cases[] = {
        {"free above", false, false, false, 16, 0, -16},
        {"free above, walled beside", false, true, true, 16, 0, -16},
        {"walled in", true, true, true, 16, 0, 16},
        {"free right", true, true, false, 16, 16, 0},
        {"free left", true, false, true, 300, -16, 0},
        {"a gap, the hero left", true, false, false, 16, -16, 0},
        {"a gap, the hero right", true, false, false, 300, 16, 0},
        {"a gap, the hero level", true, false, false, kBlockX, 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockRoom r("obj_block_sprout");
        ASSERT_TRUE(r.Start()) << r.room.game.harness.Error();
        SetSlot(r.block, KSLOT(sprout), 1);
        if (c.above) r.room.Make("obj_solid", kBlockX, kBlockY - 16);
        if (c.left) r.room.Make("obj_solid", kBlockX - 16, kBlockY);
        if (c.right) r.room.Make("obj_solid", kBlockX + 16, kBlockY);
        r.awayX = c.heroX;
        r.Run(kOutAt + 1, {0}, {}, [&](int32_t t) {
            Instance* sprout = r.room.First("obj_powerupsprout");
            if (t != kSproutAt) return;
            ASSERT_NE(sprout, nullptr);
            EXPECT_EQ(Var(sprout, kv_hspeed), c.dx / 32);
            EXPECT_EQ(Var(sprout, kv_vspeed), c.dy / 32);
            EXPECT_EQ(Var(sprout, kv_gravity), 0);
            EXPECT_EQ(Var(sprout, kv_image_speed), 0);
        });
        ASSERT_EQ(r.Count("obj_1up"), 1u);
        Instance* item = r.room.First("obj_1up");
        EXPECT_EQ(Var(item, kv_xstart), kBlockX + c.dx);
        EXPECT_EQ(Var(item, kv_ystart), kBlockY + c.dy);
    }
}

// A sprout whose creator gave it no look is silent and gone one step after
// it was made; one with a look outside the table sounds, slides its 32 steps
// and goes without a pick-up. It has no touch of its own: the hero in its
// way cannot take the power-up before it is out.
TEST(PowerUpSprout, AnUnknownLookGivesNothing) {
    {
    CBlockRoom none("obj_block_sprout");
    ASSERT_TRUE(none.Start()) << none.room.game.harness.Error();
    SetSlot(none.block, KSLOT(sprout), 7);
    std::vector<size_t> counts;
    none.Run(kSproutAt + 3, {0}, {}, [&](int32_t t) {
        if (t >= kSproutAt) counts.push_back(none.Count("obj_powerupsprout"));
    });
    EXPECT_EQ(counts, (std::vector<size_t>{1, 0, 0}));
    EXPECT_EQ(none.room.Plays("snd_sprout"), 0);
    }

    CBlockRoom odd("obj_block_sprout");
    ASSERT_TRUE(odd.Start()) << odd.room.game.harness.Error();
    const double hp = CTheGame::Global(gvar_hp);
    odd.Run(kSproutAt + 1, {0});
    Instance* sprout = odd.room.First("obj_powerupsprout");
    ASSERT_NE(sprout, nullptr);
    SetVar(sprout, kv_sprite_index, KR(spr_qblock_empty));
    const size_t before = odd.room.game.harness.Instances(WITH_ALL).size();
    for (int32_t t = kSproutAt + 1; t <= kOutAt; ++t) {
        EXPECT_EQ(odd.Count("obj_powerupsprout"), 1u) << t;
        // The hero's head right in it.
        SetVar(odd.room.Hero(), kv_x, Var(sprout, kv_x) + 8);
        SetVar(odd.room.Hero(), kv_y, Var(sprout, kv_y));
        odd.room.Step();
    }
    EXPECT_EQ(odd.room.Plays("snd_sprout"), 1);
    EXPECT_EQ(odd.Count("obj_powerupsprout"), 0u);
    EXPECT_EQ(odd.room.game.harness.Instances(WITH_ALL).size(), before - 1) << "nothing comes of it";
    EXPECT_EQ(CTheGame::Global(gvar_hp), hp);
}

} // namespace
