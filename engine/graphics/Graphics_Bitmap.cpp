/*
 * Holds images in two forms and converts between them. TBitmap keeps a memory block with a BMP
 * header followed by pixels, filled from a stream, an attached block or row by row through Lock.
 * CBitmap32 keeps a tight array of 32-bit pixels with alpha in the top byte, on which the
 * background, edge, mask and scaling passes work. The usual path runs from stream or pixels to a
 * TBitmap, then through one of the CreateFrom functions to a CBitmap32, whose passes run before it
 * is returned. Each object owns its memory, and the factories hand new objects to the caller.
 */
#include "graphics/Graphics_Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/MemoryManager.h"
#include "support/Support_Stream.h"

namespace {

// Offsets count from just after the two magic bytes, which the block does not hold, so each is 2
// less than in a BMP file: the pixel offset at file byte 10 is found at 8.
enum : int32_t {
    HDR_PIXEL_OFFSET = 8,
    HDR_INFO_SIZE = 12,
    HDR_WIDTH = 16,
    HDR_HEIGHT = 20,
    HDR_PLANES = 24,
    HDR_BIT_COUNT = 26,
    HDR_COMPRESSION = 28,
};

// memcpy avoids reading a byte buffer through an int pointer. There is no range check, so the
// caller must know that the block covers the field.
int32_t Read32(const uint8_t* block, int32_t at) {
    int32_t v;
    std::memcpy(&v, block + at, 4);
    return v;
}
uint16_t Read16(const uint8_t* block, int32_t at) {
    uint16_t v;
    std::memcpy(&v, block + at, 2);
    return v;
}
void Write32(uint8_t* block, int32_t at, int32_t v) { std::memcpy(block + at, &v, 4); }
void Write16(uint8_t* block, int32_t at, uint16_t v) { std::memcpy(block + at, &v, 2); }

// Unknown depths fall to 32-bit, so LoadBMP rejects them before it asks.
int32_t FormatOfBitCount(int32_t bits) {
    switch (bits) {
    case 1: return BITMAP_1BIT;
    case 4: return BITMAP_4BIT;
    case 8: return BITMAP_8BIT;
    case 15: return BITMAP_15BIT;
    case 16: return BITMAP_16BIT;
    case 24: return BITMAP_24BIT;
    default: return BITMAP_32BIT;
    }
}

// The table is indexed by the format number; numbers outside 1 to 7 count as 32 bits.
int32_t BitsOfFormat(int32_t format) {
    static const int32_t bits[] = {32, 1, 4, 8, 16, 16, 24, 32};
    return format >= 1 && format <= 7 ? bits[format] : 32;
}

// A header for 32-bit pixels of width x height right after it.
void WriteHeader32(uint8_t* block, int32_t width, int32_t height, int32_t size) {
    std::memset(block, 0, BITMAP_HEADER_SIZE);
    // The BMP size field counts the whole file, so the two magic bytes missing from the block are
    // added.
    Write32(block, 0, size + 2);
    Write32(block, HDR_PIXEL_OFFSET, BITMAP_HEADER_SIZE);
    Write32(block, HDR_INFO_SIZE, BITMAP_INFO_HEADER_SIZE);
    Write32(block, HDR_WIDTH, width);
    Write32(block, HDR_HEIGHT, height);
    Write16(block, HDR_PLANES, 1);
    Write16(block, HDR_BIT_COUNT, 32);
}

// Widening before the multiplication keeps the byte count from overflowing 32 bits. The array is
// normally passed to a CBitmap32, whose destructor frees it.
uint32_t* NewPixels(int32_t width, int32_t height) {
    return static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, true));
}

} // namespace

// ---------------------------------------------------------------- TBitmap

TBitmap::~TBitmap() {
    ++m_changes;
    MEM_FREE(m_block);
}

TBitmap* TBitmap_Create() { return new TBitmap(); }

