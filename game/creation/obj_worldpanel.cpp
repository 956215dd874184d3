// The world map's places: each panel's name, which is also the place's key
// in the progress map, the room it leads to, the cut-scene three levels open
// with, and no picture for the places the map itself draws (towns, shrines,
// the palace and the exchange).
#include "Game.h"

namespace {

void Place(Instance* self, [[maybe_unused]] Instance* other, const char* name, double room) {
    KS(name) = name;
    KS(myroom) = room;
}

} // namespace

KIT_ROOM_CREATE(1102, rmMapScreen) {
    Place(self, other, "SEEKING SWITCHES", 8); // rmSeekingSwitches
}

KIT_ROOM_CREATE(1103, rmMapScreen) {
    Place(self, other, "AURORA HEIGHTS", 13); // rmAuroraHeights
    KS(scene) = 1;
}

KIT_ROOM_CREATE(1104, rmMapScreen) {
    Place(self, other, "CELESTIAL PLAINS", 11); // rmCelestialPlains
}

KIT_ROOM_CREATE(1105, rmMapScreen) {
    Place(self, other, "frost byte town", 6); // rmFrostByteTown
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1106, rmMapScreen) {
    Place(self, other, "sapphire shrine", 15); // rmSapphireShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1107, rmMapScreen) {
    Place(self, other, "kilo byte burg", 19); // rmKiloByteBurg
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1108, rmMapScreen) {
    Place(self, other, "emerald shrine", 31); // rmEmeraldShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1109, rmMapScreen) {
    Place(self, other, "SPECTRAL ANALYSIS", 22); // rmSpectralAnalysis
}

KIT_ROOM_CREATE(1110, rmMapScreen) {
    Place(self, other, "CHROMATIC WAVES", 25); // rmChromaticWaves
}

KIT_ROOM_CREATE(1111, rmMapScreen) {
    Place(self, other, "KALEIDOSCOPE NETWORK", 28); // rmKaleidoscopeNetwork
    KS(scene) = 2;
}

KIT_ROOM_CREATE(1112, rmMapScreen) {
    Place(self, other, "under byte village", 35); // rmUnderByteVillage
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1113, rmMapScreen) {
    Place(self, other, "ruby shrine", 44); // rmRubyShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1114, rmMapScreen) {
    Place(self, other, "palace of luminosity", 47); // rmPalaceOfLuminosity
    KV(visible) = 0;
}

KIT_ROOM_CREATE(1115, rmMapScreen) {
    Place(self, other, "RUINS OF HUE", 38); // rmRuinsOfHue
}

KIT_ROOM_CREATE(1116, rmMapScreen) {
    Place(self, other, "VORTANE HORIZON", 40); // rmVortaneHorizon
    KS(scene) = 3;
}

KIT_ROOM_CREATE(1117, rmMapScreen) {
    Place(self, other, "VIBRANT BREACH", 42); // rmVibrantBreach
}

KIT_ROOM_CREATE(1118, rmMapScreen) {
    Place(self, other, "the exchange", 51); // rmExchange
    KV(visible) = 0;
}
