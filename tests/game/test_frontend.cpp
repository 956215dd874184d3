// The title screen with its file select, the save-slot file and the save
// note: the three files, a new game from the reset state, a saved slot
// written through the file library and read back into the game's state, and
// a damaged slot refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "GameTestKit.h"
#include "shared/CallBuiltin.h"
#include "shared/TheGame.h"
#include "support/Support_DS_Map.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kUp = 38, kDown = 40, kShift = 16;
const char* const kSlotA = "Quill Brasswork/Vortane/SaveA.dat";
const char* const kSlotB = "Quill Brasswork/Vortane/SaveB.dat";

std::string Text(Instance* inst, int32_t slot) { return CTheGame::Text(*Kit_SlotValue(inst, slot)); }
std::string Element(Instance* inst, int32_t slot, int32_t i) {
    CLocal out;
    Kit_ArrayGet(*Kit_SlotValue(inst, slot), 0, i, out.Get());
    return out.Text();
}
double SlotElement(Instance* inst, int32_t slot, int32_t i) {
    CLocal out;
    return Kit_ArrayGet(*Kit_SlotValue(inst, slot), 0, i, out.Get()) ? out.Real() : 0;
}
void SetGlobal(int32_t k, double x) { Kit_SetReal(Kit_Global(k), x); }
void SetElement(int32_t k, int32_t i, double x) { Kit_ArraySet(Kit_Global(k), 0, i, Value{VALUE_REAL, nullptr, x}); }

// A played game's state, set into the globals and checked back.
struct Progress {
    double coins = 37, hp = 3, score = 12345, state = 6, balloonx = 129.5, balloony = 200, costumes = 2;
    std::vector<double> vcoin = {1, 0, 1, 0, 0, 1, 1}, keys = {1, 1, 0, 1, 0, 1}, items = {3, 0, 12, 14};
    std::vector<std::pair<const char*, double>> places = {
        {"SEEKING SWITCHES", 1}, {"frost byte town", 2}, {"ruby shrine", 2}, {"AURORA HEIGHTS", 1}};

    void Set() const {
        SetGlobal(gvar_coins, coins);
        SetGlobal(gvar_hp, hp);
        SetGlobal(gvar_state, state);
        SetGlobal(gvar_balloonx, balloonx);
        SetGlobal(gvar_balloony, balloony);
        SetGlobal(gvar_costumes, costumes);
        for (size_t i = 0; i < vcoin.size(); ++i) SetElement(gvar_vcoin, int32_t(i), vcoin[i]);
        for (size_t i = 0; i < keys.size(); ++i) SetElement(gvar_specialitems, int32_t(i), keys[i]);
        const double list = CTheGame::Global(gvar_inventory), map = CTheGame::Global(gvar_worldmap);
        CallBuiltinReal("ds_list_clear", {list});
        for (double item : items) CallBuiltinReal("ds_list_add", {list, item});
        CallBuiltinReal("ds_map_clear", {map});
        for (const auto& [key, value] : places) DsMap_AddReal(int32_t(map), key, value);
    }
};

// The game in its first room with the progress set; the save note made
// there writes it into the slot.
void SaveProgress(CTheGame& game, double slot, const Progress& progress) {
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(1);
    progress.Set();
    Instance* controller = game.First(kr_obj_persistent);
    KV_OF(controller, score) = progress.score;
    SetGlobal(gvar_file, slot);
    kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
}

// The game's start, then the title screen's room.
Instance* ToTitle(CTheGame& game, bool started = false) {
    if (!started && !game.Start()) {
        ADD_FAILURE() << game.harness.Error();
        return nullptr;
    }
    kb_room_goto(nullptr, nullptr, KR(rmTitleScreen));
    game.harness.Step(1);
    EXPECT_EQ(CurrentRoom(), KR(rmTitleScreen));
    return game.First(kr_obj_titlescreen);
}

