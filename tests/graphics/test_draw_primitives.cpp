// Colours, the drawing state and the primitive cores' vertices on the
// recording device.
#include <cmath>

#include "DrawTestSupport.h"
#include "graphics/Draw_Colour.h"
#include "graphics/Graphics_3D.h"
#include "path/CPath.h"

using namespace drawtest;

namespace {

// Checks the exact vertices, colours and states that the drawing calls leave on the recording
// device. A test draws through the cores or the named builtins, then calls Drawn, which flushes
// the open batch, returns the shapes and clears the record, so each call sees only what was drawn
// since the last. Drawing colours keep red in the low byte, while the device's have alpha on top
// and blue lowest: kRed, 0x0000FF, arrives as 0xFFFF0000 when opaque.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

using DrawPrimitives = DrawFixture;

// Both calls must give the same six vertices. The corners are sorted to 5 and 10 first, and only
// then does the far edge gain one pixel and become 11, so the order of the arguments makes no
// difference.
TEST_F(DrawPrimitives, FilledRectangleOrdersItsCornersAndShiftsOnlyTheFarEdges) {
    Draw_SetColour(kRed);
    Draw_Rectangle(10, 10, 5, 5, false);
    Draw_Rectangle(5, 5, 10, 10, false);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u); // two lists on one batch
    ASSERT_EQ(shapes[0].type, uint32_t{D3DPT_TRIANGLELIST});
    ASSERT_EQ(shapes[0].v.size(), 12u);
    const float xs[6] = {5, 11, 11, 11, 5, 5}, ys[6] = {5, 5, 11, 11, 11, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shapes[0].v[i].x, xs[i]) << i;
        EXPECT_EQ(shapes[0].v[i].y, ys[i]) << i;
        EXPECT_EQ(shapes[0].v[i].x, shapes[0].v[i + 6].x);
        EXPECT_EQ(shapes[0].v[i].colour, 0xFFFF0000u);
    }
}

// Unlike the filled form, the outline moves all its corners by one pixel: 5 becomes 6, 10 becomes
// 11 and 8 becomes 9. The strip has a fifth vertex to return to its start, and the point list
// repeats the four corners.
TEST_F(DrawPrimitives, RectangleOutlineIsAStripAndItsCornerPoints) {
    Draw_Rectangle(5, 5, 10, 8, true);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_LINESTRIP});
    ASSERT_EQ(shapes[0].v.size(), 5u);
    EXPECT_EQ(shapes[0].v[0].x, 6.0f);
    EXPECT_EQ(shapes[0].v[2].x, 11.0f);
    EXPECT_EQ(shapes[0].v[2].y, 9.0f);
    EXPECT_EQ(shapes[0].v[4].x, shapes[0].v[0].x);
    EXPECT_EQ(shapes[1].type, uint32_t{D3DPT_POINTLIST});
    ASSERT_EQ(shapes[1].v.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shapes[1].v[i].x, shapes[0].v[i].x);
}

// The second corner gains 1 before sorting, so swapped arguments cover another area: 10 to 5
// becomes 10 to 6 and covers 6 to 10.01, where 5 to 10 covers 5 to 11.01. The extra 0.01 appears
// on whole far edges only; 9.5 becomes 10.5 and stays there.
TEST_F(DrawPrimitives, RectangleColourShiftsTheSecondCornerBeforeOrdering) {
    struct Case {
        float x1, y1, x2, y2;
        Box covers;
    } cases[] = {
        {5, 5, 10, 10, {5.0f, 5.0f, 11.01f, 11.01f}},
        {10, 10, 5, 5, {6.0f, 6.0f, 10.01f, 10.01f}},
        {5.5f, 5, 9.5f, 10, {5.5f, 5.0f, 10.5f, 11.01f}},
    };
    for (const Case& c : cases) {
        Draw_RectangleColour(c.x1, c.y1, c.x2, c.y2, kRed, kGreen, kBlue, 0xFFFFFF, false);
        auto shapes = Drawn();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_TRIANGLEFAN});
        ASSERT_EQ(shapes[0].v.size(), 5u);
        Box b = Bounds(shapes[0]);
        EXPECT_EQ(b.left, c.covers.left) << c.x1;
        EXPECT_EQ(b.top, c.covers.top) << c.x1;
        EXPECT_EQ(b.right, c.covers.right) << c.x1;
        EXPECT_EQ(b.bottom, c.covers.bottom) << c.x1;
        // Corners clockwise from the top left, one colour each, back to the first.
        const uint32_t colours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(shapes[0].v[i].colour, colours[i]) << i;
        EXPECT_EQ(shapes[0].v[1].x, b.right);
        EXPECT_EQ(shapes[0].v[3].y, b.bottom);
    }
}

