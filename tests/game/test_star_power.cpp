// The star and star power: the star's leap and endless bounce, its turns at
// walls; touching it gives star power (the star music, the hero unhurtable
// and cycling his colours, enemies killed at a touch) for 1000 steps and 60
// of blinking, renewed by another star while it lasts in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

Instance* Make(const ResourceLinkRecord& object, double x, double y) {
    return Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, x, y, object.index)));
}

size_t Count(CHeroLevel& level, const ResourceLinkRecord& object) {
    return level.game.harness.Instances(object.index).size();
}

// Ground at 128 all along, the hero far to the right at x 560; a wall from
// the top of the room down to the ground in each column marked in wall.
std::vector<std::string> FarHero(const std::string& wall = "") {
    std::vector<std::string> rows = GroundLevel("");
    for (size_t c = 0; c < wall.size(); ++c)
        if (wall[c] == '#')
            for (size_t r = 0; r < 8; ++r) rows[r][c] = '#';
    rows[6][3] = '.';
    rows[6][35] = 'p';
    return rows;
}

const HarnessSoundPlay* LastPlay(CHeroLevel& level, const std::string& sound) {
    const auto plays = PlaysOf(level.game, sound);
    return plays.empty() ? nullptr : plays.back();
}

TEST(Star, LeapsThenBouncesForEverTowardTheHerosSide) {
    CHeroLevel level(FarHero());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* star = Make(kr_obj_star, 64, 112);
    EXPECT_EQ(Var(star, kv_y), 111);
    EXPECT_EQ(Var(star, kv_vspeed), -4);
    EXPECT_EQ(Var(star, kv_hspeed), 1) << "the hero stands to its right";
    // Once it has landed it rises 66 above its resting height each bounce.
    double highest = 1e9, lowest = -1e9;
    int32_t landings = 0;
    for (int32_t i = 0; i < 300; ++i) {
        level.Step();
        ASSERT_EQ(level.game.First(kr_obj_star), star) << i;
        if (i > 80) highest = std::min(highest, Var(star, kv_y));
        lowest = std::max(lowest, Var(star, kv_y));
        if (Var(star, kv_vspeed) == -4 && Var(star, kv_gravity) == 0) ++landings;
    }
    EXPECT_EQ(lowest, 112);
    EXPECT_NEAR(highest, 112 - 66, 1);
    EXPECT_GE(landings, 2);
    EXPECT_EQ(Var(star, kv_x), 64 + 300);

    Instance* left = Make(kr_obj_star, 600, 112);
    EXPECT_EQ(Var(left, kv_hspeed), -1) << "the hero to its left";
}

TEST(Star, TurnsAtWallsAndFallsOutOfTheRoom) {
    CHeroLevel level(FarHero(".......#"));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* star = Make(kr_obj_star, 64, 112);
    double rightmost = 0;
    for (int32_t i = 0; i < 120; ++i) {
        level.Step();
        rightmost = std::max(rightmost, Var(star, kv_x));
    }
    EXPECT_EQ(rightmost, 112 - 16) << "turned at the wall at 112";
    EXPECT_EQ(Var(star, kv_hspeed), -1);

    SetVar(star, kv_y, Var(nullptr, kv_room_height) + 1);
    SetVar(star, kv_vspeed, 0);
    level.Step();
    EXPECT_EQ(level.game.First(kr_obj_star), nullptr);
    EXPECT_EQ(Count(level, kr_obj_invincibility), 0u);
}

