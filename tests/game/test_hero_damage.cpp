// The hero's damage and stomp bounce (its user events 0 and 1), and the dead
// hero: its fall and the way back to the checkpoint, the level's first room
// or the game-over room.
#include <gtest/gtest.h>

#include "HeroTestKit.h"

namespace {

void Hurt(Instance* hero) { kb_event_user(hero, hero, 0); }
void Bounce(Instance* hero) { kb_event_user(hero, hero, 1); }

// The position of the first start of the sound among the sounds started, -1
// when it never started.
int64_t Order(const CTheGame& game, const std::string& sound) {
    const std::vector<HarnessSoundPlay>& all = game.harness.SoundsPlayed();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == sound) return int64_t(i);
    return -1;
}

// Whether every start of the sound so far was at priority 0, not looping.
bool PlainPlays(const CTheGame& game, const std::string& sound) {
    for (const HarnessSoundPlay* play : PlaysOf(game, sound))
        if (play->priority != 0 || play->loop) return false;
    return true;
}

TEST(HeroDamage, AHitCostsAPointAndTheHeroBlinksUnhurtableFor120StepsThenTheLastPointKills) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetGlobal(gvar_hp, 2);
    SetGlobal(gvar_state, 3);
    Hurt(level.Hero());
    EXPECT_EQ(CTheGame::Global(gvar_hp), 1);
    EXPECT_EQ(CTheGame::Global(gvar_state), 3) << "the form stays";
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 1);
    EXPECT_EQ(level.Builtin(kv_alarm, 3), 120);
    EXPECT_EQ(level.Builtin(kv_alarm, 1), 1);
    ASSERT_EQ(level.Plays("snd_warp"), 1u);
    ASSERT_EQ(level.Plays("snd_ow"), 1u);
    EXPECT_LT(Order(level.game, "snd_warp"), Order(level.game, "snd_ow"));
    EXPECT_TRUE(PlainPlays(level.game, "snd_warp") && PlainPlays(level.game, "snd_ow"));

    int32_t dim = 0, bright = 0, shielded = 0;
    for (int32_t n = 1; n <= 120; ++n) {
        level.Step();
        shielded += level.Slot(KSLOT(invincible)) == 1;
        const double alpha = level.Builtin(kv_image_alpha);
        (alpha == 1 ? bright : dim) += 1;
        if (n == 1) {
            EXPECT_FLOAT_EQ(float(alpha), 0.4f) << "the blink starts at once";
        }
    }
    EXPECT_EQ(shielded, 119) << "unhurtable until the 120th step";
    EXPECT_GT(dim, 40);
    EXPECT_GT(bright, 40);
    level.Step(10);
    EXPECT_EQ(level.Builtin(kv_image_alpha), 1) << "the blink ends on full alpha";

    const double x = level.Now().x, y = level.Now().y;
    Hurt(level.Hero());
    EXPECT_EQ(level.Hero(), nullptr);
    std::vector<Instance*> dead = level.game.harness.Instances(KR(obj_deadpelko));
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(Var(dead[0], kv_x), x);
    EXPECT_EQ(Var(dead[0], kv_y), y);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 0);
    EXPECT_EQ(level.Plays("snd_warp"), 1u) << "the killing hit sounds nothing of its own";
    EXPECT_EQ(level.Plays("snd_ow"), 1u);
    EXPECT_EQ(level.Plays("Dead"), 1u);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty()) << level.game.dialogs.dialogs.front().text;
}

// Riding the shoe, a hit costs the shoe, even at the last point.
TEST(HeroDamage, RidingTheShoeAHitCostsTheShoeNotHealth) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_hobrinshoe));
    SetGlobal(gvar_shoestate, 2);
    SetGlobal(gvar_hp, 1);
    SetVar(level.Hero(), kv_visible, 0);
    level.SetSlot(KSLOT(stompstyle), 1);
    const double x = level.Now().x, y = level.Now().y;
    Hurt(level.Hero());
    ASSERT_NE(level.Hero(), nullptr);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 1);
    EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 1);
    EXPECT_EQ(level.Builtin(kv_visible), 1);
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 0);
    EXPECT_EQ(level.Builtin(kv_alarm, 3), 120);
    EXPECT_EQ(level.Builtin(kv_alarm, 1), 1);
    ASSERT_EQ(level.Plays("snd_magic"), 1u);
    ASSERT_EQ(level.Plays("snd_ow"), 1u);
    EXPECT_LT(Order(level.game, "snd_magic"), Order(level.game, "snd_ow"));
    EXPECT_TRUE(PlainPlays(level.game, "snd_magic") && PlainPlays(level.game, "snd_ow"));
    EXPECT_EQ(level.Plays("snd_warp"), 0u);
    EXPECT_TRUE(level.game.harness.Instances(KR(obj_hobrinshoe)).empty());
    std::vector<Instance*> puffs = level.game.harness.Instances(KR(obj_statuesmoke));
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Var(puffs[0], kv_x), x);
    EXPECT_EQ(Var(puffs[0], kv_y), y + 16);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty()) << level.game.dialogs.dialogs.front().text;
}

