// 3D drawing on the GL device without a display: a lit block and fog, read
// back at the projected centres of its faces.
#include <cmath>

#include "Graphics3DTestSupport.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Matrix.h"
#include "shared/HeadlessGL.h"

using namespace d3dtest;

namespace {

// Renders a block through the 3D builtins on a real GL device and compares single pixels with
// brightness worked out by hand. SetUp opens the device and a frame; each test then places the
// camera, draws, reads pixels and ends the frame itself. To find the pixel for a face, a test
// sends the face's centre through the same view and projection matrices the device holds, so this
// must happen after the camera is set. Where the device cannot be had, the test is skipped and the
// teardown of the 3D part is passed over.
class GL3D : public HeadlessGLFixture<texturetest::TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        // A skip in the base SetUp does not stop this function, so it has to return by itself
        // before it touches the device.
        if (IsSkipped()) return;
        Code_Error_Init();
        g_ShowErrors = 0;
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        Draw_Init();
        Graphics3D_Reset();
        Init3DFunctions();
        Graphics_SetScreenTextureSize(kSize, kSize);
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        ASSERT_TRUE(Graphics::BeginFrame());
        // Set last, so that TearDown undoes the error and builtin setup after a complete start and
        // leaves a skipped test alone.
        started = true;
    }
    void TearDown() override {
        if (started) {
            Graphics3D_Reset();
            Code_Function_Free();
            OutputConsole = savedOutput;
            Code_Error_End();
        }
        TextureFixture::TearDown();
    }
    double Call(const char* name, std::vector<double> reals) { return CallBuiltinReal(name, std::move(reals)); }

    // Where a world point lands on the screen, and its distance along the view.
    struct Projected {
        int32_t x, y;
        float eyeZ;
    };
    // Multiplies a row vector by view and then projection, and divides by the fourth component.
    // The -1 to 1 range becomes 0 to 128, with y turned over because pixel rows count downwards: a
    // centred point lands on (64, 64). The world matrix is left out, so it must be the identity.
    static Projected Project(float x, float y, float z) {
        D3DMATRIX view, projection;
        Graphics::GetMatrix(MATRIX_VIEW, &view);
        Graphics::GetMatrix(MATRIX_PROJECTION, &projection);
        const float p[4] = {x, y, z, 1};
        float e[4], c[4];
        for (int j = 0; j < 4; ++j) e[j] = p[0] * view.m[0][j] + p[1] * view.m[1][j] + p[2] * view.m[2][j] + p[3] * view.m[3][j];
        for (int j = 0; j < 4; ++j) c[j] = e[0] * projection.m[0][j] + e[1] * projection.m[1][j] + e[2] * projection.m[2][j] + e[3] * projection.m[3][j];
        return {int32_t(std::floor((c[0] / c[3] + 1) / 2 * kSize)), int32_t(std::floor((1 - c[1] / c[3]) / 2 * kSize)), e[2]};
    }
    static int Red(uint32_t engineColour) { return int(engineColour & 0xFF); }

    // The eye stands at (-30, -40, -50) and looks at the origin, so the block's three negative
    // faces are in sight. White as drawing colour leaves the light's share unchanged.
    void LookAtTheBlock() {
        Graphics::SetViewPort(0, 0, kSize, kSize);
        Graphics::Clear(0x000000, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        Call("d3d_start", {});
        Call("d3d_set_projection_ext", {-30, -40, -50, 0, 0, 0, 0, 0, 1, 45, 1, 1, 1000});
        Draw_SetColour(0xFFFFFF);
    }

    static constexpr int32_t kSize = 128;
    bool started = false;
    TestConsoleCapture errors;
    tagIConsole* savedOutput = nullptr;
};

// The light runs along (1, 2, 3), of length sqrt(14), about 3.742, so the faces get 1, 2 and 3
// parts of that. With ambient 32 the reds are about 100, 168 and 236, all below 255, so no face
// saturates and hides an error.
TEST_F(GL3D, ALitBlockShowsAmbientPlusItsFacesShareOfTheLight) {
    LookAtTheBlock();
    Call("d3d_set_lighting", {1});
    Call("d3d_light_define_ambient", {0x202020});
    Call("d3d_light_define_direction", {0, 1, 2, 3, 0xFFFFFF});
    Call("d3d_light_enable", {0, 1});
    Call("d3d_draw_block", {-10, -10, -10, 10, 10, 10, -1, 1, 1});
    // The three faces the eye sees, their normals against the light's way.
    const float l = std::sqrt(14.0f);
    struct Face {
        float x, y, z;
        float share;
    } faces[] = {{-10, 0, 0, 1 / l}, {0, -10, 0, 2 / l}, {0, 0, -10, 3 / l}};
    for (const Face& f : faces) {
        Projected p = Project(f.x, f.y, f.z);
        ASSERT_TRUE(p.x > 0 && p.x < kSize && p.y > 0 && p.y < kSize) << p.x << "," << p.y;
        const int want = int(std::lround(255 * (32.0f / 255 + f.share)));
        EXPECT_NEAR(Red(Graphics::GetScreenPixel(p.x, p.y)), want, 3) << f.x << "," << f.y << "," << f.z;
    }
    EXPECT_EQ(Graphics::GetScreenPixel(1, 1) & 0xFFFFFF, 0u);
    // Without lighting the block takes its vertex colour as it is.
    Call("d3d_set_lighting", {0});
    // Colour and depth are both cleared, so the pixel read next comes from the unlit block and not
    // from the lit one.
    Graphics::Clear(0x000000, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    Call("d3d_draw_block", {-10, -10, -10, 10, 10, 10, -1, 1, 1});
    Projected p = Project(0, 0, -10);
    EXPECT_EQ(Red(Graphics::GetScreenPixel(p.x, p.y)), 255);
    Call("d3d_end", {});
    ASSERT_TRUE(Graphics::EndFrame(false));
}

// The face's centre is about 63.64 along the view, so fog from 0 to floor(127.28) = 127 leaves
// about half of the white, near 127.
TEST_F(GL3D, FogFadesTheBlockByItsDistance) {
    LookAtTheBlock();
    Projected p = Project(0, 0, -10);
    // Linear fog to black: half way at the face's centre.
    Call("d3d_set_fog", {1, 0x000000, 0, std::floor(2 * p.eyeZ)});
    Call("d3d_draw_block", {-10, -10, -10, 10, 10, 10, -1, 1, 1});
    EXPECT_NEAR(Red(Graphics::GetScreenPixel(p.x, p.y)), 128, 6);
    // Fog is switched off again before 3D mode ends, so that it does not carry over.
    Call("d3d_set_fog", {0, 0, 0, 0});
    Call("d3d_end", {});
    ASSERT_TRUE(Graphics::EndFrame(false));
}

} // namespace
