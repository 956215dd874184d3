// The coin block: one coin, then empty. The hero's bump gives it at once; a
// bump from anything else gives it at the top of the bump.
#include "Game.h"

KIT_EVENT(obj_block_coin, Create, 0) { Block_Create(self, other, 0.15); }

KIT_EVENT(obj_block_coin, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_coin, Alarm, 1) {
    Block_Settle(self, other);
    KV(sprite_index) = KR(spr_qblock_empty);
}

KIT_EVENT(obj_block_coin, Alarm, 10) { KB(instance_create, KV(x), KV(y), KR(obj_blockcoin)); }

KIT_EVENT(obj_block_coin, Step, 0) {
    if (!Block_HeroBumps(self, other)) return;
    KB(instance_create, KV(x), KV(y), KR(obj_blockcoin));
    Block_StartBump(self, other);
}
