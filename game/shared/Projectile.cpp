// What the hero's football and shuriken share: where they leave the view.
#include "Game.h"

namespace {

constexpr double kLeftMargin = 16, kRightEdge = 448, kBottomEdge = 256;

} // namespace

bool Projectile_OutOfView(Instance* self, [[maybe_unused]] Instance* other) {
    const double left = KV_AT(view_xview, 0), top = KV_AT(view_yview, 0);
    return Kit_Lt(KV(x), left - kLeftMargin) || Kit_Gt(KV(x), left + kRightEdge) || Kit_Gt(KV(y), top + kBottomEdge);
}
