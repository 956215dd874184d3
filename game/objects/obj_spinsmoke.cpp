// The smoke of a spin-stomped enemy: four stars fly out diagonally from the
// puff's centre for 16 steps, twice as fast sideways as up and down, and the
// puff plays through its frames once.
#include "Game.h"

namespace {

constexpr double kStarsFor = 16;
constexpr double kCentre = 8; // the puff's centre from its top-left origin

} // namespace

KIT_EVENT(obj_spinsmoke, Create, 0) {
    KB(audio_play_sound, KR(snd_spinstomp), 0, 0);
    KV(image_speed) = 0.3;
    KS(starx) = 0;
    KS(stary) = 0;
    KS(starstop) = 0;
    KV_AT(alarm, 0) = 1;
    KV_AT(alarm, 1) = kStarsFor;
}

KIT_EVENT(obj_spinsmoke, Alarm, 0) {
    KS(starx) += 2;
    KS(stary) += 1;
    KV_AT(alarm, 0) = 1;
}

KIT_EVENT(obj_spinsmoke, Alarm, 1) { KS(starstop) = 1; }

KIT_EVENT(obj_spinsmoke, Draw, 0) {
    if (Kit_Eq(KS(starstop), 0)) {
        const double cx = KV(x) + kCentre, cy = KV(y) + kCentre;
        const double dx = KS(starx), dy = KS(stary);
        KB(draw_sprite, KR(spr_spinstar), 0, cx + dx, cy + dy);
        KB(draw_sprite, KR(spr_spinstar), 0, cx - dx, cy + dy);
        KB(draw_sprite, KR(spr_spinstar), 0, cx + dx, cy - dy);
        KB(draw_sprite, KR(spr_spinstar), 0, cx - dx, cy - dy);
    }
    KB(draw_sprite, KR(spr_smoke), -1, KV(x), KV(y));
}

KIT_EVENT(obj_spinsmoke, Other, 7) { KB(instance_destroy); }
