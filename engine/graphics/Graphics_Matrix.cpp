/*
 * Keeps the view, projection and world matrices with their products, and passes each change to the
 * Direct3D device and the current shader. The builders only fill in a matrix; the projection and
 * transform calls combine their results and end in SetMatrix, which alone here talks to the
 * device. Vectors are rows, so a translation sits in the fourth row and the left factor of a
 * product is applied first. The transform stack saves copies of the world matrix, and restoring
 * one goes through SetMatrix again. Without a device SetMatrix changes nothing, not even the
 * stored matrices.
 */
#include "graphics/Graphics_Matrix.h"

#include <cmath>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_State.h"

// View, projection and world as last set, plus the two products that SetMatrix derives from them.
// Writing an entry directly would leave the products and the device behind.
MatrixSet g_Matrices;
ProjectionState g_Projection;

namespace {
D3DMATRIX s_stack[MATRIX_STACK_SLOTS];
// Index of the last saved entry, not a count: -1 means empty, MATRIX_STACK_SLOTS - 1 means full.
int32_t s_stackTop = -1;

// Degrees to radians as the rotation builders take them.
float BuilderRadians(float degrees) { return degrees * 0.017453292f; }
} // namespace

void Graphics_ResetTransformStack() { s_stackTop = -1; }

// Writes the stored matrices directly, so it works without a device, but neither the device nor a
// shader is told of the change.
void Graphics_ResetMatrices() {
    for (auto& m : g_Matrices.m) m = Graphics::IdentityMatrix();
    g_Projection = ProjectionState{};
    Graphics_ResetTransformStack();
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

// A bad index or null pointer leaves the output untouched. The projection comes back as stored,
// including any half-pixel shift SetMatrix added.
void GetMatrix(int32_t index, D3DMATRIX* out) {
    if (out != nullptr && index >= 0 && index < MATRIX_COUNT) *out = g_Matrices.m[index];
}

void MultiplyMatrix(D3DMATRIX* out, const D3DMATRIX& a, const D3DMATRIX& b) {
    // Built in a local first, so out may be the same matrix as a or b.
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
    // A zero vector has no direction; it stays zero instead of being divided by 0.
    if (length == 0.0f) return;
    v->x /= length;
    v->y /= length;
    v->z /= length;
}

static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Left-handed view: z runs from eye to target, x is up cross z, and y completes the set. The last
// row moves the eye to the origin. Up must not be parallel to the viewing direction, and eye must
// differ from target, or the axes come out as zero vectors.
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
    // Maps view depth nearZ to 0 and farZ to 1, so the two must differ. A negative height, as
    // SetProjectionOrtho passes, flips y.
    out->m[2][2] = 1.0f / (farZ - nearZ);
    out->m[3][2] = nearZ / (nearZ - farZ);
    out->m[3][3] = 1.0f;
}

