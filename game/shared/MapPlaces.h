// The world map's places as its panels name them: each name is also the
// place's key in the progress map and in a save's map line.
#pragma once

namespace MapPlace {
// Case and spacing are part of each key, so the mix of capitals and small letters has to stay.
// Altering one letter makes a different key, and progress saved under the old spelling would no
// longer match it.
inline constexpr const char* kSeekingSwitches = "SEEKING SWITCHES";
inline constexpr const char* kAuroraHeights = "AURORA HEIGHTS";
inline constexpr const char* kCelestialPlains = "CELESTIAL PLAINS";
inline constexpr const char* kFrostByteTown = "frost byte town";
inline constexpr const char* kSapphireShrine = "sapphire shrine";
inline constexpr const char* kKiloByteBurg = "kilo byte burg";
inline constexpr const char* kEmeraldShrine = "emerald shrine";
inline constexpr const char* kSpectralAnalysis = "SPECTRAL ANALYSIS";
inline constexpr const char* kChromaticWaves = "CHROMATIC WAVES";
inline constexpr const char* kKaleidoscopeNetwork = "KALEIDOSCOPE NETWORK";
inline constexpr const char* kUnderByteVillage = "under byte village";
inline constexpr const char* kRubyShrine = "ruby shrine";
inline constexpr const char* kPalaceOfLuminosity = "palace of luminosity";
inline constexpr const char* kRuinsOfHue = "RUINS OF HUE";
inline constexpr const char* kVortaneHorizon = "VORTANE HORIZON";
inline constexpr const char* kVibrantBreach = "VIBRANT BREACH";
inline constexpr const char* kExchange = "the exchange";

// Holds the 17 names above in the same order, for code that has to go through the whole map. The
// length follows from the list, but a new constant does not join by itself: it must be added here
// too, or such a loop passes it by.
inline constexpr const char* kAll[] = {
    kSeekingSwitches, kAuroraHeights,  kCelestialPlains,  kFrostByteTown,       kSapphireShrine, kKiloByteBurg,
    kEmeraldShrine,   kSpectralAnalysis, kChromaticWaves, kKaleidoscopeNetwork, kUnderByteVillage, kRubyShrine,
    kPalaceOfLuminosity, kRuinsOfHue,  kVortaneHorizon,   kVibrantBreach,       kExchange,
};
} // namespace MapPlace
