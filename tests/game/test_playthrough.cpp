// The road from the game's first step, played by the recorded key files
// game/keys/playthrough-*.txt: a new game on File A through the title
// screen's file select, the crawl, the first cut-scene, the tutorial and
// the town to the world map, which saves it; and a saved
// File A (game/keys/playthrough-save/) from the title screen to the world
// map, into the first level, through its three rooms to the prize and back
// to the map, which saves the game. The built headless program, given the
// same key files and save, ends in the same state; on the headless device
// the title, the map and the level look like a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "shared/CallBuiltin.h"
#include "shared/HeadlessGL.h"

namespace {

namespace fs = std::filesystem;

const char* const kSlotA = "Quill Brasswork/Vortane/SaveA.dat";
const fs::path kKeys = fs::path(VORTANE_GAME_DIR) / "keys";
const fs::path kShippedAppData = kKeys / "playthrough-save";
// The step after which the map has saved the new game of
// game/keys/playthrough-newgame.txt.
constexpr int64_t kNewGameSaved = 3412;

// File A as the game writes it for a player who has been through the town:
// "frost byte town" and "SEEKING SWITCHES" known, the balloon on the level's
// panel, the rest a new game's.
std::string WrittenSave() {
    CTheGame game;
    if (!game.Start()) {
        ADD_FAILURE() << game.harness.Error();
        return "";
    }
    game.harness.Step(1);
    NewGame(game);
    SetGlobal(gvar_file, 0);
    for (const char* place : {"frost byte town", "SEEKING SWITCHES"})
        DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place, 1);
    SetGlobal(gvar_balloonx, 184);
    SetGlobal(gvar_balloony, 248);
    kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
    return CTheGame::Read(game.AppDataFile(kSlotA));
}

// The game from its first step with a key file's keys, and File A holding
// save when one is given.
class CRoad {
public:
    CRoad(const std::string& keys, const std::string& save, bool pictures = false) {
        if (!save.empty()) {
            fs::create_directories(game.AppDataFile(kSlotA).parent_path());
            std::ofstream(game.AppDataFile(kSlotA), std::ios::binary) << save;
        }
        if (pictures) game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        for (const KeyEvent& e : KeyScript(keys)) game.harness.Key(e.step, e.key, e.down);
    }

    bool Start() { return game.Start(); }

    // Steps until the game shows the room, at most limit steps: the step it
    // was first in the room, or -1.
    int64_t Reach(const std::string& room, int64_t limit) {
        const int32_t target = game.manifest.Find("room", room);
        for (int64_t i = 0; i < limit; ++i) {
            game.harness.Step(1);
            Watch(game, seen);
            if (CurrentRoom() == target) return game.harness.StepsRun();
        }
        return -1;
    }
    // Steps up to the step.
    void StepTo(int64_t step) { game.harness.Step(step - game.harness.StepsRun()); }

    CTheGame game;
    Seen seen;
};

// A fresh folder for the program, with the shipped save when asked.
fs::path ProgramFolder(bool withSave) {
    const fs::path folder = TestFolder("program");
    fs::remove_all(folder);
    fs::create_directories(folder / "appdata");
    if (withSave) fs::copy(kShippedAppData, folder / "appdata", fs::copy_options::recursive);
    return folder;
}

// The built program run in the folder, made anew for each run as
// ProgramFolder makes it: its exit code.
int RunProgramIn(const fs::path& folder, bool withSave, const std::string& arguments) {
    return RunProgramUntilLeakCheckHolds(
        [&] {
            ProgramFolder(withSave);
            return RunHeadlessProgram(folder, arguments);
        },
        folder / "log.txt");
}

// The new game's road: the title screen after the logo, File A picked, the
// crawl sped by Shift, the first cut-scene with its line read, the
// tutorial, the town and its balloon, and the world map, which saves the
// new game. Where each room was entered, and the save.
struct NewGameRun {
    std::vector<std::pair<std::string, int64_t>> entered;
    int64_t saved = -1; // the step after which the map had saved
    std::string save;
};

// A road's last run in this process.
template <class Run>
std::optional<Run>& Played() {
    static std::optional<Run> run;
    return run;
}

