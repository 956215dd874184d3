// The matrix, frustum, light and state builtins of the 3D group.
#include <cmath>
#include <string>

#include "Graphics3DTestSupport.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_Shader.h"

using namespace d3dtest;

namespace {

using Matrix3D = D3DFixture;

// Calls the 3D group's builtins by name and checks what they return, what they report, and what
// reaches the engine's global state and the recording device. Matrices travel as arrays of sixteen
// reals, row by row, with the translation in elements 12 to 14. Arguments that own arrays have to
// be freed after a call, while text values here point at literals and must not be; tests that pass
// text therefore call the handler directly. Reported errors are cleared after each look, so that
// one case does not answer for the next.
std::vector<double> Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The size check leaves this helper before the loop could index past a shorter result, but the
// calling test goes on.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

// Each row breaks one rule: the argument count, the value type, a matrix type outside 0 to 2, or a
// length other than sixteen, tried from both sides with 15 and 17. Each must raise a fatal report,
// return 0 and leave the view matrix as it was.
TEST_F(Matrix3D, MisusedMatrixBuiltinsReportFatally) {
    auto text = [](const char* t) { return Value{VALUE_STRING, const_cast<char*>(t), 0}; };
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* message;
    };
    // Texts are borrowed: their values are not freed below.
    std::vector<Case> cases;
    cases.push_back({"matrix_get", {}, "Illegal argument count"});
    cases.push_back({"matrix_get", {text("a")}, "Illegal argument type"});
    cases.push_back({"matrix_get", {Real(3)}, "Illegal matrix type"});
    cases.push_back({"matrix_get", {Real(-1)}, "Illegal matrix type"});
    cases.push_back({"matrix_set", {Real(3), Array(Identity())}, "Illegal matrix type"});
    cases.push_back({"matrix_set", {Real(0), Array(std::vector<double>(15, 1.0))}, "Illegal matrix"});
    cases.push_back({"matrix_set", {Real(0), Array(std::vector<double>(17, 1.0))}, "Illegal matrix"});
    cases.push_back({"matrix_set", {Real(0), Real(1)}, "Illegal argument type"});
    cases.push_back({"matrix_set", {Real(0)}, "Illegal argument count"});
    cases.push_back({"matrix_build", {Real(0), Real(0)}, "Illegal argument count"});
    cases.push_back({"matrix_multiply", {Array(Identity()), Real(2)}, "Illegal argument count or type"});
    cases.push_back({"matrix_multiply", {Array(Identity()), Array({1, 2, 3})}, "Illegal matrix"});
    D3DMATRIX before;
    Graphics::GetMatrix(MATRIX_VIEW, &before);
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.message);
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id));
        // The result starts at -999, so the 0 expected below shows that the handler wrote it.
        Value result{VALUE_REAL, nullptr, -999};
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(c.args.size()), c.args.data());
        EXPECT_TRUE(result.IsReal());
        EXPECT_EQ(result.real, 0);
        // Also empties the captured text and lets go of the abort flag, which the next row needs.
        EXPECT_TRUE(Reported(c.message, true)) << errors.text;
        for (Value& a : c.args) {
            // Arrays were built for the table and are owned by it; other values hold nothing to
            // release.
            if (a.IsArray()) Value_Free(&a);
        }
    }
    std::vector<Value> nine(9, Real(1));
    // Nine arguments pass the count check, so the one text in the middle is what must be refused.
    nine[4] = text("x");
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("matrix_build", &id));
    Value result{VALUE_REAL, nullptr, 0};
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, 9, nine.data());
    EXPECT_TRUE(Reported("Illegal argument type", true));
    D3DMATRIX after;
    Graphics::GetMatrix(MATRIX_VIEW, &after);
    EXPECT_TRUE(gfxtest::SameMatrix(before, after));
}

