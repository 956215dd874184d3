// The hero's poses: at the end of a step the hero shows the sprite, the
// animation speed and the collision mask of its form and movement state, or
// its duck; the skid sound plays while the skid shows; the sprite scripts
// give the companions the hero's sprite for a pose.
#include <gtest/gtest.h>

#include <map>

#include "HeroPoseKit.h"
#include "sprite/CSprite.h"

namespace {

struct FormOf {
    double state;
    const char* word; // in the sprites' names
};
constexpr FormOf kForms[] = {{1, "big"}, {2, "fire"}, {3, "hammer"}, {12, "bee"}, {6, "frog"}, {11, "ninja"}};
constexpr double kLeft = CHeroPoses::kLeft;

std::string SpriteOf(const FormOf& form, const std::string& pose) {
    return "spr_pelko_" + std::string(form.word) + "_" + pose;
}

struct PoseCase {
    const char* what;
    HeroPose pose;
    const char* sprite; // the pose's word in the form's sprite names
    double speed, index, isjump;
};

void Expect(CHeroPoses& h, const FormOf& form, const PoseCase& c) {
    const std::string where = std::string(form.word) + ", " + c.what;
    h.Show(form.state, c.pose);
    EXPECT_EQ(h.SpriteName(), SpriteOf(form, c.sprite)) << where;
    const double speed = std::isnan(c.speed) ? CHeroPoses::kSpeedBefore : c.speed;
    // A frame left as it was starts over when the new sprite has no such frame.
    const double frames = Sprite_Get(int32_t(Var(h.hero, kv_sprite_index)))->GetNumber();
    const double before = CHeroPoses::kIndexBefore < frames ? CHeroPoses::kIndexBefore : 0;
    const double index = std::isnan(c.index) ? before : c.index;
    EXPECT_NEAR(Var(h.hero, kv_image_speed), speed, 1e-6) << where;
    EXPECT_NEAR(Var(h.hero, kv_image_index), index, 1e-6) << where;
    EXPECT_EQ(h.MaskName(), "spr_bigmask") << where;
    EXPECT_EQ(h.Slot(KSLOT(isjump)), c.isjump) << where;
}

class HeroPoses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.Start()) << h.game.harness.Error(); }
    void TearDown() override { EXPECT_TRUE(h.game.dialogs.dialogs.empty()) << h.game.dialogs.dialogs.front().text; }
    CHeroPoses h;
};