NewGameRun PlayNewGame(CRoad& road) {
    NewGameRun run;
    if (!road.Start()) {
        ADD_FAILURE() << road.game.harness.Error();
        return run;
    }
    // Each room as it shows, within so many steps of the last (unhurried,
    // the crawl alone would take 2881 steps), and the score and coins then.
    const struct {
        const char* room;
        int64_t within;
        double score, coins;
    } moments[] = {
        {"rmTitleScreen", 300, 0, 0}, {"rmIntro", 100, 0, 0},              {"rmCutscene", 300, 0, 0},
        {"rmTutorial", 600, 0, 0},    {"rmFrostByteTown", 1500, 2400, 23}, {"rmMapScreen", 1200, 2400, 23},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.room);
        const int64_t step = road.Reach(m.room, m.within);
        if (step < 0) {
            std::string so_far;
            for (const auto& [room, at] : run.entered) so_far += " " + room + "@" + std::to_string(at);
            ADD_FAILURE() << "never reached, the game stays in room " << CurrentRoom() << "; entered" << so_far;
            return run;
        }
        run.entered.push_back({m.room, step});
        EXPECT_EQ(Var(nullptr, kv_score), m.score);
        EXPECT_EQ(CTheGame::Global(gvar_coins), m.coins);
        if (std::string(m.room) != "rmCutscene") continue;
        EXPECT_EQ(CTheGame::Global(gvar_file), 0) << "File A";
        EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
        EXPECT_EQ(CTheGame::Global(gvar_autosave), 1) << "the map will save the new game";
        EXPECT_EQ(CallBuiltinReal("ds_map_size", {CTheGame::Global(gvar_worldmap)}), 1);
        EXPECT_FALSE(fs::exists(road.game.AppDataFile(kSlotA))) << "the first save is the map's";
        Instance* scene = road.game.First(kr_obj_cutscene);
        EXPECT_TRUE(scene != nullptr && CTheGame::Slot(scene, KSLOT(scene)) == 0) << "the first visit's scene";
    }
    EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "frost byte town")));
    for (int32_t i = 0; i < 10 && CTheGame::Global(gvar_autosave) != 0; ++i) road.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "the map saved the game";
    run.saved = road.game.harness.StepsRun();
    run.save = CTheGame::Read(road.game.AppDataFile(kSlotA));
    EXPECT_TRUE(road.game.dialogs.dialogs.empty()) << road.game.dialogs.dialogs.front().text;
    Played<NewGameRun>() = run;
    return run;
}

// The new game's road, played once a process: a case that looks only at its
// run takes the last one a case played, or plays it.
const NewGameRun& NewGameRoad() {
    if (!Played<NewGameRun>()) {
        CRoad road("playthrough-newgame", "");
        Played<NewGameRun>() = PlayNewGame(road);
    }
    return *Played<NewGameRun>();
}

// The key file from the first room with a key script of its own on is the
// rooms' own key scripts, each counted from the step its room was entered.
void ExpectRoomScripts(const std::string& file, const std::vector<std::pair<std::string, int64_t>>& entered,
                       const std::map<std::string, std::string>& scripts) {
    std::vector<KeyEvent> expected;
    int64_t from = -1;
    for (const auto& [room, step] : entered) {
        auto script = scripts.find(room);
        if (script == scripts.end()) continue;
        if (from < 0) from = step;
        for (KeyEvent e : KeyScript(script->second)) {
            e.step += step;
            expected.push_back(e);
        }
    }
    std::vector<KeyEvent> recorded;
    for (const KeyEvent& e : KeyScript(file))
        if (e.step >= from) recorded.push_back(e);
    std::string listing; // what the file should hold from there
    for (const KeyEvent& e : expected)
        listing += std::to_string(e.step) + " " + std::to_string(e.key) + (e.down ? " down\n" : " up\n");
    ASSERT_EQ(recorded.size(), expected.size()) << listing;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorded[i].step, expected[i].step) << i << "\n" << listing;
        EXPECT_EQ(recorded[i].key, expected[i].key) << i;
        EXPECT_EQ(recorded[i].down, expected[i].down) << i;
    }
}

TEST(Playthrough, ANewGameGoesFromTheTitleThroughTheCutSceneAndTheTutorialToTheMap) {
    CRoad road("playthrough-newgame", "");
    const NewGameRun run = PlayNewGame(road);
    ASSERT_EQ(run.entered.size(), 6u);
    EXPECT_EQ(run.entered[2].second, 539) << "the cut-scene room, as the key file says";
    EXPECT_EQ(run.saved, kNewGameSaved) << "as the key file and the README say";
    const std::vector<std::string> lines = Lines(run.save);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[2]), "23") << "the coins";
    EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[4]), "2400") << "the score";
    ExpectRoomScripts("playthrough-newgame", run.entered,
                      {{"rmTutorial", "rmTutorial"}, {"rmFrostByteTown", "rmFrostByteTown-balloon"}});
}

// The level's road: where each room was entered, and the save the map wrote
// at its end.
struct LevelRun {
    std::vector<std::pair<std::string, int64_t>> entered;
    int64_t saved = -1; // the step after which the map had saved
    std::string save;
};

