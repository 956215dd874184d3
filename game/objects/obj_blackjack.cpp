// The card table: a round of twenty-one for the hero's coins. The player
// sets the stake, draws cards until he stays or goes over 21, then the
// dealer draws until it has more than the player or goes over; a win pays
// the stake, a loss costs it, and there is no tie. The hero stands as a
// still figure while the round lasts and comes back where he stood.
#include "Game.h"

namespace {

constexpr double kTextAlpha = 0.7, kCoverAlpha = 0.4;
constexpr double kMostBet = 999, kTwentyOne = 21;
constexpr double kPlayerRow = 48, kDealerRow = 192, kFirstCard = 32, kCardStep = 48;
constexpr double kBetting = 0, kChoosing = 1, kWaiting = -1, kDealersTurn = 2, kResult = 11;
constexpr double kWon = 0, kLost = 1;
constexpr double kFaLeft = 0, kFaCenter = 1, kFaTop = 0, kFaMiddle = 1;
constexpr double kShowResult = 180, kAfterChoice = 30, kDealerPause = 30;

void Play(Instance* self, Instance* other, double sound) { KB(audio_play_sound, sound, 0, 0); }

void Text(Instance* self, Instance* other, double x, double y, const std::string& text) {
    KB(draw_text_color, x, y, text, kWhite, kWhite, kWhite, kWhite, kTextAlpha);
}

// The arrows beside a choice: one at x, one mirrored at mirroredX.
void Arrows(Instance* self, Instance* other, double x, double mirroredX, double y) {
    KB(draw_sprite, KR(spr_cursor_bj), 0, x, y);
    KB(draw_sprite_ext, KR(spr_cursor_bj), 0, mirroredX, y, -1, 1, 0, kWhite, 1);
}

// The top card of the deck dealt to the row; its points added to the
// hand's score and its ace counted.
void Deal(Instance* self, Instance* other, double row, CKitSlot score, CKitSlot aces) {
    KB(event_user, 0);
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_bjcard));
    KS_ON(KS(ID), myx) = KS(offset);
    KS_ON(KS(ID), myy) = row;
    KS_ON(KS(ID), myv) = KS(val);
    KS(offset) += kCardStep;
    KB(event_user, 2);
    if (Kit_Eq(KS(val), 0)) aces += 1;
    score += KS(add);
}

void Settle(Instance* self, [[maybe_unused]] Instance* other, double result) {
    KV_AT(alarm, 11) = kShowResult;
    KS(cur) = result;
    KS(ready) = kResult;
}

} // namespace

KIT_EVENT(obj_blackjack, Create, 0) {
    KS(cards) = KB(ds_list_create);
    for (int32_t suit = 0; suit < 4; ++suit)
        for (int32_t rank = 0; rank <= 12; ++rank) KB(ds_list_add, KS(cards), rank);
    KB(ds_list_shuffle, KS(cards));
    KS(ready) = kBetting;
    KV_AT(alarm, 0) = 8;
    KS(bet) = 0;
    KS(dhasace) = 0;
    KS(phasace) = 0;
    KS(dscore) = 0;
    KS(pscore) = 0;
    KV(image_speed) = 0;
    KS(cur) = 0;
    KS(offset) = kFirstCard;
    KG(activeshader) = 2; // the film shader
    KS(pelx) = KV_ON(KR(obj_pelko), x);
    KS(pely) = KV_ON(KR(obj_pelko), y);
    KS(pelxs) = KS_ON(KR(obj_pelko), direct);
    KIT_WITH(KR(obj_pelko)) KB(instance_destroy);
}

// The stake, every 7 steps: the held keys act together.
KIT_EVENT(obj_blackjack, Alarm, 0) {
    if (KKEY(kKeyLeft) && Kit_Gt(KS(bet), 0)) {
        Play(self, other, KR(snd_move));
        KS(bet) -= 1;
    }
    if (KKEY(kKeyRight) && Kit_Lt(KS(bet), KG(coins)) && Kit_Lt(KS(bet), kMostBet)) {
        Play(self, other, KR(snd_move));
        KS(bet) += 1;
    }
    if (KKEY(kKeyDown)) {
        if (!Kit_Eq(KS(bet), 0)) Play(self, other, KR(snd_move));
        KS(bet) -= 10;
        if (Kit_Lt(KS(bet), 0)) KS(bet) = 0;
    }
    if (KKEY(kKeyUp)) {
        if (!Kit_Eq(KS(bet), kMostBet) && !Kit_Eq(KS(bet), KG(coins))) Play(self, other, KR(snd_move));
        KS(bet) += 10;
        if (Kit_Gt(KS(bet), kMostBet)) KS(bet) = kMostBet;
        if (Kit_Gt(KS(bet), KG(coins))) KS(bet) = KG(coins);
    }
    if (KKEY(kKeyShift)) {
        Play(self, other, KR(snd_correct));
        KS(ready) = kChoosing;
        KV_AT(alarm, 1) = 2;
    }
    if (Kit_Eq(KS(ready), kBetting)) KV_AT(alarm, 0) = 7;
}

// Deal or stay, every step while choosing.
KIT_EVENT(obj_blackjack, Alarm, 1) {
    if (KKEY(kKeyLeft) && Kit_Eq(KS(cur), 1)) {
        Play(self, other, KR(snd_move));
        KS(cur) = 0;
    } else if (KKEY(kKeyRight) && Kit_Eq(KS(cur), 0)) {
        Play(self, other, KR(snd_move));
        KS(cur) = 1;
    }
    if (Kit_True(KB(keyboard_check_pressed, kKeyShift))) {
        KS(ready) = kWaiting;
        KV_AT(alarm, 2) = kAfterChoice;
        Play(self, other, KR(snd_correct));
        if (Kit_Eq(KS(cur), 0)) Deal(self, other, kPlayerRow, KS(pscore), KS(phasace));
    }
    if (Kit_Eq(KS(ready), kChoosing)) KV_AT(alarm, 1) = 1;
}

