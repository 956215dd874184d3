// Salvotte, the card dealer: a villager whose one line opens the card table,
// with the camera kept in its scene mode until the table closes.
#include "Game.h"

KIT_EVENT(obj_salvotte_bj, Create, 0) {
    Villager_Create(self, other);
    KS_AT(varmsg, 0) = "Ready for a round of Blackjack? Place your bets!";
    KS_AT(varwho, 0) = 0;
}

KIT_EVENT(obj_salvotte_bj, Alarm, 0) {
    if (Kit_Gt(KS(ready), 0)) {
        if (Villager_SayNextLine(self, other)) KS_ON(KS(ID), mug) = KR(spr_salvottemug);
        return;
    }
    KB(instance_create, 368, 120, KR(obj_blackjack));
    // An alarm set to 0 is never raised: the scene mode lasts the round. The
    // camera may have run its alarm earlier in this very step, so the scene
    // mode is set again rather than trusted to be still on.
    KIT_WITH(KR(obj_camera)) {
        KV_AT(alarm, 4) = 0;
        KS(docamera) = 1;
    }
}
