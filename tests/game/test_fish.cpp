// The fish: swimming on its line toward the hero with its bob, turning at
// walls, leaping at a hero close above the surface and falling back in,
// flopping out of the water, and what the hero's touch does to it and to
// the spiked fish, the swimming hero included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HazardTouchKit.h"
#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;
// The pool: its water one stretched piece from its surface at 96 down to the
// floor at 240, between walls one cell thick.
constexpr double kSurface = 96, kFloor = 240, kLine = kSurface + 16;

std::vector<std::string> PoolRows() {
    std::vector<std::string> rows = HazardField(30, 16);
    for (size_t r = 6; r < 15; ++r) rows[r][0] = rows[r][29] = '#';
    return rows;
}

void FillPool(CHazardRoom& room) {
    Instance* water = room.Make("obj_swim", 16, kSurface);
    SetVar(water, kv_image_xscale, 28);
    SetVar(water, kv_image_yscale, (kFloor - kSurface) / 16);
}

double Slot(Instance* inst, int32_t slot) { return CTheGame::Slot(inst, slot); }

// Two steps after it is made it sets off toward the hero, or left with none;
// it keeps its line at 0.5 a step, bobbing 1, 0, -1, -2, -1, 0, 1, 2 pixels
// on it, one place every 10 steps.
TEST(Fish, SwimsOnItsLineTowardTheHeroAndBobs) {
    const struct {
        const char* what;
        double heroX; // 0: no hero
        double hspeed;
    } cases[] = {{"hero to the left", 32, -0.5}, {"hero to the right", 420, 0.5}, {"no hero", 0, -0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = PoolRows();
        if (c.heroX == 0) rows[1][1] = '.';
        CHazardRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        FillPool(room);
        if (c.heroX != 0) room.PutHero(c.heroX, 16);
        Instance* fish = room.Make("obj_wessowesso", 240, kLine);
        room.Step();
        EXPECT_NEAR(Var(fish, kv_hspeed), 0, kNear);
        EXPECT_EQ(Slot(fish, KSLOT(direct)), 0) << "no facing before it moves";
        room.Step();
        EXPECT_NEAR(Var(fish, kv_hspeed), c.hspeed, kNear);
        const double bob[] = {1, 0, -1, -2, -1, 0, 1, 2, 1};
        for (int32_t i = 0; i < 9; ++i) {
            room.Step(i == 0 ? 8 : 10);
            EXPECT_EQ(Slot(fish, KSLOT(offset)), bob[i]) << "step " << 10 * (i + 1);
        }
        EXPECT_EQ(Var(fish, kv_y), kLine);
        EXPECT_NEAR(Var(fish, kv_x), 240 + 89 * c.hspeed, kNear);
        EXPECT_EQ(Slot(fish, KSLOT(direct)), c.hspeed > 0 ? 1 : -1);
        EXPECT_EQ(Slot(fish, KSLOT(hopnow)), 0);
    }
}

// On its line it is drawn at the line plus its bob, facing its way; off the
// line at its own y.
TEST(Fish, DrawnWithItsBobOnlyOnItsLine) {
    CHazardRoom room(PoolRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    FillPool(room);
    Instance* fish = room.Make("obj_wessowesso", 240.4, kLine);
    Instance* sinking = room.Make("obj_wessowesso", 300, 160);
    SetSlot(sinking, KSLOT(swimspot), 220); // a line far below: it sinks to it at 1 a step
    room.Step(30);
    CSpriteExtSpy spy;
    room.Step();
    const double sprite = room.game.manifest.Find("sprite", "spr_wessowesso");
    const struct {
        const char* what;
        Instance* fish;
        double y;
    } cases[] = {{"on its line", fish, kLine - 1}, {"sinking", sinking, Var(sinking, kv_y)}};
    const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_wessowesso"));
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double x = std::round(Var(c.fish, kv_x));
        const auto call = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.args[2] == x; });
        ASSERT_NE(call, drawn.end());
        const double args[] = {sprite, Var(c.fish, kv_image_index), x, c.y, -1, 1, 0, 16777215, 1};
        for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(call->args[size_t(i)], args[i], kNear) << "argument " << i;
    }
}

