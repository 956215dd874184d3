// The level music player: the level's track across rooms, its stops and
// restarts, and the start of a level attempt at the active checkpoint.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameTestKit.h"

namespace {

int32_t AddLevel(CTheGame& game, const char* name, bool hero = true, bool checkpoint = false) {
    std::vector<std::string> rows(15, std::string(40, '.'));
    rows[0][0] = 'm';
    if (hero) rows[10][4] = 'p';
    if (checkpoint) rows[9][30] = 'k';
    return game.AddRoom(name, rows, 16, {{'m', "obj_musicplayer"}, {'p', "obj_pelko"}, {'k', "obj_checkpoint"}});
}

bool GoTo(CTheGame& game, const char* room) {
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", room));
    game.harness.Step(1);
    return Var(nullptr, kv_room) == game.manifest.Find("room", room);
}

// The level-start banner a fresh attempt makes, which freezes the level for
// 60 steps (its own tests tell), taken away: the player's own timing shows.
void WithoutBanner(CTheGame& game) {
    for (Instance* banner : game.harness.Instances(KR(obj_pelkostart))) kb_instance_destroy(banner, banner);
}

// A level attempt about to start, without an active checkpoint.
void NewAttempt() {
    SetGlobal(gvar_pelkostart, 0);
    SetGlobal(gvar_midwaypoint, -1);
    SetGlobal(gvar_midwayroom, -1);
}

TEST(MusicPlayer, TheTrackPlaysOnThroughRoomsNamingTheSameOne) {
    CTheGame game;
    AddLevel(game, "rmLevelA");
    AddLevel(game, "rmLevelB");
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewAttempt();
    ASSERT_TRUE(GoTo(game, "rmLevelA"));
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3) << "levels are drawn through the bloom shader";
    EXPECT_EQ(game.harness.Instances(KR(obj_camera)).size(), 1u);
    EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u) << "the level-start banner";
    EXPECT_EQ(CTheGame::Global(gvar_pelkostart), 1);
    EXPECT_EQ(CTheGame::Global(gvar_midwayroom), game.manifest.Find("room", "rmLevelA"));
    WithoutBanner(game);
    const int64_t made = game.harness.StepsRun() - 1; // the room started in the step GoTo ran
    game.harness.Step(3);
    ASSERT_EQ(PlaysOf(game, "Baw").size(), 1u);
    EXPECT_EQ(PlaysOf(game, "Baw")[0]->step, made + 2) << "two steps after the player was made";
    EXPECT_TRUE(PlaysOf(game, "Baw")[0]->loop);

    ASSERT_TRUE(GoTo(game, "rmLevelB"));
    EXPECT_TRUE(game.harness.Instances(KR(obj_pelkostart)).empty()) << "no banner in a further room";
    EXPECT_EQ(View(kv_view_object), KR(obj_camera));
    EXPECT_EQ(CTheGame::Global(gvar_midwayroom), game.manifest.Find("room", "rmLevelA"));
    game.harness.Step(5);
    ASSERT_EQ(PlaysOf(game, "Baw").size(), 1u) << "neither stopped nor started again";
    EXPECT_EQ(PlaysOf(game, "Baw")[0]->stoppedStep, -1);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

TEST(MusicPlayer, ARoomWithAnotherTrackStopsTheOldOneAtItsStart) {
    CTheGame game;
    AddLevel(game, "rmLevelA");
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewAttempt();
    kb_audio_play_sound(nullptr, nullptr, 5, 99, 1);
    SetGlobal(gvar_levelmusic, 5);
    game.harness.Step(1);
    ASSERT_TRUE(GoTo(game, "rmLevelA"));
    WithoutBanner(game);
    ASSERT_EQ(PlaysOf(game, "Frostiest").size(), 1u);
    EXPECT_EQ(PlaysOf(game, "Frostiest")[0]->stoppedStep, game.harness.StepsRun() - 1);
    EXPECT_EQ(CTheGame::Global(gvar_levelmusic), 0);
    game.harness.Step(3);
    EXPECT_EQ(PlaysOf(game, "Baw").size(), 1u);
}

