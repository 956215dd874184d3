// The doors: the hero walks in on a fresh press of Up while standing at one,
// and the door sends him by what lies at its point to the next room, to a
// room warp's room and arrival point, or to an exit marker's spot in the
// same room; the locked, hidden, bomb, dark and gold doors' own conditions;
// the door traveller's picture.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WarpTestKit.h"

namespace {

constexpr double kX = CTwoRooms::kDoorX, kY = CTwoRooms::kDoorY;
// From the press to the room change: the door's 55 steps, then the
// controller's 30-step fade, whose first step is counted in the same alarm
// phase as the door's alarm because the controller comes later in it.
constexpr int64_t kPressToRoomChange = 55 + 29;

// A room warp at the door's point to the second room.
Instance* WarpToSecondRoom(CTwoRooms& rooms, double postchange, double postx, double posty) {
    Instance* warp = rooms.Make("obj_warproom", kX, kY);
    SetArrival(warp, postchange, postx, posty, 0);
    SetSlot(warp, KSLOT(myroom), rooms.secondRoom);
    return warp;
}

TEST(Doors, UpAtADoorWalksTheHeroInAndTheRoomWarpBringsHimOutAtItsArrivalPoint) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    Instance* door = rooms.First("obj_door");
    ASSERT_NE(door, nullptr);

    Tap(rooms.game, kKeyUp);
    EXPECT_EQ(rooms.Hero(), nullptr) << "every hero is gone";
    Instance* figure = rooms.First("obj_doorpelko");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(Var(figure, kv_x), kX + 8);
    EXPECT_EQ(Var(figure, kv_y), kY - 16);
    EXPECT_EQ(Var(figure, kv_sprite_index), kr_spr_pelko_big_warp.index);
    EXPECT_NEAR(Var(door, kv_image_speed), 0.15, 1e-6);
    EXPECT_EQ(Plays(rooms.game, "snd_door"), 1);
    EXPECT_EQ(Var(door, kv_alarm, 0), 54) << "55 set on the press, one step counted since";

    // The press was the first of Tap's two steps.
    EXPECT_EQ(rooms.StepsUntilTheRoomChanges(200) + 1, kPressToRoomChange);
    EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
    Instance* hero = rooms.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), 200 + 8);
    EXPECT_EQ(Var(hero, kv_y), 64);
    EXPECT_EQ(CTheGame::Global(gvar_postchange), 0) << "the arrival is taken";
    EXPECT_EQ(rooms.Count("obj_doorpelko"), 0u);
    EXPECT_TRUE(rooms.game.dialogs.dialogs.empty()) << rooms.game.dialogs.dialogs.front().text;
}

TEST(Doors, ARoomWarpWithoutAnArrivalPointLeavesTheNextRoomsHeroWhereItStands) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 0, 200, 64);
    Tap(rooms.game, kKeyUp);
    ASSERT_GT(rooms.StepsUntilTheRoomChanges(200), 0);
    EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
    EXPECT_EQ(CTheGame::Global(gvar_postx), 0);
    ASSERT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(Var(rooms.Hero(), kv_x), CTwoRooms::kSecondHeroX);
}

// A next-room warp goes before a room warp at the same point, and its own
// arrival point is not the door's to use.
TEST(Doors, ANextRoomWarpAtTheDoorGoesToTheNextRoom) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    Instance* next = rooms.Make("obj_warpnextroom", kX, kY);
    SetArrival(next, 1, 200, 64, 0);
    Instance* warp = rooms.Make("obj_warproom", kX, kY);
    SetSlot(warp, KSLOT(myroom), rooms.firstRoom);
    Tap(rooms.game, kKeyUp);
    EXPECT_EQ(rooms.StepsUntilTheRoomChanges(200) + 1, kPressToRoomChange);
    EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
    ASSERT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(Var(rooms.Hero(), kv_x), CTwoRooms::kSecondHeroX);
    EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
}

