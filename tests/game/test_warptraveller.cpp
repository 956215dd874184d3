// The pipe traveller: into a pipe, turned by the direction markers, through
// the ground and out again as the hero; the two cannons; the star power's
// colours; the carried item; and what a room start does with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "PipeTestKit.h"
#include "platform/d3d9/D3D9_Recording.h"

namespace {

constexpr double kNear = 1e-4;

std::vector<std::string> Rows(int32_t width, int32_t height, char fill) {
    return std::vector<std::string>(size_t(height), std::string(size_t(width), fill));
}

// A room wholly of ground, where a traveller never comes out, or wholly of
// air, where it comes out as soon as it may.
struct CTravelRoom {
    explicit CTravelRoom(char fill, int32_t width = 30, int32_t height = 16) {
        game.AddRoom("rmTravel", Rows(width, height, fill), 16, {{'#', "obj_solid"}});
    }
    bool Start() {
        if (!game.StartIn("rmTravel")) return false;
        SetGlobal(gvar_state, 1);
        return true;
    }
    // A traveller set off from (x, y) in the direction.
    Instance* Send(double x, double y, double direction) {
        Instance* t = MakeAt(game, "obj_warppelko", x, y);
        if (t != nullptr) SetVar(t, kv_direction, direction);
        return t;
    }
    CTheGame game;
};

// An item for him to carry: a probe instance, shown by him in a sprite of
// its own.
Instance* MakeItem(CTheGame& game, int32_t probe) {
    Instance* item = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 200, 200, probe)));
    if (item == nullptr) return nullptr;
    SetVar(item, kv_sprite_index, game.manifest.Find("sprite", "spr_platform"));
    SetVar(item, kv_visible, 0);
    return item;
}

// Down a pipe on which the hero stands, turned right under the ground, then
// up, and out through the ground's top as the hero: each turn snaps him onto
// the 8-pixel grid, just clear of the marker; wholly inside the ground he is
// hidden and three times as quick.
TEST(WarpTraveller, GoesThroughThePipeAndComesOutAsTheHero) {
    std::vector<std::string> rows = Rows(20, 16, '.');
    rows[6][3] = 'p';
    for (size_t r = 8; r < rows.size(); ++r) rows[r] = std::string(20, '#');
    CHeroLevel level(rows);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    ASSERT_EQ(Var(level.Hero(), kv_x), 48);
    MakeAt(level.game, "obj_warptop", 32, 128);
    MakeAt(level.game, "obj_right", 32, 192);
    MakeAt(level.game, "obj_up", 224, 176);
    level.Press(kKeyDown);
    level.Step();
    Instance* t = Traveller(level.game);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(level.Hero(), nullptr);

    std::vector<TravellerNow> seen = {TravellerOf(t)};
    int32_t steps = 1; // the entry's step is the traveller's first
    while (HeroOf(level.game) == nullptr && steps < 400) {
        level.Step();
        ++steps;
        if (Traveller(level.game) != nullptr) seen.push_back(TravellerOf(t));
    }
    const auto at = [&](double x, double y) {
        for (const TravellerNow& s : seen)
            if (s.x == x && s.y == y) return s;
        ADD_FAILURE() << "never at " << x << "," << y;
        return TravellerNow{};
    };
    // Through the mouth at 1 a step, shown.
    EXPECT_EQ(seen.front().y, 97);
    EXPECT_NEAR(seen.front().speed, 1, kNear);
    EXPECT_EQ(seen.front().visible, 1);
    // Turned right 32 pixels above the right marker, at 3 a step.
    EXPECT_NEAR(at(48, 160).hspeed, 3, kNear);
    EXPECT_EQ(at(48, 160).visible, 0);
    // Turned up 16 pixels left of the up marker.
    EXPECT_NEAR(at(208, 160).vspeed, -3, kNear);
    // 32 steps through the mouth, 11 down the pipe, 54 along, 11 up and 31
    // through the upper mouth, and the step that finds him clear.
    EXPECT_EQ(steps, 140);
    Instance* hero = HeroOf(level.game);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Traveller(level.game), nullptr);
    EXPECT_EQ(level.game.harness.Instances(kr_obj_pelko.index).size(), 1u);
    EXPECT_EQ(Var(hero, kv_xstart), 208);
    EXPECT_EQ(Var(hero, kv_ystart), 96);
    // His speeds came along; the hero's own gravity took its first pull in
    // the same step's motion.
    EXPECT_NEAR(Var(hero, kv_hspeed), 0, kNear);
    EXPECT_NEAR(Var(hero, kv_vspeed), -1 + 0.25, kNear);
    EXPECT_EQ(CTheGame::Slot(hero, KSLOT(direct)), 1);
    EXPECT_EQ(Plays(level.game, "snd_warp"), 2);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

