// The file search over the save area and the program folder, other programs
// and the command line.
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "code/Code_Error.h"
#include "function/Function_File.h"
#include "function/Function_Math_Internal.h"
#include "io/IO_Window.h"
#include "io/LoadSave_Internal.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "runner/Kestrelon.h"

extern char** environ;

#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::Arg;
using math_detail::RoundArg;
using math_detail::SetReal;
using math_detail::SetText;
using math_detail::TextOf;
using math_detail::TruncArg;

namespace {

// ---------------------------------------------------------------- file search

constexpr uint32_t kAttributeMask = 0x37;
constexpr uint32_t kArchive = 0x20;

struct FileSearch {
    std::vector<std::string> names;
    size_t index = 0;
    bool active = false;
};

FileSearch g_search;

// A file-name pattern as the system's find functions read it: '*' any run of
// characters, '?' any one, letters in either case; "*.*" matches every name.
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        if (std::string(pattern) == "*.*") return true;
        for (const char* n = name;; ++n) {
            if (Matches(pattern + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                               std::tolower(static_cast<unsigned char>(*name))) {
        return false;
    }
    return Matches(pattern + 1, name + 1);
}

// Attribute bits of an entry, in the find functions' numbering.
uint32_t AttributesOf(const std::string& path, const char* name) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return 0;
    uint32_t bits = S_ISDIR(st.st_mode) ? FILE_ATTR_DIRECTORY : kArchive;
    if (name[0] == '.') bits |= FILE_ATTR_HIDDEN;
    if (access(path.c_str(), W_OK) != 0) bits |= FILE_ATTR_READONLY;
    return bits & kAttributeMask;
}

bool Passes(uint32_t bits, uint32_t attr) {
    if (bits & FILE_ATTR_DIRECTORY) return (attr & FILE_ATTR_DIRECTORY) != 0;
    return (attr & ~FILE_ATTR_DIRECTORY) == 0 || (bits & attr) != 0;
}

void Search(const std::string& mappedMask, uint32_t attr) {
    if (mappedMask.empty()) return;
    std::string mask = Kernel32_ToPosixPath(mappedMask.c_str());
    size_t slash = mask.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : mask.substr(0, slash));
    std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::string(name) == "." || std::string(name) == "..") continue;
        if (!Matches(pattern.c_str(), name)) continue;
        if (!Passes(AttributesOf(folder + "/" + name, name), attr)) continue;
        if (std::find(g_search.names.begin(), g_search.names.end(), name) == g_search.names.end()) {
            g_search.names.emplace_back(name);
        }
    }
    closedir(dir);
}

// ---------------------------------------------------------------- other programs

// Children started without waiting; reaped whenever another starts.
std::vector<pid_t> g_children;

void ReapChildren() {
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                     g_children.end());
}

// The words of an argument text: blanks separate them, double quotes group.
std::vector<std::string> SplitWords(const char* text) {
    std::vector<std::string> words;
    if (text == nullptr) return words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += static_cast<char>(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// True for an executable file, named by its path or found on the search path.
bool IsProgram(const std::string& name) {
    auto runnable = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name);
    const char* search = std::getenv("PATH");
    std::string folders = search != nullptr ? search : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string dir = folders.substr(start, end - start);
        if (!dir.empty() && runnable(dir + "/" + name)) return true;
        start = end + 1;
    }
    return false;
}

// Starts argv[0] with argv, never through a shell; names without a folder
// part are looked up on the search path.
bool Spawn(const std::vector<std::string>& words, const char* folder, pid_t* pid) {
    // A named file that cannot run is refused here: a failed start is not
    // reported back on every system.
    if (words[0].find('/') != std::string::npos && access(words[0].c_str(), X_OK) != 0) return false;
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string dir = folder != nullptr ? Kernel32_ToPosixPath(folder) : std::string();
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    int error = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

// The command-line entries, the program's own path first.
std::vector<std::string> CommandLineEntries() {
    std::vector<std::string> entries;
    int32_t position = 0;
    for (;;) {
        int32_t next = Runner_NextCommandLineToken(position, g_CommandLine);
        // Only blanks left ends the line; a quoted empty word is an entry.
        bool any = false;
        for (int32_t i = position; i < next && !any; ++i) any = static_cast<unsigned char>(g_CommandLine[i]) > 32;
        if (!any) break;
        entries.emplace_back(Runner_CommandLineWord());
        position = next;
    }
    return entries;
}

} // namespace

