// The power-up block: at the end of its bump the power-up its sprout names
// grows out of it, and it is empty.
#include "Game.h"

KIT_EVENT(obj_block_sprout, Create, 0) {
    Block_Create(self, other, 0.15);
    KS(sprout) = 0;
}

KIT_EVENT(obj_block_sprout, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_sprout, Alarm, 1) {
    Block_Settle(self, other);
    KB(event_user, 0);
    KV(sprite_index) = KR(spr_qblock_empty);
}

KIT_EVENT(obj_block_sprout, Step, 0) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}

// A sprout left without a sprite holds nothing and goes by itself.
KIT_EVENT(obj_block_sprout, Other, 10) {
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_powerupsprout));
    const int32_t looks[] = {KR(spr_mushroom), KR(spr_1up), KR(spr_poison), KR(spr_star), KR(spr_hobrinshoe)};
    for (int32_t held = 0; held < 5; ++held)
        if (Kit_Eq(KS(sprout), held)) KV_ON(int32_t(KS(ID).Real()), sprite_index) = looks[held];
}
