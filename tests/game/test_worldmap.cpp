// The world map: the balloon roaming over it with the view following, the
// place under it named, the places and light rocks that progress has not
// yet revealed left out, the game saved on arriving after a place was
// entered, a place entered through the controller's fade, its cut-scene
// first, the pause menu opened, and the name box and counters drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "shared/HeadlessGL.h"
#include "support/Support_DS_Map.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kShift = 16, kCtrl = 17, kEnter = 13, kAlt = 18;

void Know(const char* place, double value = 1) {
    DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place, value);
}
double Progress(const char* place) {
    return kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), place);
}

// The game started, the progress known and the balloon kept at (x, y), then
// the map entered; no step of the map has run yet.
// A room of the test's own, "rmAway", stands ready to leave the map to.
bool EnterMap(CTheGame& game, const std::vector<const char*>& places, double x = 128, double y = 240) {
    game.AddRoom("rmAway", {"."}, 16, {});
    if (!game.Start()) return false;
    NewGame(game);
    for (const char* place : places) Know(place);
    SetGlobal(gvar_balloonx, x);
    SetGlobal(gvar_balloony, y);
    SetGlobal(gvar_hp, 4);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(1);
    return CurrentRoom() == KR(rmMapScreen);
}

Instance* Balloon(CTheGame& game) { return game.First(kr_obj_worldcursor); }

// Holds the keys down for n steps, then lets them go.
void Hold(CTheGame& game, const std::vector<int32_t>& keys, int64_t n) {
    const int64_t now = game.harness.StepsRun();
    for (int32_t key : keys) {
        game.harness.Key(now, key, true);
        game.harness.Key(now + n, key, false);
    }
    game.harness.Step(n);
}

void Press(CTheGame& game, int32_t key) { Hold(game, {key}, 1); }

std::string Words(Instance* balloon) { return CTheGame::Text(*Kit_SlotValue(balloon, KSLOT(words))); }

TEST(WorldMap, TheBalloonRoamsInsideTheRoomAndTheViewFollowsIt) {
    CTheGame game;
    ASSERT_TRUE(EnterMap(game, {}, 200, 200)) << game.harness.Error();
    Instance* balloon = Balloon(game);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(Var(balloon, kv_x), 200);
    EXPECT_EQ(Var(balloon, kv_y), 200);
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3);
    game.harness.Step(1);

    // Speeds set in an end step move the balloon in the next step.
    const struct {
        std::vector<int32_t> keys;
        double dx, dy;
    } moves[] = {{{kRight}, 1.5, 0},
                 {{kUp, kLeft}, -1.5, -1.5},
                 {{kDown, kRight, kCtrl}, 3, 3},
                 {{kLeft, kRight}, 0, 0},
                 {{kUp, kDown, kCtrl}, 0, 0}};
    for (const auto& m : moves) {
        const double x = Var(balloon, kv_x), y = Var(balloon, kv_y);
        Hold(game, m.keys, 10);
        game.harness.Step(1); // the last end step's speeds take effect
        EXPECT_NEAR(Var(balloon, kv_x) - x, 10 * m.dx, 1e-9) << m.keys.size();
        EXPECT_NEAR(Var(balloon, kv_y) - y, 10 * m.dy, 1e-9) << m.keys.size();
    }
    EXPECT_EQ(Var(balloon, kv_hspeed), 0) << "it stops when the keys go up";

    // Held against the room's edges, it stays on them; the view keeps it
    // 208 and 112 pixels inside its sides unless the room ends first.
    Hold(game, {kLeft, kUp, kCtrl}, 120);
    EXPECT_EQ(Var(balloon, kv_x), 0);
    EXPECT_EQ(Var(balloon, kv_y), 0);
    EXPECT_EQ(View(kv_view_xview), 0);
    EXPECT_EQ(View(kv_view_yview), 0);
    Hold(game, {kRight, kDown, kCtrl}, 60);
    game.harness.Step(1);
    EXPECT_EQ(Var(balloon, kv_x), 180);
    EXPECT_EQ(Var(balloon, kv_y), 180);
    EXPECT_EQ(View(kv_view_yview), 180 + 112 - 240);
    Hold(game, {kRight, kDown, kCtrl}, 120);
    game.harness.Step(1);
    EXPECT_EQ(Var(balloon, kv_x), 464);
    EXPECT_EQ(Var(balloon, kv_y), 320);
    EXPECT_EQ(View(kv_view_xview), 464 - 432);
    EXPECT_EQ(View(kv_view_yview), 320 - 240);

    // Leaving keeps the position 16 pixels lower, every time, but never
    // below the map's bottom edge: what a save stores is a place on the map.
    const int32_t away = game.manifest.Find("room", "rmAway");
    const auto leaveAndComeBack = [&](double leftAt, double stored) {
        SetVar(Balloon(game), kv_y, leftAt);
        kb_room_goto(nullptr, nullptr, away);
        game.harness.Step(1);
        EXPECT_EQ(CTheGame::Global(gvar_balloonx), 464) << leftAt;
        EXPECT_EQ(CTheGame::Global(gvar_balloony), stored) << leftAt;
        kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
        game.harness.Step(1);
        EXPECT_EQ(Var(Balloon(game), kv_y), stored) << leftAt;
    };
    leaveAndComeBack(200, 216);
    leaveAndComeBack(216, 232);
    leaveAndComeBack(310, 320);
    leaveAndComeBack(320, 320);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The level state of the last room is left behind on arrival.
