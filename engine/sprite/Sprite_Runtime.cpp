/*
 * Builds and changes sprites while the game runs, from files, downloads, bitmaps and other
 * sprites. Encoded bytes go through Image_Decode to raw pixels, Sprite_ConvertImage and LoadStrip
 * turn those into frame bitmaps, and Rebuild derives textures, page entries, bounding box and
 * masks. The table functions at the end work by index; given a URL, Sprite_Add and Sprite_Replace
 * start a download that fills the sprite later, in Sprite_URLLoaded. Merging and adding frames
 * need a sprite with its own frame bitmaps, which Sprite_Duplicate tries to make through
 * MakeBitmaps.
 */
#include "sprite/Sprite_Runtime.h"

#include <cstring>
#include <string>

#include "background/CBackground.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap.h"
#include "io/IO_Image.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Http.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_TPE.h"
#include "support/Support_DS_Map.h"

namespace {

template <typename... A>
void Log(const char* format, A... args) {
    if (DebugConsole != nullptr) DebugConsole->Output(format, args...);
}

CBitmap32** NewFrameArray(int32_t count) {
    return static_cast<CBitmap32**>(MEM_ALLOC(sizeof(CBitmap32*) * size_t(count > 0 ? count : 1), true));
}

// The bitmap a run-time sprite draws: a copy, or null for none.
CBitmap32* CopyOf(const CBitmap32* b) { return b != nullptr ? new CBitmap32(*b) : nullptr; }

} // namespace

