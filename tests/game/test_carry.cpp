// Carrying, with the key as the carryable: the pick-up and what stops it,
// the follow in front of the hero, the throw on Ctrl's release, the drop and
// the re-grip of a hero who lost his grip, the let-go at his death, a free
// item's own physics, and the trip through a pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarryTestKit.h"

namespace {

constexpr double kNear = 1e-6;
constexpr double kSpeedNear = 1e-4; // speeds are kept in single precision

void Nothing(Instance*, Instance*) {}

// The pick-up reads only the hero's variables: with his step left out they
// stay as the test sets them. Each case holds Ctrl (or not) for one step.
TEST(Carry, ThePickUpNeedsCtrlDownAndAHeroFreeToTakeIt) {
    const struct {
        const char* what;
        int32_t slot; // a hero variable set before the step, -1 none
        double value;
        bool ctrl, slider, picked;
    } cases[] = {
        {"Ctrl down", -1, 0, true, false, true},
        {"Ctrl up", -1, 0, false, false, false},
        {"ducking", KSLOT(isduck), 1, true, false, false},
        {"climbing", KSLOT(jumpnow), 3, true, false, false},
        {"in the air", KSLOT(jumpnow), 2, true, false, true},
        {"spinning", KSLOT(stompstyle), 1, true, false, false},
        {"already carrying", KSLOT(holding), 2, true, false, false},
        {"riding the shoe", KSLOT(holding), 3, true, false, false},
        {"sliding", -1, 0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(KeyAtTheHero(), KeyLegend());
        level.game.SetCode("kls_Object_obj_pelko_Step_0", Nothing);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        if (c.slot >= 0) level.SetSlot(c.slot, c.value);
        if (c.slider) MakeAt(level.game, "obj_slider", 300, 0);
        if (c.ctrl) level.Hold(kKeyCtrl);
        level.Step();
        Instance* key = FirstKey(level.game);
        EXPECT_EQ(ItemOf(key).held, c.picked ? 1 : 0);
        if (c.slot != KSLOT(holding)) {
            EXPECT_EQ(level.Slot(KSLOT(holding)), c.picked ? 2 : 0);
        }
        if (!c.picked) continue;
        EXPECT_EQ(ItemOf(key).gravity, 0);
        EXPECT_EQ(Var(key, kv_speed), 0);
        EXPECT_EQ(ItemOf(key).x, level.Now().x + 2);
        EXPECT_EQ(ItemOf(key).y, level.Now().y + 15);
    }
}

void PickUpFromAbove(Instance* self, Instance* other) { Carry_PickUp(self, other, true); }

// Items the hero lands on take the guard: his top must be less than 27
// pixels above theirs.
TEST(Carry, TheGuardedPickUpWantsTheHeroLessThan27PixelsAbove) {
    for (const double above : {27.0, 26.9}) {
        SCOPED_TRACE(above);
        CHeroLevel level(KeyAtTheHero(), KeyLegend());
        level.game.SetCode("kls_Object_obj_pelko_Step_0", Nothing);
        level.game.SetCode("kls_Object_obj_key_Collision_0", PickUpFromAbove);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* key = FirstKey(level.game);
        SetVar(key, kv_gravity, 0);
        SetVar(key, kv_vspeed, 0);
        SetVar(key, kv_y, level.Now().y + above);
        level.Hold(kKeyCtrl);
        level.Step();
        EXPECT_EQ(ItemOf(key).held, above < 27 ? 1 : 0);
    }
}

// Ctrl already down as the hero walks into the item picks it up; it goes
// with him in front of him, whichever way he faces, pointing his way.
TEST(Carry, WalkingIntoAnItemWithCtrlDownPicksItUpAndItStaysInFront) {
    CHeroLevel level(GroundLevel("........k"), KeyLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyCtrl);
    level.Step(5);
    Instance* key = FirstKey(level.game);
    EXPECT_EQ(ItemOf(key).held, 0);
    level.Hold(kKeyRight);
    for (int32_t i = 0; i < 120 && ItemOf(key).held == 0; ++i) level.Step();
    ASSERT_EQ(ItemOf(key).held, 1);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 2);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ItemOf(key).x, level.Now().x + 2);
        EXPECT_EQ(ItemOf(key).y, level.Now().y + 15);
        EXPECT_EQ(ItemOf(key).frame, 0);
        level.Step();
    }
    level.Release(kKeyRight);
    level.Hold(kKeyLeft);
    for (int32_t i = 0; i < 60 && level.Slot(KSLOT(direct)) != -1; ++i) level.Step();
    ASSERT_EQ(level.Slot(KSLOT(direct)), -1);
    for (int32_t i = 0; i < 3; ++i) {
        level.Step();
        EXPECT_EQ(ItemOf(key).x, level.Now().x - 18);
        EXPECT_EQ(ItemOf(key).y, level.Now().y + 15);
        EXPECT_EQ(ItemOf(key).frame, 1);
    }
    EXPECT_EQ(ItemOf(key).held, 1);
    EXPECT_EQ(level.Plays("snd_kick"), 0u);
}

