// The level camera: one a room, the HUD it draws, the hero held inside the
// view, the run meter, and what the last room carried over.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameTestKit.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Texture.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

namespace {

void HeroHoldsStill(Instance*, Instance*) {}

// A level room 960 wide with a camera and a hero on the left, standing on
// the ground. The hero's own movement is left out, so that the tests steer
// its speed and running state themselves. With heroFirst the hero comes
// before the camera in the room's list: its create event has run by the
// time the camera hands it what it carries.
int32_t AddLevel(CTheGame& game, const char* name, bool twoCameras = false, bool heroFirst = false) {
    std::vector<std::string> rows(15, std::string(60, '.'));
    const int32_t cameraRow = heroFirst ? 14 : 0;
    rows[cameraRow][0] = 'c';
    if (twoCameras) rows[cameraRow][1] = 'c';
    rows[10][4] = 'p';
    rows[12] = std::string(60, '#');
    game.SetCode("kls_Object_obj_pelko_Other_12", HeroHoldsStill);
    return game.AddRoom(name, rows, 16, {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'#', "obj_solid"}});
}

// Starts the game and enters the room once the globals are set.
template <class Setup>
bool Enter(CTheGame& game, const char* room, Setup setup) {
    if (!game.Start()) return false;
    setup();
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", room));
    game.harness.Step(1);
    return Var(nullptr, kv_room) == game.manifest.Find("room", room);
}
bool Enter(CTheGame& game, const char* room) {
    return Enter(game, room, [] {});
}

// The frame of the sprite that a quad drawn on the screen with its top-left
// corner at (x, y) shows, told by its top-left texel; -1 when none.
int32_t FrameAt(const CRecordingDevice& device, int32_t sprite, float x, float y) {
    const CSprite* s = Sprite_Get(sprite);
    for (const CRecordingDevice::Draw& d : device.draws) {
        if (d.target != device.BackBuffer() || d.stride != 24) continue;
        for (size_t q = 0; q + 6 * 24 <= d.vertices.size(); q += 6 * 24) {
            float x0 = 1e9f, y0 = 1e9f, u0 = 1e9f, v0 = 1e9f;
            for (size_t v = 0; v < 6; ++v) {
                float p[2], t[2];
                std::memcpy(p, &d.vertices[q + v * 24], 8);
                std::memcpy(t, &d.vertices[q + v * 24 + 16], 8);
                x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), u0 = std::min(u0, t[0]), v0 = std::min(v0, t[1]);
            }
            if (std::fabs(x0 - x) >= 1 || std::fabs(y0 - y) >= 1) continue;
            for (int32_t f = 0; f < s->GetNumber(); ++f) {
                const TexturePageEntry* e = s->GetPageEntry(f);
                const TextureEntry* page = Texture_GetEntry(e->texture);
                if (page == nullptr || d.texture != page->texture->texture) continue;
                if (std::fabs(u0 / page->texelWidth - e->sourceX) < 1 && std::fabs(v0 / page->texelHeight - e->sourceY) < 1)
                    return f;
            }
        }
    }
    return -1;
}

TEST(Camera, ASecondCameraInTheRoomRemovesItself) {
    CTheGame game;
    AddLevel(game, "rmTwoCameras", true);
    ASSERT_TRUE(Enter(game, "rmTwoCameras")) << game.harness.Error();
    EXPECT_EQ(game.harness.Instances(KR(obj_camera)).size(), 1u);
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_camera));
    EXPECT_EQ(game.harness.Instances(KR(obj_camera)).size(), 1u);
    EXPECT_TRUE(game.dialogs.dialogs.empty());
}

