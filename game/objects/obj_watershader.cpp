// The room's water: its surface line is y, its mask covers everything below,
// so it is the water the hero swims in; it draws a row of surface tiles over
// a flat fill, redraws the view below the line through the wave shader, and
// moves its line a pixel a step to a target the water level block sets.
#include "Game.h"

#include <cmath>

namespace {

constexpr double kTile = 16;
constexpr double kBlendMax = 2, kBlendNormal = 0;

} // namespace

KIT_EVENT(obj_watershader, Create, 0) {
    KV(image_speed) = 0.15;
    KV(image_xscale) = KV(room_width);
    KV(image_yscale) = KV(room_height);
    KV(y) += 1;
    KS(move) = 0;
    KS(moving) = 0;
    KS(time) = KB(shader_get_uniform, KR(sha_water), "time");
}

KIT_EVENT(obj_watershader, Alarm, 0) {
    const double target = KS(target), y = KV(y);
    if (Kit_Eq(target, y)) {
        KS(moving) = 0;
        return;
    }
    KV(y) = y + (Kit_Gt(target, y) ? 1 : -1);
    KV_AT(alarm, 0) = 1;
}

KIT_EVENT(obj_watershader, Draw, 0) {
    KB(draw_set_blend_mode, kBlendMax);
    const double tiles = std::floor(KV(room_width).Real() / kTile) + 1;
    for (KS(i) = 0; Kit_Lt(KS(i), tiles); KS(i) += 1)
        KB(draw_sprite, KV(sprite_index), KV(image_index), KS(i) * kTile, KV(y) - 1);
    // One texel of the first frame, stretched over the water's body.
    KB(draw_sprite_part_ext, KV(sprite_index), 0, 0, 14, 1, 1, 0, KV(y) + 15, KV(room_width), KV(room_height), kWhite,
       1);
    KB(draw_set_blend_mode, kBlendNormal);
}

// The view's picture from the line down, again through the wave; the wave
// starts from its first phase each time the water comes into view.
KIT_EVENT(obj_watershader, Draw, 64) {
    const double line = KV(y) - 1, top = KV_AT(view_yview, 0), height = KV_AT(view_hview, 0);
    const double surface = KV_AT(view_surface_id, 0);
    if (!Kit_Lt(line, top + height) || !Kit_True(KB(surface_exists, surface))) {
        KS(move) = 0;
        return;
    }
    KS(move) += 1;
    KB(shader_set, KR(sha_water));
    KB(shader_set_uniform_f, KS(time), KS(move));
    KB(draw_surface_part, surface, 0, line - top, KV_AT(view_wview, 0), height - (line - top), 0, line - top);
    KB(shader_reset);
}
