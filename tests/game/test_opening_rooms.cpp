// The rooms of the story's opening: the cut-scene room, the tutorial, the
// home town and its shop. Each starts without a run-time error with the
// hero on the ground; the tutorial is played through by its key script
// from its start to the pipe that leads into the town; the town's door
// leads into the shop and the shop's door back out before it, and the
// town's balloon back to the world map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "OpeningRoomsKit.h"
#include "shared/HeadlessGL.h"

namespace {

// A level entered afresh stands frozen under its start banner this long.
constexpr int64_t kBannerSteps = 60;

// The trace of a scripted play through rooms one after another, printed
// when VORTANE_TRACE names them ("rmFrostByteTown,rmFrostByteShop", a room
// with a script of another name "rmFrostByteTown:rmFrostByteTown-balloon"): a tool
// for whoever changes a room and must fit its key script again. Each
// room's script starts when the game enters that room.
TEST(OpeningRooms, TraceOfAScript) {
    const char* names = std::getenv("VORTANE_TRACE");
    if (names == nullptr) GTEST_SKIP() << "set VORTANE_TRACE to rooms";
    std::vector<std::string> rooms;
    std::stringstream list(names);
    for (std::string r; std::getline(list, r, ',');) rooms.push_back(r);
    const char* steps = std::getenv("VORTANE_TRACE_STEPS");
    // A room's script is the room's own file, or the one named after a ":".
    auto room = [](const std::string& r) { return r.substr(0, r.find(':')); };
    auto script = [](const std::string& r) { return r.find(':') == std::string::npos ? r : r.substr(r.find(':') + 1); };
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, room(rooms[0]))) << game.harness.Error();
    PressScript(game, KeyScript(script(rooms[0])));
    size_t at = 0;
    int64_t entry = game.harness.StepsRun();
    for (int64_t s = 0; s < (steps != nullptr ? std::atoll(steps) : 600); ++s) {
        game.harness.Step(1);
        if (at + 1 < rooms.size() && CurrentRoom() == game.manifest.Find("room", room(rooms[at + 1]))) {
            PressScript(game, KeyScript(script(rooms[++at])));
            entry = game.harness.StepsRun();
        }
        Instance* hero = game.First(kr_obj_pelko);
        Instance* wumpet = game.First(kr_obj_wumpet);
        std::printf("%s %lld room %d hero %s %.1f %.1f hs %.2f vs %.2f score %.0f coins %.0f hp %.0f wumpet %.1f %.1f\n",
                    rooms[at].c_str(), (long long)(game.harness.StepsRun() - entry), CurrentRoom(), hero ? "at" : "--",
                    hero ? Var(hero, kv_x) : 0.0, hero ? Var(hero, kv_y) : 0.0, hero ? Var(hero, kv_hspeed) : 0.0,
                    hero ? Var(hero, kv_vspeed) : 0.0, Var(nullptr, kv_score), CTheGame::Global(gvar_coins),
                    CTheGame::Global(gvar_hp), wumpet ? Var(wumpet, kv_x) : -1.0, wumpet ? Var(wumpet, kv_y) : -1.0);
    }
    for (const auto& d : game.dialogs.dialogs) std::printf("dialog: %s\n", d.text.c_str());
}