// The scheme the five forms other than the frog share.
TEST_F(HeroPoses, EachFormShowsThePoseOfItsMovementState) {
    const PoseCase cases[] = {
        {"standing", {}, "walk", 0, 0, 0},
        {"walking right", {.jumpnow = 1, .hspeed = 2}, "walk", 0.2, kLeft, 0},
        {"walking left", {.jumpnow = 1, .hspeed = -1.5, .direct = -1}, "walk", -0.15, kLeft, 0},
        {"braking while moving left", {.jumpnow = 1, .hspeed = -1}, "skid", -0.1, kLeft, 0},
        {"braking while moving right", {.jumpnow = 1, .hspeed = 1, .direct = -1}, "skid", 0.1, kLeft, 0},
        {"drifting back too slowly to skid", {.jumpnow = 1, .hspeed = -0.0005}, "walk", -0.00005, kLeft, 0},
        {"running at a full meter", {.jumpnow = 1, .hspeed = 3, .pmeter = 6}, "run", 0.3, kLeft, 0},
        {"fast at a meter of 5", {.jumpnow = 1, .hspeed = 3, .pmeter = 5}, "walk", 0.3, kLeft, 0},
        {"skidding beats running", {.jumpnow = 1, .hspeed = -3, .pmeter = 6}, "skid", -0.3, kLeft, 0},
        {"in the air at a full meter", {.jumpnow = 2, .vspeed = -2, .pmeter = 7}, "runjump", 0, kLeft, 1},
        {"spinning at a full meter", {.jumpnow = 2, .stompstyle = 1, .pmeter = 6}, "warp", 0.5, kLeft, 1},
        {"carrying, standing", {.holding = 2}, "hold", 0, 0, 0},
        {"carrying, walking", {.jumpnow = 1, .holding = 2, .hspeed = 1.5}, "hold", 0.15, kLeft, 0},
        {"carrying, in the air", {.jumpnow = 2, .holding = 2, .pmeter = 6}, "hold", 0, 2, 1},
        {"kicking over a walk", {.jumpnow = 1, .hspeed = 1, .iamkicking = 1}, "kick", 0.1, kLeft, 0},
        {"kicking over a carry", {.holding = 2, .iamkicking = 1}, "kick", 0, 0, 0},
        {"swimming up", {.jumpnow = 2, .vspeed = -1, .isswim = 1}, "swim", 0, 1, 1},
        {"sinking", {.jumpnow = 2, .vspeed = 1, .isswim = 1}, "swim", 0, 0, 1},
        {"swimming up at a full meter", {.jumpnow = 2, .vspeed = -1, .isswim = 1, .pmeter = 6}, "swim", 0, 1, 1},
        {"walking on the water's bottom", {.jumpnow = 1, .hspeed = 1, .isswim = 1}, "walk", 0.1, kLeft, 0},
        {"climbing", {.jumpnow = 3, .vspeed = -1}, "climb", 0.15, kLeft, 0},
        {"holding still on a fence", {.jumpnow = 3}, "climb", 0, kLeft, 0},
        {"climbing while carrying", {.jumpnow = 3, .holding = 2, .hspeed = 1}, "climb", 0.15, kLeft, 0},
    };
    for (const FormOf& form : kForms) {
        if (form.state == 6) continue;
        for (const PoseCase& c : cases) Expect(h, form, c);
        // A plain jump: the bee's shows its first frame unless it flies.
        const bool bee = form.state == 12;
        Expect(h, form, {"rising", {.jumpnow = 2, .vspeed = -3}, "jump", bee ? 0 : 0.5, bee ? 0 : kLeft, 1});
        Expect(h, form, {"falling", {.jumpnow = 2, .vspeed = 2}, "jump", bee ? 0 : 0.5, bee ? 0 : kLeft, 1});
    }
    const FormOf bee = kForms[3];
    Expect(h, bee, {"flying", {.jumpnow = 2, .isfloating = 1}, "jump", 0.15, kLeft, 1});
    Expect(h, bee, {"flying at a full meter", {.jumpnow = 2, .isfloating = 1, .pmeter = 6}, "runjump", 0, kLeft, 1});
    Expect(h, bee, {"spinning in flight", {.jumpnow = 2, .stompstyle = 1, .isfloating = 1}, "warp", 0.5, kLeft, 1});
}

TEST_F(HeroPoses, TheFrogHopsAndSwimsButNeverRunsSkidsOrDucks) {
    const FormOf frog = kForms[4];
    const PoseCase cases[] = {
        {"standing", {}, "walk", 0, 0, 0},
        {"moving", {.jumpnow = 1, .hspeed = 3, .pmeter = 6}, "walk", 0.15, kLeft, 0},
        {"braking", {.jumpnow = 1, .hspeed = -2}, "walk", 0.15, kLeft, 0},
        {"in the air at a full meter", {.jumpnow = 2, .vspeed = -2, .pmeter = 6}, "jump", 0, kLeft, 1},
        {"spinning", {.jumpnow = 2, .stompstyle = 1}, "warp", 0.5, kLeft, 1},
        {"swimming sideways", {.jumpnow = 1, .isswim = 1}, "swim", 0, kLeft, 0},
        {"paddling upward", {.jumpnow = 1, .isswim = 1, .tavik = 1, .swimtype = 1}, "swim2", 0.15, kLeft, 0},
        // The jump sprite on the way has one frame, and the frame starts over.
        {"paddling downward", {.jumpnow = 2, .isswim = 1, .tavik = 2, .swimtype = 1}, "swim3", 0.15, 0, 1},
        {"floating with no swimming pose", {.jumpnow = 2, .isswim = 1, .tavik = 5}, "jump", 0, kLeft, 1},
        {"carrying, walking", {.jumpnow = 1, .holding = 2, .hspeed = 3}, "hold", 0.15, kLeft, 0},
        {"kicking", {.iamkicking = 1}, "kick", 0, 0, 0},
        {"told to duck", {.isduck = 1}, "walk", 0, 0, 0},
    };
    for (const PoseCase& c : cases) Expect(h, frog, c);
    EXPECT_EQ(h.Slot(KSLOT(isduck)), 0) << "the frog stands up again";
}

