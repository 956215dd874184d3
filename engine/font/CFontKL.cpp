/*
 * Builds fonts from a container record, a sprite's frames or a table of debug cells, then measures
 * and draws UTF-16 text with them. The three sources fill one glyph table, which FindGlyph
 * searches by halving, so it has to be in ascending order of unsigned character code before text
 * is measured or drawn. Plain text is offered to DrawSprite first and goes to QuadLine when the
 * font is not a sprite font; text with corner colours goes through ColourLine. The drawing loops
 * move a pen by the glyph's shift, turned by the text angle. Reset releases what the font holds
 * and restores the defaults that the builders then overwrite.
 */
#include "font/CFontKL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "font/Font_GlyphCache.h"
#include "font/Font_Layout.h"
#include "function/Function_UTF8.h"
#include "graphics/Draw_Colour.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_TextureDraw.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_TPE.h"

namespace {

// In degrees: DrawSprite and QuadLine treat a smaller angle, of either sign, as none and skip the
// sine and cosine. ColourLine goes by its rotated argument instead.
constexpr float kNoRotation = 0.001f;
constexpr float kDegrees = 0.017453292f;

// The copy includes the terminator and belongs to the caller; the font's name is released by
// MEM_FREE in Reset. Null stays null.
char* CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

// Counts UTF-16 code units, so a surrogate pair counts as two; null counts as empty.
size_t WideLength(const char16_t* text) {
    size_t n = 0;
    if (text != nullptr) {
        while (text[n] != 0) ++n;
    }
    return n;
}

// Merge of two engine colours at p / width; a line of no width keeps the first.
uint32_t Gradient(uint32_t a, uint32_t b, int32_t p, int32_t width) {
    float amount = width != 0 ? static_cast<float>(p) / static_cast<float>(width) : 0.0f;
    return Colour_Merge(a, b, amount);
}

} // namespace

// The member initializers have already set the pointers to null and the texture id to -1, so this
// Reset finds nothing to release.
CFontKL::CFontKL() { Reset(); }

CFontKL::~CFontKL() { Reset(); }

// Serves the constructor, the destructor and the builders. Releasing comes before the fields are
// set back, because the old pointers, the texture id and m_ownsEntry decide what is released.
void CFontKL::Reset() {
    MEM_FREE(m_fontName);
    m_fontName = nullptr;
    m_fileBytes.clear();
    // clear() alone keeps the capacity; this asks for the memory of a loaded font file to be given
    // back.
    m_fileBytes.shrink_to_fit();
    delete m_cache;
    m_cache = nullptr;
    FreeTexture();
    // Only the entry made by InitDebugFont is the font's own. A container font merely points at
    // its entry, so deleting without the flag would destroy one the font did not make.
    if (m_ownsEntry) delete m_pageEntry;
    m_pageEntry = nullptr;
    m_ownsEntry = false;
    m_size = 12;
    m_bold = m_italic = false;
    m_charset = 0;
    m_antialias = 3;
    m_first = 32;
    m_last = 128;
    m_sourceSprite = -1;
    m_textureWidth = m_textureHeight = 0;
    m_lineHeight = 0;
    m_glyphs.clear();
    m_scaleX = m_scaleY = 1.0f;
    m_texelOffset = 0.5f;
}

void CFontKL::InitTexture() { FreeTexture(); }

void CFontKL::FreeTexture() {
    // -1 means no texture, and setting it afterwards makes a second call do nothing. The debug
    // font's texture id is kept only in its page entry, so that texture is not released here.
    if (m_textureId >= 0) Texture_Free(m_textureId);
    m_textureId = -1;
}

// Codes are compared unsigned, as in FindGlyph: 0xAC00 is stored as -21504 and would otherwise
// sort before the space. The stable sort keeps glyphs of equal code in the order they were added.
void CFontKL::SortGlyphs() {
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) {
        return static_cast<uint16_t>(a.character) < static_cast<uint16_t>(b.character);
    });
}

// ---------------------------------------------------------------- making fonts

