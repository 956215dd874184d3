/*
 * Reads the extension packages out of the container, binds their library functions, and answers
 * lookups by name or id and calls by id. Extension_Init registers the loading and preparation
 * steps with the runner. Loading fills the package table; preparation drops the packages of one
 * tag, sizes two tables indexed by function id and defines the library functions in them. Calls
 * then go through those tables, so they work only after preparation. Each file may also name an
 * initialization and a finalization function, run by name as a script or as a function of its
 * package.
 */
#include "extension/Extension_Main.h"

#include <cstdio>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "extension/Extension_Class.h"
#include "object/Object_Instance.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Main.h"
#include "support/Support_DLL.h"
#include "support/Support_FileM.h"

namespace {

// Packages with this tag are loaded like the others and then removed by Extension_Prepare.
constexpr const char* kDroppedTag = "ZubaGames";
// Ids index the per-id tables: a larger one is refused rather than allocated.
constexpr int32_t kMaxFunctionId = 0xFFFF;

enum FunctionState : int32_t {
    STATE_EXTERNAL = 0,
    STATE_SCRIPT = 1,
    STATE_PLACEHOLDER = 2,
};

// Empty slots for missing and dropped packages.
std::vector<std::unique_ptr<CExtensionPackage>> s_packages;
// This table and s_states always have the same length. Both are empty until Extension_Prepare, so
// KnownId refuses each id before that.
std::vector<int32_t> s_externalIds; // by function id: the Support_DLL id, -1 none
std::vector<int32_t> s_states;

// Clears ok on failure but never sets it, so several reads can share one flag that is tested once
// at the end.
std::string TextAt(const CWadReader& whole, uint32_t field, bool* ok) {
    const char* text = nullptr;
    if (!whole.String(field, &text)) *ok = false;
    return text != nullptr ? text : "";
}

// The record is 24 bytes: name, id, kind, result kind, external name and argument count, 4 bytes
// each. The argument kinds follow directly, 4 bytes each.
bool ReadFunction(const CWadReader& whole, uint32_t at, CExtensionFunction* f) {
    bool ok = whole.Check(at, 24, "an extension function record");
    if (!ok) return false;
    f->name = TextAt(whole, at, &ok);
    ok = ok && whole.I32(at + 4, &f->id) && whole.I32(at + 8, &f->kind) && whole.I32(at + 12, &f->resultKind);
    f->externalName = TextAt(whole, at + 16, &ok);
    ok = ok && whole.I32(at + 20, &f->argCount);
    if (!ok) return false;
    // The id becomes an index and sets the table size in Extension_Prepare, so this limit holds
    // the tables to 65536 entries.
    if (f->id < 0 || f->id > kMaxFunctionId) {
        Runner_Log("Extension function %s has the id %d, outside 0 to %d.\n", f->name.c_str(), f->id, kMaxFunctionId);
        return false;
    }
    // A negative count is kept in argCount but has no kinds behind it.
    int32_t kinds = f->argCount > 0 ? f->argCount : 0;
    // The kinds must all lie within the data, even those past the 16 that are kept. The size is
    // worked out in 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32.
    if (!whole.Check(at + 24, uint64_t(kinds) * 4, "the argument kinds of an extension function")) return false;
    for (int32_t i = 0; i < kinds && i < EXTENSION_MAX_KINDS; ++i)
        if (!whole.I32(at + 24 + 4 * uint32_t(i), &f->argKinds[i])) return false;
    return true;
}

// The finalization name comes before the initialization name in the record.
bool ReadFile(const CWadReader& whole, uint32_t at, CExtensionFile* file) {
    bool ok = whole.Check(at, 20, "an extension file record");
    if (!ok) return false;
    file->fileName = TextAt(whole, at, &ok);
    file->finalFunction = TextAt(whole, at + 4, &ok);
    file->initFunction = TextAt(whole, at + 8, &ok);
    std::vector<uint32_t> functions;
    if (!ok || !whole.I32(at + 12, &file->kind) || !whole.List(at + 16, &functions)) return false;
    file->functions.resize(functions.size());
    for (size_t i = 0; i < functions.size(); ++i) {
        // An empty function entry fails the whole load, unlike an empty file or package entry,
        // which is passed over.
        if (functions[i] == 0) {
            Runner_Log("An extension file lists an empty function record.\n");
            return false;
        }
        if (!ReadFunction(whole, functions[i], &file->functions[i])) return false;
    }
    return true;
}

bool ReadPackage(const CWadReader& whole, uint32_t at, CExtensionPackage* package) {
    bool ok = whole.Check(at, 12, "an extension package record");
    if (!ok) return false;
    package->tag = TextAt(whole, at, &ok);
    package->name = TextAt(whole, at + 4, &ok);
    std::vector<uint32_t> files;
    if (!ok || !whole.List(at + 8, &files)) return false;
    package->files.resize(files.size());
    // A zero entry leaves a default file in place: no functions and empty names, so the later
    // passes find nothing to do in it.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] != 0 && !ReadFile(whole, files[i], &package->files[i])) return false;
    return true;
}

// The first kept package that has a function of the id, and that function.
const CExtensionFunction* FunctionOfId(int32_t id, bool needCount) {
    // Ids may repeat; the first match in package, file and function order wins. With needCount,
    // functions whose argument count is negative are passed over.
    for (const auto& package : s_packages) {
        if (package == nullptr) continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& f : file.functions)
                if (f.id == id && (!needCount || f.argCount >= 0)) return &f;
    }
    return nullptr;
}

