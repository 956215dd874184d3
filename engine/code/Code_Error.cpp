/*
 * Builds error texts and carries them to the dialog, the consoles and the log files.
 * Code_Error_SetCompileError stores a compile error for later. Code_Error_Report gathers the place
 * and call stack through g_ErrorHooks, composes the text and passes it to Code_Error_Show, which
 * displays it and keeps a copy. A fatal error sets g_ErrorAbort there, and from then on both
 * functions return at once until Code_Error_Init clears the flag.
 */
#include "code/Code_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/FatalExit.h"
#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_EventNames.h"
#include "code/Code_Text.h"
#include "variable/Variable_Main.h"
#include "platform/dialog/DialogProvider.h"

// ---------------------------------------------------------------- consoles

namespace {

constexpr int32_t kConsoleLine = 4096;
constexpr int32_t kStreamPiece = 16 * 1024;
constexpr int32_t kStreamCapacity = 102400;
constexpr size_t kHeaderLimit = 32767;

// The flag picks the log file in Output: true writes to s_debugOutputFile, false to s_outputFile.
TConsole s_generalConsole(true);
TConsole s_errorConsole(false);

std::string s_debugOutputFile; // general console
std::string s_outputFile;      // error console

void AppendToFile(const std::string& path, const char* text) {
    if (path.empty()) return;
    // Opened and closed per line so the log is complete if the process dies.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) return;
    std::fputs(text, f);
    std::fclose(f);
}

} // namespace

tagIConsole* DebugConsole = &s_generalConsole;
tagIConsole* OutputConsole = &s_errorConsole;

void Console_SetDebugOutputFile(const char* path) { s_debugOutputFile = path ? path : ""; }
void Console_SetOutputFile(const char* path) { s_outputFile = path ? path : ""; }

void TConsole::Output(const char* format, ...) {
    if (format == nullptr) return;

    va_list args;
    va_start(args, format);
    va_list copy;
    // The first print uses up args, so the second formatting needs its own copy.
    va_copy(copy, args);
    std::vfprintf(stdout, format, args);
    va_end(args);

    char line[kConsoleLine];
    // Stdout has received the whole text by now; the hooks and the log file get at most 4095
    // characters of it.
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);

    if (g_ErrorHooks.debugFormAddMessage != nullptr) g_ErrorHooks.debugFormAddMessage(line);
    if (g_ErrorHooks.debuggerAppendText != nullptr) g_ErrorHooks.debuggerAppendText(line);
    AppendToFile(m_general ? s_debugOutputFile : s_outputFile, line);
    std::fflush(stdout);
}

// The buffer is allocated at the first Output, so a stream that was never written to has no text
// and its reader must expect null.
TErrStreamConsole::TErrStreamConsole() : m_capacity(kStreamCapacity), m_text(nullptr) {}

TErrStreamConsole::~TErrStreamConsole() { MEM_FREE(m_text); }

void TErrStreamConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    char piece[kStreamPiece];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length it wanted, not what it stored, so a longer text counts as the
    // 16383 characters that fit in piece.
    int32_t add = n < kStreamPiece ? n : kStreamPiece - 1;

    if (m_text == nullptr) {
        m_text = static_cast<char*>(MEM_ALLOC(m_capacity, true));
    }
    // Grows before the copy and keeps room for the NUL. With 102000 characters held and 500 to
    // add, 102502 passes the capacity of 102400, which becomes 103924.
    if (m_length + add + 2 >= m_capacity) {
        m_capacity = m_capacity + add + 1024;
        m_text = static_cast<char*>(MEM_REALLOC(m_text, m_capacity));
    }
    std::memcpy(m_text + m_length, piece, add);
    m_length += add;
    m_text[m_length] = '\0';
}

// ---------------------------------------------------------------- state and hooks

uint8_t g_ErrorAbort = 0;
// While this is set, further compile errors are dropped and the first one stays in
// g_LastCompileError.
uint8_t g_CompileErrorPending = 0;
char* g_LastCompileError = nullptr;
char* g_LastErrorText = nullptr;
uint8_t g_ErrorOccurred = 0;
// Mutes only the console line in Code_Error_Show; the dialog depends on g_ShowErrors.
uint8_t g_ErrorsSuppressed = 0;
uint8_t g_ShowErrors = 1;
// Makes every error that reaches Code_Error_Show fatal, whatever its caller asked for.
uint8_t g_ErrorsFatal = 0;

