// The moving pipe: a solid pipe whose shaft reaches below the room, steered
// along the direction markers by its mouth. It carries the hero standing on
// its mouth, pushes him when it moves into him from the side and lifts him
// onto its mouth when it rises into his feet.
#include "Game.h"

namespace {

constexpr double kWidth = 32;

} // namespace

KIT_EVENT(obj_movingpipe, Create, 0) {
    // Sixteen times longer than the way to the bottom: past it, wherever it is.
    KV(image_yscale) = KV(room_height) - KV(y);
}

KIT_EVENT(obj_movingpipe, Step, 2) {
    // Only markers at the mouth steer it.
    const struct {
        int32_t marker;
        double right, down;
    } markers[] = {{KR(obj_up), 0, -1}, {KR(obj_down), 0, 1}, {KR(obj_left), -1, 0}, {KR(obj_right), 1, 0}};
    for (const auto& m : markers)
        if (Kit_True(KB(collision_rectangle, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(y) + 15, m.marker, 0, 0)))
            Platform_Steer(self, other, m.right, m.down);
    if (!KEXISTS(KR(obj_pelko))) return;
    Platform_Carry(self, other, kWidth);
    const double x = KV(x), y = KV(y), hspeed = KV(hspeed), bottom = KV(room_height);
    if (Hero_InRect(self, other, x + 31, y + 1, x + 31 + hspeed, bottom) && Kit_Gt(hspeed, 0))
        KV_ON(KR(obj_pelko), x) = KV_ON(KR(obj_pelko), x) + hspeed;
    if (Hero_InRect(self, other, x + hspeed, y + 1, x, bottom) && Kit_Lt(hspeed, 0))
        KV_ON(KR(obj_pelko), x) = KV_ON(KR(obj_pelko), x) + hspeed;
    // Risen into his feet: onto the mouth, jumping or not.
    if (Hero_InRect(self, other, x + 1, y + 5, x + 30, y + 8)) Platform_SnapHero(self, other);
}

KIT_EVENT(obj_movingpipe, Draw, 0) {
    KB(draw_sprite, KV(sprite_index), 0, KV(x), KV(y));
    KB(draw_sprite_ext, KV(sprite_index), 1, KV(x), KV(y) + 16, 1, KV(room_height), 0, kWhite, 1);
}
