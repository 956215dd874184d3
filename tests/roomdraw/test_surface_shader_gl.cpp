// A room's view drawn into a surface, and the surface drawn to the screen
// through a container shader that shifts columns, on the headless GL device.
#include <cstdlib>

#include "shared/ShiftShader.h"
#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Shaders.h"
#include "FormKit_Sprites.h"
#include "background/Background_Main.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Surface.h"
#include "object/Object_Event.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "textures/TextureTestSupport.h"
#include "shared/HeadlessGL.h"

using namespace texturetest;

namespace {


// Renders a 32 x 8 room whose view targets a surface, copies that surface to the screen with or
// without a shader, and compares one row of pixels with the expected red and blue columns. SetUp
// builds the texture page, writes the background and shader into a container in memory and passes
// its chunks to the engine's loaders, so loading is exercised along with drawing. Frame runs the
// drawing path, and Builtin calls the shader functions by name through the function table. The
// second test draws nothing and checks what a failed compile or link leaves behind.
constexpr int32_t W = 32, H = 8;
// Red is the low byte here, while the page pixels in SetUp are 0xAARRGGBB, so the same red is
// written 0xFFFF0000 there.
constexpr uint32_t RED = 0x0000FF, BLUE = 0xFF0000; // engine colours

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

class SurfaceShaderGL : public HeadlessGLFixture<TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one must leave
        // by itself before it touches a device that was not made.
        if (IsSkipped()) return;
        Graphics_SetScreenTextureSize(W, H);
        ASSERT_TRUE(GR_D3D_Init(nullptr, W, H, 0));
        Graphics::SetScreenSize(W, H);
        Event_Init();
        Surface_Init();
        Shader_Init();
        Code_Function_Free();
        InitShaderFunctions();

        // A page whose left half is red and right half blue, one background
        // over it, and the shader, all from one container.
        std::vector<uint32_t> pixels(W * H);
        // The column i % W picks the colour: 0 to 15 are red and 16 to 31 blue in each of the 8
        // rows.
        for (int32_t i = 0; i < W * H; ++i) pixels[size_t(i)] = (i % W) < W / 2 ? 0xFFFF0000u : 0xFF0000FFu;
        page = Texture_CreateFromPixels(W, H, pixels.data(), uint32_t(pixels.size() * 4));
        ASSERT_GE(page, 0);
        CFormBuilder builder;
        // The label returned for the entry is what the background refers to, so TPAG has to be
        // written before BGND.
        std::vector<FormLabel> entries = FormKit_WriteTPAG(builder, {{0, 0, W, H, 0, 0, W, H, W, H, 0}});
        FormBackground b;
        b.name = "bg_halves";
        b.entry = entries[0];
        FormKit_WriteBGND(builder, {b});
        FormShader s;
        s.name = "sh_shift";
        s.texts[FORM_SHADER_GLSL_VERTEX] = kShiftVertex;
        s.texts[FORM_SHADER_GLSL_FRAGMENT] = kShiftFragment;
        s.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        FormKit_WriteSHDR(builder, {s});
        bytes = builder.Build();
        // The view points into bytes, a member rather than a local, so the container memory
        // outlives SetUp.
        ContainerView view{bytes.data(), uint32_t(bytes.size())};
        for (const char* tag : {"TPAG", "BGND", "SHDR"}) {
            uint32_t payload = builder.PayloadOffset(tag);
            // A chunk is a tag, a 32-bit size and the payload, so the size is the four bytes just
            // before the payload.
            uint32_t size = Wad_Get32(bytes.data() + payload - 4);
            ChunkReader reader = tag[0] == 'T' ? TPE_Load : tag[0] == 'B' ? Background_Load : Shader_Load;
            ASSERT_TRUE(reader(view, payload, size)) << tag << ": " << (Wad_Error() ? Wad_Error() : "");
        }
        // The container has no texture chunk of its own; the texture made above stands as page 0,
        // the page the entry names.
        TPE_SetPageTextures(1, &page);
        ASSERT_EQ(Shader_Count(), 1);
        ASSERT_TRUE(Shader_Get(0)->errorText.empty()) << Shader_Get(0)->errorText;