// The throw poses: the fire set's rests on a firing of its own, which it
// gives up once no motionless football lies in front of it; the ninja's
// counts down, its second frame in the middle of the throw.
TEST_F(HeroPoses, TheThrowPosesFollowTheFiringCount) {
    const FormOf fire = kForms[1], ninja = kForms[5];
    Expect(h, fire, {"throwing", {.firing = 2}, "shoot", 0, kLeft, 0});
    Expect(h, fire, {"throwing in the air", {.jumpnow = 2, .firing = 2}, "swim", 0, kLeft, 1});
    Expect(h, fire, {"throwing while moving", {.jumpnow = 1, .hspeed = 1, .firing = 2}, "walk", 0.1, kLeft, 0});
    Expect(h, fire, {"the last of a throw, no football", {.firing = 1}, "walk", 0, 0, 0});
    EXPECT_EQ(h.Slot(KSLOT(firing)), 0);

    Instance* ball = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_football))));
    ASSERT_NE(ball, nullptr);
    SetVar(ball, kv_image_speed, 0);
    Expect(h, fire, {"the last of a throw over a football lying still", {.firing = 1}, "shoot", 0, kLeft, 0});
    EXPECT_EQ(h.Slot(KSLOT(firing)), 1);
    SetVar(ball, kv_image_speed, 1);
    Expect(h, fire, {"the last of a throw over a kicked football", {.firing = 1}, "walk", 0, 0, 0});
    EXPECT_EQ(h.Slot(KSLOT(firing)), 0);

    const struct {
        double firing, left, index;
    } throws[] = {{9, 8, 0}, {6, 5, 1}, {5, 4, 1}, {4, 3, 0}, {2, 1, 0}};
    for (const auto& t : throws) {
        Expect(h, ninja, {"throwing", {.firing = t.firing}, "shoot", 0, t.index, 0});
        EXPECT_EQ(h.Slot(KSLOT(firing)), t.left);
        Expect(h, ninja, {"throwing in the air", {.jumpnow = 2, .firing = t.firing}, "swim", 0, t.index, 1});
    }
    Expect(h, ninja, {"a throw's end", {.firing = 1}, "walk", 0, 0, 0});
    // In water the swim sprite, framed by the way it goes, wins over the throw.
    Expect(h, ninja, {"throwing while rising in water", {.jumpnow = 2, .vspeed = -1, .isswim = 1, .firing = 3}, "swim", 0, 1, 1});
    Expect(h, fire, {"throwing while rising in water", {.jumpnow = 2, .vspeed = -1, .isswim = 1, .firing = 2}, "swim", 0, 1, 1});
    Expect(h, ninja, {"clinging to a wall", {.jumpnow = 4, .vspeed = 1}, "wallclimb", 0.15, kLeft, 0});
    Expect(h, ninja, {"holding on to a wall", {.jumpnow = 4}, "wallclimb", 0, kLeft, 0});
    Expect(h, ninja, {"kicking on a wall", {.jumpnow = 4, .iamkicking = 1}, "wallclimb", 0, 0, 0});
}

// A ninja's throw left unfinished when the costume turns to the fire set runs
// out as it would have: the fire set is not caught in its throw for good.
TEST_F(HeroPoses, AThrowLeftOverFromTheNinjaRunsOutInTheFireSet) {
    h.Set(2, {.firing = 8});
    int32_t throwing = 0;
    for (int32_t step = 0; step < 20 && h.Slot(KSLOT(firing)) > 0; ++step) {
        h.EndStep();
        throwing += h.SpriteName() == "spr_pelko_fire_shoot";
    }
    EXPECT_EQ(throwing, 7) << "7 down to 1, then the last of a throw with no football";
    EXPECT_EQ(h.Slot(KSLOT(firing)), 0);
    EXPECT_EQ(h.SpriteName(), "spr_pelko_fire_walk");
}