const CExtensionFunction* FunctionInPackage(const CExtensionPackage& package, const std::string& name) {
    for (const CExtensionFile& file : package.files)
        for (const CExtensionFunction& f : file.functions)
            if (f.name == name) return &f;
    return nullptr;
}

bool KnownId(int32_t id) { return id >= 0 && id < static_cast<int32_t>(s_states.size()); }

// Runs the script or the package's library function of the name.
bool RunFileFunction(const CExtensionPackage& package, const std::string& name, const char* missingFormat) {
    // No instance of the game is involved, so a temporary one stands as both instances for the
    // script.
    Instance temporary(0, 0, 0, 0, false);
    Value args[DLL_MAX_ARGUMENTS] = {};
    Value result{VALUE_REAL, nullptr, 0};
    bool ok = true;
    // A script of this name is preferred to a library function of the same name in the package.
    int32_t script = Script_Find(name.c_str());
    if (script >= 0) {
        if (!Script_Execute(script, &temporary, &temporary, 0, &result, args)) {
            Code_Error_Show(g_LastErrorText != nullptr ? g_LastErrorText : "", true);
            ok = false;
        }
    } else if (const CExtensionFunction* f = FunctionInPackage(package, name)) {
        // A function that is not external, such as a placeholder, is skipped and still counts as
        // success. The outcome of a library call is not looked at either.
        if (KnownId(f->id) && s_states[size_t(f->id)] == STATE_EXTERNAL)
            DLL_Call(s_externalIds[size_t(f->id)], 0, args, &result);
    } else {
        char message[600];
        // missingFormat must hold exactly one %s. A very long name is cut to fit the buffer.
        std::snprintf(message, sizeof message, missingFormat, name.c_str());
        Code_Error_Show(message, true);
        ok = false;
    }
    // Reached on each path, so a result the script or library left is freed even after an error.
    Value_Free(&result);
    return ok;
}

// Goes through the files in stored order and stops at the first failure, leaving the functions
// after it unrun.
bool RunFileFunctions(bool init) {
    for (const auto& package : s_packages) {
        if (package == nullptr) continue;
        for (const CExtensionFile& file : package->files) {
            const std::string& name = init ? file.initFunction : file.finalFunction;
            if (name.empty()) continue;
            if (!RunFileFunction(*package, name,
                                 init ? "Could not locate initialization function %s"
                                      : "Could not locate finalization function %s"))
                return false;
        }
    }
    return true;
}

// The tables are cleared together because the id tables describe the packages. Pointers handed out
// by Extension_GetPackage and Extension_GetName end here.
void ResetPackages() {
    s_packages.clear();
    s_externalIds.clear();
    s_states.clear();
}

} // namespace

bool Extension_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    ResetPackages();
    Wad_SetChunk("EXTN");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    CWadReader whole = chunk.Whole();
    s_packages.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // An empty record keeps its slot as null, so package indexes match the positions in the
        // chunk.
        if (records[i] == 0) continue;
        auto package = std::make_unique<CExtensionPackage>();
        if (!ReadPackage(whole, records[i], package.get())) {
            // One bad package discards those already read: a load leaves either the full set or
            // nothing.
            ResetPackages();
            return false;
        }
        s_packages[i] = std::move(package);
    }
    return true;
}

