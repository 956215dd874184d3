#include "FormKit_Textures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <zlib.h>

#include "FormKit.h"

namespace {

void Put32Be(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void Le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

constexpr size_t kStoredBlock = 65535; // the most a stored deflate block holds

// Writes a chunk's length, tag and data (data points just past the tag, where
// the caller has put it) and its CRC; the next byte after the chunk.
uint8_t* PngChunk(uint8_t* at, const char* tag, size_t size) {
    Put32Be(at, static_cast<uint32_t>(size));
    std::memcpy(at + 4, tag, 4);
    const uLong crc = crc32(crc32(0, nullptr, 0), at + 4, static_cast<uInt>(size + 4));
    Put32Be(at + 8 + size, static_cast<uint32_t>(crc));
    return at + 12 + size;
}

} // namespace

// The image data is a zlib stream of stored deflate blocks, written straight
// into the file a row at a time; only the headers and checksums are computed.
std::vector<uint8_t> FormKit_EncodePNG(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw FormKitError("a texture's pixels do not match its size");
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const size_t rowBytes = static_cast<size_t>(width) * 4 + 1; // the filter byte, then R, G, B, A
    const size_t raw = rowBytes * static_cast<size_t>(height);
    const size_t blocks = (raw + kStoredBlock - 1) / kStoredBlock;
    const size_t stream = 2 + 5 * blocks + raw + 4;
    if (stream + 4 > UINT32_MAX) throw FormKitError("a texture is too large for a PNG chunk");
    std::vector<uint8_t> out(sizeof kSignature + (12 + 13) + (12 + stream) + 12);
    uint8_t* at = out.data();
    std::memcpy(at, kSignature, sizeof kSignature);
    at += sizeof kSignature;

    uint8_t* data = at + 8;
    Put32Be(data, static_cast<uint32_t>(width));
    Put32Be(data + 4, static_cast<uint32_t>(height));
    const uint8_t format[5] = {8, 6, 0, 0, 0}; // 8-bit RGBA, no interlace
    std::memcpy(data + 8, format, sizeof format);
    at = PngChunk(at, "IHDR", 13);

    uint8_t* z = at + 8;
    *z++ = 0x78;
    *z++ = 0x01;
    size_t left = raw, room = 0; // bytes still to write, and still to go in the open block
    uLong adler = adler32(0, nullptr, 0);
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* p = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* q = row.data();
        *q++ = 0; // no filter
        for (int32_t x = 0; x < width; ++x, q += 4) {
            q[0] = static_cast<uint8_t>(p[x] >> 16);
            q[1] = static_cast<uint8_t>(p[x] >> 8);
            q[2] = static_cast<uint8_t>(p[x]);
            q[3] = static_cast<uint8_t>(p[x] >> 24);
        }
        adler = adler32(adler, row.data(), static_cast<uInt>(rowBytes));
        for (size_t done = 0; done < rowBytes;) {
            if (room == 0) {
                room = std::min(kStoredBlock, left);
                left -= room;
                const uint8_t header[5] = {left == 0 ? uint8_t(1) : uint8_t(0), static_cast<uint8_t>(room),
                                           static_cast<uint8_t>(room >> 8), static_cast<uint8_t>(~room),
                                           static_cast<uint8_t>(~room >> 8)};
                std::memcpy(z, header, sizeof header);
                z += sizeof header;
            }
            const size_t n = std::min(room, rowBytes - done);
            std::memcpy(z, row.data() + done, n);
            z += n, done += n, room -= n;
        }
    }
    Put32Be(z, static_cast<uint32_t>(adler));
    at = PngChunk(at, "IDAT", stream);
    PngChunk(at, "IEND", 0);
    return out;
}

std::vector<uint8_t> FormKit_RawBlock(int32_t width, int32_t height, uint32_t kind, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
    Le32(out, static_cast<uint32_t>(width));
    Le32(out, static_cast<uint32_t>(height));
    Le32(out, kind);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

void FormKit_WriteTXTR(CFormBuilder& builder, const std::vector<FormTexture>& textures) {
    CFormChunk& chunk = builder.Chunk("TXTR");
    std::vector<FormLabel> records = builder.NewLabels(textures.size());
    std::vector<FormLabel> images = builder.NewLabels(textures.size());
    chunk.List(records);
    for (size_t i = 0; i < textures.size(); ++i) {
        chunk.Place(records[i]);
        chunk.U32(textures[i].flags);
        chunk.Offset(images[i]);
    }
    size_t given = 0;
    for (const FormTexture& t : textures) given += 127 + t.image.size();
    chunk.Reserve(given);
    for (size_t i = 0; i < textures.size(); ++i) {
        const FormTexture& t = textures[i];
        std::vector<uint8_t> png;
        if (t.image.empty()) png = FormKit_EncodePNG(t.width, t.height, t.pixels);
        const std::vector<uint8_t>& bytes = t.image.empty() ? png : t.image;
        // Pages start on a 128-byte boundary of the payload, as shipped containers have them.
        chunk.Zeros((128 - chunk.Here() % 128) % 128);
        chunk.Place(images[i]);
        chunk.Bytes(bytes.data(), bytes.size());
    }
}
