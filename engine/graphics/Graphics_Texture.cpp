#include "graphics/Graphics_Texture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Surface.h"
#include "platform/d3dx9/D3DX9_Texture.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_TPE.h"

namespace {

// A row's valid: free, holding a texture, or a texture page whose image
// could not be decoded (taken, with no texture).
enum : uint8_t { ROW_FREE = 0, ROW_USED = 1, ROW_UNDECODED = 2 };

TextureEntry** s_rows = nullptr;
int32_t s_count = 0;
const uint8_t* s_embedded = nullptr;

// A texture page's PNG image decoded on a thread of its own from the load on,
// so the start waits only for the pages it draws; its row is taken and gets
// its texture when first asked for. The decoder holds the page with the
// table; a page dropped unasked is left to it, so nothing waits for a page
// no one draws, not even the program's end.
struct PendingPage {
    int32_t index = -1;
    // The image: in place in the game file, held for the decoder, or a copy
    // of borrowed bytes.
    const uint8_t* image = nullptr;
    uint32_t size = 0;
    bool held = false;
    uint32_t serial = 0; // the game file's, when held
    std::vector<uint8_t> copy;
    std::mutex mutex;
    std::condition_variable decoded;
    bool done = false;
    std::unique_ptr<uint32_t, void (*)(uint32_t*)> pixels{nullptr, D3DX_FreePixels};
    uint32_t width = 0, height = 0;
};
std::vector<std::shared_ptr<PendingPage>> s_pending;
// Pages whose decoding began when the header pass looked ahead, before their
// rows were taken: the TXTR reader takes them over.
std::vector<std::shared_ptr<PendingPage>> s_ahead;

void Fill(int32_t index, DeviceTexture* texture, int32_t width, int32_t height, float texelWidth, float texelHeight);

void Settle(int32_t index) {
    for (size_t i = 0; i < s_pending.size(); ++i) {
        if (s_pending[i]->index != index) continue;
        std::shared_ptr<PendingPage> page = std::move(s_pending[i]);
        s_pending.erase(s_pending.begin() + static_cast<std::ptrdiff_t>(i));
        std::unique_lock<std::mutex> lock(page->mutex);
        page->decoded.wait(lock, [&] { return page->done; });
        TextureImageInfo info{};
        DeviceTexture* t = Texture_CreateDeviceFromPNGPixels(page->pixels.get(), page->width, page->height, &info, 6);
        if (t == nullptr || info.width <= 0 || info.height <= 0) {
            Texture_FreeDevice(t);
            s_rows[index]->valid = ROW_UNDECODED;
            return;
        }
        Fill(index, t, info.width, info.height, 1.0f / static_cast<float>(info.width), 1.0f / static_cast<float>(info.height));
        return;
    }
}

void DropPending() { s_pending.clear(); }

} // namespace

void Texture_SettleOneDecoded() {
    for (const std::shared_ptr<PendingPage>& page : s_pending) {
        std::unique_lock<std::mutex> lock(page->mutex, std::try_to_lock);
        if (!lock.owns_lock() || !page->done) continue;
        lock.unlock();
        Settle(page->index);
        return;
    }
}

namespace {

TextureEntry* Row(int32_t index) {
    if (index < 0 || index >= s_count || s_rows[index] == nullptr) return nullptr;
    if (!s_pending.empty()) Settle(index);
    return s_rows[index]->valid == ROW_USED ? s_rows[index] : nullptr;
}

void Fill(int32_t index, DeviceTexture* texture, int32_t width, int32_t height, float texelWidth, float texelHeight) {
    TextureEntry* e = s_rows[index];
    e->texture = texture;
    e->width = static_cast<int16_t>(width);
    e->height = static_cast<int16_t>(height);
    e->texelWidth = texelWidth;
    e->texelHeight = texelHeight;
    e->valid = ROW_USED;
}

void FreeRows() {
    DropPending();
    for (int32_t i = 0; i < s_count; ++i) MEM_FREE(s_rows[i]);
    if (s_rows != nullptr) MEM_FREE(s_rows);
    s_rows = nullptr;
    s_count = 0;
}

} // namespace

