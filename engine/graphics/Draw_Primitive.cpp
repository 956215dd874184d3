/*
 * Builds the vertices for points, lines, rectangles, triangles, ellipses, arrows, buttons and
 * health bars. A shape asks Graphics::AllocVertices for room, gives up quietly if it gets null,
 * and fills the vertices in place with the current depth. Shapes share the current colour and
 * alpha, plus cosine and sine tables that start as zeros, so Draw_Init has to run before anything
 * round is drawn. The user primitive works differently: Draw_PrimitiveBegin resets a buffer, the
 * vertex calls append to it, and Draw_PrimitiveEnd copies it out.
 */
#include "graphics/Draw_Primitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "code/Code_Error.h"
#include "graphics/Draw_Colour.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "sprite/Sprite_TPE.h"

namespace {

constexpr float kPi = 3.1415927f;
// Shift added to points, lines and far edges. Triangles, ellipses and arrow heads are placed
// without it.
constexpr float kOffsetX = 1.0f, kOffsetY = 1.0f;
// Room for the highest precision, 64, plus the entry that repeats the start of the circle.
constexpr int32_t kTableSize = 65;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBlack = 0;

// The top byte always equals s_alpha: Draw_SetColour, Draw_SetAlpha and Draw_Init keep the two in
// step.
uint32_t s_colour = 0xFF000000u; // device colour, the alpha on top
uint32_t s_alpha = 255;
// Segments in a full circle; a multiple of 4 from 4 to 64, and the tables always match it.
int32_t s_precision = 24;
bool s_cornerIds = false;
// Entries 0 to s_precision are valid; the last one is the full turn, so loops can read i + 1
// without wrapping.
float s_cos[kTableSize], s_sin[kTableSize];

// The primitive being collected between begin and end, held in a fixed buffer so that adding a
// vertex allocates nothing.
struct UserPrimitive {
    int32_t kind = 0;
    // Texture index, or -1 for an untextured primitive.
    int32_t texture = -1;
    // Set only when the texture came as a page-entry handle; it makes UserVertex remap texture
    // coordinates.
    const TexturePageEntry* entry = nullptr;
    // Meaningful only while entry is set, since Draw_PrimitiveBegin does not reset them.
    float pageWidth = 0, pageHeight = 0;
    int32_t count = 0;
    Vertex2D vertices[DRAW_PRIMITIVE_MAX_VERTICES];
};
UserPrimitive s_user;

// Read for each vertex, so a user primitive can hold different depths if the depth changes between
// vertex calls.
float Depth() { return g_DrawState.depth; }
uint32_t WithAlpha(uint32_t colour) { return Colour_ToDevice(colour, s_alpha); }

// The stride of 16 bytes is three floats and a colour, and has to match VertexPosColour.
VertexPosColour* Lines(int32_t type, int32_t count) {
    return static_cast<VertexPosColour*>(Graphics::AllocVertices(type, nullptr, 16, count));
}
// The stride of 24 bytes adds two texture coordinates to that layout and has to match Vertex2D.
Vertex2D* Shapes(int32_t type, int32_t count) {
    return static_cast<Vertex2D*>(Graphics::AllocVertices(type, nullptr, 24, count));
}

void Put(VertexPosColour* v, float x, float y, uint32_t colour) { *v = {x, y, Depth(), colour}; }
void Put(Vertex2D* v, float x, float y, uint32_t colour) { *v = {x, y, Depth(), colour, 0.0f, 0.0f}; }

void Order(float* a, float* b) {
    if (*a > *b) std::swap(*a, *b);
}
// A whole-numbered far edge moves a hundredth further out.
float Nudge(float edge) { return std::floor(edge) == edge ? edge + 0.01f : edge; }

// The filled rectangle with its far edges shifted by the pixel offset.
void FilledRectangle(float x1, float y1, float x2, float y2, uint32_t colour) {
    // Two triangles that share the diagonal. Corners 0 and 9 span 0 to 10, so the far row and
    // column are covered. Callers order the corners first, or the offset would land on the near
    // edge.
    Vertex2D* v = Shapes(D3DPT_TRIANGLELIST, 6);
    if (v == nullptr) return;
    float r = x2 + kOffsetX, b = y2 + kOffsetY;
    Put(&v[0], x1, y1, colour);
    Put(&v[1], r, y1, colour);
    Put(&v[2], r, b, colour);
    Put(&v[3], r, b, colour);
    Put(&v[4], x1, b, colour);
    Put(&v[5], x1, y1, colour);
}

// The loop includes precision itself, which is why it may not exceed 64.
void FillTables(int32_t precision) {
    for (int32_t i = 0; i <= precision; ++i) {
        float angle = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(precision);
        s_cos[i] = std::cos(angle);
        s_sin[i] = std::sin(angle);
    }
}

// Draws the line as a quad, moving both ends sideways by half the width along the normal. From
// (0,0) to (10,0) with width 4, nx is 0 and ny is 2, so after the offset the quad runs from x 1 to
// 11 and y -1 to 3.
void LineWidth(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    float dx = x2 - x1, dy = y2 - y1;
    float d = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the next statement divides by d.
    if (d == 0.0f) return;
    float nx = dy * width / 2.0f / d, ny = dx * width / 2.0f / d;
    VertexPosColour* v = Lines(D3DPT_TRIANGLEFAN, 4);
    if (v == nullptr) return;
    x1 += kOffsetX, y1 += kOffsetY, x2 += kOffsetX, y2 += kOffsetY;
    Put(&v[0], x1 - nx, y1 + ny, c1);
    Put(&v[1], x2 - nx, y2 + ny, c2);
    Put(&v[2], x2 + nx, y2 - ny, c2);
    Put(&v[3], x1 + nx, y1 - ny, c1);
}

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline) {
    // The outline needs a fourth vertex, a copy of the first, to close the strip.
    Vertex2D* v = Shapes(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLELIST, outline ? 4 : 3);
    if (v == nullptr) return;
    Put(&v[0], x1, y1, c1);
    Put(&v[1], x2, y2, c2);
    Put(&v[2], x3, y3, c3);
    if (outline) Put(&v[3], x1, y1, c1);
}

