// A one-way flipper gate, entered from below, the hero passes upward;
// pressed from the far side it stays shut.
#include "Game.h"

namespace {

// The bands beyond the far face, across the entry face and across the gate.
constexpr FlipperGate kGate{{0, 0, 63, -4}, {0, 12, 63, 21}, {0, -1, 63, 19}, true, true};

} // namespace

KIT_EVENT(obj_flippers_bottom, Create, 0) { Flipper_Create(self, other, kGate); }

KIT_EVENT(obj_flippers_bottom, Step, 0) { Flipper_Step(self, other, kGate); }

KIT_EVENT(obj_flippers_bottom, Alarm, 0) { Flipper_HalfOpen(self, other); }

KIT_EVENT(obj_flippers_bottom, Alarm, 1) { Flipper_Open(self, other); }

KIT_EVENT(obj_flippers_bottom, Alarm, 2) { Flipper_Shut(self, other); }

KIT_EVENT(obj_flippers_bottom, Destroy, 0) { Flipper_Destroy(self, other); }
