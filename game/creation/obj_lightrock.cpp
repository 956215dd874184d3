// The world map's light rocks: each glows in its colour (0 blue, 1 green,
// 2 red, 3 grey) beside its place, and only once that place is known.
#include "Game.h"

namespace {

void ShownWith(Instance* self, [[maybe_unused]] Instance* other, const char* place) {
    if (!Kit_True(KB(ds_map_exists, KG(worldmap), place))) KB(instance_destroy);
}

} // namespace

KIT_ROOM_CREATE(1093, rmMapScreen) {
    KV(image_index) = 1;
    ShownWith(self, other, "kilo byte burg");
}

KIT_ROOM_CREATE(1094, rmMapScreen) {
    KV(image_index) = 2;
    ShownWith(self, other, "under byte village");
}

KIT_ROOM_CREATE(1095, rmMapScreen) {
    KV(image_index) = 3;
    ShownWith(self, other, "palace of luminosity");
}

KIT_ROOM_CREATE(1096, rmMapScreen) {
    KV(image_index) = 2;
    ShownWith(self, other, "under byte village");
}

KIT_ROOM_CREATE(1097, rmMapScreen) {
    KV(image_index) = 1;
    ShownWith(self, other, "KALEIDOSCOPE NETWORK");
}

KIT_ROOM_CREATE(1098, rmMapScreen) {
    KV(image_index) = 3;
    ShownWith(self, other, "the exchange");
}

KIT_ROOM_CREATE(1099, rmMapScreen) {
    // The sapphire shrine's rock keeps frame 0, blue.
    ShownWith(self, other, "sapphire shrine");
}

KIT_ROOM_CREATE(1100, rmMapScreen) {
    KV(image_index) = 1;
    ShownWith(self, other, "emerald shrine");
}

KIT_ROOM_CREATE(1101, rmMapScreen) {
    KV(image_index) = 2;
    ShownWith(self, other, "ruby shrine");
}
