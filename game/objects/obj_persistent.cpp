// The persistent controller: it starts the game (the file library, the
// settings file, the game's folders), owns the global state's list, map and
// fonts, performs every room change with a fade to black and back, resets
// the progress for a new game, writes the settings file when the game ends,
// and quits on Alt+F4 and restarts on Alt+R.
#include "Game.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFadeSteps = 30;
constexpr double kFadeStep = 0.0333333333333333; // a 30th, as the fade counts it
constexpr const char* kSettings = "\\Quill Brasswork\\Vortane\\Settings.dat";
// The game's own folder, and the one the maker's games share.
constexpr const char* kGameFolder = "\\Quill Brasswork\\Vortane\\";
constexpr const char* kExchangeFolder = "\\Quill Brasswork\\Exchange\\";

// The 94 printable characters from "!" to "~", one a frame of the text fonts.
std::string Printable() {
    std::string chars;
    for (char c = '!'; c <= '~'; ++c) chars += c;
    return chars;
}

std::string AppData(Instance* self, Instance* other) { return KB(environment_get_variable, "appdata"); }

// The window at the largest whole multiple of the view that fits the desktop
// with an eighth of it to spare for the window's frame and the task bar (3
// times on 1920 x 1080), centred on it; the GUI layer keeps the view's size,
// so the view's picture, the HUD and the notes all scale along, pixels kept
// square.
void FitWindow(Instance* self, Instance* other) {
    constexpr double kViewWidth = 432, kViewHeight = 240;
    const double desktopWidth = KB(display_get_width), desktopHeight = KB(display_get_height);
    const double scale = std::min(std::floor(desktopWidth * 7 / 8 / kViewWidth), std::floor(desktopHeight * 7 / 8 / kViewHeight));
    if (scale <= 1) return;
    const double width = kViewWidth * scale, height = kViewHeight * scale;
    KB(display_set_gui_size, kViewWidth, kViewHeight);
    KB(window_set_rectangle, std::floor((desktopWidth - width) / 2), std::floor((desktopHeight - height) / 2), width, height);
}

} // namespace

KIT_EVENT(obj_persistent, Create, 0) {
    KS(done) = 0;
    KS(mode) = 0;
    KS(goto) = -1;
    KS(resethp) = 0;
    KG(carrieditem) = 0;
    KG(carriedsprite) = 0;
    KG(shallihold) = 0;
    KG(inventory) = KB(ds_list_create);
    KG(worldmap) = KB(ds_map_create);
    KG(messagefont) = KB(font_add_sprite_ext, KR(spr_messagefont), Printable(), 0, 0);
    KG(font) = KB(font_add_sprite_ext, KR(spr_spritefont), Printable(), 1, -1);
    KG(wdigits) = KB(font_add_sprite_ext, KR(spr_numbers), "0123456789", 0, 0);
    KG_AT(exchange, 0) = -1;
    // X acts as Shift and Z as Ctrl for every key test of the game.
    KB(keyboard_set_map, 88, kKeyShift);
    KB(keyboard_set_map, 90, kKeyCtrl);
}

// The end of the fade-out: the cover stays opaque until the new room fades in.
KIT_EVENT(obj_persistent, Alarm, 0) {
    KS(mode) = 0;
    KS(done) = 0;
    if (Kit_Eq(KS(resethp), 1)) {
        KG(hp) = 4;
        KS(resethp) = 0;
    }
    if (Kit_Ne(KS(goto), -1)) KB(room_goto, KS(goto));
}

KIT_EVENT(obj_persistent, Alarm, 3) { KB(game_end); }

// Game start.
KIT_EVENT(obj_persistent, Other, 2) {
    KB(draw_set_colour, kWhite);
    if (!Kit_True(KB(file_exists, KV(working_directory).Text() + "\\KLFile.dll"))) {
        KB(show_message, "Please extract all files before running the game.");
        KB(game_end);
        return;
    }
    KSCRIPT(FS_init);
    FitWindow(self, other);
    const std::string appdata = AppData(self, other);
    const std::string settings = appdata + kSettings;
    if (Kit_True(KSCRIPT(FS_file_exists, settings))) {
        KS(file) = KSCRIPT(FS_file_text_open_read, settings);
        KB(window_set_fullscreen, KB(real, KSCRIPT(FS_file_text_read_string, KS(file))));
        KSCRIPT(FS_file_text_close, KS(file));
        return;
    }
    // The first run: the settings file itself is written at the game's end.
    for (const char* folder : {kGameFolder, kExchangeFolder})
        if (!Kit_True(KSCRIPT(FS_directory_exists, appdata + folder))) KSCRIPT(FS_directory_create, appdata + folder);
}

