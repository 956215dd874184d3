// The card game: Salvotte's line opens the table; the stake is set with the
// arrows up to the coins held and 999; the player draws until he stays or
// passes 21 (an ace counting 1 when it must), the dealer draws until it has
// more than the player or passes 21; a win pays the stake, a loss costs it,
// and the hero comes back where he stood.
#include <gtest/gtest.h>

#include "TownTestKit.h"

namespace {

constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

Instance* Table(CTown& town) { return town.game.First(kr_obj_blackjack); }
double TableSlot(CTown& town, int32_t slot) {
    Instance* t = Table(town);
    return t != nullptr ? CTheGame::Slot(t, slot) : -999;
}

// The table opened where the dealer opens it, its deck replaced by the
// cards given, top first.
Instance* OpenTable(const std::vector<double>& deck) {
    Instance* table = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 368, 120, KR(obj_blackjack))));
    if (table == nullptr) return nullptr;
    const double cards = CTheGame::Slot(table, KSLOT(cards));
    CallBuiltinReal("ds_list_clear", {cards});
    for (double card : deck) CallBuiltinReal("ds_list_add", {cards, card});
    return table;
}

// Steps until the table is in the state, at most limit: whether it got there.
bool WaitFor(CTown& town, double ready, int32_t limit = 400) {
    for (int32_t i = 0; i < limit && TableSlot(town, KSLOT(ready)) != ready; ++i) town.game.harness.Step(1);
    return TableSlot(town, KSLOT(ready)) == ready;
}

// Shift held until the stake is taken.
void PlaceBet(CTown& town) {
    const int64_t now = town.game.harness.StepsRun();
    town.game.harness.Key(now, kTownShift, true);
    WaitFor(town, 1, 20);
    town.game.harness.Key(town.game.harness.StepsRun(), kTownShift, false);
    town.game.harness.Step(3);
}

// A choice made: deal (0) or stay (1), then the 30 steps of its check.
void Choose(CTown& town, double choice) {
    if (TableSlot(town, KSLOT(cur)) != choice) Tap(town.game, choice == 1 ? kRight : kLeft);
    Tap(town.game, kTownShift);
    town.game.harness.Step(31);
}

// The stake's steps, every 7 steps from the eighth: Up from 0 with 35 coins
// goes 10, 20, 30, 35 with a move sound for each change and none once it
// equals the coins; Right stops at the coins, Left and Down at 0.
TEST(CardGame, TheStakeRisesToTheCoinsHeldAndFallsToNothing) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetGlobal(gvar_coins, 35);
    ASSERT_NE(OpenTable({}), nullptr);
    const int64_t opened = town.game.harness.StepsRun();
    town.game.harness.Key(opened, kUp, true);
    std::vector<double> stakes;
    const int64_t moves = Plays(town.game, "snd_move");
    for (int32_t run = 0; run < 5; ++run) {
        town.game.harness.Step(run == 0 ? 8 : 7);
        stakes.push_back(TableSlot(town, KSLOT(bet)));
    }
    EXPECT_EQ(stakes, std::vector<double>({10, 20, 30, 35, 35}));
    EXPECT_EQ(Plays(town.game, "snd_move"), moves + 4);
    town.game.harness.Key(town.game.harness.StepsRun(), kUp, false);
    town.game.harness.Key(town.game.harness.StepsRun(), kRight, true);
    town.game.harness.Step(14);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 35) << "never above the coins";
    town.game.harness.Key(town.game.harness.StepsRun(), kRight, false);
    town.game.harness.Key(town.game.harness.StepsRun(), kDown, true);
    town.game.harness.Step(21);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 5);
    town.game.harness.Step(14);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 0);
    town.game.harness.Key(town.game.harness.StepsRun(), kDown, false);
    town.game.harness.Key(town.game.harness.StepsRun(), kLeft, true);
    const int64_t before = Plays(town.game, "snd_move");
    town.game.harness.Step(14);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 0);
    EXPECT_EQ(Plays(town.game, "snd_move"), before) << "nothing to take away";
    town.game.harness.Key(town.game.harness.StepsRun(), kLeft, false);
    {
        CTextDrawSpy drawn;
        town.game.harness.Step(1);
        EXPECT_TRUE(drawn.Saw("HOW MANY COINS DO YOU WANT TO BET?"));
        EXPECT_EQ(drawn.At(204, 128), std::vector<std::string>({"000"}));
    }
}

