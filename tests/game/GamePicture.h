// Pictures of the game on the headless GL device: what the last present
// showed, kept as a PNG file when asked.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/MemoryManager.h"
#include "graphics/Graphics_ReadBack.h"

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, top row first
};

// What the last present showed.
inline Picture LastPresented() {
    Picture p;
    int32_t width = 0, height = 0;
    uint8_t* pixels = Graphics::ReadBackBufferPixels(&width, &height);
    if (pixels == nullptr) return p;
    p.width = uint32_t(width);
    p.height = uint32_t(height);
    const auto* first = reinterpret_cast<const uint32_t*>(pixels);
    p.pixels.assign(first, first + size_t(width) * size_t(height));
    MEM_FREE(pixels);
    return p;
}

inline void WritePng(const Picture& p, const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = p.width;
    image.height = p.height;
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path.c_str(), 0, p.pixels.data(), 0, nullptr);
}

// Whether two pixels' colours differ by more than a few levels.
inline bool PixelsDiffer(uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int32_t shift : {0, 8, 16}) most = std::max(most, std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)));
    return most > 6;
}
