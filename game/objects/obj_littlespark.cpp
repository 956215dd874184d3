// The little spark: it crawls round the outline of solid ground at one pixel
// a step with the surface always on its right, turning in at inner corners
// and wrapping round outer ones. It cannot be stomped, shrugs off the hero's
// projectiles and carries a yellow light.
#include "Game.h"

namespace {

constexpr double kYellow = 65535;
constexpr double kNudge = 2;

bool Solid(Instance* self, Instance* other, double x, double y) { return KPOINT(x, y, KR(obj_solid)); }

void Head(Instance* self, double hspeed, double vspeed) {
    KV(hspeed) = hspeed;
    KV(vspeed) = vspeed;
}

// Nothing right beside its mask: above and below any ground, to the sides solid ground.
bool TouchesNothing(Instance* self, Instance* other) {
    const double left = KV(bbox_left), top = KV(bbox_top), right = KV(bbox_right), bottom = KV(bbox_bottom);
    return !KRECT(left + 3, top - 1, right - 3, bottom + 1, KR(obj_solidtop)) &&
           !KRECT(left - 1, top + 3, right + 1, bottom - 3, KR(obj_solid));
}

} // namespace

KIT_EVENT(obj_littlespark, Create, 0) {
    KV(image_speed) = 0.15;
    // Placed on the grid beside a surface, it is moved to touch it.
    const double x = KV(x), y = KV(y);
    const double nudge = Solid(self, other, x + 8, y - 8) || Solid(self, other, x - 8, y + 8) ? -kNudge : kNudge;
    KV(x) = x + nudge;
    KV(y) = y + nudge;
    KV_AT(alarm, 0) = 2;
    KS(ID) = Light_Attach(self, other, kYellow, KR(spr_smalldark));
}

// Each surface found sets off its axis; a later one overwrites an earlier.
KIT_EVENT(obj_littlespark, Alarm, 0) {
    const double x = KV(x), y = KV(y);
    if (Solid(self, other, x + 8, y + 20)) KV(hspeed) = 1;
    if (Solid(self, other, x + 8, y - 1)) KV(hspeed) = -1;
    if (Solid(self, other, x - 1, y + 8)) KV(vspeed) = 1;
    if (Solid(self, other, x + 20, y + 8)) KV(vspeed) = -1;
}

KIT_EVENT(obj_littlespark, Step, 0) {
    Light_Keep(self, other, kYellow, KR(spr_smalldark));
    const double x = KV(x), y = KV(y), heading = KV(direction);
    const bool up = Solid(self, other, x + 8, y - 1), right = Solid(self, other, x + 16, y + 8);
    const bool down = Solid(self, other, x + 8, y + 16), left = Solid(self, other, x - 1, y + 8);
    // The way ahead blocked: turn left.
    if (Kit_Eq(heading, 90) && up && right) return Head(self, -1, 0);
    if (Kit_Eq(heading, 0) && right && down) return Head(self, 0, -1);
    if (Kit_Eq(heading, 270) && down && left) return Head(self, 1, 0);
    if (Kit_Eq(heading, 180) && left && up) return Head(self, 0, 1);
    if (!TouchesNothing(self, other)) return;
    // Past an outer corner: turn right, round it.
    if (Kit_Eq(heading, 90) && Solid(self, other, x + 16, y + 16)) return Head(self, 1, 0);
    if (Kit_Eq(heading, 0) && Solid(self, other, x - 1, y + 16)) return Head(self, 0, 1);
    if (Kit_Eq(heading, 270) && Solid(self, other, x - 1, y - 1)) return Head(self, -1, 0);
    if (Kit_Eq(heading, 180) && Solid(self, other, x + 16, y - 1)) return Head(self, 0, -1);
}

// A projectile bursts on it.
KIT_EVENT(obj_littlespark, Collision, 143) { KIT_WITH(other) KB(event_user, 0); }

KIT_EVENT(obj_littlespark, Collision, 0) { Spark_HeroContact(self, other); }

KIT_EVENT(obj_littlespark, Other, 0) { KB(instance_destroy); }