TBitmap* TBitmap_CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height) {
    TBitmap* bitmap = TBitmap_Create();
    // Format and size must be set before the first Lock, which allocates the block from the pitch
    // and height it finds.
    bitmap->SetFormat(BITMAP_32BIT);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = nullptr;
        bitmap->Lock(row, &line, nullptr);
        std::memcpy(line, pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    return bitmap;
}

// Rows are packed to whole bytes without padding: a width of 10 gives 2 bytes at 1 bit, 5 at 4
// bits and 30 at 24 bits. LoadBMP sets a padded pitch of its own, so step through rows by m_pitch
// and not by a computed width.
void TBitmap::ComputePitch() {
    switch (m_format) {
    case BITMAP_1BIT: m_pitch = (m_width + 7) / 8; break;
    case BITMAP_4BIT: m_pitch = (m_width + 1) / 2; break;
    case BITMAP_8BIT: m_pitch = m_width; break;
    case BITMAP_15BIT:
    case BITMAP_16BIT: m_pitch = 2 * m_width; break;
    case BITMAP_24BIT: m_pitch = 3 * m_width; break;
    default: m_pitch = 4 * m_width; break;
    }
}

// Updates the pitch but does not resize an existing block, so set the dimensions before Lock or
// after FreePixels.
void TBitmap::SetWidth(int32_t width) {
    m_width = width;
    ComputePitch();
    ++m_changes;
}

void TBitmap::SetHeight(int32_t height) {
    m_height = height;
    ComputePitch();
    ++m_changes;
}

void TBitmap::SetFormat(int32_t format) {
    m_format = format;
    ComputePitch();
    ++m_changes;
}

// Width, height, format and pitch survive, so a following Lock allocates a fresh block of the same
// shape.
void TBitmap::FreePixels() {
    MEM_FREE(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
    ++m_changes;
}

// Allocates the block on first use and reuses it afterwards. The return value is the first pixel
// of row 0 whatever row is asked for; the address of that row goes to rowPointer. The row number
// is not checked.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
    if (m_block == nullptr) {
        int64_t bytes = int64_t{std::max(m_pitch, 0)} * std::max(m_height, 0) + BITMAP_HEADER_SIZE;
        m_blockSize = static_cast<int32_t>(bytes);
        m_block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(bytes), true));
        WriteHeader32(m_block, m_width, m_height, m_blockSize);
        // WriteHeader32 has just stored a depth of 32, so the real one must be written after it.
        Write16(m_block, HDR_BIT_COUNT, static_cast<uint16_t>(BitsOfFormat(m_format)));
        m_pixels = m_block + BITMAP_HEADER_SIZE;
    }
    if (rowPointer != nullptr) *rowPointer = m_pixels + static_cast<ptrdiff_t>(row) * m_pitch;
    if (pitch != nullptr) *pitch = m_pitch;
    return m_pixels;
}

// Makes a deep copy when the other bitmap is a TBitmap with a block; from any other source just
// the width and height are taken. Null leaves this bitmap without pixels.
void TBitmap::Assign(const IBitmap* other) {
    FreePixels();
    if (other == nullptr) return;
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    auto* source = dynamic_cast<const TBitmap*>(other);
    if (source != nullptr && source->m_block != nullptr) {
        m_block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(source->m_blockSize), false));
        std::memcpy(m_block, source->m_block, static_cast<size_t>(source->m_blockSize));
        m_blockSize = source->m_blockSize;
        m_format = source->m_format;
        m_pitch = source->m_pitch;
        // The distance is carried over because pixels loaded from a file can start further on than
        // BITMAP_HEADER_SIZE, for example behind a longer info header.
        m_pixels = m_block + (source->m_pixels - source->m_block);
    }
    ++m_changes;
}

