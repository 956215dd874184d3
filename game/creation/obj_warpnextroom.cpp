// The next-room warps with a creation code: each brings the hero into the
// next room of its place travelling in a pipe, at x 48 (postx + 16).
#include "Game.h"

namespace {

void InPipe(Instance* self, [[maybe_unused]] Instance* other, double y) {
    KS(postx) = 32;
    KS(posty) = y;
    KS(postchange) = 1;
    KS(posttype) = 1;
}

} // namespace

KIT_ROOM_CREATE(rmSapphireShrine, 209) { InPipe(self, other, 368); }
KIT_ROOM_CREATE(rmSapphireShrineB, 133) { InPipe(self, other, 160); }
KIT_ROOM_CREATE(rmEmeraldShrine, 175) { InPipe(self, other, 224); }
KIT_ROOM_CREATE(rmEmeraldShrineB, 219) { InPipe(self, other, 304); }
KIT_ROOM_CREATE(rmRubyShrine, 125) { InPipe(self, other, 304); }
KIT_ROOM_CREATE(rmPalaceOfLuminosity, 165) { InPipe(self, other, 256); }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 127) { InPipe(self, other, 272); }
