// An enemy held in the hero's tongue, which moves it and ends it. It shows
// from its second step, when the tongue has given it its sprite and place.
#include "Game.h"

namespace {

constexpr double kLowBody = 18; // a sprite reaching further below its origin is drawn higher
constexpr double kLift = 16;
constexpr double kShift = 16;

} // namespace

KIT_EVENT(obj_enemy_eaten, Create, 0) {
    KV_AT(alarm, 0) = 1;
    KV(image_speed) = 0;
    KS(bugfix) = 0;
    KS(fixup) = 0;
}

KIT_EVENT(obj_enemy_eaten, Alarm, 0) {
    KV(visible) = 1;
    // bam 0: the sprite's origin lies on its left edge.
    const double left = KV(bbox_left), x = KV(x);
    KS(bam) = Kit_Gt(left, x - 1) && Kit_Lt(left, x + 1) ? 0 : 1;
    if (Kit_Gt(KV(bbox_bottom), KV(y) + kLowBody)) KS(fixup) = kLift;
    KV(image_speed) = 0;
}

KIT_EVENT(obj_enemy_eaten, Draw, 0) {
    const double width = KV(sprite_width), xscale = KV(image_xscale);
    double x = 0;
    if (Kit_Eq(KS(bam), 0)) {
        x = KB(round, KV(x) + width * 0.5 * xscale) - width;
    } else if (Kit_Eq(KS(bam), 1)) {
        CLocal direct;
        Kit_GetSlotOn(KR(obj_pelko), KSLOT(direct), direct);
        KS(bugfix) = Kit_Eq(direct.Real(), 1) ? kShift : -kShift;
        if (Kit_Eq(xscale, 1)) KS(bugfix) -= direct.Real() * kShift;
        x = KB(round, KV(x) + KS(bugfix));
    } else {
        return;
    }
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x, KV(y) - KS(fixup), xscale, 1, 0, kWhite, 1);
}
