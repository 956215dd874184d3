// The "3D.." builtin group.
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Math_Internal.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_3D_Model.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"

using namespace graphics_args;
using namespace math_detail;

// Gives each handler of the builtin table the same signature. The parameters are marked
// maybe_unused because many handlers read only args or write only result. A handler that does not
// write result leaves it as the caller handed it over.
#define D3D_BUILTIN(name)                                                                                    \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace {

// result := a one-row array of the values.
void SetRealArray(Value* result, const float* values, int32_t n) {
    // Turns result into a plain real before the element calls, so nothing it held earlier mixes
    // with the new row. With n of 0 it would stay the real 0.
    SetReal(result, 0);
    // Runs from the last index down, so the largest index is asked for first: 15, 14, .. 0 for a
    // matrix, 2, 1, 0 for a point.
    for (int32_t i = n - 1; i >= 0; --i) {
        // A null slot means the element could not be had; that value is skipped and the loop goes
        // on.
        Value* slot = Value_ArrayElementForWrite(result, i);
        if (slot != nullptr) *slot = Value{VALUE_REAL, nullptr, values[i]};
    }
}
// Relies on the 16 floats lying row after row, so m[r][c] becomes array element 4 * r + c;
// m[3][0], the x translation, is element 12. MatrixOf undoes the same order.
void SetMatrixResult(Value* result, const D3DMATRIX& m) { SetRealArray(result, &m.m[0][0], 16); }

// ---------------------------------------------------------------- state, primitives, shapes

D3D_BUILTIN(F_D3DStart) {
    // Start and end are the same switch with opposite values, and both answer 1 to the script.
    Graphics::Set3DMode(true);
    SetReal(result, 1);
}
D3D_BUILTIN(F_D3DEnd) {
    Graphics::Set3DMode(false);
    SetReal(result, 1);
}
D3D_BUILTIN(F_D3DSetPerspective) { Graphics::SetPerspective(Flag(argc, args, 0)); }
D3D_BUILTIN(F_D3DSetHidden) { Graphics::SetHidden(Flag(argc, args, 0)); }
D3D_BUILTIN(F_D3DSetDepth) { Graphics::SetDepth(Float(argc, args, 0)); }
// Keeps two records of the switch in step: the graphics state, and g_LightTable, which the light
// builtins further down fill as well. Changing one alone would leave the table saying something
// else than the device state.
D3D_BUILTIN(F_D3DSetLighting) {
    bool on = Flag(argc, args, 0);
    Graphics::SetLighting(on);
    g_LightTable.lightingEnabled = on ? 1 : 0;
}
D3D_BUILTIN(F_D3DSetShading) { Graphics::SetShading(Flag(argc, args, 0)); }
D3D_BUILTIN(F_D3DSetFog) {
    // Cuts the fog distances to their low 16 bits and reads those as signed. 1000 stays 1000, but
    // 40000 becomes 40000 - 65536 = -25536, and 70000 becomes 4464.
    auto low16 = [&](int32_t i) { return static_cast<int16_t>(static_cast<uint16_t>(TruncArg(RealArg(argc, args, i)) & 0xFFFF)); };
    Graphics::SetFog(Flag(argc, args, 0), Colour(argc, args, 1), low16(2), low16(3));
}
D3D_BUILTIN(F_D3DSetCulling) { Graphics::SetCulling(Flag(argc, args, 0)); }
D3D_BUILTIN(F_D3DSetZWriteEnable) { Graphics::SetZWriteEnable(Flag(argc, args, 0)); }

// -1 is the builder's value for no texture; the variant with a texture passes its second argument
// through TextureArg instead.
D3D_BUILTIN(F_D3DPrimitiveBegin) { Prim3D_Begin(Round(argc, args, 0), -1); }
D3D_BUILTIN(F_D3DPrimitiveBeginTexture) { Prim3D_Begin(Round(argc, args, 0), TextureArg(argc, args, 1)); }
D3D_BUILTIN(F_D3DPrimitiveEnd) { Prim3D_End(); }

