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

// The world-matrix stack: slots 0..50.
constexpr int32_t MATRIX_STACK_SLOTS = 51;

// Identity matrices, the flags' start values and an empty transform stack
// (graphics shutdown). Room changes leave the stack alone.
void Graphics_ResetMatrices();
void Graphics_ResetTransformStack();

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
void BuildPerspectiveFovMatrix(D3DMATRIX* out, float fieldOfView, float aspect, float nearZ, float farZ);
D3DMATRIX ScalingMatrix(float x, float y, float z);
// Angles in degrees; a positive angle turns the picture counter-clockwise on
// a y-down screen, so the builders turn by -angle.
void BuildRotationXMatrix(D3DMATRIX* out, float angle);
void BuildRotationYMatrix(D3DMATRIX* out, float angle);
void BuildRotationZMatrix(D3DMATRIX* out, float angle);
// The axis is normalised in place; the angle (degrees) is used as it is.
void BuildRotationAxisMatrix(D3DMATRIX* out, Vector3* axis, float angle);

// Projections: view and projection as the projection builtins set them.
void SetProjection(const Vector3& from, const Vector3& to, const Vector3& up);
void SetProjectionExt(const Vector3& from, const Vector3& to, const Vector3& up, double angle, double aspect,
                      double nearZ, double farZ);
void SetProjectionOrtho(float x, float y, float w, float h, double angle);
void SetProjectionPerspective(float x, float y, float w, float h, double angle);

// The world transform; angles in degrees.
void TransformSetIdentity();
void TransformSetTranslation(float x, float y, float z);
void TransformSetScaling(float x, float y, float z);
void TransformSetRotationX(float angle);
void TransformSetRotationY(float angle);
void TransformSetRotationZ(float angle);
void TransformSetRotationAxis(float x, float y, float z, float angle);
void TransformAddTranslation(float x, float y, float z);
void TransformAddScaling(float x, float y, float z);
void TransformAddRotationX(float angle);
void TransformAddRotationY(float angle);
void TransformAddRotationZ(float angle);
void TransformAddRotationAxis(float x, float y, float z, float angle);
// (x, y, z, 1) times the world matrix, without division.
void TransformVertex(float* x, float* y, float* z);

// The transform stack: false (and nothing changed) on a full push or an
// empty pop, top or discard.
void TransformStackClear();
bool TransformStackEmpty();
bool TransformStackPush();
bool TransformStackPop();
bool TransformStackTop();
bool TransformStackDiscard();
} // namespace Graphics
