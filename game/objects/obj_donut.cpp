// The donut lift: ground that trembles while the hero stands on it, falls
// after he has stood on it for half a second, and takes him down with it
// until it leaves the room.
#include "Game.h"

namespace {

constexpr double kCountdown = 30;
constexpr double kFall = 2;

} // namespace

KIT_EVENT(obj_donut, Alarm, 0) { KV(vspeed) = kFall; }

KIT_EVENT(obj_donut, Step, 0) {
    const double x = KV(x), y = KV(y);
    if (Kit_Eq(KV(vspeed), 0)) {
        // Every step without the hero on it winds the countdown back.
        if (Hero_InRect(self, other, x, y - 1, x + 15, y + 1)) {
            KV(sprite_index) = KR(spr_donut_shake);
        } else {
            KV_AT(alarm, 0) = kCountdown;
            KV(sprite_index) = KR(spr_donut);
        }
    } else if (Kit_Gt(KV(vspeed), 0)) {
        // He sinks with it until its top passes through other ground; two
        // donuts under his feet share the carrying.
        const bool onIt = Hero_InRect(self, other, x, y - 5, x + 15, y + 4);
        const bool otherGround = Kit_True(KB(collision_rectangle, x, y - 2, x + 15, y + 1, KR(obj_solidtop), 0, 1));
        if (onIt && !otherGround && Kit_Lt(KV_ON(KR(obj_pelko), y), y - 27) &&
            Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 2)) {
            const double hx = KV_ON(KR(obj_pelko), x), hy = KV_ON(KR(obj_pelko), y);
            const bool shared =
                Kit_True(KB(collision_rectangle, hx - 10, hy + 32, hx + 11, hy + 35, KR(obj_donut), 0, 1));
            KV_ON(KR(obj_pelko), y) = hy + (shared ? KV(vspeed) / 2 : KV(vspeed));
        }
        KV(sprite_index) = KR(spr_donut);
    }
    KV(depth) = -1;
}

KIT_EVENT(obj_donut, Other, 0) { KB(instance_destroy); }