TEST_F(HeroPoses, RidingTheShoeLeavesTheFigureToTheShoe) {
    h.Show(1, {.jumpnow = 1, .holding = 3, .hspeed = 2});
    EXPECT_EQ(h.SpriteName(), CHeroPoses::kSpriteBefore) << "as it was";
    EXPECT_NEAR(Var(h.hero, kv_image_speed), CHeroPoses::kSpeedBefore, 1e-6);
    EXPECT_EQ(h.MaskName(), "spr_bigmask");
    h.Show(1, {.jumpnow = 3, .holding = 3});
    EXPECT_EQ(h.SpriteName(), "spr_pelko_big_climb") << "the climb wins";
}

TEST_F(HeroPoses, WithoutACameraTheRunMeterReadsEmpty) {
    h.game.harness.End(); // one game at a time
    CHeroPoses alone;
    ASSERT_TRUE(alone.Start(false)) << alone.game.harness.Error();
    ASSERT_EQ(alone.camera, nullptr);
    alone.Show(1, {.jumpnow = 1, .hspeed = 3, .pmeter = 6});
    EXPECT_EQ(alone.SpriteName(), "spr_pelko_big_walk");
    alone.Show(1, {.jumpnow = 2});
    EXPECT_EQ(alone.SpriteName(), "spr_pelko_big_jump");
}

// One looping skid sound for as long as the skid shows; a kick laid over the
// skid keeps it in that step; the frog silences it.
TEST_F(HeroPoses, TheSkidSoundPlaysWhileTheSkidShows) {
    const HeroPose skid{.jumpnow = 1, .hspeed = -1};
    h.Show(1, skid);
    EXPECT_TRUE(CHeroPoses::Skidding());
    EXPECT_EQ(h.Slot(KSLOT(skidnow)), 1);
    h.Show(1, skid);
    HeroPose kicked = skid;
    kicked.iamkicking = 1;
    h.Show(1, kicked);
    EXPECT_EQ(h.SpriteName(), "spr_pelko_big_kick");
    EXPECT_TRUE(CHeroPoses::Skidding());
    EXPECT_EQ(h.SkidVoices(), 1u) << "started once";
    h.Show(1, {.jumpnow = 1, .hspeed = 1});
    EXPECT_FALSE(CHeroPoses::Skidding());
    EXPECT_EQ(h.Slot(KSLOT(skidnow)), 0);

    h.Show(11, skid);
    ASSERT_TRUE(CHeroPoses::Skidding());
    h.Show(6, skid);
    EXPECT_FALSE(CHeroPoses::Skidding());
    EXPECT_EQ(h.Slot(KSLOT(skidnow)), 0);
    EXPECT_EQ(h.SkidVoices(), 2u);
}

