// The springs under the real hero: dropped onto, each kind throws him up by
// its height with the jump key down or not and plays its frames once;
// touched from the side with Ctrl down it is picked up, carried and thrown.
// The timed spring goes back to its start 500 steps after its first
// pick-up, blinking for the last 100; only the plain and the super spring
// are taken into the next room.
#include <gtest/gtest.h>

#include "CarryTestKit.h"
#include "GadgetTestKit.h"

void kls_Object_obj_spring_Collision_0(Instance* self, Instance* other);

namespace {

constexpr double kNear = 1e-6;

// A spring of the kind lying on the ground at (96, 112).
std::vector<std::string> SpringRows(char kind) {
    return GadgetRows({"", "", "", "", "", "", "", std::string(6, '.') + kind});
}
const char* SpringName(char kind) {
    switch (kind) {
    case 's': return "obj_spring";
    case 'S': return "obj_spring_super";
    case 't': return "obj_spring_timed";
    default: return "obj_spring_blue";
    }
}

// The hero dropped onto it; the steps until it bounced him (-1: never).
int32_t DropOnto(CGadgetLevel& level, Instance* spring) {
    level.Put(Var(spring, kv_x) + 8, Var(spring, kv_y) - 32 - 10, 1);
    level.SetSlot(KSLOT(jumpnow), 2);
    return level.StepUntil([&] { return Var(spring, kv_image_speed) == 1; }, 30);
}

// Each kind's bounce: the launch and the sounds with Shift and without; its
// four frames play once and it rests again on frame 0.
TEST(Springs, EachKindBouncesTheHeroByItsHeight) {
    const struct {
        char kind;
        bool shift;
        double launch;
        std::vector<std::string> sounds;
    } cases[] = {
        {'s', true, -9, {"snd_spring"}},
        {'s', false, -5, {"snd_spring"}},
        {'S', true, -11.5, {"snd_superspring", "snd_wuhey"}},
        {'S', false, -5, {"snd_spring"}},
        {'t', true, -9, {"snd_spring"}},
        {'t', false, -5, {"snd_spring"}},
        {'b', true, -9, {"snd_spring"}},
        {'b', false, -5, {"snd_spring"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SpringName(c.kind)) + (c.shift ? " with Shift" : ""));
        CGadgetLevel level(SpringRows(c.kind == 'b' ? '.' : c.kind));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* spring = c.kind == 'b' ? level.Make("obj_spring_blue", 96, 112) : level.First(SpringName(c.kind));
        level.Step(2);
        if (c.shift) level.Hold(kKeyShift);
        const size_t before = level.game.harness.SoundsPlayed().size();
        ASSERT_GT(DropOnto(level, spring), 0);
        EXPECT_NEAR(level.Now().vspeed, c.launch, kNear);
        EXPECT_EQ(level.Now().word, 2);
        std::vector<std::string> sounds;
        const auto& played = level.game.harness.SoundsPlayed();
        for (size_t i = before; i < played.size(); ++i) sounds.push_back(played[i].name);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(level.StepUntil([&] { return Var(spring, kv_image_speed) == 0; }, 10), 4);
        EXPECT_EQ(Var(spring, kv_image_index), 0);
    }
}

// Walking into it with Ctrl down picks it up; dropping onto it with Ctrl
// down bounces; touching it from beside without Ctrl does nothing.
TEST(Springs, FromTheSideWithCtrlItIsPickedUpFromAboveItBounces) {
    CGadgetLevel level(SpringRows('s'));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* spring = level.First("obj_spring");
    level.Hold(kKeyRight);
    level.StepUntil([&] { return level.Builtin(kv_bbox_right) >= 96; }, 100);
    level.Step(2);
    EXPECT_EQ(CTheGame::Slot(spring, KSLOT(held)), 0) << "no Ctrl";
    level.Release(kKeyRight);
    level.Step(20);
    level.Hold(kKeyCtrl);
    DropOnto(level, spring);
    EXPECT_EQ(CTheGame::Slot(spring, KSLOT(held)), 0);
    EXPECT_EQ(level.Plays("snd_spring"), 1u) << "bounced";
    level.Put(80, 96);
    level.Step(2);
    level.Hold(kKeyRight);
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(spring, KSLOT(held)) == 1; }, 30), 0);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 2);
    EXPECT_EQ(Var(spring, kv_gravity), 0);
}

// A hero exactly 27 pixels above it is neither bounced nor able to pick it
// up.
TEST(Springs, AHeroExactly27PixelsAboveNeitherBouncesNorPicksUp) {
    CGadgetLevel level(SpringRows('s'));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* spring = level.First("obj_spring");
    level.Hold(kKeyCtrl);
    level.Step();
    level.Put(104, 112 - 27, 1);
    kls_Object_obj_spring_Collision_0(spring, level.Hero());
    EXPECT_EQ(CTheGame::Slot(spring, KSLOT(held)), 0);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
    EXPECT_EQ(Var(spring, kv_image_speed), 0);
}