// Takes ownership of a block laid out as WriteHeader32 does, with 32-bit pixels straight after the
// header. The size comes from the header, so a block for 2 x 2 pixels needs 16 bytes beyond it.
void TBitmap::Attach(uint8_t* block, int32_t size) {
    FreePixels();
    if (block == nullptr) return;
    // A block shorter than a header gives -1 without being read, and the check below then drops
    // it.
    int32_t width = size >= BITMAP_HEADER_SIZE ? Read32(block, HDR_WIDTH) : -1;
    int32_t height = size >= BITMAP_HEADER_SIZE ? Read32(block, HDR_HEIGHT) : -1;
    // The block is ours either way; one too small for its pixels is dropped.
    if (width < 0 || height < 0 || int64_t{width} * height * 4 > int64_t{size} - BITMAP_HEADER_SIZE) {
        MEM_FREE(block);
        return;
    }
    m_block = block;
    m_blockSize = size;
    m_pixels = block + BITMAP_HEADER_SIZE;
    m_width = width;
    m_height = height;
    m_format = BITMAP_32BIT;
    m_pitch = 4 * m_width;
}

// Old pixels go first, so after a failed load the bitmap has no block, which callers can test.
// Reading the magic here is what makes the block in LoadBMP begin two bytes into the file.
void TBitmap::LoadFromStream(CStream* stream) {
    FreePixels();
    if (stream == nullptr || stream->Remaining() <= 0) return;
    uint16_t magic = 0;
    if (stream->Read(&magic, 2) != 2 || magic != BITMAP_MAGIC) return;
    LoadBMP(stream);
}

// Takes the rest of the stream as one block, checks it, turns the rows top-down and expands 8-bit
// images to 32 bits. Members are set after the checks, so a rejected file leaves them as they
// were.
void TBitmap::LoadBMP(CStream* stream) {
    int32_t size = stream->Remaining();
    if (size < BITMAP_HEADER_SIZE) return;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size), false));
    if (stream->Read(block, size) != size) {
        MEM_FREE(block);
        return;
    }
    // Every field the file gives is checked against the block before a pixel is read.
    int32_t infoSize = Read32(block, HDR_INFO_SIZE);
    // The file's offset counts the magic, the block does not: 54 in the file becomes 52 here.
    int64_t pixelStart = int64_t{Read32(block, HDR_PIXEL_OFFSET)} - 2;
    int32_t width = Read32(block, HDR_WIDTH);
    int32_t height = Read32(block, HDR_HEIGHT);
    int32_t bits = Read16(block, HDR_BIT_COUNT);
    int32_t compression = Read32(block, HDR_COMPRESSION);
    bool topDown = height < 0;
    // Widened before negation, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    int64_t rows = topDown ? -int64_t{height} : height;
    // BMP rows are padded to multiples of 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes. Pixels of 15 bits occupy 16.
    int64_t filePitch = (int64_t{width} * (bits == 15 ? 16 : bits) + 31) / 32 * 4;
    bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    // Compression 3 is the BMP bit-field layout, whose pixels are stored unpacked like those of
    // type 0.
    bool plain = compression == 0 || (compression == 3 && (bits == 16 || bits == 32));
    // The order matters: infoSize is bounded by the block before 12 is added to it. The limit of
    // 2^28 pixels keeps the later width * height * 4 at 2^30 bytes or less, which fits 32 bits
    // with the header.
    if (!plain || !knownDepth || width <= 0 || rows <= 0 || infoSize < BITMAP_INFO_HEADER_SIZE ||
        infoSize > size - 12 || pixelStart < 12 + infoSize || filePitch * rows > int64_t{size} - pixelStart ||
        int64_t{width} * rows > (int64_t{1} << 28)) {
        MEM_FREE(block);
        return;
    }
    uint8_t* pixels = block + pixelStart;
    auto pitch = static_cast<int32_t>(filePitch);
    // A positive height means the bottom row is stored first. Rows are exchanged from both ends in
    // place: with 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    if (!topDown) {
        auto* swap = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(pitch), false));
        for (int64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap, pixels + top * pitch, static_cast<size_t>(pitch));
            std::memcpy(pixels + top * pitch, pixels + bottom * pitch, static_cast<size_t>(pitch));
            std::memcpy(pixels + bottom * pitch, swap, static_cast<size_t>(pitch));
        }
        MEM_FREE(swap);
    }
    m_width = width;
    m_height = static_cast<int32_t>(rows);
    m_format = FormatOfBitCount(bits);
    m_pitch = pitch;
    // Palette images are expanded here because the CBitmap32 conversions read 24-bit and 32-bit
    // pixels and know nothing of a palette.
    if (m_format == BITMAP_8BIT) {
        int32_t converted = width * m_height * 4 + BITMAP_HEADER_SIZE;
        auto* out = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(converted), false));
        std::memcpy(out, block, BITMAP_HEADER_SIZE);
        Write16(out, HDR_BIT_COUNT, 32);
        Write32(out, HDR_PIXEL_OFFSET, BITMAP_HEADER_SIZE);
        Write32(out, HDR_INFO_SIZE, BITMAP_INFO_HEADER_SIZE);
        // The rows are top-down by now, so a negative height from the file is replaced by the
        // positive count, which Attach would also require.
        Write32(out, HDR_HEIGHT, m_height);
        const uint8_t* palette = block + 12 + infoSize;
        // The palette fills the gap between info header and pixels. With infoSize 40 and
        // pixelStart 1076 that is (1076 - 52) / 4 = 256 entries; a smaller gap gives fewer.
        auto entries = static_cast<int32_t>(std::min<int64_t>((pixelStart - 12 - infoSize) / 4, 256));
        auto* argb = reinterpret_cast<uint32_t*>(out + BITMAP_HEADER_SIZE);
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                int32_t index = pixels[static_cast<ptrdiff_t>(y) * pitch + x];
                uint32_t word = 0xFF000000u;
                // A pixel may name an entry the file does not have; it then stays opaque black
                // instead of reading past the palette.
                if (index < entries) {
                    const uint8_t* e = palette + index * 4;
                    // Palette entries are stored as blue, green, red and a fourth byte that is
                    // ignored, and alpha is set to full.
                    word |= uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
                }
                argb[static_cast<ptrdiff_t>(y) * width + x] = word;
            }
        }
        // Both palette and pixels point into the old block, so it can go no earlier than this.
        MEM_FREE(block);
        block = out;
        size = converted;
        pixels = out + BITMAP_HEADER_SIZE;
        m_format = BITMAP_32BIT;
        m_pitch = 4 * width;
    }
    m_block = block;
    m_blockSize = size;
    m_pixels = pixels;
}