TEST(TitleScreen, ShowsTheThreeFilesAndMovesBetweenThem) {
    CTheGame game;
    Instance* title = ToTitle(game);
    ASSERT_NE(title, nullptr);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Element(title, KSLOT(menu), i), std::string("File ") + char('A' + i));
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(menu_choice)), 0);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(ready)), 0);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(autosave)), 0);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(lightmask)), KR(spr_titlevignette));
    EXPECT_EQ(Var(title, kv_image_blend), 130 + 170 * 256 + 255 * 65536);
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3);
    EXPECT_EQ(Plays(game, "Shrine"), 0) << "the music waits a step";
    game.harness.Step(1);
    ASSERT_EQ(Plays(game, "Shrine"), 1);
    EXPECT_TRUE(game.harness.SoundsPlayed().back().loop);
    EXPECT_EQ(CTheGame::Global(gvar_levelmusic), KR(Shrine));
    // The draw writes the last label in capitals while File A is highlighted.
    EXPECT_EQ(Text(title, KSLOT(text)), "FILE C");

    const struct {
        int32_t key;
        double choice;
        int64_t moves;
    } presses[] = {{kUp, 0, 0}, {kDown, 1, 1}, {kDown, 2, 2}, {kDown, 2, 2}, {kUp, 1, 3}};
    for (const auto& p : presses) {
        Tap(game, p.key);
        EXPECT_EQ(CTheGame::Slot(title, KSLOT(menu_choice)), p.choice);
        EXPECT_EQ(Plays(game, "snd_move"), p.moves) << "no sound at either end";
    }
    Tap(game, kDown);
    EXPECT_EQ(Text(title, KSLOT(text)), "file c") << "the highlighted label in lower case";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The panel at the object's place and the three labels 16 pixels apart,
// centred on x 216 and middle-aligned on y 160, 176 and 192, all at alpha
// 0.7 on the GUI layer; nothing of the object is drawn in the room. A
// damaged slot's label is fainter.
TEST(TitleScreen, DrawsThePanelAndTheLabelsOnTheGuiLayer) {
    CTheGame game;
    fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
    std::ofstream(game.AppDataFile(kSlotB), std::ios::binary) << "damaged";
    Instance* title = ToTitle(game);
    ASSERT_NE(title, nullptr);
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    device->draws.clear();
    game.harness.Step(1);
    const std::vector<ScreenQuad> screen = ScreenQuads(*device), all = ScreenQuads(*device, false);
    auto panels = [](const std::vector<ScreenQuad>& quads) {
        return std::count_if(quads.begin(), quads.end(), [](const ScreenQuad& q) {
            return q.x == 179 && q.y == 144 && q.width == 74 && q.height == 64 && q.alpha == 178;
        });
    };
    EXPECT_EQ(panels(screen), 1);
    EXPECT_EQ(panels(all), 1) << "the room's draw leaves the panel out";
    const auto ofTheScreen = std::count_if(screen.begin(), screen.end(), [](const ScreenQuad& q) {
        return q.width != 432 || q.height != 240; // the view and the controller's fade cover
    });
    EXPECT_EQ(ofTheScreen, 1 + 3 * 5) << "the panel and the labels' letters, nothing more";
    const struct {
        float top;
        int32_t alpha;
    } rows[] = {{156, 178}, {172, 89}, {188, 178}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.top);
        float left = 1e9f, right = -1e9f;
        int32_t glyphs = 0;
        for (const ScreenQuad& q : screen) {
            if (q.y != row.top || q.height != 8) continue;
            ++glyphs;
            EXPECT_EQ(q.alpha, row.alpha);
            left = std::min(left, q.x), right = std::max(right, q.x + q.width);
        }
        EXPECT_EQ(glyphs, 5) << "the five letters of the label";
        EXPECT_NEAR((left + right) / 2, 216, 1) << "centred";
    }
    auto warned = [&] {
        const std::vector<ScreenQuad> quads = ScreenQuads(*device);
        return std::count_if(quads.begin(), quads.end(), [](const ScreenQuad& q) { return q.y == 216; }) > 0;
    };
    EXPECT_FALSE(warned());
    Tap(game, kDown);
    device->draws.clear();
    game.harness.Step(1);
    EXPECT_TRUE(warned()) << "the damaged slot, highlighted, is said to be damaged under the labels";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Arriving resets the game and empties the inventory and the world map; an
