#include "graphics/Graphics_Matrix.h"

#include <cmath>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_State.h"

MatrixSet g_Matrices;
ProjectionState g_Projection;

void Graphics_ResetMatrices() {
    for (auto& m : g_Matrices.m) m = Graphics::IdentityMatrix();
    g_Projection = ProjectionState{};
}

namespace Graphics {

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX TranslationMatrix(float x, float y, float z) {
    D3DMATRIX m = IdentityMatrix();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void GetMatrix(int32_t index, D3DMATRIX* out) {
    if (out != nullptr && index >= 0 && index < MATRIX_COUNT) *out = g_Matrices.m[index];
}

void MultiplyMatrix(D3DMATRIX* out, const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    *out = r;
}

void NormaliseVector(Vector3* v) {
    float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length == 0.0f) return;
    v->x /= length;
    v->y /= length;
    v->z /= length;
}

static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void BuildLookAtMatrix(D3DMATRIX* out, const Vector3& eye, const Vector3& target, const Vector3& up) {
    Vector3 z{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    NormaliseVector(&z);
    Vector3 x = Cross(up, z);
    NormaliseVector(&x);
    Vector3 y = Cross(z, x);
    NormaliseVector(&y);
    *out = D3DMATRIX{{{x.x, y.x, z.x, 0.0f},
                      {x.y, y.y, z.y, 0.0f},
                      {x.z, y.z, z.z, 0.0f},
                      {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f}}};
}

void BuildOrthoMatrix(D3DMATRIX* out, float width, float height, float nearZ, float farZ) {
    *out = D3DMATRIX{};
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    out->m[2][2] = 1.0f / (farZ - nearZ);
    out->m[3][2] = nearZ / (nearZ - farZ);
    out->m[3][3] = 1.0f;
}

void BuildPerspectiveMatrix(D3DMATRIX* out, float width, float height, float nearZ, float farZ) {
    *out = D3DMATRIX{};
    out->m[0][0] = 2.0f * nearZ / width;
    out->m[1][1] = 2.0f * nearZ / height;
    out->m[2][2] = farZ / (farZ - nearZ);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void SetMatrix(int32_t index, const D3DMATRIX& matrix) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || index < MATRIX_VIEW || index > MATRIX_WORLD) return;
    Graphics_FlushBatch(); // queued vertices keep the old matrices
    D3DMATRIX m = matrix;
    if (index == MATRIX_PROJECTION && g_Projection.halfPixel) {
        if (g_Graphics.viewport.width > 0) m.m[3][0] -= 1.0f / static_cast<float>(g_Graphics.viewport.width);
        if (g_Graphics.viewport.height > 0) m.m[3][1] += 1.0f / static_cast<float>(g_Graphics.viewport.height);
    }
    g_Matrices.m[index] = m;
    MultiplyMatrix(&g_Matrices.m[MATRIX_WORLD_VIEW], g_Matrices.m[MATRIX_WORLD], g_Matrices.m[MATRIX_VIEW]);
    MultiplyMatrix(&g_Matrices.m[MATRIX_WORLD_VIEW_PROJECTION], g_Matrices.m[MATRIX_WORLD_VIEW], g_Matrices.m[MATRIX_PROJECTION]);
    static const D3DTRANSFORMSTATETYPE kinds[3] = {D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_WORLD};
    device->SetTransform(kinds[index], &m);
    if (index == MATRIX_PROJECTION) ApplyFogRange();
    if (g_GraphicsHooks.matricesChanged != nullptr && g_GraphicsHooks.currentShader != nullptr &&
        g_GraphicsHooks.currentShader() != nullptr) {
        g_GraphicsHooks.matricesChanged(&g_Matrices.m[0].m[0][0]);
    }
}

} // namespace Graphics
