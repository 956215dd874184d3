// Matrix builders, the projection and world-transform cores and the
// transform stack, over the recording device.
#include <cmath>

#include "graphics/GraphicsTestSupport.h"

using namespace gfxtest;

namespace {

// Values go in row by row: the 15th, at i = 14, lands in m[3][2]. The matrix starts at zero, so a
// shorter list leaves the rest 0. Nothing checks the length, so a list must hold at most 16
// values.
D3DMATRIX Rows(std::initializer_list<float> v) {
    D3DMATRIX m{};
    int i = 0;
    for (float f : v) {
        m.m[i / 4][i % 4] = f;
        ++i;
    }
    return m;
}

// The tolerance is absolute, for results that pass through trigonometry or division. A wrong
// element does not end the test, so one run lists every element that differs. SameMatrix is used
// instead where no tolerance is wanted.
void ExpectNear(const D3DMATRIX& actual, const D3DMATRIX& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element (" << i << ", " << j << ")";
        }
    }
}

// Returns a copy, so a result kept in a variable stays as it was while later Transform calls
// change the world matrix.
D3DMATRIX World() {
    D3DMATRIX m;
    Graphics::GetMatrix(MATRIX_WORLD, &m);
    return m;
}

class MatrixTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        // A failure here leaves SetUp at once, and gtest then skips the test body.
        ASSERT_TRUE(Init());
        Graphics::SetViewPort(0, 0, 640, 480);
        // The stack cases count their pushes from an empty stack.
        Graphics::TransformStackClear();
    }
    // Searches the recorded calls from the newest back. In each call args[0] is the transform kind
    // and args[1] to args[16] are the elements, row by row, as float bits. With no match it
    // records a failure and returns a zero matrix, so the caller still runs on.
    D3DMATRIX LastTransform(D3DTRANSFORMSTATETYPE kind) {
        const auto calls = CallsNamed(Device(), "SetTransform");
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if ((*it)->args[0] == static_cast<int64_t>(kind)) {
                D3DMATRIX m;
                for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = D3D9_BitsFloat(static_cast<uint32_t>((*it)->args[1 + i]));
                return m;
            }
        }
        ADD_FAILURE() << "no SetTransform of kind " << kind;
        return D3DMATRIX{};
    }
};

TEST(MatrixBuilders, RotationsAgainstKnownMatrices) {
    // Each builder turns by -angle: 90 degrees gives the matrices of -90.
    D3DMATRIX m;
    Graphics::BuildRotationXMatrix(&m, 90.0f);
    // Vectors are rows multiplied from the left, so each row shows where an axis goes: here y goes
    // to -z and z to y.
    ExpectNear(m, Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    Graphics::BuildRotationYMatrix(&m, 90.0f);
    ExpectNear(m, Rows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}));
    Graphics::BuildRotationZMatrix(&m, 90.0f);
    ExpectNear(m, Rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // The axis builder uses its angle unchanged and normalises the axis in place.
    Vector3 axis{0, 0, 5};
    Graphics::BuildRotationAxisMatrix(&m, &axis, -90.0f);
    // The axis went in with length 5; reading 1 back shows that the caller's vector was
    // overwritten.
    EXPECT_FLOAT_EQ(axis.z, 1.0f);
    D3DMATRIX z;
    Graphics::BuildRotationZMatrix(&z, 90.0f);
    ExpectNear(m, z);
    // About (1, 1, 1) by 120 degrees the axes cycle x -> y -> z.
    axis = Vector3{1, 1, 1};
    Graphics::BuildRotationAxisMatrix(&m, &axis, 120.0f);
    // The cosine is -0.5, so the diagonal is -0.5 + 1.5 / 3 = 0 and the other elements are 0.5
    // plus or minus 0.5. 1/sqrt(3) has no exact float, hence the wider tolerance.
    ExpectNear(m, Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 1e-5f);
}

TEST(MatrixBuilders, ProjectionsAgainstKnownMatrices) {
    D3DMATRIX m;
    Graphics::BuildOrthoMatrix(&m, 640, -480, 1, 32000);
    // The negative height flips y. Depth 1 maps to (1 - 1) / 31999 = 0 and depth 32000 to 31999 /
    // 31999 = 1.
    ExpectNear(m, Rows({2.0f / 640, 0, 0, 0, 0, -2.0f / 480, 0, 0, 0, 0, 1.0f / 31999, 0, 0, 0, 1.0f / -31999, 1}));
    Graphics::BuildPerspectiveMatrix(&m, 2, 4, 1, 3);
    // Width 2 and height 4 at near 1 give scales 2/2 and 2/4. After the divide by z, depth 1 gives
    // (1.5 - 1.5) / 1 = 0 and depth 3 gives (4.5 - 1.5) / 3 = 1.
    ExpectNear(m, Rows({1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}));
    // 90 degrees: y scale 1/tan(45) = 1; aspect 2 halves x.
    Graphics::BuildPerspectiveFovMatrix(&m, 3.14159265f / 2, 2, 1, 3);
    ExpectNear(m, Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}), 1e-6f);
    // Looking down +z from (0, 0, -10) with y up is a plain translation.
    Graphics::BuildLookAtMatrix(&m, Vector3{0, 0, -10}, Vector3{0, 0, 0}, Vector3{0, 1, 0});
    ExpectNear(m, Graphics::TranslationMatrix(0, 0, 10));
}

