// A one-way flipper gate, entered from the right, the hero passes to the left;
// pressed from the far side it stays shut.
#include "Game.h"

namespace {

// The bands beyond the far face, across the entry face and across the gate.
constexpr FlipperGate kGate{{0, 0, -4, 63}, {12, 0, 19, 63}, {-1, 0, 19, 63}, true, false};

} // namespace

KIT_EVENT(obj_flippers_right, Create, 0) { Flipper_Create(self, other, kGate); }

KIT_EVENT(obj_flippers_right, Step, 0) { Flipper_Step(self, other, kGate); }

KIT_EVENT(obj_flippers_right, Alarm, 0) { Flipper_HalfOpen(self, other); }

KIT_EVENT(obj_flippers_right, Alarm, 1) { Flipper_Open(self, other); }

KIT_EVENT(obj_flippers_right, Alarm, 2) { Flipper_Shut(self, other); }

KIT_EVENT(obj_flippers_right, Destroy, 0) { Flipper_Destroy(self, other); }