// The player's score after a choice: stay, choose again, count an ace as 1
// or lose.
KIT_EVENT(obj_blackjack, Alarm, 2) {
    KS(ready) = kChoosing;
    if (!Kit_Eq(KS(cur), 0)) {
        KS(offset) = kFirstCard;
        KS(ready) = kDealersTurn;
        KV_AT(alarm, 3) = 1;
    } else if (Kit_Le(KS(pscore), kTwentyOne)) {
        KV_AT(alarm, 1) = 1;
    } else if (Kit_Gt(KS(phasace), 0)) {
        KS(phasace) -= 1;
        KS(pscore) -= 10;
        KV_AT(alarm, 2) = 1;
    } else {
        Settle(self, other, kLost);
    }
}

// The dealer draws while it has no more than the player, equal points too.
KIT_EVENT(obj_blackjack, Alarm, 3) {
    if (Kit_Le(KS(dscore), kTwentyOne)) {
        if (Kit_Gt(KS(dscore), KS(pscore))) {
            Settle(self, other, kLost);
            return;
        }
        Play(self, other, KR(snd_correct));
        Deal(self, other, kDealerRow, KS(dscore), KS(dhasace));
        KV_AT(alarm, 3) = kDealerPause;
    } else if (Kit_Gt(KS(dhasace), 0)) {
        KS(dhasace) -= 1;
        KS(dscore) -= 10;
        KV_AT(alarm, 3) = 1;
    } else {
        Settle(self, other, kWon);
    }
}

KIT_EVENT(obj_blackjack, Alarm, 11) { KB(event_user, 1); }

// The top card's number into val.
KIT_EVENT(obj_blackjack, Other, 10) {
    KS(val) = KB(ds_list_find_value, KS(cards), 0);
    KB(ds_list_delete, KS(cards), 0);
}

// The round settled: the stake paid or taken, the hero back where he stood.
KIT_EVENT(obj_blackjack, Other, 11) {
    KB(ds_list_destroy, KS(cards));
    if (Kit_Eq(KS(cur), kWon)) KG(coins) += KS(bet);
    if (Kit_Eq(KS(cur), kLost)) KG(coins) -= KS(bet);
    KG(activeshader) = 3; // the bloom shader
    KS(ID) = KB(instance_create, KS(pelx), KS(pely), KR(obj_pelko));
    KS_ON(KS(ID), direct) = KS(pelxs);
    KIT_WITH(KR(obj_camera)) KS(docamera) = 0;
    KIT_WITH(KR(obj_bjcard)) KB(instance_destroy);
    KB(instance_destroy);
}

// The points of the card drawn: an ace 11, two to ten their number, the
// faces 10.
KIT_EVENT(obj_blackjack, Other, 12) {
    if (Kit_Eq(KS(val), 0)) KS(add) = 11;
    else if (Kit_Le(KS(val), 9)) KS(add) = KS(val) + 1;
    else KS(add) = 10;
}

KIT_EVENT(obj_blackjack, Draw, 64) {
    KB(draw_sprite, KR(spr_cardgame_flip), 0, KV(x), KV(y));
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, kFaLeft);
    Text(self, other, 21, 16, "PELKO; " + KB(string, KS(pscore)));
    Text(self, other, 21, 216, "SALVOTTE; " + KB(string, KS(dscore)));
    if (Kit_Eq(KS(ready), kBetting)) {
        KB(draw_sprite_ext, KR(spr_viewcover), 0, 0, 0, 1, 1, 0, kWhite, kCoverAlpha);
        KB(draw_set_halign, kFaCenter);
        KB(draw_set_valign, kFaMiddle);
        Text(self, other, 216, 112, "HOW MANY COINS DO YOU WANT TO BET?");
        KB(draw_set_halign, kFaLeft);
        KB(draw_set_valign, kFaTop);
        KB(draw_set_font, KG(wdigits));
        Text(self, other, 204, 128, KB(string_replace_all, KB(string_format, KS(bet), 3, 0), " ", "0"));
        Arrows(self, other, 230, 202, 125);
    } else if (Kit_Eq(KS(ready), kChoosing)) {
        // The chosen word in lower case, so in gold.
        KB(draw_set_halign, kFaCenter);
        KB(draw_set_valign, kFaMiddle);
        Text(self, other, 216, 120, Kit_Eq(KS(cur), 0) ? "deal STAY" : "DEAL stay");
        KB(draw_set_halign, kFaLeft);
        KB(draw_set_valign, kFaTop);
        Arrows(self, other, 250, 183, 113);
    } else if (Kit_Eq(KS(ready), kResult)) {
        KB(draw_set_halign, kFaCenter);
        KB(draw_set_valign, kFaMiddle);
        Text(self, other, 216, 120, Kit_Eq(KS(cur), kWon) ? "you win" : "you lose");
        KB(draw_set_halign, kFaLeft);
        KB(draw_set_valign, kFaTop);
    }
}

// The hero's still figure where he stood.
KIT_EVENT(obj_blackjack, Draw, 0) {
    KB(draw_sprite_ext, KR(spr_pelko_hammer_walk), 0, KS(pelx), KS(pely), KS(pelxs), 1, 0, kWhite, 1);
}
