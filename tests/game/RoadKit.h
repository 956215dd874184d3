// A road through the game from its first step, played leg by leg: each leg
// is a room and the key script (game/keys/KEYS.txt) pressed from the step
// the game enters it. The harness plays the road; the built headless
// program, given the same keys (all of them, counted from the game's first
// step) and the same File A, must end with the same File A.
//
//   const Road road{SaveKnowing({"frost byte town", "SEEKING SWITCHES"}, 184, 248),
//                   {{"rmTitleScreen", "title-load-a"}, {"rmMapScreen", "map-enter"},
//                    {"rmSeekingSwitches", "rmSeekingSwitches"}, ..., {"rmMapScreen", ""}}};
//   const RoadRun run = PlayRoad(road);
//   ASSERT_TRUE(run.ok);
//   ExpectProgramReplays(run, road);
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LevelPlayKit.h"
#include "shared/CallBuiltin.h"
#include "shared/ProgramRun.h"

inline const char* const kRoadSlotA = "Quill Brasswork/Vortane/SaveA.dat";

struct RoadLeg {
    std::string room;
    std::string keys; // game/keys/KEYS.txt; empty for none
};

struct Road {
    std::string save; // File A's bytes at the start; empty for no File A
    std::vector<RoadLeg> legs;
    // Further files in the application-data area from the start (a path
    // under it, the bytes), as other programs leave them there.
    std::vector<std::pair<std::string, std::string>> files = {};
    int64_t limit = 4000; // steps from one leg's room to the next at most
};

struct RoadRun {
    std::vector<std::pair<std::string, int64_t>> entered; // each leg's room, the step the game entered it
    std::vector<double> score, coins;                      // on entering each leg's room
    std::vector<KeyEvent> keys;                            // every key pressed, from the game's first step
    int64_t saved = -1;                                    // the step after which File A was read
    std::string save;                                      // File A then
    Seen seen; // what the road met on its way, from the first step a game was in play (health above 0)
    bool ok = false;                                       // every leg's room was reached
};

// File A as the game writes it for a player the map has taken so far: a new
// game's, knowing the places, with the balloon at (x, y); holding, when
// given, sets what else the player has by then (costumes, items, coins).
inline std::string SaveKnowing(const std::vector<std::string>& places, double x, double y,
                               const std::function<void()>& holding = {}) {
    CTheGame game;
    if (!game.Start()) {
        ADD_FAILURE() << game.harness.Error();
        return "";
    }
    game.harness.Step(1);
    NewGame(game);
    SetGlobal(gvar_file, 0);
    for (const std::string& place : places) DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place.c_str(), 1);
    SetGlobal(gvar_balloonx, x);
    SetGlobal(gvar_balloony, y);
    if (holding) holding();
    kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
    return CTheGame::Read(game.AppDataFile(kRoadSlotA));
}

// The road's File A and further files, put under the application-data area.
inline void PutRoadFiles(const Road& road, const std::filesystem::path& area) {
    auto put = [&](const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((area / path).parent_path());
        std::ofstream(area / path, std::ios::binary) << bytes;
    };
    if (!road.save.empty()) put(kRoadSlotA, road.save);
    for (const auto& [path, bytes] : road.files) put(path, bytes);
}

// The road under the harness. The game stays for the test to look at.
class CRoadPlay {
public:
    explicit CRoadPlay(const Road& road, bool pictures = false) : m_road(road) {
        PutRoadFiles(road, game.appdata);
        if (pictures) game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    }

