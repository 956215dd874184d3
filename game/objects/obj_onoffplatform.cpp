// The on/off platform: solid, as a platform, while the green entry is 0; a
// dotted outline while it is 1.
#include "Game.h"

namespace {

OnOff_Looks Looks() { return {0.15, KR(spr_onoffplatform), KR(spr_poutline)}; }

} // namespace

KIT_EVENT(obj_onoffplatform, Create, 0) { OnOff_PieceCreate(self, other, 0, Looks()); }

KIT_EVENT(obj_onoffplatform, Other, 10) { OnOff_PieceTold(self, other, 0, Looks()); }
