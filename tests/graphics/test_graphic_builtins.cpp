// The graphics group's sprite, background, texture and tile front ends over
// the recording device: how they read their arguments, what they draw, the
// page places they hand out and the tiles of the current room; and the
// registration order of the group and the vertex groups.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Sprites.h"
#include "background/Background_Main.h"
#include "code/Code_Direct.h"
#include "graphics/DrawTestSupport.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "runner/Runner_Wad.h"
#include "graphics/Graphics_Bitmap.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_TPE.h"
#include "vertex/Vertex_Buffer.h"
#include "vertex/Vertex_Format.h"

namespace {

// Calls the builtins by name and works out from the recorded quads which image was drawn, where
// and in what colour. SetUp builds a small container in memory whose sprites and backgrounds each
// own a known cell of one page, so a quad's texture coordinates tell which frame or background it
// shows. Looking at the drawn shapes or the error text also empties them, so each check sees only
// what came since the last look. The tile tests work on the fixture's own room, and the last test
// replaces the function table to compare it row by row.
constexpr int32_t kPageWidth = 256, kPageHeight = 128;
// Cells 0 to 8 are sprite frames and cells 9 to 13 are backgrounds. The upper row takes 9 * 16 =
// 144 pixels, which fits the page's width of 256.
constexpr int32_t kFrames = 3, kSprites = 3, kBackgrounds = 5;

// Sprite s frame f lies on the page at x = (s * 3 + f) * 16, y 0; background
// b at x = b * 16, y 64; all 16 x 16.
int32_t SpriteCell(int32_t sprite, int32_t frame) { return sprite * kFrames + frame; }

using drawtest::Box;
using drawtest::Bounds;

class GraphicBuiltinsTest : public drawtest::DrawFixture {
protected:
    // Builds the container, loads its three chunks and ties page 0 to the test's texture. The room
    // and the drawing region get the same 300 x 200 size, which the tiled draws are measured
    // against.
    void SetUp() override {
        DrawFixture::SetUp();
        g_TextureDrawHooks.drawAlpha = Draw_GetAlpha;
        g_TextureDrawHooks.cornerIds = Draw_GetCornerIds;
        g_SpriteGraphics.deleteBitmap = Bitmap_Delete; // frames of sprites made at run time
        room.width = 300;
        room.height = 200;
        Instance_SetCurrentRoom(&room);
        SpriteDraw_SetRegion(0, 0, 300, 200);
        page = Page(kPageWidth, kPageHeight);

        CFormBuilder builder;
        std::vector<TexturePageEntry> cells;
        // Sprite cells are pushed first, so an entry's index equals its SpriteCell. Entry 5, for
        // example, is sprite 1 frame 2 and starts at x 80.
        for (int16_t i = 0; i < kSprites * kFrames; ++i)
            cells.push_back({int16_t(i * 16), 0, 16, 16, 0, 0, 16, 16, 16, 16, 0});
        // The second row starts at y 64, half way down the page, which is how DrawnCell tells
        // backgrounds from sprites.
        for (int16_t i = 0; i < kBackgrounds; ++i)
            cells.push_back({int16_t(i * 16), 64, 16, 16, 0, 0, 16, 16, 16, 16, 0});
        std::vector<FormLabel> entries = FormKit_WriteTPAG(builder, cells);
        std::vector<FormSprite> sprites(kSprites);
        for (int32_t s = 0; s < kSprites; ++s) {
            sprites[s].name = "spr_" + std::to_string(s);
            sprites[s].width = sprites[s].height = 16;
            sprites[s].precise = false;
            for (int32_t f = 0; f < kFrames; ++f) sprites[s].frames.push_back(entries[SpriteCell(s, f)]);
        }
        FormKit_WriteSPRT(builder, sprites);
        std::vector<FormBackground> backs(kBackgrounds);
        for (int32_t b = 0; b < kBackgrounds; ++b) {
            backs[b].name = "bg_" + std::to_string(b);
            // Background entries follow the nine sprite frames, so background 2 takes entry 11.
            backs[b].entry = entries[kSprites * kFrames + b];
        }
        FormKit_WriteBGND(builder, backs);
        bytes = builder.Build();
        ContainerView view{bytes.data(), uint32_t(bytes.size())};
        // The page entries are loaded ahead of the sprites and backgrounds that refer to them.
        for (const char* tag : {"TPAG", "SPRT", "BGND"}) {
            uint32_t payload = builder.PayloadOffset(tag);
            // The four bytes before a chunk's payload hold its length.
            uint32_t size = Wad_Get32(bytes.data() + payload - 4);
            // The three tags differ in their first letter, which is enough to pick the loader.
            bool ok = tag[0] == 'T' ? TPE_Load(view, payload, size)
                      : tag[0] == 'S' ? Sprite_Load(view, payload, size)
                                      : Background_Load(view, payload, size);
            ASSERT_TRUE(ok) << tag << Wad_Error();
        }
        // The container's entries all name page 0, and this gives that page the texture made
        // above.
        TPE_SetPageTextures(1, &page);
        g_Sprites.ForEach([](CSprite* s) { s->ComputeBoundingRadius(); });
        // Throws away what was recorded during the setup, so a test's first look finds its own
        // shapes only.
        Drawn();
    }
    // The sprites are freed while the bitmap hook is still set, as frames made at run time are
    // released through it. The current room is cleared before the fixture and its room member go
    // away.
    void TearDown() override {
        Sprite_End();
        Background_End();
        g_SpriteGraphics.deleteBitmap = nullptr;
        SpriteDraw_Reset();
        Instance_SetCurrentRoom(nullptr);
        DrawFixture::TearDown();
    }

