// The on/off switches under the real hero: a switch block bumped from below
// flips its colour's entry at the top of its bump and, back at rest, shows
// it on every block of its colour and makes every area (or platform) of the
// colour solid or passable; the room's pieces read the entries as they are
// made, so the state holds into the next room.
#include <gtest/gtest.h>

#include "GadgetTestKit.h"

namespace {

double Entry(int32_t i) { return CTheGame::Element(gvar_onoffblock, i); }

// A red block two cells over the hero's head, another red and a blue one
// elsewhere, a red area and a blue area.
std::vector<std::string> SwitchRows() {
    return GadgetRows({"", "", "", "...D......D..U", "", "..........a..q"});
}

// The hero's jump bumps the red block: 4 steps later the red entry is 1, 3
// more (the alarm set at the top is counted down in its own phase) and, with
// snd_magic, both red blocks show frame 1 and the red area is
// passable; the blue block and area are as they were.
TEST(OnOff, ABumpFlipsTheColourAtTheTopAndShowsItAtRest) {
    CGadgetLevel level(SwitchRows());
    ASSERT_TRUE(level.StartWithSwitches()) << level.game.harness.Error();
    Instance* hit = level.All("obj_onoffblock_red")[0];
    EXPECT_TRUE(level.SolidAt(162, 82)) << "the red area starts solid";
    level.Press(kKeyShift, 200);
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(hit, KSLOT(ready)) == 1; }, 60), 0);
    level.Step(3);
    EXPECT_EQ(Entry(1), 0);
    level.Step();
    EXPECT_EQ(Entry(1), 1) << "flipped at the top of the bump";
    EXPECT_EQ(level.Plays("snd_magic"), 0u);
    level.Step(2);
    EXPECT_TRUE(level.SolidAt(162, 82)) << "the area waits for the block to come down";
    level.Step();
    EXPECT_EQ(level.Plays("snd_magic"), 1u);
    for (Instance* red : level.All("obj_onoffblock_red")) EXPECT_EQ(Var(red, kv_image_index), 1);
    EXPECT_EQ(Var(level.First("obj_onoffblock_blue"), kv_image_index), 0);
    EXPECT_FALSE(level.SolidAt(162, 82));
    EXPECT_EQ(Var(level.First("obj_area_red"), kv_image_index), 1);
    EXPECT_TRUE(level.SolidAt(210, 82)) << "the blue area stays solid";
    EXPECT_EQ(CTheGame::Slot(hit, KSLOT(ready)), 0);
    EXPECT_EQ(Var(hit, kv_y), 48);
    EXPECT_EQ(Entry(2), 0);
}

// A room entered with an entry at 1 builds that colour's pieces passable and
// its blocks on frame 1; the others solid on frame 0. The plain block and
// the on/off platform go by the green entry.
TEST(OnOff, ARoomEnteredWithAnEntrySetBuildsItsPiecesSo) {
    CGadgetLevel level(GadgetRows({"", "", "", "O.G.D.U", "", "P.g.a.q"}));
    ASSERT_TRUE(level.StartWithSwitches(0, 1, 0)) << level.game.harness.Error();
    EXPECT_EQ(Var(level.First("obj_onoffblock_red"), kv_image_index), 1);
    EXPECT_EQ(Var(level.First("obj_onoffblock_blue"), kv_image_index), 0);
    EXPECT_EQ(Var(level.First("obj_onoffblock"), kv_image_index), 0);
    EXPECT_FALSE(level.SolidAt(66, 82)) << "red";
    EXPECT_TRUE(level.SolidAt(98, 82)) << "blue";
    EXPECT_TRUE(level.SolidAt(34, 82)) << "green";
    EXPECT_TRUE(level.SolidAt(2, 82)) << "the platform";
    EXPECT_EQ(Var(level.First("obj_onoffplatform"), kv_sprite_index), level.game.manifest.Find("sprite", "spr_onoffplatform"));
    EXPECT_NEAR(Var(level.First("obj_onoffplatform"), kv_image_speed), 0.15, 1e-6);
}