// Each marker turns him its way and snaps him onto the 8-pixel grid, which
// puts him just clear of it, so he goes on in the new direction.
TEST(WarpTraveller, EachMarkerTurnsHimOntoTheGrid) {
    const struct {
        const char* marker;
        double x, y, direction; // where he starts and his way
        double turnX, turnY, turned;
    } cases[] = {
        {"obj_right", 176, 100, 270, 176, 128, 0},
        {"obj_left", 176, 220, 90, 176, 176, 180},
        {"obj_down", 100, 144, 0, 144, 144, 270},
        {"obj_up", 230, 144, 180, 192, 144, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        CTravelRoom room('#');
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        MakeAt(room.game, c.marker, 160, 160);
        Instance* t = room.Send(c.x, c.y, c.direction);
        ASSERT_NE(t, nullptr);
        TravellerNow turn{};
        for (int32_t step = 0; step < 40; ++step) {
            room.game.harness.Step();
            if (std::abs(t->Direction() - c.turned) < kNear) {
                turn = TravellerOf(t);
                break;
            }
        }
        EXPECT_EQ(turn.x, c.turnX);
        EXPECT_EQ(turn.y, c.turnY);
        room.game.harness.Step();
        EXPECT_NEAR(Var(t, kv_x) - turn.x, 3 * std::cos(c.turned * M_PI / 180), kNear);
        EXPECT_NEAR(Var(t, kv_y) - turn.y, -3 * std::sin(c.turned * M_PI / 180), kNear);
        EXPECT_NEAR(t->Direction(), c.turned, kNear);
    }
}

// Out of a side pipe he is the hero once his middle 18 columns are clear of
// the ground, while the edge of his 32-pixel box still overlaps it.
TEST(WarpTraveller, ComesOutOnceHisMiddleIsClear) {
    std::vector<std::string> rows = Rows(20, 10, '.');
    for (std::string& r : rows) r.replace(10, 10, 10, '#');
    CTheGame game;
    game.AddRoom("rmSide", rows, 16, {{'#', "obj_solid"}});
    ASSERT_TRUE(game.StartIn("rmSide")) << game.harness.Error();
    SetGlobal(gvar_state, 1);
    Instance* t = MakeAt(game, "obj_warppelko", 200, 64);
    SetVar(t, kv_direction, 180);
    int32_t steps = 0;
    while (HeroOf(game) == nullptr && steps < 100) {
        game.harness.Step();
        ++steps;
    }
    // 9 steps at 3 a step inside, then 1 a step until x + 8 < 160.
    EXPECT_EQ(steps, 32);
    Instance* hero = HeroOf(game);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_xstart), 151);
    EXPECT_NEAR(Var(hero, kv_hspeed), -1, kNear);
    EXPECT_EQ(CTheGame::Slot(hero, KSLOT(direct)), -1);
    EXPECT_TRUE(game.dialogs.dialogs.empty());
}

// For his first 10 steps he never turns back into the hero, though out in
// the open; the hero then takes his place, speeds and facing: sideways with
// an item he walks backwards, facing it, and the hero keeps that facing.
TEST(WarpTraveller, BecomesTheHeroOnlyOnceReadyWithHisSpeedsAndFacing) {
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying);
        CTravelRoom room('.');
        const int32_t probe = room.game.AddProbe("obj_itemprobe");
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* t = room.Send(100, 50, 0);
        if (carrying) SetSlot(t, KSLOT(myitem), MakeItem(room.game, probe)->id);
        for (int32_t step = 1; step < 10; ++step) {
            room.game.harness.Step();
            ASSERT_EQ(HeroOf(room.game), nullptr) << step;
            EXPECT_EQ(CTheGame::Slot(t, KSLOT(direct)), carrying ? -1 : 1);
            EXPECT_EQ(Var(t, kv_sprite_index), carrying ? KR(spr_pelko_big_hold) : KR(spr_pelko_big_walk));
        }
        room.game.harness.Step();
        Instance* hero = HeroOf(room.game);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Traveller(room.game), nullptr);
        EXPECT_EQ(Var(hero, kv_xstart), 109);
        EXPECT_EQ(Var(hero, kv_ystart), 50);
        EXPECT_NEAR(Var(hero, kv_hspeed), 1, kNear);
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(direct)), carrying ? -1 : 1);
        EXPECT_EQ(Plays(room.game, "snd_warp"), 1);
        EXPECT_TRUE(room.game.dialogs.dialogs.empty());
    }
}

