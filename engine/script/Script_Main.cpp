/*
 * Keeps the table of the game's scripts and runs them by index. Script_Load rebuilds two parallel
 * arrays, scripts and name copies, from the container; Script_Prepare must follow before anything
 * can run. Script_Execute then swaps the shared Argument values for the call's own and puts the
 * old ones back afterwards. An index is the record's position in the list, so a slot may be null
 * and the lookups allow for that.
 */
#include "script/Script_Main.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Class.h"
#include "variable/Variable_Main.h"

CScript** g_Scripts = nullptr;
char** g_ScriptNames = nullptr;
int32_t g_ScriptCount = 0;

namespace {

constexpr size_t kScriptErrorLimit = 1024;

// "In script name:" over the failed call's error. When that is too long the
// lines the calls below added go first, so that the reason at the end stays.
std::string ScriptErrorText(const char* name, const char* inner) {
    std::string prefix = std::string("In script ") + name + ":\n";
    std::string_view rest = inner != nullptr ? inner : "";
    // At most 1023 characters are kept. With a 20-character prefix and 1010 characters of inner
    // text, dropping a leading "In script b:" line (13 with its newline) leaves 1017, which fits.
    while (prefix.size() + rest.size() > kScriptErrorLimit - 1 && rest.starts_with("In script ")) {
        size_t end = rest.find('\n');
        // npos + 1 wraps to 0, so without this exit the loop would remove nothing and never end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::string text = prefix;
    text += rest;
    // Last resort when the name or the reason alone is too long: here the end is cut.
    if (text.size() > kScriptErrorLimit - 1) text.resize(kScriptErrorLimit - 1);
    return text;
}

} // namespace

void Script_DeleteAll() {
    for (int32_t i = 0; i < g_ScriptCount; ++i) {
        delete g_Scripts[i];
        if (g_ScriptNames != nullptr) MEM_FREE(g_ScriptNames[i]);
    }
    MEM_FREE(g_Scripts);
    MEM_FREE(g_ScriptNames);
    g_Scripts = nullptr;
    g_ScriptNames = nullptr;
    // With the count at 0 every index is out of range for Script_Get, and a repeated call walks no
    // slots.
    g_ScriptCount = 0;
}

bool Script_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Script_DeleteAll();
    Wad_SetChunk("SCPT");
    std::vector<uint32_t> records;
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &records)) {
        DebugConsole->Output("SCPT: script list does not fit its chunk\n");
        return false;
    }
    if (records.empty()) return true;
    size_t count = records.size();
    // Both arrays have to start out null: skipped records and a load that stops halfway leave
    // slots unwritten, which Script_DeleteAll and the lookups still read.
    g_Scripts = static_cast<CScript**>(MEM_ALLOC(count * sizeof(CScript*), true));
    g_ScriptNames = static_cast<char**>(MEM_ALLOC(count * sizeof(char*), true));
    // Set before the loop so that Script_DeleteAll, on a failure below, also frees the scripts
    // already loaded.
    g_ScriptCount = static_cast<int32_t>(count);

    CWadReader whole(container);
    for (size_t i = 0; i < count; ++i) {
        uint32_t record = records[i];
        // An empty record keeps its slot, so later indices do not shift: in {a, 0, b}, b stays
        // script 2.
        if (record == 0) continue;
        const char* name;
        if (!whole.Check(record, 8, "a script record") || !whole.String(record, &name)) {
            Script_DeleteAll();
            DebugConsole->Output("SCPT: script record %zu lies outside the container\n", i);
            return false;
        }
        CScript* script = new CScript(nullptr);
        if (!script->Load(container, record)) {
            // Not in the table yet, so Script_DeleteAll would miss it.
            delete script;
            Script_DeleteAll();
            return Wad_Refuse(record + 4, "the code of script %zu does not lie inside the file", i);
        }
        g_Scripts[i] = script;
        g_ScriptNames[i] = Code_CopyText(script->GetName());
    }
    return true;
}