TEST(WorldMap, ArrivingLeavesTheLevelStateBehind) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    for (int32_t g : {gvar_midwaypoint, gvar_midwayroom, gvar_midwaylife}) SetGlobal(g, 5);
    for (int32_t g : {gvar_shoestate, gvar_zswitch, gvar_carrieditem}) SetGlobal(g, 2);
    for (int32_t i = 0; i < 6; ++i) Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, i, Value{VALUE_REAL, nullptr, 1});
    kb_audio_play_sound(nullptr, nullptr, KR(Timer), 99, 1);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(1);
    for (int32_t g : {gvar_midwaypoint, gvar_midwayroom, gvar_midwaylife}) EXPECT_EQ(CTheGame::Global(g), -1) << g;
    for (int32_t g : {gvar_shoestate, gvar_zswitch, gvar_carrieditem}) EXPECT_EQ(CTheGame::Global(g), 0) << g;
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(CTheGame::Element(gvar_onoffblock, i), 0) << i;
    EXPECT_FALSE(Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(Timer))));
    game.harness.Step(1);
    EXPECT_EQ(Plays(game, "snd_wind"), 1) << "the wind starts one step after arrival";
    EXPECT_TRUE(game.harness.Instances(KR(obj_savenote)).empty()) << "nothing was entered since the last save";
}

// Only the places progress has revealed are on the map, each light rock
// only with its place (the key's case counts); every rock glows in its
// frame's colour.
TEST(WorldMap, PlacesAndRocksNotYetRevealedAreLeftOut) {
    const struct {
        std::vector<const char*> places;
        size_t panels, rocks;
    } cases[] = {
        {{}, 0, 1},
        {{"kilo byte burg", "under byte village", "KALEIDOSCOPE NETWORK"}, 3, 5},
        {{"kaleidoscope network", "Ruby Shrine"}, 0, 1},
        {{"SEEKING SWITCHES", "ruby shrine", "the exchange", "sapphire shrine", "emerald shrine", "palace of luminosity"},
         6, 6},
    };
    for (const auto& c : cases) {
        CTheGame game;
        ASSERT_TRUE(EnterMap(game, c.places)) << game.harness.Error();
        SCOPED_TRACE(c.places.size());
        const std::vector<Instance*> panels = game.harness.Instances(KR(obj_worldpanel));
        EXPECT_EQ(panels.size(), c.panels);
        for (Instance* p : panels) EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, CTheGame::Global(gvar_worldmap), *Kit_SlotValue(p, KSLOT(name)))));
        const std::vector<Instance*> rocks = game.harness.Instances(KR(obj_lightrock));
        EXPECT_EQ(rocks.size(), c.rocks);
        for (Instance* r : rocks) {
            const uint32_t colours[] = {50 + 50 * 256 + 255 * 65536, 50 + 255 * 256 + 50 * 65536,
                                        255 + 50 * 256 + 50 * 65536, 125 + 125 * 256 + 125 * 65536};
            const int32_t frame = int32_t(Var(r, kv_image_index));
            ASSERT_TRUE(frame >= 0 && frame < 4);
            EXPECT_EQ(Var(r, kv_image_blend), colours[frame]) << "frame " << frame;
            EXPECT_EQ(Var(r, kv_image_speed), 0);
        }
        EXPECT_EQ(game.harness.Instances(KR(obj_worldtree)).size(), 14u);
        EXPECT_EQ(game.harness.Instances(KR(obj_worldwater)).size(), 1u);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// Floating onto a panel names the place once, with one blip; floating off
