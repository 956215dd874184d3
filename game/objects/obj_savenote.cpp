// The save note: made by the world map's balloon when a place was entered,
// it writes the save slot at once and then shows "GAME SAVED" for about two
// seconds, fading in and out, while the player goes on. A save that did not
// reach the disk whole says "SAVE FAILED" instead, and the log says why.
#include "Game.h"

namespace {

constexpr double kMostAlpha = 0.8, kAlphaStep = 0.1;

} // namespace

KIT_EVENT(obj_savenote, Create, 0) {
    KS(ready) = 0;
    KS(alpha) = 0;
    KV_AT(alarm, 0) = 30;
    // The save is made before anything shows, even if the room is left first.
    KB(event_user, 0);
}

KIT_EVENT(obj_savenote, Alarm, 0) {
    KS(ready) = 1;
    KV_AT(alarm, 1) = 90;
}

KIT_EVENT(obj_savenote, Alarm, 1) { KS(ready) = 2; }

KIT_EVENT(obj_savenote, Step, 0) {
    if (Kit_Eq(KS(ready), 1) && Kit_Lt(KS(alpha), kMostAlpha)) {
        KS(alpha) += kAlphaStep;
    } else if (Kit_Eq(KS(ready), 2)) {
        // The note goes on the step after the words have faded out.
        if (Kit_Gt(KS(alpha), 0)) KS(alpha) -= kAlphaStep;
        else if (Kit_Eq(KS(alpha), 0)) KB(instance_destroy);
    }
}

KIT_EVENT(obj_savenote, Other, 10) {
    const std::string why = SaveSlot_Write(self, other);
    KS(failed) = why.empty() ? 0 : 1;
    if (!why.empty()) KB(show_debug_message, "The game was not saved: " + why);
}

KIT_EVENT(obj_savenote, Draw, 64) {
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, 1);
    Hud_DrawOutlinedText(self, other, 216, 116, Kit_True(KS(failed)) ? "SAVE FAILED" : "GAME SAVED", KS(alpha));
    KB(draw_set_halign, 0);
}