// The duck: the same for the five forms that duck, in the air too, with only
// the lower half of the hero colliding.
TEST_F(HeroPoses, TheDuckShowsTheFormsDuckOverTheSmallMask) {
    const struct {
        double state;
        const char* sprite;
    } ducks[] = {{1, "spr_pelko_big_duck"},     {2, "spr_pelko_fire_shoot"}, {3, "spr_pelko_hammer_duck"},
                 {11, "spr_pelko_ninja_duck"}, {12, "spr_pelko_bee_duck"}};
    for (const auto& d : ducks) {
        for (double jumpnow : {0.0, 1.0, 2.0}) {
            h.Show(d.state, {.jumpnow = jumpnow, .hspeed = 1, .firing = 2, .isduck = 1});
            EXPECT_EQ(h.SpriteName(), d.sprite) << d.state << " at " << jumpnow;
            EXPECT_EQ(h.MaskName(), "spr_smallmask") << d.state;
            EXPECT_EQ(h.Slot(KSLOT(isjump)), jumpnow == 2 ? 1 : 0) << d.state;
            EXPECT_NEAR(Var(h.hero, kv_image_speed), CHeroPoses::kSpeedBefore, 1e-6) << "the duck keeps the frame fields";
            EXPECT_EQ(h.Slot(KSLOT(firing)), 2) << "no form's prelude runs";
        }
    }
    // Only the lower half of the hero collides while it ducks; standing up
    // again restores the standing mask, from 5 pixels below the top row down.
    const int32_t x = int32_t(Var(h.hero, kv_x)), y = int32_t(Var(h.hero, kv_y));
    auto box = [&] {
        const int32_t* b = h.hero->BoundingBox();
        return std::vector<int32_t>{b[0], b[1], b[2], b[3]};
    };
    EXPECT_EQ(box(), (std::vector<int32_t>{x - 5, y + 16, x + 4, y + 31})) << "ducking";
    h.Show(1, {});
    EXPECT_EQ(h.MaskName(), "spr_bigmask");
    EXPECT_EQ(box(), (std::vector<int32_t>{x - 5, y + 5, x + 4, y + 31})) << "standing";
    // No form: the duck keeps the sprite; no pose at all leaves the mask too.
    h.Show(0, {.isduck = 1});
    EXPECT_EQ(h.SpriteName(), CHeroPoses::kSpriteBefore);
    EXPECT_EQ(h.MaskName(), "spr_smallmask");
    h.Show(0, {});
    EXPECT_EQ(h.SpriteName(), CHeroPoses::kSpriteBefore);
    EXPECT_EQ(Var(h.hero, kv_mask_index), -1);
    EXPECT_NEAR(Var(h.hero, kv_image_speed), CHeroPoses::kSpeedBefore, 1e-6);
    // The frog's pose runs instead, and stands it up.
    h.Show(6, {.isduck = 1});
    EXPECT_EQ(h.SpriteName(), "spr_pelko_frog_walk");
    EXPECT_EQ(h.MaskName(), "spr_bigmask");
    EXPECT_EQ(h.Slot(KSLOT(isduck)), 0);
}

// The frames the poses count on: four for the walk, run, carry and spin, the
// frog's swims and the wall cling; two for the climbs, the other swims, the
// bee's jump and the ninja's throw; one for the rest.
TEST_F(HeroPoses, EachPoseSpriteHasItsFrames) {
    const struct {
        const char* pose;
        int32_t frames;
        bool frog; // whether the frog has it
    } poses[] = {{"walk", 4, true},  {"run", 4, false},    {"hold", 4, true}, {"warp", 4, true},
                 {"climb", 2, true}, {"swim", 2, true},    {"skid", 1, false}, {"jump", 1, true},
                 {"kick", 1, true},  {"runjump", 1, false}};
    // Sprites whose frames are not their pose's, and the forms' own poses.
    const std::map<std::string, int32_t> unlike = {
        {"spr_pelko_bee_jump", 2},   {"spr_pelko_frog_swim", 4},       {"spr_pelko_frog_swim2", 4},
        {"spr_pelko_frog_swim3", 4}, {"spr_pelko_ninja_wallclimb", 4}, {"spr_pelko_ninja_shoot", 2},
        {"spr_pelko_fire_shoot", 1}, {"spr_pelko_big_duck", 1},        {"spr_pelko_hammer_duck", 1},
        {"spr_pelko_ninja_duck", 1}, {"spr_pelko_bee_duck", 1}};
    auto framesOf = [](const std::string& name) {
        const int32_t sprite = Sprite_Find(name.c_str());
        return sprite < 0 ? 0 : Sprite_Get(sprite)->GetNumber();
    };
    for (const FormOf& form : kForms) {
        for (const auto& p : poses) {
            const std::string name = SpriteOf(form, p.pose);
            const bool has = form.state != 6 || p.frog;
            EXPECT_EQ(framesOf(name), has ? (unlike.count(name) ? unlike.at(name) : p.frames) : 0) << name;
        }
    }
    for (const auto& [name, frames] : unlike) EXPECT_EQ(framesOf(name), frames) << name;
}

