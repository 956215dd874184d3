// The surface builtins end to end on the headless GL device: made, drawn
// into as targets, drawn with, read a pixel at a time, saved as PNG files
// and copied, whole and in part.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Graphics_Surface.h"
#include "io/LoadSave.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "shared/CallBuiltin.h"
#include "shared/GameFiles.h"
#include "shared/HeadlessGL.h"
#include "shared/PngFile.h"
#include "shared/SavedVariable.h"
#include "shared/TestFolder.h"
#include "support/Support_FileM.h"
#include "TextureTestSupport.h"

namespace {

namespace fs = std::filesystem;

class SurfaceBuiltinsGL : public HeadlessGLFixture<texturetest::TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        if (IsSkipped()) return;
        root = TestFolder("surface-builtins");
        fs::create_directories(root / "game");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        GameFiles_Start("Vortane", (root / "game").string() + "/", (root / "game").string() + "/");
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        g_ShowErrors = 0;
        Surface_Init();
        Draw_Init();
        Code_Function_Free();
        InitGraphicFunctions();
        Graphics_SetScreenTextureSize(64, 48);
        ASSERT_TRUE(Init(64, 48));
        ASSERT_TRUE(Graphics::BeginFrame());
    }
    void TearDown() override {
        Code_Function_Free();
        Surface_End();
        OutputConsole = savedOutput;
        LoadSave_Free();
        File_Free();
        std::error_code ec;
        fs::remove_all(root, ec);
        TextureFixture::TearDown();
    }
    double Call(const char* name, std::vector<double> args) { return CallBuiltinReal(name, std::move(args)); }
    void CallText(const char* name, double surface, const char* text, std::vector<double> more = {}) {
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(name, &id));
        // The text is read only by the builtin.
        std::vector<Value> args{Value{VALUE_REAL, nullptr, surface}, Value{VALUE_STRING, const_cast<char*>(text), 0}};
        for (double r : more) args.push_back(Value{VALUE_REAL, nullptr, r});
        Value result{VALUE_REAL, nullptr, 0};
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        Value_Free(&result);
    }
    // The file's pixels as engine colours (red low).
    std::vector<uint32_t> Png(const std::string& name, int32_t* w, int32_t* h) {
        std::vector<uint32_t> out;
        PngPicture picture;
        if (!PngFile_Read(root / "data" / "Vortane" / name, &picture)) return out;
        *w = picture.width;
        *h = picture.height;
        const std::vector<uint8_t>& rgba = picture.rgba;
        for (size_t i = 0; i < rgba.size(); i += 4)
            out.push_back(uint32_t(rgba[i + 2]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i]);
        return out;
    }

    fs::path root;
    SavedVariable xdg{"XDG_DATA_HOME"};
    gfxtest::CaptureConsole errors;
    tagIConsole* savedOutput = nullptr;
};

constexpr double kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// The attachments of the context's framebuffers that still name a freed
// texture or renderbuffer: such an attachment keeps the driver's view of
// the object alive past its free.
std::vector<std::string> AttachmentsOfFreedObjects() {
    std::vector<std::string> found;
    GLint read = 0, draw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    for (GLuint framebuffer = 1; framebuffer < 256; ++framebuffer) {
        if (!glIsFramebuffer(framebuffer)) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
                                  GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}) {
            GLint kind = GL_NONE, name = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &kind);
            if (kind == GL_NONE) continue;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            const bool alive = kind == GL_TEXTURE ? glIsTexture(GLuint(name)) : glIsRenderbuffer(GLuint(name));
            if (!alive) found.push_back("framebuffer " + std::to_string(framebuffer) + " attachment " + std::to_string(attachment));
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    return found;
}

