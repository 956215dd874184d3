// The game's ending, played over a save that holds the three vortane stars:
// the dispel releases them beside the hero once the hero passes it, each
// pedestal of the final room takes only its own star brought within 4 px,
// and the third star set plays the jingle and, ten seconds later, leads to
// the final scene the first time, or back to the world map once that scene
// was reached before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "shared/CallBuiltin.h"
#include "support/Support_DS_Map.h"

namespace {

constexpr int32_t kShift = 16;
constexpr const char* kPalace = "palace of luminosity";
constexpr const char* kSlotA = "Quill Brasswork/Vortane/SaveA.dat";

double Place(const char* key) { return kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), key); }
void SetElement(int32_t k, int32_t i, double x) { Kit_ArraySet(Kit_Global(k), 0, i, CLocal(x).Get()); }
void HeroHoldsStill(Instance*, Instance*) {}

// Saves a game that has won the three stars (and, when asked, has seen the
// final scene) into File A, starts afresh and loads File A from the title
// screen, arriving on the world map.
bool PlayFromASaveWithTheStars(CTheGame& game, bool finalSceneSeen) {
    if (!game.Start()) return false;
    game.harness.Step(1);
    NewGame(game);
    for (int32_t star = 0; star < 3; ++star) SetElement(gvar_specialitems, star, 1);
    const double map = CTheGame::Global(gvar_worldmap);
    for (const char* shrine : {"sapphire shrine", "emerald shrine", "ruby shrine"}) DsMap_AddReal(int32_t(map), shrine, 2);
    DsMap_AddReal(int32_t(map), kPalace, finalSceneSeen ? 3 : 1);
    SetGlobal(gvar_file, 0);
    kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
    game.harness.Step(1);
    EXPECT_TRUE(std::filesystem::exists(game.AppDataFile(kSlotA)));

    NewGame(game);
    EXPECT_EQ(CTheGame::Element(gvar_specialitems, 0), 0) << "the reset holds no star";
    kb_room_goto(nullptr, nullptr, KR(rmTitleScreen));
    game.harness.Step(1);
    Tap(game, kShift); // File A
    for (int32_t i = 0; i < 60 && CurrentRoom() != KR(rmMapScreen); ++i) game.harness.Step(1);
    if (CurrentRoom() != KR(rmMapScreen)) return false;
    for (int32_t star = 0; star < 3; ++star) EXPECT_EQ(CTheGame::Element(gvar_specialitems, star), 1) << star;
    EXPECT_EQ(Place(kPalace), finalSceneSeen ? 3 : 1) << "the palace's progress loaded";
    return true;
}

// The final room as the game has it, with its three pedestals and their
// codes, entered from the room before it; the hero (held still) comes in at (150, 128) with the dispel at
// x 160 ahead.
struct FinalRoom {
    std::vector<Instance*> pedestals; // by the star each takes
    Instance* hero = nullptr;
    Instance* dispel = nullptr;
};
bool EnterTheFinalRoom(CTheGame& game, FinalRoom& room) {
    const int32_t finalRoom = game.manifest.Find("room", "rmPalaceOfLuminosityD");
    SetGlobal(gvar_pelkostart, 1); // entered from the palace's room before: no level banner
    kb_room_goto(nullptr, nullptr, finalRoom);
    game.harness.Step(1);
    if (CurrentRoom() != finalRoom) return false;
    room.pedestals = game.harness.Instances(KR(obj_vstar_pedestal));
    std::sort(room.pedestals.begin(), room.pedestals.end(),
              [](Instance* a, Instance* b) { return CTheGame::Slot(a, KSLOT(starnum)) < CTheGame::Slot(b, KSLOT(starnum)); });
    // The room's own hero and dispel when it has them (the palace's room
    // file places both), made here when it does not.
    const std::vector<Instance*> heroes = game.harness.Instances(KR(obj_pelko));
    room.hero = heroes.empty() ? Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 150, 128, KR(obj_pelko))))
                               : heroes.front();
    SetVar(room.hero, kv_x, 150);
    SetVar(room.hero, kv_y, 128);
    const std::vector<Instance*> dispels = game.harness.Instances(KR(obj_vstar_dispel));
    room.dispel = dispels.empty()
                      ? Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 160, 0, KR(obj_vstar_dispel))))
                      : dispels.front();
    if (room.hero == nullptr || room.dispel == nullptr) return false;
    SetVar(room.hero, kv_gravity, 0);
    return true;
}