LevelRun PlayLevel(CRoad& road) {
    LevelRun run;
    if (!road.Start()) {
        ADD_FAILURE() << road.game.harness.Error();
        return run;
    }
    // Each room as it shows, and the score and coins it begins with.
    const struct {
        const char* room;
        double score, coins;
    } moments[] = {
        {"rmTitleScreen", 0, 0},           {"rmMapScreen", 0, 0},
        {"rmSeekingSwitches", 0, 0},       {"rmSeekingSwitchesB", 600, 5},
        {"rmSeekingSwitchesC", 3500, 23},  {"rmMapScreen", 3900, 27},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.room);
        const int64_t step = road.Reach(m.room, 2000);
        if (step < 0) {
            ADD_FAILURE() << "never reached, the game stays in room " << CurrentRoom();
            return run;
        }
        run.entered.push_back({m.room, step});
        if (run.entered.size() == 3) road.seen = Seen(); // what the level meets
        EXPECT_EQ(Var(nullptr, kv_score), m.score);
        EXPECT_EQ(CTheGame::Global(gvar_coins), m.coins);
    }
    for (int32_t i = 0; i < 10 && CTheGame::Global(gvar_autosave) != 0; ++i) road.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "the map saved the game";
    run.saved = road.game.harness.StepsRun();
    run.save = CTheGame::Read(road.game.AppDataFile(kSlotA));
    Played<LevelRun>() = run;
    return run;
}

// The level's road, played once a process: a case that looks only at its
// run takes the last one a case played, or plays it.
const LevelRun& LevelRoad() {
    if (!Played<LevelRun>()) {
        CRoad road("playthrough-level", CTheGame::Read(kShippedAppData / kSlotA));
        Played<LevelRun>() = PlayLevel(road);
    }
    return *Played<LevelRun>();
}

TEST(Playthrough, ASavedFileGoesFromTheTitleThroughTheFirstLevelToThePrizeAndTheSave) {
    const std::string shipped = CTheGame::Read(kShippedAppData / kSlotA);
    ASSERT_EQ(shipped, WrittenSave()) << "the shipped File A is the game's own writing";

    CRoad road("playthrough-level", shipped);
    const LevelRun run = PlayLevel(road);
    ASSERT_EQ(run.entered.size(), 6u);
    EXPECT_EQ(run.saved, 3306) << "as the key file and the README say";
    EXPECT_EQ(road.seen.stomps, 2) << "wumpets stomped";
    EXPECT_TRUE(road.seen.pipeLink) << "through the cave's pipe link";
    EXPECT_EQ(road.seen.lowestHp, 4) << "never hurt";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 3) << "the bunny booked";

    const std::vector<std::string> lines = Lines(run.save);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], kb_ds_list_write(nullptr, nullptr, CTheGame::Global(gvar_inventory)));
    EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[2]), "27") << "the coins";
    EXPECT_EQ(kb_base64_decode(nullptr, nullptr, lines[4]), "3900") << "the score";
    EXPECT_TRUE(road.game.dialogs.dialogs.empty()) << road.game.dialogs.dialogs.front().text;

    // From the level's way in on, the key file is each room's own key
    // script counted from the step the room was entered.
    std::vector<KeyEvent> expected;
    for (const auto& [room, step] : run.entered) {
        if (room.rfind("rmSeekingSwitches", 0) != 0) continue;
        for (KeyEvent e : KeyScript(room)) {
            e.step += step;
            expected.push_back(e);
        }
    }
    std::vector<KeyEvent> recorded;
    for (const KeyEvent& e : KeyScript("playthrough-level"))
        if (e.step >= run.entered[2].second) recorded.push_back(e);
    ASSERT_EQ(recorded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorded[i].step, expected[i].step) << i;
        EXPECT_EQ(recorded[i].key, expected[i].key) << i;
        EXPECT_EQ(recorded[i].down, expected[i].down) << i;
    }
}

// The built program, given a key file, saves File A as the harness did after
// `saved` steps, byte for byte.
void ExpectProgramSaves(bool withSave, const std::string& keys, int64_t saved, const std::string& save) {
    ASSERT_GT(saved, 0);
    const fs::path folder = ProgramFolder(withSave);
    const std::string arguments = "--keys " + ShellQuoted((kKeys / keys).string()) + " --steps " + std::to_string(saved + 5);
    ASSERT_EQ(RunProgramIn(folder, withSave, arguments), 0) << CTheGame::Read(folder / "log.txt");
    EXPECT_EQ(CTheGame::Read(folder / "appdata" / kSlotA), save) << "byte for byte";
}

TEST(Playthrough, TheProgramReplaysTheLevelToTheSameSave) {
    const LevelRun& run = LevelRoad();
    ExpectProgramSaves(true, "playthrough-level.txt", run.saved, run.save);
}

