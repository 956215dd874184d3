// The game group of builtins: moving and testing instances, motion planning
// and grids, creating, finding, activating and deactivating instances, room
// and game requests, saving and loading, transitions and sleeping.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

// Registers the group's rows in their fixed order.
void InitGameFunctions();

// What the group reaches in modules built elsewhere; a null hook does
// nothing (a question answers false).
struct GameFunctionHooks {
    void (*loadFile)(const char* name);  // queue a saved game to load
    void (*saveFile)(const char* name);
    void (*saveBuffer)(int32_t buffer);
    void (*loadBuffer)(int32_t buffer);  // queue a saved game held in a buffer
    bool (*transitionDefine)(int32_t kind, const char* name);
    bool (*transitionExists)(int32_t kind);
};
extern GameFunctionHooks g_GameFunctionHooks;
void Function_Instance_ResetHooks();

constexpr const char FUNCTION_NO_PATH[] = "Trying to assign to a non-existing path.";
constexpr const char FUNCTION_CREATE_ILLEGAL_TYPE[] = "instance_create( ) error: Illegal type";
constexpr double INSTANCE_FAR_DISTANCE = 1000000.0;

// The box-to-box distance from a to b; INSTANCE_FAR_DISTANCE when a is
// missing, is b, or is marked deleted or deactivated.
double Instance_BoxDistance(Instance* a, Instance* b);

#define GAME_BUILTIN(name)                                                                          \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

// Shared by the group's files.
namespace game_detail {
void SetReal(Value* result, double x);
double Real(const Value* args, int32_t i);
int32_t Rounded(const Value* args, int32_t i);   // nearest, halves to even
int32_t Truncated(const Value* args, int32_t i); // toward zero
bool Flag(const Value* args, int32_t i);         // 0.5 or more
int32_t IdOf(const Instance* inst);              // -4 for none
void ReportNoPath();
// Up to tries random positions inside the room (the box kept inside when self
// has a sprite or mask), snapped down to multiples of snaps above 0; the
// first free of solids is taken.
void MoveRandom(Instance* self, double hsnap, double vsnap, int32_t tries);
} // namespace game_detail

// Registered by the motion half of the group, in table order.
void InitGameMotionFunctions();
