/*
 * Reads texture-page records from the container on demand and shares one object per container
 * offset. TPE_Load passes its offset list through TPE_FromOffset, which returns the existing
 * object when a record was met before. s_entries owns the objects; s_byOffset and s_list point
 * into it. TPE_SetPageTextures rewrites page numbers in place, so it belongs after loading.
 */
#include "sprite/Sprite_TPE.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "code/Code_Error.h"
#include "runner/Runner_Wad.h"

namespace {

// A deque keeps the addresses handed out while more entries are read.
std::deque<TexturePageEntry> s_entries;
std::unordered_map<uint32_t, TexturePageEntry*> s_byOffset;
std::vector<TexturePageEntry*> s_list;

// Little-endian and signed: bytes 34 12 (hex) give 0x1234, and FF FF gives -1.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

} // namespace

TexturePageEntry* TPE_FromOffset(const ContainerView& container, uint32_t offset, bool* ok) {
    *ok = true;
    if (offset == 0) return nullptr;
    auto found = s_byOffset.find(offset);
    if (found != s_byOffset.end()) return found->second;
    const uint8_t* p;
    if (!CWadReader(container).Bytes(offset, TPAG_ENTRY_BYTES, &p)) {
        *ok = false;
        return nullptr;
    }
    TexturePageEntry& e = s_entries.emplace_back();
    // The fields are filled as one run of 16-bit values from sourceX on, so the member order must
    // match the record: field 3 comes from bytes 6 and 7.
    int16_t* fields = &e.sourceX;
    for (int32_t i = 0; i < TPAG_ENTRY_FIELDS; ++i) fields[i] = Get16(p + 2 * i);
    s_byOffset.emplace(offset, &e);
    return &e;
}

bool TPE_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    s_list.clear();
    std::vector<uint32_t> offsets;
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &offsets)) return false;
    s_list.reserve(offsets.size());
    for (uint32_t offset : offsets) {
        bool ok;
        TexturePageEntry* e = TPE_FromOffset(container, offset, &ok);
        if (!ok) return false;
        // Null for offset 0 is listed too, which keeps indices equal to positions in the
        // container's list.
        s_list.push_back(e);
    }
    return true;
}

void TPE_Free() {
    s_list.clear();
    s_byOffset.clear();
    s_entries.clear();
}

int32_t TPE_Count() { return static_cast<int32_t>(s_list.size()); }

TexturePageEntry* TPE_Get(int32_t index) {
    if (index < 0 || index >= TPE_Count()) return nullptr;
    return s_list[static_cast<size_t>(index)];
}

void TPE_SetPageTextures(int32_t pageCount, const int32_t* pageTextureIds) {
    for (TexturePageEntry& e : s_entries) {
        if (e.texture < 0 || e.texture >= pageCount) {
            DebugConsole->Output("what!!!!\n");
            continue;
        }
        // Replaces the page number it was looked up by, so a second pass would take texture ids
        // for pages. Id 40000 is stored as -25536.
        e.texture = static_cast<int16_t>(pageTextureIds[e.texture] & 0xFFFF);
    }
}

TPE_Rect TPE_Place(TexturePageEntry* entry, float x, float y) {
    if (entry->targetWidth == 0) entry->targetWidth = 1;
    if (entry->targetHeight == 0) entry->targetHeight = 1;
    float left = x + entry->targetX;
    float top = y + entry->targetY;
    return {left, top, left + entry->targetWidth, top + entry->targetHeight};
}

TexturePageEntry TPE_ForTexture(int32_t width, int32_t height, int32_t textureId) {
    int16_t w = static_cast<int16_t>(width);
    int16_t h = static_cast<int16_t>(height);
    return {0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(textureId & 0xFFFF)};
}
