// The villagers and the trade markers: a talk shows its lines one message
// box after another with the speakers' portraits and the camera in its
// scene mode, and ends in the shop or a gift with the after-gift lines from
// then on; an armed trade marker hands its lines and reward to the villager
// and leaves a pipe-network pulse; and every villager's and marker's
// creation code sets what the game's progress calls for.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TownTestKit.h"
#include "support/Support_DS_Map.h"

namespace {

constexpr int32_t kEnter = 13, kRight = 39;

// What the talk showed: each box's text and portrait.
struct Shown {
    std::string text;
    int32_t mug;
};

// Shows the boxes of a running talk, closing each, until none opens for a
// few steps: what they showed.
std::vector<Shown> PlayTalk(CTown& town) {
    std::vector<Shown> shown;
    for (int32_t idle = 0; idle < 4;) {
        Instance* box = town.Box();
        if (box == nullptr) {
            town.game.harness.Step(1);
            ++idle;
            continue;
        }
        idle = 0;
        shown.push_back({SlotText(box, KSLOT(varmsg)), int32_t(CTheGame::Slot(box, KSLOT(mug)))});
        CloseTownBox(town.game);
    }
    return shown;
}

// A villager of look 2 who says three lines, the second by the hero and the
// third by a speaker coded 2, and hands over a wand.
void GiftGiver(Instance* npc) {
    SetVar(npc, kv_image_index, 2);
    WriteLines(npc, KSLOT(varmsg), KSLOT(varwho), {{0, "Hello there!"}, {1, "Hi!"}, {2, "Take this."}});
    SetSlot(npc, KSLOT(gift), 2);
    SetSlot(npc, KSLOT(thegift), 7);
    WriteLines(npc, KSLOT(gvarmsg), KSLOT(gvarwho), {{0, "Use it well."}});
}

// The whole talk, counted step by step: a box per line in order with its
// portrait, the camera in scene mode until the step after the last box
// closed, when the gift banner comes with the villager's gift; then the
// after-gift lines with no gift.
TEST(Villagers, ATalkShowsEachLineThenHandsOverTheGiftAndItsAfterLines) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager();
    ASSERT_NE(npc, nullptr);
    GiftGiver(npc);
    town.HeroTo(npc);
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(direct)), 1) << "the hero stands at its x: it faces right";

    town.TalkKey();
    ASSERT_NE(town.Box(), nullptr);
    EXPECT_EQ(CTheGame::Slot(town.Camera(), KSLOT(docamera)), 1);
    EXPECT_EQ(Plays(town.game, "snd_message"), 1);
    EXPECT_EQ(Plays(town.game, "snd_haahaa"), 2) << "two voices at once";

    std::vector<Shown> shown;
    for (int32_t line = 0; line < 3; ++line) {
        Instance* box = town.Box();
        ASSERT_NE(box, nullptr) << "line " << line;
        shown.push_back({SlotText(box, KSLOT(varmsg)), int32_t(CTheGame::Slot(box, KSLOT(mug)))});
        if (line < 2) {
            CloseTownBox(town.game);
            continue;
        }
        // The last box: the press that closes it, then the step after.
        Tap(town.game, kTownShift); // completes the page
        const int64_t now = town.game.harness.StepsRun();
        town.game.harness.Key(now, kTownShift, true);
        town.game.harness.Step(1);
        EXPECT_EQ(town.Box(), nullptr);
        EXPECT_EQ(town.game.First(kr_obj_gotgift), nullptr) << "not yet";
        EXPECT_EQ(CTheGame::Slot(town.Camera(), KSLOT(docamera)), 1);
        town.game.harness.Key(now + 1, kTownShift, false);
        town.game.harness.Step(1);
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Hello there!");
    EXPECT_EQ(shown[0].mug, KR(spr_nibomug_yellow));
    EXPECT_EQ(shown[1].text, "Hi!");
    EXPECT_EQ(shown[1].mug, KR(spr_pelkomug));
    EXPECT_EQ(shown[2].text, "Take this.");
    EXPECT_EQ(shown[2].mug, KR(spr_pelkomug)) << "any speaker but 0 is the hero";

    Instance* banner = town.game.First(kr_obj_gotgift);
    ASSERT_NE(banner, nullptr) << "the gift the step after the last box closed";
    EXPECT_EQ(CTheGame::Slot(banner, KSLOT(gift)), 2);
    EXPECT_EQ(CTheGame::Slot(banner, KSLOT(thegift)), 7);
    // The camera counts its scene mode only in steps in which it is awake
    // when its alarm comes round; the engine runs the villager's alarm 0
    // first, so a step that opens a box does not count and the scene mode
    // ends one step later for each line.
    int32_t after = 0;
    for (; after < 10 && CTheGame::Slot(town.Camera(), KSLOT(docamera)) != 0; ++after) town.game.harness.Step(1);
    EXPECT_EQ(after, 3) << "the scene mode ends a step per line after the gift";
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(gift)), 0);
    EXPECT_EQ(SlotTextAt(npc, KSLOT(varmsg), 0), "Use it well.");
    EXPECT_EQ(SlotLength(npc, KSLOT(varmsg)), 1);

    // The next talk: the after-gift line, and no second gift.
    for (Instance* g : town.game.harness.Instances(KR(obj_gotgift))) DestroyNow(g);
    town.TalkKey();
    const std::vector<Shown> again = PlayTalk(town);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text, "Use it well.");
    EXPECT_EQ(again[0].mug, KR(spr_nibomug_yellow));
    EXPECT_EQ(town.game.First(kr_obj_gotgift), nullptr);
}

