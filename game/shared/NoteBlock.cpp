// The note blocks: bumped from below like any block; stood on, they give
// way under the hero and launch him, higher with the jump key down. The
// plain and the yellow one differ only in the high launch.
#include "Game.h"

namespace {

constexpr double kGiveWay = 2, kComeBack = -2;
constexpr double kHalf = 4;
constexpr double kHigh = -9, kHigher = -11.5;

// The one-pixel line just above its top.
bool HeroOnTop(Instance* self, Instance* other) {
    const double x = KV(x), y = KV(y);
    return Hero_InRect(self, other, x, y - 1, x + 15, y - 1);
}

} // namespace

void NoteBlock_Step(Instance* self, Instance* other, bool yellow) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
    // Tested after the bump, so a bump and a launch never share a step.
    if (!Kit_Eq(KS(ready), 0) || !HeroOnTop(self, other)) return;
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KS(ready) = 1;
    KV(vspeed) = kGiveWay;
    KV_AT(alarm, 2) = kHalf;
    if (!yellow) {
        if (Bounce_Hero(self, other, kHigh)) KB(audio_play_sound, KR(snd_spring), 0, 0);
    } else if (Bounce_Hero(self, other, kHigher)) {
        KB(audio_play_sound, KR(snd_superspring), 0, 0);
        KB(audio_play_sound, KR(snd_wuhey), 0, 0);
    }
}

void NoteBlock_Pressed([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other) {
    KV_AT(alarm, 1) = kHalf;
    KV(vspeed) = kComeBack;
}

void NoteBlock_Rest(Instance* self, Instance* other) {
    Block_Settle(self, other);
    KS(ready) = 0;
}