// The small cannon holds him still and in sight for 16 steps, fires him
// straight up at 4 a step past any other marker, and a down marker makes
// him the hero, with only his speeds.
TEST(WarpTraveller, TheSmallCannonShootsHimUpToADownMarker) {
    CTravelRoom room('.');
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    MakeAt(room.game, "obj_warpcannon", 100, 150);
    MakeAt(room.game, "obj_right", 96, 100);
    MakeAt(room.game, "obj_down", 96, 60);
    Instance* t = room.Send(100, 150, 0);
    room.game.harness.Step();
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(cannon)), 1);
    EXPECT_EQ(Var(t, kv_sprite_index), KR(spr_pelko_big_warp));
    EXPECT_EQ(Var(t, kv_image_index), 0);
    for (int32_t step = 2; step <= 16; ++step) {
        room.game.harness.Step();
        ASSERT_EQ(HeroOf(room.game), nullptr) << step;
        EXPECT_EQ(TravellerOf(t).x, 101);
        EXPECT_EQ(TravellerOf(t).y, 150);
        EXPECT_EQ(TravellerOf(t).visible, 1);
    }
    EXPECT_EQ(Plays(room.game, "snd_explode"), 0);
    room.game.harness.Step();
    EXPECT_EQ(Plays(room.game, "snd_explode"), 1);
    EXPECT_EQ(Plays(room.game, "snd_ow"), 1);
    EXPECT_EQ(TravellerOf(t).y, 146);
    int32_t steps = 17;
    while (HeroOf(room.game) == nullptr && steps < 100) {
        room.game.harness.Step();
        ++steps;
        if (Traveller(room.game) != nullptr) {
            EXPECT_NEAR(t->Direction(), 90, kNear);
        }
    }
    // Up from 150 until his top reaches the marker's bottom row, 75.
    EXPECT_EQ(steps, 35);
    Instance* hero = HeroOf(room.game);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Traveller(room.game), nullptr);
    EXPECT_EQ(Var(hero, kv_xstart), 101);
    EXPECT_EQ(Var(hero, kv_ystart), 74);
    EXPECT_NEAR(Var(hero, kv_vspeed), -4, kNear);
    EXPECT_NEAR(Var(hero, kv_hspeed), 0, kNear);
    EXPECT_EQ(Plays(room.game, "snd_warp"), 0);
    EXPECT_TRUE(room.game.dialogs.dialogs.empty());
}

// The giant cannon holds him 30 steps, shoots him up and to the right for
// 29 (the engine's alarm count), then bends the flight into an arc; he lands as the hero from the
// first step of the fall.
TEST(WarpTraveller, TheGiantCannonShootsHimIntoAnArc) {
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying);
        CTravelRoom room('.', 30);
        const int32_t probe = room.game.AddProbe("obj_itemprobe");
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        MakeAt(room.game, "obj_giantwarpcannon", 100, 150);
        Instance* t = room.Send(100, 150, 0);
        if (carrying) SetSlot(t, KSLOT(myitem), MakeItem(room.game, probe)->id);
        room.game.harness.Step();
        EXPECT_EQ(CTheGame::Slot(t, KSLOT(cannon)), 2);
        EXPECT_EQ(Var(t, kv_sprite_index), carrying ? KR(spr_pelko_big_hold) : KR(spr_pelko_big_runjump));
        room.game.harness.Step(29);
        EXPECT_EQ(TravellerOf(t).x, 101);
        EXPECT_EQ(TravellerOf(t).y, 150);
        room.game.harness.Step();
        EXPECT_EQ(Plays(room.game, "snd_explode"), 1);
        EXPECT_EQ(Plays(room.game, "snd_ow"), 1);
        EXPECT_EQ(TravellerOf(t).x, 105);
        EXPECT_EQ(TravellerOf(t).y, 146);
        // The flight's alarm is set in the alarm phase before its own turn
        // comes, so its first count falls in the same step: the arc begins
        // after 29 steps of straight flight, not 30.
        room.game.harness.Step(28);
        EXPECT_NEAR(Var(t, kv_gravity), 0, kNear);
        room.game.harness.Step();
        EXPECT_NEAR(Var(t, kv_gravity), 0.25, kNear);
        int32_t steps = 60;
        while (HeroOf(room.game) == nullptr && steps < 200) {
            room.game.harness.Step();
            ++steps;
        }
        // 17 steps of the arc bring his vertical speed above 0.
        EXPECT_EQ(steps, 77);
        Instance* hero = HeroOf(room.game);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Traveller(room.game), nullptr);
        EXPECT_EQ(Var(hero, kv_xstart), 101 + 4 * 46);
        EXPECT_NEAR(Var(hero, kv_ystart), 150 - 4 * 29 - 29.75, kNear);
        EXPECT_NEAR(Var(hero, kv_hspeed), 4, kNear);
        EXPECT_TRUE(room.game.dialogs.dialogs.empty());
    }
}

