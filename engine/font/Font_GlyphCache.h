// The glyph cache of a TrueType font: one 512 x 512 texture cut into equal
// cells, a glyph rendered into the least recently used cell the first time
// text needs it. The cells form a list from the most to the least recently
// used; taking a cell moves it to the front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FontGlyph;
typedef struct FT_FaceRec_* FT_Face;

class GlyphCache {
public:
    static constexpr int32_t kSize = 512;
    static constexpr int32_t kGap = 2;

    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Takes the face (freed with the cache). False when the texture cannot be made.
    bool Init(int32_t width, int32_t height, FT_Face face);
    // Renders the glyph into the least recently used cell; a cache without
    // cells leaves the glyph uncached.
    void LoadGlyph(FontGlyph* glyph);

    int32_t CellCount() const { return static_cast<int32_t>(m_cells.size()); }
    int32_t CellWidth() const { return m_cellWidth; }
    int32_t CellHeight() const { return m_cellHeight; }
    // The cache's texture; the font releases it.
    int32_t TextureId() const { return m_textureId; }
    uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[static_cast<size_t>(y) * kSize + x]; }

private:
    struct Cell {
        Cell* next;
        Cell* prev;
        FontGlyph* glyph;
        int32_t x, y;
    };
    void Unlink(Cell* cell);
    void PushFront(Cell* cell);
    void Upload(int32_t x, int32_t y, int32_t width, int32_t height);

    std::vector<Cell> m_cells;
    Cell* m_mostRecent = nullptr;
    Cell* m_leastRecent = nullptr;
    std::vector<uint32_t> m_pixels; // the texture's copy, 0xAARRGGBB
    int32_t m_textureId = -1;
    FT_Face m_face = nullptr;
    int32_t m_cellWidth = 0, m_cellHeight = 0;
    int32_t m_ascender = 0; // 26.6
};

// The FreeType library, made once by Font_Init.
bool Font_InitFreeType();
void Font_FreeFreeType();
void* Font_FreeTypeLibrary();
