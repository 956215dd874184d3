// A one-way flipper gate, entered from above, the hero passes downward;
// pressed from the far side it stays shut.
#include "Game.h"

namespace {

// The bands beyond the far face, across the entry face and across the gate.
constexpr FlipperGate kGate{{0, 15, 63, 17}, {0, -4, 63, 3}, {0, 16, 63, -4}, false, true};

} // namespace

KIT_EVENT(obj_flippers_top, Create, 0) { Flipper_Create(self, other, kGate); }

KIT_EVENT(obj_flippers_top, Step, 0) { Flipper_Step(self, other, kGate); }

KIT_EVENT(obj_flippers_top, Alarm, 0) { Flipper_HalfOpen(self, other); }

KIT_EVENT(obj_flippers_top, Alarm, 1) { Flipper_Open(self, other); }

KIT_EVENT(obj_flippers_top, Alarm, 2) { Flipper_Shut(self, other); }

KIT_EVENT(obj_flippers_top, Destroy, 0) { Flipper_Destroy(self, other); }
