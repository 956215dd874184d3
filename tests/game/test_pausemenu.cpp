// The pause menu: opened from a level on Enter, it freezes the room, pages
// through its main, inventory and costume pages with the arrows, uses an item
// or hands one to a waiting trade marker on Shift, lets a costume be worn on
// the world map only, and closes on Enter once settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Shader.h"
#include "shared/CallBuiltin.h"
#include "shared/HeadlessGL.h"

namespace {

// A level 960 wide: the camera, the hero, a walker that keeps moving while
// the room runs and a trade marker.
void AddLevel(CTheGame& game) {
    game.AddProbe("obj_pausewalker");
    std::vector<std::string> rows(15, std::string(60, '.'));
    rows[0][0] = 'c';
    rows[10][4] = 'p';
    rows[5][10] = 'w';
    rows[10][20] = 't';
    game.AddRoom("rmPaused", rows, 16,
                 {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'w', "obj_pausewalker"}, {'t', "obj_trademarker"}});
}

// A trade marker waiting for its item answers the menu's call with its id.
void MarkerAnswers(Instance* self, Instance* other) {
    if (Kit_Eq(KS(active), 1)) KS_OF(other, trader) = KV(id).Get();
}

// The marker keeps the state a test gives it, wherever the hero stands.
void MarkerStays(Instance*, Instance*) {}

bool EnterLevel(CTheGame& game) {
    game.SetCode("kls_Object_obj_trademarker_Other_10", &MarkerAnswers);
    game.SetCode("kls_Object_obj_trademarker_Step_1", &MarkerStays);
    if (!game.StartIn("rmPaused")) return false;
    game.harness.Step(4); // the camera is free from its third step
    return CTheGame::Slot(game.First(kr_obj_camera), KSLOT(docamera)) == 0;
}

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

void SetFlags(int32_t global, const std::vector<double>& flags) {
    for (size_t i = 0; i < flags.size(); ++i) {
        CLocal v(flags[i]);
        Kit_ArraySet(Kit_Global(global), 0, int32_t(i), v.Get());
    }
}

// A slot of the open menu; a failure when none is open.
double MenuSlot(CTheGame& game, int32_t slot) {
    Instance* menu = game.First(kr_obj_pauseshade);
    if (menu == nullptr) {
        ADD_FAILURE() << "no pause menu";
        return -999;
    }
    return CTheGame::Slot(menu, slot);
}

