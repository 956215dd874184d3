// The hero meeting a hazard, told on the four pipe plants: star power and a
// hidden plant make the touch harmless, a spin-jumping hero above the stomp
// line bounces off (or kills the plant in smoke while riding the shoe), any
// other touch hurts a hero who can be hurt.
#include <gtest/gtest.h>

#include "HazardTestKit.h"

namespace {

// A plant and where its pieces go, from its x and y.
struct Member {
    const char* name;
    bool sideways;
    double out; // its way out of the pipe along its axis
    double smokeX, smokeY;
};
const Member kMembers[] = {
    {"obj_tasquelplant", false, -1, -8, 0},
    {"obj_tasquelplant_down", false, 1, -8, 0},
    {"obj_tasquelplant_right", true, 1, 8, -8},
    {"obj_tasquelplant_left", true, -1, 8, -8},
};
constexpr double kStartX = 160, kStartY = 96;

TEST(HazardContact, TheHazardContactTable) {
    enum Outcome { kHurt, kBounce, kSpinKill, kNothing };
    const struct {
        const char* what;
        double outBy; // how far the plant is out of its pipe
        double heroDy; // the hero's y at the touch, from the plant's
        double stompstyle, invincible, shoestate;
        bool star;
        Outcome outcome;
        bool everyMember; // tried on all four plants, else on the upward one
    } cases[] = {
        {"side", 10, -8, 0, 0, 0, false, kHurt, true},
        {"side, invincible", 10, -8, 0, 1, 0, false, kNothing, false},
        {"plain stomp", 10, -28, 0, 0, 0, false, kHurt, false},
        {"plain stomp, invincible", 10, -28, 0, 1, 0, false, kNothing, false},
        {"spinning exactly 27 above", 10, -27, 1, 0, 0, false, kHurt, false},
        {"spinning just above", 10, -27.01, 1, 0, 0, false, kBounce, false},
        {"spin on foot", 10, -28, 1, 0, 0, false, kBounce, true},
        {"spin, shoestate 1", 10, -28, 1, 0, 1, false, kBounce, false},
        {"spin, invincible", 10, -28, 1, 1, 0, false, kBounce, false},
        {"spin in the shoe", 10, -28, 1, 0, 2, false, kSpinKill, true},
        {"star, side", 10, -8, 0, 0, 0, true, kNothing, false},
        {"star, spin in the shoe", 10, -28, 1, 0, 2, true, kNothing, false},
        {"hidden, side", 0, -8, 0, 0, 0, false, kNothing, true},
        {"hidden, spin in the shoe", 0, -28, 1, 0, 2, false, kNothing, false},
        {"hidden, spin", 0, -28, 1, 0, 0, false, kNothing, false},
        {"0.75 out, side", 0.75, -8, 0, 0, 0, false, kHurt, true},
    };
    for (const Member& m : kMembers) {
        for (const auto& c : cases) {
            if (!c.everyMember && m.name != kMembers[0].name) continue;
            CHazardRoom room(HazardField(20, 10));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << m.name << ": " << c.what);
            Instance* plant = room.Make(m.name, kStartX, kStartY);
            ASSERT_NE(plant, nullptr);
            const int32_t plantId = plant->id;
            const double px = kStartX + (m.sideways ? m.out * c.outBy : 0);
            const double py = kStartY + (m.sideways ? 0 : m.out * c.outBy);
            SetVar(plant, m.sideways ? kv_x : kv_y, m.sideways ? px : py);
            SetGlobal(gvar_shoestate, c.shoestate);
            if (c.star) room.Make("obj_invincibility", 16, 16);
            // Coming down 2 a step, the hero is at its place when the touch is seen.
            const double heroX = m.sideways ? px + 16 : px, heroY = py + c.heroDy;
            room.PutHero(heroX, heroY - 2, {.stompstyle = c.stompstyle, .invincible = c.invincible, .vspeed = 2});
            room.Step();

            Instance* hero = room.Hero();
            Instance* now = Instance_FindById(plantId);
            EXPECT_EQ(now != nullptr && now->IsLive(), c.outcome != kSpinKill);
            if (c.outcome != kSpinKill) {
                EXPECT_EQ(Var(now, kv_x), px);
                EXPECT_EQ(Var(now, kv_y), py);
                EXPECT_EQ(Var(now, kv_alarm, 1), 99) << "its cycle goes on untouched";
            }
            EXPECT_EQ(g_heroCalls.hurts, c.outcome == kHurt ? 1 : 0);
            if (c.outcome == kHurt) {
                EXPECT_EQ(g_heroCalls.hurtBy, room.Object(m.name));
            }
            EXPECT_EQ(g_heroCalls.bounces, c.outcome == kBounce ? 1 : 0);
            EXPECT_EQ(Var(hero, kv_vspeed), c.outcome == kSpinKill ? 0 : 2);
            EXPECT_EQ(room.Plays("snd_stomp"), c.outcome == kBounce ? 1 : 0);
            EXPECT_TRUE(room.PlainPlays("snd_stomp")) << "priority 0, no loop";
            ASSERT_EQ(room.Count("obj_spinthump"), c.outcome == kBounce ? 1u : 0u);
            if (c.outcome == kBounce) {
                EXPECT_EQ(Var(room.First("obj_spinthump"), kv_x), heroX);
                EXPECT_NEAR(Var(room.First("obj_spinthump"), kv_y), heroY + 32, 1e-4) << "at the hero's feet";
            }
            ASSERT_EQ(room.Count("obj_spinsmoke"), c.outcome == kSpinKill ? 1u : 0u);
            if (c.outcome == kSpinKill) {
                EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_x), px + m.smokeX);
                EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_y), py + m.smokeY);
            }
            EXPECT_EQ(room.Count("obj_100pts"), 0u) << "no points";
            EXPECT_EQ(room.Count("obj_enemy_dead"), 0u) << "no death effect";
            EXPECT_EQ(room.Plays("snd_kick"), 0);
        }
    }
}

