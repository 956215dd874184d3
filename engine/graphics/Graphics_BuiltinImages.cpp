// The program's built-in images, drawn procedurally once: 0 a plain white
// square, 1-14 the particle shapes (white, the picture in the alpha
// channel), 15 the built-in font's glyph page, all 64 x 64 (15: 256 x 128)
// DXT5 DDS images, and 16 the start-up loading picture as a PNG.
#include <png.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/Graphics_Texture.h"
#include "graphics/Text_Draw.h"

namespace {

using AlphaFn = std::function<double(double x, double y)>; // x, y in -1..1; alpha 0..1

constexpr double kPi = 3.14159265358979323846;

// Appends v low byte first whatever the host's byte order. Both the DDS header fields and the
// table's sizes and offsets go through here.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A white DXT5 image whose alpha comes from the per-pixel values.
std::vector<uint8_t> DXT5(const std::vector<uint8_t>& alpha, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out;
    Put32(out, 0x20534444u); // "DDS "
    // Height comes before width. The fifth word is the payload size at 16 bytes per 4 x 4 block:
    // 64 x 64 gives 16 * 16 * 16 = 4096 bytes, so the whole image takes 4 + 124 + 4096 = 4224.
    const uint32_t header[31] = {124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000, h, w, (w / 4) * (h / 4) * 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 32, 0x4, 0x35545844u /* "DXT5" */, 0, 0, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (uint32_t v : header) Put32(out, v);
    // Width and height must be multiples of 4, because every block reads a full 4 x 4 group from
    // alpha without edge checks.
    for (uint32_t by = 0; by < h; by += 4) {
        for (uint32_t bx = 0; bx < w; bx += 4) {
            // Alpha endpoints 255 and 0 give eight evenly spread levels.
            out.push_back(255);
            // The larger endpoint has to come first. With the order swapped, the decoder would
            // interpolate fewer levels and read codes 6 and 7 as fixed 0 and 255.
            out.push_back(0);
            uint64_t bits = 0;
            for (uint32_t i = 0; i < 16; ++i) {
                int a = alpha[(by + i / 4) * w + bx + i % 4];
                // Rounds to the nearest seventh: alpha 128 gives (896 + 127) / 255 = 4, stored as
                // code 4 and decoded as 4/7, about 146. Alpha of 18 or less becomes fully
                // transparent.
                int level = (a * 7 + 127) / 255; // 0..7 from transparent to opaque
                static const int kCode[8] = {1, 7, 6, 5, 4, 3, 2, 0};
                // Sixteen 3-bit codes fill 48 bits, the first texel lowest. The shift reaches 45,
                // hence the 64-bit cast.
                bits |= uint64_t(kCode[level]) << (3 * i);
            }
            for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
            // Colour: both endpoints white, every index 0.
            const uint8_t white[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
            out.insert(out.end(), white, white + 8);
        }
    }
    return out;
}

std::vector<uint8_t> Shape(const AlphaFn& fn) {
    std::vector<uint8_t> alpha(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Samples at pixel centres, so columns 31 and 32 fall at -1/64 and +1/64 and no sample
            // hits 0 exactly. y grows downwards.
            double fx = (x + 0.5) / 32.0 - 1.0, fy = (y + 0.5) / 32.0 - 1.0;
            // The clamp lets shape functions overshoot: the sphere goes negative in the corners
            // and summed blobs can pass 1.
            alpha[y * 64 + x] = static_cast<uint8_t>(std::lround(Clamp01(fn(fx, fy)) * 255.0));
        }
    }
    return DXT5(alpha, 64, 64);
}

// A repeatable pseudo-random value in 0..1, both ends included. It depends on i alone, so the blob
// shapes come out the same on every run.
double Hash(int i) {
    uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return static_cast<double>(v & 0xFFFF) / 65535.0;
}

double Blobs(double x, double y, int count, double radius, int seed) {
    double a = 0;
    for (int i = 0; i < count; ++i) {
        double cx = (Hash(seed + 3 * i) - 0.5) * 1.2, cy = (Hash(seed + 3 * i + 1) - 0.5) * 1.2;
        double r = radius * (0.6 + 0.8 * Hash(seed + 3 * i + 2));
        double d = std::hypot(x - cx, y - cy) / r;
        a += std::exp(-d * d * 2.0);
    }
    return a;
}

std::vector<AlphaFn> ShapeFunctions() {
    auto r = [](double x, double y) { return std::hypot(x, y); };
    // The order is the image numbering: entry n here becomes image n + 1. The helper r is captured
    // by copy because the functions outlive this call.
    return {
        [](double x, double y) { return std::fabs(x) < 1.0 / 32 && std::fabs(y) < 1.0 / 32 ? 1.0 : 0.0; }, // pixel
        [r](double x, double y) { return r(x, y) <= 1.0 ? 1.0 : 0.0; },                                     // disk
        [](double, double) { return 1.0; },                                                                  // square
        [](double, double y) { return std::fabs(y) < 2.0 / 32 ? 1.0 : 0.0; },                               // line
        [r](double x, double y) {                                                                            // star
            // Negating y and subtracting a quarter turn puts angle 0 straight up, so one point of
            // the star faces the top.
            double angle = std::atan2(-y, x) - kPi / 2;
            // 100 pi is exactly 250 points' worth of angle, so adding it leaves the phase alone.
            // Taking the absolute angle works because each point is symmetric.
            double k = std::fmod(std::fabs(angle) + 100 * kPi, 2 * kPi / 5) / (2 * kPi / 5); // 0..1 across a point
            // The outline runs from radius 1 at a tip (k = 0 or 1) through 0.7 at k = 0.25 to 0.4
            // in the notch at k = 0.5.
            double edge = 0.4 + 0.6 * std::fabs(1.0 - 2.0 * k);
            return r(x, y) <= edge ? 1.0 : 0.0;
        },
        [r](double x, double y) { return std::fabs(r(x, y) - 0.9) < 0.06 ? 1.0 : 0.0; },                 // circle
        [r](double x, double y) { double d = r(x, y); return d > 1.0 ? 0.0 : Clamp01((d - 0.4) / 0.6); }, // ring
        [r](double x, double y) { return 1.0 - r(x, y); },                                                // sphere
        [r](double x, double y) { double d = r(x, y); return d < 0.15 ? 1.0 : std::exp(-d * 4.0) * 1.5; }, // flare
        [r](double x, double y) {                                                                         // spark
            double d = r(x, y), angle = std::atan2(y, x);
            // The absolute cosine peaks every 45 degrees, giving eight rays; the high power keeps
            // them thin.
            double rays = std::pow(std::fabs(std::cos(angle * 4.0)), 24.0) * (1.0 - d);
            return d < 0.12 ? 1.0 : rays;
        },
        [](double x, double y) { return Blobs(x, y, 9, 0.35, 11); },        // explosion
        [](double x, double y) { return 0.35 * Blobs(x, y, 12, 0.3, 41); }, // cloud
        [r](double x, double y) { double d = r(x, y); return d > 1.0 ? 0.0 : std::pow(1.0 - d, 1.5); }, // smoke
        [r](double x, double y) {                                                                          // snow
            double d = r(x, y), angle = std::atan2(y, x);
            // The sine is zero every 60 degrees, which gives six arms. Multiplying by d keeps
            // their width roughly constant along their length.
            double arm = std::fabs(std::sin(angle * 3.0)) * d;
            return d < 0.9 && arm < 0.06 ? 1.0 : (d < 0.15 ? 1.0 : 0.0);
        },
    };
}

// Glyph page: the default font's glyphs in their cells.
std::vector<uint8_t> FontPage() {
    std::vector<uint8_t> alpha(256 * 128, 0);
    Text_DrawDefaultFontImage(alpha.data(), 256, 128);
    return DXT5(alpha, 256, 128);
}

std::vector<uint8_t> LoadingPicture() {
    constexpr uint32_t w = 512, h = 384;
    std::vector<uint32_t> pixels(w * h);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Multiplying before dividing matters in integers, as 64 / h would be 0. The shade
            // runs from 32 at the top to 95 at the bottom.
            uint32_t shade = 32 + y * 64 / h;
            // A 320 x 24 bar, centred with 96 pixels on either side and 180 above and below.
            bool bar = y >= 180 && y < 204 && x >= 96 && x < 416;
            uint32_t v = bar ? 220 : shade;
            pixels[y * w + x] = 0xFF000000u | v << 16 | v << 8 | (bar ? 220 : shade + 32);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only reports the size needed, which sizes the vector for the real
    // write. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    if (size == 0 || png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr) == 0) out.clear();
    out.resize(size);
    return out;
}

// Layout: the image count, a size and offset pair per image, then the image bytes back to back.
// Offsets count from the start of the table.
std::vector<uint8_t> BuildTable() {
    std::vector<std::vector<uint8_t>> images;
    images.push_back(Shape([](double, double) { return 1.0; }));
    for (const AlphaFn& fn : ShapeFunctions()) images.push_back(Shape(fn));
    images.push_back(FontPage());
    images.push_back(LoadingPicture());
    std::vector<uint8_t> table;
    Put32(table, static_cast<uint32_t>(images.size()));
    // The first image follows the directory: with 17 images that is 4 + 8 * 17 = 140, and the
    // second starts at 140 + 4224 = 4364.
    uint32_t at = 4 + 8 * static_cast<uint32_t>(images.size());
    for (const auto& image : images) {
        Put32(table, static_cast<uint32_t>(image.size()));
        Put32(table, at);
        at += static_cast<uint32_t>(image.size());
    }
    // Must walk the images in the same order as the directory loop, with no padding, or the
    // offsets no longer match.
    for (const auto& image : images) table.insert(table.end(), image.begin(), image.end());
    return table;
}

} // namespace

// The table is built on the first call and kept until the program exits. Later calls return the
// same pointer, which callers must not free.
const uint8_t* Texture_BuiltinImages() {
    static const std::vector<uint8_t> table = BuildTable();
    return table.data();
}
