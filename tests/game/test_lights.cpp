// Light and colour: the gems' colours and looks, the coloured lights, the
// colour detectors that want a mix of them and the signal blockers that stop
// their signals, the light spheres that carry the lights (across rooms too),
// the background animator, and the creation codes of every room that set
// their colours.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

// make_colour_rgb
constexpr double Rgb(int32_t r, int32_t g, int32_t b) { return r + 256.0 * g + 65536.0 * b; }
constexpr double kRed = 255, kGreen = 32768, kBlue = 16711680;

// The primary lights of a colour number, as a set of the light objects' names.
using Lights = std::set<std::string>;
const std::vector<Lights>& ColourLights() {
    static const std::vector<Lights> lights = {
        {"obj_light_red"},                  {"obj_light_green"}, {"obj_light_blue"},
        {"obj_light_red", "obj_light_blue"}, {"obj_light_green", "obj_light_blue"},
        {"obj_light_red", "obj_light_green"}, {"obj_light_red", "obj_light_green", "obj_light_blue"}};
    return lights;
}

std::string ObjectName(const CTheGame& game, int32_t index) {
    for (const ManifestObject& o : game.manifest.objects)
        if (o.index == index) return o.name;
    return "";
}

// The lights a sphere made, by object.
Lights LightsOf(const CTheGame& game, Instance* sphere) {
    Lights found;
    for (int32_t slot : {KSLOT(mylight), KSLOT(mylight2)})
        if (Instance* light = Instance_FindById(int32_t(CTheGame::Slot(sphere, slot))))
            found.insert(ObjectName(game, light->object_index));
    return found;
}

// An open room of 16-pixel cells on solid ground, as wide as asked (for a
// light puzzle every 200 pixels), with or without the still hero in the
// top-left corner.
std::vector<std::string> WideRoom(size_t cells = 24, bool hero = false) {
    std::vector<std::string> rows = OpenGroundRows();
    for (std::string& row : rows) row.resize(cells, row.back());
    if (!hero) rows[1][1] = '.';
    return rows;
}

// A sphere of the colour at (x, y), its lights made as its room start makes
// them, held where it is (in a room without a hero to carry it, it stays put).
Instance* Sphere(CEnemyRoom& room, double x, double y, double colour, const char* object = "obj_lightball") {
    Instance* sphere = room.Make(object, x, y, {{KSLOT(held), 1}});
    SetVar(sphere, kv_image_index, colour);
    SetVar(sphere, kv_gravity, 0);
    kb_event_user(sphere, sphere, 3);
    return sphere;
}

// A detector at (x, y) wanting the colour, set as its creation code sets it.
Instance* Detector(CEnemyRoom& room, double x, double y, double colour) {
    Instance* detector = room.Make("obj_colordetector", x, y);
    SetVar(detector, kv_image_index, colour);
    return detector;
}

double Active(Instance* i) { return CTheGame::Slot(i, KSLOT(active)); }

// ------------------------------------------------------------ gems

// A gem's colour comes from its grid, its look from the ground under it; one
// step on its frame moves to its colour's set, after any code has changed it.
TEST(Lights, AGemsColourComesFromItsGridAndItsLookFromTheGround) {
    const struct {
        double x, y;
        bool ground;
        double blend, frame;
        double coded = -1; // the colour a creation code gives it before its alarm
    } cases[] = {
        {32, 48, false, kRed, 4},    {48, 32, false, kGreen, 5 + 7}, {48, 40, false, kBlue, 5 + 14},
        {160, 48, true, kRed, 1},    {96, 48, true, kRed, 1},         {112, 48, true, kBlue, 0 + 14},
        {112, 40, false, kBlue, 4 + 14}, {32, 48, false, kGreen, 4 + 7, kGreen},
    };
    CEnemyRoom room(WideRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.ground ? " on ground" : ""));
        Instance* ground = c.ground ? room.Make("obj_solidtop", c.x, c.y + 16) : nullptr;
        Instance* gem = room.Make("obj_gemstone", c.x, c.y);
        EXPECT_EQ(CTheGame::Slot(gem, KSLOT(lightmask)), KR(spr_megadark));
        if (c.coded >= 0) SetVar(gem, kv_image_blend, c.coded);
        else EXPECT_EQ(Var(gem, kv_image_blend), c.blend);
        room.Step();
        EXPECT_EQ(Var(gem, kv_image_index), c.frame);
        EXPECT_EQ(Var(gem, kv_image_speed), 0);
        kb_instance_destroy(gem, gem);
        if (ground != nullptr) kb_instance_destroy(ground, ground);
    }
}