// The event does not ask whether the hero can be hurt: two hits in one step
// take two, the shoe counting as one.
TEST(HeroDamage, TwoHitsInOneStepTakeTwo) {
    const struct {
        double shoestate, hp, hpAfter;
        bool dies;
    } cases[] = {{0, 3, 1, false}, {2, 2, 1, false}, {0, 2, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shoestate " << c.shoestate << " hp " << c.hp);
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_shoestate, c.shoestate);
        SetGlobal(gvar_hp, c.hp);
        Hurt(level.Hero());
        Hurt(level.Hero());
        EXPECT_EQ(CTheGame::Global(gvar_hp), c.hpAfter);
        EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
        EXPECT_EQ(level.Hero() == nullptr, c.dies);
        EXPECT_EQ(level.game.harness.Instances(KR(obj_deadpelko)).size(), c.dies ? 1u : 0u);
    }
}

// Off something stomped the hero bounces higher with the jump key held; the
// held key no longer lengthens the bounce. A sliding hero does not bounce.
TEST(HeroDamage, TheStompBounce) {
    const struct {
        bool shift, slide;
        double vspeed, word;
    } cases[] = {{true, false, -6.5, 2}, {false, false, -4, 2}, {true, true, 1.25, 1}, {false, true, 1.25, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shift ? "Shift held" : "Shift up") << (c.slide ? ", sliding" : ""));
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        if (c.shift) level.Hold(kKeyShift);
        level.Step();
        if (c.slide) kb_instance_create(nullptr, nullptr, level.Now().x, level.Now().y, KR(obj_slider));
        SetVar(level.Hero(), kv_vspeed, 1.25);
        level.SetSlot(KSLOT(word), 1);
        Bounce(level.Hero());
        EXPECT_EQ(level.Now().vspeed, c.vspeed);
        EXPECT_EQ(level.Now().word, c.word);
    }
}

// Two rooms of a level, each with its music player and hero on the ground:
// the first with a checkpoint, the hero dying in the second.
class HeroDeath : public testing::Test {
protected:
    void SetUp() override {
        first = AddLevel("rmDeathFirst", true);
        AddLevel("rmDeathSecond", false);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        SetGlobal(gvar_hp, 4);
        SetGlobal(gvar_pelkostart, 0);
        SetGlobal(gvar_midwaypoint, -1);
        SetGlobal(gvar_midwayroom, -1);
        SetGlobal(gvar_midwaylife, -1);
        SetSwitches({0, 0, 0, 0, 0, 0}); // as a new game and the world map leave them
        ASSERT_TRUE(GoTo("rmDeathFirst"));
        Instance* flag = game.First(kr_obj_checkpoint);
        ASSERT_NE(flag, nullptr);
        checkpoint = flag->id;
        checkpointX = Var(flag, kv_x);
        checkpointY = Var(flag, kv_y);
        ASSERT_TRUE(GoTo("rmDeathSecond"));
        game.harness.Step(10); // the hero comes to rest, the level's track plays
        ASSERT_EQ(Plays(game, "Baw"), 1);
    }