// ---------------------------------------------------------------- BitmapLoader

BitmapLoader::BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The block has the layout Attach expects, so CreateBitmap can pass on a plain copy of it. The
    // caller's pixels are copied and remain the caller's; a null pointer leaves the image zeroed.
    m_blockSize = width * height * 4 + BITMAP_HEADER_SIZE;
    m_block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_blockSize), true));
    WriteHeader32(m_block, width, height, m_blockSize);
    if (pixels != nullptr) {
        std::memcpy(m_block + BITMAP_HEADER_SIZE, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
}

BitmapLoader::~BitmapLoader() { MEM_FREE(m_block); }

// There is a single frame, so other numbers give null. Each call returns an independent bitmap, as
// Attach takes over the copy and not the loader's block.
IBitmap* BitmapLoader::CreateBitmap(int32_t frame) const {
    if (frame != 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_blockSize), false));
    std::memcpy(copy, m_block, static_cast<size_t>(m_blockSize));
    TBitmap* bitmap = TBitmap_Create();
    bitmap->Attach(copy, m_blockSize);
    return bitmap;
}

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height) {
    return new BitmapLoader(pixels, width, height);
}

// ---------------------------------------------------------------- CBitmap32

CBitmap32::CBitmap32(uint32_t* ownedPixels, int32_t width, int32_t height)
    : m_valid(ownedPixels != nullptr ? 1 : 0), m_width(width), m_height(height), m_size(width * height * 4),
      m_pixels(ownedPixels) {}

// Assign frees m_pixels first, so the member must already be null when the constructor body runs.
CBitmap32::CBitmap32(const CBitmap32& other) { Assign(other); }