// ------------------------------------------------------------ lights

// The three coloured lights carry their colour and the large light; an
// attached light takes its owner's place in the end step only, and goes in
// the first end step after its owner has gone.
TEST(Lights, ColouredLightsAndALightThatFollowsItsOwner) {
    CEnemyRoom room(WideRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const std::map<std::string, double> colours = {
        {"obj_light_red", kRed}, {"obj_light_green", kGreen}, {"obj_light_blue", kBlue}};
    for (const auto& [object, colour] : colours) {
        Instance* light = room.Make(object, 64, 64);
        EXPECT_EQ(Var(light, kv_image_blend), colour) << object;
        EXPECT_EQ(CTheGame::Slot(light, KSLOT(lightmask)), KR(spr_largedark)) << object;
    }

    Instance* owner = room.Make("obj_gemstone", 96, 48);
    Instance* light = room.Make("obj_lightsource_attach", 0, 0, {{KSLOT(myobj), double(owner->id)}});
    EXPECT_EQ(CTheGame::Slot(light, KSLOT(lightmask)), KR(spr_largedark));
    const int32_t id = light->id;
    room.Step();
    EXPECT_EQ(Var(light, kv_x), 96);
    EXPECT_EQ(Var(light, kv_y), 48);
    kb_instance_destroy(owner, owner);
    room.Step();
    EXPECT_EQ(Instance_FindById(id), nullptr);
}

// ------------------------------------------------------------ detectors

// Every sphere colour against every detector colour: a detector lights up
// (a step after its start, when it has read its colour) exactly when the
// sphere's lights are the mix it wants, and is lit 12 steps later.
TEST(Lights, ADetectorLightsOnlyForTheMixItWants) {
    CEnemyRoom room(WideRoom(6 * 7 * 13 + 2));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    struct Case {
        int32_t sphere, wanted;
        Instance *ball, *detector;
    };
    std::vector<Case> cases;
    for (int32_t s = 0; s < 6; ++s)
        for (int32_t d = 0; d < 7; ++d) {
            const double x = 200.0 * double(cases.size() + 1);
            Instance* ball = Sphere(room, x, 64, s);
            EXPECT_EQ(LightsOf(room.game, ball), ColourLights()[size_t(s)]) << "sphere " << s;
            cases.push_back({s, d, ball, Detector(room, x + 32, 48, d)});
        }
    room.Step();
    for (const Case& c : cases) {
        const bool match = ColourLights()[size_t(c.sphere)] == ColourLights()[size_t(c.wanted)];
        EXPECT_EQ(Active(c.detector), match ? 3 : 0) << "sphere " << c.sphere << " detector " << c.wanted;
    }
    room.Step(12);
    for (const Case& c : cases) {
        const bool match = ColourLights()[size_t(c.sphere)] == ColourLights()[size_t(c.wanted)];
        EXPECT_EQ(Active(c.detector), match ? 1 : 0) << "sphere " << c.sphere << " detector " << c.wanted;
    }
}

// The signals the room's objects send stay, so that a test can count them
// (a signal lives 2 steps).
void KeepSignals(CEnemyRoom& room) {
    room.game.SetCode("kls_Object_obj_pipenet_activator_Alarm_0", [](Instance*, Instance*) {});
}

// A detector whose light is there at the start lights up silently, with its
// grey glow and its signal; taken away, the light leaves it going dark at
// once, with its sound and a second signal, and dark with its glow gone 12
// steps later.
TEST(Lights, ADetectorGlowsSignalsAndGoesDarkWhenItsLightGoes) {
    CEnemyRoom room(WideRoom());
    KeepSignals(room);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* ball = Sphere(room, 96, 64, 1);
    Instance* detector = Detector(room, 128, 48, 1);
    room.Step();
    EXPECT_EQ(Active(detector), 3);
    EXPECT_EQ(room.Count("obj_pipenet_activator"), 1u);
    EXPECT_EQ(Var(room.game.harness.First(KR(obj_pipenet_activator)), kv_x), 128);
    EXPECT_EQ(Plays(room.game, "snd_magic"), 0) << "quiet at the start";
    Instance* glow = Instance_FindById(int32_t(CTheGame::Slot(detector, KSLOT(ID))));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->object_index, KR(obj_lightsource));
    EXPECT_EQ(CTheGame::Slot(glow, KSLOT(lightmask)), KR(spr_smalldark));
    EXPECT_EQ(Var(glow, kv_image_blend), Rgb(125, 125, 125));
    room.Step(12);
    EXPECT_EQ(Active(detector), 1);

    kb_instance_destroy(ball, ball);
    EXPECT_EQ(room.Count("obj_light_green"), 0u) << "the sphere's light goes with it";
    room.Step();
    EXPECT_EQ(Active(detector), 2);
    EXPECT_EQ(Plays(room.game, "snd_magic"), 1);
    EXPECT_EQ(room.Count("obj_pipenet_activator"), 2u);
    const int32_t glowId = glow->id;
    room.Step(11);
    EXPECT_NE(Instance_FindById(glowId), nullptr);
    room.Step();
    EXPECT_EQ(Active(detector), 0);
    EXPECT_EQ(Instance_FindById(glowId), nullptr);
}

