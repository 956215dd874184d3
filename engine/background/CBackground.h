// A single image for room background layers, tiles and the background
// drawing builtins. A container background draws from its texture-page entry;
// one made at run time holds a 32-bit bitmap and one texture.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"

class CBitmap32;
struct TexturePageEntry;

// What backgrounds need of the bitmap code beyond the sprites' texture hooks
// (g_SpriteGraphics, which backgrounds share); null entries are skipped.
struct BackgroundBitmapHooks {
    CBitmap32* (*copyBitmap)(const CBitmap32* source);
    // The page rectangle of entry as a new bitmap of its source size (the
    // target offsets dropped); null when its pixels cannot be read.
    CBitmap32* (*bitmapFromEntry)(const TexturePageEntry* entry);
};
extern BackgroundBitmapHooks g_BackgroundBitmaps;

class CBackground {
public:
    CBackground();
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    // Fills the background from its BGND record at record. False (with the
    // container refused) when the record or its page entry does not lie
    // inside the container.
    bool LoadFromChunk(const ContainerView& container, uint32_t record);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool GetTransparent() const { return m_transparent; }
    bool GetSmooth() const { return m_smooth; }
    bool GetPreload() const { return m_preload; }
    // The page entry (as its address) when there is one, else the texture id.
    intptr_t GetTexture() const;
    TexturePageEntry* GetPageEntry() const { return m_entry; }
    int32_t GetTextureId() const { return m_texture; }
    CBitmap32* GetBitmap() const { return m_bitmap; }

    // Releases the texture and makes one from the bitmap (-1 without one),
    // preloading it when preload is set.
    void InitTexture();
    void FreeTexture();

    // Angles in degrees; colours 0x00BBGGRR; alpha 0..1.
    void Draw(float x, float y) const;
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) const;
    void DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha) const;
    void DrawPart(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha) const;
    void DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
    void DrawTiled(float x, float y, float xscale, float yscale, bool horizontal, bool vertical, float regionLeft,
                   float regionTop, float regionWidth, float regionHeight, uint32_t colour, float alpha) const;

    // Becomes a copy of source: size, flags, the entry, and its own copy of
    // the source's bitmap when it has one; the texture is made again.
    void Assign(const CBackground& source);

    // A container background's page rectangle becomes its bitmap and the
    // entry is dropped; the texture is made again. A background that already
    // has a bitmap is left as it is. False when no bitmap could be made.
    bool MakeBitmap();

    // Run-time backgrounds: the background takes the bitmap (freeing its old
    // one) and makes its texture.
    void SetBitmap(CBitmap32* bitmap, int32_t width, int32_t height);
    void SetFlags(bool transparent, bool smooth, bool preload) {
        m_transparent = transparent;
        m_smooth = smooth;
        m_preload = preload;
    }

    // ---- made at run time (Background_Runtime.cpp). Images are ARGB words,
    // top row first.
    // An image wider or taller than the largest texture becomes an opaque
    // blue one of the clamped size, with a log line.
    void CreateFromImage(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground, bool smooth,
                         bool preload, bool keepAlpha);
    // colour 0xBBGGRR; sizes below 1 become 1.
    void CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload);
    void CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind, bool preload);
    void AlphaFromBackground(const CBackground& source);
    // False when the bytes do not decode.
    bool LoadFromPNG(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                     bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                      bool keepAlpha);
    bool LoadFromGIF(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                     bool keepAlpha);
    // Save area, then program folder; a missing or undecodable file leaves
    // the background empty. Always true.
    bool LoadFromFile(const char* name, bool removeBackground, bool smooth, bool preload, bool keepAlpha);

private:
    // Bitmap and texture freed, size and flags cleared.
    void Clear();
    void FreeBitmap();

    int32_t m_width;
    int32_t m_height;
    bool m_transparent;
    bool m_smooth;
    bool m_preload;
    int32_t m_texture;
    CBitmap32* m_bitmap;
    TexturePageEntry* m_entry;
};