int32_t Texture_Count() { return s_count; }

int32_t Texture_AllocEntry() {
    for (int32_t i = 0; i < s_count; ++i) {
        if (s_rows[i]->valid == ROW_FREE) return i;
    }
    s_rows = static_cast<TextureEntry**>(MEM_REALLOC(s_rows, sizeof(TextureEntry*) * static_cast<size_t>(s_count + 1)));
    s_rows[s_count] = static_cast<TextureEntry*>(MEM_ALLOC(sizeof(TextureEntry), true));
    return s_count++;
}

int32_t Texture_Create(int32_t width, int32_t height, bool renderTarget) {
    DeviceTexture* t = Texture_CreateDevice(width, height, 1, renderTarget ? DEVTEX_FLAG_RENDERTARGET : 0, 6);
    if (t == nullptr) return -1;
    int32_t index = Texture_AllocEntry();
    Fill(index, t, width, height, 1.0f / static_cast<float>(t->Width()), 1.0f / static_cast<float>(t->Height()));
    return index;
}

int32_t Texture_AddDeviceTexture(DeviceTexture* texture, int32_t width, int32_t height) {
    if (texture == nullptr || width <= 0 || height <= 0) return -1;
    int32_t index = Texture_AllocEntry();
    Fill(index, texture, width, height, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    return index;
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, uint32_t size) {
    if (data == nullptr || width <= 0 || height <= 0) return -1;
    TextureImageInfo info{};
    DeviceTexture* t;
    if (uint64_t(size) == uint64_t(width) * uint64_t(height) * 4) {
        t = Texture_CreateFromRawPixels(static_cast<const uint32_t*>(data), width, height, &info);
    } else {
        t = Texture_CreateDeviceFromMemory(data, size, &info, 6);
    }
    if (t == nullptr || info.width <= 0 || info.height <= 0) {
        Texture_FreeDevice(t);
        return -1;
    }
    int32_t index = Texture_AllocEntry();
    Fill(index, t, width, height, 1.0f / static_cast<float>(info.width), 1.0f / static_cast<float>(info.height));
    return index;
}

int32_t Texture_CreateFromBitmap(CBitmap32* bitmap) {
    if (bitmap == nullptr || g_SpriteGraphics.bitmapPixels == nullptr) return -1;
    int32_t w = 0, h = 0;
    const uint32_t* pixels = g_SpriteGraphics.bitmapPixels(bitmap, &w, &h);
    if (pixels == nullptr || w <= 0 || h <= 0) return -1;
    return Texture_CreateFromPixels(w, h, pixels, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4);
}

int32_t Texture_CreateFromImage(const void* data, uint32_t size, uint32_t) {
    TextureImageInfo info{};
    DeviceTexture* t = Texture_CreateDeviceFromMemory(data, size, &info, 6);
    if (t == nullptr) return -1;
    int32_t index = Texture_AllocEntry();
    Fill(index, t, info.width, info.height, 1.0f / static_cast<float>(info.width), 1.0f / static_cast<float>(info.height));
    return index;
}

int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage) {
    if (coverage == nullptr || width <= 0 || height <= 0) return -1;
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(n * 4, false));
    for (size_t i = 0; i < n; ++i) pixels[i] = 0x00FFFFFFu | uint32_t{coverage[i]} << 24;
    int32_t index = Texture_Create(width, height, false);
    if (index >= 0 && !Texture_Upload(s_rows[index]->texture, 0, width, height, pixels)) {
        Texture_Free(index);
        index = -1;
    }
    MEM_FREE(pixels);
    return index;
}

bool Texture_Exists(int32_t index) { return Row(index) != nullptr; }

float Texture_GetUMax(int32_t index) {
    TextureEntry* e = Row(index);
    return e != nullptr ? e->texelWidth * static_cast<float>(e->width) : 1.0f;
}

