/*
 * Runs the process from start-up through the main loop to shutdown. The entry wires the modules,
 * picks the game file, parses the options, then brings up window, graphics and game data before it
 * ticks frames while the run state says running. Start-up functions record a failure in one shared
 * exit code, which is read after the loop. Shutdown ends the game, closes files and sound, then
 * frees the modules in a fixed order and forgets the game file, so that a later run starts without
 * it.
 */
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "background/Background_Main.h"
#include "base/Common.h"
#include "base/FatalExit.h"
#include "base/EngineGlobals.h"
#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Compile.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/VM_Exec.h"
#include "debug/Debug_NetworkInterface.h"
#include "debugform/DebugForm.h"
#include "code/Code_Function.h"
#include "extension/Extension_Main.h"
#include "function/Function_Buffer.h"
#include "function/Function_DPlay.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_Steam.h"
#include "function/Function_File.h"
#include "function/Function_Gamepad.h"
#include "function/Function_FileIni.h"
#include "function/Function_Interaction.h"
#include "function/Function_Instance.h"
#include "function/Function_Math.h"
#include "function/Function_Misc.h"
#include "function/Function_Physics.h"
#include "function/Function_Resource.h"
#include "function/Function_Sound.h"
#include "function/Function_Zuba.h"
#include "font/Font_Main.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Text_Draw.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Http.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Functions.h"
#include "particle/Particle_Main.h"
#include "object/Object_Main.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "motion/Motion_Grid.h"
#include "networking/Networking_Manager.h"
#include "path/Path_Main.h"
#include "physics/Physics_World.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_Score.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_CodeCheck.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Signals.h"
#include "runner/Runner_Wad.h"
#include "runner/Runner_Wiring.h"
#include "script/Script_Main.h"
#include "steam/Steam_Main.h"
#include "function/Function_Action.h"
#include "save/SaveGame.h"
#include "sound/Audio_Sound.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_Platform.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_CRC32.h"
#include "support/Support_DLL.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_FileM.h"
#include "room/Room_Draw.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"
#include "graphics/Graphics_3D.h"
#include "vertex/Vertex_Buffer.h"
#include "vertex/Vertex_Format.h"

// Defined in Kestrelon_Files.cpp but not declared in Kestrelon.h, hence the declaration here.
void Kestrelon_ForgetFolders();

namespace {

// Shared by the start-up functions, which set it on failure, and Kestrelon_Run, which returns it.
// Zero means that start-up recorded no failure.
int32_t s_exitCode = 0;
std::string s_askedGameFile;

void Log(const char* line) { Runner_Log("%s", line); }

// A [DEFAULT] switch that is present sets its mode either way; a missing one
// leaves what the command line set.
void ReadSwitch(const IniFile& ini, const char* key, bool* mode) {
    if (ini.FindKey("DEFAULT", key) != nullptr) *mode = ini.ReadInt("DEFAULT", key, 0) != 0;
}

// A caught Ctrl-C or SIGTERM is the session ending, as SDL would report it,
// and its messages are taken in.
void ProcessSignalsAndMessages() {
    if (Runner_TakeSignal()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Win32_TranslateSDLEvent(quit);
    }
    ProcessMessages();
}

} // namespace

const char* Runner_AskGameFile() {
    char* picked = LoadSave_AskGameFile();
    if (picked == nullptr) {
        Runner_Log("No game data: \"%s\" is not there; name a game file with -game FILE\n", Platform_DefaultGameFile());
        return nullptr;
    }
    // The copy lets the picked block be freed at once. The returned pointer holds until the next
    // successful pick replaces the string.
    s_askedGameFile = picked;
    MEM_FREE(picked);
    return s_askedGameFile.c_str();
}

void Runner_SetSteamMode() { g_RunnerOptions.steam = true; }