// The HUD, from the fourth step on: health, the seven-digit score, the coin
// count ending at x 430 with its icon 18 pixels before it, and the meter.
TEST(Camera, TheHudDrawsItsPartsWhereThePlayerExpectsThem) {
    const struct {
        int32_t coins;
        float icon, firstDigit;
        int32_t hp, meter;
    } cases[] = {{7, 404, 422, 0, 7}, {42, 396, 414, 3, 0}, {123, 388, 406, 1, 4}, {1234, 380, 398, 4, 6}};
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmHud");
        ASSERT_TRUE(Enter(game, "rmHud", [&] {
            SetGlobal(gvar_coins, c.coins);
            SetGlobal(gvar_hp, c.hp);
        })) << game.harness.Error();
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        // The room's first draw and its steps 1 and 2 show no HUD; step 3's alarm 4 frees the camera.
        const auto hudDrawn = [&] {
            device->draws.clear();
            game.harness.Step(1);
            const std::vector<ScreenQuad> quads = ScreenQuads(*device);
            return std::any_of(quads.begin(), quads.end(),
                               [](const ScreenQuad& q) { return q.alpha == 204 && q.y >= 1 && q.y < 30; });
        };
        EXPECT_FALSE(hudDrawn()) << "no HUD while the camera is locked";
        EXPECT_FALSE(hudDrawn()) << "no HUD while the camera is locked";
        EXPECT_TRUE(hudDrawn()) << "the HUD from step 3 on";

        game.harness.Step(1);
        SetSlot(game.First(kr_obj_camera), KSLOT(pmeter), c.meter);
        device->draws.clear();
        game.harness.Step(1);
        const std::vector<ScreenQuad> quads = ScreenQuads(*device);
        auto found = [&](float x, float y, float w, float h) {
            return std::any_of(quads.begin(), quads.end(), [&](const ScreenQuad& q) {
                return std::fabs(q.x - x) < 1 && std::fabs(q.y - y) < 1 && std::fabs(q.width - w) < 1 &&
                       std::fabs(q.height - h) < 1 && q.alpha == 204;
            });
        };
        const int32_t digits = int32_t(std::to_string(c.coins).size());
        SCOPED_TRACE(c.coins);
        EXPECT_TRUE(found(2, 2, 37, 37)) << "the health meter";
        for (int32_t i = 0; i < 7; ++i) EXPECT_TRUE(found(374.0f + 8 * i, 4, 8, 8)) << "score digit " << i;
        EXPECT_TRUE(found(c.icon, 17, 14, 8)) << "the coin icon";
        for (int32_t i = 0; i < digits; ++i) EXPECT_TRUE(found(c.firstDigit + 8 * i, 17, 8, 8)) << "coin digit " << i;
        EXPECT_FLOAT_EQ(c.firstDigit + 8 * digits, 430);
        EXPECT_TRUE(found(16, 228, 64, 8)) << "the run meter";
        EXPECT_EQ(FrameAt(*device, KR(spr_healthmeter), 2, 2), c.hp) << "health's frame";
        EXPECT_EQ(FrameAt(*device, KR(spr_pmeter), 16, 228), c.meter) << "the meter's frame";
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// Where the hero stands after the step's motion, with its speed: held 5
// pixels inside either edge of the view while the camera is free.
TEST(Camera, TheHeroIsHeldInsideTheViewWhileTheCameraIsFree) {
    const struct {
        double at, hspeed;   // after the motion, from the view's left edge
        double x, kept;      // where the end step leaves it, and its hspeed
        bool locked;         // docamera still 1
    } cases[] = {
        {3, -2, 5, 0, false}, {3, 2, 5, 2, false},   {429, 2, 427, 0, false}, {429, -2, 427, -2, false},
        {5, -2, 5, -2, false}, {427, 2, 427, 2, false}, {3, -2, 3, -2, true},  {440, 2, 440, 2, true},
    };
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmClamp");
        ASSERT_TRUE(Enter(game, "rmClamp")) << game.harness.Error();
        game.harness.Step(c.locked ? 0 : 4);
        Instance* camera = game.First(kr_obj_camera);
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(hero, nullptr);
        ASSERT_EQ(CTheGame::Slot(camera, KSLOT(docamera)), c.locked ? 1 : 0);
        SetView(kv_view_xview, 100);
        SetVar(hero, kv_x, 100 + c.at - c.hspeed);
        SetVar(hero, kv_hspeed, c.hspeed);
        game.harness.Step(1);
        SCOPED_TRACE(testing::Message() << "at +" << c.at << " moving " << c.hspeed << (c.locked ? " locked" : ""));
        EXPECT_DOUBLE_EQ(Var(hero, kv_x), 100 + c.x);
        EXPECT_DOUBLE_EQ(Var(hero, kv_hspeed), c.kept);
        EXPECT_DOUBLE_EQ(Var(camera, kv_x), 100 + c.at) << "the camera took the hero's place before holding it";
        EXPECT_DOUBLE_EQ(Var(nullptr, kv_background_x, 0), 50) << "the first background at half the view's speed";
    }
}

