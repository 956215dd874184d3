// The game itself under the harness: the container the build makes from the
// game's manifest, code list and room files, run with the game's own code
// table. The game file lies in the test's own folder beside the file library
// (unless the test leaves it out), the application-data folder is the test's
// own, and dialogs are answered by a script that records them. A test may
// add to the manifest or the room texts before Start.
//
//   CTheGame game;
//   ASSERT_TRUE(game.Start()) << game.harness.Error();
//   game.harness.Step(30);
//   EXPECT_EQ(game.Global(gvar_hp), 4);
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Game.h"
#include "KitCodes.h"
#include "Manifest.h"
#include "Manifest_Container.h"
#include "game_codetable.h"
#include "platform/dialog/DialogProvider.h"
#include "platform/d3d9/DisplaySystem.h"
#include "shared/GameHarness.h"
#include "shared/SavedVariable.h"
#include "shared/TestFolder.h"

class CTheGame {
public:
    explicit CTheGame(bool withLibrary = true) {
        namespace fs = std::filesystem;
        folder = TestFolder("game");
        fs::remove_all(folder);
        fs::create_directories(folder);
        appdata = folder / "appdata";
        fs::create_directories(appdata);
        setenv("XDG_DATA_HOME", appdata.c_str(), 1);
        if (withLibrary) fs::copy_file(KLFILE_LIBRARY, folder / "KLFile.dll");
        // The music streams from its Ogg files beside the game file.
        for (const auto& entry : fs::directory_iterator(VORTANE_MUSIC_STREAMS))
            if (entry.path().extension() == ".ogg") fs::create_symlink(entry.path(), folder / entry.path().filename());

        const Sources& game = TheSources();
        if (!game.error.empty()) ADD_FAILURE() << game.error;
        manifest = game.manifest;
        build = game.build;
        // The test's own codes come after every number the game's codes take.
        for (const ManifestCode& c : manifest.codes) m_firstOwnRow = std::max(m_firstOwnRow, c.number + 1);

        m_previousDialogs = Dialog_GetProvider();
        Dialog_SetProvider(&dialogs);
        // The headless desktop is the game's own picture, as the headless
        // program's is, so the game keeps its picture one to one; a test
        // of the window's fit sets another desktop before Start.
        DisplaySystem_Set(&desktop);
    }
    ~CTheGame() {
        harness.End();
        DisplaySystem_Set(nullptr);
        Dialog_SetProvider(m_previousDialogs);
    }
    CTheGame(const CTheGame&) = delete;
    CTheGame& operator=(const CTheGame&) = delete;

    // An object of the test's own, with no events, after the game's objects:
    // its index.
    int32_t AddProbe(const std::string& name) {
        ManifestObject probe;
        probe.index = int32_t(manifest.objects.size());
        probe.name = name;
        manifest.objects.push_back(probe);
        return probe.index;
    }

    // An object's event or a room's creation code of the test's own, run by
    // the function under the name the container gives it
    // ("kls_Object_obj_probe_Create_0", "kls_RoomCC_rmTest_N_Create"), at a
    // row after the game's table: its row.
    int32_t AddCode(const std::string& name, CompiledEventFunction function) {
        const int32_t row = NextCodeRow();
        m_names.push_back(name);
        m_functions.push_back(reinterpret_cast<void*>(function));
        manifest.codes.push_back({row, name, name});
        build.listedCodes.insert(row);
        return row;
    }

    int32_t NextCodeRow() const { return m_firstOwnRow + int32_t(m_names.size()); }

    // The function runs for the named code: in place of the game's own when
    // the game has that code, else as a code of the test's own. Its row.
    int32_t SetCode(const std::string& name, CompiledEventFunction function) {
        for (int32_t row = 0; row < g_VortaneCodeCount; ++row) {
            if (g_VortaneCodes[row].function == nullptr || name != g_VortaneCodes[row].name) continue;
            m_replaced[row] = reinterpret_cast<void*>(function);
            return row;
        }
        return AddCode(name, function);
    }

    // A room of the test's own after the game's rooms, drawn as text: each
    // legend character an instance of the named object at its cell's top-left
    // (' ' and '.' empty). Its index.
    int32_t AddRoom(const std::string& name, const std::vector<std::string>& rows, int32_t cell,
                    const std::map<char, std::string>& legend) {
        ManifestRoom room;
        room.index = int32_t(manifest.rooms.size());
        room.name = name;
        room.width = room.height = cell;
        for (const std::string& row : rows) room.width = std::max(room.width, int32_t(row.size()) * cell);
        room.height = std::max(cell, int32_t(rows.size()) * cell);
        manifest.rooms.push_back(room);
        std::string text;
        for (const auto& [symbol, object] : legend)
            text += "  legend \"" + std::string(1, symbol) + "\" object \"" + object + "\"\n";
        text += "  map " + std::to_string(cell) + " " + std::to_string(cell) + "\n";
        for (const std::string& row : rows) text += "  row \"" + row + "\"\n";
        build.roomTexts[name] = text;
        return room.index;
    }

