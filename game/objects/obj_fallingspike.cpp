// The falling spike: solid ground while it hangs; when the hero passes below
// it shakes for 80 steps, lets go and falls, hurting whoever it touches.
#include "Game.h"

namespace {

constexpr double kShakeSteps = 80;
constexpr double kGravity = 0.25, kFastestFall = 4;
constexpr double kReachLeft = 64, kReachRight = 80; // the hero's x strictly between x - 64 and x + 80
constexpr double kViewMargin = 16, kViewRight = 448, kViewBottom = 256;
constexpr double kHanging = 0, kShaking = 1, kFalling = 2; // ready

} // namespace

KIT_EVENT(obj_fallingspike, Create, 0) {
    KV(image_speed) = 0;
    KS(mysolid) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
    KS(ready) = kHanging;
}

KIT_EVENT(obj_fallingspike, Step, 0) {
    const double viewX = KV_AT(view_xview, 0), viewY = KV_AT(view_yview, 0);
    if (Kit_Eq(KS(ready), kHanging) && KEXISTS(KR(obj_pelko))) {
        const double heroX = KV_ON(KR(obj_pelko), x), heroY = KV_ON(KR(obj_pelko), y);
        // Only a spike hanging within the view's reach is let go.
        if (Kit_Gt(heroX, KV(x) - kReachLeft) && Kit_Lt(heroX, KV(x) + kReachRight) && Kit_Gt(heroY, KV(y)) &&
            Kit_Gt(KV(y), viewY - kViewMargin)) {
            KS(ready) = kShaking;
            KV(image_speed) = 1;
            KV_AT(alarm, 0) = kShakeSteps;
        }
    }
    if (!Kit_Eq(KS(ready), kFalling)) return;
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    if (Kit_Lt(KV(x), viewX - kViewMargin) || Kit_Gt(KV(x), viewX + kViewRight) ||
        Kit_Gt(KV(y), viewY + kViewBottom) || Kit_Lt(KV(y), viewY - kViewMargin))
        KB(instance_destroy);
}

KIT_EVENT(obj_fallingspike, Alarm, 0) {
    KIT_WITH(KS(mysolid)) KB(instance_destroy);
    KS(ready) = kFalling;
    KV(gravity) = kGravity;
    KV(image_speed) = 0;
    KV(image_index) = 0;
}

// No stomp: landing on a falling spike hurts too.
KIT_EVENT(obj_fallingspike, Collision, 0) {
    if (Kit_Eq(KS_OF(other, invincible), 0)) KIT_WITH(other) KB(event_user, 0);
}

KIT_EVENT(obj_fallingspike, Other, 0) { KB(instance_destroy); }
