// What the breakable brick, the flip block and the throwable bricks share:
// their shards, the spin jump that lands on them and the pick-up of a
// throwable brick.
#include "Game.h"

namespace {

constexpr double kShardSpeed = 3;
constexpr double kSize = 15; // a block's far edge from its origin
constexpr double kHalf = 8;
constexpr double kClimbing = 3; // the hero's jumpnow from here on holds on

} // namespace

void Brick_Shatter(Instance* self, Instance* other, bool fromAbove, double sprite) {
    KB(audio_play_sound, KR(snd_break), 0, 0);
    struct Shard {
        double dx, direction;
    };
    // Only a brick broken from above spreads its shards over its width.
    const double right = fromAbove ? kHalf : 0;
    const Shard shards[] = {{right, 45}, {right, 60}, {0, 120}, {0, 135}};
    for (const Shard& s : shards) {
        KS(ID) = KB(instance_create, KV(x) + s.dx, KV(y), KR(obj_shard));
        KIT_WITH(KS(ID)) {
            KB(motion_set, s.direction, kShardSpeed);
            if (sprite >= 0) KV(sprite_index) = sprite;
        }
    }
    KB(instance_destroy);
}

bool Brick_SpinLanding(Instance* self, Instance* other) {
    const double x = KV(x), y = KV(y);
    return Hero_InRect(self, other, x, y - 4, x + kSize, y) && Kit_Eq(KS_ON(KR(obj_pelko), stompstyle), 1) &&
           Kit_Gt(KV_ON(KR(obj_pelko), vspeed), 0) && Kit_Eq(KG(shoestate), 0);
}

void Brick_HeroTakes(Instance* self, Instance* other, int32_t carried) {
    // Two pixels beyond either side, one above the top and two short of the
    // bottom: beside it or on it, never under it.
    if (!Hero_InRect(self, other, KV(bbox_left) - 2, KV(bbox_top) - 1, KV(bbox_right) + 2, KV(bbox_bottom) - 2)) return;
    if (!Kit_Eq(KS_ON(KR(obj_pelko), holding), 0) || !KKEY(kKeyCtrl) || !Kit_Eq(KS_ON(KR(obj_pelko), isduck), 0) ||
        !Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), kClimbing) || KEXISTS(KR(obj_slider)) ||
        !Kit_Eq(KS(ready), 0))
        return;
    // Made where it overlaps the hero with Ctrl still down, it puts itself
    // into his hands.
    KB(instance_create, KV_ON(KR(obj_pelko), x).Real(), KV_ON(KR(obj_pelko), y).Real() + 16, carried);
    KIT_WITH(KR(obj_bluebrick)) KS(ready) = 1;
    KIT_WITH(KR(obj_bluebrick)) KV_AT(alarm, 0) = 1;
    KB(instance_destroy);
}
