// The cut-scenes: the scene number left in midwaypoint picks the backdrop,
// the light, the music and the figures; the scene's script turns and walks
// the figures, speaks its lines through the message box, gives new places
// and sends the game on to the scene's room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "OpeningRoomsKit.h"
#include "WarpTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

constexpr int32_t kShift = 16;

// The game in the cut-scene room playing the scene, as its sender leaves
// it: the room's first step has run.
bool StartScene(CTheGame& game, double scene) {
    if (!game.Start()) return false;
    NewGame(game);
    // The track of the place the game comes from plays.
    kb_audio_play_sound(nullptr, nullptr, KR(Frostiest), 99, 1);
    SetGlobal(gvar_levelmusic, KR(Frostiest));
    SetGlobal(gvar_midwaypoint, scene);
    kb_room_goto(nullptr, nullptr, KR(rmCutscene));
    game.harness.Step(1);
    return CurrentRoom() == KR(rmCutscene);
}

// The open box read whole and closed: two presses for each page.
void CloseBox(CTheGame& game) {
    for (int32_t i = 0; i < 20 && game.First(kr_obj_messagebox) != nullptr; ++i) Tap(game, kShift);
}

Instance* Cutscene(CTheGame& game) { return game.First(kr_obj_cutscene); }
Instance* Figure(CTheGame& game) {
    Instance* scene = Cutscene(game);
    return scene == nullptr ? nullptr : Instance_FindById(int32_t(CTheGame::Slot(scene, KSLOT(rasko))));
}
std::string Text(Instance* inst, int32_t slot) { return CTheGame::Text(*Kit_SlotValue(inst, slot)); }

struct Said {
    int32_t mug;
    std::string line;
};

// What a scene did from its start until the game left the room: its lines
// with their portraits, each read whole and closed with Shift, the places
// it gave, and the room it went to.
struct SceneRun {
    std::vector<Said> lines;
    std::vector<std::string> places;
    int32_t room = -1;
    int64_t steps = 0;
};

SceneRun PlayScene(CTheGame& game, int64_t limit = 3000) {
    SceneRun run;
    std::set<int32_t> boxes, gifts;
    const int64_t start = game.harness.StepsRun();
    while (CurrentRoom() == KR(rmCutscene) && game.harness.StepsRun() - start < limit) {
        for (Instance* gift : game.harness.Instances(KR(obj_gotgift)))
            if (gifts.insert(gift->id).second) {
                EXPECT_EQ(CTheGame::Slot(gift, KSLOT(gift)), 3);
                run.places.push_back(Text(gift, KSLOT(thegift)));
            }
        Instance* box = game.First(kr_obj_messagebox);
        if (box != nullptr && boxes.insert(box->id).second) {
            run.lines.push_back({int32_t(CTheGame::Slot(box, KSLOT(mug))), Text(box, KSLOT(varmsg))});
            game.harness.Step(1);
            CloseBox(game);
            continue;
        }
        game.harness.Step(1);
    }
    run.room = CurrentRoom();
    run.steps = game.harness.StepsRun() - start;
    return run;
}