    // Plays every leg; watch, when given, sees the game after each step with
    // the number of the leg being played. After the last leg's room is
    // entered, steps until the map has saved (at most a second).
    RoadRun Play(const std::function<void(size_t leg)>& watch = {}) {
        RoadRun run;
        if (!game.Start()) {
            ADD_FAILURE() << game.harness.Error();
            return run;
        }
        int32_t room = -1;
        bool playing = false;
        for (size_t leg = 0; leg < m_road.legs.size(); ++leg) {
            const RoadLeg& l = m_road.legs[leg];
            SCOPED_TRACE("leg " + std::to_string(leg) + ": " + l.room);
            const int32_t target = game.manifest.Find("room", l.room);
            if (target < 0) {
                ADD_FAILURE() << "no room " << l.room;
                return run;
            }
            // The leg begins on the step the game comes into its room.
            bool in = false;
            for (int64_t i = 0; i < m_road.limit && !in; ++i) {
                game.harness.Step(1);
                playing = playing || CTheGame::Global(gvar_hp) > 0;
                if (playing) Watch(game, run.seen);
                if (watch && leg > 0) watch(leg - 1);
                const int32_t now = CurrentRoom();
                in = now == target && room != target;
                room = now;
            }
            if (!in) {
                std::string so_far;
                for (const auto& [r, at] : run.entered) so_far += " " + r + "@" + std::to_string(at);
                ADD_FAILURE() << "never reached; the game stays in room " << room << "; entered" << so_far;
                return run;
            }
            const int64_t entered = game.harness.StepsRun();
            run.entered.push_back({l.room, entered});
            run.score.push_back(Var(nullptr, kv_score));
            run.coins.push_back(CTheGame::Global(gvar_coins));
            if (l.keys.empty()) continue;
            for (KeyEvent e : KeyScript(l.keys)) {
                e.step += entered;
                game.harness.Key(e.step, e.key, e.down);
                run.keys.push_back(e);
            }
        }
        for (int32_t i = 0; i < 60 && CTheGame::Global(gvar_autosave) != 0; ++i) {
            game.harness.Step(1);
            if (watch) watch(m_road.legs.size() - 1);
        }
        run.saved = game.harness.StepsRun();
        run.save = CTheGame::Read(game.AppDataFile(kRoadSlotA));
        std::stable_sort(run.keys.begin(), run.keys.end(),
                         [](const KeyEvent& a, const KeyEvent& b) { return a.step < b.step; });
        run.ok = true;
        return run;
    }

    CTheGame game;

private:
    Road m_road;
};

inline RoadRun PlayRoad(const Road& road) {
    CRoadPlay play(road);
    return play.Play();
}

// The text of a key file holding the keys.
inline std::string KeyFileText(const std::vector<KeyEvent>& keys) {
    std::string text;
    for (const KeyEvent& e : keys)
        text += std::to_string(e.step) + " " + std::to_string(e.key) + (e.down ? " down\n" : " up\n");
    return text;
}

inline std::string ShellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The built headless program run in folder, with the folder's appdata as
// the application-data area and its output in log.txt: its exit code.
// Unless it is to write a picture, the software rasterizer is told to leave
// the frames unpainted and to start no threads of its own: the game never
// reads its pixels back, painting them is nine tenths of the program's time
// and handing empty frames to threads most of the rest.
inline int RunHeadlessProgram(const std::filesystem::path& folder, const std::string& arguments) {
    const bool picture = arguments.find("--png") != std::string::npos;
    const std::string command = "cd " + ShellQuoted(folder.string()) + " && " +
                                (picture ? "" : "LP_NO_RAST=1 LP_NUM_THREADS=0 ") +
                                "XDG_DATA_HOME=" + ShellQuoted((folder / "appdata").string()) + " " +
                                ShellQuoted(VORTANE_HEADLESS_PROGRAM) + " " + arguments + " >log.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The built program, given the road's File A and every key the run pressed,
// saves File A as the harness had it after run.saved steps, byte for byte.
inline void ExpectProgramReplays(const RoadRun& run, const Road& road) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(run.ok);
    const fs::path folder = TestFolder("road");
    const fs::path slot = folder / "appdata" / kRoadSlotA;
    const int code = RunProgramUntilLeakCheckHolds(
        [&] {
            fs::remove_all(folder);
            fs::create_directories(slot.parent_path());
            PutRoadFiles(road, folder / "appdata");
            std::ofstream(folder / "keys.txt") << KeyFileText(run.keys);
            return RunHeadlessProgram(folder, "--keys keys.txt --steps " + std::to_string(run.saved + 5));
        },
        folder / "log.txt");
    ASSERT_EQ(code, 0) << CTheGame::Read(folder / "log.txt");
    EXPECT_EQ(CTheGame::Read(slot), run.save) << "byte for byte";
}

// A shrine's road at its end, back on the map after the star's cut-scene:
// the star held, the shrine done and the scene's new place marked, the star
// saved, no key left over from the scene entering a place, no dialog shown;
// and the program replays it.
inline void ExpectShrineRoadEnds(CRoadPlay& play, const Road& road, const RoadRun& run, int32_t star,
                                 const char* shrine, const char* newPlace) {
    EXPECT_EQ(CTheGame::Element(gvar_specialitems, star), 1) << "the " << shrine << "'s star";
    const double worldmap = CTheGame::Global(gvar_worldmap);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, shrine), 2);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, newPlace), 1) << "the scene's new place";
    EXPECT_NE(run.save, road.save) << "the map saved the star";
    play.game.harness.Step(120);
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen)) << "no key left over from the cut-scene enters a place";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}
