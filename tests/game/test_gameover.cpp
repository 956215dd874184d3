// The game-over screen: the last life lost in a level leads to it; it plays
// its jingle two steps after it starts, ignores every key, and 600 steps
// later silences everything and fades back to the title screen, from which
// a new game starts again.
#include <gtest/gtest.h>

#include "GamePictures.h"
#include "OpeningRoomsKit.h"
#include "WarpTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

constexpr int32_t kShift = 16;

// The tutorial after its banner, the hero on his last life: he is hurt
// with one point of health left and the game steps on until the game-over
// room shows. The step it showed, or -1.
int64_t LoseTheLastLife(CTheGame& game) {
    if (!StartNewGameIn(game, "rmTutorial")) return -1;
    game.harness.Step(70);
    Instance* hero = game.First(kr_obj_pelko);
    if (hero == nullptr) return -1;
    SetGlobal(gvar_midwayroom, KR(rmTutorial));
    SetGlobal(gvar_midwaylife, 0);
    SetGlobal(gvar_hp, 1);
    kb_event_user(hero, hero, 0);
    for (int32_t i = 0; i < 400; ++i) {
        game.harness.Step(1);
        if (CurrentRoom() == KR(rmGameOver)) return game.harness.StepsRun();
    }
    return -1;
}

TEST(GameOver, TheLastLifeLostShowsTheScreenThenTheTitle) {
    CTheGame game;
    const int64_t shown = LoseTheLastLife(game);
    ASSERT_GT(shown, 0) << game.harness.Error() << " room " << CurrentRoom();
    const auto screens = game.harness.Instances(KR(obj_gameover));
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(Var(screens[0], kv_x), 176);
    EXPECT_EQ(Var(screens[0], kv_y), 112);
    EXPECT_EQ(Var(screens[0], kv_sprite_index), KR(spr_gameover));
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr);
    EXPECT_EQ(game.First(kr_obj_camera), nullptr) << "no HUD";

    // The jingle on the second step of the room, once, not looped.
    const int64_t entered = shown; // the room started after this step
    auto jingles = [&] { return PlaysOf(game, "GameOver"); };
    game.harness.Step(1);
    EXPECT_TRUE(jingles().empty());
    game.harness.Step(1);
    ASSERT_EQ(jingles().size(), 1u);
    EXPECT_EQ(jingles()[0]->priority, 99);
    EXPECT_FALSE(jingles()[0]->loop);

    // No key does anything here.
    for (int32_t key : {kShift, kKeyEnter, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, 17}) {
        Tap(game, key);
        Tap(game, key);
    }
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty());

    // 600 steps after the jingle every sound stops and the fade begins (the
    // 600 are set by the jingle's alarm 0 and so counted down in its own
    // phase: the 601st step of the room); 30 steps later the title shows.
    kb_audio_play_sound(nullptr, nullptr, KR(Frostier), 99, 1);
    Instance* controller = game.First(kr_obj_persistent);
    ASSERT_NE(controller, nullptr);
    int64_t fade = -1;
    while (CurrentRoom() == KR(rmGameOver) && game.harness.StepsRun() - entered < 800) {
        game.harness.Step(1);
        if (fade < 0 && CTheGame::Slot(controller, KSLOT(mode)) != 0) fade = game.harness.StepsRun() - entered;
    }
    EXPECT_EQ(fade, 601);
    EXPECT_EQ(CurrentRoom(), KR(rmTitleScreen));
    EXPECT_EQ(game.harness.StepsRun() - entered - fade, 30);
    EXPECT_FALSE(Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(Frostier)))) << "everything stopped";
    EXPECT_FALSE(Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(GameOver))));

    // The title screen takes a new game again: File A, empty, starts the crawl.
    game.harness.Step(40);
    Tap(game, kShift);
    for (int32_t i = 0; i < 100 && CurrentRoom() != KR(rmIntro); ++i) game.harness.Step(1);
    EXPECT_EQ(CurrentRoom(), KR(rmIntro));
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The screen on the headless device: the words on black, the rest of the
// screen black.
TEST(GameOverPicture, ShowsItsWordsOnBlack) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_GT(LoseTheLastLife(game), 0) << game.harness.Error();
    game.harness.Step(60); // past the fade-in
    const Picture p = LastPresented();
    WritePng(p, game.folder / "gameover.png");
    ASSERT_EQ(p.width, 432u);
    ASSERT_EQ(p.height, 240u);
    size_t lit = 0, litOutside = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            if ((p.At(x, y) & 0xFFFFFF) == 0) continue;
            ++lit;
            if (x < 176 || x >= 176 + 76 || y < 112 || y >= 112 + 16) ++litOutside;
        }
    EXPECT_GT(lit, 100u) << "the words";
    EXPECT_EQ(litOutside, 0u) << "black around them";
}

} // namespace
