// A level's view on the headless GL device, pictured plain and through each
// of the game's four full-screen shaders: every shader compiles and shows a
// picture visibly unlike the plain one. The pictures are kept as PNG files
// in the test's folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "GameTestKit.h"
#include "base/MemoryManager.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Shader.h"
#include "shared/HeadlessGL.h"

namespace {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, top row first
};

// What the last present showed.
Picture LastPresented() {
    Picture p;
    int32_t width = 0, height = 0;
    uint8_t* pixels = Graphics::ReadBackBufferPixels(&width, &height);
    if (pixels == nullptr) return p;
    p.width = uint32_t(width);
    p.height = uint32_t(height);
    const auto* first = reinterpret_cast<const uint32_t*>(pixels);
    p.pixels.assign(first, first + size_t(width) * size_t(height));
    MEM_FREE(pixels);
    return p;
}

void WritePng(const Picture& p, const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = p.width;
    image.height = p.height;
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path.c_str(), 0, p.pixels.data(), 0, nullptr);
}

// The share of pixels whose colour differs by more than a few levels.
double ShareDiffering(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int32_t most = 0;
        for (int32_t shift : {0, 8, 16})
            most = std::max(most, std::abs(int32_t(a.pixels[i] >> shift & 0xFF) - int32_t(b.pixels[i] >> shift & 0xFF)));
        n += most > 6;
    }
    return double(n) / double(a.pixels.size());
}

TEST(ShaderPictures, EachShaderShowsTheLevelVisiblyUnlikeThePlainView) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[0][0] = 'c';
    for (int32_t x = 0; x < 27; ++x) rows[14][x] = 'b';
    rows[13][5] = 'p';
    rows[12][12] = 'k';
    rows[13][20] = 's';
    game.AddRoom("rmPicture", rows, 16,
                 {{'c', "obj_camera"}, {'b', "obj_brick"}, {'p', "obj_pelko"}, {'k', "obj_checkpoint"}, {'s', "obj_shell"}});
    game.build.roomTexts["rmPicture"] += "  layer 0 \"bg_snowhills\" 0 0 tiled 0 0\n";
    ASSERT_TRUE(game.StartIn("rmPicture")) << game.harness.Error();
    SetGlobal(gvar_coins, 42);
    SetGlobal(gvar_hp, 3);
    game.harness.Step(40); // past the fade-in
    // Still sprites, so that only the shader tells a picture from the plain one.
    for (Instance* i : game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    for (int32_t s = 0; s < 4; ++s) {
        ASSERT_NE(Shader_Get(s), nullptr);
        EXPECT_TRUE(Shader_Get(s)->errorText.empty()) << Shader_Get(s)->name << ": " << Shader_Get(s)->errorText;
    }

    const char* const names[] = {"plain", "sha_blur", "sha_water", "sha_film", "sha_bloom"};
    std::vector<Picture> pictures;
    for (int32_t shader = -1; shader < 4; ++shader) {
        SetGlobal(gvar_activeshader, shader);
        game.harness.Step(2);
        pictures.push_back(LastPresented());
        ASSERT_FALSE(pictures.back().pixels.empty());
        WritePng(pictures.back(), game.folder / (std::string(names[shader + 1]) + ".png"));
    }
    SetGlobal(gvar_activeshader, -1);
    game.harness.Step(2);
    EXPECT_EQ(ShareDiffering(pictures[0], LastPresented()), 0) << "the plain view stands still";
    for (size_t i = 1; i < pictures.size(); ++i) {
        const double share = ShareDiffering(pictures[0], pictures[i]);
        std::printf("%s: %.1f%% of the pixels differ from the plain view\n", names[i], 100 * share);
        EXPECT_GT(share, 0.05) << names[i];
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