void Runner_ReadOptionsIni(const char* path) {
    IniFile ini(nullptr, false);
    int32_t size = 0;
    uint8_t* text = LoadSave_ReadWholeFile(path, &size);
    // A file that cannot be read leaves every option as the command line set it.
    if (text == nullptr) return;
    // The file comes as bytes with a length; the string supplies the closing NUL that the text
    // parser is given.
    std::string copy(reinterpret_cast<const char*>(text), size_t(size));
    MEM_FREE(text);
    if (!ini.OpenFromString(copy.c_str())) return;
    IO_LoadVirtualButtons(&ini);
    LoadSave_OptionsHook();
    RunnerOptions& o = g_RunnerOptions;
    ReadSwitch(ini, "Debug", &o.debugMode);
    // The overlay flags follow the mode, so a "Debug" entry of 0 also clears the 2 that -debug
    // set. Unlike that switch, the entry works when a game file is already known.
    o.debugOverlayFlags = o.debugMode ? 2 : 0;
    if (o.debugMode) Debug_EnableErrorHook();
    ReadSwitch(ini, "Trace", &o.trace);
    // Command-line parsing has already handed its trace value over, so a change made here must be
    // passed on again.
    g_VMTrace = o.trace;
}

namespace {

// The display mode the options ask for, as codes.
void SetDisplayModeFromOptions() {
    const GameOptions& o = g_GameOptions;
    if (!o.changeDisplayMode) return;
    static const int32_t kWidths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int32_t kHeights[] = {240, 480, 600, 768, 1024, 1200};
    static const int32_t kFrequencies[] = {60, 70, 85, 100, 120};
    // A code outside its range leaves -1 for that value. Resolution 4 gives 1024 by 768 and
    // frequency 3 gives 85; the codes count from 1, so the table index is one less.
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

// Translates the header's flag bits one by one into the device's own bits. Software vertex
// processing is the exception with two sources: either the header or the command-line switch turns
// it on.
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
    // Without a window handle the device is asked for with a null window instead of looking one
    // up.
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
    // The exit code is set in either case, but a message is logged only when the data file reader
    // itself reports a failure.
    if (Wad_Failed()) Runner_Log("%s\n", Wad_Error());
    s_exitCode = FATAL_EXIT_CODE;
}

} // namespace

int32_t Runner_StartUpExitCode() { return s_exitCode; }

void Platform_InitCommonControls() {}
void Platform_ShutdownGdiplus() {}

bool Runner_Init() {
    Platform_InitCommonControls();
    CRC32_BuildTable();
    File_InitTempDirectory();
    Code_Constant_AddBuiltIns();
    // Leaves running false, so the main loop is not entered unless a later step sets it.
    Run_State_Reset();
    InitBuiltInVariables();
    Run_ResetPendingLists();
    ProcessMessages();
    return true;
}

// Walks a table from top to bottom, logging each label before its function runs, so the last label
// in the log shows how far start-up came. The rows with an empty label add no text to the log.
// Keep the high-score row behind the folder set-up, which it depends on.
void InitKLSFunctions() {
    struct Group {
        const char* label;
        void (*add)();
    };
    // The save area is known from here on: the high-score table is read from it.
    SetGameFolders();
    static const Group kGroups[] = {
        {"HighScore..", Highscore_Load}, {"Game..", InitGameFunctions}, {"Math..", InitMathFunctions},
        {"Graphic..", InitGraphicFunctions}, {"Action..", InitActionFunctions},   {"File..", InitFileFunctions},
        {"Resource..", InitResourceFunctions}, {"Interaction..", InitInteractionFunctions},
        {"3D..", Init3DFunctions},{"Particle..", InitParticleFunctions}, {"Misc..", InitMiscFunctions},
        {"DS..", InitDSFunctions}, {"Sound..", InitSoundFunctions}, {"DPlay..", InitDPlayFunctions},
        {"Physics..", InitPhysicsFunctions}, {"Gamepad..", InitGamepadFunctions}, {"Buffers..", InitBufferFunctions},
        {"", InitVertexBufferFunctions},
        {"Networking..", InitNetworkingFunctions}, {"Shaders..", InitShaderFunctions},
        {"", InitVertexFormatFunctions},
        {"", InitSteamFunctions},
        {"Zuba..", InitZubaFunctions},
        {"", InitWin8Functions},
    };
    for (const Group& g : kGroups) {
        Log(g.label);
        if (g.add != nullptr) g.add();
    }
    Log("Fini\n");
}