CBitmap32::~CBitmap32() { MEM_FREE(m_pixels); }

// Copies the caller's array; the private constructor call at the end takes over that copy. Bad
// input gives an invalid bitmap object, not null.
CBitmap32* CBitmap32::FromPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return new CBitmap32();
    uint32_t* copy = NewPixels(width, height);
    std::memcpy(copy, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return new CBitmap32(copy, width, height);
}

void CBitmap32::Assign(const CBitmap32& other) {
    // Without this test the pixels would be freed before they are copied.
    if (&other == this) return;
    MEM_FREE(m_pixels);
    m_pixels = nullptr;
    m_valid = other.m_valid;
    m_width = other.m_width;
    m_height = other.m_height;
    m_size = other.m_size;
    if (other.m_pixels != nullptr) {
        m_pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(m_size), false));
        std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_size));
    }
}

// The array stays with the bitmap, and the pointer goes stale once Assign or Stretch replaces it.
const uint32_t* CBitmap32::GetPixels(int32_t* byteSize) const {
    if (byteSize != nullptr) *byteSize = m_size;
    return m_pixels;
}

// The rectangle must lie fully inside the source; it is not clipped. With a source width of 64, x
// 60 and width 10 reach 70, so an invalid bitmap is returned. The sums are 64-bit so that large
// arguments cannot wrap round and pass.
CBitmap32* CBitmap32::CreatePart(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!source.IsValid() || x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t{x} + width > source.m_width ||
        int64_t{y} + height > source.m_height) {
        return new CBitmap32();
    }
    uint32_t* pixels = NewPixels(width, height);
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(row) * width,
                    source.m_pixels + static_cast<ptrdiff_t>(y + row) * source.m_width + x,
                    static_cast<size_t>(width) * 4);
    }
    return new CBitmap32(pixels, width, height);
}

CBitmap32* CBitmap32::CreateFilled(int32_t width, int32_t height, uint32_t colour) {
    // Sizes below 1 are raised to 1, so the result has at least one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
    uint32_t* pixels = NewPixels(width, height);
    std::fill(pixels, pixels + static_cast<ptrdiff_t>(width) * height, Bitmap_ArgbFromColour(colour));
    return new CBitmap32(pixels, width, height);
}

// Mixes the three low bytes separately: t 0 gives colour1 and t 1 colour2. Channels 0 and 255 at t
// 0.5 give 127.5, rounded to 128. The clamp covers t outside 0 to 1, and the top byte of the
// result is 0.
uint32_t Colour_Blend(uint32_t colour1, uint32_t colour2, double t) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        double a = colour1 >> shift & 0xFFu, b = colour2 >> shift & 0xFFu;
        auto c = static_cast<int32_t>(std::lround(a * (1.0 - t) + b * t));
        out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

