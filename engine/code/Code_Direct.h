// The entries the compiled game code calls without going through the builtin
// table. The math entries live with the math group; the instance, motion,
// input and drawing entries are defined by those modules, with the argument
// lists their builtins give them (plain integers, reals as 32-bit floats).
#pragma once

#include <cstdint>

#include "function/Function_Math.h"

struct Instance;

// Instances, motion and the game.
int32_t Direct_InstanceCreate(float x, float y, int32_t objectIndex); // id, or -1
void Direct_InstanceDestroy(Instance* self);
bool Direct_InstanceExists(Instance* self, Instance* other, int32_t target);
int32_t Direct_InstanceNumber(Instance* self, Instance* other, int32_t target);
void Direct_MotionSet(Instance* self, float direction, float speed);
void Direct_MoveSnap(Instance* self, float hsnap, float vsnap);
void Direct_GameEnd();

// Input.
bool Keyboard_Check(int32_t key);

// Drawing.
void Direct_DrawSpriteExt(Instance* self, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                          float yscale, float angle, int32_t colour, float alpha);
void Direct_DrawSetColour(int32_t colour);
int32_t Direct_MakeColourRgb(int32_t red, int32_t green, int32_t blue);
void Direct_DrawSetBlendMode(int32_t mode);
void Direct_DrawSetFont(int32_t font);
void Direct_DrawSetHalign(int32_t align);
void Direct_DrawSetValign(int32_t align);