// A light that passes for less than 12 steps still lights the detector,
// which then finds it gone and goes dark at once; the vrex's violet light
// counts as blue.
TEST(Lights, ABriefLightStillLightsAndTheVrexCountsAsBlue) {
    CEnemyRoom room(WideRoom());
    KeepSignals(room);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* detector = Detector(room, 128, 48, 2);
    room.Step(5); // past the quiet start
    Instance* vrex = Sphere(room, 112, 64, 0, "obj_vrex");
    Instance* light = Instance_FindById(int32_t(CTheGame::Slot(vrex, KSLOT(mylight))));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->object_index, KR(obj_light_blue));
    EXPECT_EQ(Var(light, kv_image_blend), Rgb(96, 48, 184));
    room.Step();
    EXPECT_EQ(Active(detector), 3);
    EXPECT_EQ(Plays(room.game, "snd_magic"), 1);
    kb_instance_destroy(vrex, vrex);
    room.Step(12);
    EXPECT_EQ(Active(detector), 2) << "dark again at once";
    EXPECT_EQ(Plays(room.game, "snd_magic"), 2);
    EXPECT_EQ(room.Count("obj_pipenet_activator"), 2u);
}

// ------------------------------------------------------------ signal blockers

// The detector's signal reaches the blocker beside it: an open blocker
// passes it on from its own cell, once however long the signal stays; a
// shut one stops it.
TEST(Lights, AShutSignalBlockerCutsTheDetectorsSignal) {
    for (const double open : {1.0, 0.0}) {
        SCOPED_TRACE(open == 1 ? "open" : "shut");
        CEnemyRoom room(WideRoom());
        KeepSignals(room);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* blocker = room.Make("obj_signalblocker", 144, 48);
        SetVar(blocker, kv_image_index, open);
        Instance* solid = Instance_FindById(int32_t(CTheGame::Slot(blocker, KSLOT(mysolid))));
        ASSERT_NE(solid, nullptr) << "its solid piece";
        EXPECT_EQ(Var(solid, kv_x), 144);
        Sphere(room, 96, 64, 4);
        Detector(room, 128, 48, 4);
        room.Step(2);
        std::vector<double> at;
        for (Instance* signal : room.All("obj_pipenet_activator")) at.push_back(Var(signal, kv_x));
        const std::vector<double> relayed = {128, 144}, stopped = {128};
        EXPECT_EQ(at, open == 1 ? relayed : stopped);
        EXPECT_EQ(Active(blocker), open);
        room.Step(8);
        EXPECT_EQ(room.Count("obj_pipenet_activator"), open == 1 ? 2u : 1u) << "not again within 12 steps";
    }
}