    int32_t AddLevel(const char* name, bool checkpoint) {
        std::vector<std::string> rows(15, std::string(40, '.'));
        rows[0][0] = 'm';
        rows[10][checkpoint ? 4 : 8] = 'p';
        if (checkpoint) rows[10][30] = 'k';
        rows[12] = std::string(40, '#');
        const std::map<char, std::string> legend = {
            {'m', "obj_musicplayer"}, {'p', "obj_pelko"}, {'k', "obj_checkpoint"}, {'#', "obj_solid"}};
        return game.AddRoom(name, rows, 16, legend);
    }
    bool GoTo(const char* room) {
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", room));
        game.harness.Step(1);
        return CurrentRoom() == game.manifest.Find("room", room);
    }
    static void SetSwitches(std::initializer_list<double> values) {
        int32_t i = 0;
        for (double v : values) Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, i++, CLocal(v).Get());
    }
    static std::vector<double> Switches() {
        std::vector<double> v;
        for (int32_t i = 0; i < 6; ++i) v.push_back(CTheGame::Element(gvar_onoffblock, i));
        return v;
    }
    const HarnessSoundPlay* Sound(const std::string& name) const {
        std::vector<const HarnessSoundPlay*> plays = PlaysOf(game, name);
        return plays.empty() ? nullptr : plays.back();
    }

    // The hero dies with the star tune and the switch timer playing; steps
    // after it count from the death.
    void Die() {
        kb_audio_play_sound(nullptr, nullptr, KR(Star), 99, 1);
        kb_audio_play_sound(nullptr, nullptr, KR(Timer), 99, 1);
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        heroX = Var(hero, kv_x);
        heroY = Var(hero, kv_y);
        SetGlobal(gvar_hp, 1);
        Hurt(hero);
        death = game.harness.StepsRun();
    }
    // Steps on to the given step after the death.
    void StepTo(int64_t step) { game.harness.Step(death + step - game.harness.StepsRun()); }
    // The harness counts the step after the death as its step `death`.
    int64_t StepOf(int64_t recorded) const { return recorded - death + 1; }

    CTheGame game;
    int32_t first = -1, checkpoint = -1;
    double checkpointX = 0, checkpointY = 0, heroX = 0, heroY = 0;
    int64_t death = 0;
};

// The death as it plays out step by step, back to the checkpoint with a
// restart left: the music at once and a step later, the hop at 60, the fall
// at no more than 4 pixels a step, the fade from 200, the restart counted,
// then the room change with health refilled and the switches as they were at
// the checkpoint.
TEST_F(HeroDeath, WithARestartLeftTheHeroGoesBackToTheCheckpoint) {
    SetGlobal(gvar_midwaypoint, checkpoint);
    SetGlobal(gvar_midwayroom, first);
    SetGlobal(gvar_midwaylife, 1);
    SetSwitches({1, 0, 1, 0, 1, 0});
    Die();

    std::vector<Instance*> dead = game.harness.Instances(KR(obj_deadpelko));
    ASSERT_EQ(dead.size(), 1u);
    Instance* figure = dead[0];
    EXPECT_EQ(Var(figure, kv_x), heroX);
    EXPECT_EQ(Var(figure, kv_y), heroY);
    EXPECT_EQ(Var(figure, kv_depth), -5);
    EXPECT_EQ(Var(figure, kv_image_speed), 0);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 0);
    ASSERT_NE(Sound("Star"), nullptr);
    EXPECT_EQ(Sound("Star")->stoppedStep, death) << "the star tune stops at once";
    ASSERT_NE(Sound("Dead"), nullptr);
    EXPECT_EQ(Sound("Dead")->step, death);
    EXPECT_EQ(Sound("Dead")->priority, 99);
    EXPECT_FALSE(Sound("Dead")->loop);
    ASSERT_NE(Sound("snd_tarampa"), nullptr);
    EXPECT_EQ(Sound("snd_tarampa")->priority, 0);
    EXPECT_EQ(Sound("Baw")->stoppedStep, -1);

    StepTo(1);
    EXPECT_EQ(StepOf(Sound("Baw")->stoppedStep), 1) << "the music player stops the level's track";
    StepTo(59);
    EXPECT_EQ(Var(figure, kv_y), heroY) << "still until the hop";
    EXPECT_EQ(Var(figure, kv_vspeed), 0);
    StepTo(60);
    EXPECT_NEAR(Var(figure, kv_gravity), 0.2, 1e-6);
    EXPECT_NEAR(Var(figure, kv_vspeed), -5.8, 1e-5) << "-6, and the gravity of the step";
    EXPECT_NEAR(Var(figure, kv_y), heroY - 5.8, 1e-4);
    // Gravity takes the speed past 4 in step 110; the next step holds it at 4.
    StepTo(110);
    EXPECT_NEAR(Var(figure, kv_vspeed), 4.2, 1e-5);
    StepTo(111);
    EXPECT_EQ(Var(figure, kv_vspeed), 4);
    EXPECT_EQ(Var(figure, kv_gravity), 0);
    double y = Var(figure, kv_y);
    for (int64_t n = 112; n <= 150; ++n) {
        StepTo(n);
        ASSERT_NEAR(Var(figure, kv_y) - y, 4, 1e-3) << "step " << n;
        y = Var(figure, kv_y);
    }

    Instance* controller = game.First(kr_obj_persistent);
    ASSERT_NE(controller, nullptr);
    StepTo(199);
    EXPECT_EQ(Sound("Timer")->stoppedStep, -1);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 0);
    StepTo(200);
    EXPECT_EQ(StepOf(Sound("Timer")->stoppedStep), 200);
    EXPECT_EQ(CTheGame::Global(gvar_pelkostart), 0);
    EXPECT_EQ(Switches(), (std::vector<double>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1) << "the fade has begun";
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), first);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(resethp)), 1);
    EXPECT_EQ(Var(controller, kv_alarm, 0), 30);

    // Alarm 2, set to 29 in the alarm phase of step 200, is counted down in
    // that same phase, so the restart is counted at 228.
    StepTo(227);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 1);
    StepTo(228);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 0);
    StepTo(229);
    EXPECT_NE(CurrentRoom(), first);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 0) << "health stays 0 through the death";
    StepTo(230);
    ASSERT_EQ(CurrentRoom(), first);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 0);
    EXPECT_EQ(CTheGame::Global(gvar_pelkostart), 1) << "the music player set the level start up again";
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), checkpointX);
    EXPECT_EQ(Var(hero, kv_y), checkpointY);
    EXPECT_TRUE(game.harness.Instances(KR(obj_deadpelko)).empty());
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    // The attempt starts again under the level-start banner: frozen at the
    // checkpoint, let go 59 steps after the room started, the view then
    // following the camera.
    game.harness.Step(1);
    EXPECT_EQ(game.First(kr_obj_pelko), nullptr) << "frozen under the banner";
    EXPECT_NE(View(kv_view_object), KR(obj_camera));
    game.harness.Step(58);
    EXPECT_TRUE(game.harness.Instances(KR(obj_pelkostart)).empty());
    EXPECT_EQ(View(kv_view_object), KR(obj_camera));
    hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), checkpointX);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// With no restart left the death ends the game: health is not refilled and
