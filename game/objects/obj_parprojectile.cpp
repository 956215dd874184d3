// The hero's projectiles' parent: what an enemy that shrugs one off makes of it.
#include "Game.h"

// Bounced off an immune enemy: a bump and a puff.
KIT_EVENT(obj_parprojectile, Other, 10) {
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(instance_create, KV(x) - 8, KV(y), KR(obj_smoke));
    KB(instance_destroy);
}