// Paints into a temporary 24-bit canvas and lets CreateFrom24Bit build the result, which adds full
// alpha.
CBitmap32* CBitmap32::CreateGradient(int32_t w, int32_t h, uint32_t a, uint32_t b, int32_t kind) {
    TBitmap canvas;
    canvas.SetFormat(BITMAP_24BIT);
    canvas.SetWidth(std::max(w, 1));
    canvas.SetHeight(std::max(h, 1));
    uint8_t* row0 = nullptr;
    int32_t pitch = 0;
    canvas.Lock(0, &row0, &pitch);
    // Stores the colour's low byte last, where CreateFrom24Bit expects red. Colour 0x0000FF is
    // written as 0, 0, 255 and comes out as 0xFFFF0000.
    auto put = [&](int32_t x, int32_t y, uint32_t colour) {
        uint8_t* p = row0 + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 3;
        p[0] = static_cast<uint8_t>(colour >> 16);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour);
    };
    if (w > 0 && h > 0) {
        // Half the shorter side is the number of steps from the edge to the middle, used by the
        // rectangle and the ellipse.
        double f = std::min(w, h) / 2.0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                double t = 0;
                switch (kind) {
                // Dividing by w means the last column stops short of the second colour: for a
                // width of 10 it gets t 0.9.
                case GRADIENT_HORIZONTAL: t = double(x) / w; break;
                case GRADIENT_VERTICAL: t = double(y) / h; break;
                // The distance to the nearest edge sets t. In a 10 x 10 image f is 5, so border
                // pixels get 0 and the pixel at 4, 4 gets 4 / 5 = 0.8.
                case GRADIENT_RECTANGLE: t = std::min({x, w - 1 - x, y, h - 1 - y}) / f; break;
                case GRADIENT_DOUBLE_HORIZONTAL: t = std::min(x, w - 1 - x) / (w / 2.0); break;
                case GRADIENT_DOUBLE_VERTICAL: t = std::min(y, h - 1 - y) / (h / 2.0); break;
                default: break;
                }
                put(x, y, Colour_Blend(a, b, t));
            }
        }
        // The loop above has filled the image with colour a, since t stays 0 for this kind. Ever
        // smaller ellipses are now painted over each other, so the order from large to small must
        // be kept.
        if (kind == GRADIENT_ELLIPSE) {
            double cx = w / 2.0, cy = h / 2.0;
            for (int32_t i = 0; i < f; ++i) {
                // i stays below f, which is at most half of either side, so both radii are above 0
                // and the divisions below are defined.
                double rx = (w - 2.0 * i) / 2.0, ry = (h - 2.0 * i) / 2.0;
                uint32_t colour = Colour_Blend(a, b, i / f);
                for (int32_t y = i; y <= h - 1 - i; ++y) {
                    for (int32_t x = i; x <= w - 1 - i; ++x) {
                        // Adding 0.5 tests the centre of the pixel, which keeps the ellipse
                        // symmetrical.
                        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                        if (dx * dx + dy * dy <= 1.0) put(x, y, colour);
                    }
                }
            }
        }
    }
    return CreateFrom24Bit(canvas, false, false);
}

// Smoothing looks for transparent pixels, so the background must be removed before it.
void CBitmap32::ApplyPasses(bool removeBackground, bool smooth) {
    if (removeBackground) RemoveBackground();
    if (smooth) SmoothEdges();
}

// Reads blue, green and red from each pixel and sets alpha to 255, so alpha in a 32-bit source is
// dropped. Other formats, or a bitmap without a block, give an invalid object that the caller
// still has to delete.
CBitmap32* CBitmap32::CreateFrom24Bit(const IBitmap& bitmap, bool removeBackground, bool smooth) {
    int32_t format = bitmap.GetFormat(), w = bitmap.GetWidth(), h = bitmap.GetHeight();
    auto* source = dynamic_cast<const TBitmap*>(&bitmap);
    if ((format != BITMAP_24BIT && format != BITMAP_32BIT) || source == nullptr || source->GetBlock() == nullptr ||
        w <= 0 || h <= 0) {
        return new CBitmap32();
    }
    int32_t step = format == BITMAP_24BIT ? 3 : 4, pitch = source->GetPitch();
    const uint8_t* base = source->GetPixelData();
    uint32_t* pixels = NewPixels(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // Rows are found by the source's pitch, which may include padding, while the destination
        // is tight.
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + static_cast<ptrdiff_t>(x) * step;
            pixels[static_cast<ptrdiff_t>(y) * w + x] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
    }
    auto* out = new CBitmap32(pixels, w, h);
    out->ApplyPasses(removeBackground, smooth);
    return out;
}

