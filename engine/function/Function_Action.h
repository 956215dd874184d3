// The action builtins: the engine's ready-made actions with fixed argument
// counts, acting on self and the run state through the same commands as the
// plain builtins. Actions that are not questions leave the caller's result as
// it was.
#pragma once

#include <cstdint>

#include "function/Function_Instance.h"

constexpr int32_t ACTION_PARTICLE_SLOTS = 16;
constexpr const char ACTION_WRONG_MOVE[] = "Wrong argument to action_move().";
constexpr const char ACTION_CANNOT_COMPARE[] = "Cannot compare arguments.";
constexpr const char ACTION_NO_EMITTER[] = "The particle emitter must first be created.";
constexpr const char ACTION_NO_SOUND_PLAY[] = "Trying to play non-existing sound.";
constexpr const char ACTION_NO_SOUND_STOP[] = "Trying to stop non-existing sound.";
constexpr const char ACTION_NO_DRAW_SPRITE[] = "Trying to draw a non-existing sprite.";
constexpr const char ACTION_NO_DRAW_BACKGROUND[] = "Trying to draw a non-existing background.";
constexpr const char ACTION_NO_VIDEO[] = "Video file not found (or name too long).";
constexpr const char ACTION_NO_RESOURCE[] = "Trying to replace non-existing resource.";
constexpr const char ACTION_NO_FILE[] = "File does not exist.";
constexpr const char ACTION_NO_WEBPAGE[] = "Failed to open the webpage.";

// The shared particle system of the particle actions and its two slot tables
// (-1 for none).
struct ActionParticles {
    int32_t system = -1;
    int32_t types[ACTION_PARTICLE_SLOTS];
    int32_t emitters[ACTION_PARTICLE_SLOTS];
};
extern ActionParticles g_ActionParticles;

// The text a number is drawn as by action_draw_variable: "%d" when it is a
// whole number, else "%10.2f".
void Action_FormatNumber(double x, char* out, int32_t size);
// action_message's form of a number: "%e" with at least three exponent digits.
void Action_FormatMessageNumber(double x, char* out, int32_t size);

// Registers every action, the motion, instance, room and question half first,
// and empties the particle state.
void InitActionFunctions();
// The score, particle, CD, window and drawing half, registered by the above.
void InitActionDrawFunctions();
