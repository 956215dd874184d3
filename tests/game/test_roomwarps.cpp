// The room warps and arrival points met by the pipe traveller: a room warp
// and a next-room warp store their arrival point, when they carry one, and
// change the room after the controller's fade; an exit marker takes the
// traveller in and lets a new one out at its exit point in the same room.
#include <gtest/gtest.h>

#include "WarpTestKit.h"

namespace {

// A traveller running into a warp's cell, going right.
Instance* TravellerAt(CTwoRooms& rooms, double x, double y) {
    Instance* traveller = rooms.Make("obj_warppelko", x, y);
    SetVar(traveller, kv_direction, 0);
    return traveller;
}

TEST(RoomWarps, AWarpMetByTheTravellerStoresTheArrivalAndChangesTheRoom) {
    const struct {
        const char* warp;
        double postchange, posttype;
    } cases[] = {
        {"obj_warproom", 1, 0},     {"obj_warproom", 1, 1},     {"obj_warproom", 0, 0},
        {"obj_warpnextroom", 1, 0}, {"obj_warpnextroom", 1, 1}, {"obj_warpnextroom", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.warp) + " postchange " + std::to_string(c.postchange) + " posttype " +
                     std::to_string(c.posttype));
        CTwoRooms rooms("");
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        Instance* warp = rooms.Make(c.warp, 256, 64);
        ASSERT_EQ(CTheGame::Slot(warp, KSLOT(postchange)), 0) << "none until its creation code says";
        SetArrival(warp, c.postchange, 200, 48, c.posttype);
        SetSlot(warp, KSLOT(myroom), rooms.secondRoom);
        TravellerAt(rooms, 256, 64);

        rooms.game.harness.Step(1);
        EXPECT_EQ(rooms.Count("obj_warppelko"), 0u) << "the traveller is taken in";
        const bool arrives = c.postchange == 1;
        EXPECT_EQ(CTheGame::Global(gvar_postchange), arrives ? 1 : 0);
        EXPECT_EQ(CTheGame::Global(gvar_postx), arrives ? 216 : 0);
        EXPECT_EQ(CTheGame::Global(gvar_posty), arrives ? 48 : 0);
        EXPECT_EQ(CTheGame::Global(gvar_posttype), arrives ? c.posttype : 0);
        EXPECT_EQ(CTheGame::Slot(rooms.Controller(), KSLOT(goto)), rooms.secondRoom);
        EXPECT_EQ(CTheGame::Slot(rooms.Controller(), KSLOT(mode)), 1) << "the fade runs";

        EXPECT_EQ(rooms.StepsUntilTheRoomChanges(100), 30);
        EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
        EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
        if (arrives && c.posttype == 1) {
            // The next room's hero gives way to a traveller at the arrival point.
            EXPECT_EQ(rooms.Hero(), nullptr);
            Instance* traveller = rooms.First("obj_warppelko");
            ASSERT_NE(traveller, nullptr);
            EXPECT_EQ(Var(traveller, kv_x), 216);
            EXPECT_EQ(Var(traveller, kv_y), 48);
        } else {
            ASSERT_NE(rooms.Hero(), nullptr);
            EXPECT_EQ(Var(rooms.Hero(), kv_x), arrives ? 216 : CTwoRooms::kSecondHeroX);
            EXPECT_EQ(Var(rooms.Hero(), kv_y), arrives ? 48 : CTwoRooms::kSecondHeroY);
        }
        EXPECT_TRUE(rooms.game.dialogs.dialogs.empty()) << rooms.game.dialogs.dialogs.front().text;
    }
}

TEST(RoomWarps, AnExitMarkerEndsTheTravelInsideTheRoom) {
    CTwoRooms rooms("");
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    Instance* marker = rooms.Make("obj_postchange", 256, 64);
    SetSlot(marker, KSLOT(postx), 384);
    SetSlot(marker, KSLOT(posty), 32);
    SetVar(marker, kv_direction, 180); // its own setting gives way to the traveller's
    Instance* traveller = TravellerAt(rooms, 256, 64);
    SetVar(traveller, kv_direction, 270);

    rooms.game.harness.Step(1);
    EXPECT_EQ(rooms.Count("obj_warppelko"), 0u);
    EXPECT_EQ(Var(marker, kv_direction), 270);
    EXPECT_EQ(CTheGame::Slot(rooms.Controller(), KSLOT(mode)), 1) << "the fade runs";
    rooms.game.harness.Step(29);
    EXPECT_EQ(rooms.Count("obj_warppelko"), 0u);
    rooms.game.harness.Step(1);
    ASSERT_EQ(rooms.Count("obj_warppelko"), 1u) << "30 steps after the contact";
    Instance* out = rooms.First("obj_warppelko");
    EXPECT_EQ(Var(out, kv_x), 384 + 16);
    // Made at the exit point, it has already moved down by its own speed.
    EXPECT_GT(Var(out, kv_speed), 0);
    EXPECT_EQ(Var(out, kv_y), 32 + Var(out, kv_speed));
    EXPECT_EQ(Var(out, kv_direction), 270);
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(ID)), Var(out, kv_id));
    rooms.game.harness.Step(5);
    EXPECT_EQ(CurrentRoom(), rooms.firstRoom) << "no room change";
    EXPECT_TRUE(rooms.game.dialogs.dialogs.empty()) << rooms.game.dialogs.dialogs.front().text;
}

} // namespace
