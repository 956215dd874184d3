/*
 * Makes and replaces backgrounds while the game runs: from pixels, plain colours, gradients, image
 * files and downloads. The sources of pixels meet in CBackground::CreateFromImage, which clears
 * the background, converts the image and sets the bitmap. A file is read and decoded at once. For
 * a URL the slot is made first and the image arrives later in Background_URLLoaded, which finds
 * the background again by its index. The download's context belongs to the request once HTTP_Get
 * has accepted it, and Background_URLContextFree deletes it.
 */
#include "background/Background_Runtime.h"

#include <cstdio>
#include <cstring>

#include "background/Background_Main.h"
#include "background/CBackground.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Http.h"
#include "sprite/Sprite_Runtime.h"

namespace {

template <typename... A>
void Log(const char* format, A... args) {
    // Without a console the message is dropped.
    if (DebugConsole != nullptr) DebugConsole->Output(format, args...);
}

// Sizes the game asks for: at least 1, and (with the oversize line) at most
// the largest texture, so no request can ask for more memory than that.
void HoldSize(int32_t* width, int32_t* height) {
    // Checked before clamping, while the asked size is still known. One message covers both
    // measures, and sizes below 1 are raised to 1 without any.
    if (*width > BACKGROUND_MAX_TEXTURE_SIZE || *height > BACKGROUND_MAX_TEXTURE_SIZE) {
        Log("Error creating background: image width or height exceeds maximum texture size of %d\n",
            BACKGROUND_MAX_TEXTURE_SIZE);
    }
    *width = *width < 1 ? 1 : *width > BACKGROUND_MAX_TEXTURE_SIZE ? BACKGROUND_MAX_TEXTURE_SIZE : *width;
    *height = *height < 1 ? 1 : *height > BACKGROUND_MAX_TEXTURE_SIZE ? BACKGROUND_MAX_TEXTURE_SIZE : *height;
}

} // namespace

// Back to an empty background. The page entry is only let go, not deleted, as it is not the
// background's own. The methods that create content start with this, so nothing of the old image
// survives them.
void CBackground::Clear() {
    FreeTexture();
    FreeBitmap();
    m_entry = nullptr;
    m_width = 0;
    m_height = 0;
    m_transparent = m_smooth = m_preload = false;
}

void CBackground::CreateFromImage(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground,
                                  bool smooth, bool preload, bool keepAlpha) {
    // The old bitmap is freed before the new pixels are read, so pixels must not point into this
    // background's own bitmap.
    Clear();
    SetFlags(removeBackground, smooth, preload);
    CBitmap32* bitmap = nullptr;
    if (width > BACKGROUND_MAX_TEXTURE_SIZE || height > BACKGROUND_MAX_TEXTURE_SIZE) {
        Log("Error creating background: image width or height exceeds maximum texture size of %d\n",
            BACKGROUND_MAX_TEXTURE_SIZE);
        width = width > BACKGROUND_MAX_TEXTURE_SIZE ? BACKGROUND_MAX_TEXTURE_SIZE : width;
        height = height > BACKGROUND_MAX_TEXTURE_SIZE ? BACKGROUND_MAX_TEXTURE_SIZE : height;
        // For an oversized image the pixels are not read at all: it becomes a blue bitmap with
        // only the measure that is too large cut down, so one too wide keeps its height.
        bitmap = CBitmap32::CreateFilled(width, height, 0xFF0000); // opaque blue
    } else {
        bitmap = Sprite_ConvertImage(pixels, width, height, removeBackground, smooth, keepAlpha);
    }
    // When the conversion gives nothing, the background stays cleared, with only its new flags
    // set.
    if (bitmap == nullptr) return;
    // The size is taken from the finished bitmap, not from the arguments.
    SetBitmap(bitmap, bitmap->GetWidth(), bitmap->GetHeight());
}

void CBackground::CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload) {
    Clear();
    SetFlags(false, false, preload);
    HoldSize(&width, &height);
    // The mask drops the top byte, so 0x80FF0000 is used as 0xFF0000. HoldSize has changed the
    // local width and height, so the bitmap and the recorded size agree.
    SetBitmap(CBitmap32::CreateFilled(width, height, colour & 0xFFFFFFu), width, height);
}