namespace {

void NoOp() {}
void NoRoomRequest(int32_t) {}
bool NoContext(ErrorContext*) { return false; }
void NoPlace(ErrorPlace* out) { *out = ErrorPlace{}; }
const char* Undefined(int32_t) { return "<undefined>"; }
const char* NoCaption() { return ""; }

// The entries are matched to the fields of ErrorHooks by position, so both must change together.
// The three null ones are tested before each call; the others are called without a test and must
// never be null.
const ErrorHooks kStandIns = {
    NoOp,          // leaveFullscreen
    NoOp,          // debugFormUpdate
    nullptr,       // debugFormAddMessage
    nullptr,       // debuggerAppendText
    NoOp,          // ioClear
    NoRoomRequest, // setRoomRequest
    NoOp,          // postQuit
    nullptr,       // pumpMessages
    NoContext,     // getContext
    NoPlace,       // getPlace
    Event_GetLongName,
    Event_GetShortName,
    Undefined,     // objectName
    Undefined,     // timeLineName
    NoCaption,     // windowCaption
};

ErrorForm* s_errorForm = nullptr;

} // namespace

ErrorHooks g_ErrorHooks = kStandIns;

void Code_Error_ResetHooks() { g_ErrorHooks = kStandIns; }
const ErrorHooks& Code_Error_StandIns() { return kStandIns; }

// Nulling both texts after freeing them lets this run again and again, as it does from
// Code_Error_End. Installed hooks are left as they are.
void Code_Error_Init() {
    g_ErrorAbort = 0;
    g_CompileErrorPending = 0;
    MEM_FREE(g_LastCompileError);
    g_LastCompileError = nullptr;
    MEM_FREE(g_LastErrorText);
    g_LastErrorText = nullptr;
    g_ErrorOccurred = 0;
    g_ErrorsSuppressed = 0;
    g_ShowErrors = 1;
    g_ErrorsFatal = 0;
}

void Code_Error_End() {
    Code_Error_Init();
    delete s_errorForm;
    s_errorForm = nullptr;
}

// ---------------------------------------------------------------- compile errors

void Code_Error_SetCompileError(CCode* code, int32_t position, const char* message) {
    g_ErrorHooks.leaveFullscreen();
    // The first error wins, since later ones may only follow from it.
    if (g_CompileErrorPending) return;
    g_CompileErrorPending = 1;
    MEM_FREE(g_LastCompileError);
    g_LastCompileError = nullptr;

    const char* text = code != nullptr && code->GetText() != nullptr ? code->GetText() : "";
    if (message == nullptr) message = "";
    int32_t length = static_cast<int32_t>(std::strlen(text));
    // Clamping keeps the scan below inside the text; a position past the end is reported at the
    // end.
    if (position < 0) position = 0;
    if (position > length) position = length;

    int32_t line = 1;
    int32_t lineStart = 0;
    int32_t column = 0;
    for (int32_t i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
            column = 0;
        } else if (text[i] != '\r') {
            ++column;
        }
    }
    int32_t lineEnd = lineStart;
    while (lineEnd < length && text[lineEnd] != '\n') ++lineEnd;
    std::string sourceLine(text + lineStart, text + lineEnd);

    char* result;
    // A null code takes the expression form with empty text.
    if (code != nullptr && code->m_kind == CODE_PROGRAM) {
        const char* fmt = "Error in code at line %d:\n   %s\n\nat position %d: %s";
        // Formatting into no buffer first yields the exact length; the extra byte is for the NUL.
        int n = std::snprintf(nullptr, 0, fmt, line, sourceLine.c_str(), column + 1, message);
        result = static_cast<char*>(MEM_ALLOC(n + 1, false));
        std::snprintf(result, n + 1, fmt, line, sourceLine.c_str(), column + 1, message);
    } else {
        const char* fmt = "Error in expression: %s\n position %d: %s";
        int n = std::snprintf(nullptr, 0, fmt, text, column + 1, message);
        result = static_cast<char*>(MEM_ALLOC(n + 1, false));
        std::snprintf(result, n + 1, fmt, text, column + 1, message);
    }
    g_LastCompileError = result;
}

// ---------------------------------------------------------------- the report

namespace {

const std::string kHashLine(92, '#');
const std::string kDashLine(92, '-');

// A name of compiled object code ends in the number that names the action.
void TakeActionNumber(const std::string& name, int32_t* action) {
    // Other names, such as those of scripts, leave the caller's action number as it was.
    if (name.compare(0, 10, "kls_Object") != 0) return;
    // Digits are collected backwards from the end: "kls_ObjectA_Create_12" stops at the underscore
    // and gives 12. Without a digit at the end nothing is changed.
    size_t end = name.size();
    size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == end) return;
    *action = std::atoi(name.c_str() + start);
}