// The talk key starts nothing while the hero is in the air (jumpnow not 0),
// away from the villager, or while a talk of this villager runs; a villager
// faces the hero wherever he is.
TEST(Villagers, TheTalkKeyIsIgnoredUnlessTheHeroStandsAtTheVillagerWithNoTalkRunning) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager();
    GiftGiver(npc);
    town.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(direct)), -1) << "the hero stands to its left";
    town.TalkKey();
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 0) << "away from the villager";
    EXPECT_EQ(town.Box(), nullptr);

    // Falling past a villager who hangs in the air.
    SetVar(npc, kv_y, 60);
    SetVar(town.Hero(), kv_x, Var(npc, kv_x));
    SetVar(town.Hero(), kv_y, 60);
    town.game.harness.Step(1);
    ASSERT_NE(CTheGame::Slot(town.Hero(), KSLOT(jumpnow)), 0);
    town.TalkKey();
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 0) << "in the air";
    EXPECT_EQ(town.Box(), nullptr);

    // A talk under way (its next line not yet due) is not started again.
    SetVar(npc, kv_y, 160);
    town.HeroTo(npc);
    town.game.harness.Step(30);
    ASSERT_EQ(CTheGame::Slot(town.Hero(), KSLOT(jumpnow)), 0);
    SetSlot(npc, KSLOT(ready), 2);
    SetVar(npc, kv_alarm, 50, 0);
    town.TalkKey();
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 2);
    EXPECT_EQ(CTheGame::Slot(town.Camera(), KSLOT(docamera)), 0);
    EXPECT_EQ(Plays(town.game, "snd_message"), 0);

    // Standing at it with no talk running, the key starts one.
    SetSlot(npc, KSLOT(ready), 0);
    SetVar(npc, kv_alarm, -1, 0);
    town.TalkKey();
    ASSERT_NE(town.Box(), nullptr);
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 2);
}

// A shopkeeper opens the shop with its multiplier after every talk; the
// shop freezes the villager, which stays a shopkeeper.
TEST(Villagers, AShopkeeperOpensTheShopAfterEveryTalk) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager();
    WriteLines(npc, KSLOT(varmsg), KSLOT(varwho), {{0, "Welcome!"}});
    SetSlot(npc, KSLOT(gift), 1);
    SetSlot(npc, KSLOT(thegift), 3);
    town.HeroTo(npc);
    for (int32_t visit = 0; visit < 2; ++visit) {
        town.TalkKey();
        PlayTalk(town);
        Instance* shop = town.game.First(kr_obj_shop);
        ASSERT_NE(shop, nullptr) << "visit " << visit;
        EXPECT_EQ(CTheGame::Slot(shop, KSLOT(mult)), 3);
        EXPECT_EQ(town.game.First(kr_obj_npc), nullptr) << "the room sleeps under the shop";
        EXPECT_EQ(CTheGame::Slot(npc, KSLOT(gift)), 1);
        town.game.harness.Step(3);
        Tap(town.game, kTownCtrl); // leaves the shop
        ASSERT_EQ(town.game.First(kr_obj_shop), nullptr);
        town.game.harness.Step(1);
    }
}