// empty slot then starts a new game in the opening, once however often
// Shift is pressed.
TEST(TitleScreen, AnEmptySlotStartsANewGameFromTheResetState) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(1);
    Progress().Set();
    Instance* title = ToTitle(game, true);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 0);
    EXPECT_EQ(CTheGame::Global(gvar_balloonx), 128);
    EXPECT_EQ(CTheGame::Element(gvar_vcoin, 0), 0);
    EXPECT_EQ(CallBuiltinReal("ds_list_size", {CTheGame::Global(gvar_inventory)}), 0);
    EXPECT_EQ(CallBuiltinReal("ds_map_size", {CTheGame::Global(gvar_worldmap)}), 0);

    Tap(game, kDown);
    Tap(game, kShift);
    Tap(game, kShift);
    Tap(game, kUp);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(menu_choice)), 1) << "keys are ignored once a slot is picked";
    EXPECT_EQ(Plays(game, "snd_enterstage"), 1);
    EXPECT_EQ(Plays(game, "snd_onwego"), 1);
    const auto& played = game.harness.SoundsPlayed();
    auto at = [&](const char* name) {
        return std::find_if(played.begin(), played.end(), [&](const HarnessSoundPlay& p) { return p.name == name; });
    };
    ASSERT_NE(at("snd_onwego"), played.end());
    EXPECT_LT(at("snd_enterstage"), at("snd_onwego"));
    EXPECT_FALSE(at("snd_onwego")->loop);
    EXPECT_EQ(at("snd_onwego")->sound, 16);
    EXPECT_EQ(at("snd_enterstage")->sound, 22);
    EXPECT_EQ(KR(snd_move), 24);
    EXPECT_EQ(KR(Shrine), 9);
    EXPECT_EQ(CTheGame::Global(gvar_file), 1);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(autosave)), 0);
    Instance* controller = game.First(kr_obj_persistent);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), KR(rmIntro));
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), KR(rmIntro));
    EXPECT_FALSE(fs::exists(game.AppDataFile(kSlotB))) << "the first save makes the file";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The save note writes 22 lines through the file library; the title screen
// reads them back into the state and goes on to the world map.
TEST(SaveSlot, AWrittenSlotLoadsIntoTheGameState) {
    const Progress progress;
    std::string inventoryLine, worldmapLine, saved;
    {
        CTheGame game;
        SaveProgress(game, 1, progress);
        inventoryLine = kb_ds_list_write(nullptr, nullptr, CTheGame::Global(gvar_inventory));
        worldmapLine = kb_ds_map_write(nullptr, nullptr, CTheGame::Global(gvar_worldmap));
        saved = CTheGame::Read(game.AppDataFile(kSlotB));
        const std::vector<std::string> lines = Lines(saved);
        ASSERT_EQ(lines.size(), 22u) << "21 line breaks, none after the last";
        EXPECT_EQ(lines[0], inventoryLine);
        EXPECT_EQ(lines[1], worldmapLine);
        const char* numbers[] = {"37", "3", "12345", "6", "129.50", "200", "2", "1", "0", "1", "0",
                                 "0", "1", "1", "1", "1", "0", "1", "0", "1"};
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[i + 2]), numbers[i]) << "line " << i + 3;
        EXPECT_FALSE(fs::exists(game.AppDataFile(std::string(kSlotB) + ".tmp")));
    }

    CTheGame game;
    fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
    std::ofstream(game.AppDataFile(kSlotB), std::ios::binary) << saved;
    Instance* title = nullptr;
    title = ToTitle(game);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(SlotElement(title, KSLOT(damaged), 1), 0);
    Tap(game, kDown);
    Tap(game, kShift);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(autosave)), 1);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "no save on arriving at the map";
    const struct {
        int32_t global;
        double value;
    } loaded[] = {{gvar_coins, progress.coins},       {gvar_hp, progress.hp},
                  {gvar_state, progress.state},       {gvar_balloonx, progress.balloonx},
                  {gvar_balloony, progress.balloony}, {gvar_costumes, progress.costumes}};
    for (const auto& l : loaded) EXPECT_EQ(CTheGame::Global(l.global), l.value) << l.global;
    EXPECT_EQ(double(KV_OF(game.First(kr_obj_persistent), score)), progress.score);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(CTheGame::Element(gvar_vcoin, i), progress.vcoin[size_t(i)]) << i;
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(CTheGame::Element(gvar_specialitems, i), progress.keys[size_t(i)]) << i;
    EXPECT_EQ(kb_ds_list_write(nullptr, nullptr, CTheGame::Global(gvar_inventory)), inventoryLine);
    EXPECT_EQ(kb_ds_map_write(nullptr, nullptr, CTheGame::Global(gvar_worldmap)), worldmapLine);
    EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "ruby shrine")));
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmMapScreen));
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    EXPECT_TRUE(game.dialogs.messages.empty());
}