void DumpVariables(const char* title, CVariableList* list);

} // namespace

void Code_Error_Report(const char* message, bool fatal) {
    // Once a fatal error is ending the game, later errors are ignored.
    if (g_ErrorAbort) return;
    if (message == nullptr) message = "";

    ErrorPlace place;
    g_ErrorHooks.getPlace(&place);
    ErrorContext context;
    // Without a context the report has no source position and no stack, and of the variables only
    // the globals are printed.
    bool hasContext = g_ErrorHooks.getContext(&context) && !context.frames.empty();

    // The index counts from 0 and the report from 1. A number found in a frame's name replaces
    // this one.
    int32_t action = place.actionIndex + 1;
    // The stack goes into a stream of its own because the walk settles the action number, which
    // the header needs, while the stack is printed after the header.
    TErrStreamConsole stack;
    if (hasContext) {
        const ErrorFrame& current = context.frames[0];
        TakeActionNumber(current.name, &action);
        if (context.frames.size() > 1) {
            stack.Output("%s\n", kDashLine.c_str());
            stack.Output("stack frame is\n%s (line %d)\n", current.name.c_str(), current.line);
            // Frame 0 is the code that failed and was printed above; the callers start at 1.
            for (size_t i = 1; i < context.frames.size(); ++i) {
                const ErrorFrame& frame = context.frames[i];
                if (!frame.hasCode) break;
                if (frame.hasDebugTable) {
                    stack.Output("called from - %s (line %d) - %s\n", frame.name.c_str(), frame.line,
                                 frame.sourceLine.c_str());
                } else {
                    stack.Output("%s\n", frame.name.c_str());
                }
                // Each matching caller overwrites the number, so the outermost object code reached
                // decides. For a script called from an event whose name ends in "_2", the report
                // says action number 2.
                TakeActionNumber(frame.name, &action);
            }
        }
    }

    const char* start = fatal ? "FATAL " : "";
    std::string header;
    char number[64];
    // Shader errors are headed FATAL whatever the fatal argument says; that argument still decides
    // what Code_Error_Show does.
    if (place.eventType == -1) {
        header = place.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                      : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        header += place.shaderName ? place.shaderName : "";
        header += "\n\n\n";
        header += message;
        header += "\n";
    } else if (place.eventType == 100000) {
        // For a time-line moment the step and the time line's name take the place of the event and
        // the object.
        header = start;
        header += "ERROR in\naction number ";
        std::snprintf(number, sizeof number, "%d", action);
        header += number;
        header += "\nat time step";
        std::snprintf(number, sizeof number, "%d", place.timeLineStep);
        header += number;
        header += "\nof time line ";
        header += g_ErrorHooks.timeLineName(place.timeLineIndex);
        header += ":\n\n\n";
        header += message;
    } else {
        header = start;
        header += "ERROR in\naction number ";
        std::snprintf(number, sizeof number, "%d", action);
        header += number;
        header += "\nof ";
        header += g_ErrorHooks.eventLongName(place.eventType, place.eventNumber);
        header += "\nfor object ";
        header += g_ErrorHooks.objectName(place.objectIndex);
        header += ":\n\n\n";
        header += message;
    }
    // Cutting the header alone keeps the source position, the closing line and the stack in the
    // report even after a huge message.
    if (header.size() > kHeaderLimit) header.resize(kHeaderLimit);

    TErrStreamConsole report;
    report.Output("%s\n", kHashLine.c_str());
    // In pieces, so the stream's per-piece cut leaves the whole header.
    for (size_t at = 0; at < header.size(); at += kStreamPiece / 2) {
        // The "%s" keeps percent signs in the message from being read as formats. Pieces are 8192
        // characters long, so the longest header of 32767 takes four.
        report.Output("%s", header.substr(at, kStreamPiece / 2).c_str());
    }
    report.Output("\n");
    if (hasContext) {
        const ErrorFrame& current = context.frames[0];
        if (current.hasDebugTable) {
            report.Output(" at %s (line %d) - %s\n", current.name.c_str(), current.line,
                          current.sourceLine.c_str());
        } else {
            report.Output("at %s\n", current.name.c_str());
        }
    }
    report.Output("%s\n", kHashLine.c_str());
    report.Output("%s", stack.Text() ? stack.Text() : "");

    // This may set g_ErrorAbort, yet the variables below are still printed, since DumpVariables
    // does not look at the flag. They reach the error console only, not the dialog or
    // g_LastErrorText.
    Code_Error_Show(report.Text(), fatal);

    if (hasContext) {
        DumpVariables("Local Variables : \n", context.locals);
        DumpVariables("Self Variables : \n", context.selfVars);
    }
    DumpVariables("Global Variables : \n", Variable_Globals);
}