// The whole visit: open, page, use an item, try a costume, close; the room
// stands still meanwhile and runs on afterwards.
TEST(PauseMenu, OpensFreezesTheRoomUsesAnItemAndClosesOnEnter) {
    CTheGame game;
    AddLevel(game);
    ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
    SetInventory({0, 3, 5, 1});
    SetGlobal(gvar_costumes, 2);
    SetGlobal(gvar_state, 1);
    Instance* walker = game.harness.First(game.manifest.Find("object", "obj_pausewalker"));
    Instance* camera = game.First(kr_obj_camera);
    ASSERT_NE(walker, nullptr);
    SetVar(walker, kv_hspeed, 1);
    game.harness.Step(1);

    Tap(game, kKeyEnter);
    ASSERT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u);
    EXPECT_EQ(Plays(game, "snd_pause"), 1);
    const double x = Var(walker, kv_x), alarm = Var(camera, kv_alarm, 7);
    const double still = MenuSlot(game, KSLOT(back));
    EXPECT_TRUE(CallBuiltinReal("background_exists", {still}) > 0.5) << "the still of the view";
    EXPECT_TRUE(game.harness.Instances(KR(obj_pelko)).empty()) << "the hero sleeps";
    EXPECT_EQ(game.harness.Instances(KR(obj_persistent)).size(), 1u) << "the controller stays awake";
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_big_walk));
    EXPECT_EQ(MenuSlot(game, KSLOT(ready)), 0);

    Tap(game, kKeyRight);
    EXPECT_EQ(MenuSlot(game, KSLOT(ready)), 1) << "settled two steps after opening";
    EXPECT_EQ(MenuSlot(game, KSLOT(menu)), 1);
    EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), 3);
    Tap(game, kKeyDown);
    Tap(game, kKeyDown);
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), 2);
    Tap(game, kKeyShift); // a Feather, and no marker waits for one
    EXPECT_EQ(Plays(game, "snd_wrong"), 1);
    EXPECT_EQ(Inventory(), (std::vector<double>{0, 3, 5, 1}));
    Tap(game, kKeyDown);
    Tap(game, kKeyDown); // past the last item: nothing
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), 3);
    Tap(game, kKeyShift); // the Golden Mushroom
    EXPECT_EQ(Plays(game, "snd_correct"), 1);
    EXPECT_EQ(Inventory(), (std::vector<double>{0, 3, 5}));
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), 2) << "the cursor goes up a row";
    EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), 2);
    Instance* used = game.First(kr_obj_invitemused);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(CTheGame::Slot(used, KSLOT(myobject)), KR(obj_1up));

    Tap(game, kKeyRight);
    EXPECT_EQ(MenuSlot(game, KSLOT(menu)), 2);
    EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), 2) << "costumes 0 to 2";
    Tap(game, kKeyDown);
    Tap(game, kKeyShift); // a level is not the world map
    EXPECT_EQ(Plays(game, "snd_wrong"), 2);
    EXPECT_EQ(CTheGame::Global(gvar_state), 1);
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_fire_walk)) << "the previewed costume";
    const int64_t moves = Plays(game, "snd_move");
    Tap(game, kKeyRight); // no page beyond the last
    EXPECT_EQ(MenuSlot(game, KSLOT(menu)), 2);
    EXPECT_EQ(Plays(game, "snd_move"), moves);
    Tap(game, kKeyLeft);
    Tap(game, kKeyLeft);
    Tap(game, kKeyLeft);
    EXPECT_EQ(MenuSlot(game, KSLOT(menu)), 0);
    EXPECT_EQ(Plays(game, "snd_move"), moves + 2);
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_big_walk)) << "the form worn";

    EXPECT_EQ(Var(walker, kv_x), x) << "nothing moved while paused";
    EXPECT_EQ(Var(camera, kv_alarm, 7), alarm) << "no alarm counted while paused";
    Tap(game, kKeyEnter);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
    EXPECT_EQ(Plays(game, "snd_pause"), 2);
    EXPECT_FALSE(CallBuiltinReal("background_exists", {still}) > 0.5) << "the still goes with the menu";
    EXPECT_EQ(game.harness.Instances(KR(obj_pelko)).size(), 1u);
    // Closed in the key events, before the step's motion and after its alarms.
    EXPECT_EQ(Var(walker, kv_x), x + 2);
    EXPECT_NE(Var(camera, kv_alarm, 7), alarm);
    game.harness.Step(3);
    EXPECT_EQ(Var(walker, kv_x), x + 5);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Enter closes nothing in the menu's first two steps, nor ever with Alt held.
TEST(PauseMenu, EnterClosesOnlyOnceSettledAndNeverWithAlt) {
    CTheGame game;
    AddLevel(game);
    ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
    // Pressed on the opening step and again on the next: the menu settles a step later.
    const int64_t open = game.harness.StepsRun();
    game.harness.Key(open, kKeyEnter, true);
    game.harness.Key(open + 1, kKeyEnter, false);
    game.harness.Key(open + 1, kKeyEnter, true);
    game.harness.Key(open + 2, kKeyEnter, false);
    game.harness.Step(3);
    ASSERT_EQ(MenuSlot(game, KSLOT(ready)), 1);
    EXPECT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u) << "pressed while it opened";
    game.harness.Key(game.harness.StepsRun(), kKeyAlt, true);
    Tap(game, kKeyEnter);
    EXPECT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u) << "Alt+Enter";
    game.harness.Key(game.harness.StepsRun(), kKeyAlt, false);
    game.harness.Step(1);
    Tap(game, kKeyEnter);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Six rows show; the list scrolls to keep the cursor on them.
