// The level prize: its bobbing drawn through the cycle, its sparkles, a
// star's light in its shrine's colour, the one touch that takes it, and the
// booking 600 steps later of a star, a key or an item with the room change
// that follows, to the world map or the shrine's story scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kPrizeX = 208, kPrizeY = 64;

// A level-sized room with the prize at (208, 64), the hero held still far
// from it, and the level's music player when asked for.
std::unique_ptr<CEnemyRoom> NewRoom(bool musicPlayer) {
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[1][1] = 'p';
    rows[4][13] = 'E';
    if (musicPlayer) rows[0][0] = 'M';
    rows[14] = std::string(27, '#');
    return std::make_unique<CEnemyRoom>(rows, std::map<char, std::string>{{'E', "obj_endlevelitem"}, {'M', "obj_musicplayer"}});
}

Instance* Prize(CEnemyRoom& room) { return room.First("obj_endlevelitem"); }

// The prize room follows the other rooms of its level, so no level-start
// banner freezes it: the one a fresh entry makes is taken away.
void WithoutBanner(CEnemyRoom& room) {
    for (Instance* banner : room.All("obj_pelkostart")) kb_instance_destroy(banner, banner);
}

// What the room's creation code makes of the prize.
void MakeIt(CEnemyRoom& room, const char* sprite, double frame) {
    SetVar(Prize(room), kv_sprite_index, room.game.manifest.Find("sprite", sprite));
    SetVar(Prize(room), kv_image_index, frame);
}

void Touch(CEnemyRoom& room) {
    SetVar(room.Hero(), kv_x, kPrizeX + 8);
    SetVar(room.Hero(), kv_y, kPrizeY - 16);
}

double MapValue(const char* key) {
    return kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), key);
}
std::vector<double> Inventory() {
    std::vector<double> items;
    const double list = CTheGame::Global(gvar_inventory);
    for (int32_t i = 0; i < int32_t(kb_ds_list_size(nullptr, nullptr, list)); ++i)
        items.push_back(kb_ds_list_find_value(nullptr, nullptr, list, i));
    return items;
}
std::vector<double> SpecialItems() {
    std::vector<double> flags;
    for (int32_t i = 0; i < 6; ++i) flags.push_back(CTheGame::Element(gvar_specialitems, i));
    return flags;
}

// Drawn at its bobbing offset: 0 for the first ten steps, then 1, 0, -1, -2,
// -1, 0, 1, 2 and round again, ten steps each; a sparkle one step after its
// creation and every 40 steps after that, over its top-left corner.
TEST(LevelPrize, BobsThroughItsCycleAndSparklesEveryFortySteps) {
    std::unique_ptr<CEnemyRoom> room = NewRoom(false);
    ASSERT_TRUE(room->Start()) << room->game.harness.Error();
    Instance* prize = Prize(*room);
    ASSERT_NE(prize, nullptr);
    MakeIt(*room, "spr_invitems", 6);
    EXPECT_EQ(Var(prize, kv_image_speed), 0);
    EXPECT_EQ(CTheGame::Slot(prize, KSLOT(offset)), 0);
    EXPECT_EQ(CTheGame::Slot(prize, KSLOT(offsetnext)), 0);
    EXPECT_EQ(Var(prize, kv_alarm, 1), 10);
    EXPECT_EQ(Var(prize, kv_alarm, 2), 1);
    EXPECT_EQ(Var(prize, kv_alarm, 3), 1);

    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    const int32_t sprite = room->game.manifest.Find("sprite", "spr_invitems");
    static const double kCycle[] = {1, 0, -1, -2, -1, 0, 1, 2};
    // Each sparkle twinkles and goes: they are told apart by their ids.
    std::set<int32_t> sparkles;
    for (int32_t step = 1; step <= 170; ++step) {
        device->draws.clear();
        room->Step();
        const std::vector<Drawn> drawn = DrawnAt(*device, sprite);
        ASSERT_EQ(drawn.size(), 1u) << "step " << step;
        const double offset = step < 10 ? 0 : kCycle[(step / 10 - 1) % 8];
        ASSERT_EQ(drawn[0].x, kPrizeX) << "step " << step;
        ASSERT_EQ(drawn[0].y, kPrizeY + offset) << "step " << step;
        for (Instance* sparkle : room->All("obj_sparkletrail")) {
            if (!sparkles.insert(sparkle->id).second) continue;
            EXPECT_EQ(Var(sparkle, kv_x), kPrizeX + 8);
            EXPECT_EQ(Var(sparkle, kv_y), kPrizeY - 8);
        }
        ASSERT_EQ(sparkles.size(), size_t(1 + (step - 1) / 40)) << "step " << step;
    }
    device->keepDraws = false;
}

