// Calls into other libraries: a library function is defined once (its
// library loaded, its entry found by name) and gets an id; the game then
// calls it by id with engine values. Reals cross as doubles, texts as
// pointers to NUL-terminated UTF-8 that stay valid only during the call.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct Value;

constexpr int32_t DLL_MAX_ARGUMENTS = 16;
// Functions of more arguments than this take reals only.
constexpr int32_t DLL_MAX_MIXED_ARGUMENTS = 4;
constexpr int32_t DLL_CDECL = 0;
constexpr int32_t DLL_STDCALL = 1;

// One defined library function.
struct ExternalFunction {
    std::string libraryPath;  // as loaded, after the name was resolved
    void* module = nullptr;   // null once external_free released it
    std::string functionName; // as defined
    void* entry = nullptr;
    int32_t convention = DLL_CDECL;
    int32_t argCount = 0;
    int32_t argKinds[16] = {}; // 0 real, 1 text
    int32_t resultKind = 0;    // 0 real, 1 text
};

// kinds: argCount entries, 0 real, any other value text; resultKind alike.
// The library is looked for beside the game file, then beside the program;
// a bare name found in neither goes to the system's library search. A path
// anywhere else, or in the save area, is refused. Gives the new id, or -1.
int32_t DLL_Define(const char* library, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* kinds, int32_t resultKind);
// Always writes result (real 0 when nothing could be called). A parameter
// takes the declared part of its argument: a real where a text is declared
// passes "", a text where a real is declared passes 0. Under "-ext" no
// library is entered.
void DLL_Call(int32_t id, int32_t argCount, const Value* args, Value* result);
// Clears every entry of the library (named as given or as a definition
// resolves it) and releases the library once.
void DLL_Free(const char* library);
// The defined function of an id, or null.
const ExternalFunction* DLL_Get(int32_t id);
// Empties the table (records and texts); libraries stay loaded.
void DLL_FreeAll();
