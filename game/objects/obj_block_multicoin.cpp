// The multicoin block: a coin a bump for 200 steps after its first coin,
// then one last coin and empty.
#include "Game.h"

namespace {

constexpr double kCoinPeriod = 200;

} // namespace

KIT_EVENT(obj_block_multicoin, Create, 0) {
    Block_Create(self, other, 0.15);
    KS(cointime) = 0;
}

KIT_EVENT(obj_block_multicoin, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_multicoin, Alarm, 1) {
    Block_Settle(self, other);
    if (Kit_Eq(KS(cointime), 2)) KV(sprite_index) = KR(spr_qblock_empty);
    else KS(ready) = 0;
}

KIT_EVENT(obj_block_multicoin, Alarm, 2) { KS(cointime) = 2; }

// The period runs from the first coin, however often the block is hit.
KIT_EVENT(obj_block_multicoin, Alarm, 10) {
    if (Kit_Eq(KS(cointime), 0)) {
        KS(cointime) = 1;
        KV_AT(alarm, 2) = kCoinPeriod;
    }
    KB(instance_create, KV(x), KV(y), KR(obj_blockcoin));
}

KIT_EVENT(obj_block_multicoin, Step, 0) {
    if (!Block_HeroBumps(self, other)) return;
    KV_AT(alarm, 10) = 1;
    Block_StartBump(self, other);
}