float Texture_GetVMax(int32_t index) {
    TextureEntry* e = Row(index);
    return e != nullptr ? e->texelHeight * static_cast<float>(e->height) : 1.0f;
}

DeviceTexture* Texture_GetDeviceTexture(int32_t index) {
    TextureEntry* e = Row(index);
    return e != nullptr ? e->texture : nullptr;
}

TextureEntry* Texture_GetEntry(int32_t index) { return Row(index); }

TextureEntry* Texture_Free(int32_t index) {
    if (index < 0 || index >= s_count) return nullptr;
    Settle(index);
    TextureEntry* e = s_rows[index];
    if (e->valid == ROW_USED) Texture_FreeDevice(e->texture);
    e->texture = nullptr;
    e->valid = ROW_FREE;
    return e;
}

// The device interface has no residency control: both are answered for a valid row only.
void Texture_Preload(int32_t index) { (void)Row(index); }
void Texture_SetPriority(int32_t index, double) { (void)Row(index); }

void Texture_FlushAll() {
    for (DeviceTexture* t = DeviceTexture_List(); t != nullptr; t = t->next) Texture_InvalidateHook(t);
    Surface_MarkAllUnused();
}

void Texture_FreeAll() {
    // The look ahead's pages have no rows: the table emptied at the device's
    // start keeps them for the walk, the end of the game drops them.
    s_ahead.clear();
    DropPending();
    for (int32_t i = 0; i < s_count; ++i) {
        if (s_rows[i]->valid == ROW_USED) Texture_FreeDevice(s_rows[i]->texture);
    }
    FreeRows();
}

void Texture_Shutdown() { Texture_FreeAll(); }

void Texture_ClearTable() { FreeRows(); }

// ---------------------------------------------------------------- built-in images

void Texture_SetEmbeddedTable(const uint8_t* table) { s_embedded = table; }

bool Texture_GetEmbeddedImage(int32_t image, const uint8_t** data, uint32_t* size) {
    const uint8_t* table = s_embedded != nullptr ? s_embedded : Texture_BuiltinImages();
    uint32_t count;
    std::memcpy(&count, table, 4);
    if (image < 0 || static_cast<uint32_t>(image) >= count) return false;
    uint32_t entry[2];
    std::memcpy(entry, table + 4 + 8 * static_cast<size_t>(image), 8);
    *size = entry[0];
    *data = table + entry[1];
    return true;
}

DeviceTexture* Texture_CreateFromEmbedded(int32_t image) {
    const uint8_t* data;
    uint32_t size;
    if (!Texture_GetEmbeddedImage(image, &data, &size)) return nullptr;
    return Texture_CreateDeviceFromMemory(data, size, nullptr, 0);
}

// ---------------------------------------------------------------- texture values

double Texture_PageEntryHandle(const TexturePageEntry* entry) {
    return static_cast<double>(reinterpret_cast<uintptr_t>(entry));
}

int32_t Texture_ValueToIndex(double value) {
    if (value >= TEXTURE_PAGE_ENTRY_HANDLE_MIN) {
        // A handle is only followed when it is one of the loaded entries.
        for (int32_t i = 0; i < TPE_Count(); ++i) {
            TexturePageEntry* e = TPE_Get(i);
            if (e != nullptr && Texture_PageEntryHandle(e) == value) return e->texture;
        }
        return -3;
    }
    int32_t index = static_cast<int32_t>(std::nearbyint(value));
    if (index == -1) return -1;
    return Row(index) != nullptr ? index : -2;
}

// ---------------------------------------------------------------- TXTR