// In the running game the end step comes after the step's motion: the pose
// shows the movement state the step left, over the standing mask.
TEST_F(HeroPoses, TheEndStepOfARunningGameShowsThePose) {
    h.game.harness.Step(40); // past the fade-in
    h.hero = h.game.First(kr_obj_pelko);
    ASSERT_NE(h.hero, nullptr);
    h.Set(1, {});
    h.game.harness.Step(1);
    EXPECT_EQ(h.MaskName(), "spr_bigmask");
    EXPECT_EQ(h.Slot(KSLOT(isjump)), h.Slot(KSLOT(jumpnow)) == 2 ? 1 : 0);
    EXPECT_EQ(h.SpriteName().rfind("spr_pelko_big_", 0), 0u) << h.SpriteName();
}

TEST_F(HeroPoses, TheFireSetsDuckLetsItPlaceAnotherFootballOnceItsOwnIsKicked) {
    const HeroPose ducking{.isduck = 1};
    auto football = [&](Instance* ball, double speed) {
        h.Set(2, ducking);
        SetSlot(h.hero, KSLOT(football), 1);
        if (ball != nullptr) SetVar(ball, kv_image_speed, speed);
        h.EndStep();
        return h.Slot(KSLOT(football));
    };
    EXPECT_EQ(football(nullptr, 0), 0) << "no football";
    Instance* ball = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_football))));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(football(ball, 0), 1) << "lying still";
    EXPECT_EQ(football(ball, 0.5), 0) << "kicked";
    // Another form leaves it.
    h.Set(1, ducking);
    SetSlot(h.hero, KSLOT(football), 1);
    h.EndStep();
    EXPECT_EQ(h.Slot(KSLOT(football)), 1);
}

TEST_F(HeroPoses, TheDuckSilencesTheSkid) {
    h.Show(1, {.jumpnow = 1, .hspeed = -1});
    ASSERT_TRUE(CHeroPoses::Skidding());
    h.Show(1, {.jumpnow = 1, .hspeed = -1, .isduck = 1});
    EXPECT_FALSE(CHeroPoses::Skidding());
}

// The companions' sprite scripts: the hero's sprite of a pose in its form;
// the frog's run is its walk; under no form the sprite stays; the frame
// fields are the caller's.
TEST(HeroSpriteScripts, EachScriptGivesItsPoseOfTheHerosForm) {
    CTheGame game;
    const int32_t figure = game.AddProbe("obj_test_figure");
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    Instance* self = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 0, 0, figure)));
    ASSERT_NE(self, nullptr);
    const struct {
        CompiledScriptFunction script;
        const char* pose;
        const char* frog;
    } scripts[] = {{kls_Script_scr_pelkowalk, "walk", "walk"},       {kls_Script_scr_pelkorun, "run", "walk"},
                   {kls_Script_scr_pelkorunjump, "runjump", "walk"}, {kls_Script_scr_pelkohold, "hold", "hold"},
                   {kls_Script_scr_pelkowarp, "warp", "warp"},       {kls_Script_scr_pelkoslide, "slide", "slide"}};
    const int32_t before = Sprite_Find("spr_pelko_frog_swim3"); // of four frames
    for (const auto& s : scripts) {
        for (const FormOf& form : kForms) {
            SetGlobal(gvar_state, form.state);
            SetVar(self, kv_sprite_index, before);
            SetVar(self, kv_image_index, 2);
            SetVar(self, kv_image_speed, 0.3);
            Kit_RunScript(s.script, self, self);
            const std::string expected = SpriteOf(form, form.state == 6 ? s.frog : s.pose);
            EXPECT_EQ(Var(self, kv_sprite_index), Sprite_Find(expected.c_str())) << expected;
            // The engine starts the frames over only where the sprite has no frame 2.
            EXPECT_EQ(Var(self, kv_image_index), Sprite_Get(Sprite_Find(expected.c_str()))->GetNumber() > 2 ? 2 : 0);
            EXPECT_NEAR(Var(self, kv_image_speed), 0.3, 1e-6);
        }
        for (double state : {0.0, 4.0, 13.0}) {
            SetGlobal(gvar_state, state);
            SetVar(self, kv_sprite_index, before);
            Kit_RunScript(s.script, self, self);
            EXPECT_EQ(Var(self, kv_sprite_index), before) << s.pose << " under state " << state;
        }
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty());
}

} // namespace
