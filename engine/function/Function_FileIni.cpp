/*
 * Script builtins that test for a file, read an environment variable and work on one current INI,
 * which all of them share through g_current. Opening an INI flushes and drops the one before it;
 * the read, write, test and delete builtins then pass through HaveIni before they touch that
 * object, and closing hands its flushed text back as the result. Arguments are checked for count
 * and kind before their text or number is used. SetReal and SetText store the answers and deal
 * with whatever the result held before.
 */
#include "function/Function_FileIni.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "io/LoadSave_Internal.h"
#include "platform/kernel32/Kernel32_Environment.h"

#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

namespace {

IniFile* g_current = nullptr;

// The old value is freed first, because the next lines overwrite the pointer to it.
void SetReal(Value* result, double x) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// The result's own text block is reused when the text fits.
void SetText(Value* result, const char* text) {
    size_t n = text != nullptr ? std::strlen(text) : 0;
    char* block = nullptr;
    // A block of 16 bytes takes a text of up to 15 characters plus its terminator. A text that
    // lies inside this very block fits as well, so it takes this branch and is not freed before it
    // is copied.
    if (result->IsString() && result->ref != nullptr && MemoryManager::GetSize(result->ref) >= n + 1) {
        block = static_cast<char*>(result->ref);
    } else {
        Value_Free(result);
        // An empty text gets no block: the result is then a string whose ref is null.
        if (n > 0) block = static_cast<char*>(MEM_ALLOC(n + 1, false));
    }
    if (block != nullptr) {
        // The text may overlap the block it is copied into, which memcpy would not allow.
        if (n > 0) std::memmove(block, text, n);
        block[n] = '\0';
    }
    result->kind = VALUE_STRING;
    result->ref = block;
    result->real = 0;
}

// The index is tested first, so an argument beyond argc counts as the wrong kind and is not read.
bool IsString(int32_t argc, const Value* args, int32_t i) { return i < argc && args[i].IsString(); }
bool IsReal(int32_t argc, const Value* args, int32_t i) { return i < argc && args[i].IsReal(); }

// Names that are not texts name no section or key.
bool AllStrings(int32_t argc, const Value* args, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (!IsString(argc, args, i)) return false;
    }
    return true;
}

// An argument taken as text whatever its kind: only a string has one.
const char* TextArg(int32_t argc, const Value* args, int32_t i) {
    return IsString(argc, args, i) ? args[i].Str() : nullptr;
}

void CloseCurrent() {
    if (g_current == nullptr) return;
    // Flush returns a text the caller has to free; nobody wants it here, while F_IniClose makes it
    // the result.
    MEM_FREE(g_current->Flush());
    delete g_current;
    g_current = nullptr;
}

bool HaveIni(const char* message) {
    if (g_current != nullptr) return true;
    Code_Error_Report(message, false);
    return false;
}

constexpr const char* kNoIniToRead = "Trying to read from undefined INI file";
constexpr const char* kNoIniToChange = "Trying to change undefined INI file";

} // namespace

// ---------------------------------------------------------------- files and environment

HANDLER(F_FileExists) {
    const char* name = TextArg(argc, args, 0);
    std::string save = LoadSave_Map(LoadSaveMapping::Save, name, false);
    std::string program = LoadSave_Map(LoadSaveMapping::Program, name, false);
    // One refused mapping is normal, so a refusal is reported only when both areas turn the name
    // down.
    if (save.empty() && program.empty() && name != nullptr) LoadSave_ReportRefused(name);
    SetReal(result, LoadSave_PathReadable(save) || LoadSave_PathReadable(program) ? 1 : 0);
}

HANDLER(F_EnvironmentGetVariable) {
    std::string value;
    const char* name = TextArg(argc, args, 0);
    // An unset variable and a name that is not a string both give the empty string.
    SetText(result, name != nullptr && Kernel32_GetEnvironmentVariable(name, &value) ? value.c_str() : nullptr);
}

// ---------------------------------------------------------------- INI

IniFile* Ini_Current() { return g_current; }

void Ini_Free() {
    delete g_current;
    g_current = nullptr;
}

HANDLER(F_IniOpenFromString) {
    (void)result;
    CloseCurrent();
    g_current = new IniFile(nullptr, false);
    g_current->OpenFromString(TextArg(argc, args, 0));
}

