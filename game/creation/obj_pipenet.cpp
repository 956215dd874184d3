// The pipe pieces' creation codes: a shape that joins other sides than the
// neighbours would choose (1 up and down, 2 down and right, 3 down and left,
// 4 up and right, 5 up and left).
#include "Game.h"

// The second argument picks one placed piece within the room, so the same number may turn up in
// another room for a different piece. The five codes of this room all force the straight upright
// shape.
KIT_ROOM_CREATE(rmAuroraHeights, 134) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmAuroraHeights, 135) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmAuroraHeights, 149) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmAuroraHeights, 164) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmAuroraHeights, 174) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSapphireShrineB, 93) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSapphireShrineB, 112) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSapphireShrineB, 113) { KV(image_index) = 1; }
// The one piece here with shape 5: a run that comes in from the left leaves by the top.
KIT_ROOM_CREATE(rmSpectralAnalysisB, 184) { KV(image_index) = 5; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 190) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 191) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmChromaticWavesB, 147) { KV(image_index) = 1; }
// Shape 3 turns a run from the left downwards, where shape 5 would turn it upwards.
KIT_ROOM_CREATE(rmChromaticWavesB, 153) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmChromaticWavesB, 175) { KV(image_index) = 3; }
KIT_ROOM_CREATE(rmChromaticWavesB, 183) { KV(image_index) = 3; }
// Shapes 4 and 2 both open to the right; 4 turns up and 2 turns down.
KIT_ROOM_CREATE(rmChromaticWavesB, 205) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmChromaticWavesB, 306) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 172) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 195) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 218) { KV(image_index) = 2; }
KIT_ROOM_CREATE(rmEmeraldShrine, 102) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmEmeraldShrine, 105) { KV(image_index) = 4; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 111) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 122) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 150) { KV(image_index) = 1; }