TEST(Doors, AnExitMarkerBringsTheHeroOutElsewhereInTheSameRoomAfterTheFade) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    Instance* marker = rooms.Make("obj_postchange", kX, kY);
    SetSlot(marker, KSLOT(postx), 400);
    SetSlot(marker, KSLOT(posty), 64);
    rooms.game.harness.Step(1); // the door takes the marker's spot
    Instance* door = rooms.First("obj_door");
    EXPECT_EQ(CTheGame::Slot(door, KSLOT(set)), 1);
    EXPECT_EQ(CTheGame::Slot(door, KSLOT(postx)), 408);
    SetSlot(marker, KSLOT(postx), 100); // only the first meeting counts
    rooms.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(door, KSLOT(postx)), 408);

    Tap(rooms.game, kKeyUp);
    rooms.game.harness.Step(55 - 2);
    EXPECT_EQ(rooms.Count("obj_doorpelko"), 1u);
    rooms.game.harness.Step(1);
    EXPECT_EQ(rooms.Count("obj_doorpelko"), 0u) << "gone when the door sends the hero on";
    EXPECT_EQ(CTheGame::Slot(rooms.Controller(), KSLOT(mode)), 1) << "the screen fades";
    // The return's 30 steps are counted once in the same step, as alarm 1
    // comes after alarm 0.
    rooms.game.harness.Step(28);
    EXPECT_EQ(rooms.Hero(), nullptr);
    rooms.game.harness.Step(1);
    ASSERT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(Var(rooms.Hero(), kv_xstart), 408);
    EXPECT_EQ(Var(rooms.Hero(), kv_ystart), 64);
    rooms.game.harness.Step(5);
    EXPECT_EQ(CurrentRoom(), rooms.firstRoom);
    EXPECT_TRUE(rooms.game.dialogs.dialogs.empty()) << rooms.game.dialogs.dialogs.front().text;
}

// While the hero is away inside the room the camera's own work pauses for
// two steps; its alarm is counted once in the step it is set, as alarm 4
// comes after the door's alarm 0.
TEST(Doors, AnInRoomPassageHoldsTheCameraBriefly) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    Instance* marker = rooms.Make("obj_postchange", kX, kY);
    SetSlot(marker, KSLOT(postx), 160);
    SetSlot(marker, KSLOT(posty), 64);
    Instance* camera = rooms.Make("obj_camera", 0, 0);
    ASSERT_NE(camera, nullptr);
    rooms.game.harness.Step(5);
    ASSERT_EQ(CTheGame::Slot(camera, KSLOT(docamera)), 0);
    Tap(rooms.game, kKeyUp);
    rooms.game.harness.Step(55 - 1);
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(docamera)), 1);
    EXPECT_EQ(Var(camera, kv_alarm, 4), 1);
    rooms.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(docamera)), 0);
}

// The hero must overlap the door's own box, x to x + 15: a pixel of overlap
// on either side is enough, a pixel clear of it is not.
TEST(Doors, OnlyAHeroOverlappingTheDoorsBoxGoesIn) {
    const struct {
        const char* what;
        bool fromLeft; // the hero's right edge against the door's left, else his left against its right
        double edge;   // where that edge of his mask is put
        bool enters;
    } cases[] = {
        {"one pixel over the left edge", true, kX, true},
        {"one pixel clear on the left", true, kX - 1, false},
        {"one pixel over the right edge", false, kX + 15, true},
        {"one pixel clear on the right", false, kX + 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTwoRooms rooms;
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        WarpToSecondRoom(rooms, 1, 200, 64);
        Instance* hero = rooms.Hero();
        const double x = Var(hero, kv_x);
        const double from = c.fromLeft ? Var(hero, kv_bbox_right) : Var(hero, kv_bbox_left);
        SetVar(hero, kv_x, x + c.edge - from);
        Tap(rooms.game, kKeyUp);
        EXPECT_EQ(rooms.Hero() == nullptr, c.enters);
        EXPECT_EQ(rooms.Count("obj_doorpelko"), c.enters ? 1u : 0u);
        EXPECT_EQ(Plays(rooms.game, "snd_door"), c.enters ? 1 : 0);
    }
}

// A door with nothing at its point would take the hero away for good.
TEST(Doors, ADoorLeadingNowhereStaysShut) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    Tap(rooms.game, kKeyUp);
    EXPECT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(rooms.Count("obj_doorpelko"), 0u);
    EXPECT_EQ(Plays(rooms.game, "snd_door"), 0);
}

