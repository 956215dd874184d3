// The vine block: at the end of its bump a vine grows up out of it, and it
// is empty.
#include "Game.h"

KIT_EVENT(obj_block_vine, Create, 0) { Block_Create(self, other, 0.15); }

KIT_EVENT(obj_block_vine, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_vine, Alarm, 1) {
    Block_Settle(self, other);
    KB(audio_play_sound, KR(snd_sprout), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_viner));
    KV(sprite_index) = KR(spr_qblock_empty);
}

KIT_EVENT(obj_block_vine, Step, 0) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}
