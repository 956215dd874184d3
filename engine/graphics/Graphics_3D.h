// 3D drawing: the primitive builder that fills 36-byte lit vertices and hands
// them to the batcher (or to a model's recorder), the solid shapes, the
// fixed-function lights, the frustum, and the "3D.." builtin group.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class CGraphicsRecorder;
struct DeviceTexture;

// The fixed-function vertex XYZ | NORMAL | DIFFUSE | TEX1.
struct Vertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour; // device colour; see the marks below
    float u, v;
};
static_assert(sizeof(Vertex3D) == 36);

// A vertex that took the drawing colour has bit 0 (lowest of blue) clear; a
// vertex given its own colour has the lowest bit of red set. Models recolour
// by the first mark.
constexpr uint32_t PRIM3D_DRAWING_COLOUR_MASK = ~1u;
constexpr uint32_t PRIM3D_OWN_COLOUR_MARK = 1u; // OR-ed into the engine colour

constexpr int32_t PRIM3D_MAX_VERTICES = 1000;

// The drawing colour as a 3D vertex stores it.
uint32_t Prim3D_DrawingColour();
// An engine colour and alpha (0..1) as a 3D vertex stores them.
uint32_t Prim3D_OwnColour(uint32_t colour, double alpha);

// kind 1..6 (point list .. triangle fan); texture a texture index, -1 for
// none, or a page-entry handle.
void Prim3D_Begin(int32_t kind, double texture);
void Prim3D_Vertex(float x, float y, float z);
void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha);
void Prim3D_VertexTexture(float x, float y, float z, float u, float v);
void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha);
void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, double alpha);
void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, double alpha);
void Prim3D_End();
// Submits the full array and keeps what a strip, line strip or fan needs to go on.
void Prim3D_FlushFull();

// What the builder holds now (tests and the recorder).
int32_t Prim3D_Count();
int32_t Prim3D_Kind();
const Vertex3D* Prim3D_Vertices();
DeviceTexture* Prim3D_DeviceTexture();
// The recorder that takes every submitted primitive, or none (null).
void Prim3D_SetRecorder(CGraphicsRecorder* recorder);
CGraphicsRecorder* Prim3D_GetRecorder();

// Shapes; h and v repeat the texture across and up a face.
void Prim3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v);
void Prim3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                     bool closed, int32_t steps);
void Prim3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                 bool closed, int32_t steps);
void Prim3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                      int32_t steps);
void Prim3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v);
void Prim3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v);

// Lights on the device; colours are engine colours.
void Light_DefineAmbient(uint32_t colour);
void Light_DefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour);
void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int32_t index, bool on);
// The lights are given in world space, so a new view needs nothing of them.
void Light_UpdateView();

// The six planes {a, b, c, d} of the last frustum_build: left, right, top,
// bottom, near, far.
extern float g_FrustumPlanes[6][4];
void Frustum_Build();
bool Frustum_TestSphere(float x, float y, float z, float r);

// Builder, frustum and model table back to their start (graphics start and
// shutdown, tests between cases).
void Graphics3D_Reset();

void Init3DFunctions();
