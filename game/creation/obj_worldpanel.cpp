// The world map's places: each panel's name, which is also the place's key
// in the progress map, the room it leads to, the cut-scene three levels open
// with, and no picture for the places the map itself draws (towns, shrines,
// the palace and the exchange).
#include "Game.h"
#include "shared/MapPlaces.h"

namespace {

void Place(Instance* self, [[maybe_unused]] Instance* other, const char* name, double room) {
    KS(name) = name;
    KS(myroom) = room;
}

} // namespace

KIT_ROOM_CREATE(rmMapScreen, 11) {
    Place(self, other, MapPlace::kSeekingSwitches, 8); // rmSeekingSwitches
}

KIT_ROOM_CREATE(rmMapScreen, 26) {
    Place(self, other, MapPlace::kAuroraHeights, 13); // rmAuroraHeights
    KS(scene) = 1;
}

KIT_ROOM_CREATE(rmMapScreen, 27) {
    Place(self, other, MapPlace::kCelestialPlains, 11); // rmCelestialPlains
}

KIT_ROOM_CREATE(rmMapScreen, 28) {
    Place(self, other, MapPlace::kFrostByteTown, 6); // rmFrostByteTown
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 29) {
    Place(self, other, MapPlace::kSapphireShrine, 15); // rmSapphireShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 30) {
    Place(self, other, MapPlace::kKiloByteBurg, 19); // rmKiloByteBurg
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 31) {
    Place(self, other, MapPlace::kEmeraldShrine, 31); // rmEmeraldShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 32) {
    Place(self, other, MapPlace::kSpectralAnalysis, 22); // rmSpectralAnalysis
}

KIT_ROOM_CREATE(rmMapScreen, 33) {
    Place(self, other, MapPlace::kChromaticWaves, 25); // rmChromaticWaves
}

KIT_ROOM_CREATE(rmMapScreen, 34) {
    Place(self, other, MapPlace::kKaleidoscopeNetwork, 28); // rmKaleidoscopeNetwork
    KS(scene) = 2;
}

KIT_ROOM_CREATE(rmMapScreen, 35) {
    Place(self, other, MapPlace::kUnderByteVillage, 35); // rmUnderByteVillage
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 36) {
    Place(self, other, MapPlace::kRubyShrine, 44); // rmRubyShrine
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 37) {
    Place(self, other, MapPlace::kPalaceOfLuminosity, 47); // rmPalaceOfLuminosity
    KV(visible) = 0;
}

KIT_ROOM_CREATE(rmMapScreen, 38) {
    Place(self, other, MapPlace::kRuinsOfHue, 38); // rmRuinsOfHue
}

KIT_ROOM_CREATE(rmMapScreen, 39) {
    Place(self, other, MapPlace::kVortaneHorizon, 40); // rmVortaneHorizon
    KS(scene) = 3;
}

KIT_ROOM_CREATE(rmMapScreen, 40) {
    Place(self, other, MapPlace::kVibrantBreach, 42); // rmVibrantBreach
}

KIT_ROOM_CREATE(rmMapScreen, 41) {
    Place(self, other, MapPlace::kExchange, 51); // rmExchange
    KV(visible) = 0;
}
