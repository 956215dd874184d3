/*
 * Stores the command line, cuts it into words and turns the words into runner options. The parser
 * walks its text with one position that the tokenizer advances, each word passing through a shared
 * buffer that the next call overwrites. Switches are first gathered in the options record and
 * handed to the modules they steer only after the last word.
 */
#include <cstring>
#include <string>

#include "function/Function_Misc.h"
#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/VM_Exec.h"
#include "graphics/Graphics_Display.h"
#include "io/IO_Main.h"
#include "option/Option_Main.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"

char g_CommandLine[COMMAND_LINE_SIZE];
RunnerOptions g_RunnerOptions;

namespace {

char s_word[COMMAND_LINE_WORD_SIZE];
std::string s_inputFile;
std::string s_errorLogFile;
std::string s_debugLogFile;

// Blank and control characters end a word; bytes from 0x80 belong to it, so
// paths in any code page stay whole.
bool IsBreak(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

} // namespace

void Runner_SetCommandLine(const char* text) {
    if (text == nullptr) text = "";
    size_t n = std::strlen(text);
    // Longer text is cut to 8,191 characters, leaving room for the NUL. The copy allows overlap,
    // so the text may be the store itself.
    if (n > size_t(COMMAND_LINE_SIZE - 1)) n = size_t(COMMAND_LINE_SIZE - 1);
    std::memmove(g_CommandLine, text, n);
    g_CommandLine[n] = 0;
}

void Runner_SetCommandLineFromArgs(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) line += ' ';
        // An empty argument must be quoted or it would vanish between two blanks. The arguments
        // -game and my game.win become -game "my game.win", which the tokenizer splits back into
        // the same two words.
        bool quote = *arg == 0;
        for (const char* p = arg; *p != 0 && !quote; ++p) quote = IsBreak(*p);
        if (quote) line += '"';
        line += arg;
        if (quote) line += '"';
    }
    Runner_SetCommandLine(line.c_str());
}

// Skips leading blanks, then reads up to the next blank outside quotes. For -game "my game.win",
// position 0 gives the word -game and returns 5; position 5 gives my game.win and returns 19, the
// closing NUL. A null text or negative position gives an empty word and comes back unchanged.
int32_t Runner_NextCommandLineToken(int32_t position, const char* text) {
    s_word[0] = 0;
    if (text == nullptr || position < 0) return position;
    int32_t at = position;
    if (text[at] == 0) return at;
    while (text[at] != 0 && IsBreak(text[at])) ++at;
    int32_t length = 0;
    bool quoted = false;
    while (text[at] != 0 && (quoted || !IsBreak(text[at]))) {
        if (text[at] == '"') {
            // A quote only switches the mode and is not stored, so it may stand inside a word: a"b
            // c"d reads as ab cd.
            quoted = !quoted;
        } else if (length < COMMAND_LINE_WORD_SIZE - 1) {
            s_word[length++] = text[at];
        }
        ++at;
    }
    s_word[length] = 0;
    return at;
}

const char* Runner_CommandLineWord() { return s_word; }

const char* Runner_InputFileName() { return s_inputFile.c_str(); }
const char* Runner_ErrorLogFileName() { return s_errorLogFile.c_str(); }
const char* Runner_DebugLogFileName() { return s_debugLogFile.c_str(); }

void Runner_ParseCommandLine(const char* text) {
    RunnerOptions& o = g_RunnerOptions;
    // Only the options listed here go back to their defaults. Trace, error display, Steam, the
    // graphics switches and the two log files keep their values when a second text is parsed.
    o.debugMode = false;
    o.externalCallMode = false;
    o.record = false;
    o.playback = false;
    o.noAudio = false;
    o.inAWindow = false;
    o.debugOverlayFlags = 0;
    o.newExecution = true;
    s_inputFile.clear();
    if (text == nullptr) text = "";

    int32_t at = 0;
    // Returns a copy because the shared word is overwritten by the next call. A switch that takes
    // a file name calls this again; at the end of the text it gets an empty name.
    auto nextWord = [&]() -> std::string {
        at = Runner_NextCommandLineToken(at, text);
        return s_word;
    };
    // Trailing blanks yield one last empty word, which matches no switch. Unknown words are passed
    // over in the same way.
    while (text[at] != 0) {
        std::string word = nextWord();
        if (word == "-debug") {
            // Has an effect only while no game file is known, so its place relative to -game
            // matters, and a name set before parsing switches it off.
            if (Runner_GetGameFileName() == nullptr) {
                o.debugMode = true;
                o.debugOverlayFlags = 2;
                Debug_EnableErrorHook();
            }
        } else if (word == "-trace") {
            o.trace = true;
        } else if (word == "-ext") {
            o.externalCallMode = true;
        } else if (word == "-noerrors") {
            o.showErrors = false;
        } else if (word == "-oldexec") {
            o.newExecution = false;
        } else if (word == "-noaudio") {
            o.noAudio = true;
        } else if (word == "-inawindow") {
            o.inAWindow = true;
        } else if (word == "-game") {
            std::string file = nextWord();
            const char* known = Runner_GetGameFileName();
            if (known == nullptr) {
                Runner_SetGameFileName(file.c_str());
            } else if (std::strcmp(known, Platform_DefaultGameFile()) == 0) {
                // The start-up order stands; the player learns why the file was not run.
                Runner_Log("-game %s passed over: a \"data.win\" stands beside the program (%s)\n", file.c_str(),
                           known);
            }
        } else if (word == "-record") {
            o.record = true;
            s_inputFile = nextWord();
        } else if (word == "-steam") {
            o.steam = true;
        } else if (word == "-software") {
            o.softwareVertexProcessing = true;
        } else if (word == "-intel") {
            o.intelWorkaround[0] = o.intelWorkaround[1] = true;
        } else if (word == "-vanillaGFX") {
            o.workaroundsOff = true;
        } else if (word == "-playback") {
            o.playback = true;
            s_inputFile = nextWord();
        } else if (word == "-output") {
            o.errorLog = true;
            s_errorLogFile = nextWord();
        } else if (word == "-debugoutput") {
            o.debugLog = true;
            s_debugLogFile = nextWord();
        }
    }

    // The modules each switch steers.
    g_ShowErrors = o.showErrors ? 1 : 0;
    g_CodeUseVM = o.newExecution;
    g_VMTrace = o.trace;
    Option_SetInAWindow(o.inAWindow);
    IO_SetRecordPlayback(o.record, o.playback, s_inputFile.c_str());
    Display_SetSoftwareSwitch(o.softwareVertexProcessing);
    Display_SetIntelSwitch(o.intelWorkaround[0]);
    Display_SetVanillaSwitch(o.workaroundsOff);
    Console_SetOutputFile(o.errorLog ? s_errorLogFile.c_str() : nullptr);
    Console_SetDebugOutputFile(o.debugLog ? s_debugLogFile.c_str() : nullptr);
}
