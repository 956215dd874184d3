// The key: it opens the locked doors it touches, carried or not, and a
// hidden one only once shown; it points the way the hero carries it; it is
// taken along through a door into the next room and arrives in his hands.
#include <gtest/gtest.h>

#include <string>

#include "CarryTestKit.h"
#include "WarpTestKit.h"

namespace {

constexpr double kX = CTwoRooms::kDoorX, kY = CTwoRooms::kDoorY;
constexpr double kLockX = 72; // a locked door a little ahead of the hero

// The hero picks up a key in his hands at the start; a locked door of the
// kind stands ahead of him, shown or not.
TEST(Key, TouchingALockedDoorPutsAnOpenDoorInItsPlace) {
    const struct {
        const char* what;
        const char* locked;
        const char* opened; // "" stays shut
        double shown;
        bool thrown;
    } cases[] = {
        {"carried into a locked door", "obj_door_locked", "obj_door", 1, false},
        {"thrown into a locked door", "obj_door_locked", "obj_door", 1, true},
        {"carried into a shown hidden locked door", "obj_door_hidden_locked", "obj_door_hidden", 1, false},
        {"carried into an unshown hidden locked door", "obj_door_hidden_locked", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTwoRooms rooms("");
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        Instance* door = rooms.Make(c.locked, kLockX, kY);
        SetVar(door, kv_visible, c.shown);
        const int32_t doorId = door->id;
        Instance* key = rooms.Make("obj_key", kX, kY);
        const int32_t keyId = key->id;
        ASSERT_TRUE(PickUp(rooms.game));
        ASSERT_NE(Instance_FindById(doorId), nullptr) << "not reached yet";
        CGameHarness& h = rooms.game.harness;
        if (c.thrown) {
            h.Key(h.StepsRun(), kKeyCtrl, false);
        } else {
            h.Key(h.StepsRun(), kKeyRight, true);
        }
        for (int32_t i = 0; i < 40 && Instance_FindById(keyId) != nullptr; ++i) h.Step();
        const bool opens = std::string(c.opened) != "";
        EXPECT_EQ(Instance_FindById(keyId) == nullptr, opens) << "the key is used up";
        EXPECT_EQ(Instance_FindById(doorId) == nullptr, opens);
        EXPECT_EQ(Plays(rooms.game, "snd_chest"), opens ? 1 : 0);
        EXPECT_EQ(CTheGame::Slot(rooms.Hero(), KSLOT(holding)), opens || c.thrown ? 0 : 2);
        if (!opens) {
            EXPECT_EQ(rooms.Count("obj_door_hidden"), 0u);
            EXPECT_EQ(ItemOf(key).held, 1);
            continue;
        }
        Instance* open = rooms.First(c.opened);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(Var(open, kv_x), kLockX);
        EXPECT_EQ(Var(open, kv_y), kY);
        EXPECT_EQ(Var(open, kv_visible), 1);
        Instance* smoke = rooms.First("obj_smoke");
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(Var(smoke, kv_xstart), kLockX);
        EXPECT_EQ(Var(smoke, kv_ystart), kY);
        EXPECT_LT(open->id, smoke->id) << "the door first, then its smoke";
        EXPECT_EQ(PlaysOf(rooms.game, "snd_chest")[0]->priority, 0);
        EXPECT_TRUE(rooms.game.dialogs.dialogs.empty());
    }
}

// A key lying free that opens a door empties the hero's hands all the
// same: what he carries he takes up again with Ctrl down, else it drops with
// a toss but no kick pose.
TEST(Key, AFreeKeyOpeningADoorEmptiesTheHerosHandsOfWhatHeCarries) {
    constexpr double kFarX = 240, kFloorY = 112;
    for (const bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl ? "Ctrl down" : "Ctrl up");
        CHeroLevel level(KeyAtTheHero(), KeyLegend());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* carried = FirstKey(level.game);
        SetSlot(carried, KSLOT(held), 1);
        level.SetSlot(KSLOT(holding), 2);
        if (ctrl) level.Hold(kKeyCtrl);
        level.Step();
        const int32_t doorId = MakeAt(level.game, "obj_door_locked", kFarX, kFloorY)->id;
        const int32_t freeId = MakeAt(level.game, "obj_key", kFarX, kFloorY)->id;
        level.Step();
        EXPECT_EQ(Instance_FindById(doorId), nullptr);
        EXPECT_EQ(Instance_FindById(freeId), nullptr);
        EXPECT_NE(level.game.First(kr_obj_door), nullptr);
        EXPECT_EQ(level.Plays("snd_chest"), 1u);
        EXPECT_EQ(level.Slot(KSLOT(holding)), ctrl ? 2 : 0);
        EXPECT_EQ(ItemOf(carried).held, ctrl ? 1 : 0);
        EXPECT_EQ(level.Plays("snd_kick"), ctrl ? 0u : 1u);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 0);
        if (ctrl) continue;
        EXPECT_NEAR(ItemOf(carried).hspeed, 1.5 - 0.075, 1e-4);
        EXPECT_NEAR(ItemOf(carried).vspeed, -1, 1e-6);
    }
}

