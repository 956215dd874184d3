// The persistent controller in the game's first room: game start and end
// with the settings file and the game's folders, the create state, the room
// change with its fade, the new-game reset, and the Alt keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Texture.h"
#include "io/IO_Window.h"
#include "platform/d3d9/D3D9_Recording.h"
#include "run/Run_State.h"
#include "GameTestKit.h"
#include "shared/TheGame.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kF4 = 115;
const char* const kSettings = "Quill Brasswork/Vortane/Settings.dat";

// Starts the game and runs the steps; the controller then, or null.
Instance* RunController(CTheGame& game, int64_t steps) {
    if (!game.Start()) {
        ADD_FAILURE() << game.harness.Error();
        return nullptr;
    }
    game.harness.Step(steps);
    return game.First(kr_obj_persistent);
}

TEST(Controller, AFirstRunMakesTheFoldersAndTheGameEndWritesTheWindowMode) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(2);
    EXPECT_TRUE(fs::is_directory(game.AppDataFile("Quill Brasswork/Vortane")));
    EXPECT_TRUE(fs::is_directory(game.AppDataFile("Quill Brasswork/Exchange")));
    EXPECT_FALSE(fs::exists(game.AppDataFile(kSettings))) << "written at the game's end only";

    // The create state.
    EXPECT_EQ(CTheGame::Element(gvar_exchange, 0), -1);
    EXPECT_GE(CTheGame::Global(gvar_inventory), 0);
    EXPECT_GE(CTheGame::Global(gvar_worldmap), 0);
    for (int32_t font : {gvar_messagefont, gvar_font, gvar_wdigits}) EXPECT_GE(CTheGame::Global(font), 0);
    EXPECT_NE(CTheGame::Global(gvar_messagefont), CTheGame::Global(gvar_wdigits));
    for (int32_t dll : {gvar_dll_file_text_open_write, gvar_dll_file_text_close, gvar_dll_directory_create})
        EXPECT_GE(CTheGame::Global(dll), 0) << "bound by FS_init";
    Instance* controller = game.First(kr_obj_persistent);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), -1);

    game.harness.End();
    EXPECT_EQ(CTheGame::Read(game.AppDataFile(kSettings)), "0");
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// What the settings file holds makes the next start full screen or not, and
// the game's end writes the mode it ended in.
TEST(Controller, TheSettingsFileSetsTheWindowModeAtTheStart) {
    const struct {
        const char* content;
        bool fullScreen;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"full", false}};
    for (const auto& c : cases) {
        CTheGame game;
        fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
        std::ofstream(game.AppDataFile(kSettings), std::ios::binary) << c.content;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(1);
        EXPECT_EQ(kb_window_get_fullscreen(nullptr, nullptr) > 0.5, c.fullScreen) << '"' << c.content << '"';
        EXPECT_FALSE(fs::exists(game.AppDataFile("Quill Brasswork/Exchange"))) << "not a first run";
        game.harness.End();
        EXPECT_EQ(CTheGame::Read(game.AppDataFile(kSettings)), c.fullScreen ? "1" : "0");
    }
}

TEST(Controller, WithoutTheFileLibraryTheGameSaysSoAndEnds) {
    CTheGame game(false);
    game.Start();
    game.harness.Step(2);
    ASSERT_EQ(game.dialogs.messages.size(), 1u);
    EXPECT_EQ(game.dialogs.messages[0].text, "Please extract all files before running the game.");
    EXPECT_FALSE(g_RunState.running) << "the game ended";
    EXPECT_EQ(Runner_StartUpExitCode(), 0);
    EXPECT_EQ(CTheGame::Global(gvar_dll_file_text_open_write), 0) << "the library stays unbound";
    game.harness.End();
    EXPECT_FALSE(fs::exists(game.AppDataFile("Quill Brasswork"))) << "no folder and no settings file";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << "the game end's calls through unbound identifiers report nothing";
}

