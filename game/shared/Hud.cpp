// The counters the level camera and the world map's balloon both show in the
// screen's corners: health at the top left, score and coins at the top right.
#include "Game.h"

void Hud_DrawCounters(Instance* self, Instance* other, double alpha) {
    KB(draw_sprite_ext, KR(spr_healthmeter), KG(hp), 2, 2, 1, 1, 0, kWhite, alpha);
    KB(draw_text_color, 374, 4, KSCRIPT(scr_score), kWhite, kWhite, kWhite, kWhite, alpha);
    // The coin count ends at x 430 however many digits it has.
    const std::string coins = KB(string, KG(coins));
    const double shift = (KB(string_length, coins) - 3) * 8;
    KB(draw_sprite_ext, KR(spr_coinhud), 0, 388 - shift, 17, 1, 1, 0, kWhite, alpha);
    KB(draw_text_color, 406 - shift, 17, coins, kWhite, kWhite, kWhite, kWhite, alpha);
}