// Ducking the hero takes nothing, however long Ctrl is down; the pick-up
// is tried in every step of contact, so he takes it as he stands up.
TEST(Carry, ADuckingHeroTakesTheItemOnlyAsHeStandsUp) {
    CHeroLevel level(KeyAtTheHero(), KeyLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step(2);
    ASSERT_EQ(level.Slot(KSLOT(isduck)), 1);
    level.Hold(kKeyCtrl);
    level.Step(10);
    Instance* key = FirstKey(level.game);
    EXPECT_EQ(ItemOf(key).held, 0);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
    level.Release(kKeyDown);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 0);
    EXPECT_EQ(ItemOf(key).held, 1);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 2);
}

// The release throws it the hero's way at his speed and 1.5 more, a little
// up, with the kick pose; against a wall on either side it flies the other
// way. Its motion in the release step shows the way it was thrown.
TEST(Carry, ReleasingCtrlThrowsTheItemAwayFromAnyWallItTouches) {
    const struct {
        const char* what;
        std::string feet, body; // the hero's rows
        int32_t walk;           // the arrow held while carrying, 0 none
        double keyX;            // where the key is put before the release, -1 in his hands
        double way;             // of its motion in the release step
    } cases[] = {
        {"facing right", "...k", "", 0, -1, 1},
        {"facing left", "...k", "", kKeyLeft, -1, -1},
        {"walking right", "...k", "", kKeyRight, -1, 1},
        {"a wall ahead", "...k", "....#", 0, -1, -1},
        {"a wall behind the item", "#..k", "", 0, 16, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(GroundLevel(c.feet, c.body), KeyLegend());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        ASSERT_TRUE(PickUp(level.game));
        if (c.walk != 0) {
            level.Hold(c.walk);
            level.Step(8);
            level.Release(c.walk);
        }
        Instance* key = FirstKey(level.game);
        if (c.keyX >= 0) SetVar(key, kv_x, c.keyX);
        const double heroSpeed = level.Now().hspeed, x = ItemOf(key).x;
        level.Release(kKeyCtrl);
        level.Step();
        const ItemNow now = ItemOf(key);
        EXPECT_NEAR(now.x - x, c.way * (std::abs(heroSpeed) + 1.5), kNear);
        EXPECT_EQ(now.held, 0);
        // The wall behind is also ground to it, and turns it back once more.
        if (c.keyX < 0) {
            EXPECT_NEAR(now.vspeed, -1, kNear);
            EXPECT_NEAR(now.hspeed, c.way * (std::abs(heroSpeed) + 1.5 - 0.075), kSpeedNear);
        }
        EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 1);
        EXPECT_EQ(level.Builtin(kv_alarm, 6), 10);
        EXPECT_EQ(level.Plays("snd_kick"), 1u);
        EXPECT_EQ(PlaysOf(level.game, "snd_kick")[0]->priority, 0);
        EXPECT_FALSE(PlaysOf(level.game, "snd_kick")[0]->loop);
        level.Step(9);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 1);
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 0) << "the kick pose lasts 10 steps";
    }
}

