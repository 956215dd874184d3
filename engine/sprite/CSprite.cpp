/*
 * Holds a sprite's frames, bounds and collision masks, filled in one of two ways. LoadFromChunk
 * reads a container record, points the frames at the container's texture page entries and unpacks
 * the stored masks. SetFrames takes bitmaps instead; InitTexture must then make their textures
 * before InitLocalPages builds page entries that carry the texture ids. m_ownsEntries tells the
 * two apart and decides what is freed and whether textures are made. Bitmaps and textures are
 * reached only through the g_SpriteGraphics hooks.
 */
#include "sprite/CSprite.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_TPE.h"

// Starts with every hook null. Each is tested before it is called here, so sprites can be loaded
// without graphics; their texture ids then stay -1.
SpriteGraphicsHooks g_SpriteGraphics = {};

namespace {

int32_t WrapFrame(int32_t frame, int32_t count) {
    // The remainder takes the sign of frame, so a negative one is lifted by count: with 4 frames,
    // 9 gives 1 and -1 gives 3. count must be above zero.
    int32_t f = frame % count;
    return f < 0 ? f + count : f;
}

} // namespace

// Reset frees what the members hold, so pointers and counts have to be null and zero before it
// runs.
CSprite::CSprite()
    : m_ownsEntries(false), m_ownedEntryCount(0), m_maskCount(0), m_masks(nullptr), m_bitmapCount(0),
      m_bitmaps(nullptr), m_textureCount(0), m_textures(nullptr), m_entries(nullptr) {
    m_masksBuilt = false;
    Reset();
}

CSprite::~CSprite() { Reset(); }

void CSprite::FreeOwnedEntries() {
    // Owned entries are one block made by InitLocalPages, and the first pointer is its start.
    // Entries from the container are not the sprite's to free; only the pointer array goes.
    if (m_ownsEntries && m_entries != nullptr && m_ownedEntryCount > 0) MEM_FREE(m_entries[0]);
    MEM_FREE(m_entries);
    m_entries = nullptr;
    m_ownsEntries = false;
    m_ownedEntryCount = 0;
}

void CSprite::FreeBitmaps() {
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        if (m_bitmaps[i] != nullptr && g_SpriteGraphics.deleteBitmap != nullptr) {
            g_SpriteGraphics.deleteBitmap(m_bitmaps[i]);
        }
    }
    MEM_FREE(m_bitmaps);
    m_bitmaps = nullptr;
    m_bitmapCount = 0;
}

void CSprite::Reset() {
    FreeOwnedEntries();
    FreeBitmaps();
    // Needs m_textures and its count, so it comes before the array is freed.
    FreeTextures();
    MEM_FREE(m_textures);
    m_textures = nullptr;
    m_textureCount = 0;
    FreeMasks();
    m_bboxMode = 0;
    m_bbox = {0, 0, 0, 0};
    m_numb = 0;
    m_width = 1;
    m_height = 1;
    m_xorigin = 0;
    m_yorigin = 0;
    m_radius = 0;
    m_precise = true;
    m_transparent = true;
    m_smooth = false;
    m_preload = true;
    m_name = nullptr;
    m_index = 0;
}

