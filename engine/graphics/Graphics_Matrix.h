// The engine's copies of the view, projection and world matrices and the
// products kept beside them; the builders the view projection needs.
// Matrices are row-major with row vectors, left-handed.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

enum : int32_t {
    MATRIX_VIEW = 0,
    MATRIX_PROJECTION = 1,
    MATRIX_WORLD = 2,
    MATRIX_WORLD_VIEW = 3,
    MATRIX_WORLD_VIEW_PROJECTION = 4,
    MATRIX_COUNT = 5,
};

// In MatrixSet order: view, projection, world, world-view, world-view-projection.
struct MatrixSet {
    D3DMATRIX m[MATRIX_COUNT];
};
extern MatrixSet g_Matrices;

// What the engine knows of the projection it built last.
struct ProjectionState {
    float nearZ = 1.0f;
    float farZ = 32000.0f;
    bool orthographic = true;
    bool halfPixel = true;      // off only during a manual clear
    bool userProjection = false;
};
extern ProjectionState g_Projection;

struct Vector3 {
    float x, y, z;
};

// Identity matrices and the flags' start values.
void Graphics_ResetMatrices();

namespace Graphics {
void GetMatrix(int32_t index, D3DMATRIX* out);
// index 0 view, 1 projection, 2 world. Nothing without a device.
void SetMatrix(int32_t index, const D3DMATRIX& matrix);
void MultiplyMatrix(D3DMATRIX* out, const D3DMATRIX& a, const D3DMATRIX& b);
void NormaliseVector(Vector3* v);
D3DMATRIX IdentityMatrix();
D3DMATRIX TranslationMatrix(float x, float y, float z);
void BuildLookAtMatrix(D3DMATRIX* out, const Vector3& eye, const Vector3& target, const Vector3& up);
void BuildOrthoMatrix(D3DMATRIX* out, float width, float height, float nearZ, float farZ);
void BuildPerspectiveMatrix(D3DMATRIX* out, float width, float height, float nearZ, float farZ);
} // namespace Graphics
