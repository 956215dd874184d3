// The pipe mouths: holding the arrow into the pipe while the hero's mask
// meets the mouth's narrow entry band turns every hero into the pipe
// traveller, set off into the pipe from the mouth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "PipeTestKit.h"

namespace {

constexpr double kMx = 160, kMy = 64; // every mouth's top-left corner

// A flat level: the hero comes to rest on the ground, then is put by the
// mouth for the step under test.
std::vector<std::string> Flat() {
    std::vector<std::string> rows(10, std::string(20, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(20, '#');
    return rows;
}

// The hero's mask relative to its origin.
struct Box {
    double left, top, right, bottom;
};
Box MaskOf(Instance* hero) {
    const double x = Var(hero, kv_x), y = Var(hero, kv_y);
    return {Var(hero, kv_bbox_left) - x, Var(hero, kv_bbox_top) - y, Var(hero, kv_bbox_right) - x,
            Var(hero, kv_bbox_bottom) - y};
}

// Where the hero's mask stands against a mouth: one of its edges at a
// line, and its left (against a top or bottom mouth) or its top (against a
// side mouth) at across.
enum class Edge { Left, Top, Right, Bottom };
void PutHero(Instance* hero, Edge edge, double at, double across) {
    const Box m = MaskOf(hero);
    double x = across - m.left, y = across - m.top;
    switch (edge) {
    case Edge::Left: x = at - m.left; break;
    case Edge::Right: x = at - m.right; break;
    case Edge::Top: y = at - m.top; break;
    case Edge::Bottom: y = at - m.bottom; break;
    }
    SetVar(hero, kv_x, x);
    SetVar(hero, kv_y, y);
    SetVar(hero, kv_vspeed, 0);
    SetVar(hero, kv_hspeed, 0);
}

struct Mouth {
    const char* object;
    int32_t key, otherKey;
    Edge edge;          // the hero's edge that reaches into the band
    double in, out;     // that edge's place in the band's last row or column, and one further out
    double across;      // the mask's place along the mouth
    double startX, startY, direction;
};
const Mouth kMouths[] = {
    // Standing on a pipe opening upward; the traveller starts above it.
    {"obj_warptop", kKeyDown, kKeyUp, Edge::Bottom, kMy - 2, kMy - 3, kMx + 12, kMx + 16, kMy - 32, 270},
    // Touching from below a pipe opening downward.
    {"obj_warpbottom", kKeyUp, kKeyDown, Edge::Top, kMy + 18, kMy + 19, kMx + 12, kMx + 16, kMy + 16, 90},
    // Pressing against a pipe opening to the left, from its left.
    {"obj_warpleft", kKeyRight, kKeyLeft, Edge::Right, kMx - 4, kMx - 5, kMy + 4, kMx - 16, kMy, 0},
    // Pressing against a pipe opening to the right, from its right.
    {"obj_warpright", kKeyLeft, kKeyRight, Edge::Left, kMx + 20, kMx + 21, kMy + 4, kMx + 32, kMy, 180},
};

// In the band with the arrow into the pipe held, the hero goes in: the
// traveller starts at the mouth's start point in the mouth's direction and
// the warp sound plays once.
TEST(Pipes, TheArrowIntoThePipeInTheBandTurnsTheHeroIntoTheTraveller) {
    for (const Mouth& m : kMouths) {
        SCOPED_TRACE(m.object);
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        MakeAt(level.game, m.object, kMx, kMy);
        PutHero(level.Hero(), m.edge, m.in, m.across);
        level.Press(m.key);
        level.Step();
        EXPECT_EQ(level.Hero(), nullptr);
        const std::vector<Instance*> travellers = level.game.harness.Instances(kr_obj_warppelko.index);
        ASSERT_EQ(travellers.size(), 1u);
        Instance* t = travellers.front();
        EXPECT_EQ(Var(t, kv_xstart), m.startX);
        EXPECT_EQ(Var(t, kv_ystart), m.startY);
        EXPECT_NEAR(t->Direction(), m.direction, 1e-4);
        // It is off at once, at a pixel a step through the mouth.
        EXPECT_NEAR(Var(t, kv_speed), 1, 1e-4);
        EXPECT_EQ(Plays(level.game, "snd_warp"), 1);
        EXPECT_TRUE(level.game.dialogs.dialogs.empty());
    }
}

// A pixel outside the band, or with another arrow, nothing happens however
// long the key is held.
TEST(Pipes, OutsideTheBandOrWithAnotherKeyNothingHappens) {
    for (const Mouth& m : kMouths) {
        struct Try {
            const char* what;
            double at, across;
            int32_t key;
        };
        // Along the mouth, the band's 8 pixels are the middle of its 32: the
        // mask's near edge a pixel past the band's far end, or its far edge
        // a pixel before the band's near end.
        const bool side = m.edge == Edge::Left || m.edge == Edge::Right;
        const double beside = side ? kMy + 21 : kMx + 21;
        const double before = side ? kMy + 11 : kMx + 11;
        const Try tries[] = {{"a pixel out", m.out, m.across, m.key},
                             {"beside the band", m.in, beside, m.key},
                             {"before the band", m.in, before, m.key},
                             {"the other arrow", m.in, m.across, m.otherKey}};
        for (Try t : tries) {
            SCOPED_TRACE(testing::Message() << m.object << ": " << t.what);
            CHeroLevel level(Flat());
            ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
            MakeAt(level.game, m.object, kMx, kMy);
            Instance* hero = level.Hero();
            if (t.across == before) {
                const Box b = MaskOf(hero);
                t.across -= side ? b.bottom - b.top : b.right - b.left;
            }
            level.Hold(t.key);
            for (int32_t step = 0; step < 5; ++step) {
                PutHero(hero, m.edge, t.at, t.across);
                SetVar(hero, kv_gravity, 0);
                level.Step();
                ASSERT_EQ(level.Hero(), hero);
            }
            EXPECT_EQ(Traveller(level.game), nullptr);
            EXPECT_EQ(Plays(level.game, "snd_warp"), 0);
        }
    }
}

// Falling onto a pipe with Down held, the hero goes in in the first step
// that finds its mask in the band, before it lands.
TEST(Pipes, AFallingHeroGoesInAsItsFeetReachTheBand) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    MakeAt(level.game, "obj_warptop", kMx, kMy);
    Instance* hero = level.Hero();
    PutHero(hero, Edge::Bottom, kMy - 20, kMx + 12);
    level.Hold(kKeyDown);
    std::vector<double> feet; // the mask's bottom as each step began
    for (int32_t step = 0; step < 40 && level.Hero() != nullptr; ++step) {
        feet.push_back(Var(hero, kv_bbox_bottom));
        level.Step();
    }
    ASSERT_EQ(level.Hero(), nullptr);
    ASSERT_GE(feet.size(), 2u);
    EXPECT_GE(feet.back(), kMy - 2);
    EXPECT_LT(feet[feet.size() - 2], kMy - 2);
    EXPECT_NE(Traveller(level.game), nullptr);
}

// Every hero goes, not only the one in the band.
TEST(Pipes, EveryHeroIsDestroyed) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    MakeAt(level.game, "obj_warptop", kMx, kMy);
    MakeAt(level.game, "obj_pelko", 48, 96);
    ASSERT_EQ(level.game.harness.Instances(kr_obj_pelko.index).size(), 2u);
    PutHero(level.Hero(), Edge::Bottom, kMy - 1, kMx + 12);
    level.Press(kKeyDown);
    level.Step();
    EXPECT_TRUE(level.game.harness.Instances(kr_obj_pelko.index).empty());
    EXPECT_EQ(level.game.harness.Instances(kr_obj_warppelko.index).size(), 1u);
}

// A mouth far outside the view (grown by 32 pixels) sleeps and takes no hero
// in its band; once the view comes near it, it wakes and does.
TEST(Pipes, AMouthOutsideTheViewDoesNotReact) {
    std::vector<std::string> rows(10, std::string(60, '.'));
    rows[0][0] = 'C';
    rows[6][3] = 'p';
    rows[8] = std::string(60, '#');
    constexpr double kFarX = 640;
    CHeroLevel level(rows, {{'C', "obj_camera"}});
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    MakeAt(level.game, "obj_warptop", kFarX, kMy);
    level.Step(); // the camera puts the far mouth to sleep
    Instance* hero = level.Hero();
    level.Hold(kKeyDown);
    for (int32_t step = 0; step < 5; ++step) {
        PutHero(hero, Edge::Bottom, kMy - 1, kFarX + 12);
        SetVar(hero, kv_gravity, 0);
        SetView(kv_view_xview, 0);
        level.Step();
        ASSERT_EQ(level.Hero(), hero) << step;
    }
    EXPECT_EQ(Traveller(level.game), nullptr);
    SetView(kv_view_xview, kFarX - 100);
    for (int32_t step = 0; step < 3 && level.Hero() != nullptr; ++step) {
        PutHero(hero, Edge::Bottom, kMy - 1, kFarX + 12);
        SetVar(hero, kv_gravity, 0);
        level.Step();
    }
    EXPECT_EQ(level.Hero(), nullptr);
    EXPECT_NE(Traveller(level.game), nullptr);
}

} // namespace
