/*
 * Decodes PNG, JPEG and GIF data held in memory into 32-bit pixels: alpha in the top byte, then
 * red, green and blue. Each reader feeds its library through callbacks or buffers that stay within
 * the given bytes, checks the image size before it allocates pixels, and returns null on failure.
 * A PNG result sits in one shared slot and stays owned here until ReadPNG_Free; JPEG and GIF
 * results are new blocks that pass to the caller.
 */
#include "io/IO_Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"

// libjpeg and libpng leave through longjmp; the functions that call them keep
// only plain locals, so no destructor is skipped.

namespace {

// 64-bit arguments keep the product from wrapping: 65536 x 65536 is 2^32, which 32 bits would turn
// into 0.
bool TooLarge(int64_t width, int64_t height) {
    return width <= 0 || height <= 0 || width * height > IMAGE_MAX_PIXELS;
}

// ---------------------------------------------------------------- PNG

struct ReadPNG {
    // What a decode changes sits in this block and not in locals, because plain locals changed
    // after setjmp are unreliable once longjmp has returned there. The block must start zeroed:
    // the failure path looks at pointers that may not have been set yet.
    const uint8_t* data;
    uint32_t size;
    uint32_t at;
    int32_t width;
    int32_t height;
    png_structp png;
    png_infop info;
    png_infop endInfo;
    uint8_t* image;
    png_bytep* rows;
    bool error;
};

ReadPNG* s_cached = nullptr;

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<ReadPNG*>(png_get_io_ptr(png));
    // at never passes size, so the difference cannot wrap. png_error does not return; it jumps to
    // the setjmp in DecodePNG.
    if (length > r->size - r->at) png_error(png, "read past the end of the data");
    std::memcpy(out, r->data + r->at, length);
    r->at += static_cast<uint32_t>(length);
}

void DestroyPNG(ReadPNG* r) {
    // A decode can stop before every structure exists, so an absent one is passed as a null
    // pointer.
    if (r->png != nullptr) png_destroy_read_struct(&r->png, r->info != nullptr ? &r->info : nullptr,
                                                    r->endInfo != nullptr ? &r->endInfo : nullptr);
    MEM_FREE(r->image);
    MEM_FREE(r->rows);
    r->png = nullptr;
    r->info = r->endInfo = nullptr;
    r->image = nullptr;
    r->rows = nullptr;
}