// clears the name, and coming back names it again. Snowy trees grow in the west.
TEST(WorldMap, NamesThePlaceUnderTheBalloon) {
    CTheGame game;
    // SEEKING SWITCHES stands at (176, 240); the balloon starts left of it, clear.
    ASSERT_TRUE(EnterMap(game, {"SEEKING SWITCHES", "frost byte town"}, 150, 250)) << game.harness.Error();
    Instance* balloon = Balloon(game);
    game.harness.Step(2);
    EXPECT_EQ(Words(balloon), "");
    Hold(game, {kRight}, 20); // onto the panel at x 168 and on over it
    EXPECT_EQ(Words(balloon), "SEEKING SWITCHES");
    EXPECT_EQ(Plays(game, "snd_move"), 1);
    game.harness.Step(20);
    EXPECT_EQ(Plays(game, "snd_move"), 1) << "standing still names it once";
    Hold(game, {kRight}, 30); // off its right side
    EXPECT_EQ(Words(balloon), "");
    Hold(game, {kLeft}, 30);
    EXPECT_EQ(Words(balloon), "SEEKING SWITCHES");
    EXPECT_EQ(Plays(game, "snd_move"), 2);
    // The town's panel has no picture, but names its place all the same.
    SetVar(balloon, kv_x, 100);
    SetVar(balloon, kv_y, 100);
    game.harness.Step(2);
    EXPECT_EQ(Words(balloon), "");
    SetVar(balloon, kv_x, 152);
    SetVar(balloon, kv_y, 196);
    game.harness.Step(2);
    EXPECT_EQ(Words(balloon), "frost byte town");

    for (Instance* tree : game.harness.Instances(KR(obj_worldtree))) {
        EXPECT_NEAR(Var(tree, kv_image_speed), 0.15, 1e-6);
        EXPECT_EQ(Var(tree, kv_sprite_index) == KR(spr_worldtreesnow), Var(tree, kv_x) < 240) << Var(tree, kv_x);
    }
}

// Arriving after a place was entered saves the game one step later, in the
// slot in use; a later arrival does not save again.
TEST(WorldMap, ArrivingAfterAPlaceWasEnteredSavesTheGame) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewGame(game);
    SetGlobal(gvar_autosave, 1);
    SetGlobal(gvar_file, 1);
    Know("SEEKING SWITCHES");
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(1);
    const fs::path slot = game.AppDataFile("Quill Brasswork/Vortane/SaveB.dat");
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_TRUE(game.harness.Instances(KR(obj_savenote)).empty());
    game.harness.Step(1);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0);
    ASSERT_EQ(game.harness.Instances(KR(obj_savenote)).size(), 1u);
    EXPECT_EQ(Var(game.First(kr_obj_savenote), kv_x), -124);
    ASSERT_TRUE(fs::exists(slot));
    EXPECT_NE(CTheGame::Read(slot).find(kb_ds_map_write(nullptr, nullptr, CTheGame::Global(gvar_worldmap))),
              std::string::npos);
    EXPECT_TRUE(Balloon(game) != nullptr && Kit_Eq(CTheGame::Slot(Balloon(game), KSLOT(ready)), 0))
        << "the balloon is free while the note shows";

    fs::remove(slot);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(3);
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Shift on a place enters it: the balloon stops, the sounds play, the map
// will save when next shown, and the controller fades out for 30 steps with
// the pause key blocked, then goes to the place's room. A second Shift is
// ignored. The exchange keeps the level-start banner's state.
TEST(WorldMap, ShiftOnAPlaceEntersItThroughTheControllersFade) {
    const struct {
        const char* place;
        double x, y;
        int32_t room;
        double pelkostart;
    } cases[] = {{"SEEKING SWITCHES", 184, 248, 8, 0}, {"the exchange", 440, 24, 51, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        CTheGame game;
        ASSERT_TRUE(EnterMap(game, {c.place}, c.x, c.y)) << game.harness.Error();
        SetGlobal(gvar_pelkostart, 1);
        game.harness.Step(2);
        Instance* balloon = Balloon(game);
        Instance* controller = game.First(kr_obj_persistent);
        EXPECT_EQ(Words(balloon), c.place);
        Hold(game, {kShift, kRight}, 1);
        EXPECT_EQ(CTheGame::Slot(balloon, KSLOT(ready)), 1);
        EXPECT_EQ(Plays(game, "snd_enterstage"), 1);
        EXPECT_EQ(Plays(game, "snd_onwego"), 1);
        EXPECT_EQ(CTheGame::Global(gvar_pelkostart), c.pelkostart);
        EXPECT_EQ(CTheGame::Global(gvar_autosave), 1);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), c.room);
        EXPECT_EQ(CTheGame::Slot(balloon, KSLOT(canpause)), 1) << "no pause during the fade";
        const double x = Var(balloon, kv_x), y = Var(balloon, kv_y);
        game.harness.Step(1);
        EXPECT_EQ(Var(balloon, kv_x), x) << "it stands still";
        Press(game, kShift);
        EXPECT_EQ(Plays(game, "snd_onwego"), 1) << "a second Shift is ignored";
        Press(game, kEnter);
        EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
        game.harness.Step(26);
        EXPECT_EQ(CurrentRoom(), KR(rmMapScreen)) << "the fade takes 30 steps";
        game.harness.Step(1);
        EXPECT_EQ(CurrentRoom(), c.room);
        EXPECT_EQ(CTheGame::Global(gvar_balloony), y + 16);
    }
}

