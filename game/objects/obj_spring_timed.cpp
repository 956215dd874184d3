// The timed spring: a spring that goes back to where it lay 500 steps after
// it was first picked up, blinking for the last 100, out of the hero's
// hands if need be; fallen below the room, it goes back at once. It stays
// behind at the room's end.
#include "Game.h"

namespace {

constexpr double kReturn = 500, kBlink = 400, kHalfBlink = 2;
constexpr double kFaint = 0.4;

} // namespace

KIT_EVENT(obj_spring_timed, Create, 0) {
    Spring_Create(self, other);
    KS(timed) = 0;
}

KIT_EVENT(obj_spring_timed, Alarm, 2) {
    KV(image_alpha) = 1;
    KV_AT(alarm, 1) = kHalfBlink;
}

KIT_EVENT(obj_spring_timed, Alarm, 1) {
    KV(image_alpha) = kFaint;
    KV_AT(alarm, 2) = kHalfBlink;
}

KIT_EVENT(obj_spring_timed, Alarm, 0) {
    KV(x) = KV(xstart);
    KV(y) = KV(ystart);
    const double x = KV(x), y = KV(y), vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    KB(instance_create, x, y, KR(obj_smoke));
    if (Kit_Gt(x, vx - 16) && Kit_Lt(x, vx + 448) && Kit_Lt(y, vy + 256) && Kit_Gt(y, vy - 16))
        KB(audio_play_sound, KR(snd_bump), 0, 0);
    if (Kit_Eq(KS(held), 1)) {
        KS(held) = 0;
        KS_ON(KR(obj_pelko), holding) = 0;
    }
    KS(timed) = 0;
    // Stopped: an alarm set to 0 does not go off.
    for (int32_t a = 0; a < 3; ++a) KV_AT(alarm, a) = 0;
    KV(image_alpha) = 1;
}

KIT_EVENT(obj_spring_timed, Step, 2) { Carry_EndStep(self, other, Carry_Facing::None); }

// In place of the parent's fall-out: it is never lost.
KIT_EVENT(obj_spring_timed, Step, 0) {
    if (Kit_Gt(KV(y), KV(room_height))) KV_AT(alarm, 0) = 1;
}

KIT_EVENT(obj_spring_timed, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_spring_timed, Collision, 0) {
    if (Spring_HeroContact(self, other, false) && Kit_Eq(KS(timed), 0)) {
        KS(timed) = 1;
        KV_AT(alarm, 0) = kReturn;
        KV_AT(alarm, 1) = kBlink;
    }
}

KIT_EVENT(obj_spring_timed, Other, 7) { Spring_Rest(self, other); }

KIT_EVENT(obj_spring_timed, KeyRelease, 17) { Carry_Throw(self, other); }