// the switches are left as they are.
TEST_F(HeroDeath, WithNoRestartLeftTheGameIsOver) {
    SetGlobal(gvar_midwaypoint, checkpoint);
    SetGlobal(gvar_midwayroom, first);
    SetGlobal(gvar_midwaylife, 0);
    SetSwitches({1, 0, 1, 0, 1, 0});
    Die();
    StepTo(200);
    Instance* controller = game.First(kr_obj_persistent);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), KR(rmGameOver));
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(resethp)), 0);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1);
    StepTo(229);
    EXPECT_NE(CurrentRoom(), KR(rmGameOver));
    StepTo(230);
    EXPECT_EQ(CurrentRoom(), KR(rmGameOver));
    EXPECT_EQ(CurrentRoom(), 52);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 0);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), 0);
    EXPECT_EQ(CTheGame::Global(gvar_pelkostart), 0);
    EXPECT_EQ(Switches(), (std::vector<double>{1, 0, 1, 0, 1, 0}));
    ASSERT_NE(Sound("Dead"), nullptr);
    EXPECT_EQ(Sound("Dead")->priority, 99);
    EXPECT_NE(Sound("snd_tarampa"), nullptr);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Before any checkpoint of the level is touched every death goes back to
// the level's first room, where the hero starts where the room places it.
TEST_F(HeroDeath, BeforeAnyCheckpointTheHeroGoesBackToTheLevelsFirstRoom) {
    EXPECT_EQ(CTheGame::Global(gvar_midwayroom), first) << "the music player noted the first room";
    Die();
    StepTo(230);
    ASSERT_EQ(CurrentRoom(), first);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), -2);
    // The attempt starts again under the level-start banner, which freezes
    // the level for its first 60 steps.
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    game.harness.Step(60);
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), 64);
    EXPECT_EQ(Var(hero, kv_y), 160);

    // And again: each death lowers the count, which never reaches 0.
    game.harness.Step(10);
    Die();
    StepTo(230);
    EXPECT_EQ(CurrentRoom(), first);
    EXPECT_EQ(CTheGame::Global(gvar_midwaylife), -3);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 4);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