TEST(CardGame, TheStakeNeverPassesNineHundredNinetyNine) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetGlobal(gvar_coins, 5000);
    ASSERT_NE(OpenTable({}), nullptr);
    town.game.harness.Key(town.game.harness.StepsRun(), kUp, true);
    town.game.harness.Step(8 + 7 * 101);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 999);
    town.game.harness.Key(town.game.harness.StepsRun(), kUp, false);
    town.game.harness.Key(town.game.harness.StepsRun(), kRight, true);
    town.game.harness.Step(14);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 999);
}

// Rounds with a known deck: the player's cards come first, then the
// dealer's. Each ends as the rules give, and the stake of 10 is paid or
// taken when the result has shown for 180 steps.
TEST(CardGame, RoundsEndByTheDealersRuleAndPayTheStake) {
    struct Round {
        const char* name;
        std::vector<double> deck;
        int32_t deals;
        double pscore, dscore, cur; // cur 0 the player won
        int32_t playerCards, dealerCards;
    };
    const std::vector<Round> rounds = {
        {"staying with no card loses to the dealer's first", {5, 9}, 0, 0, 6, 1, 0, 1},
        {"ace and king hold 21: the dealer goes bust", {0, 12, 9, 9, 9}, 2, 21, 30, 0, 2, 3},
        {"ace and ace count 12", {0, 0, 9, 9}, 2, 12, 20, 1, 2, 2},
        {"equal points draw again", {9, 7, 9, 7, 1}, 2, 18, 20, 1, 2, 3},
        {"over 21 loses at once", {9, 9, 9, 5}, 3, 30, 0, 1, 3, 0},
        {"the dealer's ace counts 1 before it goes bust", {9, 8, 0, 5, 9, 7}, 2, 19, 25, 0, 2, 4},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        CTown town;
        ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
        SetGlobal(gvar_coins, 35);
        SetSlot(town.Hero(), KSLOT(direct), -1);
        const double heroX = Var(town.Hero(), kv_x), heroY = Var(town.Hero(), kv_y);
        ASSERT_NE(OpenTable(r.deck), nullptr);
        EXPECT_EQ(town.Hero(), nullptr) << "the hero stands as a still figure";
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), 2);
        town.game.harness.Key(town.game.harness.StepsRun(), kUp, true);
        town.game.harness.Step(9);
        town.game.harness.Key(town.game.harness.StepsRun(), kUp, false);
        ASSERT_EQ(TableSlot(town, KSLOT(bet)), 10);
        PlaceBet(town);
        ASSERT_EQ(TableSlot(town, KSLOT(ready)), 1);
        for (int32_t d = 0; d < r.deals; ++d) Choose(town, 0);
        if (TableSlot(town, KSLOT(ready)) == 1) Choose(town, 1);
        ASSERT_TRUE(WaitFor(town, 11));
        EXPECT_EQ(TableSlot(town, KSLOT(pscore)), r.pscore);
        EXPECT_EQ(TableSlot(town, KSLOT(dscore)), r.dscore);
        EXPECT_EQ(TableSlot(town, KSLOT(cur)), r.cur);
        int32_t player = 0, dealer = 0;
        for (Instance* card : town.game.harness.Instances(KR(obj_bjcard)))
            (CTheGame::Slot(card, KSLOT(myy)) == 48 ? player : dealer) += 1;
        EXPECT_EQ(player, r.playerCards);
        EXPECT_EQ(dealer, r.dealerCards);
        {
            CTextDrawSpy drawn;
            town.game.harness.Step(1);
            EXPECT_TRUE(drawn.Saw(r.cur == 0 ? "you win" : "you lose"));
        }
        // The result stays up until alarm 11 runs out (set to 180 from a
        // lower alarm, it counts down in the step it is set).
        const double left = Var(Table(town), kv_alarm, 11);
        EXPECT_GT(left, 170);
        EXPECT_LE(left, 179);
        town.game.harness.Step(int64_t(left) - 1);
        EXPECT_NE(Table(town), nullptr) << "the result stays up";
        EXPECT_EQ(CTheGame::Global(gvar_coins), 35);
        town.game.harness.Step(1);
        EXPECT_EQ(Table(town), nullptr);
        EXPECT_EQ(CTheGame::Global(gvar_coins), r.cur == 0 ? 45 : 25);
        EXPECT_TRUE(town.game.harness.Instances(KR(obj_bjcard)).empty());
        ASSERT_NE(town.Hero(), nullptr);
        EXPECT_EQ(Var(town.Hero(), kv_x), heroX);
        EXPECT_NEAR(Var(town.Hero(), kv_y), heroY, 1) << "on the ground where he stood";
        EXPECT_EQ(CTheGame::Slot(town.Hero(), KSLOT(direct)), -1);
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3);
    }
}

