// A one-way flipper gate, entered from the left, the hero passes to the right;
// pressed from the far side it stays shut.
#include "Game.h"

namespace {

// The bands beyond the far face, across the entry face and across the gate.
constexpr FlipperGate kGate{{15, 0, 19, 63}, {-4, 0, 3, 63}, {-4, 0, 16, 63}, true, false};

} // namespace

KIT_EVENT(obj_flippers_left, Create, 0) { Flipper_Create(self, other, kGate); }

KIT_EVENT(obj_flippers_left, Step, 0) { Flipper_Step(self, other, kGate); }

KIT_EVENT(obj_flippers_left, Alarm, 0) { Flipper_HalfOpen(self, other); }

KIT_EVENT(obj_flippers_left, Alarm, 1) { Flipper_Open(self, other); }

KIT_EVENT(obj_flippers_left, Alarm, 2) { Flipper_Shut(self, other); }

KIT_EVENT(obj_flippers_left, Destroy, 0) { Flipper_Destroy(self, other); }