// The meter fills one unit per 15 steps of running, flashes 6 and 7 every 7
// steps while full and the hero is in the air, and drops to 5 once the hero
// stands; without running it drains one unit per 45 steps.
TEST(Camera, TheRunMeterFillsFlashesAndDrains) {
    CTheGame game;
    AddLevel(game, "rmMeter");
    ASSERT_TRUE(Enter(game, "rmMeter")) << game.harness.Error();
    Instance* camera = game.First(kr_obj_camera);
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(hero, nullptr);
    SetSlot(hero, KSLOT(isrun), 1);
    // The camera was made on step 0; its alarm 7 fires on steps 15, 30 ... 90.
    std::vector<double> meter;
    for (int step = 1; step <= 90; ++step) {
        game.harness.Step(1);
        if (step % 15 == 0) meter.push_back(CTheGame::Slot(camera, KSLOT(pmeter)));
        if (step == 89) {
            EXPECT_EQ(CTheGame::Slot(camera, KSLOT(pmeter)), 5);
        }
    }
    EXPECT_EQ(meter, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    const auto meterSound = [&] {
        for (const HarnessSoundPlay& s : game.harness.SoundsPlayed())
            if (s.name == "snd_pmeter") return &s;
        return static_cast<const HarnessSoundPlay*>(nullptr);
    };
    ASSERT_NE(meterSound(), nullptr);
    EXPECT_TRUE(meterSound()->loop);

    // In the air the full meter flashes however long, up to its 300 steps.
    SetSlot(hero, KSLOT(jumpnow), 2);
    SetSlot(hero, KSLOT(isrun), 0);
    std::set<double> seen;
    for (int step = 0; step < 60; ++step) {
        game.harness.Step(1);
        seen.insert(CTheGame::Slot(camera, KSLOT(pmeter)));
    }
    EXPECT_EQ(seen, (std::set<double>{6, 7}));
    EXPECT_EQ(meterSound()->stoppedStep, -1);

    // Landed and standing: down to 5 at the next flash, and filling again from there.
    SetSlot(hero, KSLOT(jumpnow), 0);
    game.harness.Step(7);
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(pmeter)), 5);
    EXPECT_NE(meterSound()->stoppedStep, -1);

    // Standing still it drains: one unit per three periods.
    game.harness.Step(45);
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(pmeter)), 4);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// A full meter lasts 300 steps while the hero is in the air; a hero still
// running then keeps it 100 steps more. Either way it ends at 5, silent.
// The meter fills on step 90 in alarm 7, whose handler arms alarm 8: a
// later alarm of the same pass, counted down already on that step.
TEST(Camera, AFullMeterEndsAfter300StepsUnlessTheHeroStillRuns) {
    const struct {
        int32_t runUntil;  // the hero runs on the ground up to this step, then hangs in the air
        int32_t dropsAt;
    } cases[] = {{90, 389}, {450, 489}};
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmMeterEnds");
        ASSERT_TRUE(Enter(game, "rmMeterEnds")) << game.harness.Error();
        Instance* camera = game.First(kr_obj_camera);
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_TRUE(camera != nullptr && hero != nullptr);
        SCOPED_TRACE(c.runUntil);
        SetSlot(hero, KSLOT(isrun), 1);
        for (int32_t step = 1; step < c.dropsAt; ++step) {
            game.harness.Step(1);
            if (step == c.runUntil) {
                SetSlot(hero, KSLOT(isrun), 0);
                SetSlot(hero, KSLOT(jumpnow), 2);
            }
            if (step >= 90) {
                ASSERT_GE(CTheGame::Slot(camera, KSLOT(pmeter)), 6) << "step " << step;
            }
        }
        game.harness.Step(1);
        EXPECT_EQ(CTheGame::Slot(camera, KSLOT(pmeter)), 5);
        int64_t stopped = -2;
        for (const HarnessSoundPlay& s : game.harness.SoundsPlayed())
            if (s.name == "snd_pmeter") stopped = s.stoppedStep;
        EXPECT_EQ(stopped, game.harness.StepsRun() - 1);
        EXPECT_EQ(Var(camera, kv_alarm, 7), 15) << "counting again";
    }
}

