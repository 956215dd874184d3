// The level-start banner: for 60 steps it covers the view in black with the
// banner in its middle while the level stands frozen, then it releases the
// level, points the view at the camera and lets the controller fade in.
#include "Game.h"

namespace {
constexpr double kFrozenSteps = 59;
constexpr double kMiddleX = 216, kMiddleY = 120;
} // namespace

KIT_EVENT(obj_pelkostart, Create, 0) { KV_AT(alarm, 0) = 1; }

KIT_EVENT(obj_pelkostart, Alarm, 0) {
    KB(instance_deactivate_all, 1);
    KB(instance_activate_object, KR(obj_persistent));
    KV_AT(alarm, 1) = kFrozenSteps;
}

KIT_EVENT(obj_pelkostart, Alarm, 1) {
    KB(instance_activate_all);
    KV_AT(view_object, 0) = KR(obj_camera);
    // The controller's fade starts over from black.
    KIT_WITH(KR(obj_persistent)) KS(done) = 0;
    KB(instance_destroy);
}

KIT_EVENT(obj_pelkostart, Draw, 64) {
    KB(draw_sprite, KR(spr_viewcover), 0, KV_AT(view_xview, 0), KV_AT(view_yview, 0));
    KB(draw_sprite, KR(spr_pelkostart), 0, KV_AT(view_xview, 0) + kMiddleX, KV_AT(view_yview, 0) + kMiddleY);
}