// The first visit's scene, as the crawl leaves it: the hero on the snowy
// field turns about, says his line, walks off to the right, and the game
// goes on to the tutorial.
TEST(Cutscene, TheFirstScenesHeroLooksAboutSpeaksAndWalksOffToTheTutorial) {
    CTheGame game;
    ASSERT_TRUE(StartScene(game, 0)) << game.harness.Error();
    Instance* scene = Cutscene(game);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CTheGame::Slot(scene, KSLOT(scene)), 0);
    EXPECT_EQ(CTheGame::Global(gvar_midwaypoint), -1) << "no checkpoint left over";
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3);
    EXPECT_EQ(View(kv_view_xview), 0);
    EXPECT_EQ(CTheGame::Global(gvar_levelmusic), KR(Frosty));
    EXPECT_EQ(Plays(game, "Frosty"), 1);
    EXPECT_TRUE(game.harness.SoundsPlayed().back().loop);
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), KR(rmTutorial));
    Instance* darkness = game.First(kr_obj_darkness);
    ASSERT_NE(darkness, nullptr);
    EXPECT_EQ(CTheGame::Slot(darkness, KSLOT(ambientlight)), kb_make_colour_rgb(nullptr, nullptr, 10, 20, 60));
    const auto actors = game.harness.Instances(KR(obj_actor));
    ASSERT_EQ(actors.size(), 1u);
    Instance* hero = actors[0];
    EXPECT_EQ(Var(hero, kv_x), 216);
    EXPECT_EQ(Var(hero, kv_y), 176);
    EXPECT_EQ(Var(hero, kv_sprite_index), KR(spr_pelko_big_walk)) << "the walk of his form";

    // He turns on the 60th step of the room and every 10 steps after,
    // speaks 50 steps after the fourth turn.
    const int64_t entered = game.harness.StepsRun(); // the room started after this step
    std::vector<int64_t> turns;
    double facing = Var(hero, kv_image_xscale);
    while (game.First(kr_obj_messagebox) == nullptr && game.harness.StepsRun() - entered < 400) {
        game.harness.Step(1);
        if (Var(hero, kv_image_xscale) != facing) turns.push_back(game.harness.StepsRun() - entered);
        facing = Var(hero, kv_image_xscale);
    }
    ASSERT_EQ(turns.size(), 4u);
    EXPECT_EQ(turns[0], 60);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(turns[i] - turns[i - 1], 10);
    EXPECT_EQ(facing, 1) << "back as he stood";
    EXPECT_EQ(game.harness.StepsRun() - entered - turns[3], 50) << "the line";
    Instance* box = game.First(kr_obj_messagebox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_pelkomug));
    EXPECT_NE(Text(box, KSLOT(varmsg)).find("vortane"), std::string::npos);
    EXPECT_EQ(game.harness.Instances(KR(obj_actor)).size(), 0u) << "the scene stands still while he speaks";

    // The line read and closed: 60 steps later he walks off to the right,
    // 100 after that the fade starts, 30 more and the tutorial shows.
    game.harness.Step(1);
    CloseBox(game);
    const int64_t closed = game.harness.StepsRun();
    int64_t walked = -1, left = -1;
    while (CurrentRoom() == KR(rmCutscene) && game.harness.StepsRun() - closed < 400) {
        game.harness.Step(1);
        Instance* actor = game.First(kr_obj_actor);
        if (walked < 0 && actor != nullptr && Var(actor, kv_hspeed) != 0) {
            walked = game.harness.StepsRun() - closed;
            EXPECT_EQ(Var(actor, kv_hspeed), 1.5);
        }
        if (left < 0 && CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(mode)) != 0)
            left = game.harness.StepsRun() - closed;
    }
    EXPECT_NEAR(double(walked), 60, 1);
    EXPECT_EQ(left - walked, 100);
    EXPECT_EQ(CurrentRoom(), KR(rmTutorial));
    EXPECT_EQ(game.harness.StepsRun() - closed - left, 30) << "the controller's fade";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Each scene's stage: which backdrop the view shows, its picture, the light,
