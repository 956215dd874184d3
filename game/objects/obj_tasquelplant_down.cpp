// The biting plant of a pipe that opens downward: it hangs out of the
// pipe's mouth, drawn upside down over its mask.
#include "Game.h"

namespace {

constexpr PipePlant kPlant = {
    .sideways = false, .out = 0.75, .closeFrom = -32, .closeTo = 32, .smokeX = -8, .smokeY = 0};
// Turned upside down about its origin, the picture is lifted back over the mask.
constexpr double kFlip = 32;

} // namespace

KIT_EVENT(obj_tasquelplant_down, Create, 0) { PipePlant_Create(self, other); }
KIT_EVENT(obj_tasquelplant_down, Alarm, 0) { PipePlant_Inside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_down, Alarm, 1) { PipePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_down, Alarm, 2) { PipePlant_Outside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_down, Alarm, 3) { PipePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_down, Collision, 0) { PipePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_down, Collision, 142) { Hazard_BumpedBlock(self, other); }

KIT_EVENT(obj_tasquelplant_down, Draw, 0) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KV(x), KB(round, KV(y)) + kFlip, 1, -1, 0, kWhite, 1);
}