bool PrepareGame() {
    // The seed is a constant, set before loading, so this generator starts each game from the same
    // state.
    CLibRand_Seed(2101988);
    // Loading and preparing fail in different ways: the first goes through LoadFailed to log the
    // reader's message, the second only sets the exit code. Run_Start is reached when both
    // succeed.
    if (!LoadGameData()) {
        Log("Failed to load the game\n");
        LoadFailed();
        return false;
    }
    Log("PrepareGame()\n");
    if (!Runner_PrepareSteps()) {
        s_exitCode = FATAL_EXIT_CODE; // the game never starts: not a normal end
        return false;
    }
    Log("Run_Start\n");
    Run_Start();
    return true;
}

// Returns nothing; a caller learns of a failure from Runner_StartUpExitCode. Each stage that can
// fail sets that code and returns at once, so later stages may rely on the earlier ones. Whatever
// was already created is left for Runner_FreeAll.
void Runner_StartUp() {
    s_exitCode = 0; // a start after a failed one answers for itself
    if (!RunnerLoadGame()) {
        LoadFailed();
        return;
    }
    Log("Get Resolution\n");
    if (!Runner_HeaderPass()) {
        LoadFailed();
        return;
    }
    if (!Runner_ChooseGameCode()) {
        LoadFailed();
        return;
    }
    Log("Create Window\n");
    // Comes after the header pass, which supplies the size, and before InitGraphics, which asks
    // for this window's handle.
    Window_Create(g_GameHeader.width, g_GameHeader.height);
    if (!InitGraphics()) {
        s_exitCode = FATAL_EXIT_CODE;
        return;
    }
    Log("IO Init\n");
    IO_Init();
    Log("Process Messages\n");
    ProcessMessages();
    Log("Start Frame\n");
    Graphics::BeginFrame();
    Log("Part Create Textures\n");
    Particle_InitShapes();
    Log("Debug Init Remote Interface\n");
    Log("VM Init\n");
    Debug_StartServer();
    Log("Create Score Form\n");
    Log("Create Load Form\n");
    Log("Create Error Form\n");
    ErrorForm_Create();
    Log("Do The Work\n");
    // The result needs no check, because PrepareGame has stored the exit code itself when it
    // fails.
    PrepareGame();
}

void Runner_Quit() {
    IO_CloseFiles();
    SoundPlatform_Quit();
}

// Also runs when a required service is missing, before Runner_Init, and after a start-up that
// stopped half way. Each step added here must therefore cope with a module that was never started.
void Runner_FreeAll() {
    Zuba_Shutdown();
    Steam_Shutdown();
    // With the network: the workers are stopped and joined, the requests freed.
    HTTP_Shutdown();
    // The table has to be written out before the next call frees it.
    Highscore_Save();
    Highscore_Free();
    DebugForm::Close();
    Code_Constant_Free();
    Code_Function_Free();
    VM_FreeArguments();
    SaveGame_Reset();
    Grid_DestroyAll();
    Room_Shutdown();
    Instance_FreeAll();
    // The game end filled the carry list; nothing empties it after the last one.
    Run_FreeCarried();
    Physics_Shutdown();
    Object_End();
    Sprite_Shutdown();
    File_DeleteTempDirectory();
    Background_Shutdown();
    Text_FreeDefaultFont();
    Font_End();
    Particle_End();
    TimeLine_Shutdown();
    Path_Shutdown();
    Event_End();
    Shader_End();
    Surface_End();
    // Models draw from device buffers, so they go before the device.
    Graphics3D_Reset();
    Vertex_Shutdown();
    // The batch's buffers are the device's, so they go before the textures.
    Batch_Shutdown();
    Texture_End();
    Script_End();
    Variable_Free();
    Extension_Free();
    FileBin_CloseAll();
    FileText_CloseAll();
    Sound_DeleteAll();
    Audio_FreeSounds();
    SoundPlatform_Free();
    // Stands after the shaders, surfaces, models, batch and textures, since what belongs to the
    // device has to go before it.
    Graphics_ShutdownAll();
    Platform_ShutdownGdiplus();

    // What start-up set beyond the tables above.
    Window_Shutdown();
    Win32_Shutdown();
    Runner_Form_Free();
    // The name and the folder derived from it go together. If the name stayed, a second run in
    // this process would find a game file known and pass over -game and -debug.
    Runner_SetGameFileName(nullptr);
    Kestrelon_ForgetFolders();
    Ini_Free();
    LoadSave_Free();
    File_Free();
    DS_Shutdown();
    Buffer_DeleteAll();
    Math_End();
    Code_Compile_End();
    VM_Free();
    Code_Exec_End();
    Code_Error_End();
    // The defined functions go; their libraries stay loaded.
    DLL_FreeAll();
    // Drops the installed callbacks, so none is left pointing at a module that has been shut down.
    g_RunnerLoadHooks = {};
    g_WindowHooks.quit = nullptr;
    MemoryManager_SetDumpSink(nullptr);
    EngineGlobals_Shutdown();
}

