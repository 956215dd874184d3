// The overlay: drawn in back-buffer pixels with y downwards, through the
// vertex batch (no allocation per frame), in the built-in glyph image.
#include <cstdarg>
#include <cstdio>

#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Text_Draw.h"
#include "option/Option_Main.h"
#include "profiler/Profiler.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"

namespace {

// The font lives from Profiler_LoadFont to its release, whereas bound is set only between
// Profiler_BeginOverlay and Profiler_EndOverlay. The other fields hold the one set of saved device
// states, so the overlay pair can't be nested.
struct OverlayState {
    DeviceTexture* font = nullptr;
    DeviceTexture* bound = nullptr;
    uint32_t zEnable = 0, cull = 0, fog = 0, lighting = 0;
    D3DMATRIX view{}, projection{}, world{};
};

OverlayState s_overlay;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kPanel = 0xC0000000u;
// Depth testing is off while the overlay is drawn, so drawing order decides what ends up on top.
// These values only have to stay within the projection's range once the view has added 16,000.
constexpr float kTextDepth = 0.7f, kBarDepth = 0.5f, kTickDepth = 0.4f;
constexpr int32_t kTabWidth = 64;

// Engine colour (red low) to the device's (blue low), alpha kept.
uint32_t DeviceColour(uint32_t colour) {
    // Green and alpha stay where they are while red and blue change places: 0xFF000080 becomes
    // 0xFF800000.
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

const uint8_t* Glyph(unsigned code) {
    if (code < TEXT_DEFAULT_FIRST || code > TEXT_DEFAULT_LAST) return nullptr;
    // Each cell is four bytes: the glyph's left and top in the image, then its width, which is
    // also the pen's advance, and its height.
    return Text_DefaultFontCells() + (code - TEXT_DEFAULT_FIRST) * 4;
}

// Glyph's result is used untested, so the space has to stay within the font's character range.
int32_t SpaceWidth() { return Glyph(' ')[2]; }

// The pen after one character at x; a tab goes to the next multiple of 64.
float Advance(float x, unsigned code) {
    // Stops are counted from the left edge of the screen, not from the start of the text, and the
    // pen always moves: x 10 goes to 64, and x 64 goes to 128.
    if (code == '\t') return static_cast<float>((static_cast<int32_t>(x) / kTabWidth + 1) * kTabWidth);
    if (const uint8_t* cell = Glyph(code)) return x + cell[2];
    // Codes past the font's last character leave a gap as wide as a space; those before its first
    // one don't move the pen.
    return code > TEXT_DEFAULT_LAST ? x + static_cast<float>(SpaceWidth()) : x;
}

void Quad(float x1, float y1, float x2, float y2, float z, uint32_t colour, float u1, float v1, float u2, float v2,
          DeviceTexture* texture) {
    auto* v = static_cast<Vertex2D*>(Graphics::AllocVertices(D3DPT_TRIANGLELIST, texture, sizeof(Vertex2D), 6));
    // When the batch gives no room the shape is dropped and the rest of the overlay goes on.
    if (v == nullptr) return;
    const Vertex2D corners[4] = {{x1, y1, z, colour, u1, v1}, {x2, y1, z, colour, u2, v1},
                                 {x2, y2, z, colour, u2, v2}, {x1, y2, z, colour, u1, v2}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, because a triangle list has no
    // shared vertices.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
}

void Rectangle(float x1, float y1, float x2, float y2, float z, uint32_t colour) {
    auto* v = static_cast<VertexPosColour*>(
        Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, sizeof(VertexPosColour), 6));
    if (v == nullptr) return;
    const VertexPosColour corners[4] = {{x1, y1, z, colour}, {x2, y1, z, colour}, {x2, y2, z, colour}, {x1, y2, z, colour}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
}

void Tick(float x, float y1, float y2, float z, uint32_t colour) {
    auto* v = static_cast<VertexPosColour*>(Graphics::AllocVertices(D3DPT_LINELIST, nullptr, sizeof(VertexPosColour), 2));
    if (v == nullptr) return;
    v[0] = {x, y1, z, colour};
    v[1] = {x, y2, z, colour};
}

void DrawString(float x, float y, uint32_t colour, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        // Read as unsigned, so that bytes from 128 up don't become negative and then turn into
        // huge codes.
        unsigned code = static_cast<unsigned char>(*p);
        const uint8_t* cell = Glyph(code);
        if (cell != nullptr && code != ' ') {
            float w = cell[2], h = cell[3];
            // Texture coordinates are fractions of a 256 by 128 image: a cell at (64, 32), 8 wide
            // and 12 high, spans u 0.25 to 0.28125 and v 0.25 to 0.34375.
            Quad(x, y, x + w, y + h, kTextDepth, colour, cell[0] / 256.0f, cell[1] / 128.0f, (cell[0] + w) / 256.0f,
                 (cell[1] + h) / 128.0f, s_overlay.bound);
        }
        x = Advance(x, code);
    }
}

// Longer text is cut to fit and still terminated, so the callers' 1024-byte buffers hold at most
// 1023 characters.
void Format(char* out, size_t size, const char* format, va_list args) { std::vsnprintf(out, size, format, args); }

void DrawBar(int32_t width) {
    const float w = static_cast<float>(width);
    const int64_t start = Profiler_FrameStartTime();
    // Markers are stored in the order they began, so a nested one is painted over the marker
    // around it.
    for (int32_t i = 0; i < Profiler_MarkerCount(); ++i) {
        const ProfilerMarker* m = Profiler_Marker(i);
        float x1 = static_cast<float>(m->start - start) / PROFILER_TIMING_SCALE * w;
        // At width 1280 a marker from 0 to 16,667 microseconds reaches x 320, the first quarter
        // tick. Anything later than about 66.7 milliseconds runs off the right edge.
        float x2 = static_cast<float>(m->end - start) / PROFILER_TIMING_SCALE * w;
        Rectangle(x1, 10, x2, 20, kBarDepth, DeviceColour(m->colour));
    }
    const int32_t quarter = width / 4;
    for (int32_t i = 0; i <= 4; ++i) Tick(static_cast<float>(i * quarter), 8, 20, kTickDepth, kWhite);
}

void DrawPanel(int32_t width) {
    Rectangle(0, 0, static_cast<float>(width), 100, kBarDepth, kPanel);
    // The marker shows a build made for debugging.
    char marker = g_GameHeader.gameName != nullptr && g_GameHeader.debuggerDisabled == 0 ? '*' : ' ';
    Profiler_DrawTextCentred(40, width, kWhite, "Zuba Games Runner v%d.%d(%d)[%s]%c", 1, 2, 0, "r0", marker);
    if (g_GameHeader.gameName != nullptr)
        Profiler_DrawTextCentred(54, width, kWhite, "Game : %s v%d.%d", g_GameHeader.gameName,
                                 g_GameOptions.versionMajor, g_GameOptions.versionMinor);
    // This position and that of the switch line below are matched by fixed hit areas in
    // Profiler_Tap; move them together.
    Profiler_DrawText(static_cast<float>(width - 80), 80, kWhite, "CLOSE");
    if ((g_RunnerOptions.debugOverlayFlags & PROFILER_OVERLAY_SWITCH) != 0)
        Profiler_DrawText(10, 10, kWhite, "FPS : %s",
                          (g_RunnerOptions.debugOverlayFlags & PROFILER_OVERLAY_FPS) != 0 ? "ON" : "OFF");
}

} // namespace

void Profiler_LoadFont() {
    // An image already loaded is kept. Without a device nothing is made, and a later call can
    // still load it.
    if (s_overlay.font == nullptr && g_Graphics.device != nullptr)
        s_overlay.font = Texture_CreateFromEmbedded(TEXT_DEFAULT_IMAGE);
}

void Profiler_ReleaseFont() {
    if (s_overlay.font != nullptr) Texture_FreeDevice(s_overlay.font);
    Profiler_ForgetFont();
}

void Profiler_ForgetFont() {
    s_overlay.font = nullptr;
    s_overlay.bound = nullptr;
}

// Saves the states and matrices it is about to change, then sets up a view in which one unit is
// one back-buffer pixel. Must be followed by Profiler_EndOverlay, which puts them back.
void Profiler_BeginOverlay() {
    s_overlay.zEnable = g_DeviceStateCache.zEnable;
    s_overlay.cull = g_DeviceStateCache.cull;
    s_overlay.fog = g_DeviceStateCache.fog;
    s_overlay.lighting = g_DeviceStateCache.lighting;
    Graphics::GetMatrix(MATRIX_VIEW, &s_overlay.view);
    Graphics::GetMatrix(MATRIX_PROJECTION, &s_overlay.projection);
    Graphics::GetMatrix(MATRIX_WORLD, &s_overlay.world);
    Graphics::SetRenderState(RS_SLOT_CULLMODE, 0);
    Graphics::SetRenderState(RS_SLOT_ZENABLE, 0);
    Graphics::SetRenderState(RS_SLOT_LIGHTING, 0);
    Graphics::SetRenderState(RS_SLOT_FOGENABLE, 0);
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 1);