// Numbers that are not whole are written with two decimals, and a slot of
// such lines is whole: it loads with the numbers rounded to two decimals,
// even where the rounding makes them whole ("130.00") or zero ("-0.00").
TEST(SaveSlot, NumbersWithFractionsLoadRoundedToTwoDecimals) {
    Progress progress;
    progress.balloonx = 129.999, progress.balloony = 2.504, progress.costumes = -0.004, progress.hp = 2;
    progress.coins = 3e8;
    std::string saved;
    {
        CTheGame game;
        SaveProgress(game, 2, progress);
        saved = CTheGame::Read(game.AppDataFile("Quill Brasswork/Vortane/SaveC.dat"));
        const std::vector<std::string> lines = Lines(saved);
        ASSERT_EQ(lines.size(), 22u);
        const char* numbers[] = {"300000000", "2", "12345", "6", "130.00", "2.50", "-0.00"};
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[i + 2]), numbers[i]) << "line " << i + 3;
    }
    CTheGame game;
    fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
    std::ofstream(game.AppDataFile("Quill Brasswork/Vortane/SaveC.dat"), std::ios::binary) << saved;
    Instance* title = ToTitle(game);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(SlotElement(title, KSLOT(damaged), 2), 0);
    Tap(game, kDown);
    Tap(game, kDown);
    Tap(game, kShift);
    EXPECT_TRUE(game.dialogs.messages.empty());
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(autosave)), 1);
    EXPECT_EQ(CTheGame::Global(gvar_balloonx), 130);
    EXPECT_EQ(CTheGame::Global(gvar_balloony), 2.5);
    EXPECT_EQ(CTheGame::Global(gvar_costumes), 0);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 2);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 3e8);
}

// A new game's first save, with nothing in the inventory or on the map, is
// whole: 22 lines, the first an empty list's text, and it loads.
TEST(SaveSlot, ANewGamesSlotIsWholeAndLoads) {
    std::string saved;
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(1);
        NewGame(game);
        SetGlobal(gvar_file, 0);
        kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
        saved = CTheGame::Read(game.AppDataFile(kSlotA));
        const std::vector<std::string> lines = Lines(saved);
        ASSERT_EQ(lines.size(), 22u);
        EXPECT_EQ(lines[0], kb_ds_list_write(nullptr, nullptr, CTheGame::Global(gvar_inventory)));
        EXPECT_FALSE(lines[0].empty());
        EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[6]), "128");
    }
    CTheGame game;
    fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
    std::ofstream(game.AppDataFile(kSlotA), std::ios::binary) << saved;
    Instance* title = ToTitle(game);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(SlotElement(title, KSLOT(damaged), 0), 0);
    Tap(game, kShift);
    EXPECT_EQ(CTheGame::Slot(title, KSLOT(autosave)), 1);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_EQ(CTheGame::Global(gvar_balloony), 240);
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmMapScreen));
    EXPECT_TRUE(game.dialogs.messages.empty());
}