// The vertex handlers share one argument order: position, then normal, then texture coordinates,
// then colour and alpha, with absent groups closed up. So the colour sits at 3, 5, 6 or 8
// depending on the groups before it. Alpha is read as a double while the coordinates are narrowed
// to float.
D3D_BUILTIN(F_D3DVertex) { Prim3D_Vertex(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)); }
D3D_BUILTIN(F_D3DVertexColour) {
    Prim3D_VertexColour(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Colour(argc, args, 3), RealArg(argc, args, 4));
}
D3D_BUILTIN(F_D3DVertexTexture) {
    Prim3D_VertexTexture(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4));
}
D3D_BUILTIN(F_D3DVertexTextureColour) {
    Prim3D_VertexTextureColour(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                               Colour(argc, args, 5), RealArg(argc, args, 6));
}
D3D_BUILTIN(F_D3DVertexNormal) {
    Prim3D_VertexNormal(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                        Float(argc, args, 5));
}
D3D_BUILTIN(F_D3DVertexNormalColour) {
    Prim3D_VertexNormalColour(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                              Float(argc, args, 5), Colour(argc, args, 6), RealArg(argc, args, 7));
}
D3D_BUILTIN(F_D3DVertexNormalTexture) {
    Prim3D_VertexNormalTexture(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                               Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7));
}
// The fullest form: position 0 to 2, normal 3 to 5, u and v at 6 and 7, colour at 8, alpha at 9.
D3D_BUILTIN(F_D3DVertexNormalTextureColour) {
    Prim3D_VertexNormalTextureColour(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3),
                                     Float(argc, args, 4), Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7),
                                     Colour(argc, args, 8), RealArg(argc, args, 9));
}

// x1, y1, z1, x2, y2, z2, texture, h, v: the arguments every shape starts with.
struct ShapeArgs {
    // The two corners. Shape fills this struct by position, so the order of the fields must stay
    // that of the arguments.
    float x1, y1, z1, x2, y2, z2;
    double texture;
    float h, v;
};
// Reads arguments 0 to 8, so whatever a shape takes beyond these starts at 9.
ShapeArgs Shape(int32_t argc, const Value* args) {
    return {Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
            Float(argc, args, 5), TextureArg(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8)};
}
D3D_BUILTIN(F_D3DDrawBlock) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Block(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}
// Adds two arguments to the shared nine: the closed flag at 9 and the step count at 10. The cone
// reads the same two.
D3D_BUILTIN(F_D3DDrawCylinder) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Cylinder(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, Flag(argc, args, 9), Round(argc, args, 10));
}
D3D_BUILTIN(F_D3DDrawCone) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Cone(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, Flag(argc, args, 9), Round(argc, args, 10));
}
// There is no closed flag here, so the step count moves up to 9, where cylinder and cone have
// their flag.
D3D_BUILTIN(F_D3DDrawEllipsoid) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Ellipsoid(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, Round(argc, args, 9));
}
D3D_BUILTIN(F_D3DDrawWall) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Wall(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}
D3D_BUILTIN(F_D3DDrawFloor) {
    ShapeArgs s = Shape(argc, args);
    Prim3D_Floor(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

// ---------------------------------------------------------------- projections and transforms

Vector3 Vec(int32_t argc, const Value* args, int32_t first) {
    // Takes three arguments in a row beginning at first; a call with first of 6 reads 6, 7 and 8.
    return {Float(argc, args, first), Float(argc, args, first + 1), Float(argc, args, first + 2)};
}

D3D_BUILTIN(F_D3DSetProjection) { Graphics::SetProjection(Vec(argc, args, 0), Vec(argc, args, 3), Vec(argc, args, 6)); }
// The nine leading arguments are the same three vectors as in F_D3DSetProjection. The four extra
// ones, 9 to 12, are passed on as doubles.
D3D_BUILTIN(F_D3DSetProjectionExt) {
    Graphics::SetProjectionExt(Vec(argc, args, 0), Vec(argc, args, 3), Vec(argc, args, 6), RealArg(argc, args, 9),
                               RealArg(argc, args, 10), RealArg(argc, args, 11), RealArg(argc, args, 12));
}
D3D_BUILTIN(F_D3DSetProjectionOrtho) {
    Graphics::SetProjectionOrtho(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), RealArg(argc, args, 4));
}
D3D_BUILTIN(F_D3DSetProjectionPerspective) {
    Graphics::SetProjectionPerspective(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3),
                                       RealArg(argc, args, 4));
}