// Every room the hero walks in starts cleanly, the hero on the ground where
// the room puts him, with the level's camera and its music.
TEST(OpeningRooms, EachRoomStartsWithTheHeroOnTheGround) {
    const struct {
        const char* room;
        double x, y; // where the hero stands
    } cases[] = {{"rmTutorial", 48, 304}, {"rmFrostByteTown", 48, 192}, {"rmFrostByteShop", 64, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        CTheGame game;
        ASSERT_TRUE(StartNewGameIn(game, c.room)) << game.harness.Error();
        game.harness.Step(kBannerSteps + 10);
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), c.x);
        EXPECT_EQ(Var(hero, kv_y), c.y);
        EXPECT_EQ(Var(hero, kv_vspeed), 0);
        EXPECT_TRUE(StandsOnGround(hero));
        EXPECT_EQ(game.harness.Instances(KR(obj_camera)).size(), 1u);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// Steps until the game is in the room, at most limit: whether it got there.
bool PlayInto(CTheGame& game, const std::string& room, int64_t limit) {
    const int32_t index = game.manifest.Find("room", room);
    for (int64_t n = 0; n < limit && CurrentRoom() != index; ++n) game.harness.Step(1);
    return CurrentRoom() == index;
}

// The tutorial from the start of a new game to the town: the key moments of
// its script, counted from the room's entry, with the score and coins then.
TEST(OpeningRooms, TheTutorialPlaysThroughIntoTheTown) {
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, "rmTutorial")) << game.harness.Error();
    const int64_t entry = game.harness.StepsRun();
    PressScript(game, KeyScript("rmTutorial"));
    const struct {
        int64_t step;
        const char* moment;
        double score, coins;
        int32_t wumpet; // 1 in sight, 0 gone though in sight, -1 out of sight (frozen by the camera)
    } moments[] = {
        {230, "the trail of coins walked", 500, 5, -1},
        {480, "over the stump, up the hill, the coin block bumped", 1300, 14, -1},
        {740, "jumping at the wumpet", 1500, 15, 1},
        {770, "the wumpet stomped", 1600, 15, 0},
        {1200, "over the pit, the detector and the gem plateau, its block bumped", 2200, 21, -1},
        {1250, "over the gap, above the pipe", 2400, 23, -1},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        game.harness.Step(entry + m.step - game.harness.StepsRun());
        ASSERT_EQ(CurrentRoom(), KR(rmTutorial));
        ASSERT_NE(game.First(kr_obj_pelko), nullptr) << "the hero lives";
        EXPECT_EQ(Var(nullptr, kv_score), m.score);
        EXPECT_EQ(CTheGame::Global(gvar_coins), m.coins);
        if (m.wumpet >= 0) {
            EXPECT_EQ(game.First(kr_obj_wumpet) != nullptr, m.wumpet == 1);
        }
        EXPECT_EQ(CTheGame::Global(gvar_hp), 4) << "never hurt";
    }
    // Down the pipe: the traveller, then the fade, then the town.
    game.harness.Step(10);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr);
    EXPECT_NE(game.First(kr_obj_warppelko), nullptr);
    ASSERT_TRUE(PlayInto(game, "rmFrostByteTown", 200));
    game.harness.Step(5);
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), 48) << "where the town puts him";
    EXPECT_TRUE(StandsOnGround(hero));
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 0u) << "the same attempt: no new banner";
    EXPECT_EQ(Var(nullptr, kv_score), 2400);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 23);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// From the street through the shop's door, a walk to the villagers and
// back out through the same door: the hero stands before the shop again,
// and the town's track plays on through both rooms.
TEST(OpeningRooms, TheShopsDoorLeadsInFromTheTownAndBackOut) {
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
    PressScript(game, KeyScript("rmFrostByteTown"));
    ASSERT_TRUE(PlayInto(game, "rmFrostByteShop", 600));
    PressScript(game, KeyScript("rmFrostByteShop"));
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), 64) << "in at the shop's door";
    EXPECT_EQ(Var(hero, kv_y), 128);
    game.harness.Step(200);
    EXPECT_EQ(CurrentRoom(), KR(rmFrostByteShop));
    ASSERT_TRUE(PlayInto(game, "rmFrostByteTown", 300));
    game.harness.Step(2);
    hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), 368) << "out before the shop's door";
    EXPECT_EQ(Var(hero, kv_y), 160);
    EXPECT_TRUE(StandsOnGround(hero));
    EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
    EXPECT_EQ(Plays(game, "Frostiest"), 1) << "one track without a break";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Along the street to its east end and into the balloon, which rises out
// of the view and takes the game back to the world map.
TEST(OpeningRooms, TheTownIsLeftForTheMapByItsBalloon) {
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
    const int64_t entry = game.harness.StepsRun();
    PressScript(game, KeyScript("rmFrostByteTown-balloon"));
    game.harness.Step(entry + 780 - game.harness.StepsRun());
    Instance* balloon = game.First(kr_obj_balloon);
    ASSERT_NE(balloon, nullptr);
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_vspeed), 0) << "standing in the basket";
    EXPECT_LT(std::abs(Var(hero, kv_x) - Var(balloon, kv_x)), 24);
    game.harness.Step(20);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr) << "aboard";
    EXPECT_EQ(CTheGame::Slot(balloon, KSLOT(moving)), 1);
    ASSERT_TRUE(PlayInto(game, "rmMapScreen", 400));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The cut-scenes' room stands with ground under every place a figure of
