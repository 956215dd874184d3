// The background animators' creation codes: the four images each shows in
// turn, there and back, on its room's first background layer.
#include "Game.h"

// Fills the four-entry anibg list of one animator per block, each block keyed by a room and a
// number. Every block writes entries 0 to 3 itself and shares nothing with the others, so changing
// one room's pictures means editing its four lines and leaves the other rooms alone. Three images
// fill the four places, whichever set a room uses.
KIT_ROOM_CREATE(rmSeekingSwitchesB, 167) {
    KS_AT(anibg, 0) = KR(bg_icecave_0);
    KS_AT(anibg, 1) = KR(bg_icecave_1);
    KS_AT(anibg, 2) = KR(bg_icecave_2);
    // The middle image is stored again so that stepping 0, 1, 2, 3 and wrapping shows images 0, 1,
    // 2, 1, 0; without it the cycle would jump from image 2 straight back to 0.
    KS_AT(anibg, 3) = KR(bg_icecave_1);
}
KIT_ROOM_CREATE(rmKiloByteBurg, 35) {
    KS_AT(anibg, 0) = KR(bg_nightsky_0);
    KS_AT(anibg, 1) = KR(bg_nightsky_1);
    KS_AT(anibg, 2) = KR(bg_nightsky_2);
    KS_AT(anibg, 3) = KR(bg_nightsky_1);
}
KIT_ROOM_CREATE(rmSpectralAnalysis, 11) {
    KS_AT(anibg, 0) = KR(bg_nightsky_0);
    KS_AT(anibg, 1) = KR(bg_nightsky_1);
    KS_AT(anibg, 2) = KR(bg_nightsky_2);
    KS_AT(anibg, 3) = KR(bg_nightsky_1);
}
KIT_ROOM_CREATE(rmSpectralAnalysisB, 96) {
    KS_AT(anibg, 0) = KR(bg_cave_0);
    KS_AT(anibg, 1) = KR(bg_cave_1);
    KS_AT(anibg, 2) = KR(bg_cave_2);
    KS_AT(anibg, 3) = KR(bg_cave_1);
}
KIT_ROOM_CREATE(rmSpectralAnalysisC, 15) {
    KS_AT(anibg, 0) = KR(bg_cave_0);
    KS_AT(anibg, 1) = KR(bg_cave_1);
    KS_AT(anibg, 2) = KR(bg_cave_2);
    KS_AT(anibg, 3) = KR(bg_cave_1);
}
KIT_ROOM_CREATE(rmChromaticWaves, 14) {
    KS_AT(anibg, 0) = KR(bg_nightsky_0);
    KS_AT(anibg, 1) = KR(bg_nightsky_1);
    KS_AT(anibg, 2) = KR(bg_nightsky_2);
    KS_AT(anibg, 3) = KR(bg_nightsky_1);
}
KIT_ROOM_CREATE(rmChromaticWavesB, 137) {
    KS_AT(anibg, 0) = KR(bg_cave_0);
    KS_AT(anibg, 1) = KR(bg_cave_1);
    KS_AT(anibg, 2) = KR(bg_cave_2);
    KS_AT(anibg, 3) = KR(bg_cave_1);
}
// The number 15 also appears with rmSpectralAnalysisC, which takes the cave set, so the number
// alone does not pick out a block; the room must go with it.
KIT_ROOM_CREATE(rmChromaticWavesC, 15) {
    KS_AT(anibg, 0) = KR(bg_nightsky_0);
    KS_AT(anibg, 1) = KR(bg_nightsky_1);
    KS_AT(anibg, 2) = KR(bg_nightsky_2);
    KS_AT(anibg, 3) = KR(bg_nightsky_1);
}
KIT_ROOM_CREATE(rmKaleidoscopeNetwork, 13) {
    KS_AT(anibg, 0) = KR(bg_nightsky_0);
    KS_AT(anibg, 1) = KR(bg_nightsky_1);
    KS_AT(anibg, 2) = KR(bg_nightsky_2);
    KS_AT(anibg, 3) = KR(bg_nightsky_1);
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 132) {
    KS_AT(anibg, 0) = KR(bg_cave_0);
    KS_AT(anibg, 1) = KR(bg_cave_1);
    KS_AT(anibg, 2) = KR(bg_cave_2);
    KS_AT(anibg, 3) = KR(bg_cave_1);
}
// Same cave set as rmKaleidoscopeNetworkB, though the C suffix is no guide: rmChromaticWavesC uses
// the night sky.
KIT_ROOM_CREATE(rmKaleidoscopeNetworkC, 22) {
    KS_AT(anibg, 0) = KR(bg_cave_0);
    KS_AT(anibg, 1) = KR(bg_cave_1);
    KS_AT(anibg, 2) = KR(bg_cave_2);
    KS_AT(anibg, 3) = KR(bg_cave_1);
}
