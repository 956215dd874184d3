// Items used from the pause menu: each consumable leaves the inventory on
// Shift and takes effect once the room runs again. In a level its pick-up
// appears 8 px left of the hero; on the world map the health or the star
// power is given at once with their sounds; with neither hero nor map the
// used item waits, across a room change too.
#include <gtest/gtest.h>

#include <vector>

#include "EnemyTestKit.h"
#include "shared/CallBuiltin.h"

namespace {

constexpr int32_t kKeyEnter = 13, kKeyRight = 39, kKeyDown = 40;

void SetInventory(const std::vector<double>& items) {
    const double list = CTheGame::Global(gvar_inventory);
    CallBuiltinReal("ds_list_clear", {list});
    for (double item : items) CallBuiltinReal("ds_list_add", {list, item});
}
std::vector<double> Inventory() {
    const double list = CTheGame::Global(gvar_inventory);
    std::vector<double> items;
    for (int32_t i = 0; i < CallBuiltinReal("ds_list_size", {list}); ++i)
        items.push_back(CallBuiltinReal("ds_list_find_value", {list, double(i)}));
    return items;
}

// Opens the menu, goes to the inventory, uses the item at the cursor after
// the given downs and closes the menu: the room has just woken.
void UseFromTheMenu(CTheGame& game, int32_t downs) {
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_pauseshade));
    game.harness.Step(2); // settled
    Tap(game, kKeyRight);
    for (int32_t i = 0; i < downs; ++i) Tap(game, kKeyDown);
    Tap(game, kKeyShift);
    ASSERT_EQ(game.harness.Instances(KR(obj_invitemused)).size(), 1u);
    game.harness.Key(game.harness.StepsRun(), kKeyEnter, true);
    game.harness.Key(game.harness.StepsRun() + 1, kKeyEnter, false);
}
void NoTouch(Instance*, Instance*) {}

// A level with the hero held still at (64, 96); the pick-ups' touches are
// left out so that what appears can be seen where it appeared.
std::unique_ptr<CEnemyRoom> Level() {
    std::vector<std::string> rows(10, std::string(24, '.'));
    rows[6][4] = 'p';
    rows[9] = std::string(24, '#');
    auto room = std::make_unique<CEnemyRoom>(rows);
    for (const char* touch : {"kls_Object_obj_mushroom_Collision_0", "kls_Object_obj_1up_Collision_0",
                              "kls_Object_obj_star_Collision_0"})
        room->game.SetCode(touch, NoTouch);
    return room;
}

// In a level: the item's pick-up is made 8 px left of the hero at the
// hero's height in the step the room wakes, and the used item is gone;
// nothing is given to the hero directly. The item left the inventory on
// Shift, the others stay.
TEST(ItemUse, InALevelThePickUpAppearsBesideTheHero) {
    const struct {
        double item;
        const char* pickUp;
    } cases[] = {{0, "obj_mushroom"}, {1, "obj_1up"}, {2, "obj_star"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickUp);
        std::unique_ptr<CEnemyRoom> room = Level();
        ASSERT_TRUE(room->Start()) << room->game.harness.Error();
        SetInventory({4, c.item, 7});
        SetGlobal(gvar_hp, 2);
        SetGlobal(gvar_stelvan, 0);
        UseFromTheMenu(room->game, 1);
        EXPECT_EQ(Inventory(), (std::vector<double>{4, 7}));
        EXPECT_EQ(room->Count(c.pickUp), 0u) << "not while paused";
        room->Step(2); // the menu closes in the first step's key events
        std::vector<Instance*> made = room->All(c.pickUp);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(Var(made[0], kv_xstart), 64 - 8);
        EXPECT_EQ(Var(made[0], kv_ystart), 96);
        EXPECT_TRUE(room->game.harness.Instances(KR(obj_invitemused)).empty());
        EXPECT_EQ(CTheGame::Global(gvar_hp), 2);
        EXPECT_EQ(CTheGame::Global(gvar_stelvan), 0);
        room->Step(5);
        EXPECT_EQ(room->Count(c.pickUp), 1u) << "made once";
        EXPECT_TRUE(room->game.dialogs.dialogs.empty()) << room->game.dialogs.dialogs.front().text;
    }
}