// An invisible speaker draws no body but shows the "!" while the hero
// stands at it, as a seen villager does, and neither shows it during a talk.
TEST(Villagers, TheMarkShowsAtTheVillagerAndAHiddenSpeakerDrawsNoBody) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager();
    WriteLines(npc, KSLOT(varmsg), KSLOT(varwho), {{1, "A book."}});
    auto drawn = [&](int32_t sprite) {
        CBuiltinSpy<kb_draw_sprite> marks;
        CBuiltinSpy<kb_draw_sprite_ext> bodies;
        town.game.harness.Step(1);
        int32_t n = 0;
        for (const auto& c : marks.Of(KR(obj_npc))) n += int32_t(c.args[0]) == sprite;
        for (const auto& c : bodies.Of(KR(obj_npc))) n += int32_t(c.args[0]) == sprite;
        return n;
    };
    EXPECT_EQ(drawn(KR(spr_nibo)), 1);
    EXPECT_EQ(drawn(KR(spr_spritefont)), 0) << "no mark while the hero is away";
    town.HeroTo(npc);
    EXPECT_EQ(drawn(KR(spr_spritefont)), 1);
    SetVar(npc, kv_sprite_index, -1);
    EXPECT_EQ(drawn(KR(spr_nibo)), 0);
    EXPECT_EQ(drawn(KR(spr_spritefont)), 1) << "a hidden speaker shows the mark too";
    town.TalkKey();
    ASSERT_NE(town.Box(), nullptr);
    EXPECT_EQ(SlotText(town.Box(), KSLOT(varmsg)), "A book.");
    EXPECT_EQ(CTheGame::Slot(town.Box(), KSLOT(mug)), KR(spr_pelkomug));
}

// The trade: the marker knows the hero is at it, answers the pause menu,
// is armed by the item it asks for, hands its lines and reward to the
// villager above it and, once the talk is over, leaves a pipe pulse 8
// pixels to its left and goes; the villager then says its after-trade lines.
TEST(Villagers, AnArmedMarkerTradesThroughItsVillagerAndLeavesAPulse) {
    CTown town(true);
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager(1);
    Instance* marker = town.game.First(kr_obj_trademarker);
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(marker, nullptr);
    WriteLines(npc, KSLOT(varmsg), KSLOT(varwho), {{0, "I want a flute."}});
    WriteLines(npc, KSLOT(gvarmsg), KSLOT(gvarwho), {{0, "Toot toot!"}});
    SetVar(npc, kv_image_index, 6);
    SetSlot(marker, KSLOT(trade), 9);
    SetSlot(marker, KSLOT(gift), 2);
    SetSlot(marker, KSLOT(thegift), 10);
    WriteLines(marker, KSLOT(varmsg), KSLOT(varwho), {{0, "A flute!"}, {1, "Enjoy."}});
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 0);
    town.HeroTo(npc);
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 1) << "the hero stands at it";

    // Through the pause menu: the inventory page, the flute, Shift.
    SetTownInventory({0, 9});
    Tap(town.game, kEnter);
    ASSERT_NE(town.game.First(kr_obj_pauseshade), nullptr);
    EXPECT_EQ(CTheGame::Slot(town.game.First(kr_obj_pauseshade), KSLOT(trader)), marker->id);
    Tap(town.game, kRight);
    Tap(town.game, 40); // down to the flute
    Tap(town.game, kTownShift);
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 2);
    EXPECT_EQ(TownInventory(), std::vector<double>({0}));
    Tap(town.game, kEnter);
    ASSERT_EQ(town.game.First(kr_obj_pauseshade), nullptr);

    const std::vector<Shown> shown = PlayTalk(town);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "A flute!");
    EXPECT_EQ(shown[0].mug, KR(spr_sobrellemug_cyan));
    EXPECT_EQ(shown[1].text, "Enjoy.");
    Instance* banner = town.game.First(kr_obj_gotgift);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(CTheGame::Slot(banner, KSLOT(gift)), 2);
    EXPECT_EQ(CTheGame::Slot(banner, KSLOT(thegift)), 10);
    EXPECT_TRUE(town.game.harness.Instances(KR(obj_trademarker)).empty()) << "one trade a visit";
    EXPECT_EQ(SlotTextAt(npc, KSLOT(varmsg), 0), "Toot toot!");
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(gift)), 0);
}