// Each bump of the hero's head toggles the blocker, at the end of the bump
// (7 steps after the hit, as alarm 1 is armed in alarm 0), with its sound.
TEST(Lights, EachBumpTogglesTheBlockerAtItsEnd) {
    CEnemyRoom room(WideRoom(24, true));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* blocker = room.Make("obj_signalblocker", 160, 64);
    Instance* hero = room.Hero();
    auto bump = [&] {
        SetVar(hero, kv_x, 168);
        SetVar(hero, kv_y, 75);
        room.Step();
        SetVar(hero, kv_x, 16);
        SetVar(hero, kv_y, 16);
    };
    for (const double after : {1.0, 0.0}) {
        SCOPED_TRACE(after);
        const int64_t sounds = Plays(room.game, "snd_magic");
        bump();
        EXPECT_EQ(Var(blocker, kv_vspeed), -2) << "bumped";
        room.Step(6);
        EXPECT_EQ(Var(blocker, kv_image_index), 1 - after);
        room.Step();
        EXPECT_EQ(Var(blocker, kv_image_index), after);
        EXPECT_EQ(Var(blocker, kv_y), 64);
        EXPECT_EQ(Plays(room.game, "snd_magic"), sounds + 1);
    }
}

// ------------------------------------------------------------ light spheres

// A placed sphere that falls out of the room comes back to its start with a
// puff of smoke, keeping its fall; one carried in from another room is lost
// with its lights. A carried star's light outlives it, and the hero's hands
// are free again.
TEST(Lights, ASphereBelowTheRoomReturnsOrIsLostAndAStarLeavesItsLight) {
    CEnemyRoom room(WideRoom(24, true));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* placed = room.Make("obj_lightball", 96, 64);
    kb_event_user(placed, placed, 3);
    SetVar(placed, kv_x, 200);
    SetVar(placed, kv_y, Var(nullptr, kv_room_height) + 1);
    SetVar(placed, kv_hspeed, 2);
    SetVar(placed, kv_vspeed, 3);
    room.Step();
    EXPECT_EQ(Var(placed, kv_x), 96);
    EXPECT_NEAR(Var(placed, kv_y), 64 + 3.25, 1e-9) << "the step's motion after the return";
    EXPECT_EQ(Var(placed, kv_hspeed), 0);
    ASSERT_EQ(room.Count("obj_smoke"), 1u);
    EXPECT_EQ(Var(room.First("obj_smoke"), kv_depth), -3);
    EXPECT_EQ(Var(Instance_FindById(int32_t(CTheGame::Slot(placed, KSLOT(mylight)))), kv_x), 96) << "its light came along";

    Instance* carried = room.Make("obj_lightball", 96, 64, {{KSLOT(respawn), 0}});
    SetVar(carried, kv_image_index, 3);
    kb_event_user(carried, carried, 3);
    const int32_t id = carried->id;
    SetVar(carried, kv_y, Var(nullptr, kv_room_height) + 1);
    room.Step();
    EXPECT_EQ(Instance_FindById(id), nullptr);
    EXPECT_EQ(room.Count("obj_light_blue"), 0u);
    EXPECT_EQ(room.Count("obj_light_red"), 1u) << "only the placed sphere's";

    Instance* star = Sphere(room, 300, 64, 1, "obj_vstar_carry");
    EXPECT_EQ(LightsOf(room.game, star), Lights{"obj_light_green"});
    SetSlot(room.Hero(), KSLOT(holding), 2);
    kb_instance_destroy(star, star);
    EXPECT_EQ(room.Count("obj_light_green"), 1u);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 0);
}

