/*
 * Prepares a run without a display and saves the picture it leaves. Both programs choose the
 * device before the engine starts; the count parser and the PNG writer keep no state and report
 * failure by returning false.
 */
#include "Headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DisplaySystem.h"
#include "platform/win32/Win32Window.h"

void Headless_ChooseDevice() {
    Win32_SetHeadless(true);
    // No desktop here: the game's own picture stands for one, so the game
    // keeps its picture one to one instead of fitting a window to a screen.
    static CFixedDisplaySystem desktop = CFixedDisplaySystem::Single(432, 240, 32);
    DisplaySystem_Set(&desktop);
    D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    // Created only to learn whether this backend works here, and released at once; null switches
    // to the recording one.
    IDirect3D9* probe = Direct3DCreate9(D3D_SDK_VERSION_9);
    if (probe != nullptr) {
        probe->Release();
    } else {
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
    }
}

bool Headless_ParseCount(const char* text, int64_t* out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // "12x" leaves end at the x, and a number too large sets errno, which is why it is cleared
    // first; *out is written only on success.
    if (*text == 0 || *end != 0 || errno != 0 || v < 0) return false;
    *out = v;
    return true;
}

bool Headless_WritePng(const char* path, uint32_t width, uint32_t height, const uint8_t* bgra, int32_t pitch) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a nonzero value, so the writing is skipped
    // and ok stays false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t(width) * 4);
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* src = bgra + size_t(y) * size_t(pitch);
            for (uint32_t x = 0; x < width; ++x) {
                row[x * 4 + 0] = src[x * 4 + 2];
                row[x * 4 + 1] = src[x * 4 + 1];
                row[x * 4 + 2] = src[x * 4 + 0];
                row[x * 4 + 3] = 255;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Closing flushes buffered bytes and can itself fail, so it counts towards the result.
    return std::fclose(f) == 0 && ok;
}
