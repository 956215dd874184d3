// The gold door: it opens only for the owner of its special item.
#include "Game.h"

namespace {
constexpr int32_t kGoldKey = 5; // the item's entry in the special items
}

KIT_EVENT(obj_golddoor, Draw, 0) { Door_Draw(self, other, KR(spr_golddoor)); }

KIT_EVENT(obj_golddoor, KeyPress, 38) { Door_EnterWithItem(self, other, kGoldKey); }