TEST(PauseMenu, TheInventoryScrollsSixRowsAtATime) {
    CTheGame game;
    AddLevel(game);
    ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
    SetInventory({0, 1, 2, 3, 4, 5, 6, 7});
    Tap(game, kKeyEnter);
    Tap(game, kKeyRight);
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    const auto icons = [&] {
        device->draws.clear();
        game.harness.Step(1);
        std::vector<float> ys;
        for (const ScreenQuad& q : ScreenQuads(*device))
            if (q.x == 78 && q.width == 16 && q.height == 16) ys.push_back(q.y);
        return ys;
    };
    const std::vector<float> rows = {49, 67, 85, 103, 121, 139};
    EXPECT_EQ(icons(), rows);
    const double expected[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, -1}, {7, -2}, {7, -2}};
    for (const auto& e : expected) {
        Tap(game, kKeyDown);
        EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), e[0]);
        EXPECT_EQ(MenuSlot(game, KSLOT(menu_offset)), e[1]);
    }
    EXPECT_EQ(icons(), rows) << "rows 2 to 7, still six";
    for (int32_t i = 0; i < 7; ++i) Tap(game, kKeyUp);
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), 0);
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_offset)), 0);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Shift on the inventory: consumables become their power-up's maker, quest
// items go only to the marker asking for them; the cursor goes up a row
// after a use except at the top.
TEST(PauseMenu, ItemsAreUsedOrHandedToTheWaitingMarker) {
    const struct {
        std::vector<double> items;
        int32_t downs;
        double markerActive, markerTrade;
        std::vector<double> left;
        double cursor, markerAfter;
        const char* sound;
        double made; // the used item's myobject, 0 none
    } cases[] = {
        {{3, 4, 0, 6, 7}, 2, 0, 0, {3, 4, 6, 7}, 1, 0, "snd_correct", 153},
        {{2}, 0, 0, 0, {}, 0, 0, "snd_correct", 156},
        {{4, 5}, 1, 1, 5, {4}, 0, 2, "snd_correct", 0},
        {{4, 5}, 0, 1, 5, {4, 5}, 0, 1, "snd_wrong", 0},
        {{5}, 0, 0, 5, {5}, 0, 0, "snd_wrong", 0}, // the marker is not waiting
        {{}, 0, 0, 0, {}, 0, 0, "snd_wrong", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items.size() << " items, " << c.downs << " down, marker " << c.markerActive);
        CTheGame game;
        AddLevel(game);
        ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
        SetInventory(c.items);
        Instance* marker = game.First(kr_obj_trademarker);
        ASSERT_NE(marker, nullptr);
        SetSlot(marker, KSLOT(active), c.markerActive);
        SetSlot(marker, KSLOT(trade), c.markerTrade);
        Tap(game, kKeyEnter);
        EXPECT_EQ(MenuSlot(game, KSLOT(trader)), c.markerActive == 1 ? Var(marker, kv_id) : -4);
        Tap(game, kKeyRight);
        for (int32_t i = 0; i < c.downs; ++i) Tap(game, kKeyDown);
        Tap(game, kKeyShift);
        EXPECT_EQ(Plays(game, c.sound), 1);
        EXPECT_EQ(Inventory(), c.left);
        EXPECT_EQ(MenuSlot(game, KSLOT(menu_choice)), c.cursor);
        EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), double(c.left.size()) - 1);
        EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), c.markerAfter);
        Instance* used = game.First(kr_obj_invitemused);
        EXPECT_EQ(used == nullptr ? 0 : CTheGame::Slot(used, KSLOT(myobject)), c.made);
        if (c.markerAfter == 2) {
            EXPECT_EQ(MenuSlot(game, KSLOT(trader)), -4) << "a marker takes one item";
        }
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// On the world map the costume page dresses the hero; the main page then
// shows the form worn. A form of no costume keeps the last preview.
TEST(PauseMenu, ACostumeIsWornOnlyOnTheWorldMap) {
    CTheGame game;
    ASSERT_TRUE(game.StartIn("rmMapScreen")) << game.harness.Error();
    ASSERT_EQ(Var(nullptr, kv_room), KR(rmMapScreen));
    SetGlobal(gvar_costumes, 5);
    SetGlobal(gvar_state, 99);
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_pauseshade));
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_big_walk)) << "a form of no costume";
    game.harness.Step(2);
    Tap(game, kKeyRight);
    Tap(game, kKeyRight);
    EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), 5);
    const struct {
        int32_t key;
        double state;
        const ResourceLinkRecord& preview;
    } steps[] = {{kKeyDown, 2, kr_spr_pelko_fire_walk}, {kKeyDown, 6, kr_spr_pelko_frog_walk},
                 {kKeyDown, 3, kr_spr_pelko_hammer_walk}, {kKeyDown, 11, kr_spr_pelko_ninja_walk},
                 {kKeyDown, 12, kr_spr_pelko_bee_walk}, {kKeyUp, 11, kr_spr_pelko_ninja_walk}};
    for (const auto& s : steps) {
        Tap(game, s.key);
        Tap(game, kKeyShift);
        EXPECT_EQ(CTheGame::Global(gvar_state), s.state);
        EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), s.preview.index);
    }
    EXPECT_EQ(MenuSlot(game, KSLOT(menu_offset)), 0) << "six costumes fit the rows";
    EXPECT_EQ(Plays(game, "snd_correct"), 6);
    SetGlobal(gvar_state, 99);
    Tap(game, kKeyLeft);
    Tap(game, kKeyLeft);
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_ninja_walk)) << "the last preview";
    SetGlobal(gvar_state, 6);
    Tap(game, kKeyRight);
    Tap(game, kKeyLeft);
    EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_frog_walk));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The still covers the view from its corner, opaque, through the horizontal
