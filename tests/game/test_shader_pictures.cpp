// A level's view on the headless GL device, pictured plain and through each
// of the game's four full-screen shaders: every shader compiles and shows a
// picture visibly unlike the plain one. The pictures are kept as PNG files
// in the test's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "shared/CallBuiltin.h"
#include "base/MemoryManager.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Shader.h"
#include "shared/HeadlessGL.h"

namespace {

// The share of pixels whose colour differs by more than a few levels.
double ShareDiffering(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += PixelsDiffer(a.pixels[i], b.pixels[i]);
    return double(n) / double(a.pixels.size());
}

// A level one screen big on brick ground with the camera in its corner;
// the test puts its own pieces in the rows.
std::vector<std::string> PictureRows() {
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[0][0] = 'c';
    for (int32_t x = 0; x < 27; ++x) rows[14][x] = 'b';
    return rows;
}

// Starts the game in the rows drawn as a room over the snowy hills.
bool StartPictureRoom(CTheGame& game, const std::string& name, const std::vector<std::string>& rows,
                      std::map<char, std::string> legend) {
    legend['c'] = "obj_camera";
    legend['b'] = "obj_brick";
    game.AddRoom(name, rows, 16, legend);
    game.build.roomTexts[name] += "  layer 0 \"bg_snowhills\" 0 0 tiled 0 0\n";
    return game.StartIn(name);
}

TEST(ShaderPictures, EachShaderShowsTheLevelVisiblyUnlikeThePlainView) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    std::vector<std::string> rows = PictureRows();
    rows[12][5] = 'p'; // the hero is two cells tall
    rows[12][12] = 'k';
    rows[13][20] = 's';
    ASSERT_TRUE(StartPictureRoom(game, "rmPicture", rows,
                                 {{'p', "obj_pelko"}, {'k', "obj_checkpoint"}, {'s', "obj_shell"}}))
        << game.harness.Error();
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

// The share of differing pixels inside a box (left, top, right, bottom; right
// and bottom excluded) or, when outside, everywhere but the box and the rows
// above top and below bottom.
double ShareDifferingIn(const Picture& a, const Picture& b, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom, bool outside) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
    size_t n = 0, all = 0;
    for (uint32_t y = top; y < bottom && y < a.height; ++y) {
        for (uint32_t x = 0; x < a.width; ++x) {
            if ((x >= left && x < right) == outside) continue;
            n += PixelsDiffer(a.At(x, y), b.At(x, y));
            ++all;
        }
    }
    return all == 0 ? 0 : double(n) / double(all);
}

// The pause menu over a level: its panel in the middle of the screen, and
// beside it the level's still, blurred, where the room was plain before.
TEST(ShaderPictures, ThePauseMenuShowsItsPanelOverTheBlurredLevel) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    std::vector<std::string> rows = PictureRows();
    rows[12][12] = 'p';
    for (int32_t y = 4; y < 13; y += 3) rows[y][1] = rows[y][25] = 'k'; // beside the panel
    ASSERT_TRUE(StartPictureRoom(game, "rmPausePicture", rows, {{'p', "obj_pelko"}, {'k', "obj_checkpoint"}}))
        << game.harness.Error();
    // Some of the picture coins, a key star and a key, three items and the costumes.
    for (int32_t i : {0, 2, 3, 6}) Kit_ArraySet(Kit_Global(gvar_vcoin), 0, i, CLocal(1.0).Get());
    for (int32_t i = 0; i < 6; ++i) Kit_ArraySet(Kit_Global(gvar_specialitems), 0, i, CLocal(i == 1 || i == 3 ? 1.0 : 0.0).Get());
    for (double item : {0, 2, 7}) CallBuiltinReal("ds_list_add", {CTheGame::Global(gvar_inventory), item});
    SetGlobal(gvar_costumes, 5);
    game.harness.Step(40); // past the fade-in
    for (Instance* i : game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    game.harness.Step(2);
    const Picture plain = LastPresented();
    ASSERT_FALSE(plain.pixels.empty());
    WritePng(plain, game.folder / "level.png");

    const int64_t now = game.harness.StepsRun();
    game.harness.Key(now, kKeyEnter, true);
    game.harness.Key(now + 1, kKeyEnter, false);
    game.harness.Step(3);
    ASSERT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u);
    const Picture paused = LastPresented();
    ASSERT_FALSE(paused.pixels.empty());
    WritePng(paused, game.folder / "pause.png");
    // The panel is 288 x 208 around the middle of the 432 x 240 screen; the
    // HUD, hidden while paused, keeps to the top 40 and bottom 24 rows.
    const double panel = ShareDifferingIn(plain, paused, 72, 16, 360, 224, false);
    const double beside = ShareDifferingIn(plain, paused, 72, 40, 360, 216, true);
    std::printf("pause menu: %.1f%% of the panel's pixels and %.1f%% of the blurred still's beside it differ\n",
                100 * panel, 100 * beside);
    EXPECT_GT(panel, 0.5) << "the panel is drawn";
    EXPECT_GT(beside, 0.05) << "the still beside the panel is blurred";

    // The other two pages, kept for a look: each shows a panel of its own.
    for (const char* page : {"inventory", "costumes"}) {
        const Picture before = LastPresented();
        const int64_t at = game.harness.StepsRun();
        game.harness.Key(at, 39, true);
        game.harness.Key(at + 1, 39, false);
        game.harness.Step(2);
        const Picture shown = LastPresented();
        WritePng(shown, game.folder / (std::string(page) + ".png"));
        EXPECT_GT(ShareDifferingIn(before, shown, 72, 16, 360, 224, false), 0.05) << page;
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