// The marker's steps: it hands over only while armed, counts the talk's
// lines and its end, and then pulses where it stood; a spent marker
// ignores the hero.
TEST(Villagers, TheMarkersPulseComesInTheStepOfTheReward) {
    CTown town(true);
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    Instance* npc = town.Villager(1);
    Instance* marker = town.game.First(kr_obj_trademarker);
    WriteLines(marker, KSLOT(varmsg), KSLOT(varwho), {{0, "Thanks!"}});
    SetSlot(marker, KSLOT(gift), 3);
    CLocal place("emerald shrine");
    Kit_Assign(*Kit_SlotValue(marker, KSLOT(thegift)), place.Get());
    town.game.harness.Step(5);
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 0) << "an idle marker hands nothing over";

    SetSlot(marker, KSLOT(active), 2);
    town.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 3);
    EXPECT_EQ(Var(marker, kv_alarm, 0), 2) << "one line and the talk's end";
    EXPECT_EQ(CTheGame::Slot(npc, KSLOT(ready)), 1) << "the villager's talk started";
    town.game.harness.Step(1);
    ASSERT_NE(town.Box(), nullptr);
    Tap(town.game, kTownShift);
    const int64_t now = town.game.harness.StepsRun();
    town.game.harness.Key(now, kTownShift, true);
    town.game.harness.Key(now + 1, kTownShift, false);
    town.game.harness.Step(1);
    ASSERT_EQ(town.Box(), nullptr);
    SetVar(town.Hero(), kv_x, 64); // the hero walks off: a spent marker stays spent
    town.game.harness.Step(1);
    Instance* banner = town.game.First(kr_obj_gotgift);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(SlotText(banner, KSLOT(thegift)), "emerald shrine");
    EXPECT_EQ(CTheGame::Slot(banner, KSLOT(gift)), 3);
    EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 3);
    // Like the camera, the marker misses the count of each step in which
    // the villager's alarm opened a box: the pulse comes a step per line
    // after the reward.
    EXPECT_TRUE(town.game.harness.Instances(KR(obj_pipenet_activator)).empty());
    town.game.harness.Step(1);
    EXPECT_TRUE(town.game.harness.Instances(KR(obj_trademarker)).empty());
    const std::vector<Instance*> pulses = town.game.harness.Instances(KR(obj_pipenet_activator));
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(Var(pulses[0], kv_x), 320 - 8);
    EXPECT_EQ(Var(pulses[0], kv_y), 176);
}

// ---------------------------------------------------------------- the codes

// The progress a code is run under.
struct Progress {
    std::vector<const char*> places;
    double costumes = 0;
    double state = 1;
    bool icyKey = false;
};

constexpr double kNoLook = -1, kHidden = -2;

// A villager code's variant: its look, its lines and after-gift lines as
// letters (V the villager, H the hero; a lower-case letter is a line that
// holds "#"), its gift and what it gives (a number or a place key; none
// leaves 0).
struct VillagerRow {
    const char* room;
    int32_t place;
    Progress progress;
    double look;
    const char* lines;
    double gift = 0;
    const char* thegift = nullptr;
    const char* after = "";
};

