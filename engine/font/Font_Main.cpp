/*
 * Owns the font table g_Fonts and the character codes of the FONT chunk. Font_Init starts FreeType
 * and registers Font_Load, which fills both from the container. At run time AddFont and
 * ReplaceFont build a CFontKL from a file or a sprite and put it in the table. Font_End deletes
 * the fonts before it frees FreeType, because a glyph cache closes its face when it is destroyed.
 */
#include "font/Font_Main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "font/Font_GlyphCache.h"
#include "font/Font_Layout.h"
#include "function/Function_UTF8.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_Main.h"

FontTable g_Fonts;

namespace {

std::vector<uint16_t> s_codes;

// The end of the last byte a record or one of its glyphs takes.
uint32_t RecordEnd(const CWadReader& r, uint32_t record) {
    uint32_t count = 0, end = record + FONT_RECORD_BYTES;
    if (!r.U32(record + FONT_GLYPH_COUNT, &count)) return end;
    // With record at 100 and two glyphs the end is 100 + 44 + 8 = 152; a glyph at 200 then moves
    // it to 214.
    end += count * 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at;
        if (r.U32(record + FONT_GLYPHS + i * 4, &at)) end = std::max(end, at + FONT_GLYPH_BYTES);
    }
    return end;
}

// Codes first + i of the table as UTF-8, one per frame of the sprite.
std::string CodeString(int32_t sprite, int32_t first, bool fromTable) {
    // A missing sprite has no frames and gives an empty string.
    std::string text;
    const CSprite* s = Sprite_Get(sprite);
    int32_t frames = s != nullptr ? s->GetNumber() : 0;
    for (int32_t i = 0; i < frames; ++i) {
        uint16_t code = fromTable ? Font_Code(first + i) : static_cast<uint16_t>(first + i);
        // Four bytes are enough, as a 16-bit code takes at most three in UTF-8.
        char buffer[4] = {};
        char* cursor = buffer;
        UTF8_EncodeChar(&cursor, code);
        text.append(buffer, static_cast<size_t>(cursor - buffer));
    }
    return text;
}

template <typename Make>
int32_t AddFont(Make&& make) {
    return g_Fonts.Add(FONT_NEW_PREFIX, [&](CFontKL* font) {
        make(font);
        return true;
    });
}

template <typename Make>
bool ReplaceFont(int32_t index, Make&& make) {
    if (!g_Fonts.InRange(index)) return false;
    // The new font is built before the old one is deleted, and only the object pointer changes, so
    // the slot keeps its index and name.
    auto* font = new CFontKL();
    make(font);
    delete g_Fonts.objects[index];
    g_Fonts.objects[index] = font;
    return true;
}

} // namespace

bool Font_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Font_DeleteAll();
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    g_Fonts.Reset(static_cast<int32_t>(records.size()));
    CWadReader whole(container);
    // The records start after the count and the offset list: three records put this at
    // payloadOffset + 16.
    uint32_t dataEnd = payloadOffset + 4 + 4 * static_cast<uint32_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // A zero offset leaves its slot empty, so later fonts keep the index of their record.
        if (records[i] == 0) continue;
        auto* font = new CFontKL();
        const char* name;
        // A failed record ends the load; the fonts filled in before it stay in the table.
        if (!font->LoadFromChunk(container, records[i]) || !whole.String(records[i] + FONT_NAME, &name)) {
            delete font;
            return false;
        }
        g_Fonts.Fill(static_cast<int32_t>(i), font, name);
        uint32_t end = RecordEnd(whole, records[i]);
        // An end beyond the chunk is ignored, since it would push the start of the code table out
        // of the chunk.
        if (end <= payloadOffset + payloadSize) dataEnd = std::max(dataEnd, end);
    }
    // The code table is the chunk's last bytes, kept inside the chunk and after its records.
    uint32_t chunkEnd = payloadOffset + payloadSize;
    // For a chunk ending at 3000 the table would start at 2488; records that end at 2600 move it
    // there, which leaves 400 bytes or 200 codes.
    uint32_t start = chunkEnd >= FONT_CODE_TABLE_BYTES ? std::max(dataEnd, chunkEnd - FONT_CODE_TABLE_BYTES) : dataEnd;
    for (uint32_t at = start; at + 2 <= chunkEnd; at += 2) {
        uint16_t code;
        whole.U16(at, &code);
        s_codes.push_back(code);
    }
    return true;
}

uint16_t Font_Code(int32_t i) {
    if (i >= 0 && i < static_cast<int32_t>(s_codes.size())) return s_codes[static_cast<size_t>(i)];
    return static_cast<uint16_t>(i);
}
int32_t Font_CodeCount() { return static_cast<int32_t>(s_codes.size()); }

int32_t Font_Count() { return g_Fonts.count; }
bool Font_Exists(int32_t index) { return g_Fonts.Exists(index); }
CFontKL* Font_Get(int32_t index) { return g_Fonts.Get(index); }
const char* Font_GetName(int32_t index) { return g_Fonts.GetName(index); }
int32_t Font_Find(const char* name) { return g_Fonts.Find(name); }
bool Font_Delete(int32_t index) { return g_Fonts.Delete(index); }

void Font_DeleteAll() {
    g_Fonts.DeleteAll();
    // With the codes gone, Font_Code returns its own argument until the next load.
    s_codes.clear();
}

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    return AddFont([&](CFontKL* f) { f->InitFromFile(file, size, bold, italic, first, last); });
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    // Here the codes come from the FONT chunk's table, while Font_ReplaceSprite counts up from
    // first directly. The string must outlive the AddFont call, which uses its c_str().
    std::string codes = CodeString(sprite, first, true);
    return AddFont([&](CFontKL* f) { f->InitFromSprite(sprite, codes.c_str(), proportional, separation); });
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* utf8, bool proportional, int32_t separation) {
    return AddFont([&](CFontKL* f) { f->InitFromSprite(sprite, utf8, proportional, separation); });
}

bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    return ReplaceFont(index, [&](CFontKL* f) { f->InitFromFile(file, size, bold, italic, first, last); });
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    std::string codes = CodeString(sprite, first, false);
    return ReplaceFont(index, [&](CFontKL* f) { f->InitFromSprite(sprite, codes.c_str(), proportional, separation); });
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* utf8, bool proportional, int32_t separation) {
    return ReplaceFont(index, [&](CFontKL* f) { f->InitFromSprite(sprite, utf8, proportional, separation); });
}

void Font_Init() {
    // A failure is only reported; LoadTrueType checks for a null library before it opens a face.
    if (!Font_InitFreeType()) DebugConsole->Output("Error while initialising FreeType %d\n", 1);
    Font_DeleteAll();
    Runner_SetChunkReader(WAD_PASS_WALK, "FONT", Font_Load, Font_DeleteAll);
}

void Font_End() {
    Font_DeleteAll();
    Runner_SetChunkReader(WAD_PASS_WALK, "FONT", nullptr, nullptr);
    Font_FreeFreeType();
}
