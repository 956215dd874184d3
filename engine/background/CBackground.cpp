/*
 * Holds one image in one of two forms: a texture-page entry it only points to, or a bitmap it owns
 * with a texture made from it. Draws test m_entry first and use m_texture only when it is null, so
 * loading, MakeBitmap and SetBitmap clear the form they replace. MakeBitmap is the one-way step
 * from entry to bitmap. Bitmap and texture work goes through two global hook tables, and each hook
 * is tested for null before it is called.
 */
#include "background/CBackground.h"

#include "background/Background_Layout.h"
#include "graphics/Graphics_TextureDraw.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_TPE.h"

// Until the hooks are filled in, Assign copies no bitmap and MakeBitmap gives false.
BackgroundBitmapHooks g_BackgroundBitmaps = {};

namespace {

// Degrees to radians with pi in single precision, as every asset draw does.
float Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

} // namespace

CBackground::CBackground()
    : m_width(0), m_height(0), m_transparent(false), m_smooth(false), m_preload(false), m_texture(-1),
      m_bitmap(nullptr), m_entry(nullptr) {}

CBackground::~CBackground() {
    FreeTexture();
    FreeBitmap();
}

void CBackground::FreeBitmap() {
    if (m_bitmap != nullptr && g_SpriteGraphics.deleteBitmap != nullptr) g_SpriteGraphics.deleteBitmap(m_bitmap);
    m_bitmap = nullptr;
}

bool CBackground::LoadFromChunk(const ContainerView& container, uint32_t record) {
    // The old image goes before the record is checked, so a failed load leaves no image and a size
    // of 0, while the three flags keep their earlier values.
    FreeTexture();
    FreeBitmap();
    m_entry = nullptr;
    m_width = 0;
    m_height = 0;
    CWadReader r(container);
    if (!r.Check(record, BGND_RECORD_BYTES, "a background record")) return false;
    uint32_t transparent, smooth, preload, entryOffset;
    // Read into locals first, so that no flag changes unless the whole record and its entry are
    // good.
    if (!r.U32(record + BGND_TRANSPARENT, &transparent) || !r.U32(record + BGND_SMOOTH, &smooth) ||
        !r.U32(record + BGND_PRELOAD, &preload) || !r.Offset(record + BGND_PAGE_ENTRY, TPAG_ENTRY_BYTES, &entryOffset)) {
        return false;
    }
    bool ok;
    TexturePageEntry* entry = TPE_FromOffset(container, entryOffset, &ok);
    if (!ok) return false;
    m_transparent = transparent != 0;
    m_smooth = smooth != 0;
    m_preload = preload != 0;
    m_entry = entry;
    // A null entry with ok set still counts as loaded; the size then stays 0 by 0.
    if (entry != nullptr) {
        m_width = entry->fullWidth;
        m_height = entry->fullHeight;
    }
    return true;
}

intptr_t CBackground::GetTexture() const {
    // With neither an entry nor a texture this gives -1.
    return m_entry != nullptr ? reinterpret_cast<intptr_t>(m_entry) : static_cast<intptr_t>(m_texture);
}

void CBackground::FreeTexture() {
    // Id 0 is a real texture; only negative ids mean none. Resetting to -1 makes a second call
    // harmless.
    if (m_texture >= 0 && g_SpriteGraphics.freeTexture != nullptr) g_SpriteGraphics.freeTexture(m_texture);
    m_texture = -1;
}

void CBackground::InitTexture() {
    FreeTexture();
    if (m_bitmap == nullptr || g_SpriteGraphics.createTexture == nullptr) return;
    m_texture = g_SpriteGraphics.createTexture(m_bitmap);
    // m_preload is read only here, so SetFlags has to come before SetBitmap for the flag to affect
    // that texture.
    if (m_preload && m_texture >= 0 && g_SpriteGraphics.preloadTexture != nullptr) g_SpriteGraphics.preloadTexture(m_texture);
}

void CBackground::Draw(float x, float y) const {
    if (m_entry != nullptr) {
        Texture_DrawTPE(m_entry, x, y);
    } else {
        Texture_Draw(m_texture, x, y);
    }
}

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) const {
    if (m_entry != nullptr) {
        Texture_DrawTPEExt(m_entry, 0.0f, 0.0f, x, y, xscale, yscale, Radians(angle), colour, alpha);
    } else {
        Texture_DrawExt(m_texture, 0.0f, 0.0f, x, y, xscale, yscale, Radians(angle), colour, alpha);
    }
}

void CBackground::DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha) const {
    // Guards the divisions below and skips an empty background. A width of 200 over an image 50
    // wide gives an xscale of 4.
    if (width <= 0.0f || height <= 0.0f || m_width < 1 || m_height < 1) return;
    DrawExt(x, y, width / static_cast<float>(m_width), height / static_cast<float>(m_height), 0.0f, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, uint32_t colour, float alpha) const {
    if (m_entry != nullptr) {
        Texture_DrawTPEPart(m_entry, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
    } else {
        Texture_DrawPart(m_texture, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
    }
}

void CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha) const {
    if (m_entry != nullptr) {
        Texture_DrawTPEGeneral(m_entry, left, top, width, height, x, y, xscale, yscale, Radians(angle), c1, c2, c3, c4,
                               alpha);
    } else {
        Texture_DrawGeneral(m_texture, left, top, width, height, x, y, xscale, yscale, Radians(angle), c1, c2, c3, c4,
                            alpha);
    }
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                            float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                            float alpha) const {
    if (m_entry != nullptr) {
        Texture_DrawTPETiled(m_entry, 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, regionLeft, regionTop,
                             regionWidth, regionHeight, colour, alpha);
    } else {
        Texture_DrawTiled(m_texture, 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, regionLeft, regionTop,
                          regionWidth, regionHeight, colour, alpha);
    }
}

void CBackground::Assign(const CBackground& source) {
    // Without this test, FreeBitmap would destroy the very bitmap that is to be copied.
    if (&source == this) return;
    FreeTexture();
    FreeBitmap();
    m_width = source.m_width;
    m_height = source.m_height;
    m_transparent = source.m_transparent;
    m_smooth = source.m_smooth;
    m_preload = source.m_preload;
    // Both backgrounds now point to the same entry; neither frees it.
    m_entry = source.m_entry;
    if (source.m_bitmap != nullptr && g_BackgroundBitmaps.copyBitmap != nullptr) {
        m_bitmap = g_BackgroundBitmaps.copyBitmap(source.m_bitmap);
    }
    // Must follow the copying of m_preload and the bitmap, since InitTexture reads both.
    InitTexture();
}

bool CBackground::MakeBitmap() {
    if (m_bitmap != nullptr) return true;
    if (m_entry == nullptr || g_BackgroundBitmaps.bitmapFromEntry == nullptr) return false;
    CBitmap32* bitmap = g_BackgroundBitmaps.bitmapFromEntry(m_entry);
    // Nothing has changed yet, so on failure the background goes on drawing from its entry.
    if (bitmap == nullptr) return false;
    m_bitmap = bitmap;
    // While the entry is set, draws would ignore the new texture. m_width and m_height keep their
    // values.
    m_entry = nullptr;
    InitTexture();
    return true;
}

// The bitmap must not be the one already held, which is freed before the new pointer is stored.
// The size is taken as given, and a null bitmap leaves no texture.
void CBackground::SetBitmap(CBitmap32* bitmap, int32_t width, int32_t height) {
    FreeTexture();
    FreeBitmap();
    m_entry = nullptr;
    m_bitmap = bitmap;
    m_width = width;
    m_height = height;
    InitTexture();
}