// While star power lasts he cycles through its six colours every 4 steps at
// alpha 0.7; once it runs out he is white and opaque and the cycle stops.
TEST(WarpTraveller, ShowsTheStarPowersColours) {
    CTravelRoom room('#');
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* star = MakeAt(room.game, "obj_invincibility", 0, 0);
    ASSERT_NE(star, nullptr);
    Instance* t = room.Send(100, 50, 0);
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(mycolor)), kWhite);
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(alpha)), 1);
    const double colours[] = {16711680, 255, 32768, 65535, 16711935, 4235519, 16711680};
    for (const double colour : colours) {
        room.game.harness.Step(3);
        EXPECT_NE(CTheGame::Slot(t, KSLOT(mycolor)), colour);
        room.game.harness.Step();
        EXPECT_EQ(CTheGame::Slot(t, KSLOT(mycolor)), colour);
        EXPECT_NEAR(CTheGame::Slot(t, KSLOT(alpha)), 0.7, kNear);
    }
    SetSlot(star, KSLOT(newstar), 1);
    room.game.harness.Step(4);
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(mycolor)), kWhite);
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(alpha)), 1);
    SetSlot(star, KSLOT(newstar), 0);
    room.game.harness.Step(8);
    EXPECT_EQ(CTheGame::Slot(t, KSLOT(mycolor)), kWhite);
}

// Without star power, and when it ends between two colours, he is white.
TEST(WarpTraveller, IsWhiteWithoutStarPower) {
    CTravelRoom room('#');
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* plain = room.Send(100, 50, 0);
    Instance* star = MakeAt(room.game, "obj_invincibility", 0, 0);
    Instance* starred = room.Send(100, 150, 0);
    room.game.harness.Step(4);
    EXPECT_EQ(CTheGame::Slot(plain, KSLOT(mycolor)), kWhite);
    EXPECT_EQ(CTheGame::Slot(starred, KSLOT(mycolor)), 16711680);
    kb_instance_destroy(star, star);
    room.game.harness.Step(4);
    EXPECT_EQ(CTheGame::Slot(plain, KSLOT(mycolor)), kWhite);
    EXPECT_EQ(CTheGame::Slot(starred, KSLOT(mycolor)), kWhite);
    EXPECT_EQ(CTheGame::Slot(starred, KSLOT(alpha)), 1);
}

// The quads of one draw: box, alpha and colour (the device's ARGB).
// Every quad drawn, to whatever target.
std::vector<ScreenQuad> Quads(const CRecordingDevice& device) {
    std::vector<ScreenQuad> quads;
    for (const CRecordingDevice::Draw& d : device.draws) {
        const std::vector<ScreenQuad> some = ScreenQuadsOf(device, d, false);
        quads.insert(quads.end(), some.begin(), some.end());
    }
    return quads;
}

