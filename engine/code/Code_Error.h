// Run-time errors of game code, the two log consoles and the error dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCode;
class CVariableList;

#if defined(__GNUC__)
#define KL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define KL_PRINTF(fmt, args)
#endif

// A sink for log text.
struct tagIConsole {
    virtual ~tagIConsole() = default;
    // Kept for slot compatibility; nothing calls it.
    virtual bool Query(int32_t, int32_t) { return true; }
    virtual void Output(const char* format, ...) KL_PRINTF(2, 3) = 0;
};
using IConsole = tagIConsole;

// One of the engine's two log consoles.
class TConsole : public tagIConsole {
public:
    explicit TConsole(bool general) : m_general(general ? 1 : 0) {}
    void Output(const char* format, ...) override KL_PRINTF(2, 3);

    int32_t m_reserved = 0;
    uint8_t m_general; // 1: "-debugoutput" file; 0: "-output" file
};

// Collects text in memory (the report is built in two of them).
class TErrStreamConsole : public tagIConsole {
public:
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    void Output(const char* format, ...) override KL_PRINTF(2, 3);
    const char* Text() const { return m_text; }
    int32_t Length() const { return m_length; }

    int32_t m_capacity;
    char* m_text;        // memory-manager block, NUL-terminated
    int32_t m_length = 0;
};

// The general console ("-debugoutput") and the error console ("-output").
// Tests may point them at a console of their own.
extern tagIConsole* DebugConsole;
extern tagIConsole* OutputConsole;

// Log files of the consoles; null or empty means none. Set from the command line.
void Console_SetDebugOutputFile(const char* path);
void Console_SetOutputFile(const char* path);

// Error state.
extern uint8_t g_ErrorAbort;          // a fatal error is ending the game; later errors are ignored
extern uint8_t g_CompileErrorPending; // set by the first compile error until its caller reports it
extern char* g_LastCompileError;      // memory-manager block or null
extern char* g_LastErrorText;         // memory-manager block or null: error_last
extern uint8_t g_ErrorOccurred;       // error_occurred
extern uint8_t g_ErrorsSuppressed;    // the debugger is evaluating an expression
extern uint8_t g_ShowErrors;          // cleared by "-noerrors"
extern uint8_t g_ErrorsFatal;         // game option: every error is fatal

// Where the running code is, as the report names it.
struct ErrorFrame {
    std::string name;       // function name; empty for a frame without code
    bool hasCode = true;    // false ends the stack walk
    bool hasDebugTable = false;
    int32_t line = 0;
    std::string sourceLine; // text of that source line
};
struct ErrorContext {
    std::vector<ErrorFrame> frames;     // [0] the current function, then the callers
    CVariableList* locals = nullptr;    // local variables of the current call
    CVariableList* selfVars = nullptr;  // further variables of the self instance
};
struct ErrorPlace {
    int32_t eventType = 0;    // -1 shader compilation, 100000 time-line moment
    int32_t eventNumber = 0;
    int32_t objectIndex = -1;
    int32_t actionIndex = 0;  // zero-based
    int32_t timeLineIndex = -1;
    int32_t timeLineStep = 0;
    bool fragmentShader = false;
    const char* shaderName = "";
};

// What the error path needs from modules above it; each defaults to a
// harmless stand-in for tests that build part of the engine. The runner's
// wiring fills the room request, input clear, quit, names and caption and
// start-up refuses to run with a stand-in left there; the debug form, the
// debugger link, the bytecode context and the window's pump are optional
// (null or a stand-in while their module is absent or not yet open).
struct ErrorHooks {
    void (*leaveFullscreen)();
    void (*debugFormUpdate)();                   // refresh the debug window when open
    void (*debugFormAddMessage)(const char* text); // null while the debug window is closed
    void (*debuggerAppendText)(const char* text);  // null while the debugger link is off
    void (*ioClear)();
    void (*setRoomRequest)(int32_t request);
    void (*postQuit)();
    void (*pumpMessages)();                      // null without a window
    bool (*getContext)(ErrorContext* out);       // false without a bytecode context
    void (*getPlace)(ErrorPlace* out);
    const char* (*eventLongName)(int32_t type, int32_t number);
    const char* (*eventShortName)(int32_t type, int32_t number);
    const char* (*objectName)(int32_t index);
    const char* (*timeLineName)(int32_t index);
    const char* (*windowCaption)();              // caption of message boxes
};
extern ErrorHooks g_ErrorHooks;
// Restores every hook to its stand-in.
void Code_Error_ResetHooks();
const ErrorHooks& Code_Error_StandIns();

void Code_Error_Init();
void Code_Error_End();

void Code_Error_SetCompileError(CCode* code, int32_t position, const char* message);
void Code_Error_Report(const char* message, bool fatal);
void Code_Error_Show(const char* text, bool fatal);
// True when the player chose Abort.
bool Code_Error_ShowDialog(const char* text, bool allowIgnore);
// Reports a fatal error that cannot continue and ends the process with
// FATAL_EXIT_CODE.
// While errors are suppressed, callers set the pending flag instead.
[[noreturn]] void Code_Error_ReportAndExit(const char* message);

// Builds the text the error dialog shows.
std::string Code_Error_DialogText(const char* text);

// The error dialog's record.
struct ErrorForm {
    std::string text;     // empty once cleared
    bool cleared = false;
    int32_t allowIgnore = 0;

    // Runs the dialog and returns its result: 1 Abort, 0 Ignore.
    int32_t Show();
    // What "Copy" puts on the clipboard; null after "Clear".
    const char* CopyText() const { return cleared ? nullptr : text.c_str(); }
    void Clear() { text.clear(); cleared = true; }
};
void ErrorForm_Create();
ErrorForm* ErrorForm_Get();