// On the world map: a mushroom gives a point of health up to full and is
// spent at full health all the same; a golden mushroom fills the health
// whatever it was; both play the power-up sound and two voices of the
// jingle in the same step.
TEST(ItemUse, OnTheMapTheMushroomsHealAtOnce) {
    const struct {
        double item, hp, after;
    } cases[] = {{0, 2, 3}, {0, 4, 4}, {1, 1, 4}, {1, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " at health " << c.hp);
        CTheGame game;
        ASSERT_TRUE(game.StartIn("rmMapScreen")) << game.harness.Error();
        SetInventory({c.item});
        SetGlobal(gvar_hp, c.hp);
        UseFromTheMenu(game, 0);
        EXPECT_EQ(Inventory(), std::vector<double>{});
        EXPECT_EQ(CTheGame::Global(gvar_hp), c.hp) << "not while paused";
        game.harness.Step(2);
        EXPECT_EQ(CTheGame::Global(gvar_hp), c.after);
        EXPECT_TRUE(game.harness.Instances(KR(obj_invitemused)).empty());
        const auto powerUp = PlaysOf(game, "snd_powerup");
        const auto jingle = PlaysOf(game, "snd_jwin");
        ASSERT_EQ(powerUp.size(), 1u);
        ASSERT_EQ(jingle.size(), 2u);
        EXPECT_EQ(jingle[0]->step, powerUp[0]->step);
        EXPECT_EQ(jingle[1]->step, powerUp[0]->step);
        for (const auto* p : {powerUp[0], jingle[0], jingle[1]}) {
            EXPECT_EQ(p->priority, 0);
            EXPECT_FALSE(p->loop);
        }
        game.harness.Step(5);
        EXPECT_EQ(Plays(game, "snd_jwin"), 2) << "applied once";
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// The star on the map gives star power, stops the level music and starts
// the star's music, looping at priority 99, unless it already plays.
TEST(ItemUse, OnTheMapTheStarGivesStarPowerAndItsMusicOnce) {
    for (bool starPlaying : {false, true}) {
        SCOPED_TRACE(starPlaying ? "the star's music already playing" : "the map's music playing");
        CTheGame game;
        ASSERT_TRUE(game.StartIn("rmMapScreen")) << game.harness.Error();
        game.harness.Step(2);
        const double music = CTheGame::Global(gvar_levelmusic);
        if (starPlaying) kb_audio_play_sound(nullptr, nullptr, KR(Star), 99, 1);
        kb_audio_play_sound(nullptr, nullptr, music, 99, 1);
        SetInventory({2, 2});
        SetGlobal(gvar_stelvan, 0);
        UseFromTheMenu(game, 0);
        EXPECT_EQ(Inventory(), std::vector<double>{2});
        game.harness.Step(2);
        EXPECT_EQ(CTheGame::Global(gvar_stelvan), 1000);
        EXPECT_EQ(kb_audio_is_playing(nullptr, nullptr, music), 0) << "the level music stopped";
        const auto star = PlaysOf(game, "Star");
        ASSERT_EQ(star.size(), 1u);
        EXPECT_TRUE(star[0]->loop);
        EXPECT_EQ(star[0]->priority, 99);
        EXPECT_EQ(star[0]->stoppedStep, -1);
        EXPECT_EQ(Plays(game, "snd_onwego"), 1);
        EXPECT_TRUE(game.harness.Instances(KR(obj_invitemused)).empty());
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// With neither a hero nor the map's cursor the used item waits, and being
// persistent it comes along into the next room, where it acts; with both
// present, the hero's rule wins.
TEST(ItemUse, TheUsedItemWaitsForAHeroOrTheMap) {
    CTheGame game;
    game.AddRoom("rmNobody", {"..........", ".........."}, 16, {});
    std::vector<std::string> rows(10, std::string(24, '.'));
    rows[6][4] = 'p';
    rows[2][10] = 'w';
    game.AddRoom("rmBoth", rows, 16, {{'p', "obj_pelko"}, {'w', "obj_worldcursor"}});
    game.SetCode("kls_Object_obj_pelko_Step_0", NoTouch);
    game.SetCode("kls_Object_obj_mushroom_Collision_0", NoTouch);
    ASSERT_TRUE(game.StartIn("rmNobody")) << game.harness.Error();
    SetGlobal(gvar_hp, 2);
    const double used = kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_invitemused));
    SetSlot(Instance_FindById(int32_t(used)), KSLOT(myobject), KR(obj_mushroom));
    game.harness.Step(20);
    ASSERT_EQ(game.harness.Instances(KR(obj_invitemused)).size(), 1u) << "still waiting";

    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmBoth"));
    game.harness.Step(1);
    ASSERT_EQ(CurrentRoom(), game.manifest.Find("room", "rmBoth"));
    game.harness.Step(1);
    EXPECT_TRUE(game.harness.Instances(KR(obj_invitemused)).empty());
    const auto made = game.harness.Instances(KR(obj_mushroom));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Var(made[0], kv_xstart), 64 - 8);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 2) << "the map's rule left out";
    EXPECT_EQ(Plays(game, "snd_jwin"), 0);
}

} // namespace