// A slot file cut short or with a line the writer could not have written is
// shown as damaged and refused with a message: nothing of it is loaded, no
// new game overwrites it, and another slot can still be picked.
TEST(SaveSlot, ADamagedSlotIsRefusedAndNothingOfItIsLoaded) {
    std::string whole, strangeItem, strangePlace, mangledPlace;
    // Number lines as the writer makes them, encoded while the game runs.
    std::map<std::string, std::string> encoded;
    auto number = [&](const char* text) { return encoded.at(text); };
    {
        CTheGame writer;
        SaveProgress(writer, 0, Progress());
        whole = CTheGame::Read(writer.AppDataFile(kSlotA));
        // An inventory holding an item the game does not have, and a place
        // with a progress value no play gives.
        const double list = CallBuiltinReal("ds_list_create", {}), map = CallBuiltinReal("ds_map_create", {});
        CallBuiltinReal("ds_list_add", {list, 3});
        CallBuiltinReal("ds_list_add", {list, 15});
        strangeItem = kb_ds_list_write(nullptr, nullptr, list);
        DsMap_AddReal(int32_t(map), "frost byte town", 3);
        strangePlace = kb_ds_map_write(nullptr, nullptr, map);
        // One letter of a place's name damaged: no place of the map.
        const double mangled = CallBuiltinReal("ds_map_create", {});
        DsMap_AddReal(int32_t(mangled), "frost byte towm", 1);
        mangledPlace = kb_ds_map_write(nullptr, nullptr, mangled);
        for (const char* text : {"NaN", "-5", "5", "inf", "99999999999", "13", "-40", "337", "6", "2", "0.50"})
            encoded[text] = kb_base64_encode(nullptr, nullptr, text);
    }
    const std::vector<std::string> lines = Lines(whole);
    // A line of the file replaced, the other lines as written.
    auto with = [&](size_t n, const std::string& line) {
        std::vector<std::string> changed = lines;
        changed[n] = line;
        return changed;
    };
    auto join = [](std::vector<std::string> parts) {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "\r\n" : "") + parts[i];
        return text;
    };
    std::vector<std::string> badNumber = lines, badList = lines, badMap = lines;
    badNumber[4] = "MTIz!";
    std::vector<std::string> notANumber = lines, oneDecimal = lines;
    notANumber[6] = "MTJ4";   // "12x"
    oneDecimal[6] = "MTI5LjU="; // "129.5"
    badList[0] = "not a list";
    badMap[1] = "garbage";
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"cut after twelve lines", join(std::vector<std::string>(lines.begin(), lines.begin() + 12))},
        {"cut inside the last line", whole.substr(0, whole.size() - 2)},
        {"empty", ""},
        {"a number line that is no Base64 of a number", join(badNumber)},
        {"a number line of a text that is no number", join(notANumber)},
        {"a number line with a decimal the writer does not write", join(oneDecimal)},
        {"a list line that is no list", join(badList)},
        {"a map line that is no map", join(badMap)},
        // Values no play can make, each written as the writer writes numbers.
        {"a coin count that is not a number", join(with(2, number("NaN")))},
        {"a negative coin count", join(with(2, number("-5")))},
        {"health above full", join(with(3, number("5")))},
        {"an infinite score", join(with(4, number("inf")))},
        {"an absurd score", join(with(4, number("99999999999")))},
        {"a hero's form the game does not have", join(with(5, number("13")))},
        {"the balloon off the map", join(with(6, number("-40")))},
        {"the balloon further below the map than any build stored it", join(with(7, number("337")))},
        {"a costume count beyond the costumes", join(with(8, number("6")))},
        {"a picture-coin flag that is neither 0 nor 1", join(with(9, number("2")))},
        {"a key-item flag with a fraction", join(with(21, number("0.50")))},
        {"an item the game does not have", join(with(0, strangeItem))},
        {"a place with a progress no play gives", join(with(1, strangePlace))},
        {"a place whose name was damaged", join(with(1, mangledPlace))},
        {"a file far larger than any save", whole + std::string(size_t(100) << 20, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTheGame game;
        fs::create_directories(game.AppDataFile("Quill Brasswork/Vortane"));
        std::ofstream(game.AppDataFile(kSlotA), std::ios::binary) << c.content;
        Instance* title = ToTitle(game);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(SlotElement(title, KSLOT(damaged), 0), 1);
        EXPECT_EQ(SlotElement(title, KSLOT(damaged), 1), 0);
        Tap(game, kShift);
        ASSERT_EQ(game.dialogs.messages.size(), 1u);
        EXPECT_EQ(game.dialogs.messages[0].text,
                  "File A is damaged and cannot be loaded. Choose another file to play.");
        EXPECT_EQ(Plays(game, "snd_wrong"), 1);
        EXPECT_EQ(Plays(game, "snd_enterstage"), 0);
        EXPECT_EQ(CTheGame::Slot(title, KSLOT(ready)), 0);
        EXPECT_EQ(CTheGame::Global(gvar_coins), 0) << "nothing loaded";
        EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
        EXPECT_EQ(CallBuiltinReal("ds_list_size", {CTheGame::Global(gvar_inventory)}), 0);
        EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), -1) << "no room change";
        EXPECT_EQ(CTheGame::Read(game.AppDataFile(kSlotA)), c.content) << "the file is left as it is";

        Tap(game, kDown);
        Tap(game, kShift);
        EXPECT_EQ(CTheGame::Global(gvar_file), 1);
        EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmIntro));
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// The slot is written when the note is made; the words fade in after half a
// second to at most 0.8, hold, fade out, and the note goes.
TEST(SaveNote, SavesAtOnceThenShowsGameSavedForAboutTwoSeconds) {
    CTheGame game;
    SaveProgress(game, 7, Progress());
    const fs::path slotC = game.AppDataFile("Quill Brasswork/Vortane/SaveC.dat");
    ASSERT_TRUE(fs::exists(slotC)) << "any slot other than 0 and 1 is File C";
    const std::string saved = CTheGame::Read(slotC);
    Progress changed;
    changed.coins = 99;
    changed.Set();
    Instance* note = game.First(kr_obj_savenote);
    ASSERT_NE(note, nullptr);
    const int32_t id = note->id;
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    double most = 0;
    int64_t shownFrom = -1, fadingFrom = -1, fadedAt = -1, gone = -1;
    double last = 0;
    for (int64_t step = 1; step <= 200 && gone < 0; ++step) {
        device->draws.clear();
        game.harness.Step(1);
        if (step == 60) {
            // The nine white letters held at 0.8 (over their dark outline),
            // centred on x 216 with their tops at y 116.
            float left = 1e9f, right = -1e9f;
            int32_t letters = 0;
            for (const ScreenQuad& q : ScreenQuads(*device)) {
                if (q.alpha != 204 || q.height != 8 || (q.colour & 0xFFFFFFu) != 0xFFFFFFu) continue;
                ++letters;
                EXPECT_EQ(q.y, 116);
                left = std::min(left, q.x), right = std::max(right, q.x + q.width);
            }
            EXPECT_EQ(letters, 9);
            EXPECT_NEAR((left + right) / 2, 216, 1);
        }
        note = nullptr;
        for (Instance* i : game.harness.Instances(KR(obj_savenote)))
            if (i->id == id) note = i;
        if (note == nullptr) {
            gone = step;
            break;
        }
        const double alpha = CTheGame::Slot(note, KSLOT(alpha));
        most = std::max(most, alpha);
        if (alpha > 0 && shownFrom < 0) shownFrom = step;
        if (alpha < last - 1e-9 && fadingFrom < 0) fadingFrom = step;
        if (fadingFrom > 0 && alpha < 1e-9 && fadedAt < 0) fadedAt = step;
        last = alpha;
    }
    EXPECT_EQ(shownFrom, 30) << "nothing shows until the 30th step, whose alarm starts the fade-in before the step";
    EXPECT_NEAR(most, 0.8, 1e-9);
    // Alarm 1 is set on the 30th step and counts down in that same step, so
    // the fade-out begins on the 119th; eight steps bring it to 0, and the
    // note goes on the step after that, not on the same one.
    EXPECT_EQ(fadingFrom, 119);
    EXPECT_EQ(fadedAt, fadingFrom + 7);
    EXPECT_EQ(gone, fadedAt + 1);
    EXPECT_EQ(CTheGame::Read(slotC), saved) << "one save per note";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// A save that does not reach the disk whole says so: the note shows "SAVE
// FAILED" instead of "GAME SAVED", the log says why, and the slot's file is
// left as it was. (A folder where the library writes stands in for a save
// area that cannot be written, which holds even for a user who may write
// anywhere.)
TEST(SaveNote, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    const struct {
        const char* what;
        const char* folder; // made where a file should go
        const char* why;
    } cases[] = {
        {"the new file cannot be made", "Quill Brasswork/Vortane/SaveA.dat.tmp/x",
         "The game was not saved: cannot create "},
        {"the new file cannot take the old one's place", "Quill Brasswork/Vortane/SaveA.dat/x",
         "The game was not saved: cannot write all of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTheGame game;
        fs::create_directories(game.AppDataFile(c.folder));
        CLogCapture log;
        SaveProgress(game, 0, Progress());
        Instance* note = game.First(kr_obj_savenote);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(CTheGame::Slot(note, KSLOT(failed)), 1);
        EXPECT_NE(log.Text().find(c.why), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("SaveA.dat"), std::string::npos) << "the log names the file";
        EXPECT_TRUE(fs::is_directory(game.AppDataFile(c.folder))) << "nothing in the way was removed";
        EXPECT_FALSE(fs::is_regular_file(game.AppDataFile(kSlotA)));

        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        game.harness.Step(59);
        device->draws.clear();
        game.harness.Step(1);
        int32_t letters = 0;
        for (const ScreenQuad& q : ScreenQuads(*device))
            if (q.alpha == 204 && q.height == 8 && (q.colour & 0xFFFFFFu) == 0xFFFFFFu) ++letters;
        EXPECT_EQ(letters, 10) << "SAVE FAILED";
    }
}

} // namespace