// A level of the hero and the camera, entered from another.
int32_t AddLevel(CTheGame& game, const std::string& name) {
    std::vector<std::string> rows(10, std::string(20, '.'));
    rows[0][0] = 'c';
    rows[6][3] = 'p';
    rows[8] = std::string(20, '#');
    return game.AddRoom(name, rows, 16, {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'#', "obj_solid"}});
}

// Carried out of one room into the next, a sphere keeps its colour and its
// lights, made once: by its arrival for a colour, by the room start for red.
TEST(Lights, ASphereCarriedIntoTheNextRoomKeepsItsColour) {
    for (int32_t colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        CTheGame game;
        AddLevel(game, "rmLightsA");
        AddLevel(game, "rmLightsB");
        ASSERT_TRUE(game.StartIn("rmLightsA")) << game.harness.Error();
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        const int32_t made = int32_t(kb_instance_create(nullptr, nullptr, 64, 112, KR(obj_lightball)));
        Instance* sphere = Instance_FindById(made);
        SetVar(sphere, kv_image_index, colour);
        kb_event_user(sphere, sphere, 3);
        SetSlot(sphere, KSLOT(held), 1);
        SetSlot(hero, KSLOT(holding), 2);
        game.harness.Key(game.harness.StepsRun(), kKeyCtrl, true);
        game.harness.Step();

        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmLightsB"));
        game.harness.Step(2);
        ASSERT_EQ(CurrentRoom(), game.manifest.Find("room", "rmLightsB"));
        std::vector<Instance*> spheres = game.harness.Instances(KR(obj_lightball));
        ASSERT_EQ(spheres.size(), 1u);
        Instance* arrived = spheres.front();
        EXPECT_EQ(Var(arrived, kv_image_index), colour);
        EXPECT_EQ(CTheGame::Slot(arrived, KSLOT(held)), 1);
        EXPECT_EQ(CTheGame::Slot(arrived, KSLOT(respawn)), 0);
        EXPECT_EQ(LightsOf(game, arrived), ColourLights()[size_t(colour)]);
        size_t lights = 0;
        for (const char* object : {"obj_light_red", "obj_light_green", "obj_light_blue"})
            lights += game.harness.Instances(game.manifest.Find("object", object)).size();
        EXPECT_EQ(lights, ColourLights()[size_t(colour)].size()) << "one set";
        for (int32_t slot : {KSLOT(mylight), KSLOT(mylight2)})
            if (Instance* light = Instance_FindById(int32_t(CTheGame::Slot(arrived, slot)))) {
                EXPECT_EQ(Var(light, kv_x), Var(arrived, kv_x));
                EXPECT_EQ(Var(light, kv_y), Var(arrived, kv_y));
            }
        EXPECT_EQ(CTheGame::Global(gvar_carriedsprite), 0);
    }
}

// ------------------------------------------------------------ background animator

// Four images, 7 steps each, from the first step after creation, repeating
// every 28 steps.
TEST(Lights, TheBackgroundAnimatorShowsEachImageFor7Steps) {
    CEnemyRoom room(WideRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* animator = room.Make("obj_bganimator", 32, 0);
    const int32_t images[] = {KR(bg_cave_0), KR(bg_cave_1), KR(bg_cave_2), KR(bg_cave_1)};
    for (int32_t i = 0; i < 4; ++i) Kit_ArraySet(*Kit_SlotValue(animator, KSLOT(anibg)), 0, i, CLocal(double(images[i])).Get());
    std::vector<double> shown;
    for (int32_t t = 0; t < 57; ++t) {
        room.Step();
        shown.push_back(Var(nullptr, kv_background_index, 0));
    }
    for (int32_t t = 0; t < 57; ++t) EXPECT_EQ(shown[size_t(t)], images[(t / 7) % 4]) << "step " << t + 1;
}

// ------------------------------------------------------------ the rooms' codes

struct Coded {
    const char* room;
    int32_t x, y;
    double value;
};

// Entered, each room's placed instance of the object at (x, y) has the value
// its creation code sets, read before anything else changes it.
void ExpectCodes(CTheGame& game, const char* object, const std::vector<Coded>& table,
                 const std::function<double(Instance*)>& read) {
    const int32_t index = game.manifest.Find("object", object);
    for (const Coded& c : table) {
        SCOPED_TRACE(testing::Message() << object << " in " << c.room << " at " << c.x << "," << c.y);
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", c.room));
        game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), game.manifest.Find("room", c.room));
        Instance* found = nullptr;
        for (Instance* i : game.harness.Instances(index))
            if (c.x < 0 || (Var(i, kv_xstart) == c.x && Var(i, kv_ystart) == c.y)) found = i;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(read(found), c.value);
    }
}

