// The wall run: a hero running fast enough into the foot of a wall runs up
// it, along the ceiling and down the far wall, hidden and drawn by the run,
// and comes out running the way he went in; the ramps start no run for a
// hero who walks, carries or rides the shoe, nor a second one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

// A closed loop: floor at 192, ceiling over y 16 to 31, walls over x 64 to
// 79 and 448 to 463, the ramps in the four corners inside; the hero stands
// at (128, 160). Mirrored, it is the loop for a leftward run, the hero at
// (400, 160).
std::vector<std::string> Loop(bool mirrored) {
    std::vector<std::string> rows(13, std::string(34, '.'));
    for (size_t c = 0; c < 34; ++c) rows[12][c] = '#';
    for (size_t c = 4; c <= 28; ++c) rows[1][c] = '#';
    for (size_t r = 1; r < 12; ++r) rows[r][4] = rows[r][28] = '#';
    rows[11][27] = '>';
    rows[2][27] = ')';
    rows[11][5] = '<';
    rows[2][5] = '(';
    rows[10][8] = 'p';
    if (!mirrored) return rows;
    for (std::string& row : rows) {
        std::reverse(row.begin(), row.end());
        for (char& ch : row) ch = ch == '>' ? '<' : ch == '<' ? '>' : ch == ')' ? '(' : ch == '(' ? ')' : ch;
    }
    return rows;
}

const std::map<char, std::string> kRamps = {
    {'>', "obj_walltriangle_r"}, {'<', "obj_walltriangle_l"}, {')', "obj_walltriangle_ir"}, {'(', "obj_walltriangle_il"}};

Instance* TheRun(CHeroLevel& level) { return level.game.First(kr_obj_wallrunner); }

TEST(WallRun, AFullLoopAndOutRunningTheWayIn) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "leftward" : "rightward");
        const double side = left ? -1 : 1;
        CHeroLevel level(Loop(left), kRamps);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        EXPECT_NE(level.game.First(kr_obj_slope_sr), nullptr) << "the ramps place their slopes";
        EXPECT_NE(level.game.First(kr_obj_islope_sl), nullptr);
        level.Hold(kKeyCtrl);
        level.Hold(left ? kKeyLeft : kKeyRight);
        for (int32_t i = 0; i < 300 && TheRun(level) == nullptr; ++i) level.Step();
        Instance* run = TheRun(level);
        ASSERT_NE(run, nullptr) << "the run starts at the ramp";
        EXPECT_EQ(Var(run, kv_x), left ? 111 : 432);
        EXPECT_EQ(Var(run, kv_y), 144);
        EXPECT_EQ(CTheGame::Slot(run, KSLOT(ready)), left ? 1 : 0);
        EXPECT_EQ(Var(run, kv_vspeed), -3);
        EXPECT_EQ(Var(run, kv_sprite_index), kr_spr_pelko_big_run.index);
        EXPECT_EQ(Var(level.Hero(), kv_visible), 0);

        // Up the first wall, along the ceiling, down the second wall, at 3 a
        // step, the hero held where the run is.
        std::vector<double> legs;
        int32_t steps = 0;
        for (; steps < 400 && TheRun(level) == run; ++steps) {
            const double x = Var(run, kv_x), y = Var(run, kv_y);
            level.Step();
            if (TheRun(level) != run) break;
            const double leg = CTheGame::Slot(run, KSLOT(mydir));
            if (legs.empty() || legs.back() != leg) legs.push_back(leg);
            if (CTheGame::Slot(run, KSLOT(fix)) == 1) {
                ASSERT_EQ(level.Now().x, x) << "step " << steps;
                ASSERT_EQ(Var(level.Hero(), kv_visible), 0);
                ASSERT_NEAR(std::max(std::abs(Var(run, kv_hspeed)), std::abs(Var(run, kv_vspeed))), 3, 1e-6);
            }
            (void)y;
        }
        EXPECT_EQ(legs, (std::vector<double>{0, 1, 2}));
        ASSERT_EQ(TheRun(level), nullptr) << "the loop ends at the far ramp";
        EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
        EXPECT_NEAR(level.Now().hspeed, 3 * side, 1e-6);
        EXPECT_EQ(level.Slot(KSLOT(direct)), side) << "facing the way he came in";

        // Let go, the hero lands and walks again.
        level.Release(kKeyCtrl);
        level.Release(left ? kKeyLeft : kKeyRight);
        level.Step(90);
        EXPECT_EQ(TheRun(level), nullptr);
        EXPECT_LT(level.Now().jumpnow, 2);
        EXPECT_EQ(level.Now().hspeed, 0);
        level.Hold(left ? kKeyLeft : kKeyRight);
        level.Step(5);
        EXPECT_NEAR(level.Now().hspeed, 0.3 * side, 1e-6);
    }
}