// Up pressed in the air does nothing, nor does Up still held on landing.
TEST(Doors, UpInTheAirOrHeldOnLandingDoesNotOpenTheDoor) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    CGameHarness& h = rooms.game.harness;
    h.Key(h.StepsRun(), kKeyShift, true);
    h.Key(h.StepsRun() + 4, kKeyShift, false);
    h.Step(4);
    ASSERT_EQ(CTheGame::Slot(rooms.Hero(), KSLOT(isjump)), 1);
    h.Key(h.StepsRun(), kKeyUp, true);
    for (int32_t i = 0; i < 120 && CTheGame::Slot(rooms.Hero(), KSLOT(isjump)) != 0; ++i) h.Step(1);
    ASSERT_EQ(CTheGame::Slot(rooms.Hero(), KSLOT(isjump)), 0) << "landed";
    h.Step(5);
    EXPECT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(rooms.Count("obj_doorpelko"), 0u);
    h.Key(h.StepsRun(), kKeyUp, false);
    h.Step(1);
    Tap(rooms.game, kKeyUp);
    EXPECT_EQ(rooms.Hero(), nullptr) << "a fresh press on the ground opens it";
}

// A key puts an ordinary door in the locked door's place; until then Up does nothing.
TEST(Doors, ALockedDoorOpensOnlyOnceAKeyHasReplacedIt) {
    CTwoRooms rooms("obj_door_locked");
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    {
        CSpriteDrawSpy spy;
        rooms.game.harness.Step(1);
        const auto drawn = spy.Of(rooms.Object("obj_door_locked"));
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].sprite, kr_spr_door.index);
        EXPECT_EQ(drawn[0].frame, 0);
        EXPECT_EQ(drawn[1].sprite, kr_spr_door_lock.index);
        EXPECT_EQ(drawn[1].y, kY - 4);
    }
    Tap(rooms.game, kKeyUp);
    EXPECT_NE(rooms.Hero(), nullptr);

    // What the key does on touching the locked door.
    kb_instance_create(nullptr, nullptr, kX, kY, kr_obj_door.index);
    kb_instance_destroy(rooms.First("obj_door_locked"), nullptr);
    Tap(rooms.game, kKeyUp);
    EXPECT_EQ(rooms.Hero(), nullptr);
    EXPECT_GT(rooms.StepsUntilTheRoomChanges(200), 0);
    EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
}

// A hidden door lets the hero in only while it is shown; hidden again while
// he is inside, it still sends him on.
TEST(Doors, AHiddenDoorOpensOnlyWhileShown) {
    CTwoRooms rooms("obj_door_hidden");
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    Instance* door = rooms.First("obj_door_hidden");
    ASSERT_EQ(Var(door, kv_visible), 0);
    Tap(rooms.game, kKeyUp);
    EXPECT_NE(rooms.Hero(), nullptr);

    SetVar(door, kv_visible, 1);
    {
        CSpriteDrawSpy spy;
        Tap(rooms.game, kKeyUp);
        EXPECT_EQ(rooms.Hero(), nullptr);
        const auto drawn = spy.Of(rooms.Object("obj_door_hidden"));
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().sprite, kr_spr_door_hidden.index);
    }
    SetVar(door, kv_visible, 0);
    EXPECT_GT(rooms.StepsUntilTheRoomChanges(200), 0);
    EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
    ASSERT_NE(rooms.Hero(), nullptr);
    EXPECT_EQ(Var(rooms.Hero(), kv_x), 208);
}