    // The page cell the single quad drawn since the last look came from
    // (its smallest u and v at the cell's corner); -1 when not one quad.
    int32_t DrawnCell() {
        // Taking the shapes empties the record, so a second call without a new draw in between
        // gives -1.
        std::vector<drawtest::Shape> shapes = Drawn();
        if (shapes.size() != 1 || shapes[0].v.empty()) return -1;
        // Starts above any real coordinate, so the minimum over the corners is the quad's upper
        // left on the page, whatever order the corners come in.
        float u = 1e9f, v = 1e9f;
        for (const Vertex2D& p : shapes[0].v) u = std::min(u, p.u), v = std::min(v, p.v);
        // Turns u back into a column: a left edge at 80 / 256 gives 80 / 16 = 5. Rounding takes up
        // small float errors.
        int32_t cell = int32_t(std::lround(u * kPageWidth / 16));
        // A v of 0.5 is y 64, the background row, whose cells are counted on from 9.
        return std::lround(v * kPageHeight) >= 64 ? kSprites * kFrames + cell : cell;
    }
    int32_t BackgroundCell(int32_t b) { return kSprites * kFrames + b; }

    // Hands over the collected messages and clears them, so that one check can't be met by an
    // error of an earlier call.
    std::string TakeErrors() {
        std::string text = errors.text;
        errors.text.clear();
        return text;
    }

    // The reals of the array a builtin returns; empty for any other result.
    std::vector<double> CallForArray(const char* name, std::vector<double> reals) {
        // Calls the handler itself because the result is an array, while the tests use Call for a
        // single real. Each number is passed as a real argument.
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<Value> args;
        for (double r : reals) args.push_back(Value{VALUE_REAL, nullptr, r});
        Value result{VALUE_REAL, nullptr, 0};
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        std::vector<double> out;
        // Anything but an array of exactly one row leaves the list empty, which then fails the
        // comparison in the test.
        if (result.IsArray() && result.Array()->rowCount == 1) {
            const ValueArrayRow& row = result.Array()->rows[0];
            for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
        }
        // The numbers are copied out by now; the array must not be read after this.
        Value_Free(&result);
        return out;
    }

