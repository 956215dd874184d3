// The biting plant of a pipe that opens to the right: it reaches out
// sideways, and waits while the hero stands a little behind the mouth or
// anywhere in front of it.
#include "Game.h"

namespace {

constexpr PipePlant kPlant = {
    .sideways = true, .out = 0.75, .closeFrom = -16, .closeTo = 80, .smokeX = 8, .smokeY = -8};

} // namespace

KIT_EVENT(obj_tasquelplant_right, Create, 0) { PipePlant_Create(self, other); }
KIT_EVENT(obj_tasquelplant_right, Alarm, 0) { PipePlant_Inside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_right, Alarm, 1) { PipePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_right, Alarm, 2) { PipePlant_Outside(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_right, Alarm, 3) { PipePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_right, Collision, 0) { PipePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_tasquelplant_right, Collision, 142) { Hazard_BumpedBlock(self, other); }