void CBackground::CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool preload) {
    // Same steps as CreateColour, with both colours masked to 24 bits.
    Clear();
    SetFlags(false, false, preload);
    HoldSize(&width, &height);
    SetBitmap(CBitmap32::CreateGradient(width, height, colour1 & 0xFFFFFFu, colour2 & 0xFFFFFFu, kind), width,
              height);
}

void CBackground::AlphaFromBackground(const CBackground& source) {
    // Both sides need a bitmap of their own. A container background draws from its texture page
    // and gets one from Background_Duplicate, hence the wording of the message.
    if (m_bitmap == nullptr || source.m_bitmap == nullptr) {
        Log("Both bitmaps need to be duplicated first\n");
        return;
    }
    m_bitmap->AlphaFromBitmap(*source.m_bitmap);
    // The alpha changed in the bitmap only; the texture has to be made again to show it.
    InitTexture();
}

namespace {
bool LoadDecoded(CBackground* b, ImageKind kind, const uint8_t* bytes, int32_t size, bool removeBackground,
                 bool smooth, bool preload, bool keepAlpha) {
    DecodedImage image;
    // Decoding comes before any change, so bytes that cannot be decoded leave the background as it
    // was. The decoded pixels belong to image and are used before it goes out of scope.
    if (!Image_Decode(kind, bytes, size, &image)) return false;
    b->CreateFromImage(image.pixels, image.width, image.height, removeBackground, smooth, preload, keepAlpha);
    return true;
}
} // namespace

// The three loaders differ only in the image kind they pass on; the caller picks the one that fits
// the bytes.
bool CBackground::LoadFromPNG(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                              bool keepAlpha) {
    return LoadDecoded(this, IMAGE_PNG, bytes, size, removeBackground, smooth, preload, keepAlpha);
}
bool CBackground::LoadFromJPEG(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                               bool keepAlpha) {
    return LoadDecoded(this, IMAGE_JPEG, bytes, size, removeBackground, smooth, preload, keepAlpha);
}
bool CBackground::LoadFromGIF(const uint8_t* bytes, int32_t size, bool removeBackground, bool smooth, bool preload,
                              bool keepAlpha) {
    return LoadDecoded(this, IMAGE_GIF, bytes, size, removeBackground, smooth, preload, keepAlpha);
}

// The result is true even when the file could not be read, so AddFile and ReplaceFile look for the
// file before they call this.
bool CBackground::LoadFromFile(const char* name, bool removeBackground, bool smooth, bool preload, bool keepAlpha) {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadGameFile(name, &size);
    FreeTexture();
    if (bytes != nullptr) LoadFromPNG(bytes, size, removeBackground, smooth, preload, keepAlpha);
    MEM_FREE(bytes);
    return true;
}

// ---------------------------------------------------------------- the table