TEST(Lights, EveryRoomsLightCodesSetTheirTablesValues) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    // The darkness by room (at any place), as red, green and blue.
    const std::map<std::vector<int32_t>, std::vector<const char*>> darkness = {
        {{10, 20, 60}, {"rmTitleScreen", "rmIntro", "rmTutorial", "rmFrostByteTown", "rmSeekingSwitches",
                        "rmSeekingSwitchesC", "rmCelestialPlains", "rmCelestialPlainsB", "rmAuroraHeights",
                        "rmAuroraHeightsB", "rmPalaceOfLuminosity", "rmExchange"}},
        {{0, 0, 0}, {"rmMapScreen"}},
        {{20, 40, 120}, {"rmFrostByteShop"}},
        {{5, 10, 80}, {"rmSeekingSwitchesB"}},
        {{15, 25, 65}, {"rmSapphireShrine", "rmSapphireShrineC", "rmSapphireShrineD"}},
        {{2, 4, 12}, {"rmSapphireShrineB"}},
        {{20, 90, 10}, {"rmKiloByteBurg", "rmSpectralAnalysis", "rmChromaticWaves", "rmChromaticWavesC",
                        "rmKaleidoscopeNetwork"}},
        {{20, 60, 10}, {"rmKiloByteBar", "rmSpectralAnalysisB", "rmSpectralAnalysisC", "rmChromaticWavesB",
                        "rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkC", "rmPalaceOfLuminosityB"}},
        {{30, 30, 5}, {"rmBlackjack"}},
        {{25, 65, 15}, {"rmEmeraldShrine", "rmEmeraldShrineB", "rmEmeraldShrineC", "rmEmeraldShrineD"}},
        {{60, 10, 20}, {"rmUnderByteVillage", "rmRuinsOfHue", "rmRuinsOfHueB", "rmVortaneHorizon",
                        "rmVortaneHorizonB", "rmPalaceOfLuminosityC"}},
        {{120, 20, 40}, {"rmUnderByteLibrary"}},
        {{50, 0, 10}, {"rmVibrantBreach", "rmVibrantBreachB"}},
        {{65, 15, 25}, {"rmRubyShrine", "rmRubyShrineB", "rmRubyShrineC"}},
        {{25, 25, 25}, {"rmPalaceOfLuminosityD"}},
    };
    std::vector<Coded> dark;
    for (const auto& [rgb, rooms] : darkness)
        for (const char* room : rooms) dark.push_back({room, -1, -1, Rgb(rgb[0], rgb[1], rgb[2])});
    ASSERT_EQ(dark.size(), 49u);
    ExpectCodes(game, "obj_darkness", dark, [](Instance* i) { return CTheGame::Slot(i, KSLOT(ambientlight)); });

    // Gems: their colour, or depth 12 with the grid's colour.
    const std::vector<Coded> gems = {
        {"rmTitleScreen", 272, 208, kGreen},   {"rmTitleScreen", 96, 160, kBlue},
        {"rmTitleScreen", 336, 192, kRed},     {"rmTitleScreen", 48, 224, kRed},
        {"rmCutscene", 752, 192, kRed},        {"rmTutorial", 128, 320, kGreen},
        {"rmTutorial", 288, 320, kBlue},       {"rmTutorial", 1424, 240, kGreen},
        {"rmTutorial", 1488, 240, kBlue},      {"rmTutorial", 1872, 320, kGreen},
        {"rmFrostByteTown", 976, 208, kGreen}, {"rmFrostByteTown", 320, 176, kGreen},
        {"rmSeekingSwitchesB", 520, 368, kRed}, {"rmSeekingSwitchesB", 992, 288, kGreen},
        {"rmCelestialPlainsB", 16, 208, kGreen}, {"rmAuroraHeightsB", 256, 192, kGreen},
        {"rmSapphireShrineD", 208, 192, kRed}, {"rmBlackjack", 208, 144, kGreen},
        {"rmExchange", 208, 176, kRed},        {"rmExchange", 128, 0, kBlue},
        {"rmExchange", 288, 0, kBlue},
    };
    ExpectCodes(game, "obj_gemstone", gems, [](Instance* i) { return Var(i, kv_image_blend); });
    const std::vector<Coded> deeper = {{"rmAuroraHeights", 1488, 176, 12}, {"rmSapphireShrineD", 80, 192, 12}};
    ExpectCodes(game, "obj_gemstone", deeper, [](Instance* i) { return Var(i, kv_depth); });
    // (1488, 176) lies on neither grid, (80, 192) on the 16 x 32 one.
    const std::vector<Coded> gridColour = {{"rmAuroraHeights", 1488, 176, kBlue}, {"rmSapphireShrineD", 80, 192, kGreen}};
    ExpectCodes(game, "obj_gemstone", gridColour, [](Instance* i) { return Var(i, kv_image_blend); });

    const std::vector<Coded> detectors = {
        {"rmTutorial", 1280, 320, 5},          {"rmCelestialPlains", 320, 288, 6},
        {"rmCelestialPlains", 608, 176, 3},    {"rmCelestialPlains", 800, 304, 4},
        {"rmCelestialPlains", 1104, 384, 6},   {"rmSapphireShrine", 672, 288, 4},
        {"rmSapphireShrine", 624, 288, 5},     {"rmSapphireShrine", 1552, 240, 3},
        {"rmSapphireShrineB", 560, 128, 2},    {"rmSapphireShrineC", 992, 320, 1},
        {"rmSpectralAnalysisB", 992, 208, 5},  {"rmSpectralAnalysisB", 1312, 272, 1},
        {"rmSpectralAnalysisB", 1344, 272, 4}, {"rmSpectralAnalysisB", 672, 192, 1},
        {"rmSpectralAnalysisB", 672, 240, 1},  {"rmEmeraldShrine", 480, 160, 3},
        {"rmEmeraldShrine", 512, 144, 5},      {"rmEmeraldShrine", 496, 128, 4},
        {"rmEmeraldShrine", 624, 144, 4},      {"rmEmeraldShrine", 1360, 128, 6},
        {"rmRuinsOfHue", 704, 224, 3},         {"rmRuinsOfHue", 704, 112, 2},
        {"rmRuinsOfHue", 960, 304, 3},         {"rmRuinsOfHue", 1248, 160, 5},
        {"rmRuinsOfHue", 1360, 416, 6},        {"rmRuinsOfHue", 1536, 400, 6},
        {"rmVibrantBreach", 1024, 208, 1},     {"rmRubyShrine", 656, 192, 5},
        {"rmRubyShrine", 656, 240, 4},         {"rmRubyShrineB", 416, 336, 6},
        {"rmRubyShrineB", 752, 320, 6},        {"rmRubyShrineB", 976, 224, 3},
        {"rmPalaceOfLuminosity", 432, 416, 4}, {"rmPalaceOfLuminosityB", 1296, 256, 5},
        {"rmPalaceOfLuminosityC", 48, 384, 3}, {"rmPalaceOfLuminosityC", 528, 352, 1},
        {"rmPalaceOfLuminosityC", 464, 352, 1},
    };
    ASSERT_EQ(detectors.size(), 37u);
    ExpectCodes(game, "obj_colordetector", detectors, [](Instance* i) { return Var(i, kv_image_index); });

    const std::vector<Coded> spheres = {
        {"rmTutorial", 1184, 320, 1},         {"rmTutorial", 1168, 256, 2},
        {"rmCelestialPlains", 288, 240, 2},   {"rmCelestialPlains", 208, 240, 1},
        {"rmCelestialPlains", 1056, 160, 2},  {"rmCelestialPlains", 1920, 176, 1},
        {"rmSapphireShrine", 480, 208, 1},    {"rmSapphireShrine", 528, 160, 2},
        {"rmSapphireShrine", 1488, 288, 2},   {"rmSapphireShrineC", 32, 144, 1},
        {"rmRuinsOfHue", 544, 192, 3},        {"rmRuinsOfHue", 968, 96, 5},
        {"rmRuinsOfHue", 1248, 336, 4},       {"rmRubyShrine", 576, 224, 5},
        {"rmRubyShrine", 544, 224, 4},        {"rmRubyShrineB", 624, 336, 4},
        {"rmRubyShrineB", 400, 80, 5},        {"rmRubyShrineB", 288, 336, 3},
        {"rmPalaceOfLuminosity", 416, 32, 4}, {"rmPalaceOfLuminosityB", 1280, 224, 5},
        {"rmPalaceOfLuminosityC", 48, 144, 3},
    };
    ASSERT_EQ(spheres.size(), 21u);
    ExpectCodes(game, "obj_lightball", spheres, [](Instance* i) { return Var(i, kv_image_index); });

    // The signal blockers placed with a code start open.
    const std::vector<Coded> blockers = {
        {"rmRubyShrine", 1168, 176, 1}, {"rmRubyShrine", 1104, 240, 1}, {"rmRubyShrine", 1168, 112, 1},
        {"rmPalaceOfLuminosity", 1328, 112, 1}, {"rmPalaceOfLuminosityB", 336, 80, 1},
    };
    ExpectCodes(game, "obj_signalblocker", blockers, [](Instance* i) { return Var(i, kv_image_index); });

    // The animators' four images, as one number: a hundred to each place.
    const double ice = 1020302, sky = 4050605, cave = 8091009;
    const std::vector<Coded> animators = {
        {"rmSeekingSwitchesB", 32, 0, ice},     {"rmKiloByteBurg", 32, 0, sky},
        {"rmSpectralAnalysis", 32, 0, sky},     {"rmSpectralAnalysisB", 32, 0, cave},
        {"rmSpectralAnalysisC", 32, 0, cave},   {"rmChromaticWaves", 32, 0, sky},
        {"rmChromaticWavesB", 32, 0, cave},     {"rmChromaticWavesC", 48, 0, sky},
        {"rmKaleidoscopeNetwork", 32, 0, sky},  {"rmKaleidoscopeNetworkB", 32, 0, cave},
        {"rmKaleidoscopeNetworkC", 32, 0, cave},
    };
    const std::vector<int32_t> images = {KR(bg_icecave_0), KR(bg_icecave_1), KR(bg_icecave_2), KR(bg_nightsky_0),
                                         KR(bg_nightsky_1), KR(bg_nightsky_2), KR(bg_cave_0), KR(bg_cave_1),
                                         KR(bg_cave_2)};
    EXPECT_EQ(images, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 8, 9, 10})) << "the indices the table names";
    ExpectCodes(game, "obj_bganimator", animators, [](Instance* i) {
        double n = 0;
        for (int32_t k = 0; k < 4; ++k) {
            CLocal out;
            Kit_ArrayGet(*Kit_SlotValue(i, KSLOT(anibg)), 0, k, out.Get());
            n = n * 100 + out.Real();
        }
        return n;
    });
}

} // namespace
