// The light spheres' creation codes: each sphere's colour, numbered as the
// detectors' (0 red, 1 green, 2 blue, 3 magenta, 4 cyan, 5 yellow).
#include "Game.h"

// Sets the colour of single light spheres through their frame, one body for each, found by room
// and number. The numbers must stay in step with the detectors', or a sphere would show one colour
// and be counted as another. No body writes 0, so red is left to the frame a sphere starts with.
KIT_ROOM_CREATE(rmTutorial, 124) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmTutorial, 126) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmCelestialPlains, 172) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmCelestialPlains, 173) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmCelestialPlains, 174) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmCelestialPlains, 178) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSapphireShrine, 204) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSapphireShrine, 205) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmSapphireShrine, 207) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmSapphireShrineC, 141) { KV(image_index) = 1; }
// The mixed colours come ready-made in this room: 3 is red and blue light in one sphere.
KIT_ROOM_CREATE(rmRuinsOfHue, 157) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmRuinsOfHue, 158) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmRuinsOfHue, 159) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmRubyShrine, 41) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmRubyShrine, 188) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmRubyShrineB, 57) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmRubyShrineB, 58) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmRubyShrineB, 61) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmPalaceOfLuminosity, 6) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 80) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 15) { KV(image_index) = 3; }
