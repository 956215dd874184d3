// A red area: solid while the red entry is 0, passable while it is 1.
#include "Game.h"

namespace {

const OnOff_Looks kLooks{0, -1, -1}; // frame 0 solid, 1 passable

} // namespace

KIT_EVENT(obj_area_red, Create, 0) { OnOff_PieceCreate(self, other, 1, kLooks); }

KIT_EVENT(obj_area_red, Other, 10) { OnOff_PieceTold(self, other, 1, kLooks); }
