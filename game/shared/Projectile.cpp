// What the projectiles share: where they leave the view; for the enemies' ones
// also their touch on the hero.
#include "Game.h"

namespace {

constexpr double kLeftMargin = 16, kTopMargin = 16, kRightEdge = 448, kBottomEdge = 256;

} // namespace

bool Projectile_OutOfView(Instance* self, [[maybe_unused]] Instance* other) {
    const double left = KV_AT(view_xview, 0), top = KV_AT(view_yview, 0);
    return Kit_Lt(KV(x), left - kLeftMargin) || Kit_Gt(KV(x), left + kRightEdge) || Kit_Gt(KV(y), top + kBottomEdge);
}

// The enemies' projectiles: the same bounds, and above the view as well.
bool Projectile_OutOfViewAnySide(Instance* self, Instance* other) {
    return Projectile_OutOfView(self, other) || Kit_Lt(KV(y), KV_AT(view_yview, 0) - kTopMargin);
}

// Only a hero who can be hurt just now is.
void Projectile_HurtHero(Instance* self, Instance* other) {
    if (Kit_Eq(KS_OF(other, invincible), 0)) KIT_WITH(other) KB(event_user, 0);
}