bool DecodePNG(ReadPNG* r) {
    // The length test comes first because png_sig_cmp reads eight bytes. Nothing is allocated yet,
    // so this exit has nothing to destroy.
    if (r->size < 8 || png_sig_cmp(r->data, 0, 8) != 0) {
        DebugConsole->Output("Not a PNG\n");
        return false;
    }
    // Reading goes on behind the checked signature. png_set_sig_bytes below must be given the same
    // 8.
    r->at = 8;
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (r->png != nullptr) r->info = png_create_info_struct(r->png);
    if (r->info != nullptr) r->endInfo = png_create_info_struct(r->png);
    // endInfo is null when any of the three creations failed, since each depends on the one
    // before.
    if (r->endInfo == nullptr) {
        r->error = true;
    } else if (setjmp(png_jmpbuf(r->png)) != 0) {
        // Reached by longjmp from a libpng error in the branch below.
        r->error = true;
    } else {
        png_set_read_fn(r->png, r, ReadFromMemory);
        png_set_sig_bytes(r->png, 8);
        png_set_user_limits(r->png, 1u << 14, 1u << 14);
        png_read_info(r->png, r->info);
        int depth = png_get_bit_depth(r->png, r->info), type = png_get_color_type(r->png, r->info);
        bool transparency = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
        // Every image becomes 8-bit B, G, R, A whatever its depth and colour type.
        if (depth == 16) png_set_strip_16(r->png);
        if (depth < 8) png_set_packing(r->png);
        if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
        if ((type & PNG_COLOR_MASK_COLOR) == 0) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
            png_set_gray_to_rgb(r->png);
        }
        // Alpha comes from the transparency chunk, from the image's own channel, or is a constant
        // 0xFF where there is neither.
        if (transparency) png_set_tRNS_to_alpha(r->png);
        else if ((type & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
        // B, G, R, A bytes read as a little-endian word give 0xAARRGGBB, the layout the JPEG and
        // GIF readers build with shifts.
        png_set_bgr(r->png);
        png_set_interlace_handling(r->png);
        r->width = static_cast<int32_t>(png_get_image_width(r->png, r->info));
        r->height = static_cast<int32_t>(png_get_image_height(r->png, r->info));
        // The conversions have to be requested before this call; only after it does
        // png_get_rowbytes give the converted row size.
        png_read_update_info(r->png, r->info);
        size_t rowBytes = png_get_rowbytes(r->png, r->info);
        // Callers take the buffer as whole 32-bit words, so a row must have exactly 4 bytes a
        // pixel. The error jumps away before anything is allocated for the image.
        if (TooLarge(r->width, r->height) || rowBytes != static_cast<size_t>(r->width) * 4) {
            png_error(r->png, "unsupported layout");
        }
        r->image = static_cast<uint8_t*>(MEM_ALLOC(rowBytes * static_cast<size_t>(r->height), false));
        r->rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * static_cast<size_t>(r->height), false));
        for (int32_t y = 0; y < r->height; ++y) r->rows[y] = r->image + rowBytes * static_cast<size_t>(y);
        png_read_image(r->png, r->rows);
        png_read_end(r->png, r->endInfo);
    }
    if (r->error) {
        DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        DestroyPNG(r);
        return false;
    }
    // After a success the libpng structures stay alive with the image until ReadPNG_Free.
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // Must stay the first member: JpegErrorExit casts libjpeg's pointer to the manager back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg's default handler ends the process, and a handler must not return to the library, so
// this one prints the message and jumps back into Image_ReadJPEG.
void JpegErrorExit(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    DebugConsole->Output("Image_ReadJPEG :: %s\n", text);
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void JpegNothing(j_decompress_ptr) {}

boolean JpegFill(j_decompress_ptr info) {
    // The data is used up: an end-of-image marker ends the decode where it stands.
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void JpegSkip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    size_t n = static_cast<size_t>(count);
    // A skip beyond the data only empties the buffer; the next read then goes to JpegFill.
    if (n > info->src->bytes_in_buffer) n = info->src->bytes_in_buffer;
    info->src->next_input_byte += n;
    info->src->bytes_in_buffer -= n;
}

// ---------------------------------------------------------------- GIF

struct GifSource {
    const uint8_t* data;
    uint32_t size;
    uint32_t at;
};

// At the end of the data fewer bytes than asked for are copied, and the short count is how giflib
// learns of it.
int GifRead(GifFileType* file, GifByteType* out, int length) {
    auto* s = static_cast<GifSource*>(file->UserData);
    uint32_t n = length > 0 ? static_cast<uint32_t>(length) : 0;
    if (n > s->size - s->at) n = s->size - s->at;
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
    return static_cast<int>(n);
}

// The transparent index of a graphics-control extension, -1 when it sets none.
int32_t GifTransparentIndex(const GifByteType* block) {
    // Byte 0 is the block's length, bit 0 of byte 1 says that a transparent colour is set, and
    // byte 4 is its index: {4, 1, 0, 0, 7} gives 7.
    return block != nullptr && block[0] == 4 && (block[1] & 1) != 0 ? block[4] : -1;
}

// The first image's raster (width x height indices, rows in order) and the
// transparent index of the control block before it. Its size is checked
// before anything is allocated; null when the file has no readable image.
GifByteType* GifReadFirstImage(GifFileType* file, int32_t* transparent) {
    *transparent = -1;
    GifRecordType record;
    while (DGifGetRecordType(file, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) != GIF_OK) return nullptr;
            // The latest control block counts, so one without transparency undoes an earlier
            // index.
            if (code == GRAPHICS_EXT_FUNC_CODE) *transparent = GifTransparentIndex(block);
            // The sub-blocks have to be read to the end, or the next record type would be taken
            // from the middle of the extension.
            while (block != nullptr) {
                if (DGifGetExtensionNext(file, &block) != GIF_OK) return nullptr;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(file) != GIF_OK) return nullptr;
        const GifImageDesc& desc = file->Image;
        if (TooLarge(desc.Width, desc.Height)) return nullptr;
        auto* raster = static_cast<GifByteType*>(
            MEM_ALLOC(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height), true));
        // Interlaced rows arrive in four passes. At a height of 10 they are 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9, and each goes straight to its final place.
        static const int32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        int32_t passes = desc.Interlace ? 4 : 1;
        for (int32_t pass = 0; pass < passes; ++pass) {
            int32_t start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
            for (int32_t y = start; y < desc.Height; y += step) {
                if (DGifGetLine(file, raster + static_cast<size_t>(y) * static_cast<size_t>(desc.Width), desc.Width) !=
                    GIF_OK) {
                    MEM_FREE(raster);
                    return nullptr;
                }
            }
        }
        return raster;
    }
    return nullptr;
}

} // namespace