const std::vector<VillagerRow>& VillagerTable() {
    static const std::vector<VillagerRow> rows = {
        {"rmTutorial", 102, {}, kNoLook, "vVH"},
        {"rmTutorial", 103, {}, 1, "VH"},
        {"rmTutorial", 104, {}, 2, "VHVH"},
        {"rmTutorial", 109, {}, 3, "VHVH", 2, "3", "V"},
        {"rmTutorial", 118, {}, 4, "VHVHVH", 0, nullptr, "V"},
        {"rmTutorial", 120, {}, 5, "VH"},
        {"rmFrostByteTown", 30, {{"SEEKING SWITCHES"}}, 1, "V"},
        {"rmFrostByteTown", 30, {}, 1, "VHVH", 3, "SEEKING SWITCHES", "V"},
        {"rmFrostByteTown", 31, {{"CELESTIAL PLAINS"}}, 4, "VH"},
        {"rmFrostByteTown", 31, {{"CELESTIAL PLAINS", "palace of luminosity"}}, 4, "VH"},
        {"rmFrostByteTown", 31, {}, 4, "VHVH", 3, "CELESTIAL PLAINS", "VH"},
        {"rmFrostByteTown", 32, {{}, 1}, 5, "VH", 0, nullptr, "V"},
        {"rmFrostByteTown", 32, {{}, 0}, 5, "V"},
        {"rmFrostByteTown", 32, {{}, 3}, 5, "V"},
        {"rmFrostByteTown", 34, {{"AURORA HEIGHTS"}}, kNoLook, "VH"},
        {"rmFrostByteTown", 34, {}, kNoLook, "VHVH", 0, nullptr, "VH"},
        {"rmFrostByteShop", 20, {}, 1, "V", 1, "4"},
        {"rmFrostByteShop", 21, {{}, 0}, 7, "VHVHVH", 4, "1", "V"},
        {"rmFrostByteShop", 21, {{}, 2}, 7, "VH"},
        {"rmFrostByteShop", 22, {{"sapphire shrine"}}, 2, "VH"},
        {"rmFrostByteShop", 22, {{"SAPPHIRE SHRINE"}}, 2, "VHV", 0, nullptr, "VH"}, // keys differ by case
        {"rmSeekingSwitches", 24, {}, 5, "VHV"},
        {"rmSeekingSwitchesB", 189, {}, 1, "vHV"},
        {"rmSeekingSwitchesB", 190, {}, 6, "VHV"},
        {"rmCelestialPlains", 139, {}, 3, "VHV"},
        {"rmCelestialPlains", 140, {}, 4, "VHV"},
        {"rmAuroraHeights", 234, {}, 5, "VHVH"},
        {"rmSapphireShrine", 110, {}, 1, "VHVH"},
        {"rmSapphireShrineB", 90, {}, 6, "VHVH"},
        {"rmSapphireShrineB", 120, {}, kHidden, "H"},
        {"rmSapphireShrineB", 128, {}, 2, "VH"},
        {"rmKiloByteBurg", 66, {{"SPECTRAL ANALYSIS"}}, 3, "V"},
        {"rmKiloByteBurg", 66, {}, 3, "VHVH", 3, "SPECTRAL ANALYSIS", "V"},
        {"rmKiloByteBurg", 67, {}, kNoLook, "VHV", 0, nullptr, "VH"},
        {"rmKiloByteBurg", 69, {}, 7, "VHV", 0, nullptr, "VH"},
        {"rmKiloByteBurg", 71, {{}, 2, 3}, 5, "VHV", 0, nullptr, "VH"},
        {"rmKiloByteBurg", 71, {{}, 2, 1}, 5, "VH"},
        {"rmKiloByteBurg", 73, {{"KALEIDOSCOPE NETWORK"}}, 2, "VH"},
        {"rmKiloByteBurg", 73, {}, 2, "VH", 0, nullptr, "V"},
        {"rmKiloByteBurg", 75, {}, 4, "VH", 0, nullptr, "V"},
        {"rmKiloByteBurg", 77, {}, 7, "VH", 0, nullptr, "VH"},
        {"rmKiloByteBurg", 79, {}, 6, "VHV", 0, nullptr, "VH"},
        {"rmKiloByteBar", 27, {}, 4, "V", 1, "3"},
        {"rmKiloByteBar", 28, {{}, 2}, 5, "VHV", 0, nullptr, "V"},
        {"rmKiloByteBar", 28, {{}, 1}, 5, "VHV"},
        {"rmKiloByteBar", 30, {{"emerald shrine"}}, kNoLook, "VH"},
        {"rmKiloByteBar", 30, {}, kNoLook, "VHVH", 0, nullptr, "VH"},
        {"rmKiloByteBar", 32, {{"CHROMATIC WAVES"}}, 2, "V"},
        {"rmKiloByteBar", 32, {}, 2, "VH", 3, "CHROMATIC WAVES", "V"},
        {"rmKiloByteBar", 33, {}, 3, "VHV", 0, nullptr, "VH"},
        {"rmBlackjack", 19, {}, 2, "VHV"},
        {"rmKaleidoscopeNetworkB", 229, {}, 3, "VH"},
        {"rmEmeraldShrine", 92, {}, 3, "VHV"},
        {"rmEmeraldShrineB", 208, {}, 7, "VHV"},
        {"rmUnderByteVillage", 16, {{"RUINS OF HUE"}}, kNoLook, "V"},
        {"rmUnderByteVillage", 16, {}, kNoLook, "VHVH", 3, "RUINS OF HUE", "V"},
        {"rmUnderByteVillage", 17, {{}, 3}, 7, "VHV"},
        {"rmUnderByteVillage", 17, {{}, 4}, 7, "VHVH", 0, nullptr, "V"},
        {"rmUnderByteVillage", 17, {{}, 1}, 7, "VHVH"},
        {"rmUnderByteVillage", 19, {}, 2, "VH", 0, nullptr, "V"},
        {"rmUnderByteLibrary", 23, {{"VORTANE HORIZON"}}, kHidden, "H"},
        {"rmUnderByteLibrary", 23, {}, kHidden, "HH", 3, "VORTANE HORIZON", "H"},
        {"rmUnderByteLibrary", 24, {{}, 3}, 3, "VHV", 0, nullptr, "V"},
        {"rmUnderByteLibrary", 24, {{}, 2}, 3, "VHV", 0, nullptr, "V"},
        {"rmUnderByteLibrary", 26, {}, kHidden, "h"},
        {"rmUnderByteLibrary", 27, {}, kHidden, "HH"},
        {"rmUnderByteLibrary", 27, {{"palace of luminosity"}}, kHidden, "H"},
        {"rmUnderByteLibrary", 28, {{"the exchange"}}, kHidden, "H"},
        {"rmUnderByteLibrary", 28, {}, kHidden, "HH", 3, "the exchange", "H"},
        {"rmUnderByteLibrary", 29, {}, kHidden, "H"},
        {"rmUnderByteLibrary", 30, {}, kHidden, "H"},
        {"rmUnderByteLibrary", 31, {{}, 5}, 8, "VH", 3, "ruby shrine", "V"},
        {"rmUnderByteLibrary", 31, {{"ruby shrine"}, 5}, 8, "V"},
        {"rmUnderByteLibrary", 31, {{}, 4}, 8, "VHVHVV"},
        {"rmUnderByteLibrary", 31, {{"ruby shrine"}, 4}, 8, "VHVHVV"},
        {"rmUnderByteLibrary", 32, {}, kHidden, "H"},
        {"rmUnderByteLibrary", 33, {}, kNoLook, "V", 1, "2"},
        {"rmVrexLibrary", 15, {}, 6, "VHV", 3, "VIBRANT BREACH", "V"},
        {"rmVrexLibrary", 15, {{"VIBRANT BREACH"}, 0, 1, true}, 6, "VHV"},
        {"rmVrexLibrary", 15, {{"VIBRANT BREACH"}}, 6, "V"},
        {"rmVrexLibrary", 16, {}, kHidden, "H"},
        {"rmVrexLibrary", 17, {}, kHidden, "H"},
        {"rmVrexLibrary", 18, {}, kHidden, "H"},
        {"rmVrexLibrary", 19, {}, kHidden, "H"},
        {"rmVrexLibrary", 20, {}, kHidden, "H"},
        {"rmVrexLibrary", 21, {}, kHidden, "H"},
        {"rmVrexLibrary", 22, {}, kHidden, "H"},
        {"rmRuinsOfHue", 71, {}, 5, "VH"},
        {"rmVortaneHorizon", 154, {}, 4, "VHV"},
        {"rmVibrantBreach", 14, {}, 6, "VHV"},
        {"rmRubyShrine", 127, {}, kNoLook, "VHV"},
        {"rmRubyShrineB", 97, {}, 4, "VHV"},
        {"rmPalaceOfLuminosity", 171, {}, 6, "VHV"},
        {"rmPalaceOfLuminosityB", 153, {}, 2, "VHVH"},
    };
    return rows;
}