// A star lights up a step after its creation in its shrine's colour (red
// past the emerald), the light following the prize; a key or an item makes no light. The touch puts
// the light out.
TEST(LevelPrize, AStarGlowsInItsShrinesColourUntilTaken) {
    const struct {
        const char* sprite;
        double frame, colour; // -1: no light
    } cases[] = {
        {"spr_vstars", 0, 16711680}, {"spr_vstars", 1, 32768}, {"spr_vstars", 2, 255}, {"spr_vstars", 3, 255},
        {"spr_spkeys", 0, -1},       {"spr_invitems", 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(int(c.frame)));
        std::unique_ptr<CEnemyRoom> room = NewRoom(false);
        ASSERT_TRUE(room->Start()) << room->game.harness.Error();
        MakeIt(*room, c.sprite, c.frame);
        Instance* prize = Prize(*room);
        EXPECT_EQ(room->Count("obj_lightsource_attach"), 0u);
        room->Step();
        std::vector<Instance*> lights = room->All("obj_lightsource_attach");
        ASSERT_EQ(lights.size(), c.colour < 0 ? 0u : 1u);
        if (c.colour < 0) continue;
        EXPECT_EQ(CTheGame::Slot(lights[0], KSLOT(myobj)), prize->id);
        EXPECT_EQ(Var(lights[0], kv_image_blend), c.colour);
        EXPECT_EQ(CTheGame::Slot(prize, KSLOT(mylight)), lights[0]->id);
        room->Step(5);
        EXPECT_EQ(room->Count("obj_lightsource_attach"), 1u) << "made once";
        Touch(*room);
        room->Step();
        EXPECT_EQ(room->Count("obj_lightsource_attach"), 0u);
    }
}

// The touch takes the prize once: it hides with a puff of smoke where it
// is, the level music is stopped, the victory jingle starts and the leaving
// timer is set; the hero still standing there changes nothing more, and no
// more sparkles come.
TEST(LevelPrize, TheTouchTakesItOnce) {
    std::unique_ptr<CEnemyRoom> room = NewRoom(true);
    ASSERT_TRUE(room->Start()) << room->game.harness.Error();
    WithoutBanner(*room);
    MakeIt(*room, "spr_invitems", 4);
    Instance* prize = Prize(*room);
    Instance* player = room->First("obj_musicplayer");
    ASSERT_NE(player, nullptr);
    room->Step(2);
    Touch(*room);
    room->Step();
    EXPECT_EQ(Var(prize, kv_visible), 0);
    std::vector<Instance*> smoke = room->All("obj_smoke");
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(Var(smoke[0], kv_x), kPrizeX);
    EXPECT_EQ(Var(smoke[0], kv_y), kPrizeY);
    EXPECT_EQ(Var(player, kv_alarm, 1), 1);
    std::vector<const HarnessSoundPlay*> jingle = PlaysOf(room->game, "Winner");
    ASSERT_EQ(jingle.size(), 1u);
    EXPECT_EQ(jingle[0]->priority, 99);
    EXPECT_FALSE(jingle[0]->loop);
    EXPECT_EQ(Var(prize, kv_alarm, 0), 600);
    int32_t lastSparkle = -1;
    for (Instance* sparkle : room->All("obj_sparkletrail")) lastSparkle = std::max(lastSparkle, sparkle->id);

    const int32_t puff = smoke[0]->id;
    for (int32_t t = 0; t < 100; ++t) {
        room->Step();
        for (Instance* more : room->All("obj_smoke")) EXPECT_EQ(more->id, puff) << "a new puff in step " << t;
    }
    EXPECT_EQ(room->Plays("Winner"), 1);
    EXPECT_EQ(room->Count("obj_smoke"), 0u) << "the puff has gone by itself";
    EXPECT_EQ(Var(prize, kv_alarm, 0), 500) << "the timer runs on, not set again";
    for (Instance* sparkle : room->All("obj_sparkletrail")) EXPECT_LE(sparkle->id, lastSparkle) << "a new sparkle";
    EXPECT_EQ(Var(prize, kv_visible), 0);
}