// He is drawn at a whole column, mirrored by his facing, in his colour and
// alpha; the item he carries shows behind him while he moves sideways (at
// his back) and in front of him otherwise.
TEST(WarpTraveller, DrawsHimselfAndTheCarriedItem) {
    const struct {
        double direction;
        bool itemFirst;
        float itemX, itemY;     // the item's place, for a traveller at (101.6, 50) or (100.6, 49)
        float bodyLeft, bodyY;  // his 16-pixel sprite's left column
    } cases[] = {
        {0, true, 101.6f - 8 - 10, 65, 102 - 8, 50},
        {90, false, 100.6f - 8, 64, 101 - 8, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        CTravelRoom room('.');
        const int32_t probe = room.game.AddProbe("obj_itemprobe");
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* item = MakeItem(room.game, probe);
        ASSERT_NE(item, nullptr);
        Instance* t = room.Send(100.6, 50, c.direction);
        SetSlot(t, KSLOT(myitem), item->id);
        SetSlot(t, KSLOT(mycolor), 255);
        SetSlot(t, KSLOT(alpha), 0.4);
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        device->draws.clear();
        room.game.harness.Step();
        int32_t body = -1, carried = -1;
        const std::vector<ScreenQuad> quads = Quads(*device);
        for (size_t i = 0; i < quads.size(); ++i) {
            const auto sized = [&](float w, float h) {
                return std::abs(quads[i].width - w) < 1e-3f && std::abs(quads[i].height - h) < 1e-3f;
            };
            if (sized(16, 32)) body = int32_t(i);
            if (sized(48, 16)) carried = int32_t(i);
        }
        ASSERT_GE(body, 0);
        ASSERT_GE(carried, 0);
        EXPECT_EQ(carried < body, c.itemFirst);
        EXPECT_NEAR(quads[size_t(carried)].x, c.itemX, 1e-3);
        EXPECT_NEAR(quads[size_t(carried)].y, c.itemY, 1e-3);
        EXPECT_EQ(quads[size_t(body)].x, c.bodyLeft);
        EXPECT_NEAR(quads[size_t(body)].y, c.bodyY, 1e-3);
        // Red at 0.4: the device's colour word is alpha, red, green, blue.
        EXPECT_EQ(quads[size_t(body)].colour, 0x66FF0000u);
        EXPECT_EQ(quads[size_t(carried)].colour, 0xFFFFFFFFu);
        EXPECT_TRUE(room.game.dialogs.dialogs.empty());
    }
}

void SetMidwayToSelf(Instance* self, Instance*) { SetGlobal(gvar_midwaypoint, self->id); }

// Entering a room: a hero placed there becomes a traveller at the pending
// arrival through a pipe; a placed traveller moves to an arrival through a
// pipe, becomes the hero at an arrival on foot, stays put with none pending,
// and leaves a level that starts at its checkpoint to the checkpoint.
TEST(WarpTraveller, TakesUpTheArrivalAtTheRoomsStart) {
    const struct {
        const char* what;
        char placed;              // 'p' hero, 't' traveller
        double postchange, posttype;
        bool midway;              // a checkpoint to start at
        bool traveller, hero;     // what the room has after its start
        double x, y;              // where that one is
    } cases[] = {
        {"hero, through a pipe", 'p', 1, 1, false, true, false, 200, 40},
        {"traveller, through a pipe", 't', 1, 1, false, true, false, 200, 40},
        {"traveller, on foot", 't', 1, 0, false, false, true, 200, 40},
        {"traveller, nothing pending", 't', 0, 1, false, true, false, 48, 96},
        {"traveller, at a checkpoint", 't', 0, 0, true, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTheGame game;
        game.manifest.objects[size_t(game.AddProbe("obj_midwayprobe"))].events.push_back("Create_0");
        game.AddCode("kls_Object_obj_midwayprobe_Create_0", SetMidwayToSelf);
        std::vector<std::string> rows = Rows(20, 10, '.');
        rows[6][3] = c.placed;
        if (c.midway) rows[1][1] = 'm';
        const int32_t index = game.AddRoom("rmArrival", rows, 16,
                                           {{'p', "obj_pelko"}, {'t', "obj_warppelko"}, {'m', "obj_midwayprobe"}});
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        SetGlobal(gvar_postchange, c.postchange);
        SetGlobal(gvar_posttype, c.posttype);
        SetGlobal(gvar_postx, 200);
        SetGlobal(gvar_posty, 40);
        SetGlobal(gvar_pelkostart, 0);
        SetGlobal(gvar_midwaypoint, -1);
        kb_room_goto(nullptr, nullptr, index);
        game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), index);
        Instance* t = Traveller(game);
        Instance* hero = HeroOf(game);
        EXPECT_EQ(t != nullptr, c.traveller);
        EXPECT_EQ(hero != nullptr, c.hero);
        if (Instance* one = t != nullptr ? t : hero) {
            EXPECT_EQ(Var(one, kv_x), c.x);
            EXPECT_EQ(Var(one, kv_y), c.y);
        }
        EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
        EXPECT_TRUE(game.dialogs.dialogs.empty());
    }
}

} // namespace
