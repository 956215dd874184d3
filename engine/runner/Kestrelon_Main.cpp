#include <string>

#include "background/Background_Main.h"
#include "base/Common.h"
#include "base/EngineGlobals.h"
#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_FileIni.h"
#include "function/Function_Interaction.h"
#include "function/Function_Instance.h"
#include "function/Function_Math.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "io/LoadSave.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "motion/Motion_Grid.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_Loop.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Main.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_CRC32.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_FileM.h"
#include "room/Room_Draw.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

void Kestrelon_ForgetFolders();

KestrelonHooks g_KestrelonHooks = {};

namespace {

bool s_running = false;
bool s_loopEntered = false;
bool s_paced = true;
int32_t s_exitCode = 0;
std::string s_askedGameFile;

void Log(const char* line) { Runner_Log("%s", line); }

void DumpToConsole(const char* line) { DebugConsole->Output("%s", line); }

const char* AskGameFile() {
    char* picked = LoadSave_AskGameFile();
    if (picked == nullptr) return nullptr;
    s_askedGameFile = picked;
    MEM_FREE(picked);
    return s_askedGameFile.c_str();
}

void SteamMode() { g_RunnerOptions.steam = true; }

// A [DEFAULT] switch that is present sets its mode either way; a missing one
// leaves what the command line set.
void ReadSwitch(const IniFile& ini, const char* key, bool* mode) {
    if (ini.FindKey("DEFAULT", key) != nullptr) *mode = ini.ReadInt("DEFAULT", key, 0) != 0;
}

// The virtual keys' layout; [DEFAULT] "Debug" and "Trace".
void ReadOptionsIni(const char* path) {
    IniFile ini(nullptr, false);
    int32_t size = 0;
    uint8_t* text = LoadSave_ReadWholeFile(path, &size);
    if (text == nullptr) return;
    std::string copy(reinterpret_cast<const char*>(text), size_t(size));
    MEM_FREE(text);
    if (!ini.OpenFromString(copy.c_str())) return;
    IO_LoadVirtualButtons(&ini);
    LoadSave_OptionsHook();
    RunnerOptions& o = g_RunnerOptions;
    ReadSwitch(ini, "Debug", &o.debugMode);
    o.debugOverlayFlags = o.debugMode ? 2 : 0;
    ReadSwitch(ini, "Trace", &o.trace);
}

void StopRunning() { s_running = false; }

// The display mode the options ask for, as codes.
void SetDisplayModeFromOptions() {
    const GameOptions& o = g_GameOptions;
    if (!o.changeDisplayMode) return;
    static const int32_t kWidths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int32_t kHeights[] = {240, 480, 600, 768, 1024, 1200};
    static const int32_t kFrequencies[] = {60, 70, 85, 100, 120};
    int32_t width = -1, height = -1, frequency = -1, bits = -1;
    if (o.resolution >= 1 && o.resolution <= 6) {
        width = kWidths[o.resolution - 1];
        height = kHeights[o.resolution - 1];
    }
    if (o.frequency >= 1 && o.frequency <= 5) frequency = kFrequencies[o.frequency - 1];
    if (o.colourDepth == 1) bits = 16;
    if (o.colourDepth == 2) bits = 32;
    Display_SetMode(width, height, frequency, bits);
}

uint32_t DeviceFlags() {
    uint32_t f = g_GameHeader.flags, out = 0;
    if (f & GEN8_FLAG_FULLSCREEN) out |= GR_FLAG_FULLSCREEN;
    if (f & GEN8_FLAG_VSYNC) out |= GR_FLAG_VSYNC;
    if ((f & GEN8_FLAG_SOFTWARE_VERTICES) || g_RunnerOptions.softwareVertexProcessing) out |= GR_FLAG_SOFTWARE;
    if (f & GEN8_FLAG_INTERPOLATE) out |= GR_FLAG_INTERPOLATE;
    if (f & GEN8_FLAG_KEEP_ASPECT) out |= GR_FLAG_KEEPASPECT;
    return out;
}

bool InitGraphics() {
    Log("Init Graphics\n");
    SetDisplayModeFromOptions();
    Log("GR_D3D_Init()\n");
    HWND window = Window_GetHandle();
    D3DWindow deviceWindow = window != nullptr ? static_cast<D3DWindow>(Win32_GetSDLWindow(window)) : nullptr;
    if (!GR_D3D_Init(deviceWindow, g_GameHeader.width, g_GameHeader.height, DeviceFlags())) return false;
    Log("Background_InitTextures()\n");
    Log("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    Log("Font_InitTextures()\n");
    return true;
}

// The header pass told us the game: its folders and save area.
void SetGameFolders() {
    File_SetGameName(g_GameName);
    File_SetProgramFolder(Platform_GameFileDirectory());
    File_SetRoamingSaveArea((g_GameHeader.flags & GEN8_FLAG_ROAMING_SAVES) != 0);
}

void LoadFailed() {
    if (Wad_Failed()) Runner_Log("%s\n", Wad_Error());
    s_exitCode = 1;
}

} // namespace

bool Runner_IsRunning() { return s_running; }
void Runner_SetRunning(bool running) { s_running = running; }
int32_t Runner_StartUpExitCode() { return s_exitCode; }
bool Runner_MainLoopEntered() { return s_loopEntered; }

RunFrameHook Run_SetFrameHook(RunFrameHook hook) {
    RunFrameHook old = g_KestrelonHooks.frame;
    g_KestrelonHooks.frame = hook;
    return old;
}
void Run_SetPacing(bool paced) { s_paced = paced; }
bool Run_Paced() { return s_paced; }

void Platform_InitCommonControls() {}
void Platform_ShutdownGdiplus() {}

void Runner_StartModules() {
    g_RunnerOptions = RunnerOptions{};
    EngineGlobals_Init();
    MemoryManager_SetDumpSink(DumpToConsole);
    Timing_Init();
    Code_Error_Init();
    Code_Exec_Init();
    Math_Init();
    DS_Init();
    File_Init();
    LoadSave_Init();
    Sprite_Init();
    Background_Init();
    Object_Init();
    Room_Init();
    Path_Init();
    TimeLine_Init();
    Event_Init();
    Texture_Init();
    Batch_Init();
    g_CommandEventHooks.performEvent = [](Instance* self, Instance* other, int32_t type, int32_t number) {
        if (self != nullptr) PerformEvent(self, other, self->object_index, type, number);
    };
    g_CommandEventHooks.performEventAll = [](int32_t type, int32_t number) { PerformEventAll(type, number); };
    g_KestrelonHooks.runGlobal = Run_State_Reset;
    g_KestrelonHooks.registerVariables = InitBuiltInVariables;
    Run_Loop_Install();
    RoomDraw_Init();
    g_RunnerLoadHooks.initFunctions = InitKLSFunctions;
    g_RunnerLoadHooks.steamMode = SteamMode;
    g_RunnerLoadHooks.askGameFile = AskGameFile;
    g_RunnerLoadHooks.readOptionsIni = ReadOptionsIni;
    g_RunnerLoadHooks.setWorkingDirectory = File_SetWorkingDirectory;
    g_WindowHooks.quit = StopRunning;
    s_running = false;
    s_loopEntered = false;
    s_exitCode = 0;
}

bool Runner_Init() {
    Platform_InitCommonControls();
    CRC32_BuildTable();
    File_InitTempDirectory();
    Code_Constant_AddBuiltIns();
    if (g_KestrelonHooks.runGlobal != nullptr) g_KestrelonHooks.runGlobal();
    if (g_KestrelonHooks.registerVariables != nullptr) g_KestrelonHooks.registerVariables();
    ProcessMessages();
    return true;
}

void InitKLSFunctions() {
    struct Group {
        const char* label;
        void (*add)();
    };
    static const Group kGroups[] = {
        {"HighScore..", nullptr}, {"Game..", InitGameFunctions}, {"Math..", InitMathFunctions},
        {"Graphic..", nullptr},   {"Action..", nullptr},   {"File..", nullptr},
        {"Resource..", nullptr},  {"Interaction..", InitInputFunctions},
        {"3D..", nullptr},        {"Particle..", nullptr}, {"Misc..", nullptr},
        {"DS..", InitDSFunctions}, {"Sound..", nullptr},   {"DPlay..", nullptr},
        {"Physics..", nullptr},   {"Gamepad..", nullptr},  {"Buffers..", nullptr},
        {"Networking..", nullptr}, {"Shaders..", nullptr}, {"Zuba..", nullptr},
    };
    for (const Group& g : kGroups) {
        Log(g.label);
        if (g.add != nullptr) g.add();
    }
    Log("Fini\n");
}

bool PrepareGame() {
    CLibRand_Seed(2101988);
    if (!LoadGameData()) {
        Log("Failed to load the game\n");
        LoadFailed();
        return false;
    }
    Log("PrepareGame()\n");
    if (!Runner_PrepareSteps()) return false;
    Log("Run_Start\n");
    Run_Start();
    return true;
}

void Run_Start() {
    s_running = true;
    s_loopEntered = true;
    Log("**********************************\n");
    Log("Entering main loop.\n");
    Log("**********************************\n");
    if (g_KestrelonHooks.startGame != nullptr) g_KestrelonHooks.startGame();
}

void Runner_StartUp() {
    if (!RunnerLoadGame()) {
        LoadFailed();
        return;
    }
    Log("Get Resolution\n");
    if (!Runner_HeaderPass()) {
        LoadFailed();
        return;
    }
    SetGameFolders();
    Log("Create Window\n");
    Window_Create(g_GameHeader.width, g_GameHeader.height);
    if (!InitGraphics()) return;
    Log("IO Init\n");
    IO_Init();
    Log("Process Messages\n");
    ProcessMessages();
    Log("Start Frame\n");
    Graphics::BeginFrame();
    Log("Part Create Textures\n");
    Log("Debug Init Remote Interface\n");
    Log("VM Init\n");
    if (g_GameHeader.debuggerDisabled == 0) Log("Start Server\n");
    Log("Create Score Form\n");
    Log("Create Load Form\n");
    Log("Create Error Form\n");
    ErrorForm_Create();
    Log("Do The Work\n");
    PrepareGame();
}

void Runner_Quit() {
    if (g_KestrelonHooks.closeInput != nullptr) {
        g_KestrelonHooks.closeInput();
    } else {
        IO_CloseFiles();
    }
    if (g_KestrelonHooks.stopSound != nullptr) g_KestrelonHooks.stopSound();
}

void Runner_FreeAll() {
    Code_Constant_Free();
    Code_Function_Free();
    VM_FreeArguments();
    Room_Shutdown();
    Instance_FreeAll();
    Object_End();
    Sprite_Shutdown();
    Background_Shutdown();
    File_DeleteTempDirectory();
    Script_End();
    Variable_Free();
    if (g_KestrelonHooks.freeMore != nullptr) g_KestrelonHooks.freeMore();
    Grid_DestroyAll();
    TimeLine_Shutdown();
    Path_Shutdown();
    Event_End();
    // The batch's buffers belong to the device, so they go first.
    Batch_Shutdown();
    Texture_End();
    Graphics_ShutdownAll();
    Platform_ShutdownGdiplus();

    // What start-up set beyond the tables above.
    Window_Shutdown();
    Win32_Shutdown();
    Runner_Form_Free();
    Runner_SetGameFileName(nullptr);
    Kestrelon_ForgetFolders();
    Ini_Free();
    LoadSave_Free();
    File_Free();
    DS_Shutdown();
    Math_End();
    Code_Exec_End();
    Code_Error_End();
    g_RunnerLoadHooks = {};
    g_WindowHooks.quit = nullptr;
    MemoryManager_SetDumpSink(nullptr);
    EngineGlobals_Shutdown();
}

int Kestrelon_Main(const char* commandLine, const KestrelonRunControl* control) {
    Runner_StartModules();
    Runner_SetCommandLine(commandLine);
    Platform_MoveAtFiles();
    const char* defaultFile = Platform_DefaultGameFile();
    if (FILE* f = std::fopen(defaultFile, "rb")) {
        std::fclose(f);
        Runner_SetGameFileName(defaultFile);
    }
    Runner_ParseCommandLine(g_CommandLine);
    if (!Runner_Init()) return 0;
    Runner_StartUp();

    int64_t frame = 0;
    while (s_running) {
        if (control != nullptr && control->maxFrames >= 0 && frame >= control->maxFrames) {
            s_running = false;
            break;
        }
        if (control != nullptr && control->beforeFrame != nullptr) control->beforeFrame(frame);
        if (g_KestrelonHooks.frame != nullptr) g_KestrelonHooks.frame();
        ProcessMessages();
        ++frame;
    }
    if (control != nullptr && control->afterLoop != nullptr) control->afterLoop();
    bool ended = g_KestrelonHooks.gameEnded != nullptr && g_KestrelonHooks.gameEnded();
    if (!ended && g_KestrelonHooks.endGame != nullptr) g_KestrelonHooks.endGame();
    Runner_Quit();
    Platform_PostQuit();
    int code = s_exitCode;
    Runner_FreeAll();
    return code;
}