// The meter's sound stops with the room; the next room's meter starts empty.
TEST(Camera, TheMeterSoundStopsWithTheRoom) {
    CTheGame game;
    AddLevel(game, "rmMeterA");
    AddLevel(game, "rmMeterB");
    ASSERT_TRUE(Enter(game, "rmMeterA")) << game.harness.Error();
    SetSlot(game.First(kr_obj_pelko), KSLOT(isrun), 1);
    game.harness.Step(90);
    ASSERT_EQ(CTheGame::Slot(game.First(kr_obj_camera), KSLOT(pmeter)), 6);
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmMeterB"));
    game.harness.Step(1);
    const HarnessSoundPlay* meter = nullptr;
    for (const HarnessSoundPlay& s : game.harness.SoundsPlayed())
        if (s.name == "snd_pmeter") meter = &s;
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->stoppedStep, game.harness.StepsRun() - 1);
    EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_camera), KSLOT(pmeter)), 0);
}

// Star power, a switch effect and a held object come over from the last
// room: the effects resume with at least 30 steps.
TEST(Camera, WhatTheLastRoomCarriedComesBackRaisedTo30Steps) {
    const struct {
        double left, resumed;
    } cases[] = {{10, 30}, {12, 30}, {45, 45}};
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmCarried", false, true);
        ASSERT_TRUE(Enter(game, "rmCarried", [&] {
            SetGlobal(gvar_zswitch, c.left);
            SetGlobal(gvar_stelvan, c.left);
            SetGlobal(gvar_carrieditem, KR(obj_shell));
            SetGlobal(gvar_carriedsprite, 5);
        })) << game.harness.Error();
        SCOPED_TRACE(c.left);
        Instance* camera = game.First(kr_obj_camera);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(CTheGame::Global(gvar_zswitch), 0);
        EXPECT_EQ(CTheGame::Global(gvar_stelvan), 0);
        EXPECT_EQ(CTheGame::Global(gvar_carrieditem), 0);
        EXPECT_EQ(Var(camera, kv_alarm, 1), c.resumed) << "the switch effect's end";
        Instance* star = game.First(kr_obj_invincibility);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(Var(star, kv_alarm, 0), c.resumed);
        EXPECT_EQ(Var(star, kv_alarm, 1), 0) << "its own alarm 1 taken away";
        EXPECT_EQ(CTheGame::Slot(camera, KSLOT(ID)), star->id) << "the last instance the create made";
        Instance* shell = game.First(kr_obj_shell);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(CTheGame::Slot(shell, KSLOT(held)), 1);
        EXPECT_EQ(CTheGame::Slot(shell, KSLOT(bam)), 1);
        EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_pelko), KSLOT(holding)), 2);
        EXPECT_EQ(CTheGame::Global(gvar_shallihold), 0);
        game.harness.Step(1);
        EXPECT_EQ(CTheGame::Slot(camera, KSLOT(switchactive)), 1) << "restarted by alarm 6";
        EXPECT_EQ(CTheGame::Global(gvar_carriedsprite), 0) << "cleared the step after";
    }
}

int32_t g_userEvent2Runs = 0;
void CountUserEvent2(Instance*, Instance*) { ++g_userEvent2Runs; }

// A carried light ball or its child, the vrex, is told through its user
// event 2 that it comes over held; a shell gets its bam instead.
TEST(Camera, ACarriedLightBallOrVrexRunsItsUserEvent2) {
    for (const char* carried : {"obj_lightball", "obj_vrex", "obj_shell"}) {
        CTheGame game;
        game.SetCode("kls_Object_obj_lightball_Other_12", CountUserEvent2);
        AddLevel(game, "rmBall");
        g_userEvent2Runs = 0;
        const int32_t object = game.manifest.Find("object", carried);
        ASSERT_TRUE(Enter(game, "rmBall", [&] { SetGlobal(gvar_carrieditem, object); })) << game.harness.Error();
        SCOPED_TRACE(carried);
        Instance* made = game.harness.First(object);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(CTheGame::Slot(made, KSLOT(held)), 1);
        const bool shell = object == KR(obj_shell);
        EXPECT_EQ(g_userEvent2Runs, shell ? 0 : 1);
        EXPECT_EQ(CTheGame::Slot(made, KSLOT(bam)), shell ? 1 : 0);
    }
}

