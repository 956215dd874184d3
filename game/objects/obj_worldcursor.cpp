// The world map's balloon: the arrow keys steer it over the map (Ctrl flies
// twice as fast), the box at the bottom names the place under it, the
// corners show health, score and coins, Enter opens the pause menu, and one
// step after arriving it saves the game when a place was entered since the
// last save. Leaving the map keeps its position for the next visit.
#include "Game.h"

#include <algorithm>

namespace {

constexpr double kSpeed = 1.5;
constexpr double kComeBackLower = 16;
constexpr double kBoxAlpha = 0.7, kHudAlpha = 0.8;
constexpr double kPauseBlock = 4; // steps the pause key stays blocked after a press

void ClearLevelState(Instance* self, Instance* other) {
    KG(midwaypoint) = -1;
    KG(midwayroom) = -1;
    KG(midwaylife) = -1;
    KG(shoestate) = 0;
    KG(zswitch) = 0;
    if (Kit_True(KB(audio_is_playing, KR(Timer)))) KB(audio_stop_sound, KR(Timer));
    KG(carrieditem) = 0;
    for (int32_t i = 0; i < 6; ++i) KG_AT(onoffblock, i) = 0;
}

} // namespace

KIT_EVENT(obj_worldcursor, Create, 0) {
    KV(x) = KG(balloonx).Get();
    KV(y) = KG(balloony).Get();
    KS(words) = "";
    KS(canpause) = 0;
    KS(ready) = 0;
    ClearLevelState(self, other);
    KV_AT(alarm, 1) = 1;
    KG(activeshader) = 3;
}

KIT_EVENT(obj_worldcursor, Alarm, 0) { KS(canpause) = 0; }

// A place was entered since the last save: the note saves the game now.
KIT_EVENT(obj_worldcursor, Alarm, 1) {
    if (Kit_Eq(KG(autosave), 1)) {
        KG(autosave) = 0;
        KB(instance_create, -124, 0, KR(obj_savenote));
    }
    KB(audio_play_sound, KR(snd_wind), 1, 1);
}

// The speeds set here move the balloon in the next step.
KIT_EVENT(obj_worldcursor, Step, 2) {
    KV(hspeed) = 0;
    KV(vspeed) = 0;
    if (Kit_Eq(KS(ready), 1)) return;
    if (KKEY(kKeyUp)) KV(vspeed) -= kSpeed;
    if (KKEY(kKeyDown)) KV(vspeed) += kSpeed;
    if (KKEY(kKeyLeft)) KV(hspeed) -= kSpeed;
    if (KKEY(kKeyRight)) KV(hspeed) += kSpeed;
    if (KKEY(kKeyCtrl)) KV(speed) *= 2;
    if (!Kit_True(KB(place_meeting, KV(x), KV(y), KR(obj_worldpanel)))) KS(words) = "";
    if (Kit_Lt(KV(x), 0)) KV(x) = 0;
    else if (Kit_Gt(KV(x), KV(room_width))) KV(x) = KV(room_width);
    if (Kit_Lt(KV(y), 0)) KV(y) = 0;
    else if (Kit_Gt(KV(y), KV(room_height))) KV(y) = KV(room_height);
}

// The balloon comes back a little lower, clear of the place it entered,
// but never below the map's bottom edge, where it would stand again after
// its first step anyway: the stored place is one the map can hold.
KIT_EVENT(obj_worldcursor, Other, 5) {
    KB(audio_stop_sound, KR(snd_wind));
    KG(balloonx) = KV(x).Get();
    KG(balloony) = std::min(KV(y) + kComeBackLower, KV(room_height).Real());
}

KIT_EVENT(obj_worldcursor, Draw, 0) {
    KB(draw_sprite, KR(spr_balloon_world), 0, KB(round, KV(x)), KB(round, KV(y)));
}

KIT_EVENT(obj_worldcursor, Draw, 64) {
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, 1);
    KB(draw_sprite_ext, KR(spr_worldbox), 0, 216, 214, 1, 1, 0, kWhite, kBoxAlpha);
    KB(draw_text_color, 216, 221, KS(words), kWhite, kWhite, kWhite, kWhite, kBoxAlpha);
    KB(draw_set_halign, 0);
    KB(draw_set_font, KG(wdigits));
    Hud_DrawCounters(self, other, kHudAlpha);
}

// Alt+Enter is the full-screen key, not a pause.
KIT_EVENT(obj_worldcursor, KeyPress, 13) {
    if (KKEY(kKeyAlt) || !Kit_Eq(KS(canpause), 0)) return;
    KS(canpause) = 1;
    KV_AT(alarm, 0) = kPauseBlock;
    KB(instance_create, KV_AT(view_xview, 0), KV_AT(view_yview, 0), KR(obj_pauseshade));
}
