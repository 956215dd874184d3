// The gem: a decoration of the levels and their main light. Its colour comes
// from the grid it is placed on unless its creation code gives one; its look
// from whether it rests on ground.
#include "Game.h"

#include <cmath>

namespace {

constexpr double kRed = 255, kGreen = 32768, kBlue = 16711680;
constexpr double kFramesAColour = 7;

bool Snapped(Instance* self, Instance* other, double h, double v) { return Kit_True(KB(place_snapped, h, v)); }

} // namespace

KIT_EVENT(obj_gemstone, Create, 0) {
    KS(lightmask) = KR(spr_megadark);
    KV(image_speed) = 0;
    if (Snapped(self, other, 32, 16)) KV(image_blend) = kRed;
    else if (Snapped(self, other, 16, 32)) KV(image_blend) = kGreen;
    else KV(image_blend) = kBlue;
    const double x = KV(x), y = KV(y);
    // Loose or embedded: one of five looks; on ground, one of two.
    if (!Kit_True(KB(collision_point, x, y + 16, KR(obj_solidtop), 0, 0)) ||
        Kit_True(KB(collision_point, x, y, KR(obj_solid), 0, 0)))
        KV(image_index) = std::fmod(x, 5) + 2;
    else if (Snapped(self, other, 48, 16) || Snapped(self, other, 80, 16))
        KV(image_index) = 1;
    KV_AT(alarm, 0) = 1;
}

// One step on, after any creation code has set the colour: its frame set.
KIT_EVENT(obj_gemstone, Alarm, 0) {
    if (Kit_Eq(KV(image_blend), kGreen)) KV(image_index) += kFramesAColour;
    else if (Kit_Eq(KV(image_blend), kBlue)) KV(image_index) += 2 * kFramesAColour;
}

// Untinted: the colour is its light's.
KIT_EVENT(obj_gemstone, Draw, 0) { KB(draw_sprite, KV(sprite_index), KV(image_index), KV(x), KV(y)); }
