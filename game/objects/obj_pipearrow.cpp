// An arrow in the big pipes that steers the pipe traveller. A signal near it
// turns it counter-clockwise, 5 degrees a step, to the next way it may rest
// in; while it turns it still hands out the way it rested in.
#include "Game.h"

namespace {

constexpr double kTurnStep = 5;

// Whether the arrow may rest at the angle (0 right, 90 up, 180 left, 270 down).
bool MayRest(Instance* self, double angle) {
    return (Kit_Eq(angle, 0) && Kit_Eq(KS(right), 1)) || (Kit_Eq(angle, 90) && Kit_Eq(KS(up), 1)) ||
           (Kit_Eq(angle, 180) && Kit_Eq(KS(left), 1)) || (Kit_Eq(angle, 270) && Kit_Eq(KS(down), 1));
}

} // namespace

KIT_EVENT(obj_pipearrow, Create, 0) {
    KS(up) = 1;
    KS(down) = 1;
    KS(left) = 1;
    KS(right) = 1;
    KS(active) = 0;
    KS(imgangle) = 0;
}

// The creation code has set where it points.
KIT_EVENT(obj_pipearrow, Other, 4) { KS(imgangle) = KV(direction); }

KIT_EVENT(obj_pipearrow, Step, 0) {
    const double x = KV(x), y = KV(y);
    if (KRECT(x - 16, y - 16, x + 15, y + 15, KR(obj_pipenet_activator)) && Kit_Eq(KS(active), 0)) {
        KS(active) = 1;
        KS(imgangle) += kTurnStep;
        KV_AT(alarm, 0) = 1;
    }
}

KIT_EVENT(obj_pipearrow, Alarm, 0) {
    if (Kit_Eq(KS(imgangle), 360)) KS(imgangle) = 0;
    if (MayRest(self, KS(imgangle))) {
        KV(direction) = KS(imgangle);
        KS(active) = 0;
        return;
    }
    KS(imgangle) += kTurnStep;
    KV_AT(alarm, 0) = 1;
}

// A traveller passing the arrow's middle is set on it and sent its way.
KIT_EVENT(obj_pipearrow, Collision, 1) {
    const double x = KV(x), y = KV(y);
    const double tx = KV_OF(other, x), ty = KV_OF(other, y);
    if (!Kit_Lt(KB(abs, tx - x), 3) || !Kit_Gt(ty, y - 19) || !Kit_Lt(ty, y - 13)) return;
    KV_OF(other, x) = x;
    KV_OF(other, y) = y - 16;
    KV_OF(other, direction) = KV(direction);
}

KIT_EVENT(obj_pipearrow, Draw, 0) {
    KB(draw_sprite_ext, KR(spr_pipearrow), 0, KV(x), KV(y), 1, 1, KS(imgangle), kWhite, 1);
}