TEST_F(DrawPrimitives, CirclePrecisionRoundsToAMultipleOfFour) {
    // Values go down to a multiple of four and are held within 4 to 64, so 30 gives 28 and 100
    // gives 64. Keep 24 last: the circles below are drawn with the precision this loop leaves
    // behind.
    const int32_t given[] = {30, 2, 100, 5, 24}, expected[] = {28, 4, 64, 4, 24};
    for (int i = 0; i < 5; ++i) {
        Call("draw_set_circle_precision", {double(given[i])});
        EXPECT_EQ(Draw_GetCirclePrecision(), expected[i]) << given[i];
    }
    Draw_Circle(50, 50, 10, false);
    Draw_Circle(50, 50, 10, true);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_TRIANGLELIST});
    EXPECT_EQ(shapes[0].v.size(), 72u); // 24 triangles
    EXPECT_EQ(shapes[0].v[0].x, 50.0f);
    EXPECT_EQ(shapes[0].v[1].x, 60.0f);
    EXPECT_EQ(shapes[1].type, uint32_t{D3DPT_LINESTRIP});
    ASSERT_EQ(shapes[1].v.size(), 25u);
    EXPECT_NEAR(shapes[1].v[24].x, shapes[1].v[0].x, 1e-4);
    EXPECT_NEAR(shapes[1].v[6].y, 60.0f, 1e-4); // a quarter round, y grows downwards
}

TEST_F(DrawPrimitives, RoundRectIsAFanOfFourArcs) {
    Call("draw_set_circle_precision", {8});
    Draw_RoundRect(0, 0, 20, 10, 4, 4, false);
    Draw_RoundRect(0, 0, 20, 10, 4, 4, true);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_TRIANGLEFAN});
    // One centre, four arcs of 8 / 4 + 1 = 3 points, and the first rim point again to close the
    // fan: 1 + 12 + 1 = 14. The centre's 10.005 is halfway between 0 and 20.01.
    ASSERT_EQ(shapes[0].v.size(), 14u); // precision + 6
    EXPECT_EQ(shapes[0].v[0].x, 10.005f);
    EXPECT_EQ(shapes[0].v[13].x, shapes[0].v[1].x);
    // The outline starts on the rim.
    EXPECT_EQ(shapes[1].type, uint32_t{D3DPT_LINESTRIP});
    // The place the fan gives to its centre holds the first rim point here, so no line runs out
    // from the middle.
    EXPECT_EQ(shapes[1].v[0].x, shapes[1].v[1].x);
    EXPECT_EQ(shapes[1].v[0].y, shapes[1].v[1].y);
}

TEST_F(DrawPrimitives, WidthLinesAndArrowsOfNoLengthDrawNothing) {
    Draw_LineWidth(3, 3, 3, 3, 4);
    Draw_Arrow(3, 3, 3, 3, 4);
    EXPECT_TRUE(Drawn().empty());

    Draw_LineWidthColour(0, 0, 10, 0, 4, kRed, kBlue);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_TRIANGLEFAN});
    ASSERT_EQ(shapes[0].v.size(), 4u);
    // Half the width, 2, goes to each side of the line, and everything moves by one pixel: y is 1
    // + 2 = 3 and 1 - 2 = -1, x is 1 and 11. The vertices go round the quad, so each end's colour
    // takes the outer or the inner pair.
    const float xs[4] = {1, 11, 11, 1}, ys[4] = {3, 3, -1, -1};
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes[0].v[i].x, xs[i]) << i;
        EXPECT_EQ(shapes[0].v[i].y, ys[i]) << i;
        EXPECT_EQ(shapes[0].v[i].colour, colours[i]) << i;
    }

    Draw_Arrow(0, 0, 10, 0, 30); // the head is no longer than the line
    shapes = Drawn();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_LINELIST});
    // The shaft has the one-pixel shift, the head does not: its tip stays at 10. The asked size of
    // 30 is cut to the length of 10, which puts the head's base at 0.
    EXPECT_EQ(shapes[0].v[1].x, 11.0f);
    EXPECT_EQ(shapes[1].type, uint32_t{D3DPT_TRIANGLELIST});
    EXPECT_EQ(shapes[1].v[0].x, 0.0f);
    EXPECT_EQ(shapes[1].v[1].x, 10.0f);
}

