// vortane-roompic ROOM OUT.png [--steps N] [--game FILE]
//
// A picture of a whole room, for designing and reviewing levels. The game
// starts on the headless device as usual (its controller and shader manager
// come from the first room), sets a new game's progress, goes from the
// first room straight to ROOM before the first step, and runs N steps there
// (2 by default), so create events, creation codes and the room start have
// run. Then the room is drawn once, through a view the size of the room
// into a surface of that size, with every instance active: its backgrounds,
// tiles and instances as the room draw shows them, but not the GUI layer
// (HUD, fades, banners) nor the full-screen shaders, which the game draws
// over its view. The game's data folder is a temporary one, so no save or
// settings file is read or written. Exit code 0 when the PNG is written, 1
// when not (an unknown room is named with the list of rooms), 2 for a bad
// command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Headless.h"
#include "base/MemoryManager.h"
#include "game_codetable.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Surface.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"

namespace {

const char* s_roomName = nullptr;
const char* s_pngPath = nullptr;
int32_t s_room = -1;
std::string s_error;
bool s_written = false;

int Usage(const std::string& why) {
    std::fprintf(stderr, "vortane-roompic: %s\n", why.c_str());
    std::fprintf(stderr, "usage: vortane-roompic ROOM OUT.png [--steps N] [--game FILE]\n");
    return 2;
}

// Ends the loop before its next step.
void Stop(const std::string& error) {
    s_error = error;
    g_RunState.running = false;
    g_RunState.paused = true;
}

std::string RoomList() {
    std::string list;
    for (int32_t i = 0; i < Room_Count(); ++i) {
        if (!Room_Exists(i)) continue;
        list += list.empty() ? "" : " ";
        list += Room_GetName(i);
    }
    return list;
}

// A new game's progress (health, coins, the balloon's place on the world
// map), as the controller sets it when the title screen starts a new file:
// its user event 1.
void StartNewGame(Room* room) {
    constexpr int32_t kNewGameEvent = 11;
    const int32_t controller = Object_Find("obj_persistent");
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
        if (inst->object_index == controller && inst->IsLive()) {
            PerformEvent(inst, inst, controller, EVENT_OTHER, kNewGameEvent);
            return;
        }
    }
}

// Before the first step: a new game, and from the first room to the asked
// one as the run loop changes rooms.
void BeforeFrame(int64_t frame) {
    if (frame != 0) return;
    if (g_RunState.roomRequest < ROOM_REQUEST_NONE || Run_CurrentRoom() == nullptr) {
        Stop("the game stopped before its first step");
        return;
    }
    s_room = Room_Find(s_roomName);
    if (s_room < 0) {
        Stop(std::string("no room named \"") + s_roomName + "\"; the game's rooms: " + RoomList());
        return;
    }
    StartNewGame(Run_CurrentRoom());
    Room_End(false);
    Room_Start(s_room, false);
}

// The whole room through one view of its size into a surface of its size;
// its pixels, or null.
uint8_t* DrawWholeRoom(Room* room) {
    const int32_t width = room->width, height = room->height;
    if (width <= 0 || height <= 0) return nullptr;
    // What the game put to sleep (the camera keeps only what is near the
    // view awake, the level banner freezes everything) is part of the room.
    for (Instance* inst = room->deactivated.head; inst != nullptr; inst = inst->next)
        if (!inst->marked_deleted) Instance_SetDeactivated(inst, false);
    Run_AfterEventPhase();
    // Draw events that look at the view see the whole room.
    RoomView& view = room->views[0];
    view.xview = view.yview = 0;
    view.wview = width;
    view.hview = height;
    view.angle = 0;
    g_RunState.viewCurrent = 0;

    const int32_t surface = Surface_Create(width, height);
    if (surface < 0) return nullptr;
    Graphics::BeginFrame();
    uint8_t* pixels = nullptr;
    if (Surface_SetTarget(0, surface)) {
        Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
        room->SortTiles();
        Room_DrawView({0, 0, float(width), float(height)});
        Surface_ResetTarget();
        Graphics::EndFrame(false);
        pixels = Graphics::ReadTexturePixels(Surface_GetDeviceTexture(surface), 0, 0, width, height);
    } else {
        Graphics::EndFrame(false);
    }
    Surface_Free(surface);
    return pixels;
}

void AfterLoop() {
    if (!s_error.empty() || s_room < 0) return;
    Room* room = Run_CurrentRoom();
    if (room == nullptr || g_RunState.room != s_room) {
        s_error = std::string("the game left ") + s_roomName + " during the steps";
        return;
    }
    uint8_t* pixels = DrawWholeRoom(room);
    if (pixels == nullptr) {
        s_error = "the room could not be drawn";
        return;
    }
    s_written = Headless_WritePng(s_pngPath, uint32_t(room->width), uint32_t(room->height), pixels, room->width * 4);
    MEM_FREE(pixels);
    if (!s_written) s_error = std::string("cannot write ") + s_pngPath;
}

// A data folder of the run's own, removed again: the game makes its folders
// there at its start and writes its settings file at its end.
struct ScratchDataFolder {
    std::filesystem::path path;
    ScratchDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vortane-roompic-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        path = pattern;
        setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    }
    ~ScratchDataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

int main(int argc, char** argv) {
    int64_t steps = 2;
    std::string gameFile;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--steps" || a == "--game") {
            if (i + 1 >= argc) return Usage(a + " takes a value");
            const char* value = argv[++i];
            if (a == "--steps" && (!Headless_ParseCount(value, &steps) || steps < 1))
                return Usage("--steps takes a count of 1 or more");
            if (a == "--game") gameFile = std::filesystem::absolute(value).string();
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2) return Usage("ROOM and OUT.png are required");
    s_roomName = positional[0];
    s_pngPath = positional[1];
    if (!gameFile.empty() && !std::filesystem::is_regular_file(gameFile)) return Usage("no game file " + gameFile);

    ScratchDataFolder data;
    VortaneGame_Register();
    Headless_ChooseDevice();
    Run_SetPacing(false);
    const char* engineArgs[] = {argv[0]};
    Runner_SetCommandLineFromArgs(1, engineArgs);
    KestrelonRunControl control{steps, BeforeFrame, AfterLoop, gameFile.empty() ? nullptr : gameFile.c_str()};
    int code = Kestrelon_Main(g_CommandLine, &control);
    if (!s_written) {
        std::fprintf(stderr, "vortane-roompic: %s\n", s_error.empty() ? "the game did not start" : s_error.c_str());
        return 1;
    }
    std::fprintf(stderr, "vortane-roompic: %s written to %s\n", s_roomName, s_pngPath);
    return code;
}
