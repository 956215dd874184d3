#include "FormKit_Textures.h"

#include <algorithm>

#include "FormKit.h"

namespace {

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void PngChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, b << 16 | a);
    return z;
}

} // namespace

std::vector<uint8_t> FormKit_EncodePNG(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw FormKitError("a texture's pixels do not match its size");
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Be32(header, static_cast<uint32_t>(width));
    Be32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    PngChunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(width * 4 + 1) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                   static_cast<uint8_t>(p >> 24)});
        }
    }
    PngChunk(out, "IDAT", Stored(raw));
    PngChunk(out, "IEND", {});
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
    for (size_t i = 0; i < textures.size(); ++i) {
        const FormTexture& t = textures[i];
        std::vector<uint8_t> bytes = !t.image.empty() ? t.image : FormKit_EncodePNG(t.width, t.height, t.pixels);
        // Pages start on a 128-byte boundary of the payload, as shipped containers have them.
        while (chunk.Here() % 128 != 0) chunk.U8(0);
        chunk.Place(images[i]);
        chunk.Bytes(bytes.data(), bytes.size());
    }
}