// A marker code's variant: gone, or the item it asks for, its reward and
// its lines.
struct MarkerRow {
    const char* room;
    int32_t place;
    Progress progress;
    bool present;
    double trade = 0, gift = 0;
    const char* thegift = nullptr;
    const char* lines = "";
};

const std::vector<MarkerRow>& MarkerTable() {
    static const std::vector<MarkerRow> rows = {
        {"rmTutorial", 119, {}, true, 3, 2, "0", "VHV"},
        {"rmFrostByteTown", 33, {{}, 1}, true, 3, 4, "2", "VH"},
        {"rmFrostByteTown", 33, {{}, 0}, false},
        {"rmFrostByteTown", 33, {{}, 2}, false},
        {"rmFrostByteTown", 35, {}, true, 13, 3, "AURORA HEIGHTS", "VH"},
        {"rmFrostByteTown", 35, {{"AURORA HEIGHTS"}}, false},
        {"rmFrostByteShop", 23, {}, true, 11, 3, "sapphire shrine", "VH"},
        {"rmFrostByteShop", 23, {{"SAPPHIRE SHRINE"}}, true, 11, 3, "sapphire shrine", "VH"},
        {"rmFrostByteShop", 23, {{"sapphire shrine"}}, false},
        {"rmKiloByteBurg", 68, {}, true, 6, 2, "4", "VH"},
        {"rmKiloByteBurg", 70, {}, true, 9, 2, "10", "VH"},
        {"rmKiloByteBurg", 72, {{}, 2, 3}, true, 10, 2, "7", "VHVH"},
        {"rmKiloByteBurg", 72, {{}, 2, 1}, false},
        {"rmKiloByteBurg", 74, {}, true, 7, 3, "KALEIDOSCOPE NETWORK", "VH"},
        {"rmKiloByteBurg", 74, {{"KALEIDOSCOPE NETWORK"}}, false},
        {"rmKiloByteBurg", 76, {}, true, 3, 2, "1", "VH"},
        {"rmKiloByteBurg", 78, {}, true, 9, 2, "6", "VH"},
        {"rmKiloByteBurg", 80, {}, true, 7, 2, "9", "VHV"},
        {"rmKiloByteBar", 29, {{}, 2}, true, 12, 4, "3", "VH"},
        {"rmKiloByteBar", 29, {{}, 3}, false},
        {"rmKiloByteBar", 31, {}, true, 8, 3, "emerald shrine", "VH"},
        {"rmKiloByteBar", 31, {{"emerald shrine"}}, false},
        {"rmKiloByteBar", 34, {}, true, 4, 2, "9", "VH"},
        {"rmUnderByteVillage", 18, {{}, 4}, true, 14, 4, "5", "VHVH"},
        {"rmUnderByteVillage", 18, {{}, 5}, false},
        {"rmUnderByteVillage", 20, {}, true, 7, 2, "2", "VH"},
        {"rmUnderByteLibrary", 25, {{}, 3}, true, 5, 4, "4", "HVHVH"},
        {"rmUnderByteLibrary", 25, {{}, 1}, true, 5, 2, "0", "V"},
    };
    return rows;
}