// Only an explosion itself bursts the wall, not the sliding hero, which
// counts as one among the enemies.
TEST(Doors, AnExplosionBurstsABombDoorIntoShardsAndAnOrdinaryDoor) {
    for (const char* blast : {"obj_slider", "obj_explosion"}) {
        CTwoRooms rooms("obj_door_bomb");
        // The slide stays where it is made, over the wall.
        rooms.game.SetCode("kls_Object_obj_slider_Step_0", [](Instance*, Instance*) {});
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        rooms.Make(blast, kX + 8, kY);
        rooms.game.harness.Step(1);
        const bool bursts = std::string(blast) == "obj_explosion";
        SCOPED_TRACE(blast);
        EXPECT_EQ(rooms.Count("obj_door_bomb"), bursts ? 0u : 1u);
        EXPECT_EQ(Plays(rooms.game, "snd_break"), bursts ? 1 : 0);
        if (!bursts) {
            EXPECT_EQ(rooms.Count("obj_shard"), 0u);
            continue;
        }
        std::vector<double> directions;
        for (Instance* shard : rooms.game.harness.Instances(rooms.Object("obj_shard"))) {
            directions.push_back(Var(shard, kv_direction));
            EXPECT_NEAR(Var(shard, kv_speed), 3, 1e-9);
        }
        EXPECT_EQ(directions, (std::vector<double>{45, 60, 120, 135}));
        Instance* door = rooms.First("obj_door");
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(Var(door, kv_x), kX);
        EXPECT_EQ(Var(door, kv_y), kY);
        EXPECT_EQ(CTheGame::Slot(door, KSLOT(set)), 0);
    }
}

// Without its special item the door stays shut and the hero says why in a
// message box, a line of four at random on every press; with it the door
// opens.
TEST(Doors, TheDarkAndGoldDoorsOpenOnlyWithTheirSpecialItem) {
    const struct {
        const char* door;
        const char* sprite;
        int32_t item;
    } doors[] = {{"obj_darkdoor", "spr_darkdoor", 3}, {"obj_golddoor", "spr_golddoor", 5}};
    const std::set<std::string> lines = {"It's locked...", "I can't get in.", "What a strange door.",
                                         "How do I get in?"};
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        CTwoRooms rooms(d.door);
        ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
        WarpToSecondRoom(rooms, 1, 200, 64);
        // Every item but the door's own.
        for (int32_t i = 0; i < 6; ++i)
            Kit_ArraySet(Kit_Global(gvar_specialitems), 0, i, CLocal(i == d.item ? 0.0 : 1.0).Get());
        // Each press opens the hero's remark in a message box, which the
        // room waits under until it is read and closed.
        std::set<std::string> said;
        for (int32_t press = 0; press < 12; ++press) {
            Tap(rooms.game, kKeyUp);
            Instance* box = rooms.First("obj_messagebox");
            ASSERT_NE(box, nullptr) << press;
            EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_pelkomug));
            const std::string line = CTheGame::Text(*Kit_SlotValue(box, KSLOT(varmsg)));
            EXPECT_TRUE(lines.count(line)) << line;
            said.insert(line);
            EXPECT_EQ(rooms.Hero(), nullptr) << "frozen while he speaks";
            Tap(rooms.game, kKeyUp);
            EXPECT_EQ(rooms.Count("obj_messagebox"), 1u) << "Up says nothing more while the box is open";
            for (int32_t i = 0; i < 4 && rooms.First("obj_messagebox") != nullptr; ++i) Tap(rooms.game, 16);
        }
        EXPECT_NE(rooms.Hero(), nullptr);
        EXPECT_EQ(rooms.Count("obj_doorpelko"), 0u);
        EXPECT_GE(said.size(), 2u) << "chosen at random";

        Kit_ArraySet(Kit_Global(gvar_specialitems), 0, d.item, CLocal(1.0).Get());
        {
            CSpriteDrawSpy spy;
            Tap(rooms.game, kKeyUp);
            const auto drawn = spy.Of(rooms.Object(d.door));
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn.back().sprite, rooms.game.manifest.Find("sprite", d.sprite));
        }
        EXPECT_EQ(rooms.Hero(), nullptr);
        EXPECT_EQ(rooms.StepsUntilTheRoomChanges(200) + 1, kPressToRoomChange) << "the door's own timer sends him on";
        EXPECT_EQ(CurrentRoom(), rooms.secondRoom);
        EXPECT_TRUE(rooms.game.dialogs.dialogs.empty()) << rooms.game.dialogs.dialogs.front().text;
    }
}