TEST_F(MatrixTest, RotationZTurnsCounterClockwiseOnScreen) {
    Graphics::TransformSetRotationZ(90.0f);
    float x = 1, y = 0, z = 0;
    // The vertex is transformed in place through the pointers. (1, 0) becomes (0, -1), which is
    // upwards where screen y grows downwards.
    Graphics::TransformVertex(&x, &y, &z);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, -1.0f, 1e-6f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
    ExpectNear(LastTransform(D3DTS_WORLD), World());
}

TEST_F(MatrixTest, AddingComposesOnTheRight) {
    // Scale first, then move: (1, 1, 1) -> (2, 3, 4) -> (12, 3, 4).
    Graphics::TransformSetScaling(2, 3, 4);
    // Composed on the left, the move would be scaled as well and x would come out as (1 + 10) * 2
    // = 22.
    Graphics::TransformAddTranslation(10, 0, 0);
    float x = 1, y = 1, z = 1;
    Graphics::TransformVertex(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 12.0f);
    EXPECT_FLOAT_EQ(y, 3.0f);
    EXPECT_FLOAT_EQ(z, 4.0f);

    // The axis forms turn by -angle like the fixed axes.
    Graphics::TransformSetRotationAxis(0, 0, 1, 90.0f);
    D3DMATRIX viaAxis = World();
    Graphics::TransformSetRotationZ(90.0f);
    ExpectNear(viaAxis, World());
    // The Add form multiplies onto the current world, so only from the identity can it equal the
    // Set form. The axis of length 2 must give the same turn as length 1.
    Graphics::TransformSetIdentity();
    Graphics::TransformAddRotationAxis(0, 0, 2, 90.0f);
    ExpectNear(World(), viaAxis);

    // The products follow the world.
    D3DMATRIX view, projection, worldView, wvp, expected;
    Graphics::GetMatrix(MATRIX_VIEW, &view);
    Graphics::GetMatrix(MATRIX_PROJECTION, &projection);
    Graphics::GetMatrix(MATRIX_WORLD_VIEW, &worldView);
    Graphics::GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
    Graphics::MultiplyMatrix(&expected, World(), view);
    EXPECT_TRUE(SameMatrix(worldView, expected));
    // Float products depend on grouping, so the exact comparison needs (world * view) *
    // projection, built from worldView.
    Graphics::MultiplyMatrix(&expected, worldView, projection);
    EXPECT_TRUE(SameMatrix(wvp, expected));
}

TEST_F(MatrixTest, ProjectionShiftedByHalfAPixel) {
    Graphics::SetProjectionOrtho(0, 0, 640, 480, 0);
    D3DMATRIX built, stored;
    Graphics::BuildOrthoMatrix(&built, 640, -480, 1, 32000);
    Graphics::GetMatrix(MATRIX_PROJECTION, &stored);
    // Clip space is 2 wide over 640 pixels, so half a pixel is 1/640. Clip y points up while
    // screen y points down, hence the opposite sign for y.
    EXPECT_FLOAT_EQ(stored.m[3][0], built.m[3][0] - 1.0f / 640);
    EXPECT_FLOAT_EQ(stored.m[3][1], built.m[3][1] + 1.0f / 480);
    EXPECT_TRUE(SameMatrix(LastTransform(D3DTS_PROJECTION), stored));
    EXPECT_TRUE(g_Projection.userProjection);
    EXPECT_TRUE(g_Projection.orthographic);

    // With the flag off the matrix is kept as built.
    g_Projection.halfPixel = false;
    Graphics::SetProjectionPerspective(0, 0, 640, 480, 0);
    // The near plane is 1 wide and 480/640 = 0.75 high, the proportions of the view.
    Graphics::BuildPerspectiveMatrix(&built, 1, 480.0f / 640, 1, 32000);
    Graphics::GetMatrix(MATRIX_PROJECTION, &stored);
    EXPECT_TRUE(SameMatrix(stored, built));
    // Both flags were true after the orthographic call above, so this shows that the perspective
    // call resets them.
    EXPECT_FALSE(g_Projection.userProjection);
    EXPECT_FALSE(g_Projection.orthographic);
}