// Puts the corners in order before nudging, so that x2 and y2 really are the far edges when Nudge
// moves them.
void RoundRectOrdered(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                      bool outline) {
    Order(&x1, &x2);
    Order(&y1, &y2);
    Draw_RoundRectColours(x1, y1, Nudge(x2), Nudge(y2), rx, ry, centre, edge, outline);
}

// Linear search by exact handle, skipping empty slots; null means that no entry has this handle.
const TexturePageEntry* FindEntry(double handle) {
    for (int32_t i = 0; i < TPE_Count(); ++i) {
        TexturePageEntry* e = TPE_Get(i);
        if (e != nullptr && Texture_PageEntryHandle(e) == handle) return e;
    }
    return nullptr;
}

void UserVertex(float x, float y, uint32_t colour, float u, float v, bool mapped) {
    // Vertices beyond the buffer are dropped without an error, and the primitive is drawn with
    // those that fit.
    if (s_user.count >= DRAW_PRIMITIVE_MAX_VERTICES) return;
    if (mapped && s_user.entry != nullptr && s_user.pageWidth > 0 && s_user.pageHeight > 0) {
        // Maps 0..1 across the entry to its place on the page. With targetWidth 64, sourceX 128
        // and a page 512 wide, u = 0.5 becomes (32 + 128) / 512 = 0.3125.
        u = (s_user.entry->targetWidth * u + s_user.entry->sourceX) / s_user.pageWidth;
        v = (s_user.entry->targetHeight * v + s_user.entry->sourceY) / s_user.pageHeight;
    }
    s_user.vertices[s_user.count++] = {x, y, Depth(), colour, u, v};
}

} // namespace

// ---------------------------------------------------------------- state