// The built program, given the new game's key file and an empty data
// folder, ends in the same state: the same File A, byte for byte.
TEST(Playthrough, TheProgramReplaysTheNewGameToTheSameSave) {
    const NewGameRun& run = NewGameRoad();
    ASSERT_FALSE(run.save.empty());
    ExpectProgramSaves(false, "playthrough-newgame.txt", run.saved, run.save);
}

// The program's picture of the new game's first cut-scene line is the
// harness's picture of the same step.
TEST(Playthrough, TheProgramShowsTheNewGamesCutSceneAsTheHarnessDoes) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    Picture shown;
    const int64_t step = 539 + 200; // the first line's first page on screen
    {
        CRoad road("playthrough-newgame", "", true);
        ASSERT_TRUE(road.Start()) << road.game.harness.Error();
        road.StepTo(step);
        ASSERT_EQ(CurrentRoom(), KR(rmCutscene));
        ASSERT_NE(road.game.First(kr_obj_messagebox), nullptr) << "the line is shown";
        shown = LastPresented();
        WritePng(shown, road.game.folder / "cutscene.png");
    }
    ASSERT_FALSE(shown.pixels.empty());
    const fs::path folder = ProgramFolder(false);
    const std::string arguments = "--keys " + ShellQuoted((kKeys / "playthrough-newgame.txt").string()) + " --steps " +
                                  std::to_string(step) + " --png cutscene.png";
    ASSERT_EQ(RunProgramIn(folder, false, arguments), 0) << CTheGame::Read(folder / "log.txt");
    const Picture program = ReadPng(folder / "cutscene.png");
    ASSERT_EQ(program.width, shown.width) << CTheGame::Read(folder / "log.txt");
    ASSERT_EQ(program.height, shown.height);
    EXPECT_LT(ShareDiffering(program, shown, 0, 0, shown.width, shown.height), 0.01);
    EXPECT_FALSE(fs::exists(folder / "appdata" / kSlotA));
}

// The title screen, the map and the level on the headless device, kept as
// PNG files: each full of things to see and unlike the others; the level
// with its HUD, and through its shader.
TEST(PlaythroughPictures, TheTitleTheMapAndTheLevelLookLikeAGame) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CRoad road("playthrough-level", CTheGame::Read(kShippedAppData / kSlotA), true);
    ASSERT_TRUE(road.Start()) << road.game.harness.Error();
    // The title and the map a step before the Shift that leaves each, their
    // fade-in over; the way in as the hero runs through it.
    const std::vector<KeyEvent> keys = KeyScript("playthrough-level");
    ASSERT_GE(keys.size(), 5u);
    const struct {
        const char* name;
        int64_t step;
        const char* room;
        double notCommonest;
    } moments[] = {
        {"title", keys[0].step - 1, "rmTitleScreen", 0.3},
        {"map", keys[2].step - 1, "rmMapScreen", 0.1}, // black but where its rocks glow
        {"level", keys[4].step + 50, "rmSeekingSwitches", 0.5},
    };
    std::vector<Picture> pictures;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        road.StepTo(m.step);
        ASSERT_EQ(CurrentRoom(), road.game.manifest.Find("room", m.room));
        pictures.push_back(LastPresented());
        const Picture& p = pictures.back();
        ASSERT_EQ(p.width, 432u);
        ASSERT_EQ(p.height, 240u);
        WritePng(p, road.game.folder / (std::string(m.name) + ".png"));
        EXPECT_GT(ShareNotCommonest(p), m.notCommonest) << "not a blank screen";
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(ShareDiffering(pictures[i], pictures[j], 0, 0, 432, 240), 0.5)
                << moments[i].name << " and " << moments[j].name;

    // The HUD goes when the camera hides it, and the plain view is unlike
    // the shaded one (both seen without the level's darkness, which leaves
    // little for the shader to show).
    for (Instance* i : road.game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    road.game.harness.Step(1);
    const Picture level = LastPresented();
    SetSlot(road.game.First(kr_obj_camera), KSLOT(docamera), 1);
    road.game.harness.Step(1);
    const Picture bare = LastPresented();
    EXPECT_GT(ShareDiffering(level, bare, 2, 2, 60, 16), 0.1) << "the health meter";
    EXPECT_GT(ShareDiffering(level, bare, 370, 2, 430, 30), 0.1) << "the score and the coins";
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), KR(sha_bloom));
    SetSlot(road.game.First(kr_obj_darkness), KSLOT(ambientlight), kWhite);
    road.game.harness.Step(1);
    const Picture unlit = LastPresented();
    SetGlobal(gvar_activeshader, -1);
    road.game.harness.Step(1);
    EXPECT_GT(ShareDiffering(unlit, LastPresented(), 0, 40, 432, 220), 0.05) << "the level's shader";
    EXPECT_TRUE(road.game.dialogs.dialogs.empty()) << road.game.dialogs.dialogs.front().text;
}

} // namespace