// The progress set in the game's globals.
void SetProgress(const Progress& p) {
    const double map = CTheGame::Global(gvar_worldmap);
    CallBuiltinReal("ds_map_clear", {map});
    for (const char* place : p.places) DsMap_AddReal(int32_t(map), place, 1);
    SetGlobal(gvar_costumes, p.costumes);
    SetGlobal(gvar_state, p.state);
    CLocal key(p.icyKey ? 1.0 : 0.0);
    Kit_ArraySet(*Kit_GlobalValue(gvar_specialitems), 0, 4, key.Get());
}

// A new instance of the object with the placed instance's creation code run
// on it, as the room's start runs it.
Instance* RunCode(CTheGame& game, const ResourceLinkRecord& object, const char* room, int32_t place) {
    const ManifestRoom& r = game.manifest.rooms[size_t(game.manifest.Find("room", room))];
    int32_t code = -1;
    for (const ManifestPlaced& p : r.placed)
        if (p.order == place) code = p.code;
    if (code < 0 || code >= g_VortaneCodeCount || g_VortaneCodes[code].function == nullptr) {
        ADD_FAILURE() << room << " " << place << " has no code";
        return nullptr;
    }
    Instance* inst = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 200, 100, object.index)));
    reinterpret_cast<CompiledEventFunction>(g_VortaneCodes[code].function)(inst, inst);
    return inst;
}

// The letters of written lines: V or H by speaker, lower case where the line holds "#".
std::string Letters(Instance* inst, int32_t textSlot, int32_t whoSlot) {
    std::string letters;
    const int32_t n = SlotLength(inst, textSlot);
    EXPECT_EQ(SlotLength(inst, whoSlot), n) << "a speaker for every line";
    for (int32_t i = 0; i < n; ++i) {
        const std::string text = SlotTextAt(inst, textSlot, i);
        EXPECT_FALSE(text.empty()) << "line " << i;
        EXPECT_LE(text.size(), 200u) << text;
        char c = SlotAt(inst, whoSlot, i) == 0 ? 'V' : 'H';
        if (text.find('#') != std::string::npos) c = char(std::tolower(c));
        letters += c;
    }
    return letters;
}

void ExpectGift(Instance* inst, const char* thegift) {
    const Value& v = *Kit_SlotValue(inst, KSLOT(thegift));
    if (thegift == nullptr) EXPECT_EQ(Kit_Real(v), 0);
    else if (std::isdigit(uint8_t(thegift[0]))) EXPECT_EQ(Kit_Real(v), std::stod(thegift));
    else EXPECT_EQ(std::string(Kit_Text(v)), thegift);
}