// Unlike CreateFrom24Bit this copies whole 32-bit words, so the source's alpha is kept, and a
// 24-bit source is refused with an invalid bitmap.
CBitmap32* CBitmap32::CreateFromTBitmap(const IBitmap& bitmap, bool removeBackground, bool smooth) {
    int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    auto* source = dynamic_cast<const TBitmap*>(&bitmap);
    if (bitmap.GetFormat() != BITMAP_32BIT || source == nullptr || source->GetBlock() == nullptr || w <= 0 || h <= 0) {
        return new CBitmap32();
    }
    const uint8_t* first = source->GetPixelData();
    int32_t pitch = source->GetPitch();
    uint32_t* pixels = NewPixels(w, h);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * w, first + static_cast<ptrdiff_t>(y) * pitch,
                    static_cast<size_t>(w) * 4);
    }
    auto* out = new CBitmap32(pixels, w, h);
    out->ApplyPasses(removeBackground, smooth);
    return out;
}

CBitmap32* CBitmap32::CreateFromTBitmapOpaque(const IBitmap& bitmap, bool removeBackground, bool smooth) {
    int32_t format = bitmap.GetFormat();
    if (format == BITMAP_24BIT || format == BITMAP_32BIT) return CreateFrom24Bit(bitmap, removeBackground, smooth);
    TBitmap copy;
    copy.Assign(&bitmap);
    return CreateFrom24Bit(copy, removeBackground, smooth);
}

// Alpha can be kept just for 32-bit sources, so keepAlpha with a 24-bit bitmap gives an invalid
// result.
CBitmap32* CBitmap32::CreateFromTBitmapAny(const IBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    return keepAlpha ? CreateFromTBitmap(bitmap, removeBackground, smooth)
                     : CreateFromTBitmapOpaque(bitmap, removeBackground, smooth);
}

void CBitmap32::RemoveBackground() {
    if (!IsValid()) return;
    // The bottom-left pixel names the background colour. Its alpha is masked off, so the
    // comparison is by colour alone.
    uint32_t key = m_pixels[static_cast<ptrdiff_t>(m_height - 1) * m_width] & 0xFFFFFFu;
    for (int32_t i = 0, n = m_width * m_height; i < n; ++i) {
        // Each matching pixel becomes transparent wherever it lies, including areas enclosed by
        // the picture.
        if ((m_pixels[i] & 0xFFFFFFu) == key) m_pixels[i] &= 0xFFFFFFu;
    }
    BleedColours();
}

// Gives transparent pixels the colour of a visible neighbour, so texture filtering at an edge does
// not mix in the removed background colour. The first match in the order left, right, up, down
// wins.
void CBitmap32::BleedColours() {
    if (!IsValid()) return;
    static const int32_t kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t& p = m_pixels[static_cast<ptrdiff_t>(y) * m_width + x];
            if ((p >> 24) != 0) continue;
            for (const auto& s : kSteps) {
                int32_t nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height) continue;
                uint32_t n = m_pixels[static_cast<ptrdiff_t>(ny) * m_width + nx];
                if ((n >> 24) == 0) continue;
                // Alpha stays 0, so a filled pixel does not serve as a source for the next one and
                // colours spread by one pixel. A neighbour 0xFF00FF00 gives 0x0000FF00.
                p = n & 0xFFFFFFu;
                break;
            }
        }
    }
}

// Each transparent pixel takes 0x20 of alpha from its up to eight neighbours. An opaque pixel
// beside three of them goes from 0xFF to 0x9F.
void CBitmap32::SmoothEdges() {
    if (!IsValid()) return;
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            if ((m_pixels[static_cast<ptrdiff_t>(y) * m_width + x] >> 24) != 0) continue;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, m_height - 1); ++ny) {
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, m_width - 1); ++nx) {
                    uint32_t& n = m_pixels[static_cast<ptrdiff_t>(ny) * m_width + nx];
                    // The test stops alpha from borrowing out of the top byte: from 0xFF, seven
                    // steps lead to 0x1F and an eighth is skipped. The colour bits are not
                    // touched.
                    if ((n >> 24) >= 0x20) n -= 0x20000000u;
                }
            }
        }
    }
}

