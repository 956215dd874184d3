// The multicoin block with a mushroom: a coin a bump for 200 steps after its
// first coin; the first bump after that gives the mushroom and leaves it empty.
#include "Game.h"

namespace {

constexpr double kCoinPeriod = 200;

} // namespace

KIT_EVENT(obj_block_multicoin_shroom, Create, 0) {
    Block_Create(self, other, 0.15);
    KS(cointime) = 0;
    KS(mush) = 0;
}

KIT_EVENT(obj_block_multicoin_shroom, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_multicoin_shroom, Alarm, 1) {
    Block_Settle(self, other);
    if (!Kit_Eq(KS(mush), 1)) {
        KS(ready) = 0;
        return;
    }
    KV(sprite_index) = KR(spr_qblock_empty);
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_powerupsprout));
    KV_ON(int32_t(KS(ID).Real()), sprite_index) = KR(spr_mushroom);
}

KIT_EVENT(obj_block_multicoin_shroom, Alarm, 2) { KS(cointime) = 2; }

KIT_EVENT(obj_block_multicoin_shroom, Alarm, 10) {
    if (Kit_Eq(KS(cointime), 0)) {
        KS(cointime) = 1;
        KV_AT(alarm, 2) = kCoinPeriod;
    }
    if (Kit_Eq(KS(cointime), 2)) KS(mush) = 1;
    else KB(instance_create, KV(x), KV(y), KR(obj_blockcoin));
}

KIT_EVENT(obj_block_multicoin_shroom, Step, 0) {
    if (!Block_HeroBumps(self, other)) return;
    KV_AT(alarm, 10) = 1;
    Block_StartBump(self, other);
}