// While an image is held, data and size are not looked at and the same pixels come back whatever
// is passed. Call ReadPNG_Free before reading another image; it also ends the life of the returned
// pointer.
const uint32_t* ReadPNG_Cached(const void* data, uint32_t size, int32_t* width, int32_t* height, bool) {
    if (s_cached == nullptr) {
        auto* r = static_cast<ReadPNG*>(MEM_ALLOC(sizeof(ReadPNG), true));
        r->data = static_cast<const uint8_t*>(data);
        // Null data becomes size 0, which DecodePNG refuses before it touches the pointer.
        r->size = data != nullptr ? size : 0;
        if (!DecodePNG(r)) {
            MEM_FREE(r);
            *width = *height = -1;
            return nullptr;
        }
        s_cached = r;
    }
    *width = s_cached->width;
    *height = s_cached->height;
    return reinterpret_cast<const uint32_t*>(s_cached->image);
}

void ReadPNG_Free() {
    if (s_cached == nullptr) return;
    DestroyPNG(s_cached);
    MEM_FREE(s_cached);
    s_cached = nullptr;
}

uint32_t* Image_ReadJPEG(const void* data, uint32_t size, int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (data == nullptr || size == 0) return nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_source_mgr source;
    // Both are set after setjmp and freed in its error branch, so they must be volatile to hold
    // their latest values there.
    uint32_t* volatile pixels = nullptr;
    JSAMPROW volatile row = nullptr;
    // The handler has to be in place before jpeg_create_decompress, which can already report
    // errors.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        MEM_FREE(row);
        MEM_FREE(pixels);
        *width = *height = 0;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    source.next_input_byte = static_cast<const JOCTET*>(data);
    source.bytes_in_buffer = size;
    source.init_source = JpegNothing;
    source.fill_input_buffer = JpegFill;
    source.skip_input_data = JpegSkip;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = JpegNothing;
    info.src = &source;
    int header = jpeg_read_header(&info, TRUE);
    while (header == JPEG_HEADER_TABLES_ONLY) header = jpeg_read_header(&info, TRUE);
    if (header != JPEG_HEADER_OK || TooLarge(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Grey images come out as RGB; other layouts than 3 or 4 components decode to nothing.
    if (info.jpeg_color_space == JCS_GRAYSCALE) info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Output size and component count are final only after jpeg_start_decompress.
    int32_t w = static_cast<int32_t>(info.output_width), h = static_cast<int32_t>(info.output_height);
    int components = info.output_components;
    pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, true));
    row = static_cast<JSAMPROW>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(components), false));
    while (info.output_scanline < info.output_height) {
        uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
        const JSAMPLE* p = row;
        for (int32_t x = 0; x < w; ++x, p += components) {
            // Samples 16, 32, 48 become 0xFF102030. With four components the fourth goes to the
            // top byte.
            if (components == 3) out[x] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            else if (components == 4) out[x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
    }
    // This can still fail and jump to the error branch, so row has to stay valid up to here.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    MEM_FREE(row);
    *width = w;
    *height = h;
    return pixels;
}

uint32_t* Image_ReadGIF(const void* data, uint32_t size, int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (data == nullptr || size == 0) return nullptr;
    GifSource source{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&source, GifRead, &error);
    if (file == nullptr) return nullptr;
    uint32_t* pixels = nullptr;
    // The result has the size of the GIF's screen, which may differ from the first image's;
    // TooLarge tests each of them.
    int32_t w = file->SWidth, h = file->SHeight, transparent = -1;
    GifByteType* raster = TooLarge(w, h) ? nullptr : GifReadFirstImage(file, &transparent);
    if (raster != nullptr) {
        const GifImageDesc& desc = file->Image;
        // The image's own colour map stands before the global one; without either nothing decodes.
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : file->SColorMap;
        if (map != nullptr) {
            pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, true));
            // The raster is placed at its offset and clipped to the screen; the rest stays clear.
            for (int32_t ry = 0; ry < desc.Height; ++ry) {
                int64_t y = int64_t{desc.Top} + ry;
                if (y < 0 || y >= h) continue;
                for (int32_t rx = 0; rx < desc.Width; ++rx) {
                    int64_t x = int64_t{desc.Left} + rx;
                    // On a screen 10 wide, an image 4 wide at Left 8 fills columns 8 and 9 and
                    // loses its other two.
                    if (x < 0 || x >= w) continue;
                    int32_t index = raster[static_cast<size_t>(ry) * static_cast<size_t>(desc.Width) + rx];
                    if (index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    // A transparent pixel keeps its colour from the map; only its alpha is 0.
                    uint32_t alpha = index == transparent ? 0 : 0xFF000000u;
                    pixels[y * w + x] = alpha | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
                }
            }
        }
        MEM_FREE(raster);
    }
    // The colour map belongs to file, so closing waits until the pixels are written.
    DGifCloseFile(file, &error);
    if (pixels == nullptr) return nullptr;
    *width = w;
    *height = h;
    return pixels;
}
