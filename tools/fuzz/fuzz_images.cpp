// Every input goes through the four image readers: PNG, JPEG, GIF and BMP
// (with the 32-bit conversions that follow a BMP load).
#include <cstddef>
#include <cstdint>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap.h"
#include "io/IO_Image.h"
#include "support/Support_Stream.h"

namespace {
class SilentConsole : public tagIConsole {
public:
    void Output(const char*, ...) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentConsole console;
    DebugConsole = &console;
    auto n = static_cast<uint32_t>(size);
    int32_t w = 0, h = 0;
    ReadPNG_Cached(data, n, &w, &h, false);
    ReadPNG_Free();
    MEM_FREE(Image_ReadJPEG(data, n, &w, &h));
    MEM_FREE(Image_ReadGIF(data, n, &w, &h));
    CStream stream(0);
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(&stream);
    stream.Free();
    delete CBitmap32::CreateFromTBitmapAny(bitmap, true, true, false);
    delete CBitmap32::CreateFromTBitmapAny(bitmap, false, false, true);
    return 0;
}
