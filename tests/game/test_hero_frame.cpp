// The hero's frame: what a new hero starts with, the movement its step
// picks, its alarms (blinking, timers, skid puffs, bubbles, star colours),
// the arrival after a room warp and the looping sounds that end with it.
#include <gtest/gtest.h>

#include "HeroTestKit.h"

namespace {

std::vector<std::string> Flat() {
    std::vector<std::string> rows(9, std::string(20, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(20, '#');
    return rows;
}

TEST(HeroFrame, ANewHeroStartsStillFacingRightAndTakesWhatTheLastRoomHandedOver) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.Start([] { SetGlobal(gvar_shallihold, 2); })) << level.game.harness.Error();
    EXPECT_EQ(level.Now().gravity, 0.25);
    EXPECT_EQ(level.Slot(KSLOT(direct)), 1);
    EXPECT_EQ(level.Slot(KSLOT(mycolor)), 16777215);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 2);
    EXPECT_EQ(CTheGame::Global(gvar_shallihold), 0);
    for (int32_t var : {KSLOT(word), KSLOT(jumpnow), KSLOT(isrun), KSLOT(isjump), KSLOT(skidnow), KSLOT(isswim), KSLOT(hitpoint),
                        KSLOT(isduck), KSLOT(invincible), KSLOT(kk), KSLOT(iamkicking), KSLOT(canturn), KSLOT(stompstyle), KSLOT(tavik),
                        KSLOT(swimtype), KSLOT(noisy), KSLOT(isfloating), KSLOT(floatnow), KSLOT(beefly), KSLOT(isslip), KSLOT(firing),
                        KSLOT(football)})
        EXPECT_EQ(level.Slot(var), 0) << "slot " << var;
    EXPECT_EQ(level.Builtin(kv_alarm, 5), 8);
    const double bubble = level.Builtin(kv_alarm, 9);
    EXPECT_GE(bubble, 24);
    EXPECT_LT(bubble, 120);

    level.game.harness.End();
    CHeroLevel empty(Flat());
    ASSERT_TRUE(empty.Start()) << empty.game.harness.Error();
    EXPECT_EQ(empty.Slot(KSLOT(holding)), 0);
}

int32_t g_movement = -1;
void Movement2(Instance*, Instance*) { g_movement = 2; }
void Movement3(Instance*, Instance*) { g_movement = 3; }
void Movement4(Instance*, Instance*) { g_movement = 4; }
void Movement5(Instance*, Instance*) { g_movement = 5; }

// The step runs the movement of the state: walking, climbing or the wall
// cling on land, swimming in water whatever jumpnow says.
TEST(HeroFrame, TheStepRunsTheMovementOfTheState) {
    const struct {
        double isswim, jumpnow;
        int32_t movement;
    } cases[] = {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}, {0, 3, 4}, {0, 4, 5}, {0, 5, -1}, {1, 0, 3}, {1, 3, 3}, {1, 4, 3}};
    CHeroLevel level(Flat());
    level.game.SetCode("kls_Object_obj_pelko_Other_12", Movement2);
    level.game.SetCode("kls_Object_obj_pelko_Other_13", Movement3);
    level.game.SetCode("kls_Object_obj_pelko_Other_14", Movement4);
    level.game.SetCode("kls_Object_obj_pelko_Other_15", Movement5);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    for (const auto& c : cases) {
        level.SetSlot(KSLOT(isswim), c.isswim);
        level.SetSlot(KSLOT(jumpnow), c.jumpnow);
        SetVar(level.Hero(), kv_y, 96);
        g_movement = -1;
        level.Step();
        EXPECT_EQ(g_movement, c.movement) << "isswim " << c.isswim << " jumpnow " << c.jumpnow;
    }
}

// Alarms 3, 4 and 6 end the hero's immunity, the climbing punch and the kick pose.
TEST(HeroFrame, TimersEnd) {
    for (const auto& [alarm, var] : {std::pair{3, KSLOT(invincible)}, {4, KSLOT(kk)}, {6, KSLOT(iamkicking)}}) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.SetSlot(var, 1);
        SetVar(level.Hero(), kv_alarm, 2, alarm);
        level.Step();
        EXPECT_EQ(level.Slot(var), 1) << "alarm " << alarm;
        level.Step();
        EXPECT_EQ(level.Slot(var), 0) << "alarm " << alarm;
    }
}