// On failure the sprite may be partly filled, but pointers and counts agree at each return, so the
// next Reset can free it.
bool CSprite::LoadFromChunk(const ContainerView& container, uint32_t record) {
    Reset();
    CWadReader r(container);
    // The 4 bytes past SPRT_FRAMES are the mask count of a sprite without frames.
    if (!r.Check(record, SPRT_FRAMES + 4, "a sprite record")) return false;
    int32_t f[15];
    // Word 0 is not read here, so f[0] stays unset. The SPRT_ constants are byte offsets, hence
    // the division by 4 below.
    for (int32_t i = 1; i < 15; ++i) {
        if (!r.I32(record + 4 * static_cast<uint32_t>(i), &f[i])) return false;
    }
    m_width = f[SPRT_WIDTH / 4];
    m_height = f[SPRT_HEIGHT / 4];
    m_bbox.left = f[SPRT_BBOX_LEFT / 4];
    m_bbox.right = f[SPRT_BBOX_RIGHT / 4];
    m_bbox.bottom = f[SPRT_BBOX_BOTTOM / 4];
    m_bbox.top = f[SPRT_BBOX_TOP / 4];
    // A box may stand out past the pixels, but collisions walk it row by
    // row: it is held within a sprite's size of them.
    auto clamp = [](int32_t v, int32_t size) {
        // For a size of 32 the range is -32 to 63, so 1000 becomes 63; sizes of 1 or less give -1
        // to 1. The 64-bit type keeps the doubling from overflowing.
        int64_t reach = size > 1 ? size : 1;
        return static_cast<int32_t>(v < -reach ? -reach : v > 2 * reach - 1 ? 2 * reach - 1 : v);
    };
    m_bbox.left = clamp(m_bbox.left, m_width);
    m_bbox.right = clamp(m_bbox.right, m_width);
    m_bbox.top = clamp(m_bbox.top, m_height);
    m_bbox.bottom = clamp(m_bbox.bottom, m_height);
    m_transparent = f[SPRT_TRANSPARENT / 4] != 0;
    m_smooth = f[SPRT_SMOOTH / 4] != 0;
    m_preload = f[SPRT_PRELOAD / 4] != 0;
    m_bboxMode = f[SPRT_BBOX_MODE / 4];
    m_precise = f[SPRT_PRECISE / 4] != 0;
    m_xorigin = f[SPRT_X_ORIGIN / 4];
    m_yorigin = f[SPRT_Y_ORIGIN / 4];

    int32_t frames;
    if (!r.I32(record + SPRT_FRAME_COUNT, &frames)) return false;
    if (frames < 0) return Wad_Refuse(record + SPRT_FRAME_COUNT, "a sprite has %d frames", frames);
    uint32_t at = record + SPRT_FRAMES;
    // The extra 4 bytes are the mask count behind the list: 3 frames need 16 bytes. The product is
    // taken in 64 bits so that a huge count cannot wrap.
    if (!r.Check(at, uint64_t(frames) * 4 + 4, "a sprite's frame list")) return false;
    if (frames > 0) {
        // Zeroed, so a return in the middle of the loop leaves null entries rather than stray
        // pointers.
        m_entries = static_cast<TexturePageEntry**>(MEM_ALLOC(sizeof(TexturePageEntry*) * size_t(frames), true));
        m_numb = frames;
        for (int32_t i = 0; i < frames; ++i, at += 4) {
            uint32_t offset;
            bool ok;
            if (!r.Offset(at, TPAG_ENTRY_BYTES, &offset)) return false;
            m_entries[i] = TPE_FromOffset(container, offset, &ok);
            if (!ok) return false;
        }
    }

    int32_t masks;
    if (!r.I32(at, &masks)) return false;
    at += 4;
    if (masks > 0) {
        // Sizes of zero or less are accepted as long as there are no masks. With masks they would
        // make the size below zero and the division by it invalid.
        if (m_width <= 0 || m_height <= 0) {
            return Wad_Refuse(at - 4, "a sprite of %d x %d pixels has %d masks", m_width, m_height, masks);
        }
        uint32_t rowBytes = Sprt_MaskRowBytes(m_width);
        uint64_t stored = uint64_t(rowBytes) * uint64_t(m_height);
        // Each factor is checked against the file before they are multiplied.
        if (stored > container.size || uint64_t(masks) > container.size / stored)
            return Wad_Refuse(at - 4, "%d masks of %d x %d pixels do not fit the file", masks, m_width, m_height);
        if (!r.Check(at, stored * uint64_t(masks), "a sprite's masks")) return false;
        size_t bytes = size_t(m_width) * size_t(m_height);
        // mask.size is a 32-bit number, and memory takes a byte per pixel where the file takes a
        // bit. A mask of 100000 x 30000 pixels would need 3000000000 bytes and is refused.
        if (bytes > size_t(INT32_MAX))
            return Wad_Refuse(at - 4, "a sprite mask of %d x %d pixels is too large", m_width, m_height);
        m_masks = static_cast<SpriteMask*>(MEM_ALLOC(sizeof(SpriteMask) * size_t(masks), true));
        m_maskCount = masks;
        for (int32_t m = 0; m < masks; ++m) {
            SpriteMask& mask = m_masks[m];
            mask.size = static_cast<int32_t>(bytes);
            mask.bytes = static_cast<uint8_t*>(MEM_ALLOC(bytes, false));
            const uint8_t* rows = container.base + at + uint64_t(m) * stored;
            for (int32_t y = 0; y < m_height; ++y) {
                const uint8_t* row = rows + uint64_t(y) * rowBytes;
                uint8_t* out = mask.bytes + size_t(y) * size_t(m_width);
                // The highest bit of a byte is the leftmost pixel: x = 10 reads byte 1 and shifts
                // by 5. Each output byte is 0 or 1.
                for (int32_t x = 0; x < m_width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        m_masksBuilt = true;
    }
    ComputeBoundingRadius();
    return true;
}

// The radius is the distance from the origin to the farthest corner, rounded up. A 32 x 32 sprite
// with its origin at 16, 16 gives the root of 512, about 22.6, so 23.
void CSprite::ComputeBoundingRadius() {
    const int32_t cx[4] = {0, m_width, 0, m_width};
    const int32_t cy[4] = {0, 0, m_height, m_height};
    int32_t radius = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // Subtracted in 64 bits, because the origin comes straight from the record and the
        // difference may not fit in 32.
        float dx = static_cast<float>(int64_t(cx[i]) - m_xorigin);
        float dy = static_cast<float>(int64_t(cy[i]) - m_yorigin);
        float squares = dx * dx + dy * dy;
        double root = std::ceil(std::sqrt(static_cast<double>(squares)));
        // Converting a double outside the range of int32_t is undefined, so large distances stop
        // at INT32_MAX.
        int32_t r = root < double(INT32_MAX) ? static_cast<int32_t>(root) : INT32_MAX;
        if (r > radius) radius = r;
    }
    m_radius = radius;
}

// Width and height are to be used only after true; false covers a frame out of range, an empty
// bitmap, a missing hook and a null result.
bool CSprite::FramePixels(int32_t frame, const uint32_t** pixels, int32_t* width, int32_t* height) const {
    if (frame < 0 || frame >= m_bitmapCount || m_bitmaps[frame] == nullptr) return false;
    if (g_SpriteGraphics.bitmapPixels == nullptr) return false;
    *pixels = g_SpriteGraphics.bitmapPixels(m_bitmaps[frame], width, height);
    return *pixels != nullptr;
}

namespace {

// Bounds of the pixels whose alpha is not zero; false when there are none.
bool OpaqueBounds(const uint32_t* pixels, int32_t width, int32_t height, SpriteBox* out) {
    // Starts inside out, so the first opaque pixel sets all four sides; right is still -1 at the
    // end when there was none. The sides are inclusive: a lone pixel at 3, 5 gives 3, 5, 3, 5.
    SpriteBox b = {width, height, -1, -1};
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            if (x < b.left) b.left = x;
            if (x > b.right) b.right = x;
            if (y < b.top) b.top = y;
            if (y > b.bottom) b.bottom = y;
        }
    }
    *out = b;
    return b.right >= 0;
}

} // namespace