// Riding the shoe the hero brings the shoe along; a carried object comes
// over only when the hero is on foot (shoestate 0).
TEST(Camera, TheShoeComesAlongAndACarriedObjectOnlyOnFoot) {
    const struct {
        double shoestate;
        size_t shoes, shells;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmShoe");
        ASSERT_TRUE(Enter(game, "rmShoe", [&] {
            SetGlobal(gvar_shoestate, c.shoestate);
            SetGlobal(gvar_carrieditem, KR(obj_shell));
        })) << game.harness.Error();
        SCOPED_TRACE(c.shoestate);
        EXPECT_EQ(game.harness.Instances(KR(obj_hobrinshoe)).size(), c.shoes);
        EXPECT_EQ(game.harness.Instances(KR(obj_shell)).size(), c.shells);
        EXPECT_EQ(CTheGame::Global(gvar_carrieditem), c.shells == 1 ? 0 : KR(obj_shell)) << "kept for a later room";
        if (c.shells == 1) {
            Instance* camera = game.First(kr_obj_camera);
            Instance* shell = game.First(kr_obj_shell);
            EXPECT_EQ(Var(shell, kv_x), Var(camera, kv_x) - 8);
            EXPECT_EQ(Var(shell, kv_y), Var(camera, kv_y) + 15);
        }
    }
}

// Room end with the switch effect running hands its time to the next room.
TEST(Camera, ARunningSwitchEffectIsCarriedAtTheRoomEnd) {
    CTheGame game;
    AddLevel(game, "rmSwitchA");
    AddLevel(game, "rmSwitchB");
    ASSERT_TRUE(Enter(game, "rmSwitchA")) << game.harness.Error();
    Instance* camera = game.First(kr_obj_camera);
    ASSERT_NE(camera, nullptr);
    kb_event_user(camera, camera, 1);
    SetVar(camera, kv_alarm, 10, 1);
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(switchactive)), 1);
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmSwitchB"));
    game.harness.Step(1);
    camera = game.First(kr_obj_camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Var(camera, kv_alarm, 1), 30) << "10 steps left, resumed with 30";
    bool timerStopped = false;
    for (const HarnessSoundPlay& s : game.harness.SoundsPlayed()) {
        if (s.name == "Timer" && s.stoppedStep >= 0) timerStopped = true;
    }
    EXPECT_FALSE(timerStopped) << "the switch track plays on into the next room";
}

std::vector<int32_t> g_platformEvents;
void PlatformShows(Instance*, Instance*) { g_platformEvents.push_back(0); }
void PlatformHides(Instance*, Instance*) { g_platformEvents.push_back(1); }

