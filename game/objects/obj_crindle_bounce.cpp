// The bouncing lava ball: it flies at 45 degrees, a pixel a step on each
// axis, and ricochets off walls, ceilings and floors; it flies up through
// one-way ground and bounces off its top. It cannot be stomped, shrugs off
// the hero's projectiles and carries an orange light.
#include "Game.h"

namespace {

constexpr double kOrange = 4235519; // red 255, green 160, blue 64

bool Snapped(Instance* self, Instance* other, double h, double v) { return Kit_True(KB(place_snapped, h, v)); }

// Its 16 x 16 cell runs from x - 8 to x + 7 and from y to y + 15.
bool Column(Instance* self, Instance* other, double x, int32_t object) {
    return KRECT(x, KV(y), x, KV(y) + 15, object);
}
bool Row(Instance* self, Instance* other, double y, int32_t object) {
    return KRECT(KV(x) - 8, y, KV(x) + 7, y, object);
}

} // namespace

// Where it is placed says where it sets off to.
KIT_EVENT(obj_crindle_bounce, Create, 0) {
    KV(vspeed) = Snapped(self, other, 1, 32) ? 1 : -1;
    KV(hspeed) = Snapped(self, other, 32, 1) ? 1 : -1;
    KV(image_speed) = 0.3;
    KS(ID) = Light_Attach(self, other, kOrange, KR(spr_smalldark));
}

// Each test sees the speed an earlier one may have just turned.
KIT_EVENT(obj_crindle_bounce, Step, 0) {
    Light_Keep(self, other, kOrange, KR(spr_smalldark));
    const int32_t walls = KR(obj_solid);
    if (Kit_Gt(KV(hspeed), 0) && Column(self, other, KV(x) + KV(hspeed) + 7, walls)) KV(hspeed) = -1;
    if (Kit_Lt(KV(hspeed), 0) && Column(self, other, KV(x) + KV(hspeed) - 8, walls)) KV(hspeed) = 1;
    if (Kit_Gt(KV(vspeed), 0) && Row(self, other, KV(y) + KV(vspeed) + 15, KR(obj_solidtop))) KV(vspeed) = -1;
    if (Kit_Lt(KV(vspeed), 0) && Row(self, other, KV(y) + KV(vspeed), walls)) KV(vspeed) = 1;
}

// A projectile bursts on it.
KIT_EVENT(obj_crindle_bounce, Collision, 143) { KIT_WITH(other) KB(event_user, 0); }

KIT_EVENT(obj_crindle_bounce, Collision, 142) { Hazard_BumpedBlock(self, other, -8); }

KIT_EVENT(obj_crindle_bounce, Collision, 0) { Spark_HeroContact(self, other); }

// Gone by whichever edge it leaves, the top too.
KIT_EVENT(obj_crindle_bounce, Other, 0) { KB(instance_destroy); }

// Facing its way across, upside down unless it rises.
KIT_EVENT(obj_crindle_bounce, Draw, 0) {
    KS(direct) = Kit_Gt(KV(hspeed), 0) ? 1 : -1;
    const double x = KB(round, KV(x)), y = KB(round, KV(y));
    const double white = KB(make_colour_rgb, 255, 255, 255);
    if (Kit_Lt(KV(vspeed), 0)) {
        KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x, y, KS(direct), 1, 0, white, 1);
    } else {
        KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x, y + 16, KS(direct), -1, 0, white, 1);
    }
}
