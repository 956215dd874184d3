// TrueType fonts: every character of the face gets a glyph record up front;
// the glyph cache renders them when text first needs them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "font/CFontKL.h"
#include "font/Font_GlyphCache.h"
#include "io/LoadSave.h"

namespace {

// Rounds up to whole pixels in the 16 bits that the glyph fields hold.
int16_t Pixels26(FT_Pos v) { return static_cast<int16_t>((v + 63) >> 6); }

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passed through "%s" so that a percent sign in a file name is not read as a format. Text
    // beyond 1023 bytes is cut.
    DebugConsole->Output("%s", text);
}

} // namespace

void CFontKL::InitFromFile(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    Reset();
    if (fileName != nullptr) {
        size_t n = std::strlen(fileName) + 1;
        m_fontName = static_cast<char*>(MEM_ALLOC(n, false));
        std::memcpy(m_fontName, fileName, n);
    }
    m_size = size;
    m_bold = bold;
    m_italic = italic;
    // The range is held to 0..255 but only recorded here: LoadTrueType takes characters from the
    // whole face.
    m_first = std::max(first, 0);
    m_last = std::min(last, 255);
    m_charset = 0;
    m_antialias = 3;
    LoadTrueType();
    // The texture id is still negative when any step of the load failed, and InitTexture takes
    // over.
    if (m_textureId < 0) InitTexture();
}

void CFontKL::LoadTrueType() {
    const char* name = m_fontName != nullptr ? m_fontName : "";
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadGameFile(name, &size);
    if (bytes == nullptr) {
        Log("FreeType :: unable to find font file %s\n", name);
        return;
    }
    // FreeType reads a memory face from the caller's buffer without copying it, so m_fileBytes
    // must stay unchanged as long as the face is open.
    m_fileBytes.assign(bytes, bytes + size);
    MEM_FREE(bytes);

    auto library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    FT_Face face = nullptr;
    FT_Error error = library != nullptr ? FT_New_Memory_Face(library, m_fileBytes.data(), static_cast<FT_Long>(m_fileBytes.size()), 0, &face)
                                        : FT_Err_Invalid_Library_Handle;
    if (error != 0) {
        Log("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, name);
        return;
    }
    // The size is in 26.6 points, and a resolution of 0 means 72 dpi, where a point is a pixel: 12
    // is passed as 768.
    if ((error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(m_size) * 64, 0, 0)) != 0) {
        Log("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
        // Until the cache takes the face, each early return has to close it here.
        FT_Done_Face(face);
        return;
    }
    if ((error = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0) {
        Log("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error, error);
        FT_Done_Face(face);
        return;
    }

    FT_Pos ascender = face->size->metrics.ascender;
    FontGlyph space{32, 0, 0, 0, 0, 0, 0};
    if (FT_Load_Char(face, 32, FT_LOAD_DEFAULT) == 0) space.shift = Pixels26(face->glyph->advance.x);
    // Added ahead of the loop, so even a face that maps no characters yields one glyph.
    m_glyphs.push_back(space);
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        // Text is 16-bit: characters above that plane cannot be asked for.
        if (code > 0xFFFF) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        FontGlyph g{};
        // Codes above 0x7FFF turn negative here; LoadGlyph casts them back to 16 bits unsigned.
        g.character = static_cast<int16_t>(code);
        // -1 means not in the cache yet.
        g.x = g.y = -1;
        g.width = Pixels26(m.width);
        // Measured from the top of the cell: ascender 896, bearing 640 and height 704 give 960, or
        // 15 pixels.
        g.height = Pixels26(ascender - m.horiBearingY + m.height);
        g.shift = Pixels26(m.horiAdvance);
        g.offset = Pixels26(m.horiBearingX);
        m_glyphs.push_back(g);
    }
    // Sorting must come before any glyph is cached, because the cells keep pointers to these
    // records.
    SortGlyphs();

    m_cache = new GlyphCache();
    // The cache owns the face from here on. If the texture cannot be made, its id stays negative
    // and InitFromFile falls back to InitTexture.
    m_cache->Init(GlyphCache::kSize, GlyphCache::kSize, face);
    m_textureId = m_cache->TextureId();
    m_lineHeight = Pixels26(face->size->metrics.height);
    m_texelOffset = 0.0f;
}