bool CFontKL::LoadFromChunk(const ContainerView& container, uint32_t record) {
    // Everything is read into locals first, so a refused record leaves the font as it was.
    CWadReader r(container);
    if (!r.Check(record, FONT_RECORD_BYTES, "font record")) return false;
    const char* face = nullptr;
    uint32_t size, bold, italic, range, last, entryOffset, count;
    float sx, sy;
    if (!r.String(record + FONT_FACE, &face) || !r.U32(record + FONT_SIZE, &size) ||
        !r.U32(record + FONT_BOLD, &bold) || !r.U32(record + FONT_ITALIC, &italic) ||
        !r.U32(record + FONT_RANGE, &range) || !r.U32(record + FONT_LAST, &last) ||
        !r.U32(record + FONT_PAGE_ENTRY, &entryOffset) || !r.F32(record + FONT_SCALE_X, &sx) ||
        !r.F32(record + FONT_SCALE_Y, &sy) || !r.U32(record + FONT_GLYPH_COUNT, &count)) {
        return false;
    }
    // The product is taken in 64 bits: a count of 0x40000001 would wrap to 4 bytes in 32 bits and
    // pass. The check also comes before the count sizes the vector.
    if (!r.Check(record + FONT_GLYPHS, uint64_t{count} * 4, "font glyph list")) return false;
    bool ok = true;
    // Failure is told by ok, not by a null result: a null entry with ok still true is accepted,
    // and the texture size is then 0.
    TexturePageEntry* entry = TPE_FromOffset(container, entryOffset, &ok);
    if (!ok) return false;
    std::vector<FontGlyph> glyphs(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at;
        if (!r.U32(record + FONT_GLYPHS + i * 4, &at) || !r.Check(at, FONT_GLYPH_BYTES, "font glyph")) return false;
        // The record's seven 16-bit values go into FontGlyph by position, character first and
        // offset last, so the order of its members is part of the file format.
        int16_t* fields = &glyphs[i].character;
        for (uint32_t f = 0; f < 7; ++f) {
            uint16_t v;
            r.U16(at + f * 2, &v);
            fields[f] = static_cast<int16_t>(v);
        }
    }

    // From here nothing can be refused. Reset has to precede the assignments, since it would wipe
    // them.
    Reset();
    m_fontName = CopyText(face);
    m_size = static_cast<int32_t>(size);
    m_bold = bold != 0;
    m_italic = italic != 0;
    // range packs three values: the low 16 bits are the first character, the next 8 the charset,
    // the top 8 the antialias level. 0x02010020 gives 32, 1 and 2; a zero byte keeps the default
    // from Reset.
    m_first = static_cast<int32_t>(range & 0xFFFF);
    if ((range >> 16 & 0xFF) != 0) m_charset = static_cast<int32_t>(range >> 16 & 0xFF);
    if ((range >> 24 & 0xFF) != 0) m_antialias = static_cast<int32_t>(range >> 24 & 0xFF);
    m_last = static_cast<int32_t>(last);
    m_pageEntry = entry;
    m_textureWidth = entry != nullptr ? entry->sourceWidth : 0;
    m_textureHeight = entry != nullptr ? entry->sourceHeight : 0;
    m_scaleX = sx;
    m_scaleY = sy;
    // The glyphs keep the container's order and are not sorted here, so FindGlyph depends on the
    // container listing them by ascending code.
    m_glyphs = std::move(glyphs);
    for (const FontGlyph& g : m_glyphs) m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
    return true;
}

// Character n of the string is drawn by frame n of the sprite. An unknown sprite leaves the font
// in its reset state, without glyphs.
void CFontKL::InitFromSprite(int32_t sprite, const char* utf8, bool proportional, int32_t separation) {
    Reset();
    const CSprite* s = Sprite_Get(sprite);
    if (s == nullptr) return;
    m_sourceSprite = sprite;
    std::vector<uint16_t> codes;
    bool hasSpace = false;
    for (const char* p = utf8 != nullptr ? utf8 : ""; *p != '\0';) {
        uint16_t c = UTF8_DecodeChar(&p);
        hasSpace |= c == 32;
        codes.push_back(c);
    }
    int32_t frames = s->GetNumber();
    // Characters beyond the last frame are dropped. The max keeps a negative frame count from
    // turning into a huge size.
    if (static_cast<int32_t>(codes.size()) > frames) codes.resize(static_cast<size_t>(std::max(frames, 0)));
    // Added after the trim, so this space is not cut off when the string already uses up the
    // frames.
    if (!hasSpace) codes.push_back(32);
    for (size_t j = 0; j < codes.size(); ++j) {
        FontGlyph g{};
        g.character = static_cast<int16_t>(codes[j]);
        // The frame number is stored in the glyph itself, so it stays right when SortGlyphs moves
        // the glyph.
        g.width = static_cast<int16_t>(j);
        g.height = static_cast<int16_t>(s->GetHeight());
        auto frame = static_cast<int32_t>(j);
        if (frame < frames && proportional) {
            int32_t left, right;
            if (const TexturePageEntry* e = s->GetPageEntry(frame)) {
                left = e->targetX;
                right = e->targetX + e->targetWidth;
            } else {
                SpriteBox box = s->GetFrameBounds(frame);
                left = box.left;
                right = box.right;
            }
            // With separation 2 and an image from 3 to 13 in its frame, the shift is 12 and the
            // offset -3, which puts the image's left edge, not the frame's, at the pen.
            g.shift = static_cast<int16_t>(separation + right - left);
            g.offset = static_cast<int16_t>(-left);
        } else {
            // Fixed pitch: the whole sprite width is advanced and the offset stays 0. An added
            // space beyond the last frame also comes here, but gets its shift replaced below.
            g.shift = static_cast<int16_t>(separation + s->GetWidth());
        }
        m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
        m_glyphs.push_back(g);
    }
    // An added space becomes as wide as the widest character: shifts of 8, 12 and 10 give it 12.
    // This must run before SortGlyphs, while the space is still the last glyph.
    if (!hasSpace) {
        int32_t widest = -999;
        for (size_t j = 0; j + 1 < m_glyphs.size(); ++j) {
            if (m_glyphs[j].character != 32) widest = std::max<int32_t>(widest, m_glyphs[j].shift);
        }
        m_glyphs.back().shift = static_cast<int16_t>(widest);
    }
    SortGlyphs();
    m_first = static_cast<uint16_t>(m_glyphs.front().character);
    m_last = m_first + static_cast<int32_t>(m_glyphs.size());
}