// Let go of Ctrl, it flies off at the hero's speed and 1.5 more, up at 1,
// with the kick; thrown against a wall it touches, the other way.
TEST(Springs, ThrownItFliesOffTheHerosWayOrOffTheWall) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "against a wall" : "in the open");
        CGadgetLevel level(GadgetRows({"", "", "", "", "", "", wall ? "....#" : "", wall ? "...s#" : "...s"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* spring = level.First("obj_spring");
        level.Put(48, 96);
        ASSERT_TRUE(PickUp(level.game));
        level.Step(2);
        ASSERT_EQ(Var(spring, kv_x), level.Now().x + 2);
        const double heroSpeed = level.Now().hspeed;
        level.Release(kKeyCtrl);
        level.Step();
        EXPECT_EQ(CTheGame::Slot(spring, KSLOT(held)), 0);
        EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
        EXPECT_EQ(level.Slot(KSLOT(iamkicking)), 1);
        EXPECT_EQ(level.Plays("snd_kick"), 1u);
        // The end step's friction has taken its first 0.075.
        const double thrown = wall ? -(heroSpeed + 1.5) : heroSpeed + 1.5;
        EXPECT_NEAR(Var(spring, kv_hspeed), thrown + (wall ? 0.075 : -0.075), kNear);
    }
}

// Picked up, the timed spring blinks from 400 steps on in 2-step halves and
// at 500 leaves his hands and is back at its start in a puff, with the bump
// heard there in view; picked up again later, its timer starts anew.
TEST(TimedSpring, ItGoesBackToItsStart500StepsAfterThePickUp) {
    CGadgetLevel level(SpringRows('t'));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* spring = level.First("obj_spring_timed");
    level.Put(96, 96);
    ASSERT_TRUE(PickUp(level.game));
    const int64_t picked = level.game.harness.StepsRun();
    EXPECT_EQ(CTheGame::Slot(spring, KSLOT(timed)), 1);
    level.Put(200, 96);
    int64_t firstFaint = -1;
    std::vector<double> alphas;
    while (CTheGame::Slot(spring, KSLOT(held)) == 1 && level.game.harness.StepsRun() - picked < 600) {
        level.Step();
        const double alpha = Var(spring, kv_image_alpha);
        if (alpha < 1 && firstFaint < 0) firstFaint = level.game.harness.StepsRun() - picked;
        if (firstFaint > 0 && alphas.size() < 6) alphas.push_back(alpha);
    }
    EXPECT_EQ(firstFaint, 400);
    ASSERT_EQ(alphas.size(), 6u);
    // Faint for one step, full for two: each half's alarm is set in the
    // phase that counts the faint half's alarm down next.
    EXPECT_NEAR(alphas[0], 0.4, kNear);
    EXPECT_EQ(alphas[1], 1);
    EXPECT_EQ(alphas[2], 1);
    EXPECT_NEAR(alphas[3], 0.4, kNear);
    EXPECT_EQ(level.game.harness.StepsRun() - picked, 500);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
    EXPECT_EQ(Var(spring, kv_x), 96);
    EXPECT_EQ(Var(spring, kv_y), 112);
    EXPECT_EQ(Var(spring, kv_image_alpha), 1);
    EXPECT_EQ(CTheGame::Slot(spring, KSLOT(timed)), 0);
    EXPECT_EQ(level.Count("obj_smoke"), 1u);
    EXPECT_EQ(level.Plays("snd_bump"), 1u);
    for (int32_t a = 0; a < 3; ++a) EXPECT_LE(Var(spring, kv_alarm, a), 0);
}

// Below the room, the plain spring is gone and the timed one is back at
// its start a step later.
TEST(TimedSpring, FallenOutOfTheRoomItComesBackWhereThePlainOneIsLost) {
    for (const char kind : {'s', 't'}) {
        SCOPED_TRACE(kind);
        CGadgetLevel level(SpringRows(kind));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* spring = level.First(SpringName(kind));
        SetVar(spring, kv_x, 300);
        SetVar(spring, kv_y, 145);
        level.Step(2);
        if (kind == 's') {
            EXPECT_EQ(level.Count("obj_spring"), 0u);
            continue;
        }
        ASSERT_EQ(level.Count("obj_spring_timed"), 1u);
        EXPECT_EQ(Var(spring, kv_x), 96);
        EXPECT_NEAR(Var(spring, kv_y), 112, 1);
    }
}

// Carried out of the room, the plain and the super spring are handed on to
// the next room; the timed one stays behind.
TEST(Springs, OnlyThePlainAndTheSuperSpringAreTakenAlong) {
    for (const char kind : {'s', 'S', 't'}) {
        SCOPED_TRACE(kind);
        CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "", std::string("...") + kind}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        ASSERT_TRUE(PickUp(level.game));
        kb_room_goto(nullptr, nullptr, Var(nullptr, kv_room));
        level.Step();
        EXPECT_EQ(CTheGame::Global(gvar_carrieditem), kind == 't' ? 0 : level.Object(SpringName(kind)));
    }
}

} // namespace