void Draw_Init() {
    // Opaque black, in step with the alpha of 255 below.
    s_colour = 0xFF000000u;
    s_alpha = 255;
    s_user.kind = 0;
    s_user.texture = -1;
    s_user.entry = nullptr;
    s_user.count = 0;
    s_cornerIds = false;
    // Fills the tables, which the round shapes read without checking.
    Draw_InitCirclePrecision();
}

void Draw_SetCornerIds(bool on) { s_cornerIds = on; }
bool Draw_GetCornerIds() { return s_cornerIds; }

// The top byte of the argument is ignored; the alpha set earlier carries over to the new colour.
void Draw_SetColour(uint32_t colour) { s_colour = Colour_ToDevice(colour, s_alpha); }

void Draw_SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Truncates, so 0.5 is stored as 127. The current colour is then patched with the same byte.
    s_alpha = static_cast<uint32_t>(alpha * 255.0f);
    s_colour = Colour_SetDeviceAlpha(s_colour, s_alpha);
}

// Returns engine order with the alpha still in the top byte, so callers that want a bare colour
// mask it off.
uint32_t Draw_GetColour() { return Colour_SwapRedBlue(s_colour); }
float Draw_GetAlpha() { return static_cast<float>(s_alpha) / 255.0f; }
uint32_t Draw_GetDeviceColour() { return s_colour; }

void Draw_InitCirclePrecision() {
    s_precision = 24;
    FillTables(s_precision);
}

void Draw_SetCirclePrecision(int32_t n) {
    n = std::clamp(n, 4, 64);
    // Cut down to a multiple of 4 because a rounded rectangle gives each corner a quarter of the
    // table: 30 becomes 28.
    s_precision = n / 4 * 4;
    FillTables(s_precision);
}

int32_t Draw_GetCirclePrecision() { return s_precision; }

void Draw_Clear(uint32_t value) { Graphics::Clear(value, 1.0f, 0, 7); }

// Replaces the top byte with the alpha and leaves the colour bytes in the order given.
void Draw_ClearAlpha(uint32_t colour, float alpha) {
    Graphics::Clear((colour & 0xFFFFFF) | Colour_AlphaToByte(alpha) << 24, 1.0f, 0, 7);
}

// ---------------------------------------------------------------- points and lines

void Draw_Point(float x, float y) { Draw_PointColour(x, y, Colour_SwapRedBlue(s_colour) & 0xFFFFFF); }

void Draw_PointColour(float x, float y, uint32_t colour) {
    VertexPosColour* v = Lines(D3DPT_POINTLIST, 1);
    // A single point takes its alpha from the current setting, like the other colour variants.
    if (v != nullptr) Put(v, x + kOffsetX, y + kOffsetY, WithAlpha(colour));
}

void Draw_Line(float x1, float y1, float x2, float y2) {
    VertexPosColour* v = Lines(D3DPT_LINELIST, 2);
    if (v == nullptr) return;
    Put(&v[0], x1 + kOffsetX, y1 + kOffsetY, s_colour);
    Put(&v[1], x2 + kOffsetX, y2 + kOffsetY, s_colour);
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    VertexPosColour* v = Lines(D3DPT_LINELIST, 2);
    if (v == nullptr) return;
    Put(&v[0], x1 + kOffsetX, y1 + kOffsetY, WithAlpha(colour1));
    Put(&v[1], x2 + kOffsetX, y2 + kOffsetY, WithAlpha(colour2));
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    LineWidth(x1, y1, x2, y2, width, s_colour, s_colour);
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
    LineWidth(x1, y1, x2, y2, width, WithAlpha(colour1), WithAlpha(colour2));
}