    const int32_t w = g_Graphics.backBuffer.width, h = g_Graphics.backBuffer.height;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Graphics::SetMatrix(MATRIX_WORLD, Graphics::IdentityMatrix());
    // The projection is centred on the origin, so half the size is subtracted to bring pixel (0,
    // 0) to the corner. At 640 by 480 the shift is -320 - 1/640 and -240 + 1/480; the tests for 0
    // keep an unsized buffer from dividing by zero.
    float tx = -static_cast<float>(w / 2) - (w != 0 ? 1.0f / fw : 0.0f);
    float ty = -static_cast<float>(h / 2) + (h != 0 ? 1.0f / fh : 0.0f);
    Graphics::SetMatrix(MATRIX_VIEW, Graphics::TranslationMatrix(tx, ty, 16000.0f));
    D3DMATRIX projection;
    // The negative height turns the y axis so that it grows downwards.
    Graphics::BuildOrthoMatrix(&projection, fw, -fh, 1.0f, 32000.0f);
    Graphics::SetMatrix(MATRIX_PROJECTION, projection);
    s_overlay.bound = s_overlay.font;
}

void Profiler_EndOverlay() {
    // Vertices still waiting in the batch must be drawn before the states are restored, or they
    // would be drawn with the frame's own states and matrices.
    Graphics_FlushBatch();
    s_overlay.bound = nullptr;
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 1);
    Graphics::SetRenderState(RS_SLOT_CULLMODE, s_overlay.cull);
    Graphics::SetRenderState(RS_SLOT_ZENABLE, s_overlay.zEnable);
    Graphics::SetRenderState(RS_SLOT_LIGHTING, s_overlay.lighting);
    Graphics::SetRenderState(RS_SLOT_FOGENABLE, s_overlay.fog);
    Graphics::SetMatrix(MATRIX_WORLD, s_overlay.world);
    Graphics::SetMatrix(MATRIX_VIEW, s_overlay.view);
    Graphics::SetMatrix(MATRIX_PROJECTION, s_overlay.projection);
    RenderStateCache::MarkAllDirty();
}