// The set and add families forward the same arguments and differ only in the Graphics call they
// reach. Rotation about a free axis takes the axis at 0 to 2 and the angle last, at 3.
D3D_BUILTIN(F_D3DTransformSetIdentity) { Graphics::TransformSetIdentity(); }
D3D_BUILTIN(F_D3DTransformSetTranslation) { Graphics::TransformSetTranslation(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)); }
D3D_BUILTIN(F_D3DTransformSetScaling) { Graphics::TransformSetScaling(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)); }
D3D_BUILTIN(F_D3DTransformSetRotationX) { Graphics::TransformSetRotationX(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformSetRotationY) { Graphics::TransformSetRotationY(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformSetRotationZ) { Graphics::TransformSetRotationZ(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformSetRotationAxis) {
    Graphics::TransformSetRotationAxis(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
D3D_BUILTIN(F_D3DTransformAddTranslation) { Graphics::TransformAddTranslation(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)); }
D3D_BUILTIN(F_D3DTransformAddScaling) { Graphics::TransformAddScaling(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)); }
D3D_BUILTIN(F_D3DTransformAddRotationX) { Graphics::TransformAddRotationX(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformAddRotationY) { Graphics::TransformAddRotationY(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformAddRotationZ) { Graphics::TransformAddRotationZ(Float(argc, args, 0)); }
D3D_BUILTIN(F_D3DTransformAddRotationAxis) {
    Graphics::TransformAddRotationAxis(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}

D3D_BUILTIN(F_D3DTransformStackClear) { Graphics::TransformStackClear(); }
D3D_BUILTIN(F_D3DTransformStackEmpty) { SetReal(result, Graphics::TransformStackEmpty() ? 1 : 0); }
// The stack calls answer with a bool, which the script gets as 1 or 0. A push that returns false
// therefore shows up only in the result, with no error raised here.
D3D_BUILTIN(F_D3DTransformStackPush) { SetReal(result, Graphics::TransformStackPush() ? 1 : 0); }
D3D_BUILTIN(F_D3DTransformStackPop) { SetReal(result, Graphics::TransformStackPop() ? 1 : 0); }
D3D_BUILTIN(F_D3DTransformStackTop) { SetReal(result, Graphics::TransformStackTop() ? 1 : 0); }
D3D_BUILTIN(F_D3DTransformStackDiscard) { SetReal(result, Graphics::TransformStackDiscard() ? 1 : 0); }

D3D_BUILTIN(F_D3DTransformVertex) {
    float p[3] = {Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)};
    // The three floats are input and output at once: the call gets their addresses and overwrites
    // them, and the array is then built from the changed values.
    Graphics::TransformVertex(&p[0], &p[1], &p[2]);
    SetRealArray(result, p, 3);
}

// ---------------------------------------------------------------- matrices

// Misuse of the matrix builtins is fatal.
void MatrixError(const char* message) { Code_Error_Report(message, true); }

// The matrix type of argument 0, or -1 (reported) when it names none.
int32_t MatrixType(const Value& v) {
    // Truncates before the range test, so 2.9 counts as 2 and -0.5 as 0, while 3 and -1 are
    // refused.
    double type = std::trunc(v.real);
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // test has to come before the cast, because converting a double outside the int32 range is
    // undefined.
    if (!(type >= 0 && type <= 2)) {
        MatrixError("Illegal matrix type");
        return -1;
    }
    return static_cast<int32_t>(type);
}

// The first row of an array as a matrix; false (reported) unless it holds exactly 16 values.
bool MatrixOf(const Value& v, D3DMATRIX* out) {
    // Only row 0 is looked at; further rows of the array are ignored.
    const ValueArray* a = v.Array();
    // The order of the tests matters: the row count is checked before rows[0] is touched, and the
    // array pointer before both.
    if (a == nullptr || a->rowCount < 1 || a->rows[0].length != 16) {
        MatrixError("Illegal matrix");
        return false;
    }
    for (int32_t i = 0; i < 16; ++i) {
        const Value& e = a->rows[0].items[i];
        // Element i goes to row i / 4, column i % 4, so element 6 lands in m[1][2]. An element
        // that is not a real is taken as 0 instead of being reported.
        out->m[i / 4][i % 4] = e.IsReal() ? static_cast<float>(e.real) : 0.0f;
    }
    return true;
}

D3D_BUILTIN(F_MatrixGet) {
    // The matrix builtins set 0 first, so each early return after an error leaves a defined
    // result. Callers can tell it from a success of matrix_get because that gives an array.
    SetReal(result, 0);
    if (argc != 1) return MatrixError("Illegal argument count");
    if (!args[0].IsReal()) return MatrixError("Illegal argument type");
    int32_t type = MatrixType(args[0]);
    // MatrixType has already reported the error, so there is nothing to add here.
    if (type < 0) return;
    D3DMATRIX m;
    Graphics::GetMatrix(type, &m);
    SetMatrixResult(result, m);
}

D3D_BUILTIN(F_MatrixSet) {
    SetReal(result, 0);
    if (argc != 2) return MatrixError("Illegal argument count");
    if (!args[0].IsReal() || !args[1].IsArray()) return MatrixError("Illegal argument type");
    int32_t type = MatrixType(args[0]);
    D3DMATRIX m;
    // A bad type ends the test before the array is looked at, so one call reports at most one
    // error. m is filled only when MatrixOf returns true, and is not used otherwise.
    if (type < 0 || !MatrixOf(args[1], &m)) return;
    Graphics::SetMatrix(type, m);
}

// Builds one matrix from nine reals: translation at 0 to 2, rotation angles in degrees at 3 to 5,
// scales at 6 to 8. The current transform is neither read nor changed; the script gets the matrix
// as a 16-element array and may pass it to matrix_set.
D3D_BUILTIN(F_MatrixBuild) {
    SetReal(result, 0);
    if (argc != 9) return MatrixError("Illegal argument count");
    // All nine types are checked before anything is computed, because the angles below are read
    // straight from args[i].real without a conversion.
    for (int32_t i = 0; i < 9; ++i) {
        if (!args[i].IsReal()) return MatrixError("Illegal argument type");
    }
    // Degrees to radians with the sign turned round: 90 becomes about -1.5708. Every sine below
    // therefore has the opposite sign of the script's angle, while the cosines are unaffected.
    auto radians = [&](int32_t i) { return static_cast<float>(-args[i].real * 0.01745329238474369); };
    const float a = radians(3), b = radians(4), c = radians(5);
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c), cc = std::cos(c);
    const float xs = Float(argc, args, 6), ys = Float(argc, args, 7), zs = Float(argc, args, 8);
    // The translation stands in the last row, as Direct3D has it for row vectors. Each scale
    // multiplies one column, so it acts after the rotation, and the translation is not scaled.
    // With all angles 0 the upper part is just the diagonal xs, ys, zs. With only the third angle
    // at 90, sc is -1 and cc is 0, so row 0 is {0, -ys, 0} and row 1 is {xs, 0, 0}: the x axis
    // turns towards -y.
    const D3DMATRIX m{{{((-sb) * (sa * sc) + cc * cb) * xs, (sb * sa * cc + sc * cb) * ys, (-sb) * ca * zs, 0},
                       {(-sc) * ca * xs, cc * ca * ys, sa * zs, 0},
                       {(sa * sc * cb + cc * sb) * xs, ((-sa) * cc * cb + sc * sb) * ys, cb * ca * zs, 0},
                       {Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), 1}}};
    SetMatrixResult(result, m);
}

D3D_BUILTIN(F_MatrixMultiply) {
    SetReal(result, 0);
    // argc is tested first, so args[1] is not read when the call has fewer than two arguments.
    if (argc != 2 || !args[0].IsArray() || !args[1].IsArray()) return MatrixError("Illegal argument count or type");
    D3DMATRIX a, b, m;
    if (!MatrixOf(args[0], &a) || !MatrixOf(args[1], &b)) return;
    // The product goes into a third matrix, so neither operand is overwritten while it is still
    // being read. The operands keep the order of the script's arguments.
    Graphics::MultiplyMatrix(&m, a, b);
    SetMatrixResult(result, m);
}

// Must run before frustum_test_sphere is of use, and again after the camera changes, since the
// test works on the planes kept from the last build.
D3D_BUILTIN(F_FrustumBuild) {
    Frustum_Build();
    SetReal(result, 0);
}
D3D_BUILTIN(F_FrustumTestSphere) {
    // Arguments are the sphere's centre at 0 to 2 and its radius at 3.
    SetReal(result, Frustum_TestSphere(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3)) ? 1 : 0);
}

// ---------------------------------------------------------------- lights

// The light named by argument 0, or -1 (reported) outside 0 to 7.
int32_t LightIndex(int32_t argc, const Value* args) {
    // The number is truncated, not rounded: 7.9 still names light 7.
    int32_t index = TruncArg(RealArg(argc, args, 0));
    if (index < 0 || index > 7) {
        // Unlike the matrix errors this one is not fatal. The caller sees -1 and returns before it
        // indexes g_LightTable, whose arrays are written with this index.
        Code_Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false);
        return -1;
    }
    return index;
}

void SetColourEntry(float* entry, uint32_t colour) {
    // Takes the bytes from the lowest up, red first in an engine colour, and scales each to 0..1.
    // 0xFF8000 gives {0, 0.502, 1}. Bits 24 and up have no influence.
    for (int32_t i = 0; i < 3; ++i) entry[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
    entry[3] = 1.0f;
}

// The ambient colour belongs to no single light, so there is no index. It is stored in the table
// as the whole number, not split into floats as the colours of the numbered lights are.
D3D_BUILTIN(F_D3DLightDefineAmbient) {
    SetReal(result, -1);
    if (argc < 1 || !args[0].IsReal()) return;
    auto colour = static_cast<uint32_t>(TruncArg(args[0].real));
    g_LightTable.ambientColour = colour;
    Light_DefineAmbient(colour);
}

// Defines a light in two places: g_LightTable gets floats per slot, and Light_DefineDirection gets
// the values for the device. Both have to be written, or the two would describe different lights.
// Defining does not switch the light on; that is left to d3d_light_enable.
D3D_BUILTIN(F_D3DLightDefineDirection) {
    SetReal(result, -1);
    int32_t index = LightIndex(argc, args);
    if (index < 0) return;
    float dx = Float(argc, args, 1), dy = Float(argc, args, 2), dz = Float(argc, args, 3);
    // Brings the direction to length 1: (3, 0, 4) has length 5, so scale is 0.2 and the result is
    // (0.6, 0, 0.8).
    const float scale = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    dx *= scale, dy *= scale, dz *= scale;
    uint32_t colour = Colour(argc, args, 4);
    float* direction = g_LightTable.direction[index];
    // The table holds the reverse vector, pointing back towards the light, while the device call
    // below gets the forward one. For the example above that is (-0.6, 0, -0.8). The fourth value
    // 1 marks the slot as directional; a point light leaves 0 there.
    direction[0] = -dx, direction[1] = -dy, direction[2] = -dz, direction[3] = 1.0f;
    SetColourEntry(g_LightTable.colour[index], colour);
    // A slot may have held a point light before; its position and range would otherwise stay
    // behind next to the new direction.
    for (float& p : g_LightTable.posRange[index]) p = 0.0f;
    // The top byte is set only for the device; the table entry was made from the three lower bytes
    // and has its own fixed 1.
    Light_DefineDirection(index, dx, dy, dz, colour | 0xFF000000u);
}

// The counterpart of the directional case: here the position and range are filled and the
// direction is cleared, so a slot describes one sort of light at a time.
D3D_BUILTIN(F_D3DLightDefinePoint) {
    SetReal(result, -1);
    int32_t index = LightIndex(argc, args);
    if (index < 0) return;
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), z = Float(argc, args, 3), range = Float(argc, args, 4);
    uint32_t colour = Colour(argc, args, 5);
    // Clears all four values, including the fourth, which is 1 for a directional light.
    for (float& d : g_LightTable.direction[index]) d = 0.0f;
    float* posRange = g_LightTable.posRange[index];
    posRange[0] = x, posRange[1] = y, posRange[2] = z, posRange[3] = range;
    SetColourEntry(g_LightTable.colour[index], colour);
    Light_DefinePoint(index, x, y, z, range, colour);
}

D3D_BUILTIN(F_D3DLightEnable) {
    SetReal(result, -1);
    int32_t index = LightIndex(argc, args);
    if (index < 0) return;
    bool on = Flag(argc, args, 1);
    // Held as a float like the rest of the slot. Switching a light off leaves its direction,
    // position and colour in the table, so switching it on again needs no new definition.
    g_LightTable.enabled[index] = on ? 1.0f : 0.0f;
    Light_Enable(index, on);
}

// ---------------------------------------------------------------- 2D leftovers of the group

D3D_BUILTIN(F_DrawEnableAlphaBlend) {
    SetReal(result, 0);
    if (argc != 1) return Code_Error_Report("Illegal argument count", false);
    if (!args[0].IsReal()) return Code_Error_Report("Illegal argument type: true/false expected", false);
    // Truncates first, so 0.7 becomes 0 and turns blending off.
    double v = std::trunc(args[0].real);
    // The range is tested before the cast because a double outside the uint32 range has no defined
    // conversion. Negative numbers, NaN and numbers that are too large all end as 0. Other whole
    // values pass unchanged.
    RenderStateCache::SetState(RS_SLOT_ALPHABLENDENABLE, v >= 0 && v <= 4294967295.0 ? static_cast<uint32_t>(v) : 0u);
}

D3D_BUILTIN(F_DrawTextureFlush) {
    // The batch goes first: vertices still waiting in it may need the textures that the next call
    // flushes.
    Graphics_FlushBatch();
    Texture_FlushAll();
    SetReal(result, 0);
}

} // namespace