// ---------------------------------------------------------------- rectangles and triangles

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    // Ordered first, so the offset in FilledRectangle extends the right and bottom edges whichever
    // corners the caller gave.
    Order(&x1, &x2);
    Order(&y1, &y2);
    if (!outline) {
        FilledRectangle(x1, y1, x2, y2, s_colour);
        return;
    }
    const float xs[4] = {x1 + kOffsetX, x2 + kOffsetX, x2 + kOffsetX, x1 + kOffsetX};
    const float ys[4] = {y1 + kOffsetY, y1 + kOffsetY, y2 + kOffsetY, y2 + kOffsetY};
    Vertex2D* strip = Shapes(D3DPT_LINESTRIP, 5);
    if (strip == nullptr) return;
    // The index wraps at 4, so the fifth vertex returns to the first corner and closes the
    // outline.
    for (int i = 0; i < 5; ++i) Put(&strip[i], xs[i % 4], ys[i % 4], s_colour);
    // The corners are drawn again as points, so that those pixels do not depend on how line ends
    // are rasterised.
    Vertex2D* corners = Shapes(D3DPT_POINTLIST, 4);
    if (corners == nullptr) return;
    for (int i = 0; i < 4; ++i) Put(&corners[i], xs[i], ys[i], s_colour);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                          uint32_t colour4, bool outline) {
    // The offset goes on before the corners are ordered.
    x2 += kOffsetX;
    y2 += kOffsetY;
    // With x1 = 10 and x2 = 5 the offset has made x2 6, so the span is 6 to 10, and Nudge then
    // moves 10 to 10.01.
    Order(&x1, &x2);
    Order(&y1, &y2);
    x2 = Nudge(x2);
    y2 = Nudge(y2);
    // Five vertices serve both modes: the last closes the strip, and in the fan it adds a triangle
    // without area.
    Vertex2D* v = Shapes(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLEFAN, 5);
    if (v == nullptr) return;
    // Colours follow the ordered corners, so colour1 is at the top left even if the caller gave
    // the corners reversed.
    Put(&v[0], x1, y1, WithAlpha(colour1));
    Put(&v[1], x2, y1, WithAlpha(colour2));
    Put(&v[2], x2, y2, WithAlpha(colour3));
    Put(&v[3], x1, y2, WithAlpha(colour4));
    Put(&v[4], x1, y1, WithAlpha(colour1));
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, s_colour, s_colour, s_colour, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                         uint32_t colour2, uint32_t colour3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), outline);
}

// ---------------------------------------------------------------- ellipses and round rectangles

void Draw_EllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    // The absolute values let the bounding box be given with its corners in either order.
    float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
    int32_t p = s_precision;
    if (outline) {
        // One vertex more than there are segments; table entry p brings the strip back to its
        // start.
        Vertex2D* v = Shapes(D3DPT_LINESTRIP, p + 1);
        if (v == nullptr) return;
        for (int32_t i = 0; i <= p; ++i) Put(&v[i], s_cos[i] * rx + cx, s_sin[i] * ry + cy, edge);
        return;
    }
    // Separate triangles from the centre to the rim, three vertices per segment: 72 at precision
    // 24.
    Vertex2D* v = Shapes(D3DPT_TRIANGLELIST, p * 3);
    if (v == nullptr) return;
    for (int32_t i = 0; i < p; ++i) {
        Put(&v[i * 3], cx, cy, centre);
        Put(&v[i * 3 + 1], s_cos[i] * rx + cx, s_sin[i] * ry + cy, edge);
        Put(&v[i * 3 + 2], s_cos[i + 1] * rx + cx, s_sin[i + 1] * ry + cy, edge);
    }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    Draw_EllipseColours(x1, y1, x2, y2, s_colour, s_colour, outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline) {
    Draw_EllipseColours(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2), outline);
}

// Passes the square around the centre, from which Draw_EllipseColours recovers the same centre and
// radius.
void Draw_Circle(float x, float y, float r, bool outline) {
    Draw_EllipseColours(x - r, y - r, x + r, y + r, s_colour, s_colour, outline);
}

void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline) {
    Draw_EllipseColours(x - r, y - r, x + r, y + r, WithAlpha(colour1), WithAlpha(colour2), outline);
}

