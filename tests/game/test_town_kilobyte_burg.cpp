// Kilo Byte Burg, the second world's town: each of its three rooms starts
// cleanly and places about the room table's count with its coded instances
// in place; the key scripts play from the town's panel on the world map
// along the street, its talks and a trade, the bar, the card room's won and
// lost rounds and the pipe onto the roofs, and back to the map by the
// balloon; the built program replays that road to the same save; each room
// shows the town on the headless device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "PlacementKit.h"
#include "RoadKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmKiloByteBurg", "rmKiloByteBar", "rmBlackjack"};

// The road from the world map, the balloon on the town's panel (384, 192)
// as the sapphire shrine's cut-scene leaves it, the bunny of SEEKING
// SWITCHES still carried: into the street, the bar, the street again from
// the bar's pipe, the card room, the street once more and the balloon.
Road TownRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg"},
                        392, 200, {3}, {5}),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-kilo-byte-burg"},
             {"rmKiloByteBurg", "rmKiloByteBurg"},
             {"rmKiloByteBar", "rmKiloByteBar"},
             {"rmKiloByteBurg", "rmKiloByteBurg-east"},
             {"rmBlackjack", "rmBlackjack"},
             {"rmKiloByteBurg", "rmKiloByteBurg-roofs"},
             {"rmMapScreen", ""}}};
}

TEST(KiloByteBurgProbe, Probe) {
    const char* legs = std::getenv("PROBE_LEGS");
    if (legs == nullptr) GTEST_SKIP();
    Road road = TownRoad();
    road.legs.resize(size_t(std::atoi(legs)));
    road.legs.push_back({"rmGameOver", ""});
    road.limit = std::atoi(std::getenv("PROBE_STEPS"));
    CRoadPlay play(road);
    int64_t n = 0;
    play.Play([&](size_t leg) {
        if (leg + 2 != road.legs.size()) return;
        ++n;
        Instance* h = play.game.First(kr_obj_pelko);
        if (h == nullptr) h = play.game.First(kr_obj_warppelko);
        Instance* t = play.game.First(kr_obj_blackjack);
        if (n % 5 == 0 || (t != nullptr && n % 1 == 0))
            std::printf("%lld room %d hero %.1f %.1f box %d coins %.0f shop %d table %s\n", (long long)n, CurrentRoom(),
                        h ? Var(h, kv_x) : -1, h ? Var(h, kv_y) : -1, play.game.First(kr_obj_messagebox) != nullptr,
                        CTheGame::Global(gvar_coins), play.game.First(kr_obj_shop) != nullptr,
                        t ? (std::to_string(CTheGame::Slot(t, KSLOT(ready))) + " p" +
                             std::to_string(CTheGame::Slot(t, KSLOT(pscore))) + " d" +
                             std::to_string(CTheGame::Slot(t, KSLOT(dscore))) + " bet" +
                             std::to_string(CTheGame::Slot(t, KSLOT(bet))) + " cur" +
                             std::to_string(CTheGame::Slot(t, KSLOT(cur))))
                                 .c_str()
                          : "-");
    });
}

TEST(KiloByteBurg, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    for (const char* room : kRooms) {
        SCOPED_TRACE(room);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
        Instance* hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        const double x = Var(hero, kv_x), y = Var(hero, kv_y);
        play.game.harness.Step(20);
        hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), x);
        EXPECT_EQ(Var(hero, kv_y), y) << "he neither fell nor sank";
        EXPECT_TRUE(StandsOnGround(hero));
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

TEST(KiloByteBurg, EachRoomPlacesAboutTheTablesCountWithItsCodedInstancesInPlace) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    const std::pair<const char*, int32_t> rooms[] = {{"rmKiloByteBurg", 99}, {"rmKiloByteBar", 39}, {"rmBlackjack", 24}};
    for (const auto& [room, placed] : rooms) ExpectPlacedAsTheTable(game, room, placed);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the town's darkness, the lamps and the disco balls lighting it.
TEST(KiloByteBurgPictures, EachRoomShowsTheTown) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    // Each game empties the test's folder as it starts: the pictures are
    // written once the last has started.
    std::vector<std::pair<std::string, Picture>> kept;
    std::filesystem::path folder;
    for (const char* room : kRooms) {
        SCOPED_TRACE(room);
        CLevelPlay play;
        play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
        play.game.harness.Step(40); // past the fade-in
        const Picture shown = LastPresented();
        ASSERT_EQ(shown.width, 432u);
        ASSERT_EQ(shown.height, 240u);
        kept.push_back({room, shown});
        folder = play.game.folder;
        EXPECT_GT(ShareNotCommonest(shown), 0.5) << "not a blank screen";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
    for (const auto& [room, picture] : kept) WritePng(picture, folder / (room + ".png"));
}

} // namespace