// Goes through an intermediate image, which is deleted here, to a CBitmap32 that the caller owns.
// Callers need only a null test, since a bitmap that fails IsValid is deleted and returned as
// null.
CBitmap32* Sprite_ConvertImage(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground,
                               bool smooth, bool keepAlpha) {
    if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
    BitmapLoader loader(pixels, width, height);
    IBitmap* image = loader.CreateBitmap(0);
    if (image == nullptr) return nullptr;
    CBitmap32* bitmap = CBitmap32::CreateFromTBitmapAny(*image, removeBackground, smooth, keepAlpha);
    delete image;
    if (bitmap != nullptr && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

// Frees the pixels whichever decoder made them, so each decoder must hand over memory that
// MEM_FREE accepts.
DecodedImage::~DecodedImage() { MEM_FREE(pixels); }

bool Image_Decode(ImageKind kind, const uint8_t* bytes, int32_t size, DecodedImage* out) {
    if (bytes == nullptr || size <= 0) return false;
    switch (kind) {
    case IMAGE_PNG: {
        int32_t w = -1, h = -1;
        // These pixels stay with the reader until ReadPNG_Free, so they are copied before that
        // call, which runs on failure too. A 64 by 32 image copies 64 * 32 * 4 = 8192 bytes.
        const uint32_t* cached = ReadPNG_Cached(bytes, uint32_t(size), &w, &h, false);
        if (cached != nullptr && w > 0 && h > 0) {
            size_t n = size_t(w) * size_t(h) * 4;
            out->pixels = static_cast<uint32_t*>(MEM_ALLOC(n, false));
            std::memcpy(out->pixels, cached, n);
            out->width = w;
            out->height = h;
        }
        ReadPNG_Free();
        break;
    }
    case IMAGE_JPEG:
        out->pixels = Image_ReadJPEG(bytes, uint32_t(size), &out->width, &out->height);
        break;
    case IMAGE_GIF:
        out->pixels = Image_ReadGIF(bytes, uint32_t(size), &out->width, &out->height);
        break;
    case IMAGE_NONE:
        break;
    }
    return out->Ok();
}

// The status value depends only on whether bytes arrived: a 404 reply with a body gives
// http_status 404 and status 0, while an empty reply gives status -1.
int32_t Resource_PostImageMap(const HTTP_REQ_CONTEXT* request, int32_t index) {
    const DsMapPair pairs[] = {
        {"filename", 0, request->m_pURL != nullptr ? request->m_pURL : ""},
        {"id", double(index), nullptr},
        {"http_status", double(request->m_httpStatus), nullptr},
        {"status", request->m_received > 0 ? 0.0 : -1.0, nullptr},
    };
    return DsMap_CreateFromPairs(4, pairs);
}

// Tells the format from the leading bytes. Each size test comes before the bytes it covers are
// read, so a buffer that is too short gives IMAGE_NONE.
ImageKind Image_KindOf(const uint8_t* b, int32_t size) {
    if (b == nullptr) return IMAGE_NONE;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return IMAGE_JPEG;
    if (size >= 4 && std::memcmp(b, "GIF8", 4) == 0) return IMAGE_GIF;
    if (size >= 4 && b[0] == 0x89 && std::memcmp(b + 1, "PNG", 3) == 0) return IMAGE_PNG;
    return IMAGE_NONE;
}

bool Resource_IsURL(const char* name) {
    return name != nullptr && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

// ---------------------------------------------------------------- CSprite

void CSprite::ResetKeepingSlot() {
    // Reset would lose the table index and name, so they are saved and put back. Only the name's
    // pointer is saved, so the string has to outlive Reset.
    const char* name = m_name;
    int32_t index = m_index;
    Reset();
    SetTableSlot(index, name);
}

void CSprite::Rebuild() {
    InitTexture();
    InitLocalPages();
    ComputeBoundingBox();
    MakePreciseMasks();
}

void CSprite::LoadStrip(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground, bool smooth,
                        int32_t frames, bool keepAlpha) {
    Log("calling pLoader->Create\n");
    Log("calling Clear()\n");
    // The old frames go first, so when the conversion below fails the sprite is left empty, not
    // with its former image.
    ResetKeepingSlot();
    int32_t count = frames < 1 ? 1 : frames;
    m_transparent = removeBackground;
    m_smooth = smooth;
    CBitmap32* whole = Sprite_ConvertImage(pixels, width, height, removeBackground, smooth, keepAlpha);
    if (whole == nullptr) {
        Log("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    // A frame is at least one pixel wide.
    if (count > width) count = width;
    Log("About to get widths and heights\n");
    // Integer division drops leftover columns at the right: 100 pixels in 3 frames gives 33 each,
    // starting at 0, 33 and 66, and column 99 is unused.
    int32_t frameWidth = width / count;
    Log("TBitmap has w=%d, h=%d\n", width, height);
    CBitmap32** bitmaps = NewFrameArray(count);
    for (int32_t i = 0; i < count; ++i) bitmaps[i] = CBitmap32::CreatePart(*whole, i * frameWidth, 0, frameWidth, height);
    delete whole;
    SetFrames(bitmaps, count, frameWidth, height);
}

bool CSprite::LoadFromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
                            bool removeBackground, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    LoadStrip(pixels, width, height, removeBackground, smooth, frames, keepAlpha);
    // LoadStrip resets the sprite, so these fields would be lost if set before it. Rebuild comes
    // last, once both frames and settings are in place.
    m_xorigin = xorigin;
    m_yorigin = yorigin;
    m_bboxMode = 0;
    m_preload = true;
    m_precise = precise;
    Rebuild();
    return true;
}

namespace {
bool LoadDecoded(CSprite* s, ImageKind kind, const uint8_t* bytes, int32_t size, int32_t frames, bool precise,
                 bool removeBackground, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    DecodedImage image;
    // A failed decode returns before the sprite is touched, so it keeps its old frames. The
    // decoded pixels are freed when image leaves scope, after LoadFromImage has made its bitmaps.
    if (!Image_Decode(kind, bytes, size, &image)) return false;
    return s->LoadFromImage(image.pixels, image.width, image.height, frames, precise, removeBackground, smooth,
                            xorigin, yorigin, keepAlpha);
}
} // namespace

bool CSprite::LoadFromPNG(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                          bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    return LoadDecoded(this, IMAGE_PNG, bytes, size, frames, precise, removeBackground, smooth, xorigin, yorigin,
                       keepAlpha);
}

bool CSprite::LoadFromJPEG(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                           bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    return LoadDecoded(this, IMAGE_JPEG, bytes, size, frames, precise, removeBackground, smooth, xorigin, yorigin,
                       keepAlpha);
}

bool CSprite::LoadFromGIF(const uint8_t* bytes, int32_t size, int32_t frames, bool precise, bool removeBackground,
                          bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    return LoadDecoded(this, IMAGE_GIF, bytes, size, frames, precise, removeBackground, smooth, xorigin, yorigin,
                       keepAlpha);
}

bool CSprite::LoadFromFile(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth,
                           int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadGameFile(name, &size);
    if (bytes == nullptr) return false;
    // The bytes go to the PNG decoder whatever the file's extension; the buffer is freed here on
    // success and failure alike.
    bool ok = LoadFromPNG(bytes, size, frames, precise, removeBackground, smooth, xorigin, yorigin, keepAlpha);
    MEM_FREE(bytes);
    return ok;
}

void CSprite::CreateFromBitmap(const CBitmap32& image, bool precise, bool removeBackground, bool smooth,
                               bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    ResetKeepingSlot();
    m_precise = precise;
    m_transparent = removeBackground;
    m_smooth = smooth;
    m_preload = preload;
    m_xorigin = xorigin;
    m_yorigin = yorigin;
    m_bboxMode = 0;
    CBitmap32* frame = Sprite_ConvertImage(image.Pixels(), image.GetWidth(), image.GetHeight(), removeBackground,
                                           smooth, keepAlpha);
    // Without a usable bitmap the sprite stays frameless but keeps the settings above, and the
    // steps below still run, in the same order as in Rebuild.
    if (frame != nullptr) {
        CBitmap32** bitmaps = NewFrameArray(1);
        bitmaps[0] = frame;
        SetFrames(bitmaps, 1, frame->GetWidth(), frame->GetHeight());
    }
    Log("Init Texture\n");
    InitTexture();
    Log("Init local TPE\n");
    InitLocalPages();
    Log("Compute Bounding Box\n");
    ComputeBoundingBox();
    Log("Create Mask\n");
    MakePreciseMasks();
}

// Takes over the bitmaps but not the array that lists them, which stays with the caller. With 2
// frames held and 1 added, the old pointers go to slots 0 and 1 and the new one to slot 2. The
// sprite must already have its size, since SetFrames is given the current width and height.
void CSprite::AppendFrames(CBitmap32** frames, int32_t count) {
    int32_t total = m_bitmapCount + count;
    CBitmap32** bitmaps = NewFrameArray(total);
    for (int32_t i = 0; i < m_bitmapCount; ++i) bitmaps[i] = m_bitmaps[i];
    for (int32_t i = 0; i < count; ++i) bitmaps[m_bitmapCount + i] = frames[i];
    // The old array is handed over without its bitmaps.
    MEM_FREE(m_bitmaps);
    // Emptied so that SetFrames finds no old frames to delete; the new array points at those same
    // bitmaps.
    m_bitmaps = nullptr;
    m_bitmapCount = 0;
    SetFrames(bitmaps, total, m_width, m_height);
}

bool CSprite::AddFrameFromBitmap(const CBitmap32& image, bool removeBackground, bool smooth, bool keepAlpha) {
    if (!HasFrameBitmaps()) return false;
    CBitmap32* frame = Sprite_ConvertImage(image.Pixels(), image.GetWidth(), image.GetHeight(), removeBackground,
                                           smooth, keepAlpha);
    if (frame == nullptr) return false;
    // The first frame sets the sprite's size and later ones are stretched to it: a 64 by 16 image
    // added to a 32 by 32 sprite becomes 32 by 32.
    if (m_numb == 0) {
        m_width = frame->GetWidth();
        m_height = frame->GetHeight();
    }
    frame->Stretch(m_width, m_height);
    AppendFrames(&frame, 1);
    Rebuild();
    return true;
}

void CSprite::Assign(const CSprite& source) {
    // The source must be another sprite, because this reset would wipe the fields about to be
    // copied; Sprite_Assign checks for that.
    ResetKeepingSlot();
    m_width = source.m_width;
    m_height = source.m_height;
    m_bbox = source.m_bbox;
    m_transparent = source.m_transparent;
    m_smooth = source.m_smooth;
    m_preload = source.m_preload;
    m_bboxMode = source.m_bboxMode;
    m_precise = source.m_precise;
    m_xorigin = source.m_xorigin;
    m_yorigin = source.m_yorigin;
    m_numb = source.m_numb;
    m_radius = source.m_radius;
    // Only entries the source does not own are shared. Those it owns belong to that one sprite, so
    // InitLocalPages makes the copy its own further down.
    bool shares = source.m_entries != nullptr && !source.m_ownsEntries;
    if (shares) {
        // The entries belong to the container; the list of them is our own.
        m_entries = static_cast<TexturePageEntry**>(MEM_ALLOC(sizeof(TexturePageEntry*) * size_t(m_numb), true));
        for (int32_t i = 0; i < m_numb; ++i) m_entries[i] = source.m_entries[i];
    }
    if (source.m_bitmapCount > 0) {
        m_bitmaps = NewFrameArray(source.m_bitmapCount);
        m_bitmapCount = source.m_bitmapCount;
        for (int32_t i = 0; i < m_bitmapCount; ++i) m_bitmaps[i] = CopyOf(source.m_bitmaps[i]);
    }
    InitTexture();
    if (!shares) InitLocalPages();
    MakePreciseMasks();
}

// Gives a sprite drawn from container entries its own frame bitmaps. The result is true when
// bitmaps exist at the end, including when they already did.
bool CSprite::MakeBitmaps() {
    if (m_bitmapCount > 0 || m_entries == nullptr || m_ownsEntries) return m_bitmapCount > 0;
    if (g_BackgroundBitmaps.bitmapFromEntry == nullptr) return false;
    CBitmap32** bitmaps = NewFrameArray(m_numb);
    for (int32_t i = 0; i < m_numb; ++i) {
        bitmaps[i] = m_entries[i] != nullptr ? g_BackgroundBitmaps.bitmapFromEntry(m_entries[i]) : nullptr;
        // One missing frame cancels the whole conversion: the bitmaps made so far are deleted and
        // the sprite keeps its container entries.
        if (bitmaps[i] == nullptr) {
            for (int32_t k = 0; k < i; ++k) delete bitmaps[k];
            MEM_FREE(bitmaps);
            return false;
        }
    }
    // The masks stay those the copy was given.
    SpriteMask* masks = m_masks;
    int32_t maskCount = m_maskCount;
    bool built = m_masksBuilt;
    // Detached so that SetFrames cannot drop them; they are put back after it.
    m_masks = nullptr;
    m_maskCount = 0;
    SetFrames(bitmaps, m_numb, m_width, m_height); // drops the container entries
    m_masks = masks;
    m_maskCount = maskCount;
    m_masksBuilt = built;
    InitTexture();
    InitLocalPages();
    return true;
}

void CSprite::Merge(const CSprite& source) {
    if (!HasFrameBitmaps()) {
        Code_Error_Report("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (!source.HasFrameBitmaps()) {
        Code_Error_Report("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    if (source.m_bitmapCount == 0) return;
    if (m_numb == 0) {
        m_width = source.m_width;
        m_height = source.m_height;
    }
    CBitmap32** frames = NewFrameArray(source.m_bitmapCount);
    int32_t n = 0;
    // The copies are finished before AppendFrames changes this sprite, so merging a sprite into
    // itself doubles it: 3 frames become 6. Null frames are skipped, so n may end below the
    // source's count.
    for (int32_t i = 0; i < source.m_bitmapCount; ++i) {
        CBitmap32* copy = CopyOf(source.m_bitmaps[i]);
        if (copy == nullptr) continue;
        copy->Stretch(m_width, m_height);
        frames[n++] = copy;
    }
    AppendFrames(frames, n);
    MEM_FREE(frames);
    Rebuild();
}

void CSprite::AlphaFromSprite(const CSprite& source) {
    if (source.m_numb == 0 || source.m_bitmapCount == 0 || m_bitmapCount == 0) return;
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        // Source frames repeat when there are fewer of them: 5 frames here against 2 there use 0,
        // 1, 0, 1, 0.
        const CBitmap32* from = source.m_bitmaps[i % source.m_bitmapCount];
        if (m_bitmaps[i] != nullptr && from != nullptr) m_bitmaps[i]->AlphaFromBitmap(*from);
    }
    // The pixels changed, so textures and pages are made again; the bounding box and masks are not
    // recomputed.
    InitTexture();
    InitLocalPages();
}

// ---------------------------------------------------------------- the table

namespace {

// Fills an empty slot of the table with a new sprite; false out of range.
CSprite* SlotFor(int32_t index) {
    // Null is returned for an index out of range. An occupied slot is returned as it is, while an
    // empty slot 7 gets a new sprite named __newsprite7.
    if (!g_Sprites.InRange(index)) return nullptr;
    if (g_Sprites.objects[index] == nullptr) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", SPRITE_NEW_PREFIX, index);
        g_Sprites.Fill(index, new CSprite(), name);
    }
    return g_Sprites.objects[index];
}

enum SpriteDownloadFlags : int32_t {
    DOWNLOAD_PRECISE = 1,
    DOWNLOAD_REMOVE_BACKGROUND = 2,
    DOWNLOAD_SMOOTH = 4,
    DOWNLOAD_PRELOAD = 8,
};

// Travels with the request as its context. It holds the table index and no sprite pointer, because
// the sprite may be deleted before the reply comes; Sprite_URLLoaded looks it up again.
struct SpriteDownload {
    int32_t index;
    int32_t frames;
    int32_t xorigin, yorigin;
    int32_t flags;
};

void StartDownload(const char* url, int32_t index, int32_t frames, bool precise, bool removeBackground, bool smooth,
                   bool preload, int32_t xorigin, int32_t yorigin) {
    auto* context = new SpriteDownload{index, frames, xorigin, yorigin,
                                       (precise ? DOWNLOAD_PRECISE : 0) |
                                           (removeBackground ? DOWNLOAD_REMOVE_BACKGROUND : 0) |
                                           (smooth ? DOWNLOAD_SMOOTH : 0) | (preload ? DOWNLOAD_PRELOAD : 0)};
    // Once the request is accepted, Sprite_URLContextFree frees the context; if it is refused, the
    // context is still ours and is deleted here.
    if (!HTTP_Get(url, Sprite_URLLoaded, Sprite_URLContextFree, context)) delete context;
}

} // namespace

int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin) {
    if (name == nullptr) return -1;
    if (Resource_IsURL(name)) {
        // The caller gets the index at once, for a sprite without frames, which the drawing
        // functions skip until the download fills it.
        int32_t index = Sprite_AddEmpty();
        StartDownload(name, index, frames, precise, removeBackground, smooth, preload, xorigin, yorigin);
        return index;
    }
    if (LoadSave_FindGameFile(name).empty()) return -1;
    return g_Sprites.Add(SPRITE_NEW_PREFIX, [&](CSprite* s) {
        return s->LoadFromFile(name, frames, precise, removeBackground, smooth, xorigin, yorigin, !removeBackground);
    });
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool removeBackground,
                    bool smooth, bool preload, int32_t xorigin, int32_t yorigin) {
    CSprite* s = SlotFor(index);
    if (s == nullptr || name == nullptr) return false;
    if (Resource_IsURL(name)) {
        StartDownload(name, index, frames, precise, removeBackground, smooth, preload, xorigin, yorigin);
        // False because nothing has been replaced yet; the sprite keeps its old frames until a
        // reply decodes.
        return false;
    }
    if (LoadSave_FindGameFile(name).empty()) return false;
    return s->LoadFromFile(name, frames, precise, removeBackground, smooth, xorigin, yorigin, !removeBackground);
}

int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                        int32_t yorigin) {
    if (name == nullptr || LoadSave_FindGameFile(name).empty()) return -1;
    (void)preload; // files load preloaded
    // The settings are fixed: background removed, no smoothing, alpha kept. Sprite_Add passes
    // keepAlpha as the opposite of removeBackground, so it cannot ask for both together.
    return g_Sprites.Add(SPRITE_NEW_PREFIX, [&](CSprite* s) {
        return s->LoadFromFile(name, frames, precise, true, false, xorigin, yorigin, true);
    });
}

bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload,
                         int32_t xorigin, int32_t yorigin) {
    (void)preload;
    CSprite* s = SlotFor(index);
    if (s == nullptr || name == nullptr || LoadSave_FindGameFile(name).empty()) return false;
    return s->LoadFromFile(name, frames, precise, true, false, xorigin, yorigin, true);
}

int32_t Sprite_Duplicate(int32_t source) {
    CSprite* from = Sprite_Get(source);
    if (from == nullptr) return -1;
    return g_Sprites.Add(SPRITE_NEW_PREFIX, [&](CSprite* s) {
        s->Assign(*from);
        // This can fail, for instance when no bitmapFromEntry function is set; the duplicate is
        // then kept and goes on using the container entries.
        s->MakeBitmaps();
        return true;
    });
}

bool Sprite_Assign(int32_t destination, int32_t source) {
    CSprite* from = Sprite_Get(source);
    if (from == nullptr || !g_Sprites.InRange(destination)) return false;
    CSprite* to = SlotFor(destination);
    // Assigning a sprite to itself would reset it before the copy, so that case changes nothing
    // and still counts as success.
    if (to != from) to->Assign(*from);
    return true;
}

int32_t Sprite_AddEmpty() { return g_Sprites.Add(SPRITE_NEW_PREFIX, [](CSprite*) { return true; }); }

int32_t Sprite_URLLoaded(HTTP_REQ_CONTEXT* request, void* context, int32_t* mapIndex) {
    auto* d = static_cast<SpriteDownload*>(context);
    const char* url = request->m_pURL != nullptr ? request->m_pURL : "";
    *mapIndex = Resource_PostImageMap(request, d->index);
    // The map is made before the tests below, so a failed request is reported too. The sprite may
    // be gone by now, hence the null test beside those on the reply.
    CSprite* s = Sprite_Get(d->index);
    if (request->m_httpStatus != 200 || request->m_received <= 0 || request->m_pBuffer == nullptr || s == nullptr)
        return IMAGE_LOADED_SUBTYPE;
    bool precise = d->flags & DOWNLOAD_PRECISE, removeBackground = d->flags & DOWNLOAD_REMOVE_BACKGROUND;
    bool smooth = d->flags & DOWNLOAD_SMOOTH;
    const uint8_t* bytes = request->m_pBuffer;
    int32_t size = request->m_received;
    bool ok = false;
    // The decoder is chosen from the reply's first bytes, so the URL needs no file extension.
    switch (Image_KindOf(bytes, size)) {
    case IMAGE_JPEG:
        ok = s->LoadFromJPEG(bytes, size, d->frames, precise, removeBackground, smooth, d->xorigin, d->yorigin,
                             !removeBackground);
        break;
    case IMAGE_GIF:
        ok = s->LoadFromGIF(bytes, size, d->frames, precise, removeBackground, smooth, d->xorigin, d->yorigin,
                            !removeBackground);
        break;
    case IMAGE_PNG:
        ok = s->LoadFromPNG(bytes, size, d->frames, precise, removeBackground, smooth, d->xorigin, d->yorigin,
                            !removeBackground);
        break;
    case IMAGE_NONE:
        break;
    }
    if (!ok) Log("Failed to decode data in Sprite_Add %s\n", url);
    return IMAGE_LOADED_SUBTYPE;
}

void Sprite_URLContextFree(HTTP_REQ_CONTEXT* request) {
    delete static_cast<SpriteDownload*>(request->m_userData);
    // A second call would then delete null, which does nothing.
    request->m_userData = nullptr;
}