// A place's cut-scene plays on its first entry only: the place is marked
// seen and the room change goes to the cut-scene room with its number; the
// next entry goes straight in.
TEST(WorldMap, AFirstEntryGoesThroughTheCutSceneRoom) {
    CTheGame game;
    ASSERT_TRUE(EnterMap(game, {"AURORA HEIGHTS"}, 152, 280)) << game.harness.Error();
    game.harness.Step(2);
    Instance* panel = game.First(kr_obj_worldpanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CTheGame::Slot(panel, KSLOT(scene)), 1);
    EXPECT_EQ(Words(Balloon(game)), "AURORA HEIGHTS");
    Press(game, kShift);
    EXPECT_EQ(Progress("AURORA HEIGHTS"), 2);
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), 1);
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmCutscene));
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), KR(rmCutscene));

    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(1);
    panel = game.First(kr_obj_worldpanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CTheGame::Slot(panel, KSLOT(scene)), -1) << "seen";
    SetVar(Balloon(game), kv_y, 280); // back onto the panel
    game.harness.Step(2);
    Press(game, kShift);
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), 13);
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), 13) << "rmAuroraHeights";
}

// Enter opens the pause menu at the view's corner and blocks itself for 4
// steps; with Alt held it is the full-screen key and does nothing here.
TEST(WorldMap, EnterOpensThePauseMenuUnlessAltIsHeld) {
    CTheGame game;
    ASSERT_TRUE(EnterMap(game, {}, 400, 300)) << game.harness.Error();
    game.harness.Step(2);
    Instance* balloon = Balloon(game);
    Hold(game, {kAlt, kEnter}, 1);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
    EXPECT_EQ(CTheGame::Slot(balloon, KSLOT(canpause)), 0);
    Press(game, kEnter);
    const std::vector<Instance*> menus = game.harness.Instances(KR(obj_pauseshade));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Var(menus[0], kv_x), View(kv_view_xview));
    EXPECT_EQ(Var(menus[0], kv_y), View(kv_view_yview));
    EXPECT_GT(View(kv_view_xview), 0);
    EXPECT_EQ(CTheGame::Slot(balloon, KSLOT(canpause)), 1);
    EXPECT_EQ(Var(balloon, kv_alarm, 0), 4) << "set after the alarms counted down this step";
}