void Draw_RoundRectColours(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                           bool outline) {
    float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // rx and ry are full widths of the corner ellipse. Limiting them to the rectangle keeps the
    // arc centres from crossing over.
    rx = std::min(rx, w);
    ry = std::min(ry, h);
    float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    // Distance from the middle to the arc centres: width 100 with rx 10 gives 45.
    float hx = w / 2.0f - rx / 2.0f, hy = h / 2.0f - ry / 2.0f;
    int32_t p = s_precision, q = p / 4;
    // One centre, four arcs of q + 1 vertices and one closing vertex make p + 6, or 30 at
    // precision 24. The count depends on p being a multiple of 4.
    Vertex2D* v = Shapes(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLEFAN, p + 6);
    if (v == nullptr) return;
    Put(&v[0], cx, cy, centre);
    // Listed in the order the table angles run, so that arc number n uses quarter n of the table.
    const float arcX[4] = {cx + hx, cx - hx, cx - hx, cx + hx}, arcY[4] = {cy + hy, cy + hy, cy - hy, cy - hy};
    int32_t n = 1;
    for (int32_t arc = 0; arc < 4; ++arc) {
        // Neighbouring arcs both use the table entry where they meet, and the step between their
        // centres forms the straight side.
        for (int32_t i = arc * q; i <= (arc == 3 ? p : (arc + 1) * q); ++i) {
            Put(&v[n++], s_cos[i] * rx / 2.0f + arcX[arc], s_sin[i] * ry / 2.0f + arcY[arc], edge);
        }
    }
    v[n] = v[1];
    // An outline has no centre; without this the strip would start with a line from the middle to
    // the rim.
    if (outline) v[0] = v[1];
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
    RoundRectOrdered(x1, y1, x2, y2, rx, ry, s_colour, s_colour, outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
                          uint32_t colour2, bool outline) {
    RoundRectOrdered(x1, y1, x2, y2, rx, ry, WithAlpha(colour1), WithAlpha(colour2), outline);
}

// ---------------------------------------------------------------- arrow, button, health bar

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    float dx = x2 - x1, dy = y2 - y1;
    float d = std::sqrt(dx * dx + dy * dy);
    // Without length there is no direction for the head, and d is a divisor below.
    if (d == 0.0f) return;
    // Keeps the head from being longer than the line.
    size = std::min(size, d);
    Draw_Line(x1, y1, x2, y2);
    // Vector from the base of the head to its tip. For (0,0) to (10,0) with size 6 it is (6, 0),
    // and the base corners fall at (4, 2) and (4, -2).
    float a = size * dx / d, b = size * dy / d;
    Vertex2D* v = Shapes(D3DPT_TRIANGLELIST, 3);
    if (v == nullptr) return;
    Put(&v[0], x2 - a - b / 3.0f, y2 - b + a / 3.0f, s_colour);
    Put(&v[1], x2, y2, s_colour);
    Put(&v[2], x2 - a + b / 3.0f, y2 - b - a / 3.0f, s_colour);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    // The pressed state swaps the two shades, which makes the button look sunken.
    uint32_t light = WithAlpha(up ? kWhite : kGrey), dark = WithAlpha(up ? kGrey : kWhite);
    Vertex2D* v = Shapes(D3DPT_TRIANGLELIST, 6);
    if (v == nullptr) return;
    // The bevel is two triangles split along the diagonal: the first at the top left, the second
    // at the bottom right. The face drawn last covers the inside and leaves the rim showing.
    Put(&v[0], x1, y1, light);
    Put(&v[1], x2, y1, light);
    Put(&v[2], x1, y2, light);
    Put(&v[3], x1, y2, dark);
    Put(&v[4], x2, y1, dark);
    Put(&v[5], x2, y2, dark);
    float l = x1 + 2.0f, r = x2 - 2.0f, t = y1 + 2.0f, b = y2 - 2.0f;
    // On a button narrower than 4 the insets pass each other, so the edges are put back in order.
    Order(&l, &r);
    Order(&t, &b);
    FilledRectangle(l, t, r, b, s_colour);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, kBlack, kBlack, kBlack, kBlack, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    // An empty bar stops here, with the background already drawn if it was asked for.
    if (amount == 0.0f) return;
    float f = amount / 100.0f;
    // Moves one edge so that the rectangle becomes the filled part: 1 fills from the right, 2 from
    // the top, 3 from the bottom, and other values from the left.
    switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
    }
    // Two blends meet at 50, where the result is the middle colour: 25 is halfway from minimum to
    // middle, 75 halfway from middle to maximum.
    uint32_t c = amount <= 50.0f ? Colour_MergeFloat(minColour, midColour, amount / 50.0f)
                                 : Colour_MergeFloat(midColour, maxColour, (amount - 50.0f) / 50.0f);
    Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
    // The edges have moved by now, so this border surrounds the filled part and not the whole bar.
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, kBlack, kBlack, kBlack, kBlack, true);
}