void Init3DFunctions() {
    // Each row is the script name, the handler and the argument count, which has to cover the
    // highest index the handler reads: the cylinder's 11 are the nine of Shape plus closed and
    // steps. The color and colour spellings share one handler, so a change to it reaches both
    // names.
    static const BuiltinRow rows[] = {
        {"d3d_start", F_D3DStart, 0},
        {"d3d_end", F_D3DEnd, 0},
        {"d3d_set_perspective", F_D3DSetPerspective, 1},
        {"d3d_set_hidden", F_D3DSetHidden, 1},
        {"d3d_set_depth", F_D3DSetDepth, 1},
        {"d3d_set_lighting", F_D3DSetLighting, 1},
        {"d3d_set_shading", F_D3DSetShading, 1},
        {"d3d_set_fog", F_D3DSetFog, 4},
        {"d3d_set_culling", F_D3DSetCulling, 1},
        {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
        {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1},
        {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2},
        {"d3d_primitive_end", F_D3DPrimitiveEnd, 0},
        {"d3d_vertex", F_D3DVertex, 3},
        {"d3d_vertex_color", F_D3DVertexColour, 5},
        {"d3d_vertex_colour", F_D3DVertexColour, 5},
        {"d3d_vertex_texture", F_D3DVertexTexture, 5},
        {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7},
        {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7},
        {"d3d_vertex_normal", F_D3DVertexNormal, 6},
        {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8},
        {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8},
        {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8},
        {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10},
        {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10},
        {"d3d_draw_block", F_D3DDrawBlock, 9},
        {"d3d_draw_cylinder", F_D3DDrawCylinder, 11},
        {"d3d_draw_cone", F_D3DDrawCone, 11},
        {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10},
        {"d3d_draw_wall", F_D3DDrawWall, 9},
        {"d3d_draw_floor", F_D3DDrawFloor, 9},
        {"d3d_set_projection", F_D3DSetProjection, 9},
        {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
        {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
        {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
        {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0},
        {"d3d_transform_set_translation", F_D3DTransformSetTranslation, 3},
        {"d3d_transform_set_scaling", F_D3DTransformSetScaling, 3},
        {"d3d_transform_set_rotation_x", F_D3DTransformSetRotationX, 1},
        {"d3d_transform_set_rotation_y", F_D3DTransformSetRotationY, 1},
        {"d3d_transform_set_rotation_z", F_D3DTransformSetRotationZ, 1},
        {"d3d_transform_set_rotation_axis", F_D3DTransformSetRotationAxis, 4},
        {"d3d_transform_add_translation", F_D3DTransformAddTranslation, 3},
        {"d3d_transform_add_scaling", F_D3DTransformAddScaling, 3},
        {"d3d_transform_add_rotation_x", F_D3DTransformAddRotationX, 1},
        {"d3d_transform_add_rotation_y", F_D3DTransformAddRotationY, 1},
        {"d3d_transform_add_rotation_z", F_D3DTransformAddRotationZ, 1},
        {"d3d_transform_add_rotation_axis", F_D3DTransformAddRotationAxis, 4},
        {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0},
        {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0},
        {"d3d_transform_stack_push", F_D3DTransformStackPush, 0},
        {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0},
        {"d3d_transform_stack_top", F_D3DTransformStackTop, 0},
        {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0},
        {"d3d_transform_vertex", F_D3DTransformVertex, 3},
        {"matrix_get", F_MatrixGet, 1},
        {"matrix_set", F_MatrixSet, 2},
        {"matrix_build", F_MatrixBuild, 9},
        {"matrix_multiply", F_MatrixMultiply, 2},
        {"frustum_build", F_FrustumBuild, 0},
        {"frustum_test_sphere", F_FrustumTestSphere, 4},
        {"d3d_light_define_ambient", F_D3DLightDefineAmbient, 1},
        {"d3d_light_define_direction", F_D3DLightDefineDirection, 5},
        {"d3d_light_define_point", F_D3DLightDefinePoint, 6},
        {"d3d_light_enable", F_D3DLightEnable, 2},
    };
    Code_Function_AddRows(rows);
    // The model builtins are registered from here, so a caller of this function needs no second
    // call for them.
    Model_RegisterFunctions();
    // One handler under two names; both take a single argument, which the handler checks again by
    // itself.
    Code_Function_Add("Zuba_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1);
    Code_Function_Add("draw_enable_alphablend", F_DrawEnableAlphaBlend, 1);
    Code_Function_Add("draw_texture_flush", F_DrawTextureFlush, 0);
}