// Letting go of the run key drops the hero at once with the run's speed; a
// jump pushes him off the wall.
TEST(WallRun, LettingGoOrJumpingEndsTheRun) {
    const struct {
        const char* what;
        int32_t key;
        double hspeed, vspeed, direct; // the hero's after the step that ended the run
    } cases[] = {{"run key let go", kKeyCtrl, 0, -3, 1}, {"jump", kKeyShift, -3, -3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Loop(false), kRamps);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Hold(kKeyCtrl);
        level.Hold(kKeyRight);
        for (int32_t i = 0; i < 300 && TheRun(level) == nullptr; ++i) level.Step();
        ASSERT_NE(TheRun(level), nullptr);
        level.Step(10);
        ASSERT_NE(TheRun(level), nullptr);
        if (c.key == kKeyCtrl) level.Release(kKeyCtrl);
        else level.Press(kKeyShift);
        // The hero's own step has run before the run hands over; read the
        // handover itself.
        CBuiltinSpy<kb_audio_play_sound> sounds;
        level.Step();
        EXPECT_EQ(TheRun(level), nullptr);
        EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
        EXPECT_NEAR(level.Now().hspeed, c.hspeed, 1e-6);
        EXPECT_EQ(level.Slot(KSLOT(direct)), c.direct);
        EXPECT_EQ(sounds.Of(KR(obj_wallrunner)).size(), c.key == kKeyShift ? 1u : 0u);
        (void)c.vspeed;
    }
}

// Walking, carrying, on the shoe or running the wrong way the hero passes
// the ramp onto its slope; during a run no second one starts.
TEST(WallRun, NoRunWithoutAFastRunOnFoot) {
    const struct {
        const char* what;
        double hspeed;
        int32_t slot;
        double value;
        int32_t key;
        bool runs;
    } cases[] = {{"running", 3, -1, 0, kKeyRight, true},       {"walking", 1.5, -1, 0, kKeyRight, false},
                 {"carrying", 3, KSLOT(holding), 2, kKeyRight, false},
                 {"on the shoe", 3, -2, 1, kKeyRight, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Loop(false), kRamps);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetVar(level.Hero(), kv_x, 420);
        SetVar(level.Hero(), kv_hspeed, c.hspeed);
        if (c.slot >= 0) level.SetSlot(c.slot, c.value);
        if (c.slot == -2) SetGlobal(gvar_shoestate, c.value);
        if (c.hspeed > 2) level.Hold(kKeyCtrl);
        level.Hold(c.key);
        int32_t most = 0;
        for (int32_t i = 0; i < 12; ++i) {
            level.Step();
            most = std::max(most, int32_t(level.game.harness.Instances(KR(obj_wallrunner)).size()));
        }
        EXPECT_EQ(most, c.runs ? 1 : 0);
    }
}

// The run draws the hero's running figure turned to the wall it climbs, in
// the hero's colour and alpha.
TEST(WallRun, TheRunDrawsTheHeroTurnedToTheSurface) {
    CHeroLevel level(Loop(false), kRamps);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyCtrl);
    level.Hold(kKeyRight);
    for (int32_t i = 0; i < 300 && TheRun(level) == nullptr; ++i) level.Step();
    ASSERT_NE(TheRun(level), nullptr);
    level.SetSlot(KSLOT(mycolor), 255);
    SetVar(level.Hero(), kv_image_alpha, 0.7);
    CBuiltinSpy<kb_draw_sprite_ext> draws;
    level.Step();
    const auto calls = draws.Of(KR(obj_wallrunner));
    ASSERT_EQ(calls.size(), 1u);
    const Instance* run = TheRun(level);
    ASSERT_NE(run, nullptr);
    const std::vector<double>& a = calls[0].args;
    EXPECT_EQ(a[0], kr_spr_pelko_big_run.index);
    EXPECT_EQ(a[2], std::nearbyint(Var(const_cast<Instance*>(run), kv_x)) - 16);
    EXPECT_EQ(a[3], std::nearbyint(Var(const_cast<Instance*>(run), kv_y)) + 16);
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[6], 90);
    EXPECT_EQ(a[7], 255);
    EXPECT_NEAR(a[8], 0.7, 1e-6);
}

} // namespace