// ---------------------------------------------------------------- the user primitive

void Draw_PrimitiveBegin(int32_t kind, double texture) {
    // Reset before the texture is checked, so an illegal texture leaves an empty, untextured
    // primitive and nothing from the previous one.
    s_user.count = 0;
    s_user.kind = kind;
    s_user.texture = -1;
    s_user.entry = nullptr;
    if (texture >= TEXTURE_PAGE_ENTRY_HANDLE_MIN) {
        const TexturePageEntry* entry = FindEntry(texture);
        const TextureEntry* page = entry != nullptr ? Texture_GetEntry(entry->texture) : nullptr;
        if (page == nullptr) {
            Code_Error_Report("Illegal texture supplied.", true);
            return;
        }
        s_user.entry = entry;
        s_user.texture = entry->texture;
        // Prefers the size of the device texture when there is one and otherwise uses the size
        // recorded in the entry.
        s_user.pageWidth = page->texture != nullptr ? static_cast<float>(page->texture->Width()) : page->width;
        s_user.pageHeight = page->texture != nullptr ? static_cast<float>(page->texture->Height()) : page->height;
        return;
    }
    auto index = static_cast<int32_t>(std::nearbyint(texture));
    // -1 asks for no texture and is not an error.
    if (index == -1) return;
    if (!Texture_Exists(index)) {
        Code_Error_Report("Illegal texture supplied.", true);
        return;
    }
    // The entry stays null for a plain index, so texture coordinates are used as given.
    s_user.texture = index;
}

void Draw_Vertex(float x, float y) { UserVertex(x, y, s_colour, 0.0f, 0.0f, false); }

// The alpha given here replaces the current one for this vertex and leaves the drawing state
// alone.
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
    UserVertex(x, y, Colour_ToDevice(colour, Colour_AlphaToByte(alpha)), 0.0f, 0.0f, false);
}

void Draw_VertexTexture(float x, float y, float u, float v) { UserVertex(x, y, s_colour, u, v, true); }

void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    UserVertex(x, y, Colour_ToDevice(colour, Colour_AlphaToByte(alpha)), u, v, true);
}

void Draw_PrimitiveEnd() {
    // Kinds 1 to 6 are the Direct3D primitive types from point list to triangle fan; other kinds,
    // or an empty buffer, draw nothing.
    if (s_user.kind < 1 || s_user.kind > 6 || s_user.count <= 0) return;
    // Looked up again because the texture may have gone since the begin call; the vertices are
    // then drawn without one.
    DeviceTexture* texture = Texture_Exists(s_user.texture) ? Texture_GetDeviceTexture(s_user.texture) : nullptr;
    void* out = Graphics::AllocVertices(s_user.kind, texture, 24, s_user.count);
    // The copy relies on Vertex2D being 24 bytes, the stride requested above. The buffer is kept,
    // so another end without a begin submits the same vertices again.
    if (out != nullptr) std::memcpy(out, s_user.vertices, sizeof(Vertex2D) * static_cast<size_t>(s_user.count));
}