// Game end: the window mode for the next start, one character, no line end.
KIT_EVENT(obj_persistent, Other, 3) {
    // The camera's Ctrl press is system-wide; it must not outlive the game.
    KB(keyboard_key_release, kKeyCtrl);
    KS(file) = KSCRIPT(FS_file_text_open_write, AppData(self, other) + kSettings);
    KSCRIPT(FS_file_text_write_string, KS(file), Kit_True(KB(window_get_fullscreen)) ? "1" : "0");
    KSCRIPT(FS_file_text_close, KS(file));
}

// Room start: view 0 is drawn into a surface the shader manager presents,
// and the room fades in from black.
KIT_EVENT(obj_persistent, Other, 4) {
    KV_AT(view_surface_id, 0) = KB(surface_create, KV_AT(view_wview, 0), KV_AT(view_hview, 0));
    KS(mode) = 0;
    KS(done) = 0;
}

KIT_EVENT(obj_persistent, Other, 5) {
    if (Kit_True(KB(surface_exists, KV_AT(view_surface_id, 0)))) KB(surface_free, KV_AT(view_surface_id, 0));
    KS(goto) = -1;
    KG(activeshader) = -1;
}

// User event 0, the room change: fade out, and go to goto 30 steps later.
KIT_EVENT(obj_persistent, Other, 10) {
    KS(done) = 0;
    KS(mode) = 1;
    KV_AT(alarm, 0) = kFadeSteps;
    // The pause key stays blocked while the screen fades.
    if (KEXISTS(KR(obj_camera))) {
        KIT_WITH(KR(obj_camera)) {
            KS(canpause) = 1;
            KV_AT(alarm, 10) = kFadeSteps;
        }
    } else if (KEXISTS(KR(obj_worldcursor))) {
        KIT_WITH(KR(obj_worldcursor)) {
            KS(canpause) = 1;
            KV_AT(alarm, 0) = kFadeSteps;
        }
    }
}

// User event 1, the new-game reset; the list, the map, the fonts and the
// exchange flags stay.
KIT_EVENT(obj_persistent, Other, 11) {
    KG(hp) = 4;
    KG(coins) = 0;
    KV(score) = 0;
    KG(state) = 1;
    KG(pelkostart) = 0;
    KG(midwaypoint) = -1;
    KG(midwayroom) = -1;
    KG(midwaylife) = -1;
    KG(postchange) = 0;
    KG(postx) = 0;
    KG(posty) = 0;
    KG(posttype) = 0;
    KG(shoestate) = 0;
    KG(zswitch) = 0;
    KG(stelvan) = 0;
    for (int32_t i = 0; i < 6; ++i) KG_AT(onoffblock, i) = 0;
    KG(balloonx) = 128;
    KG(balloony) = 240;
    KG(costumes) = 0;
    // The two loops count with done, which they leave at 0 for the fade.
    for (KS(done) = 0; Kit_Lt(KS(done), 7); KS(done) += 1) KG_AT(vcoin, int32_t(KS(done))) = 0;
    for (KS(done) = 0; Kit_Lt(KS(done), 6); KS(done) += 1) KG_AT(specialitems, int32_t(KS(done))) = 0;
    KS(done) = 0;
}

// The fade cover, over the view and the HUD.
KIT_EVENT(obj_persistent, Draw, 64) {
    if (!Kit_Lt(KS(done), 1)) return;
    const double alpha = Kit_Eq(KS(mode), 0) ? 1 - KS(done) : KS(done);
    KB(draw_sprite_ext, KR(spr_viewcover), 0, 0, 0, 1, 1, 0, kWhite, alpha);
    KS(done) += kFadeStep;
}

// Alt+R: back to the title screen, unless a fade-out is running.
KIT_EVENT(obj_persistent, KeyPress, 82) {
    if (!KKEY(kKeyAlt)) return;
    KB(audio_stop_all);
    if (Kit_Eq(KS(mode), 0)) {
        KS(goto) = KR(rmTitleScreen);
        KB(event_user, 0);
    }
}

// Alt+F4: fade out and end the game, unless a fade is running.
KIT_EVENT(obj_persistent, KeyPress, 115) {
    if (KKEY(kKeyAlt) && Kit_Eq(KS(done), 1)) {
        KV_AT(alarm, 3) = kFadeSteps;
        KS(done) = 0;
        KS(mode) = 1;
    }
}