// Mode 2 keeps the box as set, mode 1 or an opaque sprite takes the whole area, and otherwise the
// box joins the opaque bounds of all frames: spans of 2 to 5 and 4 to 9 give 2 to 9.
void CSprite::ComputeBoundingBox() {
    ComputeBoundingRadius();
    if (m_bboxMode == 2) return;
    if (m_bboxMode == 1 || !m_transparent) {
        m_bbox = {0, 0, m_width - 1, m_height - 1};
        return;
    }
    if (m_numb == 0) {
        m_bbox = {0, 0, 0, 0};
        return;
    }
    // A sprite loaded from the container has frames but no bitmaps, so it keeps the box from its
    // record.
    if (m_bitmapCount == 0) return; // nothing to measure
    SpriteBox box = {m_width - 1, m_height - 1, 0, 0};
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        const uint32_t* pixels;
        int32_t w, h;
        SpriteBox b;
        if (!FramePixels(i, &pixels, &w, &h) || !OpaqueBounds(pixels, w, h, &b)) continue;
        if (b.left < box.left) box.left = b.left;
        if (b.top < box.top) box.top = b.top;
        if (b.right > box.right) box.right = b.right;
        if (b.bottom > box.bottom) box.bottom = b.bottom;
    }
    m_bbox = box;
}

// The box is recomputed at once, except that mode 2 keeps the present one until SetBBox changes
// it. SetBBox is ignored in other modes, so the mode must be set first.
void CSprite::SetBBoxMode(int32_t mode) {
    if (mode < 0 || mode > 2 || mode == m_bboxMode) return;
    m_bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_bboxMode != 2) return;
    m_bbox = {left, top, right, bottom};
}

void CSprite::SetPrecise(bool precise) {
    if (precise == m_precise) return;
    m_precise = precise;
    // The masks depend on the precise flag and must be made again when it changes.
    MakePreciseMasks();
}

TexturePageEntry* CSprite::GetPageEntry(int32_t frame) const {
    if (m_entries == nullptr || frame < 0 || frame >= m_numb) return nullptr;
    // The owned array is as long as the bitmap list was when InitLocalPages ran, so it has its own
    // bound beside m_numb.
    if (m_ownsEntries && frame >= m_ownedEntryCount) return nullptr;
    return m_entries[frame];
}

