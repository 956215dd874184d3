// A blue area: solid while the blue entry is 0, passable while it is 1.
#include "Game.h"

namespace {

const OnOff_Looks kLooks{0, -1, -1}; // frame 0 solid, 1 passable

} // namespace

KIT_EVENT(obj_area_blue, Create, 0) { OnOff_PieceCreate(self, other, 2, kLooks); }

KIT_EVENT(obj_area_blue, Other, 10) { OnOff_PieceTold(self, other, 2, kLooks); }