TEST_F(DrawPrimitives, HealthBarColoursFollowTheAmount) {
    const uint32_t back = 0x404040, low = kRed, high = kGreen;
    uint32_t mid = Colour_Merge(low, high, 0.5f);
    struct Case {
        double amount;
        size_t shapes;
        uint32_t bar;
    } cases[] = {{50, 4, mid}, {100, 4, high}, {-5, 2, 0}, {25, 4, Colour_MergeFloat(low, mid, 0.5f)}};
    for (const Case& c : cases) {
        Call("draw_healthbar", {0, 0, 100, 10, c.amount, double(back), double(low), double(high), 0, 1, 1});
        auto shapes = Drawn();
        ASSERT_EQ(shapes.size(), c.shapes) << c.amount;
        EXPECT_EQ(shapes[0].v[0].colour, Colour_ToDevice(back, 255));
        EXPECT_EQ(shapes[1].type, uint32_t{D3DPT_LINESTRIP});
        EXPECT_EQ(shapes[1].v[0].colour, 0xFF000000u);
        if (c.shapes < 4) continue;
        EXPECT_EQ(shapes[2].v[0].colour, Colour_ToDevice(c.bar, 255)) << c.amount;
        // The bar's far edge follows the coloured rectangle's rule: 50 becomes 51, and being whole
        // it gains 0.01.
        EXPECT_EQ(Bounds(shapes[2]).right, std::floor(float(c.amount) + 1.0f) + 0.01f);
    }
}

TEST_F(DrawPrimitives, ButtonBevelsAndFace) {
    Draw_SetColour(kBlue);
    Draw_Button(0, 0, 20, 10, false);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    // Six vertices for the bevels come first, then six for the face, all in one triangle list. The
    // face starts at vertex 6 and lies inside the bevels, from x 2 to 19.
    ASSERT_EQ(shapes[0].v.size(), 12u);
    EXPECT_EQ(shapes[0].v[0].colour, 0xFF808080u); // down: grey light side
    EXPECT_EQ(shapes[0].v[3].colour, 0xFFFFFFFFu);
    EXPECT_EQ(shapes[0].v[6].x, 2.0f);
    EXPECT_EQ(shapes[0].v[7].x, 19.0f);
    EXPECT_EQ(shapes[0].v[6].colour, 0xFF0000FFu);
}

TEST_F(DrawPrimitives, ColourAndAlphaState) {
    Call("draw_set_colour", {double(kRed)});
    Call("draw_set_alpha", {0.5});
    EXPECT_EQ(Call("draw_get_colour", {}), 255.0);
    EXPECT_EQ(Draw_GetColour() >> 24, 127u);
    // Alpha is kept as a byte, so 0.5 becomes 127 and reads back as 127 / 255, slightly less than
    // what was set.
    EXPECT_DOUBLE_EQ(Call("draw_get_alpha", {}), double(127.0f / 255.0f));
    Draw_Point(1, 2);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].v[0].colour, 0x7FFF0000u);
    EXPECT_EQ(shapes[0].v[0].x, 2.0f);
    EXPECT_EQ(shapes[0].v[0].y, 3.0f);
}

TEST(DrawColour, ConversionsTable) {
    EXPECT_EQ(Colour_ToDevice(0x123456, 0x80), 0x80563412u);
    EXPECT_EQ(Colour_AlphaToByte(2.0), 255u);
    EXPECT_EQ(Colour_AlphaToByte(-1.0), 0u);
    EXPECT_EQ(Colour_AlphaToByte(0.5), 127u);
    EXPECT_EQ(Colour_FromHsv(0, 0, 255), 0xFFFFFFu);
    EXPECT_EQ(Colour_FromHsv(255, 255, 255), 0x0000FFu); // hue 360 is 0
    // A hue byte covers the whole circle: 85 * 360 / 255 = 120 degrees, which is green.
    EXPECT_EQ(Colour_FromHsv(85, 255, 255), 0x00FF00u);
    uint8_t h, s, v;
    Colour_ToHsvBytes(0x00FF00, &h, &s, &v);
    EXPECT_EQ(h, 85);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(Colour_Merge(0x000000, 0x0000FF, 0.5f), 0x000080u); // 127.5 rounds to even
    EXPECT_EQ(Colour_Merge(0x000000, 0x000001, 0.5f), 0x000000u);
    uint8_t bytes[3];
    Colour_StoreRgbBytes(bytes, 1, 2, 3);
    EXPECT_EQ(Colour_FromRgbBytes(bytes), 3u * 65536 + 2 * 256 + 1);
}

