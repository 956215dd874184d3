// The world map's light rocks: each glows in its colour (0 blue, 1 green,
// 2 red, 3 grey) beside its place, and only once that place is known.
#include "Game.h"

namespace {

void ShownWith(Instance* self, [[maybe_unused]] Instance* other, const char* place) {
    if (!Kit_True(KB(ds_map_exists, KG(worldmap), place))) KB(instance_destroy);
}

} // namespace

KIT_ROOM_CREATE(rmMapScreen, 2) {
    KV(image_index) = 1;
    ShownWith(self, other, "kilo byte burg");
}

KIT_ROOM_CREATE(rmMapScreen, 3) {
    KV(image_index) = 2;
    ShownWith(self, other, "under byte village");
}

KIT_ROOM_CREATE(rmMapScreen, 4) {
    KV(image_index) = 3;
    ShownWith(self, other, "palace of luminosity");
}

KIT_ROOM_CREATE(rmMapScreen, 5) {
    KV(image_index) = 2;
    ShownWith(self, other, "under byte village");
}

KIT_ROOM_CREATE(rmMapScreen, 6) {
    KV(image_index) = 1;
    ShownWith(self, other, "KALEIDOSCOPE NETWORK");
}

KIT_ROOM_CREATE(rmMapScreen, 7) {
    KV(image_index) = 3;
    ShownWith(self, other, "the exchange");
}

KIT_ROOM_CREATE(rmMapScreen, 8) {
    // The sapphire shrine's rock keeps frame 0, blue.
    ShownWith(self, other, "sapphire shrine");
}

KIT_ROOM_CREATE(rmMapScreen, 9) {
    KV(image_index) = 1;
    ShownWith(self, other, "emerald shrine");
}

KIT_ROOM_CREATE(rmMapScreen, 10) {
    KV(image_index) = 2;
    ShownWith(self, other, "ruby shrine");
}