// Stops at the first script that fails, leaving the later ones unprepared.
bool Script_Prepare() {
    for (int32_t i = 0; i < g_ScriptCount; ++i) {
        CScript* script = g_Scripts[i];
        if (script == nullptr) continue;
        if (!script->Prepare()) {
            const char* name = script->GetName() != nullptr ? script->GetName() : "";
            const char* error = g_LastCompileError != nullptr ? g_LastCompileError : "";
            std::string text = "COMPILATION ERROR in Script: ";
            text += name;
            text += "\n";
            text += error;
            Code_Error_Show(text.c_str(), true);
            return false;
        }
    }
    return true;
}

bool Script_Exists(int32_t index) { return Script_Get(index) != nullptr; }

CScript* Script_Get(int32_t index) {
    if (index < 0 || index >= g_ScriptCount) return nullptr;
    return g_Scripts[index];
}

const char* Script_GetName(int32_t index) {
    // The existence test comes first because it also keeps the index inside g_ScriptNames.
    if (!Script_Exists(index) || g_ScriptNames[index] == nullptr) return "<undefined>";
    return g_ScriptNames[index];
}

// Case-sensitive; of two scripts with the same name the lower index wins.
int32_t Script_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < g_ScriptCount; ++i) {
        if (g_Scripts[i] != nullptr && g_ScriptNames[i] != nullptr && std::strcmp(g_ScriptNames[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

void Script_Free() { Script_DeleteAll(); }

void Script_End() { Script_DeleteAll(); }

// Returns false without touching the arguments when there is nothing to run. The previous
// arguments are held in this call's own locals, so scripts can call each other or themselves.
bool Script_Execute(int32_t index, Instance* self, Instance* other, int32_t argc, Value* result, Value* args) {
    CScript* script = Script_Get(index);
    // A script whose code entry has no native function has nothing to run.
    if (script == nullptr || (script->GetCode() == nullptr &&
                              (script->m_native == nullptr || script->m_native->function == nullptr))) {
        return false;
    }
    // Only 16 argument values exist.
    if (argc < 0 || args == nullptr) argc = 0;
    if (argc > ARGUMENT_COUNT) argc = ARGUMENT_COUNT;

    // The new values are copied before any argument is released, so args may
    // be the argument values themselves.
    Value saved[ARGUMENT_COUNT] = {};
    // Slots from argc up stay empty, so the script does not see its caller's leftovers: with argc
    // 2, Argument[2] to Argument[15] are blank.
    Value incoming[ARGUMENT_COUNT] = {};
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) Value_Copy(&saved[i], &Argument[i]);
    for (int32_t i = 0; i < argc; ++i) Value_Copy(&incoming[i], &args[i]);
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) {
        Value_Free(&Argument[i]);
        // A plain assignment hands the copy over to Argument, which is why incoming is not freed.
        Argument[i] = incoming[i];
    }
    const int32_t savedCount = Argument_Count;
    Argument_Count = argc;

    bool ok = true;
    if (CCode* code = script->GetCode()) {
        if (!g_CodeExecutor.executeForValue(self, other, code, result)) {
            // The text is built before the old error is freed, since it reads from it. In nested
            // calls each level adds its line on top, so the outermost script comes first.
            std::string text = ScriptErrorText(Script_GetName(index), g_LastCompileError);
            MEM_FREE(g_LastCompileError);
            g_LastCompileError = Code_CopyText(text.c_str());
            ok = false;
        }
    } else {
        // A native function gets pointers to all the argument slots, not just the first argc, and
        // this path reports no failure.
        Value* pointers[ARGUMENT_COUNT];
        for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) pointers[i] = &Argument[i];
        auto function = reinterpret_cast<CompiledScriptFunction>(script->m_native->function);
        function(self, other, result, argc, pointers);
    }

    // Reached after success and failure alike; whatever the script wrote to its arguments is
    // dropped here.
    Argument_Count = savedCount;
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) {
        Value_Free(&Argument[i]);
        Argument[i] = saved[i];
    }
    return ok;
}