void CFontKL::InitDebugFont(const uint8_t* cells, int32_t first, int32_t last, int32_t textureId) {
    Reset();
    m_fontName = CopyText("debug");
    m_size = 10;
    m_first = first;
    m_last = last;
    for (int32_t c = first; c <= last; ++c) {
        // Cells are counted from first, not from character 0. The loop runs upwards, so the table
        // comes out sorted.
        const uint8_t* cell = cells + static_cast<size_t>(c - first) * 4;
        FontGlyph g{static_cast<int16_t>(c), cell[0], cell[1], cell[2], cell[3], cell[2], 0};
        m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
        m_glyphs.push_back(g);
    }
    // The entry spans the whole texture from 0, 0, so cell positions serve unchanged as page
    // positions in QuadLine. Setting m_ownsEntry lets Reset delete it.
    m_pageEntry = new TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(textureId)};
    m_ownsEntry = true;
    m_textureWidth = 256;
    m_textureHeight = 128;
}

// ---------------------------------------------------------------- glyphs

const FontGlyph* CFontKL::FindGlyph(uint16_t character) {
    // The bounds are signed so that an empty table gives hi = -1 and the loop is skipped.
    int32_t lo = 0, hi = static_cast<int32_t>(m_glyphs.size()) - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        FontGlyph& g = m_glyphs[static_cast<size_t>(mid)];
        auto c = static_cast<uint16_t>(g.character);
        if (c == character) {
            // The cache gets the table's own glyph, so a position it stores there spares later
            // lookups this call. Drawing code tests for -1, -1 again and leaves such a glyph
            // undrawn.
            if (g.x == -1 && g.y == -1 && m_cache != nullptr) m_cache->LoadGlyph(&g);
            return &g;
        }
        if (c < character) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

int32_t CFontKL::GlyphAdvance(uint16_t character) {
    if (const FontGlyph* g = FindGlyph(character)) return g->shift;
    // In a sorted table glyph 0 is the one with the lowest code, often the space.
    return m_glyphs.empty() ? 0 : m_glyphs[0].shift;
}

// The sum is in unscaled font units. Measuring can load TrueType glyphs into the cache through
// FindGlyph, which is why it is not const.
int32_t CFontKL::TextWidth(const char16_t* text) {
    int32_t width = 0;
    for (size_t i = 0, n = WideLength(text); i < n; ++i) width += GlyphAdvance(text[i]);
    return width;
}

int32_t CFontKL::TextHeight(const char16_t*) const { return m_lineHeight; }

// ---------------------------------------------------------------- drawing

// Sprite fonts: a frame per glyph, a space only moves the pen. False for
// fonts that are not sprite fonts.
bool CFontKL::DrawSprite(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha, bool useGiven) {
    if (m_sourceSprite < 0) return false;
    const CSprite* s = Sprite_Get(m_sourceSprite);
    // True although nothing is drawn: it is still a sprite font, and false would send the caller
    // on to QuadLine.
    if (s == nullptr) return true;
    // DrawText passes useGiven as false, so its scale arguments of 1 are ignored in favour of the
    // font's own scale.
    float sx = useGiven ? xscale : m_scaleX, sy = useGiven ? yscale : m_scaleY;
    bool rotated = std::fabs(angle) >= kNoRotation;
    float c = rotated ? std::cos(angle * kDegrees) : 1.0f, sn = rotated ? std::sin(angle * kDegrees) : 0.0f;
    for (size_t i = 0, n = WideLength(text); i < n; ++i) {
        const FontGlyph* g = FindGlyph(text[i]);
        if (g == nullptr) continue;
        if (g->character != 32) {
            float d = g->offset * sx;
            Sprite_DrawExt(s, g->width, x + d * c, y - d * sn, sx, sy, rotated ? angle : 0.0f, colour, alpha);
        }
        // The pen moves along the text direction, so the horizontal scale applies to both axes.
        // Screen y grows downwards, hence the minus: at 90 degrees the text runs up.
        x += g->shift * sx * c;
        y -= g->shift * sx * sn;
    }
    return true;
}

// One list quad per glyph of a texture font, all allocated at once; the
// vertices of characters that draw nothing are given back.
void CFontKL::QuadLine(float x, float y, const char16_t* text, float sx, float sy, float angle, uint32_t colour,
                       float alpha) {
    size_t n = WideLength(text);
    // Without a page entry the glyph positions refer to the font's own texture.
    int32_t textureIndex = m_pageEntry != nullptr ? m_pageEntry->texture : m_textureId;
    TextureEntry* page = Texture_GetEntry(textureIndex);
    if (page == nullptr || n == 0) return;
    auto* v = static_cast<Vertex2D*>(
        Graphics::AllocVertices(D3DPT_TRIANGLELIST, page->texture, 24, static_cast<int32_t>(n * 6)));
    if (v == nullptr) return;
    uint32_t device = Texture_MakeColour(colour, alpha);
    float t = m_texelOffset, z = g_DrawState.depth;
    bool rotated = std::fabs(angle) >= kNoRotation;
    float a = angle * kDegrees, c = rotated ? std::cos(a) : 1.0f, s = rotated ? std::sin(a) : 0.0f;
    int32_t unused = 0;
    // out moves on only for glyphs that are drawn, so the written vertices stay together and the
    // spare ones end up at the tail, where they can be returned.
    Vertex2D* out = v;
    for (size_t i = 0; i < n; ++i) {
        const FontGlyph* g = text[i] != 0 ? FindGlyph(text[i]) : nullptr;
        if (g == nullptr) {
            ++unused;
            continue;
        }
        bool drawn = g->x != -1 || g->y != -1;
        if (drawn && g->width > 0 && g->height > 0) {
            float u0, v0, u1, v1;
            if (m_pageEntry != nullptr) {
                // The source rectangle grows by t on each side, as the unrotated quad below does.
                // At scale 1 and t = 0.5 a glyph 8 wide takes 9 texels onto 9 pixels, so its size
                // is unchanged.
                u0 = (m_pageEntry->sourceX + g->x - t) * page->texelWidth;
                v0 = (m_pageEntry->sourceY + g->y - t) * page->texelHeight;
                u1 = (m_pageEntry->sourceX + g->x + g->width + t) * page->texelWidth;
                v1 = (m_pageEntry->sourceY + g->y + g->height + t) * page->texelHeight;
            } else {
                u0 = g->x * page->texelWidth;
                v0 = g->y * page->texelHeight;
                u1 = (g->x + g->width) * page->texelWidth;
                v1 = (g->y + g->height) * page->texelHeight;
            }
            float px[4], py[4];
            float w = g->width * sx, h = g->height * sy;
            if (!rotated) {
                float left = x + g->offset * sx - t, right = x + g->offset * sx + w + t;
                float top = y - t, bottom = y + h + t;
                px[0] = left, py[0] = top, px[1] = right, py[1] = top;
                px[2] = right, py[2] = bottom, px[3] = left, py[3] = bottom;
            } else {
                // The offset is applied along the text direction, so the glyph's origin turns with
                // the line.
                float ox = x + g->offset * sx * c, oy = y - g->offset * sx * s;
                const float dx[4] = {0, w, w, 0}, dy[4] = {0, 0, h, h}, nudge[4] = {-t, -t, t, t};
                for (int k = 0; k < 4; ++k) {
                    px[k] = ox + dx[k] * c + dy[k] * s + nudge[k];
                    py[k] = oy - dx[k] * s + dy[k] * c + nudge[k];
                }
            }
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            // Two triangles share the diagonal from corner 0 to corner 2; corners run top left,
            // top right, bottom right, bottom left.
            const int order[6] = {0, 1, 2, 2, 3, 0};
            for (int k : order) *out++ = {px[k], py[k], z, device, us[k], vs[k]};
        } else {
            ++unused;
        }
        x += g->shift * sx * c;
        y -= g->shift * sx * s;
    }
    // Six vertices go back per skipped character: 5 characters reserve 30, and with 2 of them
    // undrawn 12 are returned.
    if (unused > 0) Graphics::ReturnVertices(unused * 6);
}

void CFontKL::ColourLine(float x, float y, const char16_t* text, float sx, float sy, float angle, bool rotated,
                         const uint32_t colours[4], float alpha) {
    size_t n = WideLength(text);
    if (n == 0) return;
    // Both this width and p are unscaled, so the colour at a given character does not depend on
    // the scale.
    int32_t width = TextWidth(text);
    const CSprite* sprite = m_sourceSprite >= 0 ? Sprite_Get(m_sourceSprite) : nullptr;
    // A sprite font whose sprite is gone draws nothing; going on would take the texture path with
    // frame numbers as glyph widths.
    if (m_sourceSprite >= 0 && sprite == nullptr) return;
    float a = angle * kDegrees, c = rotated ? std::cos(a) : 1.0f, s = rotated ? std::sin(a) : 0.0f;
    int32_t p = 0;
    for (size_t i = 0; i < n; ++i) {
        const FontGlyph* g = text[i] != 0 ? FindGlyph(text[i]) : nullptr;
        if (g == nullptr) continue;
        uint32_t c1 = Gradient(colours[0], colours[1], p, width), c2 = Gradient(colours[0], colours[1], p + g->shift, width);
        uint32_t c3 = Gradient(colours[3], colours[2], p + g->shift, width), c4 = Gradient(colours[3], colours[2], p, width);
        float ox = x + g->offset * sx * c, oy = y - g->offset * sx * s;
        if (sprite != nullptr) {
            if (g->character != 32) {
                Sprite_DrawGeneral(sprite, g->width, 0, 0, static_cast<float>(sprite->GetWidth()),
                                   static_cast<float>(sprite->GetHeight()), ox, oy, sx, sy, rotated ? angle : 0.0f,
                                   c1, c2, c3, c4, alpha);
            }
        } else if (g->x != -1 || g->y != -1) {
            // The texture calls take radians, whereas the sprite call above is given degrees.
            float radians = rotated ? a : 0.0f;
            if (m_pageEntry != nullptr) {
                Texture_DrawTPEGeneral(m_pageEntry, g->x, g->y, g->width, g->height, ox, oy, sx, sy, radians, c1, c2,
                                       c3, c4, alpha);
            } else {
                Texture_DrawGeneral(m_textureId, g->x, g->y, g->width, g->height, ox, oy, sx, sy, radians, c1, c2, c3,
                                    c4, alpha);
            }
        }
        float advance = sprite != nullptr || rotated ? g->shift * sx : static_cast<float>(g->shift);
        x += advance * c;
        y -= advance * s;
        p += g->shift;
    }
}

void CFontKL::DrawText(float x, float y, const char16_t* text, uint32_t colour, float alpha) {
    if (WideLength(text) == 0) return;
    // DrawSprite has to be asked first: its result tells whether the font is a sprite font, whose
    // glyph fields QuadLine would misread.
    if (DrawSprite(x, y, text, 1, 1, 0, colour, alpha, false)) return;
    QuadLine(x, y, text, m_scaleX, m_scaleY, 0.0f, colour, alpha);
}

void CFontKL::DrawTextTransformed(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
    if (WideLength(text) == 0) return;
    if (DrawSprite(x, y, text, xscale, yscale, angle, colour, alpha, true)) return;
    QuadLine(x, y, text, xscale, yscale, angle, colour, alpha);
}

void CFontKL::DrawTextColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    // TrueType glyphs draw at scale 1.
    bool trueType = m_cache != nullptr;
    ColourLine(x, y, text, trueType ? 1.0f : m_scaleX, trueType ? 1.0f : m_scaleY, 0.0f, false, colours, alpha);
}

void CFontKL::DrawTextTransformedColour(float x, float y, const char16_t* text, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                        float alpha) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    // rotated is true even at angle 0. The sine and cosine then give a level line, and the flag
    // makes ColourLine scale the advance of texture fonts by xscale too.
    ColourLine(x, y, text, xscale, yscale, angle, true, colours, alpha);
}
