// The biting plant of a pipe that opens to the left: it reaches out
// sideways, its picture mirrored so that it faces left while its mask keeps
// to the right of x; its body and points show where the picture is.
#include "Game.h"

namespace {

constexpr PipePlant kPlant = {
    .sideways = true, .out = -0.75, .closeFrom = -48, .closeTo = 48, .smokeX = 8, .smokeY = -8};
// The mirrored picture lies right of x by the mask's width.
constexpr double kMirror = 32;
constexpr double kBodyBelow = 16;

} // namespace

KIT_EVENT(obj_tasquelplant_left, Create, 0) { PipePlant_Create(self, other); }
KIT_EVENT(obj_tasquelplant_left, Alarm, 0) { PipePlant_Inside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_left, Alarm, 1) { PipePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_left, Alarm, 2) { PipePlant_Outside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_left, Alarm, 3) { PipePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_left, Collision, 0) { PipePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_left, Collision, 142) { Hazard_BumpedBlock(self, other, kMirror); }

// Its body falls facing the way the plant was drawn.
KIT_EVENT(obj_tasquelplant_left, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x) + kMirror, KV(y) + kBodyBelow, KR(obj_enemy_dead));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KV(sprite_index).Get();
    KV_ON(body, image_index) = KV(image_index).Get();
    KV_ON(body, image_xscale) = -1;
}

KIT_EVENT(obj_tasquelplant_left, Draw, 0) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)) + kMirror, KV(y), -1, 1, 0, kWhite, 1);
}
