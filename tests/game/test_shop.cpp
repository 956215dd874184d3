// The shop: a modal screen over the frozen room; the consumables bought at
// their price times the shopkeeper's multiplier while the coins last, any
// carried item sold at its plain price until the inventory is empty, and
// Ctrl going back from the list or, once the shop has settled, out of it.
#include <gtest/gtest.h>

#include "TownTestKit.h"

namespace {

constexpr int32_t kDown = 40, kUp = 38;

// The shop opened in the town as a shopkeeper opens it, with its multiplier.
Instance* OpenShop(double mult) {
    Instance* shop = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_shop))));
    if (shop != nullptr) SetSlot(shop, KSLOT(mult), mult);
    return shop;
}

double ShopSlot(CTown& town, int32_t slot) {
    Instance* shop = town.game.First(kr_obj_shop);
    return shop != nullptr ? CTheGame::Slot(shop, slot) : -999;
}

// Buying each consumable with one coin too few and with just enough, under
// both multipliers the tests name: the prices are drawn and charged as the
// price list times the multiplier.
TEST(Shop, BuysAConsumableOnlyWithCoinsForItsMultipliedPrice) {
    struct Case {
        double mult;
        double prices[3];
    };
    for (const Case& c : {Case{4, {80, 200, 1000}}, Case{2, {40, 100, 500}}}) {
        SCOPED_TRACE("multiplier " + std::to_string(int32_t(c.mult)));
        CTown town;
        ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
        SetTownInventory({13});
        ASSERT_NE(OpenShop(c.mult), nullptr);
        EXPECT_EQ(town.Hero(), nullptr) << "the room sleeps under the shop";
        Tap(town.game, kTownShift); // into the buy list
        EXPECT_EQ(ShopSlot(town, KSLOT(menu)), 1);
        EXPECT_EQ(ShopSlot(town, KSLOT(max_menu_choice)), 2);
        {
            CTextDrawSpy drawn;
            town.game.harness.Step(1);
            for (int32_t row = 0; row < 3; ++row)
                EXPECT_EQ(drawn.At(330, 53 + 18 * row), std::vector<std::string>({std::to_string(int32_t(c.prices[row]))}));
            EXPECT_EQ(drawn.At(169, 53), std::vector<std::string>({"mushroom"})) << "the chosen row in gold";
            EXPECT_EQ(drawn.At(169, 71), std::vector<std::string>({"GOLDEN MUSHROOM"}));
        }
        std::vector<double> expected = {13};
        for (int32_t item = 0; item < 3; ++item) {
            if (item > 0) Tap(town.game, kDown);
            SetGlobal(gvar_coins, c.prices[item] - 1);
            const int64_t wrong = Plays(town.game, "snd_wrong");
            Tap(town.game, kTownShift);
            EXPECT_EQ(Plays(town.game, "snd_wrong"), wrong + 1);
            EXPECT_EQ(CTheGame::Global(gvar_coins), c.prices[item] - 1);
            EXPECT_EQ(TownInventory(), expected);

            SetGlobal(gvar_coins, c.prices[item]);
            Tap(town.game, kTownShift);
            EXPECT_EQ(CTheGame::Global(gvar_coins), 0) << "item " << item;
            expected.insert(expected.begin(), item);
            EXPECT_EQ(TownInventory(), expected) << "a bought item goes first";
            EXPECT_EQ(ShopSlot(town, KSLOT(menu)), 1) << "the buyer stays in the list";
        }
    }
}