    // Starts the game and goes on at once from its first room to the room:
    // the persistent controller and shader manager come along.
    bool StartIn(const std::string& room) {
        if (!Start()) return false;
        const int32_t index = manifest.Find("room", room);
        kb_room_goto(nullptr, nullptr, index);
        harness.Step(1);
        CLocal now;
        Kit_Get(nullptr, kv_room, now);
        return int32_t(now.Real()) == index;
    }

    bool Start() {
        harness.SetGameFolder(folder.string());
        std::vector<CompiledCodeEntry> table(g_VortaneCodes, g_VortaneCodes + g_VortaneCodeCount);
        if (!m_names.empty()) table.resize(size_t(m_firstOwnRow), CompiledCodeEntry{"", nullptr});
        for (size_t i = 0; i < m_names.size(); ++i) table.push_back({m_names[i].c_str(), m_functions[i]});
        for (const auto& [row, function] : m_replaced) table[size_t(row)].function = function;
        return harness.StartOn(Manifest_BuildContainer(manifest, build), table, g_GameSlots, kit_global_count);
    }

    // A global of the game, and an instance's slot variable, as reals and texts.
    static double Global(int32_t k) { return Kit_Real(Kit_Global(k)); }
    static double Element(int32_t k, int32_t index) {
        CLocal out;
        return Kit_ArrayGet(Kit_Global(k), 0, index, out.Get()) ? out.Real() : 0;
    }
    static double Slot(Instance* inst, int32_t slot) { return Kit_Real(*Kit_SlotValue(inst, slot)); }
    static std::string Text(const Value& v) { return Kit_Text(v); }
    Instance* First(const ResourceLinkRecord& object) const { return harness.First(object.index); }

    // A file of the game's application-data folder ("Quill Brasswork/Vortane/Settings.dat").
    std::filesystem::path AppDataFile(const std::string& relative) const { return appdata / relative; }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Manifest manifest;
    ManifestBuild build;
    CGameHarness harness;
    CScriptedDialogProvider dialogs;
    // The desktop the game sees, one the size of its picture unless a test
    // gives it another before Start.
    CFixedDisplaySystem desktop = CFixedDisplaySystem::Single(432, 240, 32);
    std::filesystem::path folder, appdata;

private:
    // The game's manifest, code list, rooms and shaders as its files give
    // them, read once a process: a case changes its own copy.
    struct Sources {
        Manifest manifest;
        ManifestBuild build;
        std::string error; // the first, where the files do not read
    };
    static const Sources& TheSources() {
        static const Sources sources = ReadSources();
        return sources;
    }
    static Sources ReadSources() {
        namespace fs = std::filesystem;
        Sources s;
        const fs::path game = VORTANE_GAME_DIR;
        std::vector<ManifestFile> files;
        for (const auto& entry : fs::directory_iterator(game / "manifest"))
            if (entry.path().extension() == ".txt") files.push_back({entry.path().filename().string(), Read(entry.path())});
        std::vector<std::string> errors;
        if (!Manifest_Read(files, s.manifest, errors) ||
            !Manifest_ListedCodes(s.manifest, Read(game / "codes.txt"), "codes.txt", s.build.listedCodes, errors))
            s.error = errors.empty() ? "the game's manifest does not read" : errors.front();
        s.build.glyphFont = VORTANE_GLYPH_FONT;
        for (const auto& entry : fs::directory_iterator(game / "rooms"))
            if (entry.path().extension() == ".txt") s.build.roomTexts[entry.path().stem().string()] = Read(entry.path());
        for (const auto& entry : fs::directory_iterator(game / "shaders"))
            if (entry.path().extension() == ".fsh") s.build.shaderFragments[entry.path().stem().string()] = Read(entry.path());
        return s;
    }

    SavedVariable m_xdg{"XDG_DATA_HOME"};
    std::deque<std::string> m_names; // the test's own codes, after the game's rows
    std::vector<void*> m_functions;
    std::map<int32_t, void*> m_replaced; // game rows the test runs its own function for
    int32_t m_firstOwnRow = g_VortaneCodeCount;
    IDialogProvider* m_previousDialogs = nullptr;
};