// The plain block's bump switches the platforms (not the green areas) and
// shows on the green blocks too, its children; the green block's switches
// the green areas and shows on the green blocks only.
TEST(OnOff, ThePlainAndTheGreenBlockShareTheEntryButNotTheirListeners) {
    for (const char block : {'O', 'G'}) {
        SCOPED_TRACE(block);
        CGadgetLevel level(GadgetRows({"", "", "", std::string("...") + block + ".O.G", "", "........P.g"}));
        ASSERT_TRUE(level.StartWithSwitches()) << level.game.harness.Error();
        level.Press(kKeyShift, 200);
        ASSERT_GT(level.StepUntil([&] { return level.Plays("snd_magic") == 1; }, 80), 0);
        EXPECT_EQ(Entry(0), 1);
        const bool plain = block == 'O';
        EXPECT_EQ(level.SolidAt(130, 82), !plain) << "the platform";
        EXPECT_EQ(Var(level.First("obj_onoffplatform"), kv_sprite_index),
                  level.game.manifest.Find("sprite", plain ? "spr_poutline" : "spr_onoffplatform"));
        EXPECT_EQ(level.SolidAt(162, 82), plain) << "the green area";
        for (Instance* green : level.All("obj_onoffblock_green")) EXPECT_EQ(Var(green, kv_image_index), 1);
        const double plainFrame = plain ? 1 : 0;
        for (Instance* b : level.All("obj_onoffblock")) {
            if (Var(b, kv_object_index) == level.Object("obj_onoffblock")) {
                EXPECT_EQ(Var(b, kv_image_index), plainFrame);
            }
        }
    }
}

// A bump from outside during the hero's bump is ignored: the entry flips
// once. Flipped, the state holds into the room entered next.
TEST(OnOff, ABlockMidBumpIgnoresOthersAndTheStateHoldsIntoTheNextRoom) {
    CGadgetLevel level(SwitchRows());
    ASSERT_TRUE(level.StartWithSwitches()) << level.game.harness.Error();
    Instance* hit = level.All("obj_onoffblock_red")[0];
    level.Press(kKeyShift, 200);
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(hit, KSLOT(ready)) == 1; }, 60), 0);
    level.SetSlot(KSLOT(invincible), 1);
    Instance* blast = level.Make("obj_explosion", 48, 40);
    level.Step();
    kb_instance_destroy(blast, blast);
    level.StepUntil([&] { return level.Plays("snd_magic") > 0; }, 20);
    level.Step(20);
    EXPECT_EQ(Entry(1), 1);
    EXPECT_EQ(level.Plays("snd_magic"), 1u);
    kb_room_goto(nullptr, nullptr, Var(nullptr, kv_room));
    level.Step(2);
    ASSERT_NE(level.First("obj_area_red"), nullptr);
    EXPECT_EQ(Var(level.First("obj_onoffblock_red"), kv_image_index), 1);
    EXPECT_FALSE(level.SolidAt(162, 82));
    EXPECT_TRUE(level.SolidAt(210, 82));
}

// A piece told what it shows already changes nothing: no second solid
// piece, and one that never was solid removes nothing (the hero stays).
TEST(OnOff, APieceToldItsOwnStateChangesNothing) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "P.a"}));
    ASSERT_TRUE(level.StartWithSwitches(0, 1, 0)) << level.game.harness.Error();
    const size_t solids = level.Solids();
    Instance* platform = level.First("obj_onoffplatform");
    Instance* area = level.First("obj_area_red");
    kb_event_user(platform, platform, 0);
    kb_event_user(area, area, 0);
    EXPECT_EQ(level.Solids(), solids);
    EXPECT_NE(level.Hero(), nullptr);
    EXPECT_FALSE(level.SolidAt(34, 82));
    EXPECT_TRUE(level.SolidAt(2, 82));
}

} // namespace