// the scenes stands on, on each of its four backdrops; nothing plays in it.
TEST(OpeningRooms, TheCutsceneStageHasGroundUnderItsFigures) {
    CTheGame game;
    ASSERT_TRUE(StartNewGameIn(game, "rmCutscene")) << game.harness.Error();
    game.harness.Step(30);
    EXPECT_EQ(CurrentRoom(), KR(rmCutscene));
    EXPECT_EQ(game.First(kr_obj_camera), nullptr) << "no level camera, no HUD";
    // The figures' feet: a figure 32 tall placed at y stands at y + 32.
    const double figures[][2] = {{216, 176}, {648, 176}, {1080, 144}, {1440, 176}, {1584, 176}};
    for (const auto& f : figures) {
        SCOPED_TRACE(f[0]);
        const double feet = f[1] + 32;
        EXPECT_GE(kb_collision_point(nullptr, nullptr, f[0], feet, KR(obj_solidtop), 1, 0), 0) << "ground under him";
        EXPECT_LT(kb_collision_point(nullptr, nullptr, f[0], feet - 1, KR(obj_solidtop), 1, 0), 0) << "and not in it";
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// How many different colours a picture shows in a box (right and bottom
// excluded).
size_t ColoursIn(const Picture& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    std::set<uint32_t> seen;
    for (uint32_t y = top; y < bottom && y < p.height; ++y)
        for (uint32_t x = left; x < right && x < p.width; ++x) seen.insert(p.At(x, y) & 0xFFFFFFu);
    return seen.size();
}

size_t PixelsDifferingIn(const Picture& a, const Picture& b, uint32_t left, uint32_t top, uint32_t right,
                         uint32_t bottom) {
    size_t n = 0;
    for (uint32_t y = top; y < bottom && y < a.height; ++y)
        for (uint32_t x = left; x < right && x < a.width; ++x) n += PixelsDiffer(a.At(x, y), b.At(x, y));
    return n;
}

// A picture of each room on the headless device, kept as a PNG in the
// test's own folder of pictures: each shows a scene of many colours, and the level rooms
// their HUD (the health, score and coins along the top), which goes when
// the camera hides it.
TEST(OpeningRooms, EachRoomPicturesAsAScene) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    const struct {
        const char* picture;
        const char* room;
        const char* script;  // the room's script, "" none
        const char* through; // the room whose script leads in, or ""
        int64_t steps;       // of the room's own script before the picture
        bool hud;
    } cases[] = {
        {"rmCutscene", "rmCutscene", "", "", 40, false},
        {"rmTutorial", "rmTutorial", "rmTutorial", "", 480, true},
        {"rmFrostByteTown", "rmFrostByteTown", "rmFrostByteTown", "", 300, true},
        {"rmFrostByteTown-balloon", "rmFrostByteTown", "rmFrostByteTown-balloon", "", 780, true},
        {"rmFrostByteShop", "rmFrostByteShop", "rmFrostByteShop", "rmFrostByteTown", 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        if (*c.through != 0) {
            ASSERT_TRUE(StartNewGameIn(game, c.through)) << game.harness.Error();
            PressScript(game, KeyScript(c.through));
            ASSERT_TRUE(PlayInto(game, c.room, 600));
        } else {
            ASSERT_TRUE(StartNewGameIn(game, c.room)) << game.harness.Error();
        }
        if (*c.script != 0) PressScript(game, KeyScript(c.script));
        game.harness.Step(c.steps);
        for (Instance* i : game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
        // The scene itself, under a darkness made white (its own pictures show it).
        if (Instance* darkness = game.First(kr_obj_darkness)) SetSlot(darkness, KSLOT(ambientlight), kWhite);
        game.harness.Step(1);
        const Picture shown = LastPresented();
        ASSERT_FALSE(shown.pixels.empty());
        WritePng(shown, TestFolder("pictures") / (std::string(c.picture) + ".png"));
        EXPECT_GT(ColoursIn(shown, 0, 40, shown.width, shown.height), 40u) << "a scene, not a blank";
        if (!c.hud) continue;
        Instance* camera = game.First(kr_obj_camera);
        ASSERT_NE(camera, nullptr);
        SetSlot(camera, KSLOT(docamera), 1);
        game.harness.Step(1);
        const Picture hidden = LastPresented();
        SetSlot(camera, KSLOT(docamera), 0);
        EXPECT_GT(PixelsDifferingIn(shown, hidden, 0, 0, 40, 16), 20u) << "the health meter";
        EXPECT_GT(PixelsDifferingIn(shown, hidden, 360, 0, shown.width, 32), 40u) << "the score and coins";
    }
}

} // namespace
