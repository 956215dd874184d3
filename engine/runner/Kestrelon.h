// The life of the process: the command line and its options, files whose
// names spell folders, the default game file, module start-up in its fixed
// order, the start-up sequence, the main loop and shutdown in its fixed order.
#pragma once

#include <cstdint>

constexpr int32_t COMMAND_LINE_SIZE = 8192;      // with the NUL
constexpr int32_t COMMAND_LINE_WORD_SIZE = 4096; // with the NUL
constexpr int32_t AT_FILE_NAME_SIZE = 2048;      // with the NUL
constexpr const char DEFAULT_GAME_FILE[] = "data.win";

// ---------------------------------------------------------------- command line
// The store the options are read from: the first 8,191 characters and a NUL.
extern char g_CommandLine[COMMAND_LINE_SIZE];
void Runner_SetCommandLine(const char* text);
// The argument vector as one text: every word that holds a blank (or is
// empty) in double quotes.
void Runner_SetCommandLineFromArgs(int argc, const char* const* argv);

// Copies the next word of text from position into the command-line word and
// gives the position of the character that ended it.
int32_t Runner_NextCommandLineToken(int32_t position, const char* text);
const char* Runner_CommandLineWord();

// What the options set; the command line is read into it.
struct RunnerOptions {
    bool debugMode = false;
    uint32_t debugOverlayFlags = 0; // 2 while debug mode is on
    bool trace = false;
    bool externalCallMode = false;
    bool showErrors = true;
    bool newExecution = true;
    bool noAudio = false;
    bool inAWindow = false;
    bool record = false;
    bool playback = false;
    bool steam = false;
    bool softwareVertexProcessing = false;
    bool intelWorkaround[2] = {};
    bool workaroundsOff = false;
    bool errorLog = false;
    bool debugLog = false;
};
extern RunnerOptions g_RunnerOptions;
// The input file name of "-record" / "-playback"; "" when none.
const char* Runner_InputFileName();
const char* Runner_ErrorLogFileName();
const char* Runner_DebugLogFileName();

// Reads every word of text and sets the options (the game file name only
// while none is known); the switches are handed to the modules they steer.
void Runner_ParseCommandLine(const char* text);

// ---------------------------------------------------------------- "@" files
// Moves every plain, writable, visible file of the current folder whose name
// holds "@" to the path spelled by reading each "@" as a folder separator.
void Platform_MoveAtFiles();
// One file; false when nothing was moved. A name whose folders would leave
// the current folder (an empty, "." or ".." part, a separator of its own, a
// part that is a link) is refused and logged.
bool Platform_MoveAtFile(const char* name);

// ---------------------------------------------------------------- folders
// The executable's full path, cached.
const char* Platform_ExePath();
// The game file's folder with a trailing "\" ("\" for a bare name), cached
// on first use; forgotten by Runner_FreeAll.
const char* Platform_GameFileDirectory();
// The save folder with a trailing separator, or null when there is none.
const char* Platform_SaveDirectory();
// The path of "data.win" beside the program.
const char* Platform_DefaultGameFile();

// ---------------------------------------------------------------- life
bool Runner_Init();
// What loading the game asks of the runner: the open-file dialog (null when
// cancelled), the header's Steam flag, and "options.ini" beside the game
// (the virtual keys' layout; [DEFAULT] "Debug" and "Trace").
const char* Runner_AskGameFile();
void Runner_SetSteamMode();
void Runner_ReadOptionsIni(const char* path);
void Runner_StartUp();
bool PrepareGame();
void InitKLSFunctions();
void Runner_Quit();
void Runner_FreeAll();
void Platform_InitCommonControls();
void Platform_ShutdownGdiplus();

// How start-up ended: 0, or FATAL_EXIT_CODE (1) when no game data could be
// loaded, a required service of the engine was not wired, the device could
// not be made or a prepare step failed, so the game never started.
int32_t Runner_StartUpExitCode();

// How the main function runs: a frame limit (below 0: none), callbacks
// around each frame, and a game file that wins over the "data.win" beside
// the program (null: that one when it is there, else the command line's),
// for the headless tools.
struct KestrelonRunControl {
    int64_t maxFrames;
    void (*beforeFrame)(int64_t frame);
    void (*afterLoop)(); // before shutdown, while the device is still there
    const char* gameFile = nullptr;
};
// The process entry: everything from the command line to the exit code.
int Kestrelon_Main(const char* commandLine, const KestrelonRunControl* control);
// All of it after the wiring step: refuses to start (exit code 1) when a
// required service is missing, naming it.
int Kestrelon_Run(const char* commandLine, const KestrelonRunControl* control);