// A hero whose hands were emptied while he carries takes hold again with
// Ctrl down; with Ctrl up the item drops with a toss but no kick pose, and
// the release that let go of it throws nothing.
TEST(Carry, AHeroWhoLostHisGripTakesHoldAgainOrDropsTheItem) {
    for (const bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl ? "Ctrl down" : "Ctrl up");
        CHeroLevel level(KeyAtTheHero(), KeyLegend());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        ASSERT_TRUE(PickUp(level.game));
        level.Step();
        level.SetSlot(KSLOT(holding), 0);
        if (!ctrl) level.Release(kKeyCtrl);
        Instance* key = FirstKey(level.game);
        const double x = ItemOf(key).x;
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(holding)), ctrl ? 2 : 0);
        EXPECT_EQ(ItemOf(key).held, ctrl ? 1 : 0);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 0);
        EXPECT_EQ(level.Plays("snd_kick"), ctrl ? 0u : 1u);
        if (ctrl) continue;
        // Dropped in the end step: it moves in the next step's motion.
        EXPECT_EQ(ItemOf(key).x, x);
        EXPECT_NEAR(ItemOf(key).hspeed, 1.5 - 0.075, kSpeedNear);
        EXPECT_NEAR(ItemOf(key).vspeed, -1, kNear);
        level.Step();
        EXPECT_NEAR(ItemOf(key).x, x + 1.425, kSpeedNear);
    }
}

