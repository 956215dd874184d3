// Each case starts the game from nothing, on a container and texture pages
// the process keeps from the cases before it: two cases give the same
// results in either order and after a case on another container, and the
// kept pages are the ones a decoder makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FormKit_Textures.h"
#include "HeroTestKit.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Texture.h"
#include "shared/KeptLoad.h"

namespace {

constexpr int32_t kKeyRight = 39;

// What a case saw at its end: the room, every instance's object and place,
// the sounds that started, and a hash of every texture page's pixels.
struct Seen {
    int32_t room = -1;
    std::vector<std::string> instances, sounds;
    std::vector<size_t> pages;
    bool operator==(const Seen&) const = default;
};

std::string Describe(const Seen& s) {
    std::string text = "room " + std::to_string(s.room) + "; " + std::to_string(s.instances.size()) + " instances, " +
                       std::to_string(s.sounds.size()) + " sounds, pages";
    for (size_t page : s.pages) text += " " + std::to_string(page);
    return text;
}

size_t PagePixels(const TextureEntry* entry) {
    if (entry == nullptr || entry->texture == nullptr || entry->texture->texture == nullptr) return 0;
    IDirect3DTexture9* texture = entry->texture->texture;
    D3DLOCKED_RECT locked{};
    if (D3D_FAILED(texture->LockRect(0, &locked, nullptr, 0))) return 0;
    size_t hash = 0;
    for (int32_t y = 0; y < entry->height; ++y) {
        const std::string_view row(static_cast<const char*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                                   size_t(entry->width) * 4);
        hash = hash * 31 + std::hash<std::string_view>{}(row);
    }
    texture->UnlockRect(0);
    return hash;
}

Seen SeenOf(const CTheGame& game) {
    Seen s;
    s.room = CurrentRoom();
    for (Instance* i : game.harness.Instances(WITH_ALL))
        s.instances.push_back(std::to_string(i->object_index) + " at " + std::to_string(Var(i, kv_x)) + "," +
                              std::to_string(Var(i, kv_y)));
    for (const HarnessSoundPlay& p : game.harness.SoundsPlayed())
        s.sounds.push_back(p.name + " on " + std::to_string(p.step));
    for (int32_t t = 0; t < Texture_Count(); ++t) s.pages.push_back(PagePixels(Texture_GetEntry(t)));
    return s;
}

// The game's own start: its first rooms, as a player sees them.
Seen TheGamesStart() {
    CTheGame game;
    EXPECT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(120);
    return SeenOf(game);
}

// A room of the test's own (another container): the hero runs right.
Seen AHeroRunning() {
    CHeroLevel level(GroundLevel(""));
    EXPECT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyRight);
    level.Step(40);
    return SeenOf(level.game);
}

TEST(GameStart, TwoCasesGiveTheSameResultsInEitherOrder) {
    const Seen a = TheGamesStart();
    const Seen b = AHeroRunning();
    const Seen bAgain = AHeroRunning();
    const Seen aAgain = TheGamesStart();
    EXPECT_EQ(a, aAgain) << Describe(a) << "\nthen\n" << Describe(aAgain);
    EXPECT_EQ(b, bAgain) << Describe(b) << "\nthen\n" << Describe(bAgain);
    // The two games differ, so a case that ran the other's would show.
    EXPECT_NE(a.room, b.room);
    EXPECT_NE(a.instances, b.instances);
    ASSERT_FALSE(a.pages.empty());
    for (size_t page : a.pages) EXPECT_NE(page, 0u) << "a page of the game was not decoded";
}

// The kept decoder gives what the decoder gives, for a page seen before or
// not, and a broken page fails each time.
TEST(GameStart, KeptPagesAreThePagesDecoded) {
    const std::vector<uint8_t> red = FormKit_EncodePNG(3, 2, std::vector<uint32_t>(6, 0xFFFF0000u));
    const std::vector<uint8_t> blue = FormKit_EncodePNG(3, 2, std::vector<uint32_t>(6, 0xFF0000FFu));
    for (int32_t round = 0; round < 2; ++round) {
        for (const std::vector<uint8_t>* png : {&red, &blue}) {
            uint32_t w = 0, h = 0, *kept = nullptr, *fresh = nullptr;
            ASSERT_TRUE(CKeptPages::Decode(png->data(), uint32_t(png->size()), &w, &h, &kept));
            ASSERT_TRUE(D3DX_DecodePNG(png->data(), uint32_t(png->size()), &w, &h, &fresh));
            EXPECT_EQ(w, 3u);
            EXPECT_EQ(h, 2u);
            EXPECT_EQ(std::vector<uint32_t>(kept, kept + 6), std::vector<uint32_t>(fresh, fresh + 6)) << "round " << round;
            D3DX_FreePixels(kept);
            D3DX_FreePixels(fresh);
        }
    }
    std::vector<uint8_t> broken = red;
    broken.resize(broken.size() / 2);
    for (int32_t round = 0; round < 2; ++round) {
        uint32_t w = 0, h = 0, *pixels = nullptr;
        EXPECT_FALSE(CKeptPages::Decode(broken.data(), uint32_t(broken.size()), &w, &h, &pixels)) << "round " << round;
        EXPECT_EQ(pixels, nullptr);
    }
}

} // namespace