namespace {

TexturePageDecoder s_pageDecoder = nullptr; // read where a page starts decoding, on the loading thread

bool IsPNG(const uint8_t* data, uint32_t size) { return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0; }

// A PNG image decoding on a thread of its own; a copy made of borrowed bytes
// unless copy is false, when only the game file's own bytes are taken (null
// for others).
std::shared_ptr<PendingPage> StartDecoding(const uint8_t* data, uint32_t size, bool copy) {
    auto page = std::make_shared<PendingPage>();
    page->held = Runner_HoldContainer(data);
    if (!page->held && !copy) return nullptr;
    if (!page->held) page->copy.assign(data, data + size);
    page->image = page->held ? data : page->copy.data();
    page->size = size;
    page->serial = Runner_ContainerSerial();
    std::thread([page, decode = s_pageDecoder != nullptr ? s_pageDecoder : D3DX_DecodePNG] {
        uint32_t width = 0, height = 0, *pixels = nullptr;
        if (!decode(page->image, page->size, &width, &height, &pixels)) pixels = nullptr;
        if (page->held) Runner_LetContainerGo();
        std::lock_guard<std::mutex> lock(page->mutex);
        page->pixels.reset(pixels);
        page->width = width;
        page->height = height;
        page->done = true;
        page->decoded.notify_all();
    }).detach();
    return page;
}

// A row for a PNG page, its image decoding meanwhile: the decoding the look
// ahead began for the same bytes, or a new one.
int32_t DecodeLater(const uint8_t* data, uint32_t size) {
    std::shared_ptr<PendingPage> page;
    for (size_t i = 0; i < s_ahead.size() && page == nullptr; ++i) {
        const PendingPage& ahead = *s_ahead[i];
        if (ahead.image != data || ahead.size != size || ahead.serial != Runner_ContainerSerial()) continue;
        page = std::move(s_ahead[i]);
        s_ahead.erase(s_ahead.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (page == nullptr) page = StartDecoding(data, size, true);
    page->index = Texture_AllocEntry();
    s_rows[page->index]->texture = nullptr;
    s_rows[page->index]->valid = ROW_USED;
    const int32_t index = page->index;
    s_pending.push_back(std::move(page));
    return index;
}

// The header pass's look at TXTR: each PNG page of the game file starts
// decoding, so the pages are ready sooner once the walk takes their rows.
// Nothing is refused here; records that do not read are left to the walk.
bool DecodeAhead(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    s_ahead.clear();
    std::vector<uint32_t> records;
    CWadReader chunk(container, payloadOffset, payloadSize);
    CWadReader whole(container);
    // The pass stops at no refusal of the look ahead's own.
    if (!chunk.List(payloadOffset, &records)) return Wad_ClearError(), true;
    for (uint32_t record : records) {
        uint32_t image;
        if (!whole.U32(record + 4, &image)) return Wad_ClearError(), true;
        if (image == 0 || image >= container.size) return true;
        const uint8_t* data = container.base + image;
        const uint32_t size = container.size - image;
        if (!IsPNG(data, size)) continue;
        if (std::shared_ptr<PendingPage> page = StartDecoding(data, D3DX_PNGLength(data, size), false)) s_ahead.push_back(std::move(page));
    }
    return true;
}

} // namespace

void Texture_SetPageDecoder(TexturePageDecoder decoder) { s_pageDecoder = decoder; }

bool Texture_LoadChunk(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    std::vector<uint32_t> records;
    CWadReader chunk(container, payloadOffset, payloadSize);
    CWadReader whole(container);
    if (!chunk.List(payloadOffset, &records)) return false;
    std::vector<int32_t> ids(records.size(), -1);
    for (size_t i = 0; i < records.size(); ++i) {
        uint32_t flags, image;
        if (!whole.U32(records[i], &flags) || !whole.U32(records[i] + 4, &image)) return false;
        if (image == 0 || image >= container.size) return Wad_Refuse(records[i] + 4, "texture image offset %u lies outside the container", image);
        // The image runs at most to the container's end; a PNG page's
        // decoder reads only its own bytes.
        const uint8_t* data = container.base + image;
        const uint32_t size = container.size - image;
        const bool png = IsPNG(data, size);
        ids[i] = png && g_Graphics.device != nullptr ? DecodeLater(data, D3DX_PNGLength(data, size))
                                                     : Texture_CreateFromImage(data, size, flags);
    }
    s_ahead.clear(); // pages the look ahead saw that the walk did not
    TPE_SetPageTextures(static_cast<int32_t>(ids.size()), ids.data());
    return true;
}

// ---------------------------------------------------------------- builtins

namespace {

void SetReal(Value* result, double x) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// The device texture a texture value names; false (after the error) for a bad one.
bool ValueTexture(const Value& v, const char* name, DeviceTexture** out) {
    *out = nullptr;
    if (!v.IsReal()) return false;
    int32_t index = Texture_ValueToIndex(v.real);
    if (index == -2) {
        std::string text = std::string(name) + ": illegal texture provided, This looks like a sprite or background ID.";
        Code_Error_Report(text.c_str(), false);
        return false;
    }
    if (index < 0) return index == -1;
    *out = Texture_GetDeviceTexture(index);
    return true;
}

void TexelSize(Value* result, int32_t argc, Value* args, const char* name, bool width) {
    SetReal(result, 1.0);
    if (argc < 1) return;
    DeviceTexture* t;
    if (!ValueTexture(args[0], name, &t) || t == nullptr) return;
    SetReal(result, 1.0 / static_cast<double>(width ? t->Width() : t->Height()));
}

void F_TextureGetTexelWidth(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    TexelSize(result, argc, args, "texture_get_texel_width", true);
}

void F_TextureGetTexelHeight(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    TexelSize(result, argc, args, "texture_get_texel_height", false);
}

void F_TextureSetStage(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1.0);
    if (argc != 2) {
        Code_Error_Report("texture_set_stage: Illegal argument count", false);
        return;
    }
    if (!args[0].IsReal() || !args[1].IsReal()) {
        Code_Error_Report("Illegal argument type", false);
        return;
    }
    double stage = std::nearbyint(args[0].real);
    if (!(stage >= 0 && stage <= 8)) return;
    Graphics_FlushBatch();
    DeviceTexture* t; // none for -1: the stage is unbound
    if (!ValueTexture(args[1], "texture_set_stage", &t)) return;
    Graphics::SetTexture(static_cast<int32_t>(stage), t);
}

int32_t SpriteCreateTexture(CBitmap32* bitmap) { return Texture_CreateFromBitmap(bitmap); }
void SpriteFreeTexture(int32_t id) { Texture_Free(id); }
void SpritePreloadTexture(int32_t id) { Texture_Preload(id); }

} // namespace

void Texture_RegisterFunctions() {
    Code_Function_Add("texture_set_stage", F_TextureSetStage, 2);
    Code_Function_Add("texture_get_texel_width", F_TextureGetTexelWidth, 1);
    Code_Function_Add("texture_get_texel_height", F_TextureGetTexelHeight, 1);
}

void Texture_Init() {
    Runner_SetChunkReader(WAD_PASS_WALK, "TXTR", Texture_LoadChunk, nullptr);
    Runner_SetChunkReader(WAD_PASS_HEADER, "TXTR", DecodeAhead, nullptr);
    g_GraphicsHooks.clearTextureTable = Texture_ClearTable;
    g_SpriteGraphics.createTexture = SpriteCreateTexture;
    g_SpriteGraphics.freeTexture = SpriteFreeTexture;
    g_SpriteGraphics.preloadTexture = SpritePreloadTexture;
}

void Texture_End() {
    Texture_Shutdown();
    Runner_SetChunkReader(WAD_PASS_WALK, "TXTR", nullptr, nullptr);
    Runner_SetChunkReader(WAD_PASS_HEADER, "TXTR", nullptr, nullptr);
    if (g_GraphicsHooks.clearTextureTable == Texture_ClearTable) g_GraphicsHooks.clearTextureTable = nullptr;
    if (g_SpriteGraphics.createTexture == SpriteCreateTexture) g_SpriteGraphics.createTexture = nullptr;
    if (g_SpriteGraphics.freeTexture == SpriteFreeTexture) g_SpriteGraphics.freeTexture = nullptr;
    if (g_SpriteGraphics.preloadTexture == SpritePreloadTexture) g_SpriteGraphics.preloadTexture = nullptr;
}
