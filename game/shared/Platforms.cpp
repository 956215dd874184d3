// What the platforms and the moving pipe share: the direction markers push
// them a little each step they touch one, and a hero standing on top rides
// along, sideways unless a wall stops him, and snapped onto the top.
#include "Game.h"

namespace {

constexpr double kPush = 0.0324;
constexpr double kHeroHeight = 32;

bool SolidOnColumn(Instance* self, Instance* other, double column) {
    const double top = KV_ON(KR(obj_pelko), bbox_top), bottom = KV_ON(KR(obj_pelko), y) + 30;
    return Kit_True(KB(collision_rectangle, column, top, column, bottom, KR(obj_solid), 0, 0));
}

} // namespace

void Platform_Steer(Instance* self, [[maybe_unused]] Instance* other, double right, double down) {
    KV(hspeed) += right * kPush;
    KV(vspeed) += down * kPush;
}

bool Platform_HeroStands(Instance* self, Instance* other, double width) {
    const double x = KV(x), y = KV(y);
    return Hero_InRect(self, other, x, y - 5, x + width - 1, y + 4) &&
           Kit_Lt(KV_ON(KR(obj_pelko), y), y - 27) && Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 2);
}

void Platform_SnapHero(Instance* self, [[maybe_unused]] Instance* other) {
    KV_ON(KR(obj_pelko), y) = KV(y) - kHeroHeight;
}

void Platform_Carry(Instance* self, Instance* other, double width) {
    if (!KEXISTS(KR(obj_pelko)) || !Platform_HeroStands(self, other, width)) return;
    const double hspeed = KV(hspeed);
    if (Kit_Gt(hspeed, 0) && !SolidOnColumn(self, other, KV_ON(KR(obj_pelko), bbox_right) + 1))
        KV_ON(KR(obj_pelko), x) = KV_ON(KR(obj_pelko), x) + hspeed;
    // His box read afresh, after a move right.
    if (Kit_Lt(hspeed, 0) && !SolidOnColumn(self, other, KV_ON(KR(obj_pelko), bbox_left) - 1))
        KV_ON(KR(obj_pelko), x) = KV_ON(KR(obj_pelko), x) + hspeed;
    Platform_SnapHero(self, other);
}
