// Small images of every format, written in memory by the libraries' own
// encoders (or byte by byte for BMP), for the decoder tests and the fuzz seeds.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// Builds small PNG, JPEG, GIF and BMP files in memory and returns each as a byte vector. libpng
// and giflib push their output through callbacks that append to the vector given when the writer
// was set up; libjpeg fills a buffer of its own that is copied afterwards; BMP is laid down field
// by field. Each maker runs from header to end in one call and shares no state with the others.
// Row and index lengths aren't checked here, so callers must pass data that matches the stated
// sizes.
struct PngSpec {
    int width = 2, height = 2;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    // Alpha bytes for the first palette entries. It may be shorter than the palette; entries
    // beyond it stay opaque.
    std::vector<uint8_t> trns;
};

inline void PngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// rows: packed rows in the spec's depth and colour type.
inline Bytes MakePng(const PngSpec& spec, const std::vector<Bytes>& rows) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng leaves an encoding error by longjmp, which lands here with a nonzero value, so the
    // caller sees a failure as an empty vector.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWriteToVector, nullptr);
    // The header comes before the palette because libpng checks the palette's length against the
    // depth and colour type set here.
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.trns.empty()) png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
    png_write_info(png, info);
    // libpng takes as many bytes per row as width, depth and colour type require: four 2-bit greys
    // need one byte, three 8-bit RGB pixels nine.
    for (const Bytes& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// rgb: width x height x 3 bytes.
inline Bytes MakeJpeg(int width, int height, const Bytes& rgb, int components = 3) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer makes libjpeg allocate the output with malloc, hence the plain free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so they follow it, and they set a quality of
    // their own, so the wanted quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

struct GifImage {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes indices;
    // A palette index, or -1 to write no graphics control extension.
    int transparent = -1;
};

inline int GifWriteToVector(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(file->UserData);
    out->insert(out->end(), data, data + length);
    // giflib takes a count other than length as a write error.
    return length;
}

// colours: the global map (none when empty), as R, G, B triples; a power of two entries.
inline Bytes MakeGif(int width, int height, const std::vector<GifColorType>& colours, const GifImage& image) {
    Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, GifWriteToVector, &error);
    ColorMapObject* map = colours.empty() ? nullptr : GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifPutScreenDesc(file, width, height, 8, 0, map);
    if (image.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = image.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    ColorMapObject* local = nullptr;
    // Without a global map the image carries this black and white one, so its indices may only be
    // 0 or 1.
    if (map == nullptr) {
        GifColorType grey[2] = {{0, 0, 0}, {255, 255, 255}};
        local = GifMakeMapObject(2, grey);
    }
    EGifPutImageDesc(file, image.left, image.top, image.width, image.height, false, local);
    // EGifPutLine wants a writable line, so it gets a copy.
    Bytes indices = image.indices;
    for (int y = 0; y < image.height; ++y) EGifPutLine(file, indices.data() + y * image.width, image.width);
    EGifCloseFile(file, &error);
    // giflib keeps its own copies of both maps, so these are still ours to free; a null map is
    // accepted.
    GifFreeMapObject(map);
    GifFreeMapObject(local);
    return out;
}

// A BMP file: 14-byte file header, 40-byte info header, palette, rows bottom first.
inline Bytes MakeBmp(int width, int height, int bits, const std::vector<uint32_t>& palette, const Bytes& rowsBottomUp) {
    Bytes out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Pixels start after 14 + 40 header bytes and four bytes per palette entry: 54 with no
    // palette, 1078 with 256 entries.
    uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    out.push_back('B');
    out.push_back('M');
    put32(offset + static_cast<uint32_t>(rowsBottomUp.size()));
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<uint32_t>(width));
    // A positive height marks the rows as bottom first.
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(static_cast<uint16_t>(bits));
    put32(0);
    put32(static_cast<uint32_t>(rowsBottomUp.size()));
    put32(2835);
    put32(2835);
    put32(static_cast<uint32_t>(palette.size()));
    put32(0);
    for (uint32_t entry : palette) put32(entry); // B, G, R, reserved
    out.insert(out.end(), rowsBottomUp.begin(), rowsBottomUp.end());
    return out;
}

} // namespace imagetest