// ---------------------------------------------------------------- file search builtins

HANDLER(F_FileFindFirst) {
    g_search = FileSearch();
    SetText(result, "");
    const char* mask = TextOf(Arg(argc, args, 0));
    uint32_t attr = static_cast<uint32_t>(TruncArg(Arg(argc, args, 1).real));
    Search(LoadSave_Map(LoadSaveMapping::Save, mask, false), attr);
    Search(LoadSave_Map(LoadSaveMapping::Program, mask, false), attr);
    if (g_search.names.empty()) return;
    g_search.active = true;
    SetText(result, g_search.names[0].c_str());
}

HANDLER(F_FileFindNext) {
    (void)argc;
    (void)args;
    SetText(result, "");
    if (!g_search.active) return;
    if (g_search.index < g_search.names.size()) ++g_search.index;
    if (g_search.index < g_search.names.size()) SetText(result, g_search.names[g_search.index].c_str());
}

HANDLER(F_FileFindClose) {
    (void)result;
    (void)argc;
    (void)args;
    g_search = FileSearch();
}

// ---------------------------------------------------------------- other programs

bool File_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait) {
    if (program == nullptr || program[0] == '\0') return false;
    ReapChildren();
    std::vector<std::string> words = SplitWords(arguments);
    words.insert(words.begin(), Kernel32_ToPosixPath(program));
    pid_t pid = 0;
    if (!Spawn(words, folder, &pid)) return false;
    if (!wait) {
        g_children.push_back(pid);
        return true;
    }
    // The window stays responsive while the program runs.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool File_ShellOpen(const char* file, const char* parameters, const char* folder) {
    if (file == nullptr || file[0] == '\0') return false;
    ReapChildren();
    // A program runs with the parameters as its arguments; anything else (a
    // document, a web address) opens in the desktop's program for it, which
    // takes no parameters.
    std::vector<std::string> words = {"xdg-open", file};
    if (IsProgram(Kernel32_ToPosixPath(file))) {
        words = SplitWords(parameters);
        words.insert(words.begin(), Kernel32_ToPosixPath(file));
    }
    pid_t pid = 0;
    if (!Spawn(words, folder, &pid)) return false;
    g_children.push_back(pid);
    return true;
}

namespace {

void Execute(Value* result, const char* program, bool started) {
    SetReal(result, 0);
    if (started) return;
    SetReal(result, -1);
    DebugConsole->Output("Cannot execute %s\n", program != nullptr ? program : "");
}

} // namespace

HANDLER(F_ExecuteProgram) {
    const char* program = TextOf(Arg(argc, args, 0));
    std::string folder = Kernel32_GetCurrentDirectory();
    bool wait = Arg(argc, args, 2).real >= 0.5;
    Execute(result, program, File_ExecuteProgram(program, TextOf(Arg(argc, args, 1)), folder.c_str(), wait));
}

HANDLER(F_ExecuteShell) {
    const char* file = TextOf(Arg(argc, args, 0));
    std::string folder = Kernel32_GetCurrentDirectory();
    Execute(result, file, File_ShellOpen(file, TextOf(Arg(argc, args, 1)), folder.c_str()));
}

// ---------------------------------------------------------------- the command line

HANDLER(F_ParameterCount) {
    (void)argc;
    (void)args;
    SetReal(result, static_cast<double>(CommandLineEntries().size()));
}

HANDLER(F_ParameterString) {
    std::vector<std::string> entries = CommandLineEntries();
    int32_t n = RoundArg(Arg(argc, args, 0).real);
    if (n < 0 || n >= static_cast<int32_t>(entries.size())) {
        SetText(result, "");
        return;
    }
    std::string entry = entries[static_cast<size_t>(n)].substr(0, 1023);
    SetText(result, entry.data(), entry.size());
}
