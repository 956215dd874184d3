// A trade marker: the invisible spot under a villager who wants an item. It
// knows when the hero stands at it and answers the pause menu's call; once
// the menu has armed it with the item it asks for, it hands its exchange
// lines and reward to the villager, starts the villager's talk and, when
// the talk is over, sends a pulse into the pipe network and goes.
#include "Game.h"

namespace {
constexpr double kIdle = 0, kHeroHere = 1, kArmed = 2, kSpent = 3;
}

KIT_EVENT(obj_trademarker, Create, 0) {
    KS(active) = kIdle;
    KS(trade) = 0;
    KS(gift) = 0;
    KS(thegift) = 0;
}

KIT_EVENT(obj_trademarker, Alarm, 0) {
    KB(instance_create, KV(x) - 8, KV(y), KR(obj_pipenet_activator));
    KB(instance_destroy);
}

// The hero's presence; an armed or spent marker stays as it is.
KIT_EVENT(obj_trademarker, Step, 1) {
    if (KPLACE(KV(x), KV(y), KR(obj_pelko))) {
        if (Kit_Eq(KS(active), kIdle)) KS(active) = kHeroHere;
    } else if (KEXISTS(KR(obj_pelko))) {
        if (Kit_Eq(KS(active), kHeroHere)) KS(active) = kIdle;
    }
}

// The hand-over. The alarm counts the villager's lines and the end of its
// talk, so the pulse goes in the step the reward is handed over.
KIT_EVENT(obj_trademarker, Collision, 114) {
    if (!Kit_Eq(KS(active), kArmed)) return;
    KS_OF(other, varmsg) = KS(varmsg);
    KS_OF(other, varwho) = KS(varwho);
    KS_OF(other, gift) = KS(gift);
    KS_OF(other, thegift) = KS(thegift);
    KIT_WITH(other) KB(event_user, 1);
    KS(active) = kSpent;
    KV_AT(alarm, 0) = KB(array_length_1d, KS(varmsg)) + 1;
}

// The pause menu asks which marker the hero stands at.
KIT_EVENT(obj_trademarker, Other, 10) {
    if (Kit_Eq(KS(active), kHeroHere)) KS_ON(KR(obj_pauseshade), trader) = KV(id);
}
