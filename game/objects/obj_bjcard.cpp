// A card of the card table: it glides from the deck to its place and turns
// face up.
#include "Game.h"

namespace {
constexpr double kGlide = 4;
}

KIT_EVENT(obj_bjcard, Create, 0) {
    KV_AT(alarm, 0) = 1;
    KV(image_speed) = 0.15; // the six-frame turn takes 40 steps
}

KIT_EVENT(obj_bjcard, Alarm, 0) { KB(move_towards_point, KS(myx), KS(myy), kGlide); }

// Stopped on its place once it has reached or passed it.
KIT_EVENT(obj_bjcard, Step, 2) {
    if (!Kit_Gt(KV(speed), 0)) return;
    const bool acrossDone = Kit_Ge(KV(hspeed), 0) ? Kit_Ge(KV(x), KS(myx)) : Kit_Le(KV(x), KS(myx));
    const bool downDone = Kit_Ge(KV(vspeed), 0) ? Kit_Ge(KV(y), KS(myy)) : Kit_Le(KV(y), KS(myy));
    if (!acrossDone || !downDone) return;
    KV(x) = KS(myx);
    KV(y) = KS(myy);
    KV(speed) = 0;
}

KIT_EVENT(obj_bjcard, Other, 7) {
    if (!Kit_Eq(KV(sprite_index), KR(spr_cardgame_flip))) return;
    KV(sprite_index) = KR(spr_cardgame_cards);
    KV(image_speed) = 0;
    KV(image_index) = KS(myv);
}

KIT_EVENT(obj_bjcard, Draw, 64) { KB(draw_sprite, KV(sprite_index), KV(image_index), KV(x), KV(y)); }

// Cards are drawn on the screen's layer only.
KIT_EVENT(obj_bjcard, Draw, 0) {}