// 600 steps after the touch the prize is booked as the room change starts:
// a star won for the first time sets its flag, marks its shrine's story as
// reached and sends the fade to the story scene with the scene's number; a
// star whose story was reached before leads back to the map and changes
// nothing; a key sets its flag among the last three; an item goes to the
// front of the inventory. The level music is due back 29 steps on.
TEST(LevelPrize, SixHundredStepsAfterTheTouchThePrizeIsBookedAndTheLevelLeft) {
    const struct {
        const char* what;
        const char* sprite;
        double frame;
        bool storyBefore;
        const char* place;        // the shrine's key in the world map, or null
        std::vector<double> flags; // specialitems afterwards
        double midwaypoint;
        std::vector<double> inventory;
        bool toStory;
    } cases[] = {
        {"sapphire star", "spr_vstars", 0, false, "sapphire shrine", {1, 0, 0, 0, 0, 0}, 4, {3}, true},
        {"emerald star", "spr_vstars", 1, false, "emerald shrine", {0, 1, 0, 0, 0, 0}, 5, {3}, true},
        {"ruby star", "spr_vstars", 2, false, "ruby shrine", {0, 0, 1, 0, 0, 0}, 6, {3}, true},
        {"sapphire star again", "spr_vstars", 0, true, "sapphire shrine", {0, 0, 0, 0, 0, 0}, -1, {3}, false},
        {"ice key", "spr_spkeys", 1, false, nullptr, {0, 0, 0, 0, 1, 0}, -1, {3}, false},
        {"item 7", "spr_invitems", 7, false, nullptr, {0, 0, 0, 0, 0, 0}, -1, {7, 3}, false},
        {"item 3 again", "spr_invitems", 3, false, nullptr, {0, 0, 0, 0, 0, 0}, -1, {3, 3}, false},
    };
    bool fullWait = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CEnemyRoom> room = NewRoom(true);
        ASSERT_TRUE(room->Start()) << room->game.harness.Error();
        WithoutBanner(*room);
        MakeIt(*room, c.sprite, c.frame);
        for (int32_t i = 0; i < 6; ++i) Kit_ArraySet(Kit_Global(gvar_specialitems), 0, i, CLocal(0.0).Get());
        SetGlobal(gvar_midwaypoint, -1);
        kb_ds_list_insert(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0, 3);
        if (c.storyBefore) kb_ds_map_replace(nullptr, nullptr, CTheGame::Global(gvar_worldmap), c.place, 2);
        Instance* prize = Prize(*room);
        Instance* controller = room->game.First(kr_obj_persistent);
        ASSERT_NE(controller, nullptr);
        Touch(*room);
        room->Step();
        ASSERT_EQ(Var(prize, kv_visible), 0);
        // Waiting the whole 600 steps once is enough to show nothing happens early.
        if (!fullWait) SetVar(prize, kv_alarm, 2, 0); // due in two steps
        room->Step(fullWait ? 599 : 1);
        fullWait = false;
        EXPECT_EQ(SpecialItems(), std::vector<double>(6, 0)) << "nothing booked yet";
        EXPECT_EQ(Inventory(), std::vector<double>{3});
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 0) << "no fade yet";

        room->Step();
        EXPECT_EQ(SpecialItems(), c.flags);
        EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), c.midwaypoint);
        EXPECT_EQ(Inventory(), c.inventory);
        if (c.place != nullptr) {
            EXPECT_EQ(MapValue(c.place), 2);
        }
        const int32_t target = c.toStory ? KR(rmCutscene) : KR(rmMapScreen);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), target);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1) << "the fade runs";
        Instance* player = room->First("obj_musicplayer");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(Var(player, kv_alarm, 0), 29);
        int32_t steps = 0;
        while (CurrentRoom() != target && steps < 100) {
            room->Step();
            ++steps;
        }
        EXPECT_EQ(steps, 30);
        EXPECT_EQ(CurrentRoom(), target);
        EXPECT_TRUE(room->game.dialogs.dialogs.empty()) << room->game.dialogs.dialogs.front().text;
    }
}

} // namespace
