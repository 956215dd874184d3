// The still of a frozen room, blurred behind the pause menu and the shop.
#include "Game.h"

namespace {
constexpr double kSigma = 2, kTexel = 0.001953125; // a 512th of the still's texture
}

void Still_DrawBlurred(Instance* self, Instance* other) {
    if (!Kit_True(KB(background_exists, KS(back)))) return;
    KB(shader_set, KR(sha_blur));
    KB(shader_set_uniform_f, KS(sigma), kSigma);
    KB(shader_set_uniform_f, KS(blursize), kTexel);
    KB(draw_enable_alphablend, 0);
    KB(draw_background, KS(back), KV_AT(view_xview, 0), KV_AT(view_yview, 0));
    KB(draw_enable_alphablend, 1);
    KB(shader_reset);
}