TEST(VillagerCodes, EveryVillagerCodeSetsItsLookLinesAndGiftByTheProgress) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    std::set<std::pair<std::string, int32_t>> codes;
    std::map<std::string, std::string> firstLine; // a variant's first line, to tell variants apart
    for (const VillagerRow& row : VillagerTable()) {
        SCOPED_TRACE(std::string(row.room) + " " + std::to_string(row.place));
        codes.insert({row.room, row.place});
        SetProgress(row.progress);
        Instance* npc = RunCode(town.game, kr_obj_npc, row.room, row.place);
        ASSERT_NE(npc, nullptr);
        EXPECT_FALSE(npc->marked_deleted);
        if (row.look == kHidden) {
            EXPECT_EQ(Var(npc, kv_sprite_index), -1);
        } else {
            EXPECT_EQ(Var(npc, kv_sprite_index), KR(spr_nibo));
            EXPECT_EQ(Var(npc, kv_image_index), row.look == kNoLook ? 0 : row.look);
        }
        EXPECT_EQ(Letters(npc, KSLOT(varmsg), KSLOT(varwho)), row.lines);
        EXPECT_EQ(CTheGame::Slot(npc, KSLOT(gift)), row.gift);
        if (row.gift > 0) ExpectGift(npc, row.thegift);
        EXPECT_EQ(Letters(npc, KSLOT(gvarmsg), KSLOT(gvarwho)), row.after);
        DestroyNow(npc);
    }
    EXPECT_EQ(codes.size(), 68u) << "every villager's code";
}

// Codes 1143 and 1152: the same line first, the hero's answer by whether
// the palace is known.
TEST(VillagerCodes, TheHerosAnswerReassuresOnceThePalaceIsKnown) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    for (auto [room, place, key] : {std::tuple{"rmFrostByteTown", 31, "CELESTIAL PLAINS"},
                                   std::tuple{"rmFrostByteShop", 22, "sapphire shrine"}}) {
        SetProgress({{key}});
        Instance* without = RunCode(town.game, kr_obj_npc, room, place);
        SetProgress({{key, "palace of luminosity"}});
        Instance* with = RunCode(town.game, kr_obj_npc, room, place);
        ASSERT_TRUE(without != nullptr && with != nullptr);
        EXPECT_EQ(SlotTextAt(without, KSLOT(varmsg), 0), SlotTextAt(with, KSLOT(varmsg), 0));
        EXPECT_NE(SlotTextAt(without, KSLOT(varmsg), 1), SlotTextAt(with, KSLOT(varmsg), 1)) << room;
    }
}

TEST(VillagerCodes, EveryMarkerCodeSetsItsTradeOrRemovesItsMarker) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    std::set<std::pair<std::string, int32_t>> codes;
    for (const MarkerRow& row : MarkerTable()) {
        SCOPED_TRACE(std::string(row.room) + " " + std::to_string(row.place));
        codes.insert({row.room, row.place});
        SetProgress(row.progress);
        Instance* marker = RunCode(town.game, kr_obj_trademarker, row.room, row.place);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(bool(marker->marked_deleted), !row.present);
        if (!row.present) continue;
        EXPECT_EQ(CTheGame::Slot(marker, KSLOT(active)), 0);
        EXPECT_EQ(CTheGame::Slot(marker, KSLOT(trade)), row.trade);
        EXPECT_EQ(CTheGame::Slot(marker, KSLOT(gift)), row.gift);
        ExpectGift(marker, row.thegift);
        EXPECT_EQ(Letters(marker, KSLOT(varmsg), KSLOT(varwho)), row.lines);
        DestroyNow(marker);
    }
    EXPECT_EQ(codes.size(), 17u) << "every marker's code";
}

// In a room as the game enters it: the town's place marker is gone once
// its place is known, its costume marker stays only at its stage, and the
// villagers stand with the lines the progress gives.
TEST(VillagerCodes, EnteringATownRunsTheCodesAgainstTheProgressOfThatVisit) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "AURORA HEIGHTS known" : "AURORA HEIGHTS unknown");
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        NewGame(game);
        if (known) DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), "AURORA HEIGHTS", 1);
        SetGlobal(gvar_costumes, 1);
        kb_room_goto(nullptr, nullptr, KR(rmFrostByteTown));
        game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), KR(rmFrostByteTown));
        std::set<std::pair<double, double>> markers;
        for (Instance* m : game.harness.Instances(KR(obj_trademarker)))
            if (!m->marked_deleted) markers.insert({Var(m, kv_x), Var(m, kv_y)});
        EXPECT_EQ(markers.count({688, 160}), 1u) << "the frog suit's marker at costume 1";
        EXPECT_EQ(markers.count({960, 208}), known ? 0u : 1u);
        EXPECT_EQ(game.harness.Instances(KR(obj_npc)).size(), 4u) << "villagers are never removed";
        for (Instance* npc : game.harness.Instances(KR(obj_npc))) {
            if (Var(npc, kv_x) == 960) {
                EXPECT_EQ(SlotLength(npc, KSLOT(varmsg)), known ? 2 : 4);
            }
        }
    }
}

} // namespace
