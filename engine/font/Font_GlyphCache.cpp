/*
 * Draws TrueType glyphs on demand into a grid of equal cells, held in m_pixels and copied to a
 * texture. Init cuts the page and links the cells in order of use. LoadGlyph then takes the cell
 * at the tail, moves it to the front, evicts the glyph that held it, draws the new one and sends
 * the cell on through Upload. Faces belong to the one library in s_library, so caches must be
 * destroyed before Font_FreeFreeType runs.
 */
#include "font/Font_GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "font/CFontKL.h"
#include "graphics/Graphics_Texture.h"

namespace {

constexpr uint32_t kClear = 0x00FFFFFFu; // white, alpha 0
FT_Library s_library = nullptr;

// Rounds 26.6 fixed point up to whole pixels: 64 gives 1, 65 gives 2.
int32_t Pixels26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

} // namespace

bool Font_InitFreeType() {
    if (s_library != nullptr) return true;
    return FT_Init_FreeType(&s_library) == 0;
}

void Font_FreeFreeType() {
    if (s_library != nullptr) FT_Done_FreeType(s_library);
    s_library = nullptr;
}

void* Font_FreeTypeLibrary() { return s_library; }

GlyphCache::~GlyphCache() {
    if (m_face != nullptr) FT_Done_Face(m_face);
}

// The face must already have its size set, as the cell size comes from face->size->metrics.
bool GlyphCache::Init(int32_t width, int32_t height, FT_Face face) {
    m_face = face;
    m_pixels.assign(static_cast<size_t>(kSize) * kSize, kClear);
    m_textureId = Texture_CreateFromPixels(width, height, m_pixels.data(), static_cast<uint32_t>(m_pixels.size() * 4));
    const FT_Size_Metrics& metrics = face->size->metrics;
    m_cellWidth = Pixels26(metrics.max_advance);
    m_cellHeight = Pixels26(metrics.height);
    // Kept in 26.6 so that LoadGlyph rounds once, after subtracting the bearing.
    m_ascender = static_cast<int32_t>(metrics.ascender);
    // A cell larger than the page leaves the cache without cells.
    int32_t rows = m_cellHeight > 0 ? (kSize - 2 * kGap) / (m_cellHeight + kGap) : 0;
    int32_t columns = m_cellWidth > 0 ? (kSize - 2 * kGap) / (m_cellWidth + kGap) : 0;
    m_cells.resize(static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0)));
    int32_t x = kGap, y = kGap;
    // Cells link to each other by address, so m_cells must not be resized after this loop. The
    // last cell made is the tail and is used first.
    for (Cell& cell : m_cells) {
        cell = {nullptr, m_leastRecent, nullptr, x, y};
        if (m_leastRecent != nullptr) m_leastRecent->next = &cell;
        else m_mostRecent = &cell;
        m_leastRecent = &cell;
        x += m_cellWidth + kGap;
        // A cell may touch the page's edge: at width 30, x = 482 still fits, as 482 + 30 = 512.
        if (kSize - m_cellWidth < x) {
            x = kGap;
            y += m_cellHeight + kGap;
        }
    }
    return m_textureId >= 0;
}

void GlyphCache::Unlink(Cell* cell) {
    (cell->prev != nullptr ? cell->prev->next : m_mostRecent) = cell->next;
    (cell->next != nullptr ? cell->next->prev : m_leastRecent) = cell->prev;
    cell->next = cell->prev = nullptr;
}

// Expects a cell that Unlink has taken out; in an empty list it becomes both ends.
void GlyphCache::PushFront(Cell* cell) {
    cell->next = m_mostRecent;
    cell->prev = nullptr;
    (m_mostRecent != nullptr ? m_mostRecent->prev : m_leastRecent) = cell;
    m_mostRecent = cell;
}

void GlyphCache::Upload(int32_t x, int32_t y, int32_t width, int32_t height) {
    DeviceTexture* texture = Texture_GetDeviceTexture(m_textureId);
    if (texture == nullptr || texture->cpuPixels == nullptr) return;
    width = std::min(width, std::min(kSize, texture->Width()) - x);
    height = std::min(height, std::min(kSize, texture->Height()) - y);
    if (width <= 0 || height <= 0) return;
    for (int32_t row = 0; row < height; ++row) {
        // The strides differ: the texture's rows are its own width, those of m_pixels are kSize.
        auto* dest = reinterpret_cast<uint32_t*>(texture->cpuPixels) + static_cast<size_t>(y + row) * texture->Width() + x;
        std::copy_n(&m_pixels[static_cast<size_t>(y + row) * kSize + x], width, dest);
    }
    Texture_UpdateRegion(texture, x, y, width, height);
}

void GlyphCache::LoadGlyph(FontGlyph* glyph) {
    Cell* cell = m_leastRecent;
    if (cell == nullptr) return;
    Unlink(cell);
    PushFront(cell);
    // -1 marks the evicted glyph as uncached. This comes before the new position is stored, so
    // reloading the glyph already in this cell still ends with a valid position.
    if (cell->glyph != nullptr) cell->glyph->x = cell->glyph->y = -1;
    glyph->x = static_cast<int16_t>(cell->x);
    glyph->y = static_cast<int16_t>(cell->y);
    cell->glyph = glyph;

    // The cell, and what is drawn into it, is kept to the page.
    int32_t right = std::min(cell->x + m_cellWidth, kSize), bottom = std::min(cell->y + m_cellHeight, kSize);
    for (int32_t y = cell->y; y < bottom; ++y) std::fill(&m_pixels[static_cast<size_t>(y) * kSize + cell->x], &m_pixels[static_cast<size_t>(y) * kSize + right], kClear);
    FT_UInt index = FT_Get_Char_Index(m_face, static_cast<uint16_t>(glyph->character));
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        // With an ascender of 896 and a bearing of 640, the bitmap starts 256 / 64 = 4 rows down.
        int32_t top = cell->y + Pixels26(m_ascender - m_face->glyph->metrics.horiBearingY);
        for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row) {
            int32_t py = top + row;
            if (py < cell->y || py >= bottom) continue;
            const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (int32_t column = 0; column < static_cast<int32_t>(bitmap.width); ++column) {
                int32_t px = cell->x + column;
                if (px >= right) break;
                // Coverage becomes alpha over white: 0x80 gives 0x80FFFFFF.
                m_pixels[static_cast<size_t>(py) * kSize + px] = kClear | uint32_t{line[column]} << 24;
            }
        }
    }
    // Runs even when rendering failed, so the texture loses the evicted glyph's image.
    Upload(cell->x, cell->y, m_cellWidth, m_cellHeight);
}