// Carried to the left the key points left, and keeps pointing left when
// thrown and when it lies.
TEST(Key, ItPointsTheWayItIsCarriedAndKeepsThatFrameThrown) {
    CHeroLevel level(KeyAtTheHero(), KeyLegend());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    ASSERT_TRUE(PickUp(level.game));
    Instance* key = FirstKey(level.game);
    EXPECT_EQ(ItemOf(key).frame, 0);
    level.Press(kKeyLeft, 3);
    level.Step(6);
    ASSERT_EQ(level.Slot(KSLOT(direct)), -1);
    EXPECT_EQ(ItemOf(key).frame, 1);
    level.Release(kKeyCtrl);
    level.Step();
    ASSERT_EQ(ItemOf(key).held, 0);
    level.Hold(kKeyRight);
    level.Step(40);
    EXPECT_EQ(level.Slot(KSLOT(direct)), 1) << "the hero turned round";
    EXPECT_EQ(ItemOf(key).frame, 1);
    EXPECT_EQ(ItemOf(key).hspeed, 0) << "lying";
}

// Carried through a door into the next room: the door traveller shows it
// while the item rides with him unseen; the room's end books it; the next
// room's camera makes a new key in the hero's hands and holds Ctrl down on
// the player's behalf, so that it stays there until the player lets go,
// though he let go while walking through the door. Without a camera the
// booking stays for a later room.
TEST(Key, ACarriedKeyGoesThroughADoorIntoTheNextRoomInTheHerosHands) {
    for (const bool camera : {true, false}) {
        SCOPED_TRACE(camera ? "a level with its camera" : "no camera");
        CTwoRooms rooms("obj_door", camera);
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        Instance* warp = rooms.Make("obj_warproom", kX, kY);
        SetArrival(warp, 0, 0, 0, 0);
        SetSlot(warp, KSLOT(myroom), rooms.secondRoom);
        Instance* key = rooms.Make("obj_key", kX, kY);
        rooms.Make("obj_key", kX + 160, kY); // lying free, it stays behind
        ASSERT_TRUE(PickUp(rooms.game));
        CGameHarness& h = rooms.game.harness;
        Tap(rooms.game, kKeyUp);
        h.Key(h.StepsRun(), kKeyCtrl, false);
        h.Step();
        Instance* figure = rooms.First("obj_doorpelko");
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(CTheGame::Slot(figure, KSLOT(myitem)), rooms.game.manifest.Find("sprite", "spr_key"));
        EXPECT_EQ(ItemOf(key).visible, 0);
        EXPECT_EQ(ItemOf(key).held, 1) << "nobody to throw it";
        EXPECT_EQ(ItemOf(key).x, Var(figure, kv_x) - 8);
        EXPECT_EQ(ItemOf(key).y, Var(figure, kv_y) + 16);

        ASSERT_GT(rooms.StepsUntilTheRoomChanges(200), 0);
        ASSERT_EQ(CurrentRoom(), rooms.secondRoom);
        EXPECT_EQ(Plays(rooms.game, "snd_kick"), 0);
        if (!camera) {
            EXPECT_EQ(CTheGame::Global(gvar_carrieditem), KR(obj_key));
            EXPECT_EQ(rooms.Count("obj_key"), 0u);
            continue;
        }
        EXPECT_EQ(CTheGame::Global(gvar_carrieditem), 0);
        ASSERT_EQ(rooms.Count("obj_key"), 1u);
        Instance* hero = rooms.Hero();
        ASSERT_NE(hero, nullptr);
        // The camera comes first in the room, and the hero's own create,
        // after it, empties his hands: the pressed Ctrl has him take hold
        // again in the key's first end step.
        h.Step();
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(holding)), 2);
        key = FirstKey(rooms.game);
        EXPECT_EQ(ItemOf(key).held, 1);
        EXPECT_EQ(ItemOf(key).visible, 1);
        EXPECT_EQ(ItemOf(key).x, Var(hero, kv_x) + 2);
        EXPECT_EQ(ItemOf(key).y, Var(hero, kv_y) + 15);
        EXPECT_TRUE(Kit_True(kb_keyboard_check(nullptr, nullptr, kKeyCtrl))) << "down by the program";
        h.Step(10);
        EXPECT_EQ(ItemOf(key).held, 1);
        h.Key(h.StepsRun(), kKeyCtrl, false);
        h.Step();
        EXPECT_EQ(ItemOf(key).held, 0) << "thrown when the player lets go";
        EXPECT_EQ(Plays(rooms.game, "snd_kick"), 1);
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(iamkicking)), 1);
        EXPECT_TRUE(rooms.game.dialogs.dialogs.empty());
    }
}

} // namespace