// The alpha of the fade cover drawn on the screen this step (a triangle over
// the whole view from the cover sprite's page, which other pictures of the
// page may share a draw with), or -1 when none was drawn.
double CoverAlpha(CRecordingDevice* device) {
    const TexturePageEntry* entry = Sprite_Get(KR(spr_viewcover))->GetPageEntry(0);
    const IDirect3DBaseTexture9* page = Texture_GetDeviceTexture(entry->texture)->texture;
    double alpha = -1;
    for (const CRecordingDevice::Draw& d : device->draws) {
        if (d.texture != page || d.target != device->BackBuffer() || d.stride != 24) continue;
        for (size_t first = 0; first + 3 * 24 <= d.vertices.size(); first += 3 * 24) {
            float x[3], y[3];
            uint32_t colour = 0;
            for (size_t v = 0; v < 3; ++v) {
                std::memcpy(&x[v], &d.vertices[first + v * 24], 4);
                std::memcpy(&y[v], &d.vertices[first + v * 24 + 4], 4);
            }
            std::memcpy(&colour, &d.vertices[first + 12], 4);
            const float width = std::max({x[0], x[1], x[2]}) - std::min({x[0], x[1], x[2]});
            const float height = std::max({y[0], y[1], y[2]}) - std::min({y[0], y[1], y[2]});
            if (width >= 431 && height >= 239) alpha = (colour >> 24) / 255.0;
        }
    }
    return alpha;
}

// goto and user event 0: the cover fades in over 29 drawn steps; the 30th
// step's alarm requests the room, which stops the step before its drawing,
// and the new room's first drawing shows the cover opaque, fading out over
// the 30 drawn steps after.
TEST(Controller, ARoomChangeFadesOutForThirtyStepsAndInAgain) {
    CTheGame game;
    Instance* controller = RunController(game, 40);
    ASSERT_NE(controller, nullptr);
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;

    *Kit_SlotValue(controller, KSLOT(goto)) = Value{VALUE_REAL, nullptr, double(KR(rmTitleScreen))};
    kb_event_user(controller, controller, 0);
    std::vector<double> alphas;
    std::vector<int32_t> rooms;
    for (int step = 1; step <= 62; ++step) {
        device->draws.clear();
        game.harness.Step(1);
        alphas.push_back(CoverAlpha(device));
        rooms.push_back(CurrentRoom());
    }
    device->keepDraws = false;
    for (int step = 1; step <= 29; ++step) {
        EXPECT_NEAR(alphas[size_t(step - 1)], (step - 1) / 30.0, 1.0 / 255) << "fading out, step " << step;
        EXPECT_EQ(rooms[size_t(step - 1)], 0) << step;
    }
    EXPECT_EQ(rooms[29], 1) << "the room changes in step 30";
    for (int step = 30; step <= 59; ++step)
        EXPECT_NEAR(alphas[size_t(step - 1)], 1 - (step - 30) / 30.0, 1.0 / 255) << "fading in, step " << step;
    EXPECT_EQ(alphas[59], -1) << "clear after 30 drawn steps";
    controller = game.First(kr_obj_persistent); // carried into the new room as a copy
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), -1) << "the room end forgot it";
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3) << "the title screen's bloom, after the room end cleared it";
}

// User event 0 without a target: the fade-out completes, no room changes,
// and the view fades back in; a death's resethp restores the health.
TEST(Controller, AFadeWithoutTargetChangesNoRoomAndResethpRestoresHealth) {
    CTheGame game;
    Instance* controller = RunController(game, 40);
    ASSERT_NE(controller, nullptr);
    *Kit_SlotValue(controller, KSLOT(resethp)) = Value{VALUE_REAL, nullptr, 1};
    Kit_SetReal(Kit_Global(gvar_hp), 1);
    kb_event_user(controller, controller, 0);
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), 0);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(resethp)), 0);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 0);
    game.harness.Step(31);
    EXPECT_GE(CTheGame::Slot(controller, KSLOT(done)), 1 - 1e-5) << "faded back in";
}