// Every hero the level has stops falling on a spin kill, not only the one
// that touched.
TEST(HazardContact, ASpinKillStopsEveryHero) {
    std::vector<std::string> rows = HazardField(20, 10);
    rows[1][3] = 'p';
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* plant = room.Make("obj_tasquelplant", kStartX, kStartY);
    SetVar(plant, kv_y, kStartY - 10);
    SetGlobal(gvar_shoestate, 2);
    const std::vector<Instance*> heroes = room.All("obj_pelko");
    ASSERT_EQ(heroes.size(), 2u);
    SetVar(heroes[1], kv_vspeed, 3);
    room.PutHero(kStartX, kStartY - 10 - 30, {.stompstyle = 1, .vspeed = 2});
    room.Step();
    EXPECT_EQ(room.Count("obj_tasquelplant"), 0u);
    for (Instance* hero : room.All("obj_pelko")) EXPECT_EQ(Var(hero, kv_vspeed), 0);
}

// The hero stays on the plant for several steps: each step of touching
// hurts him again unless he cannot be hurt just then.
TEST(HazardContact, EachStepOfTouchingCounts) {
    CHazardRoom room(HazardField(20, 10));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* plant = room.Make("obj_tasquelplant", kStartX, kStartY);
    SetVar(plant, kv_y, kStartY - 10);
    room.PutHero(kStartX, kStartY - 18);
    room.Step(3);
    EXPECT_EQ(g_heroCalls.hurts, 3);
    SetSlot(room.Hero(), KSLOT(invincible), 1);
    room.Step(3);
    EXPECT_EQ(g_heroCalls.hurts, 3);
}