// Width and height are the size of the visible area at the near plane, not at the target.
void BuildPerspectiveMatrix(D3DMATRIX* out, float width, float height, float nearZ, float farZ) {
    *out = D3DMATRIX{};
    out->m[0][0] = 2.0f * nearZ / width;
    out->m[1][1] = 2.0f * nearZ / height;
    out->m[2][2] = farZ / (farZ - nearZ);
    // Copies view depth into w, so the later divide by w shrinks distant points.
    out->m[2][3] = 1.0f;
    out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void SetMatrix(int32_t index, const D3DMATRIX& matrix) {
    IDirect3DDevice9* device = g_Graphics.device;
    // Only view, projection and world can be set; the two products are refused because they are
    // derived below.
    if (device == nullptr || index < MATRIX_VIEW || index > MATRIX_WORLD) return;
    Graphics_FlushBatch(); // queued vertices keep the old matrices
    D3DMATRIX m = matrix;
    // Clip space is 2 units across, so with w at 1 the shift of 1/width is half a pixel: 1/640 for
    // a 640-wide viewport. It moves the picture left and up, and uses the viewport size at the
    // time of this call.
    if (index == MATRIX_PROJECTION && g_Projection.halfPixel) {
        if (g_Graphics.viewport.width > 0) m.m[3][0] -= 1.0f / static_cast<float>(g_Graphics.viewport.width);
        if (g_Graphics.viewport.height > 0) m.m[3][1] += 1.0f / static_cast<float>(g_Graphics.viewport.height);
    }
    g_Matrices.m[index] = m;
    // World-view has to be computed first, since the second product is built from it.
    MultiplyMatrix(&g_Matrices.m[MATRIX_WORLD_VIEW], g_Matrices.m[MATRIX_WORLD], g_Matrices.m[MATRIX_VIEW]);
    MultiplyMatrix(&g_Matrices.m[MATRIX_WORLD_VIEW_PROJECTION], g_Matrices.m[MATRIX_WORLD_VIEW], g_Matrices.m[MATRIX_PROJECTION]);
    static const D3DTRANSFORMSTATETYPE kinds[3] = {D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_WORLD};
    device->SetTransform(kinds[index], &m);
    if (index == MATRIX_PROJECTION) ApplyFogRange();
    // The hook gets a pointer to the first float of the whole matrix array, and only while a
    // shader is current.
    if (g_GraphicsHooks.matricesChanged != nullptr && g_GraphicsHooks.currentShader != nullptr &&
        g_GraphicsHooks.currentShader() != nullptr) {
        g_GraphicsHooks.matricesChanged(&g_Matrices.m[0].m[0][0]);
    }
}

D3DMATRIX ScalingMatrix(float x, float y, float z) {
    D3DMATRIX m = IdentityMatrix();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

void BuildPerspectiveFovMatrix(D3DMATRIX* out, float fieldOfView, float aspect, float nearZ, float farZ) {
    // The field of view is vertical and in radians. At 90 degrees tan(45) is 1, so yScale is 1,
    // and an aspect of 4/3 gives an x scale of 0.75.
    float yScale = 1.0f / std::tan(fieldOfView / 2.0f);
    *out = D3DMATRIX{};
    out->m[0][0] = yScale / aspect;
    out->m[1][1] = yScale;
    out->m[2][2] = farZ / (farZ - nearZ);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void BuildRotationXMatrix(D3DMATRIX* out, float angle) {
    float r = BuilderRadians(-angle), c = std::cos(r), s = std::sin(r);
    *out = IdentityMatrix();
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
}

void BuildRotationYMatrix(D3DMATRIX* out, float angle) {
    float r = BuilderRadians(-angle), c = std::cos(r), s = std::sin(r);
    *out = IdentityMatrix();
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
}

void BuildRotationZMatrix(D3DMATRIX* out, float angle) {
    // The angle is in degrees and negated, as in the X and Y builders. For 90, c is 0 and s is -1,
    // so the point (1, 0, 0) turns to (0, -1, 0), which is upwards where y grows down the screen.
    float r = BuilderRadians(-angle), c = std::cos(r), s = std::sin(r);
    *out = IdentityMatrix();
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
}

void BuildRotationAxisMatrix(D3DMATRIX* out, Vector3* axis, float angle) {
    // Normalises the caller's vector in place. Unlike the single-axis builders, this one does not
    // negate the angle.
    NormaliseVector(axis);
    float r = BuilderRadians(angle), c = std::cos(r), s = std::sin(r), t = 1.0f - c;
    float x = axis->x, y = axis->y, z = axis->z;
    *out = IdentityMatrix();
    out->m[0][0] = t * x * x + c;
    out->m[0][1] = t * x * y + s * z;
    out->m[0][2] = t * x * z - s * y;
    out->m[1][0] = t * x * y - s * z;
    out->m[1][1] = t * y * y + c;
    out->m[1][2] = t * y * z + s * x;
    out->m[2][0] = t * x * z + s * y;
    out->m[2][1] = t * y * z - s * x;
    out->m[2][2] = t * z * z + c;
}

// ---------------------------------------------------------------- projections

void SetProjection(const Vector3& from, const Vector3& to, const Vector3& up) {
    D3DMATRIX view;
    BuildLookAtMatrix(&view, from, to, up);
    SetMatrix(MATRIX_VIEW, view);
}

void SetProjectionExt(const Vector3& from, const Vector3& to, const Vector3& up, double angle, double aspect,
                      double nearZ, double farZ) {
    SetProjection(from, to, up);
    // The range is stored before the projection is set, because SetMatrix calls ApplyFogRange for
    // a projection.
    g_Projection.nearZ = static_cast<float>(nearZ);
    g_Projection.farZ = static_cast<float>(farZ);
    g_Projection.orthographic = false;
    D3DMATRIX projection;
    BuildPerspectiveFovMatrix(&projection, static_cast<float>(angle * 0.01745329238474369), static_cast<float>(aspect),
                              static_cast<float>(nearZ), static_cast<float>(farZ));
    SetMatrix(MATRIX_PROJECTION, projection);
    g_Projection.userProjection = false;
}

// The view of a 2D region turned by angle: the up vector of the projection builtins.
static Vector3 RegionUp(double angle) {
    // An angle of 0 gives the up vector (0, 1, 0), and 90 gives (-1, 0, 0).
    double r = -angle * 3.14159265358979323846 / 180.0;
    return Vector3{static_cast<float>(std::sin(r)), static_cast<float>(std::cos(r)), 0.0f};
}

void SetProjectionOrtho(float x, float y, float w, float h, double angle) {
    // The eye stands 16000 in front of the z = 0 plane, so with the range 1 to 32000 below, world
    // z from -15999 to 16000 is visible.
    SetProjection(Vector3{x + w / 2, y + h / 2, -16000.0f}, Vector3{x + w / 2, y + h / 2, 0.0f}, RegionUp(angle));
    g_Projection.nearZ = 1.0f;
    g_Projection.farZ = 32000.0f;
    g_Projection.orthographic = true;
    D3DMATRIX projection;
    // The negative height makes y grow downwards: for a 640 by 480 region at 0, 0, the corner (0,
    // 0) becomes (-1, 1) in clip space, the top left.
    BuildOrthoMatrix(&projection, w, -h, 1.0f, 32000.0f);
    SetMatrix(MATRIX_PROJECTION, projection);
    g_Projection.userProjection = true;
}

void SetProjectionPerspective(float x, float y, float w, float h, double angle) {
    // Placing the eye w away makes the region fill the view exactly at z = 0: the near plane is 1
    // wide at distance 1, hence w wide at distance w.
    SetProjection(Vector3{x + w / 2, y + h / 2, -w}, Vector3{x + w / 2, y + h / 2, 0.0f}, RegionUp(angle));
    g_Projection.nearZ = 1.0f;
    g_Projection.farZ = 32000.0f;
    g_Projection.orthographic = false;
    D3DMATRIX projection;
    BuildPerspectiveMatrix(&projection, 1.0f, h / w, 1.0f, 32000.0f);
    SetMatrix(MATRIX_PROJECTION, projection);
    g_Projection.userProjection = false;
}

// ---------------------------------------------------------------- world transform

static void AddToWorld(const D3DMATRIX& m) {
    D3DMATRIX world;
    // The new transform is applied after the existing ones: adding a translation of 10 and then a
    // scaling of 2 takes x = 0 to 20.
    MultiplyMatrix(&world, g_Matrices.m[MATRIX_WORLD], m);
    SetMatrix(MATRIX_WORLD, world);
}

static D3DMATRIX RotationAbout(float x, float y, float z, float angle) {
    D3DMATRIX m;
    Vector3 axis{x, y, z};
    // Negated so that a turn about (0, 0, 1) matches BuildRotationZMatrix for the same angle.
    BuildRotationAxisMatrix(&m, &axis, -angle);
    return m;
}

static D3DMATRIX Rotation(void (*build)(D3DMATRIX*, float), float angle) {
    D3DMATRIX m;
    build(&m, angle);
    return m;
}

void TransformSetIdentity() { SetMatrix(MATRIX_WORLD, IdentityMatrix()); }
void TransformSetTranslation(float x, float y, float z) { SetMatrix(MATRIX_WORLD, TranslationMatrix(x, y, z)); }
void TransformSetScaling(float x, float y, float z) { SetMatrix(MATRIX_WORLD, ScalingMatrix(x, y, z)); }
void TransformSetRotationX(float angle) { SetMatrix(MATRIX_WORLD, Rotation(BuildRotationXMatrix, angle)); }
void TransformSetRotationY(float angle) { SetMatrix(MATRIX_WORLD, Rotation(BuildRotationYMatrix, angle)); }
void TransformSetRotationZ(float angle) { SetMatrix(MATRIX_WORLD, Rotation(BuildRotationZMatrix, angle)); }
void TransformSetRotationAxis(float x, float y, float z, float angle) {
    SetMatrix(MATRIX_WORLD, RotationAbout(x, y, z, angle));
}
void TransformAddTranslation(float x, float y, float z) { AddToWorld(TranslationMatrix(x, y, z)); }
void TransformAddScaling(float x, float y, float z) { AddToWorld(ScalingMatrix(x, y, z)); }
void TransformAddRotationX(float angle) { AddToWorld(Rotation(BuildRotationXMatrix, angle)); }
void TransformAddRotationY(float angle) { AddToWorld(Rotation(BuildRotationYMatrix, angle)); }
void TransformAddRotationZ(float angle) { AddToWorld(Rotation(BuildRotationZMatrix, angle)); }
void TransformAddRotationAxis(float x, float y, float z, float angle) { AddToWorld(RotationAbout(x, y, z, angle)); }

void TransformVertex(float* x, float* y, float* z) {
    const D3DMATRIX& w = g_Matrices.m[MATRIX_WORLD];
    // The inputs are copied first because the results overwrite them. The point counts as having w
    // = 1, so the translation row is added whole.
    float px = *x, py = *y, pz = *z;
    *x = px * w.m[0][0] + py * w.m[1][0] + pz * w.m[2][0] + w.m[3][0];
    *y = px * w.m[0][1] + py * w.m[1][1] + pz * w.m[2][1] + w.m[3][1];
    *z = px * w.m[0][2] + py * w.m[1][2] + pz * w.m[2][2] + w.m[3][2];
}

// ---------------------------------------------------------------- transform stack

void TransformStackClear() { s_stackTop = -1; }
bool TransformStackEmpty() { return s_stackTop < 0; }

bool TransformStackPush() {
    // A full stack refuses the push and keeps its entries.
    if (s_stackTop >= MATRIX_STACK_SLOTS - 1) return false;
    s_stack[++s_stackTop] = g_Matrices.m[MATRIX_WORLD];
    return true;
}

// Restores the last saved world matrix and removes it; an empty stack returns false and leaves the
// world matrix alone.
bool TransformStackPop() {
    if (s_stackTop < 0) return false;
    SetMatrix(MATRIX_WORLD, s_stack[s_stackTop]);
    --s_stackTop;
    return true;
}

// Restores like a pop but keeps the entry, so it can be used again.
bool TransformStackTop() {
    if (s_stackTop < 0) return false;
    SetMatrix(MATRIX_WORLD, s_stack[s_stackTop]);
    return true;
}

// Drops the last entry without changing the current world matrix.
bool TransformStackDiscard() {
    if (s_stackTop < 0) return false;
    --s_stackTop;
    return true;
}

} // namespace Graphics