// Uses the other image as a mask, its brightness limiting alpha. Pixels outside the common area
// keep their alpha.
void CBitmap32::AlphaFromBitmap(const CBitmap32& other) {
    if (!IsValid() || !other.IsValid()) return;
    int32_t w = std::min(m_width, other.m_width), h = std::min(m_height, other.m_height);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t o = other.m_pixels[static_cast<ptrdiff_t>(y) * other.m_width + x];
            uint32_t grey = ((o >> 16 & 0xFF) + (o >> 8 & 0xFF) + (o & 0xFF)) / 3;
            uint32_t& p = m_pixels[static_cast<ptrdiff_t>(y) * m_width + x];
            // The smaller value wins, so the mask can lower alpha but not raise it. Pure red in
            // the mask averages 255 / 3 = 85, which turns alpha 255 into 85.
            p = (p & 0xFFFFFFu) | std::min(p >> 24, grey) << 24;
        }
    }
}

// Resamples by picking the nearest source pixel at or before each position, without blending.
// Going from 4 columns to 2 takes columns 0 and 2; from 2 to 4 takes 0, 0, 1, 1.
void CBitmap32::Stretch(int32_t width, int32_t height) {
    if (!IsValid() || width <= 0 || height <= 0 || (width == m_width && height == m_height)) return;
    uint32_t* pixels = NewPixels(width, height);
    for (int32_t i = 0; i < height; ++i) {
        int64_t sy = int64_t{i} * m_height / height;
        for (int32_t j = 0; j < width; ++j) {
            // j is below width, so the quotient stays below m_width and inside the source row.
            int64_t sx = int64_t{j} * m_width / width;
            pixels[static_cast<ptrdiff_t>(i) * width + j] = m_pixels[sy * m_width + sx];
        }
    }
    MEM_FREE(m_pixels);
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_size = width * height * 4;
}

// Returns left, top, right and bottom, both ends included, in an array the caller must free with
// MEM_FREE. An invalid bitmap gives four zeros.
int32_t* CBitmap32::ComputeBoundingBox() const {
    auto* box = static_cast<int32_t*>(MEM_ALLOC(4 * sizeof(int32_t), true));
    if (!IsValid() || m_width <= 0 || m_height <= 0) return box;
    // Starting from the opposite corners lets the first visible pixel set all four sides. With
    // none, an 8 x 8 image returns 7, 7, 0, 0, where right is less than left.
    box[0] = m_width - 1;
    box[1] = m_height - 1;
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            if ((m_pixels[static_cast<ptrdiff_t>(y) * m_width + x] >> 24) == 0) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

// Returns null for an invalid bitmap, otherwise a new object owned by the caller.
TBitmap* CBitmap32::CreateTBitmap() const {
    if (!IsValid()) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(BITMAP_32BIT);
    bitmap->SetWidth(m_width);
    bitmap->SetHeight(m_height);
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    auto* out = reinterpret_cast<uint32_t*>(bitmap->Lock(0, &row, &pitch));
    // One running index is enough, because a 32-bit TBitmap set up this way has a pitch of exactly
    // 4 * width.
    for (int32_t i = 0, n = m_width * m_height; i < n; ++i) {
        uint32_t p = m_pixels[i];
        // Exchanges the lowest and third bytes, keeping alpha and green: 0xFF112233 becomes
        // 0xFF332211.
        out[i] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
    }
    return bitmap;
}

const uint32_t* Bitmap_Pixels(const CBitmap32* bitmap, int32_t* width, int32_t* height) {
    *width = bitmap != nullptr && bitmap->IsValid() ? bitmap->GetWidth() : 0;
    *height = bitmap != nullptr && bitmap->IsValid() ? bitmap->GetHeight() : 0;
    // width and height must not be null. For a null or invalid bitmap both are set to 0, so check
    // them before using the pointer, which the bitmap still owns.
    return bitmap != nullptr ? bitmap->Pixels() : nullptr;
}

void Bitmap_Delete(CBitmap32* bitmap) { delete bitmap; }

// The copy has its own pixels and is released with Bitmap_Delete.
CBitmap32* Bitmap_Copy(const CBitmap32* source) { return source != nullptr ? new CBitmap32(*source) : nullptr; }