void Profiler_DrawOverlay(int32_t r) {
    const uint32_t flags = g_RunnerOptions.debugOverlayFlags;
    // Nothing to draw: the device's states are left as the frame had them.
    if ((flags & (PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_FPS)) == 0 || g_Graphics.device == nullptr) return;
    const int32_t width = g_Graphics.backBuffer.width;
    Profiler_BeginOverlay();
    if ((flags & PROFILER_OVERLAY_FPS) != 0) {
        // While the game is paused the bar is left out, but the frame-rate text is still drawn.
        if (!g_RunState.paused) DrawBar(width);
        Profiler_DrawTextOutlined(0, 0, kBlack, kWhite, "%dfps\t\t(%d)(%d)", r, g_GraphicsCounters.textureSwaps,
                                  g_GraphicsCounters.drawCalls);
    }
    // Drawn last, so the translucent panel lies over the bar and the frame-rate line.
    if ((flags & PROFILER_OVERLAY_PANEL) != 0) DrawPanel(width);
    Profiler_EndOverlay();
}

int32_t Profiler_TextWidth(const char* text) {
    float x = 0;
    for (const char* p = text; *p != '\0'; ++p) x = Advance(x, static_cast<unsigned char>(*p));
    return static_cast<int32_t>(x);
}

void Profiler_DrawText(float x, float y, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    Format(text, sizeof text, format, args);
    va_end(args);
    DrawString(x, y, colour, text);
}

void Profiler_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    Format(text, sizeof text, format, args);
    va_end(args);
    // The shifted copies go first, so the text in its own colour covers their middle and only a
    // rim remains.
    DrawString(x - 1, y, outline, text);
    DrawString(x + 1, y, outline, text);
    DrawString(x, y - 1, outline, text);
    DrawString(x, y + 2, outline, text);
    DrawString(x, y, colour, text);
}

void Profiler_DrawTextCentred(float y, int32_t width, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    Format(text, sizeof text, format, args);
    va_end(args);
    // Centres on width + 1: text 101 pixels wide in 640 starts at (641 - 101) / 2 = 270.
    DrawString(static_cast<float>((width + 1 - Profiler_TextWidth(text)) / 2), y, colour, text);
}