// Enter on the map opens the pause menu itself: the map stands still behind
// it (the balloon, the sea's waves), the costume page dresses the hero, and
// after Enter the balloon flies on, its pause key still blocked at first.
TEST(WorldMap, ThePauseMenuFreezesTheMapAndDressesTheHero) {
    CTheGame game;
    ASSERT_TRUE(EnterMap(game, {}, 200, 200)) << game.harness.Error();
    SetGlobal(gvar_costumes, 1);
    SetGlobal(gvar_state, 1);
    game.harness.Step(2);
    Instance* balloon = Balloon(game);
    Instance* water = game.First(kr_obj_worldwater);
    ASSERT_NE(water, nullptr);
    Press(game, kEnter);
    ASSERT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u);
    EXPECT_TRUE(game.harness.Instances(KR(obj_worldcursor)).empty()) << "the balloon sleeps";
    const double x = Var(balloon, kv_x), wave = Var(water, kv_image_index);
    Hold(game, {kLeft}, 10); // the main page has no page to its left
    EXPECT_EQ(Var(balloon, kv_x), x);
    EXPECT_EQ(Var(water, kv_image_index), wave) << "the sea stands still";

    Press(game, kRight);
    Press(game, kRight);
    Press(game, kDown);
    Press(game, kShift);
    EXPECT_EQ(CTheGame::Global(gvar_state), 2) << "the BARNO costume";
    EXPECT_EQ(Plays(game, "snd_correct"), 1);
    EXPECT_EQ(Plays(game, "snd_wrong"), 0);

    Press(game, kEnter);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
    EXPECT_EQ(game.harness.Instances(KR(obj_worldcursor)).size(), 1u);
    EXPECT_EQ(Plays(game, "snd_pause"), 2);
    Press(game, kEnter);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "the pause key is still blocked";
    Hold(game, {kLeft}, 10);
    game.harness.Step(1);
    EXPECT_NEAR(Var(balloon, kv_x), x - 15, 1e-9) << "it flies on";
    EXPECT_NE(Var(water, kv_image_index), wave);
    Press(game, kEnter);
    EXPECT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u) << "and pauses again";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// A slot loaded on the title screen arrives on the map: the balloon where it
// was kept, the places of the slot on the map and no others, and no save made.
TEST(WorldMap, ALoadedSlotArrivesOnTheMapWhereTheBalloonWas) {
    const char* const slotFile = "Quill Brasswork/Vortane/SaveA.dat";
    std::string saved;
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        NewGame(game);
        Know("CELESTIAL PLAINS");
        Know("frost byte town");
        SetGlobal(gvar_balloonx, 100);
        SetGlobal(gvar_balloony, 230);
        SetGlobal(gvar_file, 0);
        kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
        saved = CTheGame::Read(game.AppDataFile(slotFile));
        ASSERT_FALSE(saved.empty());
    }
    CTheGame game;
    fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
    std::ofstream(game.AppDataFile(slotFile), std::ios::binary) << saved;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    kb_room_goto(nullptr, nullptr, KR(rmTitleScreen));
    game.harness.Step(1);
    ASSERT_EQ(CurrentRoom(), KR(rmTitleScreen));
    Press(game, kShift); // the first file
    game.harness.Step(40);
    ASSERT_EQ(CurrentRoom(), KR(rmMapScreen));
    Instance* balloon = Balloon(game);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(Var(balloon, kv_x), 100);
    EXPECT_EQ(Var(balloon, kv_y), 230);
    EXPECT_EQ(Words(balloon), "CELESTIAL PLAINS") << "on its panel at (96, 224)";
    std::vector<std::string> names;
    for (Instance* p : game.harness.Instances(KR(obj_worldpanel))) names.push_back(CTheGame::Text(*Kit_SlotValue(p, KSLOT(name))));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CELESTIAL PLAINS", "frost byte town"}));
    EXPECT_TRUE(game.harness.Instances(KR(obj_savenote)).empty()) << "loading does not save";
    EXPECT_EQ(Plays(game, "snd_wind"), 1);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The name box at the bottom in the middle, and the coin count keeping its
// right edge however many digits it has.
TEST(WorldMap, DrawsTheNameBoxAndTheCounters) {
    CTheGame game;
    ASSERT_TRUE(EnterMap(game, {}, 200, 200)) << game.harness.Error();
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    for (const auto& [coins, iconX] : {std::pair{123.0, 388.f}, std::pair{1234.0, 380.f}, std::pair{5.0, 404.f}}) {
        const float textX = iconX + 18; // the count's first digit, its last ending at x 430
        SetGlobal(gvar_coins, coins);
        device->draws.clear();
        game.harness.Step(1);
        const std::vector<ScreenQuad> quads = ScreenQuads(*device);
        auto has = [&](float x, float y, float w, float h, int32_t alpha) {
            return std::any_of(quads.begin(), quads.end(), [&](const ScreenQuad& q) {
                return q.x == x && q.y == y && q.width == w && q.height == h && std::abs(q.alpha - alpha) <= 1;
            });
        };
        EXPECT_TRUE(has(216 - 72, 214, 144, 22, 178)) << "the name box";
        EXPECT_TRUE(has(iconX, 17, 14, 8, 204)) << "the coin icon for " << coins;
        EXPECT_TRUE(has(textX, 17, 8, 8, 204)) << "the count's first digit for " << coins;
        EXPECT_FALSE(has(textX - 8, 17, 8, 8, 204)) << "no digit before it for " << coins;
        EXPECT_TRUE(has(2, 2, 37, 37, 204)) << "the health meter";
    }
}

