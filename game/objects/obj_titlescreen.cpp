// The title screen and its file select: arriving resets the game, Up and
// Down pick one of the three save slots, Shift loads the slot and goes on
// to the world map, or starts a new game in it when it holds no file yet.
// A damaged slot is shown as such and refused, so it is never half loaded
// nor overwritten by a new game.
#include "Game.h"

namespace {

constexpr int32_t kSlots = 3;
constexpr double kTextAlpha = 0.7, kDamagedAlpha = 0.35;

void Play(Instance* self, Instance* other, double sound) { KB(audio_play_sound, sound, 0, 0); }

std::string Label(Instance* self, [[maybe_unused]] Instance* other, int32_t slot) { return KS_AT(menu, slot).Text(); }

} // namespace

KIT_EVENT(obj_titlescreen, Create, 0) {
    KIT_WITH(KR(obj_persistent)) { KB(event_user, 1); }
    KS(menu_choice) = 0;
    KS(autosave) = 0;
    KV_AT(alarm, 1) = 1;
    KS_AT(menu, 0) = "File A";
    KS_AT(menu, 1) = "File B";
    KS_AT(menu, 2) = "File C";
    // The first arrival on the world map after a load does not save at once.
    KG(autosave) = 0;
    KS(lightmask) = KR(spr_titlevignette);
    KV(image_blend) = KB(make_colour_rgb, 130, 170, 255);
    KB(ds_list_clear, KG(inventory));
    KB(ds_map_clear, KG(worldmap));
    KS(ready) = 0;
    KG(activeshader) = 3;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const std::string path = SaveSlot_Path(self, other, slot);
        const bool damaged =
            Kit_Gt(KSCRIPT(FS_file_exists, path).Real(), 0.5) && !SaveSlot_Intact(self, other, path);
        KS_AT(damaged, slot) = damaged ? 1 : 0;
    }
}

KIT_EVENT(obj_titlescreen, Alarm, 1) {
    KB(audio_play_sound, KR(Shrine), 99, 1);
    KG(levelmusic) = KR(Shrine);
}

// Reads the chosen slot into the game's state; autosave tells whether it did.
KIT_EVENT(obj_titlescreen, Other, 10) { KS(autosave) = SaveSlot_Read(self, other) ? 1 : 0; }

// The panel is drawn on the GUI layer only.
KIT_EVENT(obj_titlescreen, Draw, 0) {}

KIT_EVENT(obj_titlescreen, Draw, 64) {
    KB(draw_sprite_ext, KR(spr_titlescreen), 0, KV(x), KV(y), 1, 1, 0, kWhite, kTextAlpha);
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, 1);
    KB(draw_set_valign, 1);
    for (KS(i) = 1; Kit_Le(KS(i), kSlots); KS(i) += 1) {
        const int32_t slot = int32_t(KS(i)) - 1;
        const bool chosen = Kit_Eq(KS(menu_choice), slot);
        // The highlighted slot is written in lower case, which the font draws in gold.
        KS(text) = (chosen ? KB(string_lower, Label(self, other, slot)) : KB(string_upper, Label(self, other, slot))).c_str();
        const double alpha = Kit_True(KS_AT(damaged, slot)) ? kDamagedAlpha : kTextAlpha;
        KB(draw_text_color, KV(x), KV(y) - 16 + slot * 16, KS(text), kWhite, kWhite, kWhite, kWhite, alpha);
    }
    if (Kit_True(KS_AT(damaged, int32_t(KS(menu_choice)))))
        KB(draw_text_color, KV(x), KV(y) + 44, "THIS FILE IS DAMAGED", kWhite, kWhite, kWhite, kWhite, kTextAlpha);
    KB(draw_set_halign, 0);
    KB(draw_set_valign, 0);
}

KIT_EVENT(obj_titlescreen, KeyPress, 16) {
    if (Kit_Eq(KS(ready), 1)) return;
    const double slot = Kit_Eq(KS(menu_choice), 0) ? 0 : Kit_Eq(KS(menu_choice), 1) ? 1 : 2;
    const std::string path = SaveSlot_Path(self, other, slot);
    const bool exists = Kit_Gt(KSCRIPT(FS_file_exists, path).Real(), 0.5);
    if (exists && !SaveSlot_Intact(self, other, path)) {
        KS_AT(damaged, int32_t(slot)) = 1;
        Play(self, other, KR(snd_wrong));
        KB(show_message, Label(self, other, int32_t(slot)) +
                             " is damaged and cannot be loaded. Choose another file to play.");
        return;
    }
    KS(ready) = 1;
    Play(self, other, KR(snd_enterstage));
    Play(self, other, KR(snd_onwego));
    KG(file) = slot;
    if (exists) KB(event_user, 0);
    const double next = Kit_Eq(KS(autosave), 0) ? KR(rmIntro) : KR(rmMapScreen);
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = next;
        KB(event_user, 0);
    }
}

KIT_EVENT(obj_titlescreen, KeyPress, 38) {
    if (Kit_Gt(KS(menu_choice), 0) && Kit_Eq(KS(ready), 0)) {
        KS(menu_choice) -= 1;
        Play(self, other, KR(snd_move));
    }
}

KIT_EVENT(obj_titlescreen, KeyPress, 40) {
    if (Kit_Lt(KS(menu_choice), 2) && Kit_Eq(KS(ready), 0)) {
        KS(menu_choice) += 1;
        Play(self, other, KR(snd_move));
    }
}