// The hero dies while carrying: the item is let go where it is, without a
// toss, and falls to the ground by itself.
TEST(Carry, TheHerosDeathLetsGoOfTheItemOnTheSpot) {
    CHeroLevel level(KeyAtTheHero(), KeyLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    ASSERT_TRUE(PickUp(level.game));
    Instance* key = FirstKey(level.game);
    const ItemNow before = ItemOf(key);
    SetGlobal(gvar_hp, 1);
    kb_event_user(level.Hero(), level.Hero(), 0);
    ASSERT_NE(level.game.First(kr_obj_deadpelko), nullptr);
    level.Step();
    ItemNow now = ItemOf(key);
    EXPECT_EQ(now.held, 0);
    EXPECT_EQ(now.x, before.x);
    EXPECT_EQ(now.y, before.y);
    EXPECT_EQ(now.hspeed, 0);
    EXPECT_EQ(level.Plays("snd_kick"), 0u);
    level.Step(20);
    now = ItemOf(key);
    EXPECT_EQ(now.y, 112) << "on the ground";
    EXPECT_EQ(now.vspeed, 0);
}

// Two items touching the hero in the same step: the first one handled is
// taken, and the second sees his hands full.
TEST(Carry, OfTwoItemsTouchedAtOnceOnlyTheFirstIsPickedUp) {
    CHeroLevel level(KeyAtTheHero(), KeyLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* first = FirstKey(level.game);
    Instance* second = MakeAt(level.game, "obj_key", 40, 112);
    ASSERT_NE(second, nullptr);
    level.Step();
    ASSERT_TRUE(PickUp(level.game));
    level.Step(3);
    EXPECT_EQ(ItemOf(first).held, 1);
    EXPECT_EQ(ItemOf(second).held, 0);
    EXPECT_EQ(ItemOf(second).x, 40);
}

// ---- a free item on its own ----

// A room of 16-pixel cells, no hero: solid '#', one-way ground '=', a
// steep slope 'R', a bumpable block 'b'.
struct CItemRoom {
    explicit CItemRoom(const std::vector<std::string>& rows) {
        game.AddRoom("rmItems", rows, 16,
                     {{'#', "obj_solid"}, {'=', "obj_solidtop"}, {'R', "obj_slope_sr"}, {'b', "obj_parblock"}});
    }
    bool Start() { return game.StartIn("rmItems"); }
    // A key at (x, y) with the speeds, its gravity taken away.
    Instance* Key(double x, double y, double hspeed = 0, double vspeed = 0) {
        Instance* key = MakeAt(game, "obj_key", x, y);
        if (key == nullptr) return nullptr;
        SetVar(key, kv_gravity, 0);
        SetVar(key, kv_hspeed, hspeed);
        SetVar(key, kv_vspeed, vspeed);
        return key;
    }
    std::vector<ItemNow> Run(Instance* item, int32_t steps) {
        std::vector<ItemNow> seen;
        for (int32_t i = 0; i < steps; ++i) {
            game.harness.Step();
            seen.push_back(ItemOf(item));
        }
        return seen;
    }
    CTheGame game;
};

std::vector<std::string> Floor(const std::string& row7 = "") {
    std::vector<std::string> rows(9, std::string(30, '.'));
    rows[7] = row7 + std::string(30 - row7.size(), '.');
    rows[8] = std::string(30, '#');
    return rows;
}

// On the ground it loses 0.075 a step until it would be slower than 0.125,
// then stops; a wall on either side turns it back with all the speed it has.
TEST(Carry, AThrownItemSlidesToAStopAndWallsTurnItBackAtFullSpeed) {
    const struct {
        const char* what;
        std::string row; // the item's own row
        double x, way;   // where it starts, and the way it slides
        double wallX;    // the wall's near edge: its right edge, or its left
    } cases[] = {
        {"right into a wall", "....#", 16, 1, 64},
        {"left into a wall", "#", 64, -1, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CItemRoom room(Floor(c.row));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* key = room.Key(c.x, 112, 3 * c.way);
        const std::vector<ItemNow> seen = room.Run(key, 60);
        double expected = 3 * c.way;
        bool turned = false;
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            expected = expected > 0 ? expected - 0.075 : expected + 0.075;
            if (std::abs(expected) < 0.125) expected = 0;
            if (!turned && seen[i].hspeed * c.way < 0) {
                turned = true;
                expected = -expected;
                if (c.way > 0) EXPECT_GE(seen[i].x + 15 + 1, c.wallX) << "at the wall";
                else EXPECT_LE(seen[i].x - 1, c.wallX) << "at the wall";
            }
            EXPECT_NEAR(seen[i].hspeed, expected, kSpeedNear);
            EXPECT_EQ(seen[i].y, 112);
        }
        EXPECT_TRUE(turned);
        EXPECT_EQ(seen.back().hspeed, 0);
        EXPECT_EQ(seen[38].hspeed, 0) << "39 steps from 3";
        EXPECT_NE(seen[37].hspeed, 0);
    }
}

// Rising into a ceiling it turns down at 1; falling it never goes faster
// than 4; sunk into a slope it is lifted clear in one step; in a block with
// nothing solid over it, it pops up at 4.
TEST(Carry, CeilingsFallSpeedSlopesAndBlocksPutAFreeItemRight) {
    {
        SCOPED_TRACE("ceiling");
        std::vector<std::string> rows = Floor();
        rows[2] = std::string(30, '#');
        CItemRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        // Its underside is at 47; in the air gravity comes back.
        Instance* key = room.Key(64, 53, 0, -3);
        const std::vector<ItemNow> seen = room.Run(key, 3);
        EXPECT_NEAR(seen[0].vspeed, -3, kNear) << "still a pixel clear of it";
        EXPECT_NEAR(seen[1].y, 47.25, kNear);
        EXPECT_NEAR(seen[1].vspeed, 1, kNear) << "up against it";
        EXPECT_NEAR(seen[2].y, 47.25 + 1.25, kNear);
    }
    {
        SCOPED_TRACE("fall");
        std::vector<std::string> rows(40, std::string(10, '.'));
        rows[39] = std::string(10, '#');
        CItemRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* key = room.Key(64, 0);
        SetVar(key, kv_gravity, 0.25);
        double fastest = 0;
        for (const ItemNow& n : room.Run(key, 40)) fastest = std::max(fastest, n.vspeed);
        EXPECT_NEAR(fastest, 4, kNear);
    }
    {
        SCOPED_TRACE("slope");
        CItemRoom room(Floor("....R"));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* key = room.Key(64, 104);
        const double sunk = Var(key, kv_y);
        room.game.harness.Step();
        const double y = Var(key, kv_y);
        EXPECT_LT(y, sunk);
        EXPECT_FALSE(Kit_True(kb_collision_rectangle(nullptr, nullptr, Var(key, kv_bbox_left), Var(key, kv_bbox_top),
                                                     Var(key, kv_bbox_right), Var(key, kv_bbox_bottom),
                                                     kr_obj_slopeparent.index, 1, 0)));
        EXPECT_TRUE(Kit_True(kb_collision_rectangle(nullptr, nullptr, Var(key, kv_bbox_left), Var(key, kv_bbox_top) + 1,
                                                    Var(key, kv_bbox_right), Var(key, kv_bbox_bottom) + 1,
                                                    kr_obj_slopeparent.index, 1, 0)))
            << "lifted no higher than clear of it";
    }
    const struct {
        const char* what;
        bool solidOver;
        double vspeed;
    } blocks[] = {{"in a block", false, -4}, {"in a block under a wall", true, 0}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.what);
        std::vector<std::string> rows = Floor("....b");
        if (b.solidOver) rows[6][4] = '#';
        CItemRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* key = room.Key(64, 106);
        room.game.harness.Step();
        EXPECT_NEAR(Var(key, kv_vspeed), b.vspeed, kNear);
    }
}

// Falling onto ground it lands on the ground's top when its own top is more
// than 11 pixels above it; from nearer, or rising, it is not moved.
TEST(Carry, AFallingItemLandsOnlyFromMoreThan11PixelsAbove) {
    const struct {
        double y, vspeed; // after the step's motion
        double landedY;   // -1: not moved
    } cases[] = {{116.5, 1, 112}, {117, 1, -1}, {116.5, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.vspeed);
        std::vector<std::string> rows = Floor();
        rows[8] = std::string(30, '=');
        CItemRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        constexpr double kGravity = 0.1;
        Instance* key = room.Key(64, c.y - c.vspeed - kGravity, 0, c.vspeed);
        SetVar(key, kv_gravity, kGravity);
        room.game.harness.Step();
        const ItemNow now = ItemOf(key);
        if (c.landedY >= 0) {
            EXPECT_EQ(now.y, c.landedY);
            EXPECT_EQ(now.vspeed, 0);
            EXPECT_EQ(now.gravity, 0);
        } else {
            EXPECT_NEAR(now.y, c.y, kNear);
        }
    }
}

// Below the room a free item is gone; a held one is not.
TEST(Carry, AFreeItemBelowTheRoomIsGone) {
    const struct {
        double y, held;
        bool gone;
    } cases[] = {{145, 0, true}, {145, 1, false}, {144, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " held " << c.held);
        CItemRoom room(Floor()); // 144 high
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* key = room.Key(64, c.y);
        SetSlot(key, KSLOT(held), c.held);
        const int32_t id = key->id;
        room.game.harness.Step();
        EXPECT_EQ(Instance_FindById(id) == nullptr, c.gone);
    }
}

// ---- through a pipe ----

// Down a pipe with the key, along under the ground and up again: while he
// travels the item rides with him unseen, drawn by the traveller; when he
// comes out it shows again, held with Ctrl still down, else dropped with a
// toss but without the kick pose, as the release threw nothing.
TEST(Carry, ThroughAPipeTheItemTravelsWithTheHero) {
    for (const bool keepCtrl : {true, false}) {
        SCOPED_TRACE(keepCtrl ? "Ctrl kept down" : "Ctrl let go inside");
        std::vector<std::string> rows(16, std::string(20, '.'));
        rows[6][3] = 'p';
        rows[7][3] = 'k';
        for (size_t r = 8; r < rows.size(); ++r) rows[r] = std::string(20, '#');
        CHeroLevel level(rows, KeyLegend());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        ASSERT_TRUE(PickUp(level.game));
        MakeAt(level.game, "obj_warptop", 32, 128);
        MakeAt(level.game, "obj_right", 32, 192);
        MakeAt(level.game, "obj_up", 224, 176);
        Instance* key = FirstKey(level.game);
        level.Press(kKeyDown);
        level.Step();
        ASSERT_NE(Traveller(level.game), nullptr);
        level.Step(20);
        Instance* t = Traveller(level.game);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ItemOf(key).visible, 0);
        EXPECT_EQ(ItemOf(key).held, 1);
        EXPECT_EQ(CTheGame::Slot(t, KSLOT(myitem)), key->id);
        EXPECT_EQ(ItemOf(key).x, Var(t, kv_x));
        EXPECT_EQ(ItemOf(key).y, Var(t, kv_y));
        if (!keepCtrl) level.Release(kKeyCtrl);
        for (int32_t i = 0; i < 200 && level.Hero() == nullptr; ++i) level.Step();
        ASSERT_NE(level.Hero(), nullptr);
        const ItemNow now = ItemOf(key);
        EXPECT_EQ(now.visible, 1);
        EXPECT_EQ(now.held, keepCtrl ? 1 : 0);
        EXPECT_EQ(level.Slot(KSLOT(holding)), keepCtrl ? 2 : 0);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 0);
        EXPECT_EQ(level.Plays("snd_kick"), keepCtrl ? 0u : 1u);
        EXPECT_EQ(now.x, level.Now().x + 2);
        if (!keepCtrl) {
            EXPECT_NEAR(now.hspeed, level.Now().hspeed + 1.5 - 0.075, kSpeedNear);
            EXPECT_NEAR(now.vspeed, -1, kNear);
        }
        EXPECT_TRUE(level.game.dialogs.dialogs.empty());
    }
}

} // namespace