// It turns back at a wall, its box never entering it.
TEST(Fish, TurnsAtAWall) {
    CHazardRoom room(PoolRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    FillPool(room);
    room.PutHero(440, 16); // too far for a leap
    Instance* fish = room.Make("obj_wessowesso", 48, kLine);
    SetVar(fish, kv_alarm, -1, 10);
    SetVar(fish, kv_hspeed, -0.5);
    double least = 48;
    for (int32_t i = 0; i < 80; ++i) {
        room.Step();
        least = std::min(least, Var(fish, kv_x));
    }
    EXPECT_GT(Var(fish, kv_hspeed), 0);
    EXPECT_GE(least - 8, 16) << "its box stays out of the wall";
    EXPECT_LT(least - 8, 17);
}

// Near the surface, a hero strictly within 56 pixels across and more than
// 32 above makes it leap at him: -5 up, 0.5 toward him.
TEST(Fish, LeapsAtAHeroCloseAbove) {
    const struct {
        const char* what;
        double fishY, heroDx, heroDy;
        bool leaps;
    } cases[] = {
        {"just within on the right", kLine, 55.5, -32.5, true},
        {"just within on the left", kLine, -55.5, -40, true},
        {"56 across", kLine, 56, -40, false},
        {"32 above", kLine, 20, -32, false},
        {"swimming deeper", kLine + 9, 20, -60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHazardRoom room(PoolRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        FillPool(room);
        Instance* fish = room.Make("obj_wessowesso", 240, c.fishY);
        room.PutHero(240 + c.heroDx, c.fishY + c.heroDy);
        room.Step();
        EXPECT_EQ(Slot(fish, KSLOT(hopnow)), c.leaps ? 1 : 0);
        // Swimming on, it keeps the first step's gravity, snapped back onto the line.
        EXPECT_EQ(Var(fish, kv_vspeed), c.leaps ? -5 : 0.125);
        if (c.leaps) {
            EXPECT_EQ(Var(fish, kv_hspeed), c.heroDx > 0 ? 0.5 : -0.5);
        }
    }
}

// The leap carries it high out of the water, where it is stranded under
// gravity 0.125; falling back in it takes the line 16 below the surface
// again, sinks to it at 1 a step and swims on.
TEST(Fish, ALeapEndsBackOnTheLine) {
    CHazardRoom room(PoolRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    FillPool(room);
    Instance* fish = room.Make("obj_wessowesso", 240, kLine);
    room.PutHero(260, 40);
    room.Step();
    ASSERT_EQ(Slot(fish, KSLOT(hopnow)), 1);
    room.PutHero(16, 16);
    double top = kLine;
    bool stranded = false;
    for (int32_t i = 0; i < 120; ++i) {
        room.Step();
        top = std::min(top, Var(fish, kv_y));
        if (Slot(fish, KSLOT(hopnow)) == 2) {
            stranded = true;
            EXPECT_EQ(Var(fish, kv_gravity), 0.125);
        }
    }
    EXPECT_TRUE(stranded);
    EXPECT_NEAR(top, kLine - 97.5, kNear) << "5 a step less 0.125 each step, for 40 steps";
    EXPECT_EQ(Slot(fish, KSLOT(hopnow)), 0);
    EXPECT_EQ(Slot(fish, KSLOT(swimspot)), kLine);
    EXPECT_EQ(Var(fish, kv_y), kLine);
}

// Out of the water it hops out at -4, then bounces up at -3 at every
// landing, falling no faster than 4 a step (gravity's 0.125 on top once the
// step has held it).
TEST(Fish, OutOfTheWaterItFlops) {
    CHazardRoom room(HazardField(20, 30));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* fish = room.Make("obj_wessowesso", 160, 16);
    SetVar(fish, kv_alarm, -1, 10); // flopping where it is
    room.Step();
    EXPECT_EQ(Slot(fish, KSLOT(hopnow)), 2);
    EXPECT_EQ(Var(fish, kv_vspeed), -4 + 0.125);
    double fastest = 0, lowest = 0;
    int32_t bounces = 0;
    for (int32_t i = 0; i < 400; ++i) {
        room.Step();
        fastest = std::max(fastest, Var(fish, kv_vspeed));
        lowest = std::max(lowest, Var(fish, kv_y));
        if (Var(fish, kv_vspeed) == -3) ++bounces;
    }
    EXPECT_EQ(fastest, 4.125);
    EXPECT_LE(lowest, 29 * 16 - 16) << "never into the ground";
    EXPECT_GE(bounces, 5);
    EXPECT_EQ(Slot(fish, KSLOT(hopnow)), 2);
}

// What the hero's touch does: in the water a plain stomp hurts, out of it it
// squashes; a spin jump always kills it in smoke; the stomp line is lowered
// by the fish's own vspeed. The spiked fish hurts a plain stomp and bounces a
// spin jump off unless the hero rides the shoe.
TEST(Fish, TheHeroTouch) {
    enum Where { kInWater, kOnGround, kRising };
    const struct {
        const char* fish;
        Where where;
        TouchCase touch;
    } cases[] = {
        {"obj_wessowesso", kInWater, {"side", 10, -8, {}, Touch::kHurt}},
        {"obj_wessowesso", kInWater, {"side, invincible", 10, -8, {.invincible = 1}, Touch::kNothing}},
        {"obj_wessowesso", kInWater, {"plain stomp", 0, -28, {}, Touch::kHurt}},
        {"obj_wessowesso", kInWater, {"spin", 0, -28, {.stompstyle = 1}, Touch::kSpinKill}},
        {"obj_wessowesso", kInWater, {"star power", 0, -28, {.stompstyle = 1}, Touch::kNothing, 0, true}},
        {"obj_wessowesso", kOnGround, {"plain stomp", 0, -28, {}, Touch::kSquash}},
        {"obj_wessowesso", kOnGround, {"exactly on the line", 0, -27, {}, Touch::kHurt}},
        {"obj_wessowesso", kOnGround, {"spin", 0, -28, {.stompstyle = 1}, Touch::kSpinKill}},
        {"obj_wessowesso", kRising, {"plain stomp, line lowered by 3", 0, -28, {}, Touch::kSquash}},
        {"obj_wessowesso", kRising, {"plain stomp under the lowered line", 0, -26.5, {}, Touch::kHurt}},
        {"obj_spikedwesso", kOnGround, {"plain stomp", 0, -28, {}, Touch::kHurt}},
        {"obj_spikedwesso", kInWater, {"spin", 0, -28, {.stompstyle = 1}, Touch::kBounce}},
        {"obj_spikedwesso", kInWater, {"spin in the shoe", 0, -28, {.stompstyle = 1}, Touch::kSpinKill, 2}},
        {"obj_spikedwesso", kOnGround, {"side", -10, -8, {}, Touch::kHurt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fish << ", " << (c.where == kInWater ? "in water" : "out") << ": "
                                        << c.touch.what);
        CHazardRoom room(PoolRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* fish = nullptr;
        if (c.where == kInWater) {
            FillPool(room);
            fish = room.Make(c.fish, 200, kLine);
            SetVar(fish, kv_gravity, 0);
        } else {
            // Out of the water, stranded and still: standing on the ground, or
            // in the air, rising at 3 once its step has given it gravity.
            fish = room.Make(c.fish, 200, c.where == kOnGround ? kFloor - 16 : 40);
            SetSlot(fish, KSLOT(hopnow), 2);
            SetVar(fish, kv_gravity, 0);
            if (c.where == kRising) SetVar(fish, kv_vspeed, -3.125);
        }
        SetVar(fish, kv_image_speed, 0);
        // Where the touch finds it.
        const double x = Var(fish, kv_x), y = Var(fish, kv_y) - (c.where == kRising ? 3 : 0);
        const double sprite = Var(fish, kv_sprite_index);
        EXPECT_EQ(TouchOnce(room, fish, c.touch), c.touch.outcome);
        if (c.touch.outcome == Touch::kSpinKill) {
            EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_x), x - 8);
            EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_y), y);
            EXPECT_EQ(Var(room.Hero(), kv_vspeed), 0);
        }
        if (c.touch.outcome == Touch::kSquash) {
            Instance* body = room.First("obj_enemy_stomped");
            EXPECT_EQ(Var(body, kv_x), x);
            EXPECT_NEAR(Var(body, kv_y), y + 16, kNear);
            EXPECT_EQ(Var(body, kv_sprite_index), sprite);
        }
    }
}

// Placed on the 32 x 16 grid a fish, and a spiked fish too, is the green one.
TEST(Fish, TheGreenFishByItsPlace) {
    CHazardRoom room(PoolRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    FillPool(room);
    const double green = room.game.manifest.Find("sprite", "spr_greenwesso");
    EXPECT_EQ(Var(room.Make("obj_wessowesso", 192, 112), kv_sprite_index), green);
    EXPECT_EQ(Var(room.Make("obj_spikedwesso", 256, 128), kv_sprite_index), green);
    EXPECT_EQ(Var(room.Make("obj_wessowesso", 208, 112), kv_sprite_index),
              room.game.manifest.Find("sprite", "spr_wessowesso"));
    EXPECT_EQ(Var(room.Make("obj_spikedwesso", 256, 120), kv_sprite_index),
              room.game.manifest.Find("sprite", "spr_spikedwesso"));
}

// A fish that leaps over the room's top comes back; out by a side it is gone.
TEST(Fish, LeavingTheRoom) {
    CHazardRoom room(PoolRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* above = room.Make("obj_wessowesso", 200, -40);
    SetSlot(above, KSLOT(hopnow), 2);
    SetVar(above, kv_vspeed, -1);
    const int32_t aboveId = above->id;
    Instance* side = room.Make("obj_wessowesso", 470, 60);
    SetVar(side, kv_hspeed, 4);
    SetVar(side, kv_alarm, -1, 10); // not turned toward the hero
    const int32_t sideId = side->id;
    room.Step(10);
    EXPECT_NE(Instance_FindById(aboveId), nullptr);
    EXPECT_EQ(Instance_FindById(sideId), nullptr);
}

// The real hero swimming in the pool is hurt by a fish swimming into him.
TEST(Fish, MeetsTheSwimmingHero) {
    // Between banks whose tops are at 80, water down to the floor at 208.
    std::vector<std::string> rows(14, std::string(30, '.'));
    for (size_t r = 5; r < 14; ++r)
        for (size_t c = 0; c < 30; ++c) rows[r][c] = c < 6 || c >= 20 || r == 13 ? '#' : 'w';
    rows[3][3] = 'p';
    CHeroLevel level(rows);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetGlobal(gvar_hp, 3);
    Instance* hero = level.Hero();
    SetVar(hero, kv_x, 150);
    SetVar(hero, kv_y, 150);
    SetVar(hero, kv_hspeed, 0);
    SetVar(hero, kv_vspeed, 0);
    level.SetSlot(KSLOT(isswim), 1);
    level.SetSlot(KSLOT(jumpnow), 2);
    // A fish on a line near the floor, where the sinking hero comes to rest.
    const int32_t object = level.game.manifest.Find("object", "obj_wessowesso");
    Instance* fish = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 260, 190, object)));
    ASSERT_NE(fish, nullptr);
    for (int32_t i = 0; i < 300 && CTheGame::Global(gvar_hp) == 3; ++i) level.Step();
    EXPECT_EQ(CTheGame::Global(gvar_hp), 2);
    EXPECT_EQ(CTheGame::Slot(level.Hero(), KSLOT(invincible)), 1);
    EXPECT_EQ(CTheGame::Slot(level.Hero(), KSLOT(isswim)), 1) << "still swimming";
    EXPECT_EQ(Slot(fish, KSLOT(hopnow)), 0) << "the fish swims on";
    EXPECT_EQ(Var(fish, kv_y), 190);
}

} // namespace
