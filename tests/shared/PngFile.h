// A PNG file read back whole, for tests that check what the engine wrote.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct PngPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // four bytes a pixel, top row first

    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t At(int32_t x, int32_t y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// False, and an empty picture, where the file is missing or not a PNG.
inline bool PngFile_Read(const std::filesystem::path& path, PngPicture* out) {
    *out = {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGBA;
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) == 0) {
        *out = {};
        return false;
    }
    out->width = int32_t(image.width);
    out->height = int32_t(image.height);
    return true;
}