// The red switch's effect: hidden coins, springs, doors and platforms appear
// with the Timer track, and go again when alarm 1 ends it, each blue spring
// leaving smoke.
TEST(Camera, TheSwitchEffectShowsTheHiddenThingsAndTakesThemAway) {
    CTheGame game;
    std::vector<std::string> rows(15, std::string(30, '.'));
    rows[0][0] = 'c';
    rows[10][4] = 'p';
    rows[8][8] = 'o';
    rows[8][12] = 'h';
    rows[8][16] = 'd';
    rows[8][18] = 'l';
    rows[8][20] = 'f';
    game.SetCode("kls_Object_obj_pplatform_Other_10", PlatformShows);
    game.SetCode("kls_Object_obj_pplatform_Other_11", PlatformHides);
    g_platformEvents.clear();
    game.AddRoom("rmSwitch", rows, 16,
                 {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'o', "obj_pcoin"}, {'h', "obj_spring_hidden"},
                  {'d', "obj_door_hidden"}, {'l', "obj_door_hidden_locked"}, {'f', "obj_pplatform"}});
    ASSERT_TRUE(Enter(game, "rmSwitch")) << game.harness.Error();
    Instance* camera = game.First(kr_obj_camera);
    Instance* coin = game.First(kr_obj_pcoin);
    Instance* door = game.First(kr_obj_door_hidden);
    Instance* marker = game.First(kr_obj_spring_hidden);
    Instance* locked = game.First(kr_obj_door_hidden_locked);
    ASSERT_TRUE(camera != nullptr && coin != nullptr && door != nullptr && marker != nullptr && locked != nullptr);
    SetVar(coin, kv_visible, 0);
    SetVar(door, kv_visible, 0);
    SetVar(locked, kv_visible, 0);

    kb_event_user(camera, camera, 1);
    EXPECT_EQ(Var(coin, kv_visible), 1);
    EXPECT_EQ(Var(door, kv_visible), 1);
    EXPECT_EQ(Var(locked, kv_visible), 1);
    EXPECT_EQ(g_platformEvents, (std::vector<int32_t>{0}));
    std::vector<Instance*> springs = game.harness.Instances(KR(obj_spring_blue));
    ASSERT_EQ(springs.size(), 1u);
    EXPECT_EQ(Var(springs[0], kv_x), Var(marker, kv_x));
    kb_event_user(camera, camera, 1);
    EXPECT_EQ(game.harness.Instances(KR(obj_spring_blue)).size(), 1u) << "a running effect is not started twice";
    EXPECT_EQ(g_platformEvents.size(), 1u);

    SetVar(camera, kv_alarm, 1, 1);
    game.harness.Step(2);
    EXPECT_EQ(Var(coin, kv_visible), 0);
    EXPECT_EQ(Var(door, kv_visible), 0);
    EXPECT_EQ(Var(locked, kv_visible), 0);
    EXPECT_EQ(g_platformEvents, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(game.harness.Instances(KR(obj_spring_blue)).empty());
    ASSERT_EQ(game.harness.Instances(KR(obj_smoke)).size(), 1u);
    EXPECT_EQ(Var(game.First(kr_obj_smoke), kv_x), Var(marker, kv_x));
    EXPECT_EQ(CTheGame::Slot(camera, KSLOT(switchactive)), 0);
    bool timerPlayedAndStopped = false;
    for (const HarnessSoundPlay& s : game.harness.SoundsPlayed()) {
        if (s.name == "Timer") timerPlayedAndStopped = s.loop && s.stoppedStep >= 0;
    }
    EXPECT_TRUE(timerPlayedAndStopped);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// While the crushing stone is heard the view jumps 4 pixels up and back every
// 2 steps, and it ends where it was.
TEST(Camera, TheViewShakesWhileTheCrushingStoneSounds) {
    CTheGame game;
    AddLevel(game, "rmShake");
    ASSERT_TRUE(Enter(game, "rmShake")) << game.harness.Error();
    game.harness.Step(5);
    EXPECT_EQ(View(kv_view_yview), 0);
    kb_audio_play_sound(nullptr, nullptr, KR(snd_grunda), 0, 0);
    std::set<double> seen;
    for (int step = 0; step < 30; ++step) {
        game.harness.Step(1);
        seen.insert(View(kv_view_yview));
    }
    EXPECT_EQ(seen, (std::set<double>{-4, 0}));
    EXPECT_EQ(View(kv_view_yview), 0);
}

// Enter opens one pause menu; the key is blocked for 4 steps after, and
// never opens one with Alt held. The menu freezes the camera with its guard
// on, so the guard runs out 4 steps after the menu has closed.
TEST(Camera, EnterTwiceWithinFourStepsOpensOnePauseMenu) {
    CTheGame game;
    AddLevel(game, "rmPause");
    for (int64_t step : {1, 4, 6, 9, 10, 13}) {
        game.harness.Key(step, kKeyEnter, true);
        game.harness.Key(step + 1, kKeyEnter, false);
    }
    game.harness.Key(4, kKeyAlt, true);
    game.harness.Key(5, kKeyAlt, false);
    ASSERT_TRUE(Enter(game, "rmPause")) << game.harness.Error();
    game.harness.Step(3);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "the camera is locked for its first steps";
    ASSERT_EQ(CTheGame::Slot(game.First(kr_obj_camera), KSLOT(docamera)), 0);
    game.harness.Step(2);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "Alt+Enter";
    game.harness.Step(3);
    ASSERT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u) << "one menu";
    Instance* menu = game.First(kr_obj_pauseshade);
    EXPECT_EQ(Var(menu, kv_x), View(kv_view_xview));
    EXPECT_EQ(Var(menu, kv_y), View(kv_view_yview));
    game.harness.Step(1);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "the press 3 steps later closes it";
    game.harness.Step(1);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pauseshade)).empty()) << "the guard holds on after the menu";
    game.harness.Step(3);
    EXPECT_EQ(game.harness.Instances(KR(obj_pauseshade)).size(), 1u) << "free again 4 steps after the room resumed";
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Enemies and the objects under the culling parent sleep outside the view
// grown by 32 pixels and wake when it comes near them; other objects run on.
TEST(Camera, InstancesOutsideTheViewSleep) {
    CTheGame game;
    std::vector<std::string> rows(15, std::string(60, '.'));
    rows[0][0] = 'c';
    rows[10][4] = 'p';
    rows[10][10] = 'w';  // x 160, inside the view
    rows[10][27] = 'w';  // x 432, in the 32-pixel margin
    rows[10][40] = 'w';  // x 640, far outside
    rows[10][45] = 't';  // x 720, under the culling parent
    rows[5][50] = 'o';   // x 800, a coin, never culled
    game.AddRoom("rmCull", rows, 16,
                 {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'w', "obj_wumpet"}, {'t', "obj_walltriangle_ir"},
                  {'o', "obj_pcoin"}});
    ASSERT_TRUE(Enter(game, "rmCull")) << game.harness.Error();
    game.harness.Step(1);
    const int32_t enemy = game.manifest.Find("object", "obj_wumpet");
    const int32_t culled = game.manifest.Find("object", "obj_walltriangle_ir");
    const auto awake = [&](int32_t object) {
        std::set<double> xs;
        for (Instance* i : game.harness.Instances(object)) xs.insert(Var(i, kv_x));
        return xs;
    };
    EXPECT_EQ(awake(enemy), (std::set<double>{160, 432}));
    EXPECT_TRUE(awake(culled).empty());
    EXPECT_EQ(awake(KR(obj_pcoin)).size(), 1u);

    SetView(kv_view_xview, 500);
    game.harness.Step(1);
    EXPECT_EQ(awake(enemy), (std::set<double>{640}));
    EXPECT_EQ(awake(culled), (std::set<double>{720}));
    EXPECT_EQ(awake(KR(obj_pcoin)).size(), 1u);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Without the hero the camera sits on the hero in a warp pipe; the sliding
