// Bitmaps that carry decoded pixels between the image readers and their
// users: the DIB-backed TBitmap behind the IBitmap interface, the one-frame
// BitmapLoader, and CBitmap32, the 32-bit working bitmap with its pixel
// passes. ARGB words are 0xAARRGGBB (bytes B, G, R, A in memory); engine
// colours are 0xBBGGRR.
#pragma once

#include <cstdint>

class CStream;

// A DIB block starts with the BMP file header less its 2-byte magic (file
// size, reserved, pixel offset) and the 40-byte info header.
constexpr int32_t BITMAP_HEADER_SIZE = 52;
constexpr int32_t BITMAP_INFO_HEADER_SIZE = 40;
constexpr uint16_t BITMAP_MAGIC = 19778; // "BM"

enum BitmapFormat : int32_t {
    BITMAP_1BIT = 1,
    BITMAP_4BIT = 2,
    BITMAP_8BIT = 3,
    BITMAP_15BIT = 4,
    BITMAP_16BIT = 5,
    BITMAP_24BIT = 6,
    BITMAP_32BIT = 7,
};

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetFormat(int32_t format) = 0;
    virtual int32_t GetFormat() const = 0;
    // Allocates the pixels on first use; the row's first byte and the pitch.
    virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
    virtual void Unlock(uint8_t* pixels) = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual uint8_t GetStateFlag() const = 0;
    // Takes a block made in memory: the 52-byte header, then 32-bit pixels.
    virtual void Attach(uint8_t* block, int32_t size) = 0;
};

class TBitmap : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void LoadFromStream(CStream* stream) override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return m_width; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return m_height; }
    void SetFormat(int32_t format) override;
    int32_t GetFormat() const override { return m_format; }
    uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
    void Unlock(uint8_t*) override {}
    void Assign(const IBitmap* other) override;
    void FreePixels() override;
    uint8_t GetStateFlag() const override { return m_state; }
    void Attach(uint8_t* block, int32_t size) override;

    int32_t GetPitch() const { return m_pitch; }
    const uint8_t* GetBlock() const { return m_block; }
    const uint8_t* GetPixelData() const { return m_pixels; }
    int32_t GetBlockSize() const { return m_blockSize; }
    int32_t GetChangeCount() const { return m_changes; }

private:
    // The whole stream after the magic; refused files leave the bitmap empty.
    void LoadBMP(CStream* stream);
    void ComputePitch();

    uint8_t* m_block = nullptr;
    uint8_t m_state = 0;
    uint8_t* m_pixels = nullptr;
    int32_t m_blockSize = 0;
    int32_t m_format = BITMAP_32BIT;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
    int32_t m_changes = -1;
};

TBitmap* TBitmap_Create();
// A 32-bit bitmap of width x height packed pixels (B, G, R, A), rows copied top down.
TBitmap* TBitmap_CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height);

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool QueryInterface() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    virtual IBitmap* CreateBitmap(int32_t frame) const = 0;
};

// One 32-bit frame held as a DIB block.
class BitmapLoader : public IBitmapLoader {
public:
    BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    bool QueryInterface() const override { return false; }
    int32_t GetFrameCount() const override { return 1; }
    IBitmap* CreateBitmap(int32_t frame) const override;

private:
    uint8_t* m_block = nullptr;
    int32_t m_blockSize = 0;
};

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height);

enum GradientKind : int32_t {
    GRADIENT_HORIZONTAL = 0,
    GRADIENT_VERTICAL = 1,
    GRADIENT_RECTANGLE = 2,
    GRADIENT_ELLIPSE = 3,
    GRADIENT_DOUBLE_HORIZONTAL = 4,
    GRADIENT_DOUBLE_VERTICAL = 5,
};

// An invalid bitmap has no pixels, and every pass leaves it alone.
class CBitmap32 {
public:
    CBitmap32() = default;
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32&) = delete;
    virtual ~CBitmap32();

    // Takes pixels of width x height already in a memory-manager block.
    CBitmap32(uint32_t* ownedPixels, int32_t width, int32_t height);
    // Copies width x height ARGB words.
    static CBitmap32* FromPixels(const uint32_t* pixels, int32_t width, int32_t height);

    static CBitmap32* CreatePart(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
    static CBitmap32* CreateFilled(int32_t width, int32_t height, uint32_t colour);
    static CBitmap32* CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind);
    static CBitmap32* CreateFrom24Bit(const IBitmap& bitmap, bool removeBackground, bool smooth);
    static CBitmap32* CreateFromTBitmap(const IBitmap& bitmap, bool removeBackground, bool smooth);
    static CBitmap32* CreateFromTBitmapOpaque(const IBitmap& bitmap, bool removeBackground, bool smooth);
    static CBitmap32* CreateFromTBitmapAny(const IBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha);

    void Assign(const CBitmap32& other);
    bool IsValid() const { return m_valid != 0; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const uint32_t* GetPixels(int32_t* byteSize) const;
    uint32_t* Pixels() { return m_pixels; }
    const uint32_t* Pixels() const { return m_pixels; }

    void RemoveBackground();
    void BleedColours();
    void SmoothEdges();
    void AlphaFromBitmap(const CBitmap32& other);
    void Stretch(int32_t width, int32_t height);
    // A memory-manager block of {left, top, right, bottom}; the caller frees it.
    int32_t* ComputeBoundingBox() const;
    // A 32-bit TBitmap whose bytes are R, G, B, A; null when invalid.
    TBitmap* CreateTBitmap() const;

private:
    void ApplyPasses(bool removeBackground, bool smooth);

    uint8_t m_valid = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_size = 0;
    uint32_t* m_pixels = nullptr;
};

// Per channel of two engine colours, rounded to nearest: c1 (1 - t) + c2 t.
uint32_t Colour_Blend(uint32_t colour1, uint32_t colour2, double t);
// The ARGB word of an engine colour, alpha 255.
inline uint32_t Bitmap_ArgbFromColour(uint32_t colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// The shapes the sprite and background modules take bitmaps in.
const uint32_t* Bitmap_Pixels(const CBitmap32* bitmap, int32_t* width, int32_t* height);
void Bitmap_Delete(CBitmap32* bitmap);
CBitmap32* Bitmap_Copy(const CBitmap32* source);