TEST(Controller, TheNewGameResetSetsTheProgressAndLeavesTheRest) {
    CTheGame game;
    Instance* controller = RunController(game, 1);
    ASSERT_NE(controller, nullptr);
    const double inventory = CTheGame::Global(gvar_inventory), font = CTheGame::Global(gvar_font);
    for (int32_t k : {gvar_coins, gvar_levelmusic, gvar_carrieditem, gvar_file, gvar_postx, gvar_stelvan})
        Kit_SetReal(Kit_Global(k), 7);
    Kit_SetReal(Kit_Global(gvar_activeshader), 3);
    for (int32_t i = 0; i < 6; ++i) Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, i, Value{VALUE_REAL, nullptr, 1});
    KV_OF(controller, score) = 500;

    kb_event_user(controller, controller, 1);
    const struct {
        int32_t global;
        double value;
    } reset[] = {{gvar_hp, 4},          {gvar_coins, 0},       {gvar_state, 1},       {gvar_pelkostart, 0},
                 {gvar_midwaypoint, -1}, {gvar_midwayroom, -1}, {gvar_midwaylife, -1}, {gvar_postchange, 0},
                 {gvar_postx, 0},        {gvar_posty, 0},       {gvar_posttype, 0},    {gvar_shoestate, 0},
                 {gvar_zswitch, 0},      {gvar_stelvan, 0},     {gvar_balloonx, 128},  {gvar_balloony, 240},
                 {gvar_costumes, 0},
                 // left as they were
                 {gvar_levelmusic, 7},   {gvar_carrieditem, 7}, {gvar_file, 7},        {gvar_activeshader, 3},
                 {gvar_inventory, inventory}, {gvar_font, font}, {gvar_exchange, 0}};
    for (const auto& r : reset) {
        if (r.global != gvar_exchange) { EXPECT_EQ(CTheGame::Global(r.global), r.value) << "global " << r.global; }
    }
    EXPECT_EQ(CTheGame::Element(gvar_exchange, 0), -1);
    EXPECT_EQ(KV_OF(controller, score).Real(), 0);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(CTheGame::Element(gvar_onoffblock, i), 0) << i;
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(CTheGame::Element(gvar_specialitems, i), 0) << i;
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(CTheGame::Element(gvar_vcoin, i), 0) << i;
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(done)), 0) << "the loops' counter is left at 0";
}

// Alt+R at rest goes to the title screen with a fade; Alt+F4 fades out and
// ends the game 30 steps later; pressed during a fade, Alt+F4 does nothing.
TEST(Controller, AltKeysRestartAndQuitWithAFade) {
    {
        CTheGame game;
        game.harness.Key(40, kKeyAlt, true);
        game.harness.Key(41, 'R', true);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(42);
        Instance* controller = game.First(kr_obj_persistent);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), 1);
        game.harness.Step(29);
        EXPECT_EQ(CurrentRoom(), 0);
        game.harness.Step(1);
        EXPECT_EQ(CurrentRoom(), 1) << "30 steps after the press";
    }
    {
        CTheGame game;
        game.harness.Key(10, kKeyAlt, true);
        game.harness.Key(11, kF4, true); // still fading in: ignored
        game.harness.Key(12, kF4, false);
        game.harness.Key(40, kF4, true);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(41);
        Instance* controller = game.First(kr_obj_persistent);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1);
        game.harness.Step(29);
        EXPECT_TRUE(g_RunState.running);
        game.harness.Step(1);
        EXPECT_FALSE(g_RunState.running) << "30 steps after the press";
    }
}

// The controller and the shader manager are carried into every room: a
// room of the test's own, drawn as text, starts with its instances placed,
// fades in and shows through the view's surface.
TEST(Controller, CarriedIntoAnotherRoomItFadesThatRoomIn) {
    CTheGame game;
    const int32_t probe = game.AddProbe("obj_test_probe");
    const int32_t room = game.AddRoom("rm_test", {"....", ".P..", "...P"}, 16, {{'P', "obj_test_probe"}});
    ASSERT_TRUE(game.StartIn("rm_test")) << game.harness.Error();
    EXPECT_EQ(CurrentRoom(), room);
    std::vector<Instance*> placed = game.harness.Instances(probe);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0]->x, 16);
    EXPECT_FLOAT_EQ(placed[0]->y, 16);
    EXPECT_FLOAT_EQ(placed[1]->x, 48);
    EXPECT_FLOAT_EQ(placed[1]->y, 32);
    Instance* controller = game.First(kr_obj_persistent);
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(game.First(kr_obj_shadermanager), nullptr);
    EXPECT_LT(CTheGame::Slot(controller, KSLOT(done)), 0.1) << "fading in";
    CLocal surface;
    Kit_Get(nullptr, kv_view_surface_id, surface, 0);
    EXPECT_TRUE(kb_surface_exists(nullptr, nullptr, surface.Real()) > 0.5) << "the new room's view surface";
    game.harness.Step(30);
    EXPECT_GE(CTheGame::Slot(controller, KSLOT(done)), 1 - 1e-5);
}

} // namespace
