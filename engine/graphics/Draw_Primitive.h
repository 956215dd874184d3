// The 2D drawing state (colour, alpha, circle precision) and the primitive
// cores: each writes its vertices straight into the vertex batch. Points,
// lines, width lines, arrow shafts and the far edges of rectangles are
// shifted by the one-pixel offset; the other shapes are not.
#pragma once

#include <cstdint>

struct VertexPosColour {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(VertexPosColour) == 16);

constexpr int32_t DRAW_PRIMITIVE_MAX_VERTICES = 1001;

// Primitive kinds (the device's primitive types).
enum : int32_t { PR_POINTLIST = 1, PR_LINELIST, PR_LINESTRIP, PR_TRIANGLELIST, PR_TRIANGLESTRIP, PR_TRIANGLEFAN };

// Colour black, alpha 255, precision 24, no user primitive.
void Draw_Init();

// Engine colour; the current alpha goes on top.
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
// The drawing colour in engine order with the alpha byte left in bits 24-31.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
// The drawing colour as the device takes it (alpha on top).
uint32_t Draw_GetDeviceColour();

// Whether textured quads carry their corner numbers in their vertex colours;
// off after Draw_Init.
void Draw_SetCornerIds(bool on);
bool Draw_GetCornerIds();

void Draw_InitCirclePrecision();
void Draw_SetCirclePrecision(int32_t n);
int32_t Draw_GetCirclePrecision();

// Colour | alpha << 24 of the target, depth 1, stencil 0.
void Draw_Clear(uint32_t value);
void Draw_ClearAlpha(uint32_t colour, float alpha);

// Colours of the *Colour cores are engine colours and take the current alpha.
void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                          uint32_t colour4, bool outline);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                         uint32_t colour2, uint32_t colour3, bool outline);
// Centre and edge colours here are device colours.
void Draw_EllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline);
void Draw_RoundRectColours(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                           bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
                          uint32_t colour2, bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);

// The user primitive: kind 1..6 (point list .. triangle fan); texture a
// texture index, -1 for none, or a page-entry handle.
void Draw_PrimitiveBegin(int32_t kind, double texture);
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Draw_PrimitiveEnd();