// In a further room of the attempt view 0 follows the camera, which sits on
// the hero: the view keeps the hero 208 pixels from its sides.
TEST(MusicPlayer, AFurtherRoomsViewFollowsTheCameraOnTheHero) {
    CTheGame game;
    AddLevel(game, "rmLevelA");
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    SetGlobal(gvar_pelkostart, 1);
    ASSERT_TRUE(GoTo(game, "rmLevelA"));
    Instance* hero = game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    SetVar(hero, kv_x, 400);
    game.harness.Step(2);
    EXPECT_EQ(View(kv_view_xview), 400 - (432 - 208));
    SetVar(hero, kv_x, 100);
    game.harness.Step(2);
    EXPECT_EQ(View(kv_view_xview), 0);
}

// Star power holds the level track back; the hero's death keeps it silent.
TEST(MusicPlayer, StarPowerAndTheHerosDeathHoldTheTrackBack) {
    CTheGame game;
    AddLevel(game, "rmLevelA");
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewAttempt();
    SetGlobal(gvar_stelvan, 12);
    ASSERT_TRUE(GoTo(game, "rmLevelA"));
    WithoutBanner(game);
    game.harness.Step(10);
    EXPECT_TRUE(PlaysOf(game, "Baw").empty());

    Instance* player = game.First(kr_obj_musicplayer);
    ASSERT_NE(player, nullptr);
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_deadpelko));
    SetVar(player, kv_alarm, 1, 0);
    game.harness.Step(3);
    EXPECT_TRUE(PlaysOf(game, "Baw").empty()) << "not while the hero's death plays";

    for (Instance* dead : game.harness.Instances(KR(obj_deadpelko))) kb_instance_destroy(dead, dead);
    SetVar(player, kv_alarm, 1, 0); // star power has ended
    game.harness.Step(2);
    ASSERT_EQ(PlaysOf(game, "Baw").size(), 1u);
    SetVar(player, kv_alarm, 1, 1);
    game.harness.Step(2);
    EXPECT_GE(PlaysOf(game, "Baw")[0]->stoppedStep, 0) << "alarm 1 stops it";
}

// A level attempt starts at the active checkpoint: the placed hero is moved
// there, or a hero made there when none is placed; a checkpoint of another
// room leaves the hero where it stands.
TEST(MusicPlayer, AnAttemptStartsAtTheActiveCheckpoint) {
    const struct {
        bool hero, sameRoom;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        CTheGame game;
        AddLevel(game, "rmShrine", c.hero, true);
        AddLevel(game, "rmShrineElsewhere", c.hero, false);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        SetGlobal(gvar_pelkostart, 1);
        ASSERT_TRUE(GoTo(game, "rmShrine"));
        Instance* checkpoint = game.First(kr_obj_checkpoint);
        ASSERT_NE(checkpoint, nullptr);
        const int32_t id = checkpoint->id;
        const double x = Var(checkpoint, kv_x), y = Var(checkpoint, kv_y);

        NewAttempt();
        SetGlobal(gvar_midwaypoint, id);
        ASSERT_TRUE(GoTo(game, c.sameRoom ? "rmShrine" : "rmShrineElsewhere"));
        SCOPED_TRACE(testing::Message() << (c.hero ? "hero placed" : "no hero") << (c.sameRoom ? "" : ", elsewhere"));
        std::vector<Instance*> heroes = game.harness.Instances(KR(obj_pelko));
        ASSERT_EQ(heroes.size(), c.hero || c.sameRoom ? 1u : 0u);
        if (c.sameRoom) {
            EXPECT_EQ(Var(heroes[0], kv_x), x);
            EXPECT_EQ(Var(heroes[0], kv_y), y);
            EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_checkpoint), KSLOT(ready)), 1) << "it knows itself again";
        } else {
            EXPECT_EQ(Var(heroes[0], kv_x), 64);
        }
        EXPECT_EQ(game.harness.Instances(KR(obj_pelkostart)).size(), 1u);
    }
}