// blur with sigma 2 over texels a 512th apart; the blending and the shader
// are put back after it. (On the world map, whose bloom sets no uniform of
// its own.)
TEST(PauseMenu, TheStillIsDrawnBlurredAtTheViewsCorner) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    SetGlobal(gvar_balloonx, 400);
    SetGlobal(gvar_balloony, 300);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(40);
    const double viewX = View(kv_view_xview), viewY = View(kv_view_yview);
    ASSERT_GT(viewX, 0);
    ASSERT_GT(viewY, 0);
    CShader* blur = Shader_Get(KR(sha_blur));
    ASSERT_TRUE(blur != nullptr && blur->program != nullptr) << (blur ? blur->errorText : "no blur shader");
    const auto registerOf = [&](const char* name) {
        const int32_t u = Shader_FindUniform(blur, name);
        EXPECT_GE(u, 0) << name;
        return u < 0 ? 0u : blur->program->uniforms[size_t(u)].registerIndex;
    };
    const uint32_t sigma = registerOf("sigma"), size = registerOf("blurSize");
    const uint64_t program = uint64_t(reinterpret_cast<uintptr_t>(blur->program->program));
    Tap(game, kKeyEnter);
    ASSERT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u);

    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    device->ClearCalls();
    device->draws.clear();
    game.harness.Step(1);
    constexpr uint64_t kAlphaBlend = 27; // D3DRS_ALPHABLENDENABLE
    constexpr uint64_t kDestBlend = 20, kInvSrcColour = 4; // D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR
    int64_t blend = -1, shader = -1;
    bool subtracting = false;
    std::vector<std::pair<int64_t, int64_t>> atDraw;
    std::vector<bool> subtracted; // the darkness's mask, taken off the view under the still
    for (const D3D9Call& c : device->Calls()) {
        if (c.name == "SetRenderState" && c.args.size() == 2 && c.args[0] == kAlphaBlend) blend = int64_t(c.args[1]);
        if (c.name == "SetRenderState" && c.args.size() == 2 && c.args[0] == kDestBlend)
            subtracting = c.args[1] == kInvSrcColour;
        if (c.name == "SetShaderProgram" && !c.args.empty()) shader = int64_t(c.args[0]);
        if (c.name == "DrawPrimitive") {
            atDraw.emplace_back(blend, shader);
            subtracted.push_back(subtracting);
        }
    }
    ASSERT_EQ(atDraw.size(), device->draws.size());
    size_t stills = 0, blurred = 0;
    for (size_t i = 0; i < device->draws.size(); ++i) {
        if (uint64_t(atDraw[i].second) == program) ++blurred;
        for (const ScreenQuad& q : ScreenQuadsOf(*device, device->draws[i], false)) {
            if (q.x != float(viewX) || q.y != float(viewY) || q.width != 432 || q.height != 240 || subtracted[i]) continue;
            ++stills;
            EXPECT_EQ(uint64_t(atDraw[i].second), program) << "through the blur";
            EXPECT_EQ(atDraw[i].first, 0) << "opaque";
        }
    }
    EXPECT_EQ(stills, 1u);
    EXPECT_EQ(blurred, 1u) << "nothing else goes through the blur";
    EXPECT_FLOAT_EQ(device->State().floatRegisters[sigma][0], 2.0f);
    EXPECT_FLOAT_EQ(device->State().floatRegisters[size][0], 1.0f / 512);
    EXPECT_EQ(blend, 1) << "blending on again";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The costume page offers the costumes received so far, one row each, their