// Needs two passes: the id tables can be sized only once the largest id among the kept packages is
// known.
bool Extension_Prepare() {
    int32_t largest = 0;
    for (auto& package : s_packages) {
        // The slot is emptied, not erased, so the indexes of the other packages do not move.
        if (package != nullptr && package->tag == kDroppedTag) package.reset();
        if (package == nullptr) continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& f : file.functions)
                if (f.id > largest) largest = f.id;
    }
    // Largest ids 3 and 7 give 8 entries, and the ids between stay at -1. With no functions at all
    // there is still one entry, for id 0.
    s_externalIds.assign(size_t(largest) + 1, -1);
    s_states.assign(size_t(largest) + 1, STATE_EXTERNAL);

    for (auto& package : s_packages) {
        if (package == nullptr) continue;
        for (CExtensionFile& file : package->files) {
            for (CExtensionFunction& f : file.functions) {
                // The package lives on the heap behind its unique_ptr, so this pointer stays valid
                // until the package is reset.
                f.package = package.get();
                if (file.kind == EXTENSION_FILE_LIBRARY) {
                    // The folder and the file name are joined with no separator put between them.
                    std::string path = std::string(File_GetProgramFolder()) + file.fileName;
                    int32_t kinds[EXTENSION_MAX_KINDS] = {};
                    // The file marks text as 1 and uses other numbers for the rest; the definition
                    // gets 1 for text and 0 otherwise, so the default 2 becomes 0.
                    for (int32_t i = 0; i < EXTENSION_MAX_KINDS; ++i) kinds[i] = f.argKinds[i] == 1 ? 1 : 0;
                    int32_t convention = f.kind == EXTENSION_KIND_CDECL ? DLL_CDECL : DLL_STDCALL;
                    // A function that cannot be defined answers real 0 when called.
                    s_externalIds[size_t(f.id)] = DLL_Define(path.c_str(), f.externalName.c_str(), convention,
                                                             f.argCount, kinds, f.resultKind == 1 ? 1 : 0);
                    s_states[size_t(f.id)] = STATE_EXTERNAL;
                } else if (file.kind == EXTENSION_FILE_PLACEHOLDER) {
                    s_states[size_t(f.id)] = STATE_PLACEHOLDER;
                }
                // Script-code files carry no code in this format: they stay
                // external with no function behind them.
            }
        }
    }
    return true;
}

// Names must match exactly, and the first package that has the name wins. A null or unknown name
// gives -1.
int32_t Extension_FindFunction(const char* name) {
    if (name == nullptr) return -1;
    for (const auto& package : s_packages) {
        if (package == nullptr) continue;
        if (const CExtensionFunction* f = FunctionInPackage(*package, name)) return f->id;
    }
    return -1;
}

// The answer -100 stands for an unknown id and also for a function whose stored count is negative,
// since the lookup passes over those.
int32_t Extension_GetArgCount(int32_t id) {
    const CExtensionFunction* f = FunctionOfId(id, true);
    return f != nullptr ? f->argCount : -100;
}

// The text belongs to the loaded package and is valid until the packages are reset.
const char* Extension_GetName(int32_t id) {
    for (const auto& package : s_packages) {
        if (package == nullptr) continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& f : file.functions)
                if (f.id == id && !f.name.empty()) return f.name.c_str();
    }
    return nullptr;
}

// True means that the id was handled, not that the library call succeeded. A placeholder leaves
// result as the caller set it.
bool Extension_CallExternal(int32_t id, int32_t argc, Value* args, Value* result) {
    if (!KnownId(id)) return false;
    switch (s_states[size_t(id)]) {
    case STATE_EXTERNAL: DLL_Call(s_externalIds[size_t(id)], argc, args, result); return true;
    case STATE_PLACEHOLDER: return true;
    default: return false;
    }
}

bool Extension_Call(int32_t id, Instance*, Instance*, int32_t argc, Value* args, Value* result) {
    // Without script code the tree interpreter's call is the bytecode one.
    return Extension_CallExternal(id, argc, args, result);
}

bool Extension_RunInitFunctions() { return RunFileFunctions(true); }

bool Extension_RunFinalFunctions() { return RunFileFunctions(false); }

// Null means either an index out of range or a slot whose package was empty or dropped, so callers
// walking the indexes must test each one.
const CExtensionPackage* Extension_GetPackage(int32_t index) {
    return index >= 0 && index < Extension_PackageCount() ? s_packages[size_t(index)].get() : nullptr;
}

// Counts the emptied slots too, which makes it the bound for indexes and not the number of usable
// packages.
int32_t Extension_PackageCount() { return static_cast<int32_t>(s_packages.size()); }

// Must run before the container is read, since loading and preparation happen through these hooks.
// ResetPackages is handed over as well, beside the reader.
void Extension_Init() {
    ResetPackages();
    Runner_SetChunkReader(WAD_PASS_WALK, "EXTN", Extension_Load, ResetPackages);
    Runner_SetPrepareHook(PREPARE_EXTENSIONS, Extension_Prepare);
}

void Extension_Free() { ResetPackages(); }
