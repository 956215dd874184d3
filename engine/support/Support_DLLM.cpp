// Defining and releasing library functions: the table of defined functions.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "io/LoadSave.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "runner/Kestrelon.h"
#include "support/Support_DLL.h"
#include "support/Support_FileM.h"

namespace {

// Entries are never removed while the game runs, so ids stay valid.
std::vector<ExternalFunction> s_functions;

bool HasFolder(const char* name) { return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr; }

bool Inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

std::string ProgramFolderOfExe() {
    std::string exe = Platform_ExePath();
    size_t cut = exe.find_last_of('/');
    return cut == std::string::npos ? std::string() : exe.substr(0, cut + 1);
}

// Beside the game file, then beside the program; a bare name found in
// neither is left to the system's search. The save area is writable by the
// game, so nothing is ever loaded from there. Empty when refused.
std::string ResolveLibrary(const char* name) {
    std::string path = LoadSave_ProgramPath(name);
    if (path.empty() || File_Exists(path.c_str()) == 0) {
        path.clear();
        if (!HasFolder(name)) {
            std::string beside = ProgramFolderOfExe() + name;
            path = File_Exists(beside.c_str()) != 0 ? beside : std::string(name);
        }
    }
    const char* save = File_GetSaveDirectory();
    if (save != nullptr && Inside(path, Kernel32_ToPosixPath(save))) return std::string();
    return path;
}

void* FindEntry(void* module, const char* function, int32_t argCount, const int32_t* kinds) {
    if (void* entry = dlsym(module, function)) return entry;
    // The standard-call decorated name counts 8 bytes a real, 4 a text.
    int32_t bytes = 0;
    for (int32_t i = 0; i < argCount; ++i) bytes += kinds[i] != 0 ? 4 : 8;
    char decorated[512];
    if (std::snprintf(decorated, sizeof decorated, "_%s@%d", function, bytes) >= int(sizeof decorated)) return nullptr;
    return dlsym(module, decorated);
}

} // namespace

int32_t DLL_Define(const char* library, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* kinds, int32_t resultKind) {
    if (library == nullptr || function == nullptr || argCount < 0 || argCount > DLL_MAX_ARGUMENTS) return -1;
    if (argCount > 0 && kinds == nullptr) return -1;
    if (argCount > DLL_MAX_MIXED_ARGUMENTS)
        for (int32_t i = 0; i < argCount; ++i)
            if (kinds[i] != 0) return -1;
    std::string path = ResolveLibrary(library);
    if (path.empty()) return -1;

    // Definitions in one library share its handle; a freed one loads again.
    void* module = nullptr;
    for (auto it = s_functions.rbegin(); it != s_functions.rend(); ++it) {
        if (it->libraryPath != path) continue;
        module = it->module;
        break;
    }
    if (module == nullptr) module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return -1;
    void* entry = FindEntry(module, function, argCount, kinds);
    if (entry == nullptr) return -1;

    ExternalFunction f;
    f.libraryPath = path;
    f.module = module;
    f.functionName = function;
    f.entry = entry;
    f.convention = convention;
    f.argCount = argCount;
    for (int32_t i = 0; i < argCount; ++i) f.argKinds[i] = kinds[i] != 0 ? 1 : 0;
    f.resultKind = resultKind != 0 ? 1 : 0;
    s_functions.push_back(std::move(f));
    return static_cast<int32_t>(s_functions.size()) - 1;
}

void DLL_Free(const char* library) {
    if (library == nullptr) return;
    std::string resolved = ResolveLibrary(library);
    void* released = nullptr;
    for (ExternalFunction& f : s_functions) {
        if (f.libraryPath != library && f.libraryPath != resolved) continue;
        if (released == nullptr && f.module != nullptr) released = f.module;
        f.module = nullptr;
    }
    if (released != nullptr) dlclose(released);
}

const ExternalFunction* DLL_Get(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(s_functions.size()) ? &s_functions[static_cast<size_t>(id)] : nullptr;
}

void DLL_FreeAll() { s_functions.clear(); }