// hero is held at the view's edge together with the hero.
TEST(Camera, TheCameraSitsOnTheWarpingHeroAndTheSlidingHeroIsHeldToo) {
    CTheGame game;
    std::vector<std::string> rows(15, std::string(60, '.'));
    rows[0][0] = 'c';
    rows[10][20] = 'w';
    game.AddRoom("rmWarp", rows, 16, {{'c', "obj_camera"}, {'w', "obj_warppelko"}});
    rows[10][20] = '.';
    rows[10][4] = 'p';
    rows[10][6] = 's';
    game.AddRoom("rmSlide", rows, 16, {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'s', "obj_slider"}});
    game.SetCode("kls_Object_obj_slider_Step_0", HeroHoldsStill); // the slide stays where the test puts it
    ASSERT_TRUE(Enter(game, "rmWarp")) << game.harness.Error();
    Instance* camera = game.First(kr_obj_camera);
    Instance* warping = game.First(kr_obj_warppelko);
    ASSERT_TRUE(camera != nullptr && warping != nullptr);
    // The traveller slides on a pixel along its way in the step.
    SetVar(warping, kv_x, 332);
    SetVar(warping, kv_y, 77);
    game.harness.Step(1);
    EXPECT_EQ(Var(camera, kv_x), 333);
    EXPECT_EQ(Var(camera, kv_y), 77);
    kb_instance_destroy(warping, warping);
    game.harness.Step(1);
    EXPECT_EQ(Var(camera, kv_x), 333) << "nobody to follow: the camera stays";

    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmSlide"));
    game.harness.Step(5);
    Instance* hero = game.First(kr_obj_pelko);
    Instance* slider = game.First(kr_obj_slider);
    ASSERT_TRUE(hero != nullptr && slider != nullptr);
    ASSERT_EQ(CTheGame::Slot(game.First(kr_obj_camera), KSLOT(docamera)), 0);
    SetView(kv_view_xview, 100);
    SetVar(hero, kv_x, 102);
    SetVar(slider, kv_x, 90);
    game.harness.Step(1);
    EXPECT_EQ(Var(hero, kv_x), 105);
    EXPECT_EQ(Var(slider, kv_x), 105);
    SetVar(hero, kv_x, 530);
    game.harness.Step(1);
    EXPECT_EQ(Var(hero, kv_x), 527);
    EXPECT_EQ(Var(slider, kv_x), 527);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
