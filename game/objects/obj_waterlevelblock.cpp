// The water level block: a question block whose every bump, as it lands,
// sends the room's water to its own height, unless the water is already on
// its way somewhere.
#include "Game.h"

KIT_EVENT(obj_waterlevelblock, Create, 0) {
    KS(ready) = 0;
    Block_MakeSolid(self, other);
}

KIT_EVENT(obj_waterlevelblock, Step, 0) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}

KIT_EVENT(obj_waterlevelblock, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_waterlevelblock, Alarm, 1) {
    Block_Settle(self, other);
    KS(ready) = 0;
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    if (!KEXISTS(KR(obj_watershader)) || !Kit_Eq(KS_ON(KR(obj_watershader), moving), 0)) return;
    // Surfaces lie a pixel below the grid line the block stands on.
    KS_ON(KR(obj_watershader), target) = KV(y) + 1;
    KS_ON(KR(obj_watershader), moving) = 1;
    CKitVarOn(KR(obj_watershader), kv_alarm, 0) = 1;
}