// A card glides from the deck to its place at 4 pixels a step, stops on
// it and turns face up with its rank's face.
TEST(CardGame, ACardGlidesToItsPlaceAndTurnsFaceUp) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetGlobal(gvar_coins, 0);
    ASSERT_NE(OpenTable({11, 3}), nullptr);
    PlaceBet(town);
    EXPECT_EQ(TableSlot(town, KSLOT(bet)), 0) << "with no coins the round is played for nothing";
    Tap(town.game, kTownShift);
    std::vector<Instance*> cards = town.game.harness.Instances(KR(obj_bjcard));
    ASSERT_EQ(cards.size(), 1u);
    Instance* card = cards[0];
    EXPECT_EQ(CTheGame::Slot(card, KSLOT(myx)), 32);
    EXPECT_EQ(CTheGame::Slot(card, KSLOT(myv)), 11);
    EXPECT_EQ(TableSlot(town, KSLOT(pscore)), 10) << "a face card counts 10";
    EXPECT_EQ(TableSlot(town, KSLOT(offset)), 80);
    town.game.harness.Step(120);
    EXPECT_EQ(Var(card, kv_x), 32);
    EXPECT_EQ(Var(card, kv_y), 48);
    EXPECT_EQ(Var(card, kv_speed), 0);
    EXPECT_EQ(Var(card, kv_sprite_index), KR(spr_cardgame_cards));
    EXPECT_EQ(Var(card, kv_image_index), 11);
}

// Through the dealer: its one line with its portrait, then the table, the
// camera kept in scene mode for the whole round and free again with the
// hero's return.
TEST(CardGame, TheDealersLineOpensTheTableAndTheSceneModeLastsTheRound) {
    CTown town;
    ASSERT_TRUE(town.Enter()) << town.game.harness.Error();
    SetGlobal(gvar_coins, 20);
    Instance* dealer = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 400, 160, KR(obj_salvotte_bj))));
    ASSERT_NE(dealer, nullptr);
    EXPECT_EQ(CTheGame::Slot(dealer, KSLOT(gift)), 0) << "a villager's defaults";
    town.HeroTo(dealer);
    town.TalkKey();
    Instance* box = town.Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SlotText(box, KSLOT(varmsg)), "Ready for a round of Blackjack? Place your bets!");
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_salvottemug));
    CloseTownBox(town.game);
    ASSERT_NE(Table(town), nullptr);
    EXPECT_EQ(Var(Table(town), kv_x), 368);
    EXPECT_EQ(Var(Table(town), kv_y), 120);
    town.game.harness.Step(60);
    EXPECT_EQ(CTheGame::Slot(town.Camera(), KSLOT(docamera)), 1) << "no HUD while the round lasts";
    PlaceBet(town);
    Choose(town, 1);
    ASSERT_TRUE(WaitFor(town, 11));
    town.game.harness.Step(180);
    EXPECT_EQ(Table(town), nullptr);
    EXPECT_EQ(CTheGame::Slot(town.Camera(), KSLOT(docamera)), 0);
    EXPECT_NE(town.Hero(), nullptr);
}

} // namespace
