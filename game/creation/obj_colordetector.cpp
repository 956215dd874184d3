// The colour detectors' creation codes: the colour each wants (0 red,
// 1 green, 2 blue, 3 magenta, 4 cyan, 5 yellow, 6 white).
#include "Game.h"

// Gives single detectors the colour they want by choosing their frame: the frame number is the
// colour number. A body is tied to its detector by the room and a number together, so 105 in
// Celestial Plains and 105 in Sapphire Shrine B are two different detectors. No body writes 0, so
// red is left to the frame a detector starts with. The bodies do not depend on one another and can
// stand in any order.
KIT_ROOM_CREATE(rmTutorial, 86) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmCelestialPlains, 85) { KV(image_index) = 6; }
// Mixed colours follow light, not paint: 3 magenta is red with blue, 4 cyan is green with blue, 5
// yellow is red with green, and 6 white takes all three. The numbers are a plain list, not sums,
// so red 0 and green 1 do not add up to yellow 5.
KIT_ROOM_CREATE(rmCelestialPlains, 99) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmCelestialPlains, 105) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmCelestialPlains, 125) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmSapphireShrine, 111) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmSapphireShrine, 112) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmSapphireShrine, 188) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmSapphireShrineB, 105) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmSapphireShrineC, 115) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 148) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 165) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 166) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 188) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 189) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmEmeraldShrine, 93) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmEmeraldShrine, 94) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmEmeraldShrine, 95) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmEmeraldShrine, 103) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmEmeraldShrine, 120) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmRuinsOfHue, 81) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmRuinsOfHue, 84) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmRuinsOfHue, 93) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmRuinsOfHue, 101) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmRuinsOfHue, 118) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmRuinsOfHue, 123) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmVibrantBreach, 17) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmRubyShrine, 20) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmRubyShrine, 21) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmRubyShrineB, 3) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmRubyShrineB, 7) { KV(image_index) = 6; }
KIT_ROOM_CREATE(rmRubyShrineB, 9) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmPalaceOfLuminosity, 5) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 76) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 8) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 17) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 18) { KV(image_index) = 1; }
