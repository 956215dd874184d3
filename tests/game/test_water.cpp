// The water: the water level block sends the surface to its own height a
// pixel a step, unless the water is already moving; the water detector shows
// and signals each change of the water over it after its pauses; the water
// draws its surface and redraws the view below the line through its wave.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "HeroTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

// Ground at 224; the water placed on the line at 160 (its surface at 161),
// water level blocks at (64, 80) and (128, 192), a detector at (192, 112)
// above the water and one at (224, 176) under it.
std::vector<std::string> WaterRoom(bool water = true) {
    std::vector<std::string> rows(15, std::string(30, '.'));
    for (size_t c = 0; c < 30; ++c) rows[14][c] = '#';
    rows[12][25] = 'p';
    if (water) rows[10][0] = 'W';
    rows[5][4] = 'B';
    rows[12][8] = 'B';
    rows[7][12] = 'D';
    rows[11][14] = 'D';
    return rows;
}
const std::map<char, std::string> kWater = {
    {'W', "obj_watershader"}, {'B', "obj_waterlevelblock"}, {'D', "obj_waterdetector"}};

Instance* Water(CHeroLevel& level) { return level.game.First(kr_obj_watershader); }
std::vector<Instance*> All(CHeroLevel& level, const ResourceLinkRecord& object) {
    return level.game.harness.Instances(object.index);
}
Instance* BlockAt(CHeroLevel& level, double y) {
    for (Instance* b : All(level, kr_obj_waterlevelblock))
        if (Var(b, kv_ystart) == y) return b;
    return nullptr;
}
// A bump from outside, as bumpers and pipe signals start it.
void Bump(Instance* block) {
    SetSlot(block, KSLOT(ready), 1);
    SetVar(block, kv_vspeed, -2);
    SetVar(block, kv_alarm, 4, 0);
}

TEST(WaterLevelBlock, EachBumpSendsTheWaterToItsHeightAPixelAStep) {
    CHeroLevel level(WaterRoom(), kWater);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Instance* water = Water(level);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(Var(water, kv_y), 161) << "a pixel under the line it was placed on";
    EXPECT_EQ(Var(water, kv_image_xscale), 480);
    Instance* high = BlockAt(level, 80);
    ASSERT_NE(high, nullptr);
    EXPECT_NE(CTheGame::Slot(high, KSLOT(mysolid)), 0) << "solid through its piece";

    // The hero's head in the strip under the block bumps it.
    SetVar(level.Hero(), kv_x, 72);
    SetVar(level.Hero(), kv_y, 91);
    SetVar(level.Hero(), kv_speed, 0);
    level.Step();
    EXPECT_EQ(CTheGame::Slot(high, KSLOT(ready)), 1);
    level.Step(6);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 0) << "moving only once the bump lands";
    level.Step();
    EXPECT_EQ(Var(high, kv_y), 80);
    EXPECT_EQ(CTheGame::Slot(high, KSLOT(ready)), 0) << "armed again";
    EXPECT_EQ(level.Plays("snd_magic"), 1u);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(target)), 81);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 1);

    // A second bump while the water moves changes nothing of the water.
    Bump(BlockAt(level, 192));
    std::vector<double> ys;
    for (int32_t i = 0; i < 90; ++i) {
        level.Step();
        ys.push_back(Var(water, kv_y));
    }
    for (size_t i = 0; i < 80; ++i) EXPECT_EQ(ys[i], 160 - double(i)) << "step " << i;
    EXPECT_EQ(ys.back(), 81);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 0);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(target)), 81) << "the lower block's bump came while it moved";
    EXPECT_EQ(level.Plays("snd_magic"), 3u) << "both bumps, and the detector the water rose over";

    // Now the lower block sinks it again; its own height ends the move at once.
    Bump(BlockAt(level, 192));
    level.Step(8);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(target)), 193);
    level.Step(112);
    EXPECT_EQ(Var(water, kv_y), 193);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 0);
    Bump(BlockAt(level, 192));
    level.Step(7);
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 1);
    level.Step();
    EXPECT_EQ(CTheGame::Slot(water, KSLOT(moving)), 0);
    EXPECT_EQ(Var(water, kv_y), 193);
}

TEST(WaterLevelBlock, WithoutWaterItOnlyBumps) {
    CHeroLevel level(WaterRoom(false), kWater);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Bump(BlockAt(level, 80));
    level.Step(3);
    EXPECT_EQ(Var(BlockAt(level, 80), kv_y), 74) << "the top of a bump from outside";
    level.Step(4);
    EXPECT_EQ(Var(BlockAt(level, 80), kv_y), 80);
    EXPECT_EQ(level.Plays("snd_magic"), 1u);
}