// The door shows its dark inside behind its first four frames of opening.
TEST(Doors, TheOpeningDoorShowsItsInsideBehindItsFirstFrames) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    Instance* door = rooms.First("obj_door");
    CSpriteDrawSpy spy;
    Tap(rooms.game, kKeyUp);
    std::vector<bool> inside;
    int64_t closedAt = -1;
    for (int32_t step = 0; step < 50; ++step) {
        spy.seen.clear();
        rooms.game.harness.Step(1);
        const auto drawn = spy.Of(kr_obj_door.index);
        ASSERT_FALSE(drawn.empty());
        inside.push_back(drawn.front().sprite == kr_spr_door_inside.index);
        EXPECT_EQ(drawn.back().sprite, kr_spr_door.index);
        if (closedAt < 0 && Var(door, kv_image_speed) == 0) closedAt = step;
    }
    // At 0.15 frames a step the frame reaches 4 after 27 steps and the
    // animation ends after 40, showing frame 0 closed again.
    EXPECT_TRUE(inside[20]);
    EXPECT_FALSE(inside[30]);
    EXPECT_NEAR(double(closedAt), 37, 2);
    EXPECT_TRUE(inside[49]);
}

// The hero seen from behind, always frame 2; after 27 steps the figure goes
// to the doors' depth and the door's inside shows behind him, with what he
// carried.
TEST(Doors, TheDoorTravellerDrawsTheHeroFromBehindThenTheInsideAndHisItem) {
    CTwoRooms rooms;
    ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
    WarpToSecondRoom(rooms, 1, 200, 64);
    CSpriteDrawSpy spy;
    Tap(rooms.game, kKeyUp);
    Instance* figure = rooms.First("obj_doorpelko");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(Var(figure, kv_depth), -5);
    EXPECT_EQ(CTheGame::Slot(figure, KSLOT(myitem)), 0);
    const int32_t item = rooms.game.manifest.Find("sprite", "spr_key");
    for (int32_t step = 2; step <= 30; ++step) {
        if (step == 29) SetSlot(figure, KSLOT(myitem), item);
        spy.seen.clear();
        rooms.game.harness.Step(1);
        const auto drawn = spy.Of(kr_obj_doorpelko.index);
        const bool in = step >= 27, carrying = step >= 29;
        SCOPED_TRACE(step);
        ASSERT_EQ(drawn.size(), size_t(1 + in + carrying));
        EXPECT_EQ(Var(figure, kv_depth), in ? 2 : -5);
        if (in) {
            EXPECT_EQ(drawn[0].sprite, kr_spr_door_inside.index);
            EXPECT_EQ(drawn[0].x, kX);
            EXPECT_EQ(drawn[0].y, kY);
        }
        if (carrying) {
            EXPECT_EQ(drawn[1].sprite, item);
            EXPECT_EQ(drawn[1].frame, 0);
            EXPECT_EQ(drawn[1].x, kX);
            EXPECT_EQ(drawn[1].y, kY);
        }
        EXPECT_EQ(drawn.back().sprite, kr_spr_pelko_big_warp.index);
        EXPECT_EQ(drawn.back().frame, 2);
        EXPECT_EQ(drawn.back().x, kX + 8);
        EXPECT_EQ(drawn.back().y, kY - 16);
    }
}

} // namespace
