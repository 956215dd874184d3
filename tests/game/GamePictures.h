// Pictures of the game on the headless GL device: what the last present
// showed, read back, and written as a PNG file to look at.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/MemoryManager.h"
#include "graphics/Graphics_ReadBack.h"

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, top row first

    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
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

// A PNG file's picture; empty when it cannot be read.
inline Picture ReadPng(const std::filesystem::path& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return p;
    p.width = image.width;
    p.height = image.height;
    p.pixels = std::move(pixels);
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

// The share of a picture's pixels in a box that differ from another's.
inline double ShareDiffering(const Picture& a, const Picture& b, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
    size_t n = 0, all = 0;
    for (uint32_t y = top; y < bottom && y < a.height; ++y)
        for (uint32_t x = left; x < right && x < a.width; ++x, ++all) n += PixelsDiffer(a.At(x, y), b.At(x, y));
    return all == 0 ? 0 : double(n) / double(all);
}

// The share of the pixels whose colour is not the picture's commonest.
inline double ShareNotCommonest(const Picture& p) {
    std::vector<uint32_t> sorted = p.pixels;
    std::sort(sorted.begin(), sorted.end());
    size_t best = 0;
    for (size_t i = 0, j; i < sorted.size(); i = j) {
        for (j = i; j < sorted.size() && sorted[j] == sorted[i]; ++j) {}
        best = std::max(best, j - i);
    }
    return sorted.empty() ? 0 : 1.0 - double(best) / double(sorted.size());
}
