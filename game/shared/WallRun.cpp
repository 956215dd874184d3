// The wall-run ramps' shared start (game/shared/WallRun.cpp).
#include "Game.h"

namespace {

// Both directions compare strictly against this, negated for the left.
constexpr double kStartSpeed = 2.9;

} // namespace

// The sign of side picks the speed test: 1 needs hspeed above 2.9, -1 needs it below -2.9. The
// hero's direct must equal side as well.
bool WallRun_Starts([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, double side) {
    const int32_t hero = KR(obj_pelko);
    const double hspeed = KV_ON(hero, hspeed);
    const bool fast = side > 0 ? Kit_Gt(hspeed, kStartSpeed) : Kit_Lt(hspeed, -kStartSpeed);
    return Kit_Eq(KS_ON(hero, direct), side) && fast && Kit_Eq(KS_ON(hero, isjump), 0) &&
           Kit_Eq(KG(shoestate), 0) && Kit_Eq(KS_ON(hero, holding), 0) && Kit_Eq(KS_ON(hero, isduck), 0) &&
           Kit_Eq(KS_ON(hero, isswim), 0) && !KEXISTS(KR(obj_wallrunner));
}
