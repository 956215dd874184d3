// Sprites made and edited at run time: from files and downloads, copies,
// and empty slots for pixels of the screen and surfaces.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// The event sub-type of an image load (sprites and backgrounds).
constexpr int32_t IMAGE_LOADED_SUBTYPE = 60;

// A file (save area, then program folder; PNG only) or an http:// or
// https:// URL, whose sprite stays empty until the reply is delivered. The
// new index, or -1 (no slot kept) when the file is missing or not a PNG.
int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin);
// False for an index out of range, a missing or undecodable file, and a URL
// (whose result comes later).
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool removeBackground,
                    bool smooth, bool preload, int32_t xorigin, int32_t yorigin);
// Files whose own alpha is kept: background removal on, smoothing off.
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                        int32_t yorigin);
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload,
                         int32_t xorigin, int32_t yorigin);
// A copy with frame bitmaps of its own; -1 when source does not exist.
int32_t Sprite_Duplicate(int32_t source);
// False when source names no sprite or destination is out of range.
bool Sprite_Assign(int32_t destination, int32_t source);
// A new empty sprite; its index.
int32_t Sprite_AddEmpty();

// The completion of a download: posts the map of "filename", "id",
// "http_status" and "status", then decodes a 200 reply by its first bytes.
int32_t Sprite_URLLoaded(HTTP_REQ_CONTEXT* request, void* context, int32_t* mapIndex);
void Sprite_URLContextFree(HTTP_REQ_CONTEXT* request);

// The decoder the first bytes choose: 1 JPEG, 2 GIF, 3 PNG, 0 none.
enum ImageKind : int32_t { IMAGE_NONE = 0, IMAGE_JPEG = 1, IMAGE_GIF = 2, IMAGE_PNG = 3 };
ImageKind Image_KindOf(const uint8_t* bytes, int32_t size);
// Decoded pixels, a memory-manager block freed with the record.
struct DecodedImage {
    uint32_t* pixels = nullptr;
    int32_t width = -1, height = -1;
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    ~DecodedImage();
    bool Ok() const { return pixels != nullptr && width > 0 && height > 0; }
};
// False when the bytes do not decode as kind.
bool Image_Decode(ImageKind kind, const uint8_t* bytes, int32_t size, DecodedImage* out);
// The image-loaded map of a download into slot index; its handle.
int32_t Resource_PostImageMap(const HTTP_REQ_CONTEXT* request, int32_t index);
// True for names that start a download.
bool Resource_IsURL(const char* name);

class CBitmap32;
// Image pixels as a 32-bit bitmap the way loaded images are taken: with
// keepAlpha as they are; else made opaque, the bottom-left pixel's colour
// removed when asked, the edges smoothed when asked. Null without pixels.
CBitmap32* Sprite_ConvertImage(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground,
                               bool smooth, bool keepAlpha);
