// Sprites: animated images with an origin, a bounding box, flags and
// collision masks. Container sprites draw from texture-page entries and carry
// their masks; sprites made or edited at run time hold 32-bit frame bitmaps
// with a texture each.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "sprite/Sprite_Layout.h"

class CBitmap32;

// What sprites need of the graphics module, installed when it starts; until
// then a sprite makes no textures and has no frame pixels to read. Null
// entries are skipped.
struct SpriteGraphicsHooks {
    int32_t (*createTexture)(CBitmap32* bitmap); // Texture_CreateFromBitmap: id, or -1
    void (*freeTexture)(int32_t id);             // Texture_Free
    void (*preloadTexture)(int32_t id);          // Texture_Preload
    // The bitmap's ARGB words (0xAARRGGBB, row-major) and size.
    const uint32_t* (*bitmapPixels)(const CBitmap32* bitmap, int32_t* width, int32_t* height);
    void (*deleteBitmap)(CBitmap32* bitmap);
};
extern SpriteGraphicsHooks g_SpriteGraphics;

// One collision mask: one byte a frame pixel, row-major, 1 solid, 0 empty.
struct SpriteMask {
    int32_t size;
    uint8_t* bytes;
};

// Inclusive pixel rectangle.
struct SpriteBox {
    int32_t left, top, right, bottom;
};

enum SpriteMaskKind : int32_t {
    SPRITE_MASK_PRECISE = 0,
    SPRITE_MASK_RECTANGLE = 1,
    SPRITE_MASK_ELLIPSE = 2,
    SPRITE_MASK_DIAMOND = 3,
};

class CSprite {
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void Reset();
    // Fills the sprite from its SPRT record at record. False (with the
    // container refused) when the record or what it refers to does not lie
    // inside the container.
    bool LoadFromChunk(const ContainerView& container, uint32_t record);
    // The sprite table tells a sprite its index and its name copy.
    void SetTableSlot(int32_t index, const char* name) {
        m_index = index;
        m_name = name;
    }

    void ComputeBoundingBox();
    void ComputeBoundingRadius();
    void SetBBoxMode(int32_t mode);
    void SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPrecise(bool precise);

    // The page entry (container sprite) or texture id (frame bitmaps) of a
    // frame, the frame wrapping round the frame count; -1 without frames.
    intptr_t GetTexture(int32_t frame) const;
    // Opaque bounds of a frame bitmap, or the entry's target rectangle; all
    // zero for a frame out of range.
    SpriteBox GetFrameBounds(int32_t frame) const;

    void InitTexture();
    void FreeTextures();
    // Gives each frame bitmap an entry covering its whole texture.
    void InitLocalPages();

    // ---- collision masks and precise tests
    void FreeMasks();
    void MakePreciseMasks();
    void CollisionMask(bool separate, int32_t bboxMode, const SpriteBox& box, int32_t kind, uint32_t tolerance);
    void BuildMask(const SpriteMask* previous, SpriteMask* mask, const CBitmap32* frame, int32_t kind,
                   uint32_t tolerance) const;

