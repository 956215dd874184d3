// The biting plant of a pipe that opens upward: it rises out of the pipe
// while the hero keeps away from the pipe's mouth, bites for a while and
// sinks back.
#include "Game.h"

namespace {

constexpr PipePlant kPlant = {
    .sideways = false, .out = -0.75, .closeFrom = -32, .closeTo = 32, .smokeX = -8, .smokeY = 0};

} // namespace

KIT_EVENT(obj_tasquelplant, Create, 0) { PipePlant_Create(self, other); }
KIT_EVENT(obj_tasquelplant, Alarm, 0) { PipePlant_Inside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant, Alarm, 1) { PipePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant, Alarm, 2) { PipePlant_Outside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant, Alarm, 3) { PipePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant, Collision, 0) { PipePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant, Collision, 142) { Hazard_BumpedBlock(self, other); }