TEST_F(SurfaceBuiltinsGL, CreateTargetDrawReadSaveAndCopy) {
    EXPECT_EQ(Call("surface_create", {0, 5}), -1);
    EXPECT_TRUE(errors.Has("Invalid surface dimensions"));
    double a = Call("surface_create", {16, 8}), b = Call("surface_create", {16, 8});
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Call("surface_exists", {a}), 1);
    EXPECT_EQ(Call("surface_get_width", {a}), 16);
    EXPECT_EQ(Call("surface_get_height", {99}), -1);

    EXPECT_EQ(Call("surface_set_target", {a}), 1);
    Call("draw_clear", {kRed});
    Call("surface_reset_target", {});
    EXPECT_EQ(Call("surface_set_target", {b}), 1);
    Call("draw_clear", {kBlue});
    Call("draw_surface", {a, 10.7, 5.2}); // at (10, 5)
    Call("surface_reset_target", {});

    EXPECT_EQ(Call("surface_getpixel", {a, 3, 3}), kRed);
    EXPECT_EQ(Call("surface_getpixel_ext", {a, 3, 3}), double(0xFF0000FFu));
    EXPECT_EQ(Call("surface_getpixel", {b, 0, 0}), kBlue);
    EXPECT_EQ(Call("surface_getpixel", {b, 10, 5}), kRed);
    EXPECT_EQ(Call("surface_getpixel", {b, 9, 5}), kBlue);
    EXPECT_EQ(Call("surface_getpixel", {b, 10, 4}), kBlue);
    EXPECT_EQ(Call("surface_getpixel", {b, 16, 0}), 0) << "outside";
    // A region that starts left of or above the surface starts at its edge.
    EXPECT_EQ(Call("surface_getpixel", {b, -3, 5}), kBlue);
    EXPECT_EQ(Call("surface_getpixel", {b, 10, -2}), Call("surface_getpixel", {b, 10, 0}));

    CallText("surface_save", b, "b.png");
    int32_t w = 0, h = 0;
    std::vector<uint32_t> file = Png("b.png", &w, &h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(file[size_t(y) * 16 + x], Call("surface_getpixel", {b, double(x), double(y)})) << x << "," << y;
    CallText("surface_save_part", b, "part.png", {9, 4, 3, 2});
    file = Png("part.png", &w, &h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(file[0], kBlue);
    EXPECT_EQ(file[3 + 1], kRed); // (10, 5)
    CallText("surface_save_part", b, "corner.png", {-4, -2, 2, 2});
    file = Png("corner.png", &w, &h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(file[0], kBlue) << "(0, 0)";

    // A clear of c into the top left 2 x 2 of a, copied into b.
    double c = Call("surface_create", {4, 4});
    Call("surface_set_target", {c});
    Call("draw_clear", {kGreen});
    Call("surface_reset_target", {});
    Call("surface_copy", {b, 1, 0, c});
    EXPECT_EQ(Call("surface_getpixel", {b, 0, 0}), kBlue);
    EXPECT_EQ(Call("surface_getpixel", {b, 1, 0}), kGreen);
    EXPECT_EQ(Call("surface_getpixel", {b, 4, 3}), kGreen);
    EXPECT_EQ(Call("surface_getpixel", {b, 5, 3}), kBlue);
    Call("surface_copy_part", {a, 14, 6, b, 1, 0, 4, 4}); // cut at a's edges
    EXPECT_EQ(Call("surface_getpixel", {a, 13, 6}), kRed);
    EXPECT_EQ(Call("surface_getpixel", {a, 14, 6}), kGreen);
    EXPECT_EQ(Call("surface_getpixel", {a, 15, 7}), kGreen);

    // Tiled over a 12 x 8 room from (1, 1): every 4 x 4 cell of b is c's green.
    Room room;
    room.width = 12;
    room.height = 8;
    Room* saved = Run_CurrentRoom();
    Run_SetCurrentRoom(&room);
    Call("surface_set_target", {b});
    Call("draw_clear", {kBlue});
    Call("draw_surface_tiled", {c, 1, 1});
    Call("surface_reset_target", {});
    Run_SetCurrentRoom(saved);
    for (double x : {0.0, 3.0, 11.0})
        for (double y : {0.0, 5.0, 7.0}) EXPECT_EQ(Call("surface_getpixel", {b, x, y}), kGreen) << x << "," << y;
    EXPECT_EQ(Call("surface_getpixel", {b, 14, 0}), kBlue) << "no tile starts past the room";

    Call("surface_free", {a});
    EXPECT_EQ(Call("surface_exists", {a}), 0);
    errors.text.clear();
    Call("draw_surface", {a, 0, 0});
    EXPECT_TRUE(errors.Has("Trying to use non-existing surface."));
}

// Room after room, as the game makes and frees them: surfaces drawn with,
// read back and copied (so the copies' framebuffers last held them), a
// texture made and freed among them, a surface freed while still the last
// one drawn with, and new ones made in their place (taking the freed GL
// names) show their own pictures, never a freed one's; and no framebuffer
// keeps a freed one attached.
TEST_F(SurfaceBuiltinsGL, SurfacesAndTexturesMadeAndFreedRoomAfterRoomShowTheirOwnPictures) {
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    for (int room = 0; room < 6; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        const double colourA = 0x000010 * (room + 1), colourC = 0x100000 * (room + 1);
        const int32_t texture = Texture_CreateFromPixels(4, 4, white.data(), 64);
        ASSERT_GE(texture, 0);
        double a = Call("surface_create", {8, 8}), b = Call("surface_create", {16, 16});
        Call("surface_set_target", {a});
        Call("draw_clear", {colourA});
        Call("surface_reset_target", {});
        Call("surface_set_target", {b});
        Call("draw_clear", {kBlue});
        Call("draw_surface", {a, 0, 0});
        Call("surface_reset_target", {});
        EXPECT_EQ(Call("surface_getpixel", {a, 1, 1}), colourA);
        Call("surface_copy", {b, 8, 8, a});
        EXPECT_EQ(Call("surface_getpixel", {b, 9, 9}), colourA);
        // a goes while the copies and the last draw still name it; a texture
        // made meanwhile takes the unit a was drawn from.
        Call("surface_free", {a});
        Texture_Free(texture);
        EXPECT_EQ(AttachmentsOfFreedObjects(), std::vector<std::string>{}) << "a freed surface left attached";
        const int32_t other = Texture_CreateFromPixels(4, 4, white.data(), 64);
        ASSERT_GE(other, 0);
        double c = Call("surface_create", {8, 8});
        Call("surface_set_target", {c});
        Call("draw_clear", {colourC});
        Call("surface_reset_target", {});
        Call("surface_set_target", {b});
        Call("draw_surface", {c, 8, 0});
        Call("draw_surface", {c, 0, 8});
        Call("surface_reset_target", {});
        EXPECT_EQ(Call("surface_getpixel", {b, 1, 1}), colourA);
        EXPECT_EQ(Call("surface_getpixel", {b, 9, 1}), colourC);
        EXPECT_EQ(Call("surface_getpixel", {b, 1, 9}), colourC);
        EXPECT_EQ(Call("surface_getpixel", {b, 9, 9}), colourA);
        Call("surface_free", {c});
        Call("surface_free", {b});
        Texture_Free(other);
        EXPECT_EQ(AttachmentsOfFreedObjects(), std::vector<std::string>{}) << "the room's surfaces left attached";
        ASSERT_TRUE(Graphics::EndFrame(true));
        ASSERT_TRUE(Graphics::BeginFrame());
    }
    EXPECT_TRUE(errors.text.empty()) << errors.text;
}

} // namespace