// Picked up: star power for 1000 steps with the star music, then the level
// music, the hero blinking for 60 steps, and star power gone.
TEST(StarPower, LastsItsTimeWithItsMusic) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Make(kr_obj_star, level.Now().x - 8, level.Now().y + 8);
    level.Step();
    ASSERT_EQ(level.game.First(kr_obj_star), nullptr);
    Instance* power = level.game.First(kr_obj_invincibility);
    ASSERT_NE(power, nullptr);
    const int64_t start = level.game.harness.StepsRun();
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 1);
    EXPECT_NEAR(level.Builtin(kv_image_alpha), 0.7, 1e-6);
    EXPECT_EQ(level.Plays("snd_powerup"), 1u);
    EXPECT_EQ(level.Plays("snd_onwego"), 1u);
    const HarnessSoundPlay* music = LastPlay(level, "Star");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->priority, 99);

    // The colour cycle runs through its six colours on the hero.
    std::vector<double> colours;
    for (int32_t i = 0; i < 24; ++i) {
        level.Step();
        const double c = level.Slot(KSLOT(mycolor));
        if (colours.empty() || colours.back() != c) colours.push_back(c);
    }
    EXPECT_GE(colours.size(), 6u);
    for (const double c : colours) EXPECT_NE(c, kWhite);
    EXPECT_EQ(Var(power, kv_visible), 1);
    EXPECT_EQ(Var(power, kv_x), level.Now().x);

    int64_t fading = -1, gone = -1;
    while (level.game.harness.StepsRun() - start < 1200 && gone < 0) {
        level.Step();
        Instance* p = level.game.First(kr_obj_invincibility);
        if (p != nullptr && fading < 0 && CTheGame::Slot(p, KSLOT(newstar)) == 1)
            fading = level.game.harness.StepsRun() - start;
        if (p == nullptr) gone = level.game.harness.StepsRun() - start;
        if (p != nullptr) {
            ASSERT_EQ(level.Slot(KSLOT(invincible)), 1);
        }
    }
    EXPECT_EQ(fading, 1000);
    EXPECT_EQ(gone, 1059) << "the fading's alarm, set by an earlier alarm, runs a step short";
    EXPECT_NE(music->stoppedStep, -1);
    EXPECT_EQ(music->stoppedStep - music->step, 1000);
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 0);
    level.Step(8);
    EXPECT_EQ(level.Builtin(kv_image_alpha), 1) << "the blinking is over";
    EXPECT_EQ(level.Slot(KSLOT(mycolor)), kWhite);
}

// Another star in full power only renews it; in the fading phase it gives a
// fresh star power that takes over.
TEST(StarPower, AnotherStarRenewsOrTakesOver) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const double x = level.Now().x - 8, y = level.Now().y + 8;
    Make(kr_obj_star, x, y);
    level.Step(500);
    Instance* power = level.game.First(kr_obj_invincibility);
    ASSERT_NE(power, nullptr);
    Make(kr_obj_star, x, y);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_invincibility), 1u);
    EXPECT_EQ(Var(power, kv_alarm, 0), 1000);
    EXPECT_EQ(level.Plays("snd_haahaa"), 2u);
    EXPECT_EQ(level.Plays("Star"), 1u) << "the music goes on";

    level.Step(1010);
    ASSERT_EQ(CTheGame::Slot(power, KSLOT(newstar)), 1);
    Make(kr_obj_star, x, y);
    level.Step(2);
    ASSERT_EQ(Count(level, kr_obj_invincibility), 1u);
    Instance* fresh = level.game.First(kr_obj_invincibility);
    EXPECT_NE(fresh, power);
    EXPECT_EQ(CTheGame::Slot(fresh, KSLOT(newstar)), 0);
    EXPECT_EQ(level.Plays("Star"), 2u);
}

// Enemies that touch star power die; the hero is not hurt.
TEST(StarPower, KillsWhatItTouches) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Make(kr_obj_star, level.Now().x - 8, level.Now().y + 8);
    level.Step();
    const double hp = CTheGame::Global(gvar_hp);
    Make(kr_obj_wumpet, level.Now().x + 4, level.Now().y + 16);
    level.Step(2);
    EXPECT_EQ(Count(level, kr_obj_wumpet), 0u);
    EXPECT_EQ(CTheGame::Global(gvar_hp), hp);
    EXPECT_NE(level.Hero(), nullptr);
}

// A room left in full power leaves what is left to the next room.
TEST(StarPower, CarriesIntoTheNextRoom) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Make(kr_obj_star, level.Now().x - 8, level.Now().y + 8);
    level.Step(101);
    kb_room_goto(nullptr, nullptr, level.game.manifest.Find("room", "rmHeroTest"));
    level.Step();
    EXPECT_NEAR(CTheGame::Global(gvar_stelvan), 900, 2);
    EXPECT_EQ(level.Plays("Star"), 1u);
    EXPECT_EQ(LastPlay(level, "Star")->stoppedStep, -1);
}

} // namespace