    // The current room for the whole test. The tile test also reads its tiles directly, to check
    // what the builtins stored.
    Room room;
    // The loaders get a view that points into this buffer, so it is a member and lives on after
    // SetUp.
    std::vector<uint8_t> bytes;
    int32_t page = -1;
};

// The frame and index rules differ between the builtins, so each is tried with values where
// truncating, rounding and wrapping give different cells.
TEST_F(GraphicBuiltinsTest, SubimagesAndIndicesFollowTheGroupsConventions) {
    Instance self(40, 40, 100001, 0, false);
    // 1.7 tells truncation, which gives frame 1, from rounding, which would give frame 2.
    self.image_index = 1.7f;
    auto drawSprite = [&](double sprite, double subimage) {
        CallBuiltinReal("draw_sprite", {sprite, subimage, 40, 40}, &self, nullptr);
        return DrawnCell();
    };
    EXPECT_EQ(drawSprite(0, -1), SpriteCell(0, 1)) << "the instance's frame, rounded down";
    // A fraction in the subimage is dropped: 2.7 is frame 2 and not 3, which would wrap to frame
    // 0.
    EXPECT_EQ(drawSprite(0, 2.7), SpriteCell(0, 2));
    EXPECT_EQ(drawSprite(0, 4), SpriteCell(0, 1)) << "frames wrap";
    EXPECT_EQ(drawSprite(2.9, 0), SpriteCell(2, 0)) << "sprites are truncated";
    // Truncation goes towards zero, so -0.5 is sprite 0; rounding down would give -1, a sprite
    // that does not exist.
    EXPECT_EQ(drawSprite(-0.5, 0), SpriteCell(0, 0));

    // draw_sprite_pos takes its subimage as it is: -1 is the last frame.
    CallBuiltinReal("draw_sprite_pos", {1, -1, 0, 0, 16, 0, 16, 16, 0, 16, 1}, &self, nullptr);
    // Wrapping -1 over three frames gives frame 2, cell 1 * 3 + 2 = 5. The instance's frame would
    // have given cell 4.
    EXPECT_EQ(DrawnCell(), SpriteCell(1, 2));

    // Backgrounds round halves to even.
    for (auto [index, cell] : std::vector<std::pair<double, int32_t>>{{2.5, 2}, {3.5, 4}, {1.4, 1}}) {
        // 2.5 goes down to 2 and 3.5 up to 4, so neither plain truncation nor rounding halves up
        // passes both.
        Call("draw_background", {index, 0, 0});
        EXPECT_EQ(DrawnCell(), BackgroundCell(cell)) << index;
    }

    // The compiled code's entry: a negative subimage is the instance's frame
    // truncated; a missing sprite draws nothing and says nothing.
    Direct_DrawSpriteExt(&self, 1, -3, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    // The subimage is -3 here, so it is not just -1 that selects the instance's frame: 1.7 becomes
    // 1, which is cell 4.
    EXPECT_EQ(DrawnCell(), SpriteCell(1, 1));
    // Sprite 9 is past the three that were loaded. The builtins report such an index, this entry
    // does not.
    Direct_DrawSpriteExt(&self, 9, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(TakeErrors(), "");
}

// Runs one table of calls with indices just past the end, far past it or negative. Each must leave
// its message and no shape, and the texture queries must also answer -1.
TEST_F(GraphicBuiltinsTest, MissingResourcesAreReportedAndDrawNothing) {
    const struct {
        const char* name;
        std::vector<double> args;
        const char* message;
    } cases[] = {
        {"draw_sprite", {3, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_ext", {-1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1}, "Trying to draw non-existing sprite."},
        {"draw_sprite_pos", {7, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "Trying to draw non-existing sprite."},
        {"draw_sprite_tiled", {3, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_background", {5, 0, 0}, "Trying to draw non-existing background."},
        {"draw_background_general", {5.5, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "Trying to draw non-existing background."},
        {"sprite_get_texture", {3, 0}, "Trying to get texture from non-existing sprite."},
        {"background_get_uvs", {9}, "Trying to get texture from non-existing background."},
        {"font_get_texture", {0}, "trying to get texture from non-existing font"},
    };
    for (const auto& c : cases) {
        double r = Call(c.name, c.args);
        // Searches for the message inside the error text, so whatever else is reported around it
        // does not matter.
        EXPECT_NE(TakeErrors().find(c.message), std::string::npos) << c.name;
        EXPECT_TRUE(Drawn().empty()) << c.name;
        // Only the queries, known by "_get_" in their name, have a result worth checking; the
        // drawing calls are judged by message and shapes.
        if (std::string(c.name).find("_get_") != std::string::npos) {
            EXPECT_EQ(r, -1) << c.name;
        }
    }
    // draw_self of an instance without a sprite.
    Instance self(0, 0, 100001, 0, false);
    // The instance was never given a sprite, so its own index is the missing one and the error is
    // the same as for an explicit bad index.
    CallBuiltinReal("draw_self", {}, &self, nullptr);
    EXPECT_NE(TakeErrors().find("Trying to draw non-existing sprite."), std::string::npos);
}

// Checks bounds and vertex colours together. The drawing alpha set first stays at one half for the
// whole test, which shows which calls use it and which bring their own.
TEST_F(GraphicBuiltinsTest, DrawsTakeTheirColoursAlphasAndPlaces) {
    Call("draw_set_alpha", {0.5});
    // Without colour arguments: white in the drawing alpha.
    Call("draw_sprite_stretched", {0, 0, 10, 20, 32, 8});
    std::vector<drawtest::Shape> shapes = Drawn();
    // The size arguments replace the sprite's 16 x 16: 10 + 32 = 42 on the right and 20 + 8 = 28
    // at the bottom.
    Box b = Bounds(shapes);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.right, 42);
    EXPECT_EQ(b.bottom, 28);
    // Half of 255 is 127.5 and is cut to 127, so the alpha byte is 0x7F and not 0x80.
    for (const Vertex2D& v : shapes[0].v) EXPECT_EQ(v.colour, 0x7FFFFFFFu);

    // Colours come in engine order (red low) and go out as the device's.
    Call("draw_sprite_ext", {0, 0, 100, 50, 2, 2, 0, 0x0000FF, 1});
    shapes = Drawn();
    b = Bounds(shapes);
    // The 16 pixel sprite at scale 2 is 32 wide.
    EXPECT_EQ(b.right - b.left, 32);
    // Red 0x0000FF comes out as 0xFFFF0000. The alpha byte is full because the call's own alpha of
    // 1 is used and not the drawing alpha of one half.
    for (const Vertex2D& v : shapes[0].v) EXPECT_EQ(v.colour, 0xFFFF0000u);

    Call("draw_background_part", {1, 4, 4, 8, 8, 60, 70});
    // The 8 x 8 part is placed with its own corner at x 60; the offset of 4 inside the background
    // does not move it.
    b = Bounds(Drawn());
    EXPECT_EQ(b.left, 60);
    EXPECT_EQ(b.right - b.left, 8);

    // draw_self draws the instance's own sprite, frame and transform.
    Instance self(150, 100, 100001, 0, false);
    self.sprite_index = 2;
    // 2.9 is cut to frame 2, so the quad must come from cell 2 * 3 + 2 = 8.
    self.image_index = 2.9f;
    self.cold->image_xscale = 3;
    CallBuiltinReal("draw_self", {}, &self, nullptr);
    EXPECT_EQ(DrawnCell(), SpriteCell(2, 2));

    // Tiled draws cover the current room.
    Call("draw_sprite_tiled", {0, 0, 5, 5});
    // With an offset of 5 the columns end at 5, 21 and so on up to 309, the first edge at or past
    // 300. The picture must cover the room but not run a whole extra tile beyond it.
    b = Bounds(Drawn());
    EXPECT_LE(b.left, 0);
    EXPECT_LE(b.top, 0);
    EXPECT_GE(b.right, 300);
    EXPECT_GE(b.bottom, 200);
    EXPECT_LT(b.right, 300 + 16);
    Call("draw_background_tiled_ext", {0, 5, 5, 2, 2, 0xFFFFFF, 1});
    b = Bounds(Drawn());
    // Scale 2 makes the step 32: the edges go from 293 to 325, which is past 300 and still below
    // 332.
    EXPECT_GE(b.right, 300);
    EXPECT_LT(b.right, 300 + 32);
    EXPECT_EQ(TakeErrors(), "");
}

// Covers two kinds of answer: a handle for a place on the page, and the texture coordinates of
// that place. The expected numbers follow from the cell layout.
TEST_F(GraphicBuiltinsTest, TexturesAndUVsNameThePlaceOnThePage) {
    Instance self(0, 0, 100001, 0, false);
    self.image_index = 1.2f;
    // Frame 1 by the instance; 2.5 rounds to 2 and 0.5 to 0.
    const std::pair<double, int32_t> frames[] = {{-1, 1}, {2.5, 2}, {0.5, 0}, {1.5, 2}};
    for (auto [subimage, frame] : frames) {
        // Here the subimage is rounded with halves to even, unlike in draw_sprite, which truncates
        // it. So 1.5 and 2.5 both mean frame 2, and -1 still means the instance's frame.
        double handle = CallBuiltinReal("sprite_get_texture", {1, subimage}, &self, nullptr);
        // The handle stands for the page entry, so it is compared with the one made from the same
        // frame's entry and not with the page's texture id.
        EXPECT_EQ(handle, Texture_PageEntryHandle(g_Sprites.Get(1)->GetPageEntry(frame))) << subimage;
    }
    EXPECT_EQ(Call("background_get_texture", {3}), Texture_PageEntryHandle(Background_Get(3)->GetPageEntry()));

    // Cell 5 starts at x 80, so the expected left is 80 / 256 = 0.3125 and the right 96 / 256 =
    // 0.375. The page's sides are powers of two, so these fractions are exact and can be compared
    // without a tolerance.
    const double x = SpriteCell(1, 2) * 16.0;
    EXPECT_EQ(CallForArray("sprite_get_uvs", {1, 2}),
              (std::vector<double>{x / kPageWidth, 0, (x + 16) / kPageWidth, 16.0 / kPageHeight}));
    // Background 3 takes x 48 to 64 and y 64 to 80. The order is left, top, right, bottom.
    EXPECT_EQ(CallForArray("background_get_uvs", {3}),
              (std::vector<double>{48.0 / kPageWidth, 64.0 / kPageHeight, 64.0 / kPageWidth, 80.0 / kPageHeight}));

    // A sprite made at run time draws whole textures.
    int32_t runtime = Sprite_Add(nullptr, nullptr);
    // One frame of 8 x 8 opaque white pixels, loaded straight from memory and not from the
    // container.
    std::vector<uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
    ASSERT_TRUE(g_Sprites.Get(runtime)->LoadFromImage(pixels.data(), 8, 8, 1, false, false, false, 0, 0, true));
    // Such a frame has no cell on a shared page, so its coordinates span the full 0 to 1.
    EXPECT_EQ(CallForArray("sprite_get_uvs", {double(runtime), 0}), (std::vector<double>{0, 0, 1, 1}));

    // The texture table's answers: a 200 x 100 image on a 256 x 128 texture.
    int32_t small = Page(200, 100);
    EXPECT_EQ(Call("texture_exists", {double(small)}), 1);
    EXPECT_EQ(Call("texture_exists", {999}), 0);
    // The answer is the share of the texture the image fills, 200 / 256 = 0.78125, and not a width
    // in pixels.
    EXPECT_FLOAT_EQ(Call("texture_get_width", {double(small)}), 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(Call("texture_get_height", {double(small)}), 100.0f / 128.0f);
    // An unknown texture answers 1, as if the image filled it, and the check below shows that this
    // is no error.
    EXPECT_EQ(Call("texture_get_width", {999}), 1);
    EXPECT_EQ(TakeErrors(), "");
}

// Switches the corner ids on and off and looks at the vertex colours of a plain white sprite,
// whose bits are all set, so any bit taken for a corner shows up as a change.
TEST_F(GraphicBuiltinsTest, CornerIdsAreSwitchedAboveOneHalf) {
    auto colours = [&]() {
        Call("draw_sprite", {0, 0, 40, 40});
        std::vector<uint32_t> out;
        for (const drawtest::Shape& s : Drawn())
            for (const Vertex2D& v : s.v) out.push_back(v.colour);
        return out;
    };
    // An empty list does not count as white; otherwise a sprite that was not drawn at all would
    // pass.
    auto allWhite = [](const std::vector<uint32_t>& c) {
        return !c.empty() && std::all_of(c.begin(), c.end(), [](uint32_t x) { return x == 0xFFFFFFFFu; });
    };
    EXPECT_TRUE(allWhite(colours()));
    EXPECT_EQ(Call("shader_enable_corner_id", {1}), -1);
    std::vector<uint32_t> ids = colours();
    EXPECT_FALSE(allWhite(ids));
    // Setting bit 0, the lowest of blue, and bit 16, the lowest of red, must bring back full
    // white. A colour such as 0xFFFEFFFF passes, while one with any other bit cleared fails.
    for (uint32_t c : ids) EXPECT_EQ(c | 0x00010001u, 0xFFFFFFFFu) << "only the low red and blue bits carry the corner";
    // Exactly 0.5 counts as off, so the limit itself lies on the off side.
    Call("shader_enable_corner_id", {0.5});
    EXPECT_TRUE(allWhite(colours()));

    // The message names draw_enable_corner_id although the function is registered as
    // shader_enable_corner_id, so the text searched for differs from the name called.
    Call("shader_enable_corner_id", {1, 1});
    EXPECT_NE(TakeErrors().find("draw_enable_corner_id: Illegal argument count"), std::string::npos);
    // Only the type matters here: a string where a number is expected.
    Value text{VALUE_STRING, nullptr, 0};
    Value result{VALUE_REAL, nullptr, 0};
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("shader_enable_corner_id", &id));
    // The handler is called directly because the fixture's calls pass reals only.
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, 1, &text);
    EXPECT_EQ(result.real, -1);
    EXPECT_NE(TakeErrors().find("draw_enable_corner_id: Illegal argument type"), std::string::npos);
    // The ids were off before the two bad calls and must still be off, so a refused call changes
    // nothing.
    EXPECT_TRUE(allWhite(colours()));
}

// Follows two tiles from adding to deletion. The steps build on each other: later searches rely on
// the positions, sizes and depths set by earlier calls.
TEST_F(GraphicBuiltinsTest, TilesOfTheCurrentRoomAreAddedFoundChangedAndDeleted) {
    // Index 7 is past the five backgrounds, so no tile is made and the answer is -1.
    EXPECT_EQ(Call("tile_add", {7, 0, 0, 16, 16, 0, 0, 10}), -1);
    EXPECT_NE(TakeErrors().find("Background does not exist."), std::string::npos);

    // The arguments are background, left, top, width, height, x, y and depth. The background 1.5
    // is rounded to 2, which the table below reads back.
    double a = Call("tile_add", {1.5, 0, 0, 16, 16, 32, 48, 10});
    // Its negative depth puts this tile in the foreground, which the searches further down depend
    // on.
    double b = Call("tile_add", {1, 0, 0, 8, 8, 100, 100, -5});
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(room.tileCount, 2);
    // What a new tile holds: the given values, and by default visible, scale 1, white and opaque.
    const std::pair<const char*, double> fields[] = {
        {"tile_get_x", 32}, {"tile_get_y", 48}, {"tile_get_left", 0}, {"tile_get_width", 16},
        {"tile_get_depth", 10}, {"tile_get_visible", 1}, {"tile_get_xscale", 1}, {"tile_get_blend", 0xFFFFFF},
        {"tile_get_alpha", 1}, {"tile_get_background", 2},
    };
    for (auto [name, value] : fields) EXPECT_EQ(Call(name, {a}), value) << name;

    // The half is kept, as a tile's position is a float; the region's left of 2.5 below is stored
    // as the whole number 2.
    Call("tile_set_position", {a, 10.5, 20});
    Call("tile_set_region", {a, 2.5, 3, 4, 5});
    Call("tile_set_scale", {a, 2, 3});
    Call("tile_set_blend", {a, 0x00FF00});
    Call("tile_set_alpha", {a, 0.25});
    // 0.4 is stored as 0, so the tile is hidden.
    Call("tile_set_visible", {a, 0.4});
    Call("tile_set_depth", {a, 7});
    // FindTile turns an id into a place in the room's array. The reference is read only here,
    // before tiles are deleted.
    const RoomTile& t = room.tiles[room.FindTile(int32_t(a))];
    EXPECT_EQ(t.x, 10.5f);
    EXPECT_EQ(t.left, 2);
    EXPECT_EQ(t.height, 5);
    EXPECT_EQ(t.yscale, 3.0f);
    EXPECT_EQ(t.blend, 0x00FF00u);
    EXPECT_EQ(t.alpha, 0.25f);
    EXPECT_EQ(t.visible, 0);
    EXPECT_EQ(t.depth, 7.0f);

    // Searches answer ids; the foreground is below depth 0.
    EXPECT_EQ(Call("tile_find", {101, 101, 1}), b);
    // The point lies in tile b, which covers 100 to 108 at depth -5. Asking for the background
    // side finds nothing, since tile a is elsewhere.
    EXPECT_EQ(Call("tile_find", {101, 101, 0}), -1);
    // Tile a now starts at 10.5, 20 and its 4 x 5 region at scale 2 x 3 covers 8 x 15 pixels, so
    // 11, 21 is inside. The depth must match the layer, 7.
    EXPECT_EQ(Call("tile_layer_find", {7, 11, 21}), a);
    Call("tile_layer_shift", {-5, 10, 0});
    // The whole layer at depth -5 moved by 10, which takes tile b from 100 to 110.
    EXPECT_EQ(Call("tile_get_x", {b}), 110);
    Call("tile_layer_depth", {-5, 3});
    // Moving the layer changes the depth stored in its tiles, so from here on b belongs to layer
    // 3.
    EXPECT_EQ(Call("tile_get_depth", {b}), 3);

    EXPECT_EQ(Call("tile_exists", {a}), 1);
    Call("tile_delete", {a});
    EXPECT_EQ(Call("tile_exists", {a}), 0);
    // Asking whether a deleted tile exists is answered with 0 and is not an error, unlike reading
    // or changing it below.
    EXPECT_EQ(TakeErrors(), "");
    // A getter for a missing tile still gives a number, 0, so only the message tells it from a
    // real position of 0.
    EXPECT_EQ(Call("tile_get_x", {a}), 0);
    EXPECT_NE(TakeErrors().find("Tile does not exist."), std::string::npos);
    Call("tile_set_alpha", {a, 1});
    EXPECT_NE(TakeErrors().find("Tile does not exist."), std::string::npos);
    // Layer 3 holds tile b since the depth change, and a is gone already, so this empties the
    // room.
    Call("tile_layer_delete", {3});
    EXPECT_EQ(room.tileCount, 0);

    // Without a room the tiles are not there.
    Instance_SetCurrentRoom(nullptr);
    // Background 1 does exist, so the refusal comes from the missing room alone.
    EXPECT_EQ(Call("tile_add", {1, 0, 0, 16, 16, 0, 0, 0}), -1);
    EXPECT_EQ(Call("tile_get_y", {b}), 0);
    EXPECT_NE(TakeErrors().find("Tile does not exist."), std::string::npos);
}

// A function's number is its place in the table, so the order of the rows is checked as well as
// names and argument counts. A row put in the middle shifts the number of each one after it.
TEST_F(GraphicBuiltinsTest, TheGraphicAndVertexGroupsRegisterTheirRowsInOrder) {
    // Empties the table first, so that numbering starts at 0 and no function from the fixture's
    // setup is counted.
    Code_Function_Free();
    // The three groups must be registered in this order, as the list below has the vertex formats
    // and buffers after the graphics rows.
    InitGraphicFunctions();
    InitVertexFormatFunctions();
    InitVertexBufferFunctions();
    // Name and argument count of each row in registration order. Both spellings of colour are rows
    // of their own, so a new alias also needs an entry here and a new total below.
    const std::vector<std::pair<std::string, int32_t>> rows = {
        // colours, blending, clearing and primitives
        {"draw_set_colour", 1}, {"draw_set_color", 1}, {"draw_get_colour", 0}, {"draw_get_color", 0},
        {"draw_set_alpha", 1}, {"draw_get_alpha", 0}, {"make_colour_rgb", 3}, {"make_color_rgb", 3},
        {"make_colour", 3}, {"make_color", 3}, {"make_colour_hsv", 3}, {"make_color_hsv", 3},
        {"colour_get_red", 1}, {"color_get_red", 1}, {"colour_get_green", 1}, {"color_get_green", 1},
        {"colour_get_blue", 1}, {"color_get_blue", 1}, {"colour_get_hue", 1}, {"color_get_hue", 1},
        {"colour_get_saturation", 1}, {"color_get_saturation", 1}, {"colour_get_value", 1}, {"color_get_value", 1},
        {"merge_colour", 3}, {"merge_color", 3}, {"draw_set_blend_mode", 1}, {"draw_set_blend_mode_ext", 2},
        {"draw_set_color_write_enable", 4}, {"draw_set_alpha_test", 1}, {"draw_set_alpha_test_ref_value", 1},
        {"draw_get_alpha_test", 0}, {"draw_get_alpha_test_ref_value", 0},
        {"draw_clear", 1}, {"draw_clear_alpha", 2}, {"draw_point", 2}, {"draw_line", 4}, {"draw_line_width", 5},
        {"draw_rectangle", 5}, {"draw_roundrect", 5}, {"draw_triangle", 7}, {"draw_circle", 4},
        {"draw_ellipse", 5}, {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11}, {"draw_path", 4},
        {"draw_point_colour", 3}, {"draw_point_color", 3}, {"draw_line_colour", 6}, {"draw_line_color", 6},
        {"draw_line_width_colour", 7}, {"draw_line_width_color", 7}, {"draw_rectangle_colour", 9},
        {"draw_rectangle_color", 9}, {"draw_roundrect_colour", 7}, {"draw_roundrect_color", 7},
        {"draw_triangle_colour", 10}, {"draw_triangle_color", 10}, {"draw_circle_colour", 6},
        {"draw_circle_color", 6}, {"draw_ellipse_colour", 7}, {"draw_ellipse_color", 7},
        {"draw_set_circle_precision", 1}, {"draw_primitive_begin", 1}, {"draw_primitive_begin_texture", 2},
        {"draw_primitive_end", 0}, {"draw_vertex", 2}, {"draw_vertex_colour", 4}, {"draw_vertex_color", 4},
        {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6},
        // text
        {"draw_set_font", 1}, {"draw_set_halign", 1}, {"draw_set_valign", 1}, {"string_width", 1},
        {"string_height", 1}, {"string_width_ext", 3}, {"string_height_ext", 3}, {"draw_text", 3},
        {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8},
        {"draw_text_colour", 8}, {"draw_text_color", 8}, {"draw_text_transformed_colour", 11},
        {"draw_text_transformed_color", 11}, {"draw_text_ext_colour", 10}, {"draw_text_ext_color", 10},
        {"draw_text_ext_transformed_colour", 13}, {"draw_text_ext_transformed_color", 13},
        // display and window
        {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_colordepth", 0},
        {"display_get_frequency", 0}, {"display_get_orientation", 0}, {"display_set_size", 2},
        {"display_set_colordepth", 1}, {"display_set_frequency", 1}, {"display_set_all", 4},
        {"display_test_all", 4}, {"display_reset", 2}, {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0},
        {"display_mouse_set", 2}, {"draw_enable_drawevent", 1}, {"window_set_visible", 1},
        {"window_get_visible", 0}, {"window_set_fullscreen", 1}, {"window_get_fullscreen", 0},
        {"window_set_showborder", 1}, {"window_get_showborder", 0}, {"window_set_showicons", 1},
        {"window_get_showicons", 0}, {"window_set_stayontop", 1}, {"window_get_stayontop", 0},
        {"window_set_sizeable", 1}, {"window_get_sizeable", 0}, {"window_set_caption", 1},
        {"window_get_caption", 0}, {"window_set_cursor", 1}, {"window_get_cursor", 0},
        {"window_set_colour", 1}, {"window_set_color", 1}, {"window_get_colour", 0}, {"window_get_color", 0},
        {"window_set_position", 2}, {"window_set_size", 2}, {"window_set_rectangle", 4}, {"window_center", 0},
        {"window_default", 0}, {"window_get_x", 0}, {"window_get_y", 0}, {"window_get_width", 0},
        {"window_get_height", 0}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0}, {"window_mouse_set", 2},
        {"window_view_mouse_get_x", 1}, {"window_view_mouse_get_y", 1}, {"window_view_mouse_set", 3},
        {"window_views_mouse_get_x", 0}, {"window_views_mouse_get_y", 0}, {"window_views_mouse_set", 2},
        {"draw_getpixel_ext", 2}, {"draw_getpixel", 2}, {"screen_save", 1}, {"screen_save_part", 5},
        // sprites and backgrounds
        {"draw_self", 0}, {"draw_sprite", 4}, {"draw_sprite_ext", 9}, {"draw_sprite_pos", 11},
        {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8},
        {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4},
        {"draw_sprite_tiled_ext", 8}, {"draw_background", 3}, {"draw_background_ext", 8},
        {"draw_background_stretched", 5}, {"draw_background_stretched_ext", 7}, {"draw_background_part", 7},
        {"draw_background_part_ext", 11}, {"draw_background_general", 15}, {"draw_background_tiled", 3},
        {"draw_background_tiled_ext", 7},
        // surfaces
        {"surface_create", 2}, {"surface_free", 1}, {"surface_exists", 1}, {"surface_get_width", 1},
        {"surface_get_height", 1}, {"surface_get_texture", 1}, {"surface_set_target", 1},
        {"surface_set_target_ext", 2}, {"surface_reset_target", 0}, {"draw_surface", 3}, {"draw_surface_ext", 8},
        {"draw_surface_stretched", 5}, {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7},
        {"draw_surface_part_ext", 11}, {"draw_surface_general", 15}, {"draw_surface_tiled", 3},
        {"draw_surface_tiled_ext", 7}, {"surface_save", 2}, {"surface_save_part", 6},
        {"surface_getpixel_ext", 3}, {"surface_getpixel", 3}, {"surface_copy", 4}, {"surface_copy_part", 8},
        // textures
        {"sprite_get_texture", 2}, {"background_get_texture", 1}, {"font_get_texture", 1},
        {"sprite_get_uvs", 2}, {"background_get_uvs", 1}, {"font_get_uvs", 1}, {"texture_exists", 1},
        {"texture_get_width", 1}, {"texture_get_height", 1}, {"texture_set_interpolation", 1},
        {"texture_set_interpolation_ext", 2}, {"texture_set_blending", 1}, {"texture_set_repeat", 1},
        {"texture_set_repeat_ext", 2}, {"texture_preload", 1}, {"texture_set_priority", 2},
        // tiles
        {"tile_get_x", 1}, {"tile_get_y", 1}, {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1},
        {"tile_get_height", 1}, {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
        {"tile_get_yscale", 1}, {"tile_get_blend", 1}, {"tile_get_alpha", 1}, {"tile_get_background", 1},
        {"tile_set_position", 3}, {"tile_set_region", 5}, {"tile_set_background", 2}, {"tile_set_visible", 2},
        {"tile_set_depth", 2}, {"tile_set_scale", 3}, {"tile_set_blend", 2}, {"tile_set_alpha", 2},
        {"tile_add", 8}, {"tile_find", 3}, {"tile_layer_find", 3}, {"tile_exists", 1}, {"tile_delete", 1},
        {"tile_delete_at", 3}, {"tile_layer_hide", 1}, {"tile_layer_show", 1}, {"tile_layer_delete", 1},
        {"tile_layer_shift", 3}, {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2},
        {"shader_enable_corner_id", 1},
        // vertex formats
        {"vertex_format_begin", 0}, {"vertex_format_add_position", 0}, {"vertex_format_add_position_3d", 0},
        {"vertex_format_add_normal", 0}, {"vertex_format_add_colour", 0}, {"vertex_format_add_textcoord", 0},
        {"vertex_format_add_custom", 2}, {"vertex_format_end", 0},
        // vertex buffers
        {"vertex_create_buffer", 0}, {"vertex_create_buffer_ext", 1}, {"vertex_delete_buffer", 1},
        {"vertex_begin", 2}, {"vertex_end", 1}, {"vertex_position", 3}, {"vertex_position_3d", 4},
        {"vertex_colour", 3}, {"vertex_argb", 2}, {"vertex_texcoord", 3}, {"vertex_normal", 4},
        {"vertex_float1", 2}, {"vertex_float2", 3}, {"vertex_float3", 4}, {"vertex_float4", 5},
        {"vertex_ubyte4", 5}, {"vertex_submit", 3}, {"vertex_freeze", 1},
    };
    // The graphics group has 242 rows, the vertex formats 8 and the vertex buffers 18, 268
    // together. This guards the list itself against a row lost or added by mistake.
    ASSERT_EQ(rows.size(), 242u + 8u + 18u);
    // Must hold before the loop, which fetches a function for every index of the list.
    ASSERT_EQ(Code_Function_Count, int32_t(rows.size()));
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
        EXPECT_EQ(Code_Function_Get(i)->name, rows[i].first) << i;
        // On a mismatch the function's name is printed, while the line above prints its index,
        // since there the name itself is in doubt.
        EXPECT_EQ(Code_Function_Get(i)->argCount, rows[i].second) << rows[i].first;
    }
}

} // namespace