// the music and the second figure.
TEST(Cutscene, EachSceneSetsItsStage) {
    const struct {
        double scene;
        double viewX;
        const char* background; // "" the room's own
        const char* music;
        double red, green, blue;
        double figureX, figureY, frame, facing; // figureX 0: none
        bool actor;
        const char* leadsTo;
    } scenes[] = {
        {1, 0, "bg_snowhills", "Frostier", 10, 20, 60, 216, 176, 8, 1, false, "rmAuroraHeights"},
        {2, 432, "bg_nightsky_0", "Dance", 20, 90, 10, 648, 176, 8, 1, false, "rmKaleidoscopeNetwork"},
        {3, 864, "bg_mountains", "Baw", 60, 10, 20, 1080, 144, 8, 1, false, "rmVortaneHorizon"},
        {4, 1296, "bg_whitepalace", "Shrine", 15, 25, 65, 1584, 176, 1, -1, true, "rmMapScreen"},
        {5, 1296, "bg_whitepalace", "Shrine", 25, 65, 15, 1584, 176, 3, -1, true, "rmMapScreen"},
        {6, 1296, "bg_whitepalace", "Shrine", 65, 15, 25, 1584, 176, 0, -1, true, "rmMapScreen"},
        {7, 1296, "bg_whitepalace", "Frostier", 25, 25, 25, 1584, 176, 8, -1, true, "rmMapScreen"},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        CTheGame game;
        ASSERT_TRUE(StartScene(game, s.scene)) << game.harness.Error();
        EXPECT_EQ(View(kv_view_xview), s.viewX);
        EXPECT_EQ(Var(nullptr, kv_background_index, 0), game.manifest.Find("background", s.background));
        EXPECT_EQ(CTheGame::Global(gvar_levelmusic), game.manifest.Find("sound", s.music));
        EXPECT_EQ(Plays(game, s.music), 1);
        Instance* darkness = game.First(kr_obj_darkness);
        ASSERT_NE(darkness, nullptr);
        EXPECT_EQ(CTheGame::Slot(darkness, KSLOT(ambientlight)),
                  kb_make_colour_rgb(nullptr, nullptr, s.red, s.green, s.blue));
        Instance* figure = Figure(game);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->object_index, KR(obj_solidtop));
        EXPECT_EQ(Var(figure, kv_x), s.figureX);
        EXPECT_EQ(Var(figure, kv_y), s.figureY);
        EXPECT_EQ(Var(figure, kv_visible), 1);
        EXPECT_EQ(Var(figure, kv_sprite_index), KR(spr_nibo));
        EXPECT_EQ(Var(figure, kv_image_index), s.frame);
        EXPECT_EQ(Var(figure, kv_image_speed), 0);
        EXPECT_EQ(Var(figure, kv_image_xscale), s.facing);
        const auto actors = game.harness.Instances(KR(obj_actor));
        ASSERT_EQ(actors.size(), s.actor ? 1u : 0u);
        if (s.actor) {
            EXPECT_EQ(Var(actors[0], kv_x), 1440);
            EXPECT_EQ(Var(actors[0], kv_y), 176);
        }
        // The night sky's animator takes its four pictures.
        Instance* animator = game.First(kr_obj_bganimator);
        ASSERT_EQ(animator != nullptr, s.scene == 2);
        if (animator != nullptr) {
            const char* const frames[] = {"bg_nightsky_0", "bg_nightsky_1", "bg_nightsky_2", "bg_nightsky_1"};
            for (int32_t i = 0; i < 4; ++i) {
                CLocal frame;
                Kit_ArrayGet(*Kit_SlotValue(animator, KSLOT(anibg)), 0, i, frame.Get());
                EXPECT_EQ(frame.Real(), game.manifest.Find("background", frames[i])) << i;
            }
        }
        EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_persistent), KSLOT(goto)), game.manifest.Find("room", s.leadsTo));
    }
}

// Every scene played through to its end: its lines with their speakers, the
// places it gives, and the room it leads to. A number that is no scene
// plays nothing and stays.
TEST(Cutscene, EachSceneSpeaksItsLinesGivesItsPlacesAndLeadsOn) {
    // The speakers: the hero, Rasko, and the blue, green and red villagers.
    enum { H, R, B, G, V };
    const struct {
        double scene;
        std::vector<int32_t> speakers;
        std::vector<std::string> places;
        const char* leadsTo;
    } scenes[] = {
        {0, {H}, {}, "rmTutorial"},
        {1, {R, R}, {}, "rmAuroraHeights"},
        {2, {R}, {}, "rmKaleidoscopeNetwork"},
        {3, {R}, {}, "rmVortaneHorizon"},
        {4, {H, B, H, B, H}, {"kilo byte burg"}, "rmMapScreen"},
        {5, {H, G, H}, {"under byte village"}, "rmMapScreen"},
        {6, {H, V, H}, {"palace of luminosity"}, "rmMapScreen"},
        {7, {H, R, H, R, H}, {}, "rmMapScreen"},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        CTheGame game;
        ASSERT_TRUE(StartScene(game, s.scene)) << game.harness.Error();
        const int32_t mugs[] = {KR(spr_pelkomug), KR(spr_raskomug), KR(spr_nibomug_blue), KR(spr_nibomug_green),
                                KR(spr_nibomug_red)};
        const SceneRun run = PlayScene(game);
        EXPECT_EQ(run.room, game.manifest.Find("room", s.leadsTo));
        ASSERT_EQ(run.lines.size(), s.speakers.size());
        for (size_t i = 0; i < s.speakers.size(); ++i) {
            EXPECT_EQ(run.lines[i].mug, mugs[s.speakers[i]]) << run.lines[i].line;
            EXPECT_GT(run.lines[i].line.size(), 20u) << "a line of its own";
            EXPECT_EQ(run.lines[i].line.find("Message not set"), std::string::npos);
        }
        EXPECT_EQ(run.places, s.places);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
    CTheGame game;
    ASSERT_TRUE(StartScene(game, 9)) << game.harness.Error();
    const SceneRun run = PlayScene(game, 600);
    EXPECT_EQ(run.room, KR(rmCutscene));
    EXPECT_TRUE(run.lines.empty());
    EXPECT_GE(CTheGame::Slot(Cutscene(game), KSLOT(cut)), 9) << "the alarm goes on every 60 steps";
}

// Scenes 4 to 7 end with the hero walking off to the left; an actor shows
// his standing pose while still and plays the walk backwards to the left.
TEST(Cutscene, ThePalaceScenesEndWithTheHeroWalkingOffToTheLeft) {
    CTheGame game;
    ASSERT_TRUE(StartScene(game, 5)) << game.harness.Error();
    Instance* actor = game.First(kr_obj_actor);
    ASSERT_NE(actor, nullptr);
    SetVar(actor, kv_image_index, 3);
    game.harness.Step(1);
    EXPECT_EQ(Var(actor, kv_image_index), 0) << "standing";
    // Through the three lines and the place, to the walk.
    int32_t closed = 0;
    while (closed < 3 && game.harness.StepsRun() < 3000) {
        game.harness.Step(1);
        if (game.First(kr_obj_messagebox) == nullptr) continue;
        game.harness.Step(1);
        CloseBox(game);
        ++closed;
    }
    for (int32_t i = 0; i < 70 && Var(actor, kv_hspeed) == 0; ++i) game.harness.Step(1);
    EXPECT_EQ(Var(actor, kv_hspeed), -1.5);
    EXPECT_EQ(Var(actor, kv_image_xscale), -1);
    game.harness.Step(1);
    EXPECT_FLOAT_EQ(Var(actor, kv_image_speed), -0.15) << "the walk played backwards";
}

// A track the scene wants that already plays goes on; the red switch's
// timer tune stops.
TEST(Cutscene, KeepsItsTrackPlayingAndStopsTheSwitchTimer) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewGame(game);
    kb_audio_play_sound(nullptr, nullptr, KR(Shrine), 99, 1);
    SetGlobal(gvar_levelmusic, KR(Shrine));
    kb_audio_play_sound(nullptr, nullptr, KR(Timer), 99, 1);
    game.harness.Step(1);
    SetGlobal(gvar_midwaypoint, 4);
    kb_room_goto(nullptr, nullptr, KR(rmCutscene));
    game.harness.Step(2);
    ASSERT_EQ(CurrentRoom(), KR(rmCutscene));
    EXPECT_EQ(Plays(game, "Shrine"), 1) << "not started again";
    EXPECT_TRUE(Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(Shrine))));
    EXPECT_FALSE(Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(Timer))));
}