// Sets the world matrix, type 2, and reads it back in three ways: from the device, through
// matrix_get, and by moving the point (1, 1, 1) to (6, 7, 8).
TEST_F(Matrix3D, MatricesAreSetReadAndMultipliedAsArraysOfSixteen) {
    const std::vector<double> moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    Value none = CallValues("matrix_set", {Real(2.9), Array(moved)}); // the type truncated: world
    EXPECT_TRUE(errors.text.empty()) << errors.text;
    Value_Free(&none);
    D3DMATRIX world;
    Graphics::GetMatrix(MATRIX_WORLD, &world);
    EXPECT_EQ(world.m[3][0], 5.0f);
    EXPECT_EQ(world.m[3][2], 7.0f);
    ExpectNear(Reals(CallValues("matrix_get", {Real(2)})), moved);
    auto point = Reals(CallValues("d3d_transform_vertex", {Real(1), Real(1), Real(1)}));
    ExpectNear(point, {6, 7, 8});

    // Row vectors: translate, then scale by 2, moves the translation too.
    const std::vector<double> scale = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // The order matters: this way the translation 5, 6, 7 doubles to 10, 12, 14, while the other
    // order would leave it as it is.
    ExpectNear(Reals(CallValues("matrix_multiply", {Array(moved), Array(scale)})),
               {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 12, 14, 1});
}

// The transform builtin writes the world matrix, which is read back as the wanted result. An angle
// of 30 is used because its sine changes sign with the direction of turning, so a reversed turn
// would not pass.
TEST_F(Matrix3D, BuiltMatricesTurnAsTheTransformBuildersDo) {
    struct Case {
        const char* transform;
        int axis; // argument 3 + axis of matrix_build
    } cases[] = {{"d3d_transform_set_rotation_x", 0}, {"d3d_transform_set_rotation_y", 1}, {"d3d_transform_set_rotation_z", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        Call(c.transform, {30});
        std::vector<double> want = Reals(CallValues("matrix_get", {Real(2)}));
        std::vector<Value> args = {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(1), Real(1), Real(1)};
        // Arguments 0 to 2 are the translation, 3 to 5 the angles and 6 to 8 the scales, which
        // stay at 1 here.
        args[size_t(3 + c.axis)] = Real(30);
        ExpectNear(Reals(CallValues("matrix_build", args)), want);
    }
    // Translation in the fourth row, scales down the columns.
    ExpectNear(Reals(CallValues("matrix_build", {Real(5), Real(6), Real(7), Real(0), Real(0), Real(0), Real(2), Real(3), Real(4)})),
               {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1});
}

// A sphere counts as inside when part of it reaches in: at x = -100 a radius of 1 stays outside
// the 640 by 480 area, but a radius of 150 reaches 50 past its left edge.
TEST_F(Matrix3D, FrustumTestsSpheresAgainstTheLastBuild) {
    // Before any build every plane is -99,999 throughout: nothing is inside.
    EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 0, 1}), 0);
    Graphics::SetProjectionOrtho(0, 0, 640, 480, 0);
    // The planes come from this call, so the projection has to be set before it.
    EXPECT_EQ(Call("frustum_build", {}), 0);
    struct Case {
        double x, y, z, r;
        double inside;
    } cases[] = {
        {320, 240, 0, 1, 1}, {-100, 240, 0, 1, 0}, {-100, 240, 0, 150, 1}, {320, 600, 0, 1, 0}, {320, 240, 40000, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call("frustum_test_sphere", {c.x, c.y, c.z, c.r}), c.inside) << c.x << "," << c.y << "," << c.z;
}