// icons down the left of the rows.
TEST(PauseMenu, TheCostumePageOffersTheCostumesReceived) {
    for (const double costumes : {0.0, 2.0, 5.0}) {
        SCOPED_TRACE(costumes);
        CTheGame game;
        AddLevel(game);
        ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
        SetGlobal(gvar_costumes, costumes);
        Tap(game, kKeyEnter);
        Tap(game, kKeyRight);
        Tap(game, kKeyRight);
        ASSERT_EQ(MenuSlot(game, KSLOT(menu)), 2);
        EXPECT_EQ(MenuSlot(game, KSLOT(max_menu_choice)), costumes);
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        device->draws.clear();
        game.harness.Step(1);
        std::vector<float> icons;
        for (const ScreenQuad& q : ScreenQuads(*device))
            if (q.x == 150 && q.width == 16 && q.height == 16) icons.push_back(q.y);
        std::vector<float> rows;
        for (int32_t j = 0; j <= int32_t(costumes); ++j) rows.push_back(float(49 + 18 * j));
        EXPECT_EQ(icons, rows);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// The main page: the panel, the hero in the form worn, the picture coins on
// their ring and the key stars inside it, whole when held and faded when
// not; the gold key shows only once held.
TEST(PauseMenu, TheMainPageShowsTheCoinsStarsAndKeysHeld) {
    const std::vector<double> coins = {1, 0, 1, 0, 0, 0, 1};
    for (const bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "the gold key held" : "no gold key");
        CTheGame game;
        AddLevel(game);
        ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
        SetFlags(gvar_vcoin, coins);
        SetFlags(gvar_specialitems, {0, 1, 0, 1, 0, gold ? 1.0 : 0.0});
        SetGlobal(gvar_state, 6);
        Tap(game, kKeyEnter);
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        device->draws.clear();
        game.harness.Step(1);
        const std::vector<ScreenQuad> quads = ScreenQuads(*device);
        const auto alphaAt = [&](double x, double y, float w, float h) {
            for (const ScreenQuad& q : quads)
                if (std::fabs(q.x - x) < 1 && std::fabs(q.y - y) < 1 && q.width == w && q.height == h) return q.alpha;
            return -1;
        };
        EXPECT_NEAR(alphaAt(72, 16, 288, 208), 178, 1) << "the panel";
        EXPECT_EQ(alphaAt(96, 68, 16, 32), 255) << "the hero, its origin at the top centre";
        for (int32_t i = 0; i < 7; ++i) {
            const double turn = 2 * 3.14159265358979 * i / 7;
            EXPECT_EQ(alphaAt(244 + 72 * std::sin(turn), 129 - 72 * std::cos(turn), 24, 24), coins[size_t(i)] ? 255 : 51)
                << "coin " << i;
        }
        for (int32_t i = 0; i < 3; ++i) {
            const double turn = 2 * 3.14159265358979 * i / 3;
            EXPECT_EQ(alphaAt(244 + 40 * std::sin(turn), 136 - 40 * std::cos(turn), 16, 16), i == 1 ? 255 : 51)
                << "star " << i;
        }
        EXPECT_EQ(alphaAt(224, 125, 16, 16), 255) << "the dark key";
        EXPECT_EQ(alphaAt(264, 125, 16, 16), 51) << "the ice key";
        EXPECT_EQ(alphaAt(244, 125, 16, 16), gold ? 255 : -1) << "the gold key";
        EXPECT_EQ(MenuSlot(game, KSLOT(pelko_image)), KR(spr_pelko_frog_walk));
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// ---- the texts inside the panel, on the headless device ----

// The panel's box on the screen (spr_pause, 288 x 208 about (216, 120)), and
// the header's band and a row of it inside the tabs, clear of the letters.
constexpr uint32_t kPanelLeft = 72, kPanelTop = 16, kPanelRight = 360, kPanelBottom = 224;
constexpr uint32_t kHeaderBottom = 35, kTabRow = 20;

// What a menu page showed, and the pixels its texts coloured: those that
// change when the menu's two fonts are swapped for one that draws nothing.
struct TextShot {
    Picture shown;
    Picture bare;
};

TextShot ShootTexts(CTheGame& game, double silent) {
    const double font = CTheGame::Global(gvar_font), digits = CTheGame::Global(gvar_wdigits);
    TextShot shot;
    game.harness.Step(1);
    shot.shown = LastPresented();
    SetGlobal(gvar_font, silent);
    SetGlobal(gvar_wdigits, silent);
    game.harness.Step(1);
    shot.bare = LastPresented();
    SetGlobal(gvar_font, font);
    SetGlobal(gvar_wdigits, digits);
    return shot;
}

// The panel's rim: the colour of its light edge, as at the middle of its
// left side; the lit tab's underline is of it too.
bool Rim(const Picture& bare, uint32_t x, uint32_t y) {
    return !PixelsDiffer(bare.At(x, y), bare.At(kPanelLeft, (kPanelTop + kPanelBottom) / 2));
}

// Every text pixel lies inside the panel, two pixels clear of its rim; each
// word of the header (its letters one column apart, the words a space or
// more) stands on one tab, the same colour from a column before the word to
// a column after it.
void ExpectTextsInsideThePanel(const TextShot& shot, const std::string& what) {
    SCOPED_TRACE(what);
    const Picture& a = shot.shown;
    const Picture& b = shot.bare;
    ASSERT_EQ(a.width, 432u);
    ASSERT_EQ(b.pixels.size(), a.pixels.size());
    size_t text = 0, outside = 0, nearRim = 0;
    std::vector<bool> headerColumn(a.width);
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            if (!PixelsDiffer(a.At(x, y), b.At(x, y))) continue;
            ++text;
            if (x < kPanelLeft || x >= kPanelRight || y < kPanelTop || y >= kPanelBottom) {
                ++outside;
                continue;
            }
            bool rim = false;
            for (uint32_t v = y - 2; v <= y + 2; ++v)
                for (uint32_t u = x - 2; u <= x + 2; ++u) rim = rim || Rim(b, u, v);
            nearRim += rim;
            if (y < kHeaderBottom) headerColumn[x] = true;
        }
    EXPECT_GT(text, 100u) << "the page's texts";
    EXPECT_EQ(outside, 0u) << "text pixels outside the panel";
    EXPECT_EQ(nearRim, 0u) << "text pixels at the panel's rim";
    for (uint32_t x = 0; x < a.width;) {
        if (!headerColumn[x]) {
            ++x;
            continue;
        }
        const uint32_t first = x;
        uint32_t last = x;
        for (; x < a.width && x <= last + 3; ++x)
            if (headerColumn[x]) last = x;
        for (uint32_t u = first - 1; u <= last + 1; ++u)
            EXPECT_FALSE(PixelsDiffer(b.At(u, kTabRow), b.At(first - 1, kTabRow)))
                << "the header's word at " << first << " to " << last << " leaves its tab at " << u;
    }
}

// Each page of the pause menu, every row of the inventory and every costume
// chosen in turn (so every description shows), and the shop's choice, its
// list to buy and its list to sell: each kept as a PNG in the test's folder.
TEST(PauseMenuPicture, EveryTextStaysInsideThePanelAndEachHeaderWordOnItsTab) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    AddLevel(game);
    ASSERT_TRUE(EnterLevel(game)) << game.harness.Error();
    game.harness.Step(60); // past the fade-in, which would change the pictures' every pixel
    std::vector<double> all;
    for (int32_t item = 0; item < 15; ++item) all.push_back(item);
    SetInventory(all);
    SetGlobal(gvar_costumes, 5);
    const double silent = Font_AddSpriteExt(-1, "", false, 0); // no sprite: no glyphs
    std::vector<std::pair<std::string, Picture>> kept;
    const auto check = [&](const std::string& what) {
        const TextShot shot = ShootTexts(game, silent);
        ExpectTextsInsideThePanel(shot, what);
        kept.push_back({what, shot.shown});
    };

    Tap(game, kKeyEnter);
    Instance* menu = game.First(kr_obj_pauseshade);
    ASSERT_NE(menu, nullptr);
    SetVar(menu, kv_image_speed, 0); // the hero's preview stands still between the two pictures
    check("main");
    Tap(game, kKeyRight);
    for (int32_t row = 0; row < 15; ++row, Tap(game, kKeyDown)) check("inventory-" + std::to_string(row));
    Tap(game, kKeyRight);
    for (int32_t row = 0; row < 6; ++row, Tap(game, kKeyDown)) check("costume-" + std::to_string(row));
    Tap(game, kKeyEnter);
    ASSERT_EQ(game.First(kr_obj_pauseshade), nullptr);

    CallBuiltinReal("instance_create", {0, 0, double(KR(obj_shop))});
    game.harness.Step(3);
    check("shop");
    Tap(game, kKeyShift);
    for (int32_t row = 0; row < 3; ++row, Tap(game, kKeyDown)) check("shop-buy-" + std::to_string(row));
    Tap(game, kKeyCtrl);
    Tap(game, kKeyDown);
    Tap(game, kKeyShift);
    for (int32_t row = 0; row < 15; ++row, Tap(game, kKeyDown)) check("shop-sell-" + std::to_string(row));
    for (const auto& [what, picture] : kept) WritePng(picture, TestFolder("pictures") / (what + ".png"));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

}  // namespace