// The carried star of a number, none when it is gone.
Instance* Star(CTheGame& game, double number) {
    for (Instance* star : game.harness.Instances(KR(obj_vstar_carry)))
        if (Var(star, kv_image_index) == number) return star;
    return nullptr;
}

// The star brought to (x, y) and let go there: still but for its fall.
void Hold(Instance* star, double x, double y) {
    SetVar(star, kv_x, x);
    SetVar(star, kv_y, y);
    SetVar(star, kv_hspeed, 0);
    SetVar(star, kv_vspeed, 0);
    SetVar(star, kv_gravity, 0);
}

// The ending up to its third star: released by the dispel, each star tried
// where it must not be taken, then set on its own pedestal, in the order
// 2, 0, 1.
void SetTheThreeStars(CTheGame& game, FinalRoom& room) {
    ASSERT_EQ(room.pedestals.size(), 3u);
    const double xs[] = {240, 288, 336};
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(Var(room.pedestals[size_t(n)], kv_x), xs[n]);
        EXPECT_EQ(Var(room.pedestals[size_t(n)], kv_y), 128);
        EXPECT_EQ(CTheGame::Slot(room.pedestals[size_t(n)], KSLOT(starnum)), n) << "the room's codes";
        EXPECT_EQ(Var(room.pedestals[size_t(n)], kv_image_index), 3) << "empty";
    }

    game.harness.Step(3);
    EXPECT_EQ(game.harness.Instances(KR(obj_vstar_carry)).size(), 0u) << "the hero is not past it yet";
    SetVar(room.hero, kv_x, 161);
    game.harness.Step(1);
    EXPECT_EQ(game.harness.Instances(KR(obj_vstar_dispel)).size(), 0u) << "it works once";
    EXPECT_EQ(Plays(game, "snd_magic"), 1);
    const struct {
        double hspeed;
        const ResourceLinkRecord& light;
    } released[] = {{-2, kr_obj_light_blue}, {0, kr_obj_light_green}, {2, kr_obj_light_red}};
    for (int32_t n = 0; n < 3; ++n) {
        Instance* star = Star(game, n);
        ASSERT_NE(star, nullptr) << n;
        EXPECT_EQ(Var(star, kv_xstart), 161 - 8);
        EXPECT_EQ(Var(star, kv_ystart), 128);
        EXPECT_NEAR(Var(star, kv_hspeed), released[n].hspeed, 0.1) << "less a step of its friction";
        EXPECT_EQ(Var(star, kv_vspeed), -4 + 0.25) << "4 up, less a step of its gravity";
        Instance* light = Instance_FindById(int32_t(CTheGame::Slot(star, KSLOT(mylight))));
        ASSERT_NE(light, nullptr) << n;
        EXPECT_EQ(light->object_index, released[n].light.index);
    }

    // Where a star is not taken: over another's pedestal, or 4 px off its
    // own (below it, since a free star falls).
    const struct {
        double star;
        double x, y;
    } refused[] = {{1, 240, 128}, {0, 288, 128}, {0, 244, 128}, {0, 240, 132}, {2, 332, 128}};
    for (const auto& r : refused) {
        ASSERT_NE(Star(game, r.star), nullptr);
        Hold(Star(game, r.star), r.x, r.y);
        game.harness.Step(1);
        ASSERT_NE(Star(game, r.star), nullptr) << "star " << r.star << " at " << r.x << "," << r.y;
    }
    EXPECT_EQ(Plays(game, "snd_chest"), 0);

    // Any order; within 4 px, even dropped rather than held.
    const struct {
        int32_t star;
        double dx, dy, count;
    } order[] = {{2, 3, -3, 1}, {0, -3, 3, 2}, {1, 0, 0, 3}};
    for (const auto& o : order) {
        SCOPED_TRACE(testing::Message() << "star " << o.star);
        Instance* pedestal = room.pedestals[size_t(o.star)];
        Instance* star = Star(game, o.star);
        ASSERT_NE(star, nullptr);
        const int32_t light = int32_t(CTheGame::Slot(star, KSLOT(mylight)));
        Hold(star, Var(pedestal, kv_x) + o.dx, Var(pedestal, kv_y) + o.dy);
        game.harness.Step(1);
        EXPECT_EQ(Star(game, o.star), nullptr) << "settled";
        EXPECT_EQ(Var(pedestal, kv_image_index), o.star);
        ASSERT_NE(Instance_FindById(light), nullptr) << "its light stays";
        EXPECT_EQ(Var(Instance_FindById(light), kv_x), Var(pedestal, kv_x));
        EXPECT_EQ(Var(Instance_FindById(light), kv_y), Var(pedestal, kv_y));
        EXPECT_EQ(Plays(game, "snd_chest"), int64_t(o.count));
        EXPECT_EQ(CTheGame::Slot(room.pedestals[0], KSLOT(set)), o.count) << "counted by the star-0 pedestal";
        EXPECT_EQ(CTheGame::Slot(room.pedestals[1], KSLOT(set)), 0);
        bool smoke = false;
        for (Instance* puff : game.harness.Instances(KR(obj_smoke)))
            smoke = smoke || (Var(puff, kv_xstart) == Var(pedestal, kv_x) && Var(puff, kv_ystart) == Var(pedestal, kv_y));
        EXPECT_TRUE(smoke);
    }
}