// These builtins return -1 on success as well as on a bad index, so the error text is what tells
// the two apart.
TEST_F(Matrix3D, LightsGoToTheTableAndTheDevice) {
    EXPECT_EQ(Call("d3d_light_define_direction", {1, 0, 0, 2, 0x0000FF}), -1);
    EXPECT_EQ(Call("d3d_light_define_point", {2, 10, 20, 30, 50, 0x00FF00}), -1);
    EXPECT_EQ(Call("d3d_light_enable", {1, 0.5}), -1);
    EXPECT_EQ(Call("d3d_light_define_ambient", {0x102030}), -1);
    EXPECT_TRUE(errors.text.empty()) << errors.text;
    const LightTable& t = g_LightTable;
    // The direction (0, 0, 2) is brought to length 1 and reversed for the table, while the device
    // below gets it unreversed as +1.
    EXPECT_EQ(t.direction[1][2], -1.0f); // towards the light
    EXPECT_EQ(t.direction[1][3], 1.0f);
    EXPECT_EQ(t.colour[1][0], 1.0f);
    EXPECT_EQ(t.colour[1][1], 0.0f);
    EXPECT_EQ(t.posRange[2][3], 50.0f);
    EXPECT_EQ(t.direction[2][0], 0.0f);
    EXPECT_EQ(t.enabled[1], 1.0f);
    EXPECT_EQ(t.ambientColour, 0x102030u);

    const D3D9State& s = Device()->State();
    EXPECT_EQ(s.lights[1].Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(s.lights[1].Direction.z, 1.0f); // normalised
    EXPECT_EQ(s.lights[1].Diffuse.r, 1.0f);
    EXPECT_EQ(s.lights[1].Diffuse.a, 0.0f);
    EXPECT_EQ(s.lights[2].Type, D3DLIGHT_POINT);
    EXPECT_EQ(s.lights[2].Range, 50.0f);
    // The linear term is one over the range, 1 / 50 = 0.02, beside a constant term of 1.
    EXPECT_FLOAT_EQ(s.lights[2].Attenuation1, 1.0f / 50.0f);
    EXPECT_EQ(s.lights[2].Attenuation0, 1.0f);
    EXPECT_TRUE(s.lightEnabled[1]);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0x302010u); // red and blue exchanged
    EXPECT_EQ(s.material.Diffuse.g, 1.0f);
    EXPECT_EQ(s.material.Emissive.r, 0.0f);

    // An index outside 0 to 7 is reported and changes nothing.
    for (const char* name : {"d3d_light_define_point", "d3d_light_define_direction", "d3d_light_enable"}) {
        EXPECT_EQ(Call(name, {8, 1, 1, 1, 1, 1}), -1) << name;
        EXPECT_TRUE(Reported("Light index out of range - must be between 0 and 7 (inclusive)")) << name;
    }
    EXPECT_EQ(s.lights[0].Type, D3DLIGHT_DIRECTIONAL); // the device default, untouched
    Value text{VALUE_STRING, const_cast<char*>("red"), 0};
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("d3d_light_define_ambient", &id));
    // The result starts at 0, so the -1 below comes from the handler, which refuses the text and
    // keeps the earlier ambient colour.
    Value result{VALUE_REAL, nullptr, 0};
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, 1, &text);
    EXPECT_EQ(result.real, -1);
    EXPECT_EQ(t.ambientColour, 0x102030u);
}

// Switches turn on from 0.5, so 0.49 is off. Lighting is kept in both the draw state and the light
// table, which must agree.
TEST_F(Matrix3D, StateSettersReachTheDrawState) {
    Call("d3d_set_lighting", {0.5});
    EXPECT_TRUE(g_DrawState.lighting);
    EXPECT_EQ(g_LightTable.lightingEnabled, 1);
    Call("d3d_set_culling", {0.49});
    EXPECT_FALSE(g_DrawState.culling);
    Call("d3d_set_fog", {1, 0x808080, 70000.7, -1.5});
    EXPECT_TRUE(g_DrawState.fogEnabled);
    EXPECT_EQ(g_DrawState.fogColour, 0x808080u);
    // 70000 - 65536 = 4464. The end, -1.5, is cut towards zero to -1 and keeps its sign.
    EXPECT_EQ(g_DrawState.fogStart, 4464.0f); // 70000 kept to its low 16 bits
    EXPECT_EQ(g_DrawState.fogEnd, -1.0f);
    Call("d3d_set_lighting", {0});
    EXPECT_EQ(g_LightTable.lightingEnabled, 0);
    Call("d3d_set_fog", {0, 0, 0, 0});
}

} // namespace