// The share of a rectangle's pixels that a test of their colour passes.
template <typename Test>
double Share(const Picture& p, int32_t left, int32_t top, int32_t width, int32_t height, Test test) {
    int32_t n = 0, all = 0;
    for (int32_t y = std::max(0, top); y < std::min(int32_t(p.height), top + height); ++y)
        for (int32_t x = std::max(0, left); x < std::min(int32_t(p.width), left + width); ++x, ++all) {
            const uint32_t c = p.At(uint32_t(x), uint32_t(y));
            n += test(int32_t(c >> 16 & 0xFF), int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF)) ? 1 : 0;
        }
    return all == 0 ? 0 : double(n) / all;
}

// The map as it is drawn under its darkness: the sea, the snowy west and the
// green east, the balloon where it floats, and the box naming the place under
// it. (The darkness, black but where the rocks glow, is made white here; its
// own pictures show it.) The picture is kept as a PNG file in the test's folder.
TEST(WorldMapPicture, ShowsTheMapTheBalloonAndTheNameBox) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    const std::vector<const char*> all = {
        "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "SPECTRAL ANALYSIS", "CHROMATIC WAVES",
        "KALEIDOSCOPE NETWORK", "RUINS OF HUE", "VORTANE HORIZON", "VIBRANT BREACH", "frost byte town",
        "kilo byte burg", "under byte village", "sapphire shrine", "emerald shrine", "ruby shrine",
        "palace of luminosity", "the exchange"};
    ASSERT_TRUE(EnterMap(game, all, 184, 248)) << game.harness.Error();
    SetGlobal(gvar_coins, 42);
    game.harness.Step(40); // past the fade-in
    SetSlot(game.First(kr_obj_darkness), KSLOT(ambientlight), kWhite);
    game.harness.Step(1);
    const Picture picture = LastPresented();
    ASSERT_EQ(picture.width, 432u);
    ASSERT_EQ(picture.height, 240u);
    WritePng(picture, game.folder / "worldmap.png");
    EXPECT_EQ(Words(Balloon(game)), "SEEKING SWITCHES");

    auto sea = [](int32_t r, int32_t g, int32_t b) { return b > r + 40 && b > g + 20; };
    auto grass = [](int32_t r, int32_t g, int32_t b) { return g > r + 30 && g > b + 30; };
    auto snow = [](int32_t r, int32_t g, int32_t b) { return r > 190 && g > 190 && b > 200; };
    const int32_t w = int32_t(picture.width), h = int32_t(picture.height);
    EXPECT_GT(Share(picture, 0, 0, w, h, sea), 0.05) << "the sea";
    EXPECT_GT(Share(picture, 0, 0, w, h, grass), 0.10) << "green land";
    EXPECT_GT(Share(picture, 0, 0, w, h, snow), 0.10) << "snowy land";

    // The balloon's envelope, red and yellow stripes, around its screen place.
    Instance* balloon = Balloon(game);
    const int32_t bx = int32_t(Var(balloon, kv_x) - View(kv_view_xview)), by = int32_t(Var(balloon, kv_y) - View(kv_view_yview));
    auto envelope = [](int32_t r, int32_t, int32_t b) { return r > 170 && b < 120 && r > b + 80; };
    EXPECT_GT(Share(picture, bx - 7, by - 24, 15, 28, envelope), 0.5) << "the balloon at " << bx << ", " << by;

    // The name box: dark and bluish at alpha 0.7 over the map, lit by the
    // letters of the place's name along its middle.
    auto dark = [](int32_t r, int32_t g, int32_t b) { return r < 110 && g < 110 && b < 150; };
    auto letter = [](int32_t r, int32_t g, int32_t) { return r > 200 && g > 160; };
    EXPECT_GT(Share(picture, 216 - 72, 214, 144, 22, dark), 0.6) << "the box";
    const double lit = Share(picture, 216 - 72, 221, 144, 8, letter);
    EXPECT_GT(lit, 0.08) << "the name";
    EXPECT_LT(Share(picture, 216 - 72, 214, 144, 6, letter), 0.02) << "no letters above the text row";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
