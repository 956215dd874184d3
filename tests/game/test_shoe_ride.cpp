// The shoe ride: dropping onto an empty shoe from above climbs into it; the
// ride hides the hero and draws him in it, hops as he walks, shrugs off
// hurting ground, costs the shoe for a hit, and jumping off with Up leaves
// the empty shoe behind. And every special move of the hero's gives him
// back his own control.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

constexpr double kHammer = 3, kFire = 2, kNinja = 11;

Instance* Make(const ResourceLinkRecord& object, double x, double y) {
    return Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, x, y, object.index)));
}

Instance* Ride(CHeroLevel& level) { return level.game.First(kr_obj_hobrinshoe); }

// The hero dropped from above onto an empty shoe standing at (96, 112).
bool Mounted(CHeroLevel& level) {
    if (!level.StartStanding()) return false;
    Make(kr_obj_getshoe, 96, 112);
    SetVar(level.Hero(), kv_x, 104);
    SetVar(level.Hero(), kv_y, 40);
    for (int32_t i = 0; i < 60 && Ride(level) == nullptr; ++i) level.Step();
    return Ride(level) != nullptr;
}

TEST(ShoeRide, DroppingOntoTheShoeFromAboveClimbsIn) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(Mounted(level)) << level.game.harness.Error();
    EXPECT_EQ(level.game.First(kr_obj_getshoe), nullptr);
    EXPECT_EQ(CTheGame::Global(gvar_shoestate), 2);
    EXPECT_EQ(level.Now().x, 104) << "centred on the shoe";
    EXPECT_EQ(Var(level.Hero(), kv_visible), 0);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 3);
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 1);
    EXPECT_EQ(level.Plays("snd_magic"), 1u);
    EXPECT_EQ(level.game.harness.Instances(KR(obj_statuesmoke)).size(), 1u);
    level.Step(10);
    EXPECT_EQ(level.Now().y, 96);
    EXPECT_EQ(Var(Ride(level), kv_x), level.Now().x);
    EXPECT_EQ(Var(Ride(level), kv_y), level.Now().y + 16);
    EXPECT_EQ(CTheGame::Slot(Ride(level), KSLOT(mypelko)), kr_spr_pelko_big_slide.index);
}

// From beside, with empty hands and no Ctrl, the hero walks through the shoe.
TEST(ShoeRide, NotFromBesideNorCarrying) {
    {
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Make(kr_obj_getshoe, 64, 112);
        level.Hold(kKeyRight);
        level.Step(40);
        EXPECT_EQ(Ride(level), nullptr);
        EXPECT_NE(level.game.First(kr_obj_getshoe), nullptr);
    }
    CHeroLevel carrying(GroundLevel(""));
    ASSERT_TRUE(carrying.StartStanding());
    Make(kr_obj_getshoe, 96, 112);
    SetVar(carrying.Hero(), kv_x, 104);
    SetVar(carrying.Hero(), kv_y, 40);
    carrying.SetSlot(KSLOT(holding), 2);
    carrying.Step(40);
    EXPECT_EQ(Ride(carrying), nullptr);
}

// Walking, the shoe hops 1 to 5 pixels in a 20-step cycle; standing it rests.
TEST(ShoeRide, HopsAsTheHeroWalks) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(Mounted(level)) << level.game.harness.Error();
    level.Step(10);
    level.Hold(kKeyRight);
    level.Step(4);
    std::vector<double> offsets;
    for (int32_t i = 0; i < 40; ++i) {
        level.Step();
        ASSERT_EQ(level.Now().jumpnow, 1);
        offsets.push_back(CTheGame::Slot(Ride(level), KSLOT(offset)));
    }
    // Each height holds 2 steps; the cycle repeats every 20.
    for (size_t i = 0; i + 20 < offsets.size(); ++i) EXPECT_EQ(offsets[i], offsets[i + 20]) << i;
    EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 5);
    EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), 0);
    EXPECT_GT(Var(Ride(level), kv_image_speed), 0);

    level.Release(kKeyRight);
    for (int32_t i = 0; i < 60 && level.Now().jumpnow != 0; ++i) level.Step();
    level.Step(2);
    EXPECT_EQ(CTheGame::Slot(Ride(level), KSLOT(offset)), 0);
    EXPECT_EQ(Var(Ride(level), kv_image_index), 0);
}