HANDLER(F_IniOpen) {
    (void)result;
    if (argc != 1 || !args[0].IsString()) {
        Code_Error_Report("invalid parameter", true);
        return;
    }
    const char* name = args[0].Str();
    // Both checks stand before CloseCurrent, so a call without a usable name leaves the open INI
    // as it is.
    if (name == nullptr) return;
    CloseCurrent();
    g_current = new IniFile(name, false);
}

HANDLER(F_IniClose) {
    (void)argc;
    (void)args;
    if (g_current == nullptr) {
        SetText(result, nullptr);
        return;
    }
    char* text = g_current->Flush();
    // SetText copies the text, so it can be freed right after but not before.
    SetText(result, text);
    MEM_FREE(text);
    delete g_current;
    g_current = nullptr;
}

HANDLER(F_IniReadString) {
    if (!HaveIni(kNoIniToRead)) return;
    if (!IsString(argc, args, 0) || !IsString(argc, args, 1) || !IsString(argc, args, 2)) {
        Code_Error_Report("ini_read_string wrong type of arguments", false);
        SetText(result, nullptr);
        return;
    }
    // The default may be the result's own text, so it is copied first.
    const char* found = g_current->ReadString(args[0].Str(), args[1].Str(), args[2].Str());
    std::string value = found != nullptr ? found : "";
    SetText(result, value.c_str());
}

HANDLER(F_IniReadReal) {
    SetReal(result, 0);
    if (!IsString(argc, args, 0) || !IsString(argc, args, 1) || !IsReal(argc, args, 2)) {
        Code_Error_Report("ini_read_real wrong type of arguments", false);
        return;
    }
    // Wrong argument kinds give 0, but once the kinds are right the default is the answer, even
    // with no INI open: a default of 5 then gives 5 along with the error.
    double fallback = args[2].real;
    if (!HaveIni(kNoIniToRead)) {
        SetReal(result, fallback);
        return;
    }
    IniKey* key = g_current->FindKey(args[0].Str(), args[1].Str());
    // atof reads a leading number, so "12abc" gives 12. A key that exists without a number in it
    // gives 0 and not the default.
    SetReal(result, key != nullptr ? std::atof(key->value) : fallback);
}

HANDLER(F_IniWriteString) {
    (void)result;
    if (!HaveIni(kNoIniToRead)) return;
    if (!IsString(argc, args, 0) || !IsString(argc, args, 1) || !IsString(argc, args, 2)) {
        Code_Error_Report("Wrong argument types for ini_write_string", false);
        return;
    }
    g_current->WriteString(args[0].Str(), args[1].Str(), args[2].Str());
}

HANDLER(F_IniWriteReal) {
    (void)result;
    if (!HaveIni(kNoIniToRead)) return;
    if (!IsString(argc, args, 0) || !IsString(argc, args, 1) || !IsReal(argc, args, 2)) {
        Code_Error_Report("Wrong argument types for ini_write_real", false);
        return;
    }
    // The first call only measures, as "%f" has no small upper bound: 0.5 becomes "0.500000", 8
    // characters, while 1e300 needs over 300. The second call is given one more byte for the
    // terminator, which lands on the string's own.
    int n = std::snprintf(nullptr, 0, "%f", args[2].real);
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", args[2].real);
    g_current->WriteString(args[0].Str(), args[1].Str(), text.c_str());
}

HANDLER(F_IniKeyExists) {
    // With 0 stored first, a missing INI and names that are not strings both answer 0.
    SetReal(result, 0);
    if (!HaveIni(kNoIniToRead)) return;
    if (AllStrings(argc, args, 2)) SetReal(result, g_current->FindKey(args[0].Str(), args[1].Str()) != nullptr ? 1 : 0);
}

HANDLER(F_IniSectionExists) {
    SetReal(result, 0);
    if (!HaveIni(kNoIniToRead)) return;
    if (AllStrings(argc, args, 1)) SetReal(result, g_current->FindSection(args[0].Str()) != nullptr ? 1 : 0);
}

HANDLER(F_IniKeyDelete) {
    (void)result;
    if (!HaveIni(kNoIniToChange)) return;
    // Names of the wrong kind are passed over without an error.
    if (AllStrings(argc, args, 2)) g_current->DeleteKey(args[0].Str(), args[1].Str());
}

HANDLER(F_IniSectionDelete) {
    (void)result;
    if (!HaveIni(kNoIniToChange)) return;
    if (AllStrings(argc, args, 1)) g_current->DeleteSection(args[0].Str());
}