CBitmap32* CSprite::GetBitmap(int32_t frame) const {
    return frame >= 0 && frame < m_bitmapCount ? m_bitmaps[frame] : nullptr;
}

int32_t CSprite::GetTextureId(int32_t frame) const {
    return frame >= 0 && frame < m_textureCount ? m_textures[frame] : -1;
}

// Returns a page entry's address for container sprites and a texture id for sprites made from
// bitmaps, so callers must tell the two apart. The frame wraps here, unlike in GetPageEntry and
// GetTextureId.
intptr_t CSprite::GetTexture(int32_t frame) const {
    if (m_numb <= 0) return -1;
    int32_t f = WrapFrame(frame, m_numb);
    if (m_entries != nullptr && !m_ownsEntries) return reinterpret_cast<intptr_t>(m_entries[f]);
    return GetTextureId(f);
}

// Page entries answer without touching pixels; the bitmap is scanned only when there are none. A
// frame out of range gives the zero box.
SpriteBox CSprite::GetFrameBounds(int32_t frame) const {
    SpriteBox none = {0, 0, 0, 0};
    if (m_entries != nullptr) {
        TexturePageEntry* e = GetPageEntry(frame);
        if (e == nullptr) return none;
        return {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
    }
    const uint32_t* pixels;
    int32_t w, h;
    SpriteBox b;
    if (!FramePixels(frame, &pixels, &w, &h) || !OpaqueBounds(pixels, w, h, &b)) return none;
    return b;
}

void CSprite::FreeTextures() {
    for (int32_t i = 0; i < m_textureCount; ++i) {
        if (m_textures[i] == -1) continue;
        if (g_SpriteGraphics.freeTexture != nullptr) g_SpriteGraphics.freeTexture(m_textures[i]);
        // Marked as freed, so a second call does not free the same id again. The array and its
        // count stay for InitTexture or Reset to deal with.
        m_textures[i] = -1;
    }
}

void CSprite::InitTexture() {
    FreeTextures();
    // Container sprites draw from shared texture pages and need no textures of their own.
    if (m_entries != nullptr && !m_ownsEntries) return;
    // Keeps room for at least one id, so the array is not resized to zero bytes when there are no
    // bitmaps.
    MEM_SETLENGTH(&m_textures, sizeof(int32_t) * size_t(m_bitmapCount > 0 ? m_bitmapCount : 1));
    m_textureCount = m_bitmapCount;
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        int32_t id = -1;
        if (m_bitmaps[i] != nullptr && g_SpriteGraphics.createTexture != nullptr) {
            id = g_SpriteGraphics.createTexture(m_bitmaps[i]);
        }
        m_textures[i] = id;
        if (id != -1 && m_preload && g_SpriteGraphics.preloadTexture != nullptr) g_SpriteGraphics.preloadTexture(id);
    }
}

// Copies the texture ids into the entries, so it has to run again after InitTexture has made new
// ones.
void CSprite::InitLocalPages() {
    if (m_entries != nullptr && !m_ownsEntries) return;
    FreeOwnedEntries();
    if (m_bitmapCount <= 0) return;
    size_t n = size_t(m_bitmapCount);
    auto* block = static_cast<TexturePageEntry*>(MEM_ALLOC(sizeof(TexturePageEntry) * n, true));
    m_entries = static_cast<TexturePageEntry**>(MEM_ALLOC(sizeof(TexturePageEntry*) * n, true));
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        const uint32_t* pixels;
        int32_t w = 0, h = 0;
        // A frame without readable pixels still gets an entry, of size 0 x 0, so that entries and
        // frames keep the same numbering.
        if (!FramePixels(i, &pixels, &w, &h)) w = h = 0;
        block[i] = TPE_ForTexture(w, h, GetTextureId(i));
        m_entries[i] = block + i;
    }
    m_ownsEntries = true;
    m_ownedEntryCount = m_bitmapCount;
}

// Takes over the array and its bitmaps: the array is later released with MEM_FREE and must not be
// the sprite's present one, which is freed first. Textures, page entries, box and radius are not
// remade here; call InitTexture, InitLocalPages and ComputeBoundingBox afterwards.
void CSprite::SetFrames(CBitmap32** bitmaps, int32_t count, int32_t width, int32_t height) {
    FreeTextures();
    FreeOwnedEntries();
    FreeBitmaps();
    FreeMasks(); // they were made for the old frames
    m_bitmaps = bitmaps;
    // A null array or a count of zero or less leaves a sprite without frames.
    m_bitmapCount = bitmaps != nullptr && count > 0 ? count : 0;
    m_numb = m_bitmapCount;
    m_width = width;
    m_height = height;
}