// Selling: any item at its plain price, quest items too; the last one sold
// empties the list, and Shift then refuses.
TEST(Shop, SellsCarriedItemsAtTheirPlainPriceUntilTheInventoryIsEmpty) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetTownInventory({7, 3, 2});
    SetGlobal(gvar_coins, 5);
    ASSERT_NE(OpenShop(4), nullptr);
    const int64_t moves = Plays(town.game, "snd_move");
    Tap(town.game, kUp);
    EXPECT_EQ(Plays(town.game, "snd_move"), moves) << "Up while choosing to buy plays nothing";
    Tap(town.game, kDown);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_mode)), 1);
    Tap(town.game, kDown);
    EXPECT_EQ(Plays(town.game, "snd_move"), moves + 1) << "Down while choosing to sell plays nothing";
    {
        CTextDrawSpy drawn;
        town.game.harness.Step(1);
        EXPECT_TRUE(drawn.Saw("WILL YOU SELL SOMETHING?"));
        EXPECT_TRUE(drawn.Saw("BUY"));
        EXPECT_TRUE(drawn.Saw("sell"));
    }
    Tap(town.game, kTownShift);
    EXPECT_EQ(ShopSlot(town, KSLOT(max_menu_choice)), 2);
    Tap(town.game, kDown);
    Tap(town.game, kDown); // on the star
    Tap(town.game, kTownShift);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5 + 250) << "a star sells for its plain price";
    EXPECT_EQ(TownInventory(), std::vector<double>({7, 3}));
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_choice)), 1) << "the cursor moves up to stay on the list";
    Tap(town.game, kUp);
    Tap(town.game, kTownShift);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5 + 250 + 150) << "a wand, a quest item, pays 150";
    Tap(town.game, kTownShift);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 5 + 250 + 150 + 20);
    EXPECT_TRUE(TownInventory().empty());
    EXPECT_EQ(ShopSlot(town, KSLOT(max_menu_choice)), -1);
    {
        CTextDrawSpy drawn;
        town.game.harness.Step(1);
        EXPECT_EQ(drawn.At(78, 175), std::vector<std::string>({"your inventory is empty"}));
    }
    const int64_t wrong = Plays(town.game, "snd_wrong");
    Tap(town.game, kTownShift);
    EXPECT_EQ(Plays(town.game, "snd_wrong"), wrong + 1);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 425);
}

// A long inventory scrolls six rows at a time in the sell list.
TEST(Shop, TheSellListScrollsSixRowsAtATime) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetTownInventory({3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_NE(OpenShop(2), nullptr);
    Tap(town.game, kDown);
    Tap(town.game, kTownShift);
    for (int32_t i = 0; i < 7; ++i) Tap(town.game, kDown);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_choice)), 7);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_offset)), -2);
    {
        CTextDrawSpy drawn;
        town.game.harness.Step(1);
        EXPECT_EQ(drawn.At(169, 53), std::vector<std::string>({"FEATHER"})) << "the first row shown is entry 2";
        EXPECT_EQ(drawn.At(169, 53 + 18 * 5), std::vector<std::string>({"saddle"}));
    }
    Tap(town.game, kTownShift); // sells the saddle at the bottom
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_choice)), 6);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_offset)), -1);
}

// Ctrl goes back from the list whenever pressed, with the cursor reset and
// the mode kept; while choosing it leaves only once the shop has settled,
// waking the room and freeing the still.
TEST(Shop, CtrlGoesBackFromTheListAndLeavesOnceSettled) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetTownInventory({3, 4});
    Instance* shop = OpenShop(4);
    ASSERT_NE(shop, nullptr);
    const double still = CTheGame::Slot(shop, KSLOT(back));
    EXPECT_TRUE(Kit_True(kb_background_exists(nullptr, nullptr, still)));
    {
        const int64_t now = town.game.harness.StepsRun();
        town.game.harness.Key(now, kTownCtrl, true);
        town.game.harness.Key(now + 1, kTownCtrl, false);
        town.game.harness.Step(1);
    }
    EXPECT_NE(town.game.First(kr_obj_shop), nullptr) << "not in the first two steps";
    town.game.harness.Step(2);
    Tap(town.game, kDown);
    Tap(town.game, kTownShift);
    Tap(town.game, kDown);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_choice)), 1);
    Tap(town.game, kTownCtrl);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu)), 0);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_choice)), 0);
    EXPECT_EQ(ShopSlot(town, KSLOT(menu_mode)), 1) << "the mode stays";
    Tap(town.game, kTownCtrl);
    EXPECT_EQ(town.game.First(kr_obj_shop), nullptr);
    EXPECT_NE(town.Hero(), nullptr) << "the room wakes";
    EXPECT_FALSE(Kit_True(kb_background_exists(nullptr, nullptr, still)));
    EXPECT_EQ(TownInventory(), std::vector<double>({3, 4}));
}

} // namespace