// The first time: the third star stops the level music and plays the
// jingle; ten seconds later the palace is marked as ended and the fade
// leads to the final scene, which plays through to the world map. The
// game then saved holds the ending and loads.
TEST(FinalDispel, TheFirstCompletionLeadsToTheFinalScene) {
    CTheGame game;
    game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    ASSERT_TRUE(PlayFromASaveWithTheStars(game, false)) << game.harness.Error();
    FinalRoom room;
    ASSERT_TRUE(EnterTheFinalRoom(game, room)) << game.harness.Error();
    SetTheThreeStars(game, room);
    if (HasFatalFailure()) return;
    Instance* player = game.harness.First(KR(obj_musicplayer));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Var(player, kv_alarm, 1), 1) << "the level music is stopped";
    const auto jingle = PlaysOf(game, "Winner");
    ASSERT_EQ(jingle.size(), 1u);
    EXPECT_EQ(jingle[0]->priority, 99);
    EXPECT_FALSE(jingle[0]->loop);
    EXPECT_EQ(Var(room.pedestals[0], kv_alarm, 0), 600);

    Instance* controller = game.First(kr_obj_persistent);
    game.harness.Step(599);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 0) << "no fade yet";
    EXPECT_EQ(Place(kPalace), 1);
    game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), KR(rmCutscene));
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1) << "the fade runs";
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), 7);
    EXPECT_EQ(Place(kPalace), 3);
    EXPECT_LT(Var(player, kv_alarm, 0), 0) << "the level music is not called back";
    game.harness.Step(30);
    ASSERT_EQ(CurrentRoom(), KR(rmCutscene));
    Instance* scene = game.First(kr_obj_cutscene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CTheGame::Slot(scene, KSLOT(scene)), 7) << "the final scene";
    int32_t lines = 0;
    for (int32_t i = 0; i < 3000 && CurrentRoom() == KR(rmCutscene); ++i) {
        if (game.First(kr_obj_messagebox) != nullptr) {
            ++lines;
            for (int32_t t = 0; t < 20 && game.First(kr_obj_messagebox) != nullptr; ++t) Tap(game, kShift);
        }
        game.harness.Step(1);
    }
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));

    // Saved after the ending, the slot is whole; a 3 under any other place
    // could only come from a damaged file.
    Instance* checker = game.First(kr_obj_persistent);
    for (bool damaged : {false, true}) {
        if (damaged) kb_ds_map_replace(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "ruby shrine", 3);
        kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
        game.harness.Step(1);
        EXPECT_EQ(SaveSlot_Intact(checker, checker, SaveSlot_Path(checker, checker, 0)), !damaged);
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Once the final scene has been reached, setting the stars again leads
// back to the world map, the level music called back, the palace's mark
// kept and midwaypoint set all the same.
TEST(FinalDispel, ALaterCompletionLeadsBackToTheWorldMap) {
    CTheGame game;
    game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    ASSERT_TRUE(PlayFromASaveWithTheStars(game, true)) << game.harness.Error();
    FinalRoom room;
    ASSERT_TRUE(EnterTheFinalRoom(game, room)) << game.harness.Error();
    SetTheThreeStars(game, room);
    if (HasFatalFailure()) return;
    Instance* player = game.harness.First(KR(obj_musicplayer));
    ASSERT_NE(player, nullptr);
    Instance* controller = game.First(kr_obj_persistent);
    game.harness.Step(600);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), KR(rmMapScreen));
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1) << "the fade runs";
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), 7);
    EXPECT_EQ(Place(kPalace), 3);
    EXPECT_EQ(Var(player, kv_alarm, 0), 29) << "the level music called back";
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));
    EXPECT_EQ(Plays(game, "Winner"), 1);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