// While the hero cannot be hurt it blinks, 0.4 and full alpha by turns; the
// blink ends on full alpha once it can be hurt again. Alarm 1 arms alarm 2,
// which the same alarm pass counts down at once, so the dim phase shows for
// 3 steps and the full one for 4.
TEST(HeroFrame, AnInvincibleHeroBlinks) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.SetSlot(KSLOT(invincible), 1);
    SetVar(level.Hero(), kv_alarm, 1, 1);
    std::string seen;
    for (int32_t step = 0; step < 16; ++step) {
        level.Step();
        seen += level.Builtin(kv_image_alpha) < 0.5 ? 'o' : 'X';
    }
    EXPECT_EQ(seen, "oooXXXXoooXXXXoo");
    level.SetSlot(KSLOT(invincible), 0);
    level.Step(20);
    EXPECT_EQ(level.Builtin(kv_image_alpha), 1);
    EXPECT_EQ(level.Builtin(kv_alarm, 1), -1);
    EXPECT_EQ(level.Builtin(kv_alarm, 2), -1);
}

// A skidding hero leaves a puff of smoke at its feet every 8 steps.
TEST(HeroFrame, ASkiddingHeroLeavesPuffs) {
    for (const double direct : {1.0, -1.0}) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.SetSlot(KSLOT(direct), direct);
        level.SetSlot(KSLOT(skidnow), 1);
        SetVar(level.Hero(), kv_alarm, 1, 5);
        const HeroNow at = level.Now();
        level.Step();
        const std::vector<Instance*> puffs = level.game.harness.Instances(KR(obj_smoke));
        ASSERT_EQ(puffs.size(), 1u) << direct;
        EXPECT_EQ(Var(puffs[0], kv_xstart), direct > 0 ? at.x + 1 : at.x - 8);
        EXPECT_EQ(Var(puffs[0], kv_ystart), at.y + 24);
        EXPECT_EQ(Var(puffs[0], kv_sprite_index), KR(spr_skidsmoke));
        EXPECT_EQ(Var(puffs[0], kv_depth), -6);
        EXPECT_EQ(level.Slot(KSLOT(ID)), puffs[0]->id);
        EXPECT_EQ(level.Builtin(kv_alarm, 5), 8);
    }
    CHeroLevel still(Flat());
    ASSERT_TRUE(still.StartStanding()) << still.game.harness.Error();
    still.Step(20);
    EXPECT_TRUE(still.game.harness.Instances(KR(obj_smoke)).empty()) << "no skid, no puffs";
}

// Under water an air bubble rises in front of the face now and then.
TEST(HeroFrame, ASwimmingHeroBreathesBubbles) {
    std::vector<std::string> pool = Flat(); // water above the ground, where the bubble lives
    for (size_t r = 0; r < 8; ++r) pool[r] = std::string(20, 'w');
    pool[6][3] = 'p';
    for (const double direct : {1.0, -1.0}) {
        CHeroLevel level(pool);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetVar(level.Hero(), kv_x, 160); // off the hero's own cell, which holds no water
        level.SetSlot(KSLOT(direct), direct);
        level.SetSlot(KSLOT(isswim), 1);
        SetVar(level.Hero(), kv_alarm, 1, 9);
        const HeroNow at = level.Now();
        const double top = level.Builtin(kv_bbox_top);
        level.Step();
        const std::vector<Instance*> bubbles = level.game.harness.Instances(KR(obj_bubble));
        ASSERT_EQ(bubbles.size(), 1u) << direct;
        EXPECT_EQ(Var(bubbles[0], kv_xstart), at.x - 2 + direct * 6);
        EXPECT_EQ(Var(bubbles[0], kv_ystart), top + 7);
        const double next = level.Builtin(kv_alarm, 9);
        EXPECT_GE(next, 23);
        EXPECT_LT(next, 120);
    }
}

// While star power lasts the hero changes colour every 4 steps through blue,
// red, green, yellow, magenta and orange; after it, the next alarm turns it
// white and the cycle stops.
TEST(HeroFrame, StarPowerCyclesTheHerosColours) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const double star = kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_invincibility));
    ASSERT_GT(star, 0);
    SetVar(level.Hero(), kv_alarm, 1, 10);
    std::vector<double> colours;
    for (int32_t step = 0; step < 28; ++step) {
        level.Step();
        if (step % 4 == 0) colours.push_back(level.Slot(KSLOT(mycolor)));
    }
    EXPECT_EQ(colours, (std::vector<double>{16711680, 255, 32768, 65535, 16711935, 4235519, 16711680}));
    EXPECT_EQ(level.Slot(KSLOT(noisy)), 1);
    for (Instance* s : level.game.harness.Instances(KR(obj_invincibility))) kb_instance_destroy(s, s);
    level.Step(4);
    EXPECT_EQ(level.Slot(KSLOT(mycolor)), 16777215);
    EXPECT_EQ(level.Slot(KSLOT(noisy)), 0);
    EXPECT_EQ(level.Builtin(kv_alarm, 10), -1);
}

