// The fire set's football: it waits at the ducking hero's feet until Ctrl
// is let go, then flies off kicked, through walls and ground, under its own
// gravity, until it leaves the view or an enemy takes it.
#include "Game.h"

namespace {

constexpr double kGravity = 0.4;
constexpr double kSpin = 0.15;
constexpr double kSteer = 3; // the arrow held sideways adds this much

bool Unkicked(Instance* self) { return Kit_Eq(KV(image_speed), 0); }

} // namespace

KIT_EVENT(obj_football, Create, 0) {
    KV(image_speed) = 0;
    KV(image_xscale) = KS_ON(KR(obj_pelko), direct);
    KV_AT(alarm, 0) = 1;
}

// A puff where the ball appeared.
KIT_EVENT(obj_football, Alarm, 0) { KB(instance_create, KV(x) - 8, KV(y), KR(obj_smoke)); }

KIT_EVENT(obj_football, Step, 2) {
    if (Unkicked(self)) {
        if (!KEXISTS(KR(obj_pelko))) {
            KB(instance_destroy);
            return;
        }
        const double direct = KS_ON(KR(obj_pelko), direct);
        KV(x) = KV_ON(KR(obj_pelko), x) + direct * 8;
        KV(y) = KV_ON(KR(obj_pelko), y) + 16;
        KV(image_xscale) = direct;
    }
    if (Projectile_OutOfView(self, other)) KB(instance_destroy);
}

// The kick: high with up held, flat with down, else at 45 degrees; the
// arrows sideways steer it, but never back behind the way it faces.
KIT_EVENT(obj_football, KeyRelease, 17) {
    if (!Unkicked(self)) return;
    KB(audio_play_sound, KR(snd_hammer), 0, 0);
    KV(gravity) = kGravity;
    const bool right = Kit_Eq(KV(image_xscale), 1);
    if (KKEY(kKeyUp)) {
        KV(speed) = 10;
        KV(direction) = 90;
    } else if (KKEY(kKeyDown)) {
        KV(speed) = 6;
        KV(direction) = right ? 80 : 100;
    } else {
        KV(speed) = 8;
        KV(direction) = right ? 45 : 135;
    }
    if (KKEY(kKeyLeft)) KV(hspeed) -= kSteer;
    if (KKEY(kKeyRight)) KV(hspeed) += kSteer;
    KV(image_speed) = kSpin;
    if ((right && Kit_Lt(KV(hspeed), 0)) || (!right && Kit_Gt(KV(hspeed), 0))) KV(hspeed) = 0;
}
