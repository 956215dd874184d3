// Sprites for tests: SPRT records built byte by byte from text pictures of
// their masks, and frame bitmaps behind the graphics hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/BlockCountCheck.h"
#include "base/MemoryManager.h"
#include "code/ContainerTestSupport.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Layout.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_TPE.h"

namespace spritetest {

using errtest::ContainerBuilder;

// A picture: one string a row, '#' solid, anything else empty.
using Picture = std::vector<std::string>;

struct SpriteRecord {
    std::string name = "spr_test";
    int32_t width = 0, height = 0; // 0: from the first mask picture
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    int32_t transparent = 1, smooth = 0, preload = 1, bboxMode = 0, precise = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t frames = 1;
    std::vector<Picture> masks;
};

// Appends the record (its frames' entry offsets 0) and gives its offset.
inline uint32_t AppendSprite(ContainerBuilder& b, SpriteRecord r, const std::vector<uint32_t>& entries = {}) {
    if (r.width == 0 && !r.masks.empty()) {
        r.height = static_cast<int32_t>(r.masks[0].size());
        r.width = static_cast<int32_t>(r.masks[0][0].size());
    }
    uint32_t name = b.String(r.name.c_str());
    uint32_t at = b.Here();
    b.U32(name);
    for (int32_t v : {r.width, r.height, r.left, r.right, r.bottom, r.top, r.transparent, r.smooth, r.preload,
                      r.bboxMode, r.precise, r.xorigin, r.yorigin, r.frames}) {
        b.U32(static_cast<uint32_t>(v));
    }
    for (int32_t i = 0; i < r.frames; ++i) b.U32(i < int32_t(entries.size()) ? entries[size_t(i)] : 0);
    b.U32(static_cast<uint32_t>(r.masks.size()));
    for (const Picture& p : r.masks) {
        for (const std::string& row : p) {
            std::vector<uint8_t> bits(Sprt_MaskRowBytes(r.width), 0);
            for (size_t x = 0; x < row.size(); ++x) {
                if (row[x] == '#') bits[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
            b.bytes.insert(b.bytes.end(), bits.begin(), bits.end());
        }
    }
    return at;
}

// A texture-page entry's 22 bytes; gives their offset.
inline uint32_t AppendEntry(ContainerBuilder& b, const TexturePageEntry& e) {
    uint32_t at = b.Here();
    const int16_t* f = &e.sourceX;
    for (int32_t i = 0; i < TPAG_ENTRY_FIELDS; ++i) {
        b.bytes.push_back(uint8_t(f[i] & 0xFF));
        b.bytes.push_back(uint8_t((f[i] >> 8) & 0xFF));
    }
    return at;
}

// A sprite loaded from its record, kept with the bytes it was read from.
struct LoadedSprite {
    ContainerBuilder bytes;
    std::unique_ptr<CSprite> sprite = std::make_unique<CSprite>();
};

inline std::unique_ptr<LoadedSprite> LoadSprite(const SpriteRecord& r) {
    auto s = std::make_unique<LoadedSprite>();
    uint32_t at = AppendSprite(s->bytes, r);
    Wad_ClearError();
    EXPECT_TRUE(s->sprite->LoadFromChunk(s->bytes.View(), at)) << (Wad_Error() ? Wad_Error() : "");
    return s;
}

// A frame bitmap of ARGB words, handed to sprites as their CBitmap32.
struct FakeBitmap {
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

inline CBitmap32* AsBitmap(FakeBitmap* f) { return reinterpret_cast<CBitmap32*>(f); }

// An opaque pixel where the picture has '#', transparent elsewhere.
inline CBitmap32* BitmapOf(const Picture& p) {
    auto* f = new FakeBitmap{int32_t(p[0].size()), int32_t(p.size()), {}};
    for (const std::string& row : p) {
        for (char c : row) f->pixels.push_back(c == '#' ? 0xFF102030u : 0x00FFFFFFu);
    }
    return AsBitmap(f);
}

// Graphics hooks over FakeBitmap; textures are numbered from 100 and
// counted while they live.
struct FakeGraphics {
    static inline int32_t nextTexture = 100;
    static inline int32_t liveTextures = 0;
    static inline int32_t preloads = 0;

    static void Install() {
        nextTexture = 100;
        liveTextures = 0;
        preloads = 0;
        g_SpriteGraphics.createTexture = [](CBitmap32*) {
            ++liveTextures;
            return nextTexture++;
        };
        g_SpriteGraphics.freeTexture = [](int32_t) { --liveTextures; };
        g_SpriteGraphics.preloadTexture = [](int32_t) { ++preloads; };
        g_SpriteGraphics.bitmapPixels = [](const CBitmap32* b, int32_t* w, int32_t* h) -> const uint32_t* {
            auto* f = reinterpret_cast<const FakeBitmap*>(b);
            *w = f->width;
            *h = f->height;
            return f->pixels.data();
        };
        g_SpriteGraphics.deleteBitmap = [](CBitmap32* b) { delete reinterpret_cast<FakeBitmap*>(b); };
    }
    static void Remove() { g_SpriteGraphics = {}; }
};

// A run-time sprite whose frames are the pictures (all of one size).
inline void SetFrames(CSprite* s, const std::vector<Picture>& frames) {
    int32_t n = int32_t(frames.size());
    auto** bitmaps = static_cast<CBitmap32**>(MEM_ALLOC(sizeof(CBitmap32*) * size_t(n), true));
    for (int32_t i = 0; i < n; ++i) bitmaps[i] = BitmapOf(frames[size_t(i)]);
    s->SetFrames(bitmaps, n, int32_t(frames[0][0].size()), int32_t(frames[0].size()));
}

inline int32_t SolidCount(const SpriteMask& m) {
    int32_t n = 0;
    for (int32_t i = 0; i < m.size; ++i) n += m.bytes[i];
    return n;
}

} // namespace spritetest
