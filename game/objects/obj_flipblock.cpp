// The flip block: bumped from below it spins, passable, for a while; a spin
// jump landing on it shatters it into yellow shards at once.
#include "Game.h"

KIT_EVENT(obj_flipblock, Create, 0) {
    Block_Create(self, other, 0); // it shows its face until it spins
}

// The top of a bump, by the hero or from outside.
KIT_EVENT(obj_flipblock, Alarm, 0) { Block_TurnDown(self, other); }

// Back at rest it spins; its solid piece goes with it.
KIT_EVENT(obj_flipblock, Alarm, 1) {
    Block_Settle(self, other);
    KB(instance_create, KV(x), KV(y), KR(obj_flipblock_flip));
    KB(instance_destroy);
}

KIT_EVENT(obj_flipblock, Step, 0) {
    if (!KEXISTS(KR(obj_pelko))) return;
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
    if (Brick_SpinLanding(self, other)) {
        KIT_WITH(KR(obj_pelko)) KB(event_user, 1);
        Brick_Shatter(self, other, true, KR(spr_shard_y));
    }
}