TEST_F(MatrixTest, ProjectionExtRecordsItsRange) {
    g_Projection.halfPixel = false;
    // Sets both flags first, so that the checks below can see them cleared.
    Graphics::SetProjectionOrtho(0, 0, 640, 480, 0);
    Graphics::SetProjectionExt(Vector3{0, 0, -10}, Vector3{0, 0, 0}, Vector3{0, 1, 0}, 90, 2, 1, 3);
    EXPECT_FLOAT_EQ(g_Projection.nearZ, 1.0f);
    EXPECT_FLOAT_EQ(g_Projection.farZ, 3.0f);
    EXPECT_FALSE(g_Projection.orthographic);
    EXPECT_FALSE(g_Projection.userProjection);
    D3DMATRIX stored, view;
    Graphics::GetMatrix(MATRIX_PROJECTION, &stored);
    // The angle went in as 90 degrees; the result equals the field-of-view builder's for pi/2
    // radians.
    ExpectNear(stored, Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}), 1e-6f);
    Graphics::GetMatrix(MATRIX_VIEW, &view);
    ExpectNear(view, Graphics::TranslationMatrix(0, 0, 10));

    // The plain form changes the view only.
    Graphics::SetProjection(Vector3{0, 0, -20}, Vector3{0, 0, 0}, Vector3{0, 1, 0});
    Graphics::GetMatrix(MATRIX_VIEW, &view);
    ExpectNear(view, Graphics::TranslationMatrix(0, 0, 20));
    D3DMATRIX after;
    Graphics::GetMatrix(MATRIX_PROJECTION, &after);
    EXPECT_TRUE(SameMatrix(after, stored));
}

TEST_F(MatrixTest, StackHoldsFiftyOneSlots) {
    EXPECT_TRUE(Graphics::TransformStackEmpty());
    for (int i = 0; i < MATRIX_STACK_SLOTS; ++i) {
        // The x offset marks each slot with its own index, which the pops below read back.
        Graphics::TransformSetTranslation(static_cast<float>(i), 0, 0);
        EXPECT_TRUE(Graphics::TransformStackPush()) << "push " << i;
    }
    Graphics::TransformSetTranslation(99, 0, 0);
    EXPECT_FALSE(Graphics::TransformStackPush());
    // Popping gives them back last first; the refused push stored nothing.
    for (int i = MATRIX_STACK_SLOTS - 1; i >= 0; --i) {
        // A refused pop ends the test, as the world would no longer tell anything about slot i.
        ASSERT_TRUE(Graphics::TransformStackPop());
        EXPECT_FLOAT_EQ(World().m[3][0], static_cast<float>(i));
    }
    EXPECT_TRUE(Graphics::TransformStackEmpty());
}

TEST_F(MatrixTest, EmptyStackRefusesAndChangesNothing) {
    // A translation, not the identity, so that a refused call that reset the world would show.
    Graphics::TransformSetTranslation(5, 6, 7);
    D3DMATRIX before = World();
    EXPECT_FALSE(Graphics::TransformStackPop());
    EXPECT_FALSE(Graphics::TransformStackTop());
    EXPECT_FALSE(Graphics::TransformStackDiscard());
    EXPECT_TRUE(SameMatrix(World(), before));
    EXPECT_TRUE(Graphics::TransformStackEmpty());
}

TEST_F(MatrixTest, TopKeepsTheMatrixAndDiscardDropsIt) {
    Graphics::TransformSetTranslation(1, 2, 3);
    ASSERT_TRUE(Graphics::TransformStackPush());
    D3DMATRIX pushed = World();
    // Moves the world away from the pushed matrix, so that only a real load by Top can bring it
    // back.
    Graphics::TransformSetIdentity();
    EXPECT_TRUE(Graphics::TransformStackTop());
    EXPECT_TRUE(SameMatrix(World(), pushed));
    EXPECT_TRUE(SameMatrix(LastTransform(D3DTS_WORLD), pushed));
    EXPECT_FALSE(Graphics::TransformStackEmpty());

    // With the identity in place, a Discard that loaded the slot instead of just dropping it would
    // be noticed.
    Graphics::TransformSetIdentity();
    EXPECT_TRUE(Graphics::TransformStackDiscard());
    EXPECT_TRUE(Graphics::TransformStackEmpty());
    EXPECT_TRUE(SameMatrix(World(), Graphics::IdentityMatrix()));

    ASSERT_TRUE(Graphics::TransformStackPush());
    Graphics::TransformStackClear();
    EXPECT_TRUE(Graphics::TransformStackEmpty());
}

} // namespace