// Up and the jump key: the hero spins off, the shoe is left behind a step
// later, 8 left of the ride and facing the hero's way.
TEST(ShoeRide, JumpingOffWithUpLeavesTheShoe) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(Mounted(level)) << level.game.harness.Error();
    level.Step(10);
    level.SetSlot(KSLOT(direct), -1);
    level.Hold(kKeyUp);
    level.Press(kKeyShift);
    level.Step();
    ASSERT_NE(Ride(level), nullptr);
    const double rideX = Var(Ride(level), kv_x), rideY = Var(Ride(level), kv_y);
    EXPECT_LT(level.Now().vspeed, 0);
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 1);
    level.Step();
    EXPECT_EQ(Ride(level), nullptr);
    Instance* shoe = level.game.First(kr_obj_getshoe);
    ASSERT_NE(shoe, nullptr);
    EXPECT_EQ(Var(shoe, kv_xstart), rideX - 8);
    EXPECT_EQ(Var(shoe, kv_ystart), rideY);
    EXPECT_EQ(CTheGame::Slot(shoe, KSLOT(direct)), -1);
    EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
}

// Hurting ground leaves the rider alone; a hit costs the shoe, not health.
TEST(ShoeRide, AHitCostsTheShoe) {
    CHeroLevel level(GroundLevel(".......^"));
    ASSERT_TRUE(Mounted(level)) << level.game.harness.Error();
    const double hp = CTheGame::Global(gvar_hp);
    level.Hold(kKeyRight);
    level.Step(30);
    EXPECT_NE(Ride(level), nullptr) << "over the hurting ground";
    EXPECT_EQ(CTheGame::Global(gvar_hp), hp);
    level.Release(kKeyRight);

    kb_event_user(level.Hero(), level.Hero(), 0);
    level.Step();
    EXPECT_EQ(Ride(level), nullptr);
    EXPECT_EQ(level.game.First(kr_obj_getshoe), nullptr) << "nothing left behind";
    EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
    EXPECT_EQ(CTheGame::Global(gvar_hp), hp);
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
}

// The shoe goes in a puff with the hero's death.
TEST(ShoeRide, EndsWithTheHerosDeath) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(Mounted(level)) << level.game.harness.Error();
    level.Step(5);
    Instance* hero = level.Hero();
    Make(kr_obj_deadpelko, level.Now().x, level.Now().y);
    kb_instance_destroy(hero, hero);
    level.Step();
    EXPECT_EQ(Ride(level), nullptr);
    EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
    EXPECT_EQ(level.Plays("snd_magic"), 2u);
}

// After each of the attacks, star power and the ride the hero walks and
// jumps again, shown as himself.
TEST(HeroControl, EveryMoveGivesTheHeroBack) {
    const struct {
        const char* what;
        double form;
        std::function<void(CHeroLevel&)> move;
    } cases[] = {
        {"the football", kFire,
         [](CHeroLevel& l) {
             l.Hold(kKeyDown);
             l.Step(2);
             l.Hold(kKeyCtrl);
             l.Step(2);
             l.Release(kKeyDown);
             l.Release(kKeyCtrl);
             l.Step(3);
         }},
        {"the shuriken", kNinja,
         [](CHeroLevel& l) {
             l.Press(kKeyCtrl);
             l.Step(12);
         }},
        {"the tongue", kHammer,
         [](CHeroLevel& l) {
             l.Press(kKeyCtrl);
             l.Step(45);
         }},
        {"star power", 1,
         [](CHeroLevel& l) {
             Make(kr_obj_star, l.Now().x - 8, l.Now().y + 8);
             l.Step(1065);
         }},
        {"the shoe", 1,
         [](CHeroLevel& l) {
             Make(kr_obj_getshoe, 96, 112);
             SetVar(l.Hero(), kv_x, 104);
             SetVar(l.Hero(), kv_y, 40);
             l.Step(40);
             // Jumping off sideways, so as not to drop back into the shoe.
             l.Hold(kKeyRight);
             l.Step(10);
             l.Hold(kKeyUp);
             l.Press(kKeyShift);
             l.Step(2);
             l.Release(kKeyUp);
             l.Step(60);
             l.Release(kKeyRight);
             l.Step(30);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(GroundLevel(""), {}, c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        c.move(level);
        ASSERT_NE(level.Hero(), nullptr);
        EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
        EXPECT_EQ(level.Slot(KSLOT(holding)), 0);
        EXPECT_EQ(level.Slot(KSLOT(isduck)), 0);
        EXPECT_EQ(level.Slot(KSLOT(invincible)), 0);
        EXPECT_EQ(CTheGame::Global(gvar_shoestate), 0);
        const double x = level.Now().x;
        level.Hold(kKeyRight);
        level.Step(20);
        EXPECT_GT(level.Now().x, x + 5) << "walks";
        EXPECT_LT(level.Now().jumpnow, 2);
        level.Press(kKeyShift);
        level.Step();
        EXPECT_LT(level.Now().vspeed, 0) << "jumps";
    }
}

} // namespace