namespace {

// One bit each, packed into BackgroundDownload::flags: 5 means remove the background and preload.
enum BackgroundDownloadFlags : int32_t {
    DOWNLOAD_REMOVE_BACKGROUND = 1,
    DOWNLOAD_SMOOTH = 2,
    DOWNLOAD_PRELOAD = 4,
};

// What a download must remember until it ends. It holds the index and not a pointer, because the
// background may be deleted in the meantime.
struct BackgroundDownload {
    int32_t index;
    int32_t flags;
};

void StartDownload(const char* url, int32_t index, bool removeBackground, bool smooth, bool preload) {
    auto* context = new BackgroundDownload{index, (removeBackground ? DOWNLOAD_REMOVE_BACKGROUND : 0) |
                                                      (smooth ? DOWNLOAD_SMOOTH : 0) |
                                                      (preload ? DOWNLOAD_PRELOAD : 0)};
    // If the request does not start, no callback will free the context, so it is deleted here.
    if (!HTTP_Get(url, Background_URLLoaded, Background_URLContextFree, context)) delete context;
}

// An empty slot in range gets a new background; null out of range.
CBackground* SlotFor(int32_t index) {
    if (!g_Backgrounds.InRange(index)) return nullptr;
    if (g_Backgrounds.objects[index] == nullptr) {
        char name[64];
        // Named as an added background would be: slot 7 becomes "__newbackground7". The prefix is
        // 15 characters and an index at most 10 digits, so 64 is ample.
        std::snprintf(name, sizeof name, "%s%d", BACKGROUND_NEW_PREFIX, index);
        g_Backgrounds.Fill(index, new CBackground(), name);
    }
    return g_Backgrounds.objects[index];
}

int32_t AddFile(const char* name, bool removeBackground, bool smooth, bool preload, bool keepAlpha) {
    // The file is looked for before a slot is added, so a missing file uses up no index.
    if (name == nullptr || LoadSave_FindGameFile(name).empty()) return -1;
    int32_t index = Background_AddSlot();
    Background_Get(index)->LoadFromFile(name, removeBackground, smooth, preload, keepAlpha);
    return index;
}

bool ReplaceFile(int32_t index, const char* name, bool removeBackground, bool smooth, bool preload,
                 bool keepAlpha) {
    // The slot comes first: an empty one in range is filled with an empty background even when the
    // file then turns out to be missing.
    CBackground* b = SlotFor(index);
    if (b == nullptr || name == nullptr || LoadSave_FindGameFile(name).empty()) return false;
    return b->LoadFromFile(name, removeBackground, smooth, preload, keepAlpha);
}

} // namespace

// For a URL the index is returned at once, while the background is still empty; the image is
// filled in when the download ends. Alpha from the file is kept exactly when the background is not
// to be removed.
int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload) {
    if (Resource_IsURL(name)) {
        int32_t index = Background_AddSlot();
        StartDownload(name, index, removeBackground, smooth, preload);
        return index;
    }
    return AddFile(name, removeBackground, smooth, preload, !removeBackground);
}

bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth, bool preload) {
    if (Resource_IsURL(name)) {
        // Makes sure a background is there, since Background_URLLoaded drops the image when its
        // index names none.
        if (SlotFor(index) == nullptr) return false;
        StartDownload(name, index, removeBackground, smooth, preload);
        // False here does not mean the download failed to start; the outcome comes later through
        // Background_URLLoaded.
        return false;
    }
    return ReplaceFile(index, name, removeBackground, smooth, preload, !removeBackground);
}

// The alpha variants are the only callers that ask for background removal and kept alpha together;
// smoothing is off.
int32_t Background_AddAlpha(const char* name, bool preload) { return AddFile(name, true, false, preload, true); }

bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload) {
    return ReplaceFile(index, name, true, false, preload, true);
}

int32_t Background_URLLoaded(HTTP_REQ_CONTEXT* request, void* context, int32_t* mapIndex) {
    auto* d = static_cast<BackgroundDownload*>(context);
    *mapIndex = Resource_PostImageMap(request, d->index);
    // Looked up only now, as the background may have been deleted during the download. The result
    // map is posted before the checks, so a failed request is reported too.
    CBackground* b = Background_Get(d->index);
    if (request->m_httpStatus != 200 || request->m_received <= 0 || request->m_pBuffer == nullptr || b == nullptr)
        return IMAGE_LOADED_SUBTYPE;
    bool removeBackground = d->flags & DOWNLOAD_REMOVE_BACKGROUND;
    // The kind is told from the received bytes, not from the URL. An unknown or undecodable image
    // leaves the background as it was.
    ImageKind kind = Image_KindOf(request->m_pBuffer, request->m_received);
    DecodedImage image;
    if (kind != IMAGE_NONE && Image_Decode(kind, request->m_pBuffer, request->m_received, &image)) {
        b->CreateFromImage(image.pixels, image.width, image.height, removeBackground, d->flags & DOWNLOAD_SMOOTH,
                           d->flags & DOWNLOAD_PRELOAD, !removeBackground);
    }
    return IMAGE_LOADED_SUBTYPE;
}

void Background_URLContextFree(HTTP_REQ_CONTEXT* request) {
    delete static_cast<BackgroundDownload*>(request->m_userData);
    // Cleared so that a second call would delete null, which does nothing.
    request->m_userData = nullptr;
}
