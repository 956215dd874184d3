// The dark door: it opens only for the owner of its special item.
#include "Game.h"

namespace {
constexpr int32_t kDarkKey = 3; // the item's entry in the special items
}

KIT_EVENT(obj_darkdoor, Draw, 0) { Door_Draw(self, other, KR(spr_darkdoor)); }

KIT_EVENT(obj_darkdoor, KeyPress, 38) { Door_EnterWithItem(self, other, kDarkKey); }
