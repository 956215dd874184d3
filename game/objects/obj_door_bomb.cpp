// A cracked wall over a doorway: an explosion bursts it into an ordinary door.
#include "Game.h"

namespace {
constexpr double kShardSpeed = 3;
}

KIT_EVENT(obj_door_bomb, Collision, 200) {
    // The sliding hero counts as an explosion to the enemies, not to the wall.
    if (!Kit_Eq(KV_OF(other, object_index), KR(obj_explosion))) return;
    KB(audio_play_sound, KR(snd_break), 0, 0);
    for (double direction : {45.0, 60.0, 120.0, 135.0}) {
        KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_shard));
        KIT_WITH(KS(ID)) KB(motion_set, direction, kShardSpeed);
    }
    KB(instance_create, KV(x), KV(y), KR(obj_door));
    KB(instance_destroy);
}