TEST_F(DrawPrimitives, ColourBuiltins) {
    EXPECT_EQ(Call("make_colour_rgb", {300, 0, 0}), 300.0); // no masking
    EXPECT_EQ(Call("make_color_rgb", {1.9, 2, 3}), 3.0 * 65536 + 2 * 256 + 1);
    // A negative colour keeps its sign; masking the low byte would give 255 here.
    EXPECT_EQ(Call("colour_get_red", {-1}), -1.0);
    EXPECT_EQ(Call("colour_get_green", {double(0x123456)}), double(0x34));
    EXPECT_EQ(Call("colour_get_blue", {double(0x123456)}), double(0x12));
    EXPECT_EQ(Call("make_colour_hsv", {0, 0, 255}), double(0xFFFFFF));
    EXPECT_EQ(Call("colour_get_value", {double(0x808080)}), 128.0);
    // A quarter of 255 is 63.75, which rounds to 64, or 0x40, in each channel.
    EXPECT_EQ(Call("merge_colour", {0, double(0xFFFFFF), 0.25}), double(0x404040));
}

TEST_F(DrawPrimitives, UserPrimitiveKeepsAtMost1001Vertices) {
    Call("draw_primitive_begin", {double(PR_POINTLIST)});
    // Vertices 0 to 1000 are kept and the last one, 1001, is dropped, while the primitive itself
    // is still drawn.
    for (int i = 0; i < 1002; ++i) Call("draw_vertex", {double(i), 0});
    Call("draw_primitive_end", {});
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0].v.size(), 1001u);
    EXPECT_EQ(shapes[0].v[1000].x, 1000.0f); // no pixel offset
    // A kind outside 1..6 draws nothing.
    Call("draw_primitive_begin", {7});
    Call("draw_vertex", {0, 0});
    Call("draw_primitive_end", {});
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawPrimitives, UserPrimitiveTexturesAndColours) {
    int32_t page = Page();
    Call("draw_primitive_begin_texture", {double(PR_TRIANGLELIST), double(page)});
    Call("draw_vertex_texture_color", {0, 0, 0.5, 1, double(kGreen), 0.5});
    // An alpha above 1 is held at 255 instead of wrapping round.
    Call("draw_vertex_colour", {1, 0, double(kRed), 2.0});
    Call("draw_vertex_texture", {0, 1, 0.25, 0.75});
    Call("draw_primitive_end", {});
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0].v.size(), 3u);
    EXPECT_EQ(shapes[0].v[0].colour, 0x7F00FF00u);
    EXPECT_EQ(shapes[0].v[0].u, 0.5f);
    EXPECT_EQ(shapes[0].v[1].colour, 0xFFFF0000u);
    EXPECT_EQ(shapes[0].v[2].v, 0.75f);
    EXPECT_EQ(Device()->Texture(0) != nullptr, true);

    Call("draw_primitive_begin_texture", {double(PR_TRIANGLELIST), 99});
    EXPECT_TRUE(errors.Has("Illegal texture supplied."));
}

TEST_F(DrawPrimitives, PathDrawsALineStripEveryFourPixels) {
    CPath path;
    path.AddPoint(0, 0, 100);
    path.AddPoint(40, 0, 100);
    path.SetClosed(false);
    path.Draw(100, 50, false);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].type, uint32_t{D3DPT_LINESTRIP});
    // 40 pixels in steps of 4 make 10 segments, hence 11 points.
    ASSERT_EQ(shapes[0].v.size(), 11u);
    EXPECT_EQ(shapes[0].v[0].x, 100.0f);
    EXPECT_EQ(shapes[0].v[10].x, 140.0f);
    EXPECT_EQ(shapes[0].v[10].y, 50.0f);
    path.Draw(100, 50, true);
    shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    // The path's own first point is 0, 0, so the strip starts at 100 with the flag either way.
    EXPECT_EQ(shapes[0].v[0].x, 100.0f);
}

TEST_F(DrawPrimitives, DrawPathOfNoPathReports) {
    Call("draw_path", {5, 0, 0, 0});
    EXPECT_TRUE(errors.Has("Trying to drawn non-existing path."));
    EXPECT_TRUE(Drawn().empty());
}

} // namespace

namespace {

TEST_F(DrawPrimitives, AlphaBlendingIsSwitchedForLaterDrawing) {
    Init3DFunctions(); // the switch belongs to the 3D group
    EXPECT_EQ(Call("draw_enable_alphablend", {0.9}), 0); // truncated: off
    Call("draw_rectangle", {0, 0, 4, 4, 0});
    Graphics::FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
    Call("draw_enable_alphablend", {1});
    Call("draw_rectangle", {0, 0, 4, 4, 0});
    Graphics::FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
    // This check has to come before the bad call below, which leaves its report in the same
    // capture.
    EXPECT_TRUE(errors.text.empty());
    Call("draw_enable_alphablend", {});
    EXPECT_TRUE(errors.Has("Illegal argument count"));
    // The refused call must not touch the state: blending stays on as the last good call left it.
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
}

} // namespace
