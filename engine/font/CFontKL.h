// A font: a container font whose glyphs lie on a texture page, a TrueType
// font rasterised on demand into its glyph cache, a sprite font whose glyphs
// are a sprite's frames, or the built-in debug font. All keep one glyph
// table sorted by character code. Text is UTF-16; colours are engine colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "code/Code_ContainerView.h"

struct TexturePageEntry;
class GlyphCache;

struct FontGlyph {
    int16_t character;
    int16_t x, y;  // on the page or in the cache; -1, -1: a TrueType glyph not cached
    int16_t width; // sprite fonts: the frame that draws the character
    int16_t height;
    int16_t shift;  // advance to the next character
    int16_t offset; // from the pen to the glyph's left edge
};

class CFontKL {
public:
    CFontKL();
    virtual ~CFontKL();
    CFontKL(const CFontKL&) = delete;
    CFontKL& operator=(const CFontKL&) = delete;

    void Reset();
    // From a FONT record at record. False (with the container refused) when
    // the record, its glyphs or its page entry do not lie inside the container.
    bool LoadFromChunk(const ContainerView& container, uint32_t record);
    void InitFromFile(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
    void InitFromSprite(int32_t sprite, const char* utf8, bool proportional, int32_t separation);
    // cells: 4 bytes (x, y, width, height) per character first..last, on a 256 x 128 texture.
    void InitDebugFont(const uint8_t* cells, int32_t first, int32_t last, int32_t textureId);

    // Binary search; a TrueType glyph is put into the cache first.
    const FontGlyph* FindGlyph(uint16_t character);
    // The glyph's shift, or glyph 0's for a character without one (0 without glyphs).
    int32_t GlyphAdvance(uint16_t character);
    int32_t TextWidth(const char16_t* text);
    int32_t TextHeight(const char16_t* text) const;

    void DrawText(float x, float y, const char16_t* text, uint32_t colour, float alpha);
    void DrawTextTransformed(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                             uint32_t colour, float alpha);
    void DrawTextColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha);
    void DrawTextTransformedColour(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

    const char* GetName() const { return m_fontName; }
    int32_t GetSize() const { return m_size; }
    bool GetBold() const { return m_bold; }
    bool GetItalic() const { return m_italic; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    int32_t GetGlyphCount() const { return static_cast<int32_t>(m_glyphs.size()); }
    const FontGlyph* GetGlyph(int32_t i) const { return &m_glyphs[static_cast<size_t>(i)]; }
    int32_t GetSourceSprite() const { return m_sourceSprite; }
    int32_t GetTextureId() const { return m_textureId; }
    // The page entry (as its address) of a container font, else the texture id.
    intptr_t GetTexture() const {
        return m_pageEntry != nullptr && !m_ownsEntry ? reinterpret_cast<intptr_t>(m_pageEntry)
                                                      : static_cast<intptr_t>(m_textureId);
    }
    TexturePageEntry* GetPageEntry() const { return m_pageEntry; }
    GlyphCache* GetGlyphCache() const { return m_cache; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }

    // Releases the font's texture.
    void InitTexture();
    void FreeTexture();

private:
    void LoadTrueType();
    void SortGlyphs();
    bool DrawSprite(float x, float y, const char16_t* text, float xscale, float yscale, float angle, uint32_t colour,
                    float alpha, bool useGiven);
    void QuadLine(float x, float y, const char16_t* text, float sx, float sy, float angle, uint32_t colour,
                  float alpha);
    void ColourLine(float x, float y, const char16_t* text, float sx, float sy, float angle, bool rotated,
                    const uint32_t colours[4], float alpha);

    char* m_fontName = nullptr;
    int32_t m_size = 12;
    bool m_bold = false, m_italic = false;
    int32_t m_charset = 0;
    int32_t m_antialias = 3;
    int32_t m_first = 32, m_last = 128;
    int32_t m_sourceSprite = -1;
    int32_t m_textureWidth = 0, m_textureHeight = 0;
    int32_t m_lineHeight = 0;
    int32_t m_textureId = -1;
    TexturePageEntry* m_pageEntry = nullptr;
    bool m_ownsEntry = false;
    std::vector<FontGlyph> m_glyphs;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_texelOffset = 0.5f;
    std::vector<uint8_t> m_fileBytes;
    GlyphCache* m_cache = nullptr;
};