// Every level room's creation code names its track; walking between two
// rooms of one track keeps it playing, into a room of another stops it at
// the room start and starts the new one two steps later.
TEST(MusicPlayer, EachLevelRoomsCreationCodeNamesItsTrack) {
    const std::map<std::string, std::vector<std::string>> tracks = {
        {"Baw", {"rmUnderByteVillage", "rmUnderByteLibrary", "rmVortaneHorizon", "rmVortaneHorizonB"}},
        {"Crystal", {"rmVrexLibrary", "rmVibrantBreach", "rmVibrantBreachB", "rmPalaceOfLuminosity",
                     "rmPalaceOfLuminosityB", "rmPalaceOfLuminosityC", "rmPalaceOfLuminosityD"}},
        {"Dance", {"rmBlackjack", "rmSpectralAnalysis", "rmSpectralAnalysisB", "rmSpectralAnalysisC",
                   "rmKaleidoscopeNetwork", "rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkC", "rmRuinsOfHue",
                   "rmRuinsOfHueB"}},
        {"Frostier", {"rmAuroraHeights", "rmAuroraHeightsB"}},
        {"Frostiest", {"rmFrostByteTown", "rmFrostByteShop", "rmSeekingSwitches", "rmSeekingSwitchesB",
                       "rmSeekingSwitchesC"}},
        {"Frosty", {"rmTutorial", "rmCelestialPlains", "rmCelestialPlainsB"}},
        {"Jazz", {"rmKiloByteBurg", "rmKiloByteBar", "rmChromaticWaves", "rmChromaticWavesB", "rmChromaticWavesC"}},
        {"Shrine", {"rmSapphireShrine", "rmSapphireShrineB", "rmSapphireShrineC", "rmSapphireShrineD",
                    "rmEmeraldShrine", "rmEmeraldShrineB", "rmEmeraldShrineC", "rmEmeraldShrineD", "rmRubyShrine",
                    "rmRubyShrineB", "rmRubyShrineC"}},
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    // A level is entered from a game under way: its switch pieces read the
    // switches' states that a new game sets.
    NewGame(game);
    size_t rooms = 0;
    for (const auto& [track, names] : tracks) {
        const double sound = game.manifest.Find("sound", track);
        for (const std::string& room : names) {
            SCOPED_TRACE(room);
            ASSERT_TRUE(GoTo(game, room.c_str()));
            ASSERT_EQ(game.harness.Instances(KR(obj_musicplayer)).size(), 1u);
            EXPECT_EQ(CTheGame::Slot(game.First(kr_obj_musicplayer), KSLOT(levelmusic)), sound);
            EXPECT_EQ(CTheGame::Global(gvar_levelmusic), sound);
            ++rooms;
        }
    }
    EXPECT_EQ(rooms, 46u);

    ASSERT_TRUE(GoTo(game, "rmFrostByteTown"));
    game.harness.Step(3);
    ASSERT_EQ(PlaysOf(game, "Frostiest").size(), 1u);
    ASSERT_TRUE(GoTo(game, "rmFrostByteShop"));
    game.harness.Step(3);
    ASSERT_EQ(PlaysOf(game, "Frostiest").size(), 1u) << "the same track plays on";
    EXPECT_EQ(PlaysOf(game, "Frostiest")[0]->stoppedStep, -1);

    ASSERT_TRUE(GoTo(game, "rmKiloByteBurg"));
    game.harness.Step(3);
    ASSERT_TRUE(GoTo(game, "rmBlackjack"));
    const int64_t started = game.harness.StepsRun() - 1;
    game.harness.Step(3);
    ASSERT_FALSE(PlaysOf(game, "Jazz").empty());
    EXPECT_EQ(PlaysOf(game, "Jazz").back()->stoppedStep, started);
    ASSERT_EQ(PlaysOf(game, "Dance").size(), 1u);
    EXPECT_EQ(PlaysOf(game, "Dance")[0]->step, started + 2);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
