// What the four pipe mouths share: the hero standing in the mouth's band
// with the arrow into the pipe held goes into the pipe as the traveller.
#include "Game.h"

void PipeMouth_Enter(Instance* self, Instance* other, const PipeMouth& mouth) {
    const double x = KV(x), y = KV(y);
    if (!Kit_True(KB(collision_rectangle, x + mouth.bandLeft, y + mouth.bandTop, x + mouth.bandRight,
                     y + mouth.bandBottom, KR(obj_pelko), 1, 1)))
        return;
    KS(ID) = KB(instance_create, x + mouth.startX, y + mouth.startY, KR(obj_warppelko));
    KV_ON(int32_t(KS(ID)), direction) = mouth.direction;
    // Every hero goes, not only the one in the band.
    KIT_WITH(KR(obj_pelko)) KB(instance_destroy);
    KB(audio_play_sound, KR(snd_warp), 0, 0);
}
