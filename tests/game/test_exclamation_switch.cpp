// The red exclamation switch under the real hero, with the level camera's
// switch effect: a hero falling onto it presses it; for 605 steps the
// switch platforms are solid and blue springs stand at the hidden spring
// places, then all is as before and the switch comes up again.
#include <gtest/gtest.h>

#include "CarryTestKit.h"
#include "GadgetTestKit.h"

namespace {

// The switch at (96, 112), a switch platform at (192, 80), a hidden spring
// place at (240, 112), the camera beside the hero.
std::vector<std::string> SwitchRows() {
    return GadgetRows({"", "", "", "", "", "............x", "..C", "......e........h"});
}

TEST(ExclamationSwitch, FromTheSideOrBelowNothingHappens) {
    CGadgetLevel level(SwitchRows());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* button = level.First("obj_eswitch_red");
    level.Hold(kKeyRight);
    level.StepUntil([&] { return level.Builtin(kv_bbox_left) > 112; }, 200);
    level.Release(kKeyRight);
    EXPECT_EQ(Var(button, kv_image_index), 0);
    EXPECT_EQ(level.Plays("snd_grunda"), 0u);
    EXPECT_EQ(level.Count("obj_spring_blue"), 0u);
}

// Pressed from above: snd_grunda, the platform solid, a blue spring at the
// hidden place, the Timer tune; 605 steps later the switch is up, the
// platform an outline again and the blue spring gone in a puff, out of the
// hero's hands.
TEST(ExclamationSwitch, ItsEffectLasts605StepsAndTakesTheBlueSpringFromTheHero) {
    CGadgetLevel level(SwitchRows());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* button = level.First("obj_eswitch_red");
    Instance* platform = level.First("obj_pplatform");
    EXPECT_EQ(Var(platform, kv_sprite_index), level.game.manifest.Find("sprite", "spr_poutline"));
    EXPECT_FALSE(level.SolidAt(194, 82));
    level.Put(104, 112 - 40, 1);
    level.SetSlot(KSLOT(jumpnow), 2);
    ASSERT_GT(level.StepUntil([&] { return Var(button, kv_image_index) == 1; }, 30), 0);
    const int64_t pressed = level.game.harness.StepsRun();
    EXPECT_EQ(level.Plays("snd_grunda"), 1u);
    EXPECT_EQ(level.Plays("Timer"), 1u);
    EXPECT_TRUE(level.SolidAt(194, 82));
    EXPECT_EQ(Var(platform, kv_sprite_index), level.game.manifest.Find("sprite", "spr_pplatform"));
    ASSERT_EQ(level.Count("obj_spring_blue"), 1u);
    Instance* blue = level.First("obj_spring_blue");
    EXPECT_EQ(Var(blue, kv_x), 240);
    // A second event 0 makes no second solid piece.
    const size_t solids = level.Solids();
    kb_event_user(platform, platform, 0);
    EXPECT_EQ(level.Solids(), solids);
    // The hero takes the blue spring and holds it.
    level.Step(5);
    level.Put(240, 96);
    ASSERT_TRUE(PickUp(level.game));
    level.StepUntil([&] { return Var(button, kv_image_index) == 0; }, 700);
    EXPECT_EQ(level.game.harness.StepsRun() - pressed, 605);
    EXPECT_EQ(level.Count("obj_spring_blue"), 0u);
    EXPECT_EQ(level.Slot(KSLOT(holding)), 0) << "his hands are empty";
    EXPECT_FALSE(level.SolidAt(194, 82));
    EXPECT_EQ(Var(platform, kv_sprite_index), level.game.manifest.Find("sprite", "spr_poutline"));
    EXPECT_GE(level.Count("obj_smoke"), 1u);
}

// A platform that was never solid, told to open, removes nothing.
TEST(ExclamationSwitch, APlatformNeverSolidOpensWithoutRemovingAnything) {
    CGadgetLevel level(SwitchRows());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* platform = level.First("obj_pplatform");
    const size_t solids = level.Solids();
    kb_event_user(platform, platform, 1);
    EXPECT_EQ(level.Solids(), solids);
    EXPECT_NE(level.Hero(), nullptr);
}

} // namespace