    bool CollisionSprite(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale, double yscale,
                         double angle, const CSprite* other, int32_t otherFrame, const SpriteBox& otherBox,
                         int32_t otherX, int32_t otherY, double otherXscale, double otherYscale,
                         double otherAngle) const;
    bool CollisionPoint(int32_t frame, int32_t x, int32_t y, double xscale, double yscale, double angle,
                        int32_t px, int32_t py) const;
    bool CollisionRectangle(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                            double yscale, double angle, const SpriteBox& rect) const;
    bool CollisionEllipse(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                          double yscale, double angle, const SpriteBox& rect) const;
    bool CollisionLine(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale, double yscale,
                       double angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

    // The mask frame uses, or null when masks are not built.
    const SpriteMask* MaskFor(int32_t frame) const;

    // Field getters.
    int32_t GetNumber() const { return m_numb; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetXOrigin() const { return m_xorigin; }
    int32_t GetYOrigin() const { return m_yorigin; }
    int32_t GetBBoxMode() const { return m_bboxMode; }
    SpriteBox GetBBox() const { return m_bbox; }
    int32_t GetBoundingRadius() const { return m_radius; }
    bool GetTransparent() const { return m_transparent; }
    bool GetSmooth() const { return m_smooth; }
    bool GetPreload() const { return m_preload; }
    bool GetPrecise() const { return m_precise; }
    bool MasksBuilt() const { return m_masksBuilt; }
    int32_t GetMaskCount() const { return m_maskCount; }
    const SpriteMask* GetMasks() const { return m_masks; }
    TexturePageEntry* GetPageEntry(int32_t frame) const;
    bool OwnsPageEntries() const { return m_ownsEntries; }
    int32_t GetBitmapCount() const { return m_bitmapCount; }
    CBitmap32* GetBitmap(int32_t frame) const;
    int32_t GetTextureId(int32_t frame) const;
    const char* GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }

    // Run-time sprites (made or edited while the game runs): the sprite takes
    // the frame bitmaps (a memory-manager array of count bitmaps) and frees
    // the old ones; it keeps its size, flags and origin as set.
    void SetFrames(CBitmap32** bitmaps, int32_t count, int32_t width, int32_t height);
    void SetOrigin(int32_t x, int32_t y) {
        m_xorigin = x;
        m_yorigin = y;
    }
    void SetFlags(bool transparent, bool smooth, bool preload) {
        m_transparent = transparent;
        m_smooth = smooth;
        m_preload = preload;
    }

    // ---- made and edited at run time (Sprite_Runtime.cpp). Images are ARGB
    // words, top row first; every operation ends with Rebuild.
    // Textures, run-time page entries, bounding box, precise masks.
    void Rebuild();
    // The image cut into frames of width / frames (at least 1, at most the
    // width); without pixels the sprite is left empty.
    void LoadStrip(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground, bool smooth,
                   int32_t frames, bool keepAlpha);
    bool LoadFromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
                       bool removeBackground, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
    // Decoders by kind; false when the bytes do not decode.
    bool LoadFromPNG(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                     bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                      bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
    bool LoadFromGIF(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                     bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
    // Files come from the save area, else the program folder, and must be PNG.
    bool LoadFromFile(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth,
                      int32_t xorigin, int32_t yorigin, bool keepAlpha);
    // One frame of the image's size (screen or surface pixels).
    void CreateFromBitmap(const CBitmap32& image, bool precise, bool removeBackground, bool smooth, bool preload,
                          int32_t xorigin, int32_t yorigin, bool keepAlpha);
    // Appends the image as a frame resampled to the sprite's size; false
    // (nothing added) for a sprite that still draws from container entries.
    bool AddFrameFromBitmap(const CBitmap32& image, bool removeBackground, bool smooth, bool keepAlpha);
    void Assign(const CSprite& source);
    // Appends source's frames resampled to this sprite's size; reports and
    // merges nothing when either sprite has no frame bitmaps.
    void Merge(const CSprite& source);
    void AlphaFromSprite(const CSprite& source);
    // A container sprite's frames read back from the pages as bitmaps of its
    // own; it then draws from textures of its own. False when a page cannot
    // be read (the sprite is left as it was).
    bool MakeBitmaps();
    // False for a sprite that draws from container entries without bitmaps.
    bool HasFrameBitmaps() const { return m_numb == 0 || m_bitmapCount > 0; }

private:
    // Reset keeps the table's index and name.
    void ResetKeepingSlot();
    // The bitmaps become the sprite's frames after the ones it has.
    void AppendFrames(CBitmap32** frames, int32_t count);
    void FreeOwnedEntries();
    void FreeBitmaps();
    bool FramePixels(int32_t frame, const uint32_t** pixels, int32_t* width, int32_t* height) const;

    int32_t m_bboxMode;
    SpriteBox m_bbox;
    int32_t m_numb;
    int32_t m_width;
    int32_t m_height;
    int32_t m_xorigin;
    int32_t m_yorigin;
    int32_t m_radius;
    bool m_precise;
    bool m_masksBuilt;
    bool m_transparent;
    bool m_smooth;
    bool m_preload;
    bool m_ownsEntries;
    int32_t m_ownedEntryCount;
    int32_t m_maskCount;
    SpriteMask* m_masks;
    int32_t m_bitmapCount;
    CBitmap32** m_bitmaps;
    int32_t m_textureCount;
    int32_t* m_textures;
    TexturePageEntry** m_entries;
    const char* m_name;
    int32_t m_index;
};