void Code_Error_Show(const char* text, bool fatal) {
    if (g_ErrorAbort) return;
    if (text == nullptr) text = "";
    // Has to come before the dialog, so that a forced fatal error offers no way to ignore it.
    if (g_ErrorsFatal) fatal = true;

    g_ErrorHooks.leaveFullscreen();
    g_ErrorHooks.debugFormUpdate();

    if (g_ShowErrors) {
        if (fatal) {
            // The answer is not needed, as the error is fatal either way.
            Code_Error_ShowDialog(text, false);
        } else if (Code_Error_ShowDialog(text, true)) {
            // The user chose to abort at an error that could have been ignored, so it now ends the
            // game like a fatal one.
            fatal = true;
        }
    }

    g_ErrorHooks.ioClear();

    // The copy is made before the old text is freed, because text may be that old text.
    char* copy = Code_CopyText(text);
    MEM_FREE(g_LastErrorText);
    g_LastErrorText = copy;

    if (!g_ErrorsSuppressed) OutputConsole->Output("ERROR!!! :: %s\n", text);
    g_ErrorOccurred = 1;

    if (fatal) {
        // The function still returns to its caller: the end of the game is only requested here,
        // and the flag silences errors raised until it comes.
        g_ErrorAbort = 1;
        g_ErrorHooks.setRoomRequest(-400);
        g_ErrorHooks.postQuit();
    }
}

void Code_Error_ReportAndExit(const char* message) {
    // When an earlier fatal error has set g_ErrorAbort this reports nothing, but the process still
    // exits below.
    Code_Error_Report(message, true);
    std::fflush(stdout);
    std::exit(FATAL_EXIT_CODE);
}

// ---------------------------------------------------------------- the dialog

std::string Code_Error_DialogText(const char* text) {
    std::string out = "\r\n";
    out.append(43, '_');
    out += "\r\n";
    if (text == nullptr) return out;
    // Decides whether the end of the text needs a line break added.
    bool open = false; // a line has begun and not been ended
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            open = false;
            // Any two line-end characters in a row become one break, so "\r\n" counts once, but
            // "\n\n" loses its blank line as well. The three newlines after a report's header come
            // out as two breaks. Reading p[1] stays in bounds, as it is at worst the NUL.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            // A tab is a fixed seven spaces, whatever the column.
            out.append(7, ' ');
            open = true;
        } else {
            out += c;
            open = true;
        }
    }
    if (open) out += "\r\n";
    return out;
}

bool Code_Error_ShowDialog(const char* text, bool allowIgnore) {
    g_ErrorHooks.leaveFullscreen();
    // One form serves all errors, so its text and both flags are set anew each time.
    ErrorForm* form = ErrorForm_Get();
    form->text = Code_Error_DialogText(text);
    form->cleared = false;
    form->allowIgnore = allowIgnore ? 1 : 0;
    // Any answer but abort counts as carrying on.
    return form->Show() == DIALOG_ABORT;
}

int32_t ErrorForm::Show() {
    IDialogProvider* provider = Dialog_GetProvider();
    // Let a window that is about to lose its full-screen mode settle before a
    // dialog opens over it; a dialog that opens nowhere waits for nothing.
    if (g_ErrorHooks.pumpMessages != nullptr && provider->OpensWindows()) {
        Timing_Wait(100000);
        g_ErrorHooks.pumpMessages();
        Timing_Wait(100000);
        g_ErrorHooks.pumpMessages();
    }
    return provider->RunErrorDialog(*this);
}

void ErrorForm_Create() {
    // Made at first need and kept until Code_Error_End deletes it; a later ErrorForm_Get makes a
    // fresh one.
    if (s_errorForm == nullptr) s_errorForm = new ErrorForm();
}

ErrorForm* ErrorForm_Get() {
    ErrorForm_Create();
    return s_errorForm;
}

namespace {

void DumpVariables(const char* title, CVariableList* list) {
    // Returning before the first line is printed avoids a title with nothing under it.
    if (list == nullptr || list->IsEmpty()) return;
    OutputConsole->Output("%s\n", kDashLine.c_str());
    OutputConsole->Output("%s", title);
    list->Print(OutputConsole);
}

} // namespace
