// The darkness overlay: each frame the view is darkened towards the room's
// ambient colour, except where a light source (any child of obj_lightsource)
// stamps its light into the view-sized mask.
#include "Game.h"

#include <cmath>

namespace {

// dest = dest x (1 - source colour), alpha likewise.
constexpr double kSubtract = 3, kNormal = 0;

void MakeMask(Instance* self, Instance* other) {
    KS(surf) = KB(surface_create, KV_AT(view_wview, 0), KV_AT(view_hview, 0));
}

} // namespace

KIT_EVENT(obj_darkness, Create, 0) {
    MakeMask(self, other);
    KS(ambientlight) = 0;
}

KIT_EVENT(obj_darkness, Other, 5) {
    if (Kit_True(KB(surface_exists, KS(surf)))) KB(surface_free, KS(surf));
}

KIT_EVENT(obj_darkness, Draw, 0) {
    // Surfaces can be lost with the device.
    if (!Kit_True(KB(surface_exists, KS(surf)))) MakeMask(self, other);
    const double vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    KB(surface_set_target, KS(surf));
    // Each channel 255 minus the ambient's, opaque.
    KB(draw_clear, kWhite - KS(ambientlight));
    KB(draw_set_blend_mode, kSubtract);
    KIT_WITH(KR(obj_lightsource)) {
        KB(draw_sprite_ext, std::trunc(KS(lightmask).Real()), 0, KV(x) - vx, KV(y) - vy, KV(image_xscale),
           KV(image_yscale), KV(image_angle), KV(image_blend), 1);
    }
    // Opaque black: the colours stay and the mask's alpha becomes 0, so the
    // scene keeps its own alpha below.
    KB(draw_sprite, KR(spr_viewcover), 0, 0, 0);
    KB(surface_reset_target);
    KB(draw_surface, KS(surf), vx, vy);
    KB(draw_set_blend_mode, kNormal);
}
