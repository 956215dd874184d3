// The message box: every spoken line of the game. Opening it freezes the
// room behind a still of the view; the line comes letter by letter beside
// the speaker's portrait, in pages of three lines, and Shift first completes
// a page, then turns it or closes the box and wakes the room.
#include "Game.h"

namespace {

constexpr double kBoxX = 36, kBoxY = 182, kBoxAlpha = 0.7;
constexpr double kMugX = 44, kMugY = 194;
constexpr double kTextX = 86, kTextY = 184;
constexpr double kWrap = 304, kPageHeight = 56; // three lines of the message font
constexpr double kBlipSteps = 7;

// Letters still coming on the shown page.
bool Revealing(Instance* self, Instance* other) {
    return Kit_Eq(KS(showing), 1) && Kit_Le(KS(a), KB(string_length, KS(text)));
}

} // namespace

KIT_EVENT(obj_messagebox, Create, 0) {
    KS(varmsg) = "Message not set.";
    KS(mug) = KR(spr_pelkomug);
    KS(showing) = 0;
    Room_FreezeBehindStill(self, other);
    // A gift banner keeps running while the room sleeps.
    KB(instance_activate_object, KR(obj_gotgift));
    KS(bugfix) = 0;
    KV_AT(alarm, 0) = 1;
    KV_AT(alarm, 1) = 2;
}

// The page: the text wrapped, and what does not fit in three lines kept
// for the next page.
KIT_EVENT(obj_messagebox, Alarm, 0) {
    KB(draw_set_font, KG(messagefont));
    std::string text = KSCRIPT(string_make_width, KB(string, KS(varmsg)), kWrap).Text();
    while (KB(string_char_at, text, 1) == " ") text = KB(string_delete, text, 1, 1);
    std::string rest;
    for (double b = KB(string_length, text); Kit_Gt(KB(string_height, text), kPageHeight); b -= 1) {
        rest += KB(string_char_at, text, b);
        text = KB(string_delete, text, b, 1);
    }
    if (!rest.empty()) rest = KSCRIPT(string_make_width, KSCRIPT(string_reverse, rest), kWrap).Text();
    KS(text) = text.c_str();
    KS(new_text) = rest.c_str();
    KS(a) = 1;
    KS(showing) = 1;
}

// A blip and a mouth movement while letters come; the mouth shuts after.
KIT_EVENT(obj_messagebox, Alarm, 1) {
    KV_AT(alarm, 1) = kBlipSteps;
    if (Revealing(self, other)) {
        KB(audio_stop_sound, KR(snd_kick3));
        KB(audio_play_sound, KR(snd_kick3), 0, 0);
        KS(bugfix) = Kit_Eq(KS(bugfix), 0) ? 1 : 0;
    } else {
        KS(bugfix) = 0;
    }
}

// The still of the frozen room.
KIT_EVENT(obj_messagebox, Draw, 0) {
    if (!Kit_True(KB(background_exists, KS(back)))) return;
    KB(draw_enable_alphablend, 1);
    KB(draw_background, KS(back), KV_AT(view_xview, 0), KV_AT(view_yview, 0));
    KB(draw_enable_alphablend, 0);
}

KIT_EVENT(obj_messagebox, Draw, 64) {
    KB(draw_set_font, KG(messagefont));
    KB(draw_sprite_ext, KR(spr_messagebox), 0, kBoxX, kBoxY, 1, 1, 0, kWhite, kBoxAlpha);
    KB(draw_sprite, KS(mug), KS(bugfix), kMugX, kMugY);
    if (!Kit_Eq(KS(showing), 1)) return;
    // One more letter a step.
    if (Revealing(self, other)) KS(a) += 1;
    const std::string page = KSCRIPT(string_make_width, KS(text), kWrap).Text();
    KB(draw_text, kTextX, kTextY, KB(string_copy, page, 1, KS(a)));
}

KIT_EVENT(obj_messagebox, KeyPress, 16) {
    if (!Kit_Eq(KS(showing), 1)) return;
    if (Revealing(self, other)) {
        KS(a) = KB(string_length, KS(text)) + 1;
        return;
    }
    KS(showing) = 0;
    if (KS(new_text).Text() != "") {
        KS(varmsg) = KS(new_text);
        KV_AT(alarm, 0) = 1;
        return;
    }
    KB(instance_activate_all);
    if (Kit_True(KB(background_exists, KS(back)))) KB(background_delete, KS(back));
    // The key that closed the box starts nothing else this step.
    KB(io_clear);
    KB(instance_destroy);
}
