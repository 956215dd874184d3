// The counters the level camera and the world map's balloon both show in the
// screen's corners: health at the top left, score and coins at the top right.
#include "Game.h"

void Hud_DrawCounters(Instance* self, Instance* other, double alpha) {
    KB(draw_sprite_ext, KR(spr_healthmeter), KG(hp), 2, 2, 1, 1, 0, kWhite, alpha);
    Hud_DrawOutlinedText(self, other, 374, 4, KSCRIPT(scr_score).Text(), alpha);
    // The coin count ends at x 430 however many digits it has.
    const std::string coins = KB(string, KG(coins));
    const double shift = (KB(string_length, coins) - 3) * 8;
    KB(draw_sprite_ext, KR(spr_coinhud), 0, 388 - shift, 17, 1, 1, 0, kWhite, alpha);
    Hud_DrawOutlinedText(self, other, 406 - shift, 17, coins, alpha);
}

// White words ringed by a dark pixel on every side, so they read over snow
// and sky alike.
void Hud_DrawOutlinedText(Instance* self, Instance* other, double x, double y, const std::string& text, double alpha) {
    constexpr double kInk = 0x201820; // a warm near-black
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) KB(draw_text_color, x + dx, y + dy, text, kInk, kInk, kInk, kInk, alpha);
    KB(draw_text_color, x, y, text, kWhite, kWhite, kWhite, kWhite, alpha);
}