// After a room warp the hero arrives standing at the warp's point, or is
// handed over to the traveller to come out of a pipe.
TEST(HeroFrame, AWarpArrivalPlacesOrReplacesTheHero) {
    for (const double kind : {0.0, 1.0}) {
        CHeroLevel level(Flat());
        const bool hero = level.Start([&] {
            SetGlobal(gvar_postchange, 1);
            SetGlobal(gvar_posttype, kind);
            SetGlobal(gvar_postx, 120);
            SetGlobal(gvar_posty, 40);
        });
        SCOPED_TRACE(kind);
        ASSERT_EQ(Var(nullptr, kv_room), level.game.manifest.Find("room", "rmHeroTest")) << level.game.harness.Error();
        EXPECT_EQ(hero, kind == 0);
        EXPECT_EQ(CTheGame::Global(gvar_postchange), 0);
        if (kind == 0) {
            EXPECT_EQ(level.Now().x, 120);
            EXPECT_EQ(level.Now().y, 40);
            continue;
        }
        const std::vector<Instance*> travellers = level.game.harness.Instances(KR(obj_warppelko));
        ASSERT_EQ(travellers.size(), 1u);
        EXPECT_EQ(Var(travellers[0], kv_xstart), 120);
        EXPECT_EQ(Var(travellers[0], kv_ystart), 40);
    }
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.Start([] { SetGlobal(gvar_postchange, 0); })) << level.game.harness.Error();
    EXPECT_EQ(level.Now().x, 48) << "no arrival pending";
}

// The looping sounds the hero started stop when it leaves the room or is
// destroyed; one it did not start (its flag 0) plays on.
TEST(HeroFrame, TheHerosLoopingSoundsEndWithIt) {
    const struct {
        int32_t flag;
        const char* sound;
    } loops[] = {{KSLOT(skidnow), "snd_skid"}, {KSLOT(swimtype), "snd_swim"}, {KSLOT(floatnow), "snd_spin"}};
    for (const bool leave : {false, true}) {
        for (const double started : {1.0, 0.0}) {
            CHeroLevel level(Flat());
            ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
            SCOPED_TRACE(testing::Message() << (leave ? "left" : "destroyed") << ", flags " << started);
            for (const auto& l : loops) {
                level.SetSlot(l.flag, started);
                kb_audio_play_sound(nullptr, nullptr, level.game.manifest.Find("sound", l.sound), 0, 1);
            }
            if (leave) {
                kb_room_goto(nullptr, nullptr, 0);
            } else {
                Instance* hero = level.Hero();
                kb_instance_destroy(hero, hero);
            }
            level.Step();
            for (const auto& l : loops) {
                const HarnessSoundPlay* play = nullptr;
                for (const HarnessSoundPlay& s : level.game.harness.SoundsPlayed())
                    if (s.name == l.sound) play = &s;
                ASSERT_NE(play, nullptr) << l.sound;
                EXPECT_EQ(play->stoppedStep != -1, started == 1) << l.sound;
            }
        }
    }
}

// The hero is drawn at a whole column but its own row, in its alpha.
TEST(HeroFrame, TheHeroIsDrawnAtAWholeColumn) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->keepDraws = true;
    SetVar(level.Hero(), kv_x, 48.6);
    SetVar(level.Hero(), kv_y, 96.5);
    SetVar(level.Hero(), kv_image_alpha, 0.4);
    level.SetSlot(KSLOT(direct), -1);
    device->draws.clear();
    level.Step();
    ASSERT_EQ(level.Now().y, 96.5);
    const ScreenQuad* hero = nullptr;
    const std::vector<ScreenQuad> quads = ScreenQuads(*device, false);
    for (const ScreenQuad& q : quads)
        if (q.width == 16 && q.height == 32) hero = &q;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, 49 - 8);
    EXPECT_EQ(hero->y, 96.5f);
    EXPECT_EQ(hero->alpha, 102);
}

int32_t g_moves = 0;
void CountMove(Instance*, Instance*) { ++g_moves; }

// The step that finds the hero fallen out of the room still runs its
// movement, once, after the dead hero has been made.
TEST(HeroFrame, TheMovementStillRunsInTheStepOfThePitDeath) {
    std::vector<std::string> rows(8, std::string(10, '.'));
    rows[1][3] = 'p';
    CHeroLevel level(rows);
    level.game.SetCode("kls_Object_obj_pelko_Other_12", CountMove);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    const double top = level.Builtin(kv_bbox_top) - level.Now().y; // the box's top below y
    SetVar(level.Hero(), kv_y, 128 + 1 - top); // the box's top one pixel below the room
    SetVar(level.Hero(), kv_vspeed, 0);
    SetVar(level.Hero(), kv_gravity, 0);
    g_moves = 0;
    level.Step();
    EXPECT_EQ(level.Hero(), nullptr);
    EXPECT_EQ(level.game.harness.Instances(level.game.manifest.Find("object", "obj_deadpelko")).size(), 1u);
    EXPECT_EQ(g_moves, 1);
}

} // namespace