// The choices a hazard states, run on a plain probe as its contact with
// the held-still hero: the stomp line lowered by the hazard's own vspeed,
// the spin outcomes, the squash, and the hidden hazard.
bool AlwaysHidden(Instance*) { return true; }
void SquashedBody(Instance* self, Instance* other) { KB(instance_create, KV(x), KV(y), KR(obj_stomped)); }

TEST(HazardContact, TheChoicesOfAHazard) {
    enum Outcome { kHurt, kBounce, kSpinKill, kSquash, kNothing };
    const struct {
        const char* what;
        HazardChoices choices;
        double vspeed, heroDy, stompstyle;
        Outcome outcome;
    } cases[] = {
        {"the line takes the fall: above it", {.lineTakesFall = true, .spin = HazardSpin::kBounce}, 3, -30.5, 1,
         kBounce},
        {"the line takes the fall: under it", {.lineTakesFall = true, .spin = HazardSpin::kBounce}, 3, -29.5, 1,
         kHurt},
        {"the plain line ignores the fall", {.spin = HazardSpin::kBounce}, 3, -27.5, 1, kBounce},
        {"spin bounce, shoe or not", {.spin = HazardSpin::kBounce}, 0, -28, 1, kBounce},
        {"spin kill", {.spin = HazardSpin::kKill, .smokeX = 3, .smokeY = -5}, 0, -28, 1, kSpinKill},
        {"squashed", {.squashed = SquashedBody}, 0, -28, 0, kSquash},
        {"squashed, spinning", {.squashed = SquashedBody}, 0, -28, 1, kSpinKill},
        {"no squash: hurt", {}, 0, -28, 0, kHurt},
        {"hidden", {.hidden = AlwaysHidden, .squashed = SquashedBody}, 0, -28, 0, kNothing},
    };
    CHazardRoom room(HazardField(20, 10));
    const int32_t probe = room.game.AddProbe("obj_test_hazard");
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetGlobal(gvar_shoestate, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_heroCalls = {};
        const int64_t stomps = room.Plays("snd_stomp");
        const size_t smoke = room.Count("obj_spinsmoke"), bodies = room.Count("obj_stomped");
        const size_t points = room.Count("obj_100pts");
        Instance* hazard = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 160, 96, probe)));
        ASSERT_NE(hazard, nullptr);
        SetVar(hazard, kv_vspeed, c.vspeed);
        Instance* hero = room.Hero();
        room.PutHero(160, 96 + c.heroDy, {.stompstyle = c.stompstyle, .vspeed = 2});
        SetSlot(hero, KSLOT(hitpoint), 0);
        Hazard_HeroContact(hazard, hero, c.choices);

        EXPECT_EQ(hazard->IsLive(), c.outcome != kSpinKill && c.outcome != kSquash);
        EXPECT_EQ(g_heroCalls.hurts, c.outcome == kHurt ? 1 : 0);
        EXPECT_EQ(g_heroCalls.bounces, c.outcome == kBounce || c.outcome == kSquash ? 1 : 0);
        EXPECT_EQ(room.Plays("snd_stomp") - stomps, c.outcome == kBounce ? 1 : 0);
        EXPECT_EQ(room.Count("obj_spinsmoke") - smoke, c.outcome == kSpinKill ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_stomped") - bodies, c.outcome == kSquash ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_100pts") - points, c.outcome == kSquash ? 1u : 0u) << "the hero's chain";
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(hitpoint)), c.outcome == kSquash ? 1 : 0);
        EXPECT_EQ(Var(hero, kv_vspeed), c.outcome == kSpinKill ? 0 : 2);
        if (c.outcome == kSpinKill && c.choices.smokeX != 0) {
            Instance* puff = room.All("obj_spinsmoke").back();
            EXPECT_EQ(Var(puff, kv_x), 163);
            EXPECT_EQ(Var(puff, kv_y), 91);
        }
        if (hazard->IsLive()) kb_instance_destroy(hazard, nullptr);
    }
}

} // namespace
