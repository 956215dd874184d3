// Writer of the texture pages (TXTR): each page a PNG made from the pixels
// given, or image bytes as given (a "RAW " block, or deliberately bad data).
#pragma once

#include <cstdint>
#include <vector>

class CFormBuilder;

struct FormTexture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row-major; written as a PNG
    std::vector<uint8_t> image;   // when not empty: written as it is instead
    uint32_t flags = 1;
};

// An uncompressed-deflate RGBA PNG of the pixels.
std::vector<uint8_t> FormKit_EncodePNG(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// A "RAW " block: kind 0 pixels stored R, G, B, A; kind 1 16-bit words.
std::vector<uint8_t> FormKit_RawBlock(int32_t width, int32_t height, uint32_t kind, const std::vector<uint8_t>& pixels);

void FormKit_WriteTXTR(CFormBuilder& builder, const std::vector<FormTexture>& textures);