// The first scene's stage and its line on the headless device, kept as
// PNG files: a snowy field under the stars with the hero on it, and the
// box with his portrait over the frozen still.
TEST(CutscenePictures, TheFirstSceneAndItsLineLookRight) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(StartScene(game, 0)) << game.harness.Error();
    game.harness.Step(50);
    const Picture stage = LastPresented();
    WritePng(stage, game.folder / "cutscene-stage.png");
    ASSERT_EQ(stage.width, 432u);
    EXPECT_GT(ShareNotCommonest(stage), 0.3) << "a scene, not a blank screen";
    while (game.First(kr_obj_messagebox) == nullptr && game.harness.StepsRun() < 400) game.harness.Step(1);
    game.harness.Step(200); // the page complete
    const Picture line = LastPresented();
    WritePng(line, game.folder / "cutscene-line.png");
    EXPECT_LT(ShareDiffering(stage, line, 0, 0, 432, 170), 0.1) << "the still of the scene above the box";
    EXPECT_GT(ShareDiffering(stage, line, 36, 182, 396, 238), 0.3) << "the box";
    EXPECT_GT(ShareDiffering(stage, line, 86, 184, 300, 232), 0.3) << "its text";
}

} // namespace

namespace {

// The other scenes' stages, kept as PNG files: each backdrop unlike the
// first scene's field, with its figures standing on its ground.
TEST(CutscenePictures, EachScenesStageShowsItsBackdropAndFigures) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    Picture field;
    for (const double scene : {0.0, 1.0, 2.0, 3.0, 4.0, 7.0}) {
        SCOPED_TRACE(scene);
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(StartScene(game, scene)) << game.harness.Error();
        game.harness.Step(50);
        const Picture stage = LastPresented();
        WritePng(stage, game.folder / ("scene-" + std::to_string(int32_t(scene)) + ".png"));
        ASSERT_EQ(stage.width, 432u);
        EXPECT_GT(ShareNotCommonest(stage), 0.2) << "a scene, not a blank screen";
        if (scene == 0) {
            field = stage;
        } else if (scene != 1) {
            EXPECT_GT(ShareDiffering(field, stage, 0, 0, 432, 170), 0.3) << "another backdrop";
        }
    }
}

} // namespace
