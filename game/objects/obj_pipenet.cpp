// A piece of the pipe network, one 16-pixel cell. It takes its shape from
// the pieces beside it; a signal lights it for 12 steps, in which it puts a
// signal of its own on its cell, so a signal floods the network a cell a
// step and a lit piece does not take it back.
#include "Game.h"

namespace {

constexpr double kLitFor = 12;
constexpr double kLit = 6; // the lit frames follow the six shapes

// Frames: 0 across, 1 up and down, 2 down and right, 3 down and left,
// 4 up and right, 5 up and left.
double Shape(Instance* self, Instance* other) {
    const double x = KV(x), y = KV(y);
    auto pieceAt = [&](double px, double py) { return Kit_True(KB(position_meeting, px, py, KR(obj_pipenet))); };
    const bool right = pieceAt(x + 16, y), left = pieceAt(x - 16, y);
    if (pieceAt(x, y - 16)) return right ? 4 : left ? 5 : 1;
    if (pieceAt(x, y + 16)) return right ? 2 : left ? 3 : 1;
    return 0;
}

} // namespace

KIT_EVENT(obj_pipenet, Create, 0) {
    KV(image_index) = Shape(self, other);
    KV(image_speed) = 0;
    KS(ready) = 0;
}

// The signal arrives.
KIT_EVENT(obj_pipenet, Other, 10) {
    if (!Kit_Eq(KS(ready), 0)) return;
    KS(ready) = KB(instance_create, KV(x), KV(y), KR(obj_pipenet_activator));
    KV_AT(alarm, 0) = kLitFor;
    KV(image_index) += kLit;
}

KIT_EVENT(obj_pipenet, Alarm, 0) {
    KS(ready) = 0;
    KV(image_index) -= kLit;
}
