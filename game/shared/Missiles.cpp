// What the hero's missiles share: whether one is near enough to the view
// to be heard.
#include "Game.h"

namespace {

constexpr double kMargin = 16, kViewWidth = 432, kViewHeight = 240;

} // namespace

bool Missile_NearView(Instance* self, [[maybe_unused]] Instance* other) {
    const double vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    return Kit_Gt(KV(x), vx - kMargin) && Kit_Lt(KV(x), vx + kViewWidth + kMargin) && Kit_Gt(KV(y), vy - kMargin) &&
           Kit_Lt(KV(y), vy + kViewHeight + kMargin);
}
