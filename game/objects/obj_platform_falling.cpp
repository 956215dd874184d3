// The falling platform: 15 steps after the hero lands on it, it falls,
// taking him down with it, out of the room; it comes back to its start once
// that spot is out of view.
#include "Game.h"

namespace {

constexpr double kDelay = 15;
constexpr double kGravity = 0.05;
constexpr double kFastest = 1.5;
constexpr double kFirstLook = 10;

// The cycle, by ready.
constexpr double kWaiting = 0, kTriggered = 1, kGone = 2;

} // namespace

KIT_EVENT(obj_platform_falling, Create, 0) { KS(ready) = kWaiting; }

KIT_EVENT(obj_platform_falling, Alarm, 1) {
    const double x = KV(x), ystart = KV(ystart), vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    if (Kit_Lt(x, vx - 64) || Kit_Gt(x, vx + 448) || Kit_Lt(ystart, vy - 16) || Kit_Gt(ystart, vy + 256)) {
        KS(ready) = kWaiting;
        KV(vspeed) = 0;
        KV(y) = ystart;
    } else {
        KV_AT(alarm, 1) = 1;
    }
}

KIT_EVENT(obj_platform_falling, Alarm, 0) { KV(gravity) = kGravity; }

KIT_EVENT(obj_platform_falling, Step, 2) {
    if (Kit_Gt(KV(vspeed), kFastest)) KV(vspeed) = kFastest;
    if (!KEXISTS(KR(obj_pelko))) return;
    // Passing other ground, it leaves him standing on that.
    const double x = KV(x), y = KV(y);
    if (Platform_HeroStands(self, other, 48) &&
        !Kit_True(KB(collision_rectangle, x, y - 5, x + 47, y + 1, KR(obj_solidtop), 0, 1)))
        Platform_SnapHero(self, other);
}

KIT_EVENT(obj_platform_falling, Collision, 0) {
    if (Kit_Eq(KS(ready), kWaiting) && Kit_Lt(KV_OF(other, y), KV(y) - 27)) {
        KS(ready) = kTriggered;
        KV_AT(alarm, 0) = kDelay;
    }
}

KIT_EVENT(obj_platform_falling, Other, 0) {
    if (!Kit_Eq(KS(ready), kTriggered)) return;
    KS(ready) = kGone;
    KV_AT(alarm, 1) = kFirstLook;
    KV(gravity) = 0;
}
