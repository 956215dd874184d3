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

KIT_ROOM_CREATE(rmMapScreen, 11) {
    Place(self, other, "SEEKING SWITCHES", 8); // rmSeekingSwitches
}

KIT_ROOM_CREATE(rmMapScreen, 26) {
    Place(self, other, "AURORA HEIGHTS", 13); // rmAuroraHeights
    KS(scene) = 1;
}

KIT_ROOM_CREATE(rmMapScreen, 27) {
    Place(self, other, "CELESTIAL PLAINS", 11); // rmCelestialPlains
}

KIT_ROOM_CREATE(rmMapScreen, 28) {
    Place(self, other, "frost byte town", 6); // rmFrostByteTown
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 29) {
    Place(self, other, "sapphire shrine", 15); // rmSapphireShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 30) {
    Place(self, other, "kilo byte burg", 19); // rmKiloByteBurg
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 31) {
    Place(self, other, "emerald shrine", 31); // rmEmeraldShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 32) {
    Place(self, other, "SPECTRAL ANALYSIS", 22); // rmSpectralAnalysis
}

KIT_ROOM_CREATE(rmMapScreen, 33) {
    Place(self, other, "CHROMATIC WAVES", 25); // rmChromaticWaves
}

KIT_ROOM_CREATE(rmMapScreen, 34) {
    Place(self, other, "KALEIDOSCOPE NETWORK", 28); // rmKaleidoscopeNetwork
    KS(scene) = 2;
}

KIT_ROOM_CREATE(rmMapScreen, 35) {
    Place(self, other, "under byte village", 35); // rmUnderByteVillage
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 36) {
    Place(self, other, "ruby shrine", 44); // rmRubyShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 37) {
    Place(self, other, "palace of luminosity", 47); // rmPalaceOfLuminosity
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 38) {
    Place(self, other, "RUINS OF HUE", 38); // rmRuinsOfHue
}

KIT_ROOM_CREATE(rmMapScreen, 39) {
    Place(self, other, "VORTANE HORIZON", 40); // rmVortaneHorizon
    KS(scene) = 3;
}

KIT_ROOM_CREATE(rmMapScreen, 40) {
    Place(self, other, "VIBRANT BREACH", 42); // rmVibrantBreach
}

KIT_ROOM_CREATE(rmMapScreen, 41) {
    Place(self, other, "the exchange", 51); // rmExchange
    KV(visible) = 0;
}