// Wiring has to come first, because Kestrelon_Run refuses to start while a required service is
// absent.
int Kestrelon_Main(const char* commandLine, const KestrelonRunControl* control) {
    Runner_WireModules();
    return Kestrelon_Run(commandLine, control);
}

int Kestrelon_Run(const char* commandLine, const KestrelonRunControl* control) {
    s_exitCode = 0;
    if (const char* missing = Runner_MissingService()) {
        Runner_Log("Start-up failed: the engine has no %s.\n", missing);
        Runner_FreeAll();
        return FATAL_EXIT_CODE;
    }
    // The text is copied into the fixed store and parsed from there, so anything past its limit is
    // ignored.
    Runner_SetCommandLine(commandLine);
    // Done before the game file is looked for, so files already stand at their spelled-out paths
    // when loading begins.
    Platform_MoveAtFiles();
    const char* defaultFile = Platform_DefaultGameFile();
    // Sets the order of precedence: the caller's file, then the default file if it is a readable
    // plain file, then -game. It works because the parser accepts -game only while no name is
    // known, so this must stay before parsing. The error-code form of is_regular_file reports
    // trouble by its result instead of throwing.
    if (control != nullptr && control->gameFile != nullptr) {
        Runner_SetGameFileName(control->gameFile);
    } else if (std::error_code ec; std::filesystem::is_regular_file(defaultFile, ec) && access(defaultFile, R_OK) == 0) {
        // Only a plain file: opening a pipe under the name would wait for ever.
        Runner_SetGameFileName(defaultFile);
    }
    Runner_ParseCommandLine(g_CommandLine);
    if (!Runner_Init()) return 0;
    Runner_StartUp();
    // A quit that came while the game was loading (Ctrl-C, SIGTERM) still holds.
    ProcessSignalsAndMessages();
    // Clearing the flag here means that not even one frame runs after such a quit.
    if (Window_QuitReceived()) g_RunState.running = false;

    int64_t frame = 0;
    while (g_RunState.running) {
        // Tested before the tick, so a limit of 0 runs no frame and a limit of 3 runs frames 0, 1
        // and 2. A negative limit never stops the loop.
        if (control != nullptr && control->maxFrames >= 0 && frame >= control->maxFrames) {
            g_RunState.running = false;
            break;
        }
        if (control != nullptr && control->beforeFrame != nullptr) control->beforeFrame(frame);
        Run_Tick();
        // Messages are taken in after each tick, so the loop condition sees a change they make to
        // running before another frame starts.
        ProcessSignalsAndMessages();
        ++frame;
    }
    // Called even when start-up failed and no frame ran, so the callback must not assume a running
    // game.
    if (control != nullptr && control->afterLoop != nullptr) control->afterLoop();
    // The check keeps the game end from running a second time when the game has already ended
    // itself.
    if (!Run_GameEnded()) EndGame();
    Runner_Quit();
    Platform_PostQuit();
    // A fatal error (or the error dialog's abort) ended the game.
    int code = s_exitCode == 0 && g_ErrorAbort ? FATAL_EXIT_CODE : s_exitCode;
    Runner_FreeAll();
    return code;
}
