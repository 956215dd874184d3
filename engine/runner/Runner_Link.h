// The compiled game code's link records and globals. The compiled functions
// reach variables and builtins by number; the numbers are bound by name once
// the container has been walked.
#pragma once

#include <cstdint>

struct Value;

struct VariableLinkRecord {
    const char* name;
    int32_t id; // 0 until bound
};

struct FunctionLinkRecord {
    const char* name;
    int32_t id; // 0 until bound; -1 when no builtin, script or extension has the name
    // The argument count the code was written against (-1 any); binding
    // refuses the game when the builtin's differs. -100: not stated.
    int32_t argCount = -100;
};

// The kinds of resource the compiled code names.
enum ResourceKind : int32_t {
    RESOURCE_OBJECT,
    RESOURCE_SPRITE,
    RESOURCE_SOUND,
    RESOURCE_BACKGROUND,
    RESOURCE_PATH,
    RESOURCE_FONT,
    RESOURCE_TIMELINE,
    RESOURCE_SCRIPT,
    RESOURCE_ROOM,
    RESOURCE_SHADER,
    RESOURCE_KIND_COUNT,
};

// A resource the code names, bound to its index once the container is read.
struct ResourceLinkRecord {
    ResourceKind kind;
    const char* name;
    int32_t expected; // the index the code was written against; -1 any
    int32_t index;    // -1 until bound
};

// What the compiled code declares: its link-record lists, each ended by a
// null pointer (a null list is empty), and its number of global slots.
struct CompiledLinks {
    VariableLinkRecord* const* variables;
    FunctionLinkRecord* const* functions;
    int32_t globalCount;
    ResourceLinkRecord* const* resources = nullptr;
};

// Registers the game's (or a test's) declarations; null means none. The
// lists are not copied.
void Runner_SetCompiledLinks(const CompiledLinks* links);

// The globals the compiled code addresses by slot: element k is slot k.
// Made once, cleared (every global real 0); null while none are declared.
extern Value* CompiledGlobals;
extern int32_t CompiledGlobalCount;
void Runner_CreateCompiledGlobals();
void Runner_FreeCompiledGlobals();

// Binds every variable record to its variable id and every function record
// to its function id, in list order.
void Runner_BindLinks();

// Binds every resource record to the index of the resource of its kind and
// name. False with Wad_Error() naming the first record whose name no
// resource has, or whose resource stands at another index than expected.
bool Runner_BindResources();
// The resource list as registered; null when none.
ResourceLinkRecord* const* Runner_CompiledResources();
// The kind's word in messages ("object", "sprite", ...).
const char* Runner_ResourceKindName(ResourceKind kind);