        surface = Surface_Create(W, H);
        ASSERT_GE(surface, 0);
        room = new Room();
        room->width = W;
        room->height = H;
        // Green is neither of the expected colours, so a spot the background fails to cover shows
        // up as a mismatch.
        room->colour = 0x00FF00;
        room->viewsEnabled = 1;
        RoomBackground& layer = room->backgrounds[0];
        layer.Reset();
        layer.visible = 1;
        layer.index = 0;
        RoomView& v = room->views[0];
        v.visible = 1;
        // View, port and surface share one size, so a column of the page lands on the same column
        // of the surface without scaling.
        v.wview = v.wport = W;
        v.hview = v.hport = H;
        v.surfaceId = surface;
        saved = Run_CurrentRoom();
        Run_SetCurrentRoom(room);
    }
    void TearDown() override {
        // The room is null when SetUp stopped early. Otherwise the earlier room is put back before
        // the delete, so the engine is not left pointing at freed memory.
        if (room != nullptr) {
            Run_SetCurrentRoom(saved);
            delete room;
        }
        Code_Function_Free();
        Shader_End();
        Surface_End();
        Event_End();
        RoomDraw_Shutdown();
        Background_End();
        g_SpriteGraphics = {};
        TextureFixture::TearDown();
    }
    double Builtin(const char* name, std::vector<Value> args) {
        int32_t id;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        // The result starts as real 0, which is what comes back from a function that writes no
        // result, such as a plain setter.
        Value out = Real(0);
        Code_Function_Get(id)->handler(&out, nullptr, nullptr, int32_t(args.size()), args.data());
        return out.real;
    }
    // The screen's top row after the room went into the surface and the surface to the screen.
    std::vector<uint32_t> Frame(bool throughShader, double shift) {
        EXPECT_TRUE(Graphics::BeginFrame());
        Graphics::SetInterpolation(false);
        Screen_Redraw();
        // The screen is wiped to black after the room is drawn, so red and blue read later can
        // only come from drawing the surface. The flag limits the clear to colour.
        Graphics::Clear(0x000000, 1.0f, 0, D3DCLEAR_TARGET);
        if (throughShader) {
            // The shader is set before its uniform is written, as GL writes uniforms to the
            // program in use.
            Builtin("shader_set", {Real(0)});
            Value name{VALUE_STRING, const_cast<char*>("shift"), 0};
            double uniform = Builtin("shader_get_uniform", {Real(0), name});
            EXPECT_GE(uniform, 0);
            Builtin("shader_set_uniform_f", {Real(uniform), Real(shift)});
        }
        Surface_Draw(surface, 0, 0);
        // Draws are batched, so the surface's quad has to be sent while the shader is still set;
        // after shader_reset it would go out unshifted. The pixels below also need it on the
        // screen.
        Graphics_FlushBatch();
        Builtin("shader_reset", {});
        std::vector<uint32_t> row;
        // Reads row H / 2 = 4 before the frame ends and masks off the top byte, so the values
        // compare directly with RED and BLUE.
        for (int32_t x = 0; x < W; ++x) row.push_back(Graphics::GetScreenPixel(x, H / 2) & 0xFFFFFFu);
        EXPECT_TRUE(Graphics::EndFrame(false));
        return row;
    }

    std::vector<uint8_t> bytes;
    int32_t page = -1, surface = -1;
    Room* room = nullptr;
    Room* saved = nullptr;
};

TEST_F(SurfaceShaderGL, TheShaderShiftsTheColumnsOfTheRoomsSurface) {
    std::vector<uint32_t> plain = Frame(false, 0);
    for (int32_t x = 0; x < W; ++x) EXPECT_EQ(plain[size_t(x)], x < W / 2 ? RED : BLUE) << "plain, column " << x;

    // Four columns to the right: the red half reaches four columns further.
    std::vector<uint32_t> shifted = Frame(true, 4.0 / W);
    // The shift is in texture coordinates: 4 / 32 = 0.125 of the width, or four columns. Column 19
    // shows the red of column 15 and column 20 the blue of column 16. Columns 0 to 3 sample from
    // beyond the left edge, so they are left out.
    for (int32_t x = 4; x < W; ++x) EXPECT_EQ(shifted[size_t(x)], x < W / 2 + 4 ? RED : BLUE) << "shifted, column " << x;

    // The uniform is what moves them: another value, another shift.
    std::vector<uint32_t> further = Frame(true, 8.0 / W);
    // Here 8 / 32 = 0.25 moves the edge from column 16 to 24, and the first eight columns are left
    // out.
    for (int32_t x = 8; x < W; ++x) EXPECT_EQ(further[size_t(x)], x < W / 2 + 8 ? RED : BLUE) << "further, column " << x;
}

TEST_F(SurfaceShaderGL, ACompileFailureLeavesAnErrorTextAndNoProgram) {
    const char* texts[SHADER_TEXT_COUNT] = {};
    // Only the vertex text is broken, by an undeclared name; the fragment text is the working one,
    // so the error must be put down to the vertex stage.
    texts[SHADER_TEXT_GLSL_VERTEX] = "#version 120\nvoid main() { gl_Position = undeclared; }\n";
    texts[SHADER_TEXT_GLSL_FRAGMENT] = kShiftFragment;
    CShader* broken = Shader_Create("sh_broken", 1, texts, 0, nullptr);
    EXPECT_FALSE(Shader_Compile(broken));
    EXPECT_FALSE(broken->errorText.empty());
    EXPECT_FALSE(broken->fragmentError);
    EXPECT_EQ(broken->program, nullptr);
    EXPECT_EQ(Builtin("shader_is_compiled", {Real(broken->index)}), 0);
    EXPECT_TRUE(console.Has("Error in vertex shader \"sh_broken\":"));

    // One whose stages do not link: the text is kept, reported as the fragment stage's.
    texts[SHADER_TEXT_GLSL_VERTEX] = kShiftVertex;
    // A function declared but not defined passes the compiler and fails at the link, which gets
    // the test past both stage compiles.
    texts[SHADER_TEXT_GLSL_FRAGMENT] = "#version 120\nvoid helper();\nvoid main() { helper(); }\n";
    uint8_t showErrors = g_ShowErrors;
    g_ShowErrors = 0;
    CShader* unlinked = Shader_Create("sh_unlinked", 1, texts, 0, nullptr);
    EXPECT_FALSE(Shader_Compile(unlinked));
    g_ShowErrors = showErrors;
    // The abort flag is cleared so that this expected failure does not carry over into later
    // tests.
    g_ErrorAbort = 0;
    EXPECT_FALSE(unlinked->errorText.empty());
    EXPECT_TRUE(unlinked->fragmentError);
    EXPECT_EQ(Builtin("shader_is_compiled", {Real(unlinked->index)}), 0);
    // The fixture's own shader, at index 0, is still usable after two others have failed.
    EXPECT_EQ(Builtin("shader_is_compiled", {Real(0)}), 1);
}

} // namespace