// Signals are pipe-network activators made at the detector; they stay here,
// so that a test can count them (a signal lives 2 steps).
void KeepSignals(CHeroLevel& level) {
    level.game.SetCode("kls_Object_obj_pipenet_activator_Alarm_0", [](Instance*, Instance*) {});
}
size_t SignalsAt(CHeroLevel& level, Instance* detector) {
    size_t n = 0;
    for (Instance* a : All(level, kr_obj_pipenet_activator))
        n += Var(a, kv_x) == Var(detector, kv_x) && Var(a, kv_y) == Var(detector, kv_y);
    return n;
}

TEST(WaterDetector, ShowsAndSignalsEachChangeOfTheWaterOverIt) {
    CHeroLevel level(WaterRoom(), kWater);
    KeepSignals(level);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    std::vector<Instance*> detectors = All(level, kr_obj_waterdetector);
    ASSERT_EQ(detectors.size(), 2u);
    Instance* dry = Var(detectors[0], kv_y) == 112 ? detectors[0] : detectors[1];
    Instance* wet = dry == detectors[0] ? detectors[1] : detectors[0];
    EXPECT_EQ(Var(wet, kv_image_index), 1) << "under water from the start";
    EXPECT_EQ(Var(dry, kv_image_index), 0);
    level.Step(5);
    EXPECT_EQ(SignalsAt(level, wet), 0u) << "no signal for the water it started in";
    EXPECT_EQ(level.Plays("snd_magic"), 0u);

    // The water rises over the dry one: its bottom row is 127.
    Instance* water = Water(level);
    SetSlot(water, KSLOT(target), 100);
    SetSlot(water, KSLOT(moving), 1);
    SetVar(water, kv_alarm, 1, 0);
    for (int32_t i = 0; i < 60 && SignalsAt(level, dry) == 0; ++i) level.Step();
    EXPECT_EQ(Var(water, kv_y), 127) << "covered as the surface reaches its bottom row";
    EXPECT_EQ(Var(dry, kv_image_index), 1);
    EXPECT_EQ(level.Plays("snd_magic"), 1u);

    // Down again at once: the uncovered signal waits out the 12-step pause.
    const int64_t covered = level.game.harness.StepsRun();
    SetSlot(water, KSLOT(target), 161);
    for (int32_t i = 0; i < 30 && SignalsAt(level, dry) == 1; ++i) level.Step();
    EXPECT_EQ(level.game.harness.StepsRun() - covered, 12);
    EXPECT_EQ(SignalsAt(level, dry), 2u);
    EXPECT_EQ(Var(dry, kv_image_index), 0);
    EXPECT_EQ(level.Plays("snd_magic"), 2u);
}

// ------------------------------------------------------------ the picture

std::vector<std::string> PictureRows(bool water) {
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[0][0] = 'c';
    for (size_t x = 0; x < 27; ++x) rows[14][x] = 'b';
    for (size_t x = 3; x < 24; x += 4) rows[11][x] = rows[12][x] = rows[13][x] = 'b';
    rows[12][5] = 'p';
    if (water) rows[8][0] = 'W';
    return rows;
}

Picture WaterPicture(bool water, bool redraw, const char* name) {
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    if (!redraw) game.SetCode("kls_Object_obj_watershader_Draw_64", [](Instance*, Instance*) {});
    const std::string room = "rmWaterPicture";
    game.AddRoom(room, PictureRows(water), 16,
                 {{'c', "obj_camera"}, {'b', "obj_brick"}, {'p', "obj_pelko"}, {'W', "obj_watershader"}});
    game.build.roomTexts[room] += "  layer 0 \"bg_snowhills\" 0 0 tiled 0 0\n";
    EXPECT_TRUE(game.StartIn(room)) << game.harness.Error();
    game.harness.Step(40); // past the fade-in
    for (Instance* i : game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    game.harness.Step(2);
    Picture p = LastPresented();
    WritePng(p, game.folder / name);
    std::printf("picture: %s\n", (game.folder / name).c_str());
    return p;
}

// The surface row from the line (at 129) down 16 pixels, a fill below, and
// the view below the line redrawn brighter and waved; above it the room is
// untouched.
TEST(WaterPicture, TheSurfaceIsDrawnAndTheRoomBelowItRedrawnThroughTheWave) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    const Picture dry = WaterPicture(false, true, "dry.png");
    const Picture plain = WaterPicture(true, false, "water-plain.png");
    const Picture waved = WaterPicture(true, true, "water.png");
    ASSERT_FALSE(dry.pixels.empty());
    ASSERT_EQ(dry.width, waved.width);
    const uint32_t w = dry.width, line = 128; // the view shows the room from its top
    EXPECT_LT(ShareDiffering(dry, waved, 0, 48, w, line - 1), 0.01) << "above the water";
    EXPECT_LT(ShareDiffering(plain, waved, 0, 48, w, line), 0.01);
    EXPECT_GT(ShareDiffering(dry, plain, 0, line, w, line + 16), 0.3) << "the surface tiles";
    EXPECT_GT(ShareDiffering(plain, waved, 0, line, w, 224), 0.3) << "the view redrawn under the line";
}

} // namespace
