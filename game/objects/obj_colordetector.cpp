// The colour detector: a solid block that wants one mix of the red, green
// and blue lights (its frame). When exactly that mix shines on it, it glows
// and sends a signal into the pipe network; when the mix breaks, it goes dark
// and sends another. Each change takes 12 steps, in which it looks at nothing.
#include "Game.h"

namespace {

// active: the detector's state.
constexpr double kNotStarted = -1, kDark = 0, kLit = 1, kGoingDark = 2, kLightingUp = 3;
constexpr double kChangeSteps = 12;

struct Wanted {
    int32_t red, green, blue;
};
// By frame: red, green, blue, magenta, cyan, yellow, white.
constexpr Wanted kWanted[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}};

// Every wanted light shines on the cell, and no unwanted one.
bool Matches(Instance* self, Instance* other) {
    const double x = KV(x), y = KV(y);
    return KPLACE(x, y, KR(obj_light_red)) == Kit_Eq(KS(red), 1) &&
           KPLACE(x, y, KR(obj_light_green)) == Kit_Eq(KS(green), 1) &&
           KPLACE(x, y, KR(obj_light_blue)) == Kit_Eq(KS(blue), 1);
}

void Signal(Instance* self, Instance* other) {
    KV_AT(alarm, 0) = kChangeSteps;
    KB(instance_create, KV(x), KV(y), KR(obj_pipenet_activator));
}

} // namespace

KIT_EVENT(obj_colordetector, Create, 0) {
    KV(image_speed) = 0;
    KS(active) = kNotStarted;
    KV_AT(alarm, 1) = 1;
    KS(red) = 0;
    KS(green) = 0;
    KS(blue) = 0;
    // It lights up silently at the room's start.
    KS(quiet) = 1;
    KV_AT(alarm, 2) = 4;
}

KIT_EVENT(obj_colordetector, Alarm, 2) { KS(quiet) = 0; }

// One step on, after the creation code has set the frame.
KIT_EVENT(obj_colordetector, Alarm, 1) {
    KS(active) = kDark;
    const double frame = KV(image_index);
    for (int32_t f = 0; f < int32_t(std::size(kWanted)); ++f) {
        if (!Kit_Eq(frame, f)) continue;
        KS(red) = kWanted[f].red;
        KS(green) = kWanted[f].green;
        KS(blue) = kWanted[f].blue;
    }
}

KIT_EVENT(obj_colordetector, Alarm, 0) {
    if (Kit_Eq(KS(active), kGoingDark)) KIT_WITH(KS(ID)) KB(instance_destroy);
    KS(active) -= 2;
}

KIT_EVENT(obj_colordetector, Step, 0) {
    if (Kit_Eq(KS(active), kDark) && Matches(self, other)) {
        KS(active) = kLightingUp;
        Signal(self, other);
        if (Kit_Eq(KS(quiet), 0)) KB(audio_play_sound, KR(snd_magic), 0, 0);
        KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_lightsource));
        const double grey = KB(make_colour_rgb, 125, 125, 125);
        KIT_WITH(KS(ID)) {
            KS(lightmask) = KR(spr_smalldark);
            KV(image_blend) = grey;
        }
    } else if (Kit_Eq(KS(active), kLit) && !Matches(self, other)) {
        KS(active) = kGoingDark;
        Signal(self, other);
        KB(audio_play_sound, KR(snd_magic), 0, 0);
    }
}
