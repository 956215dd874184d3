// The disco balls' creation codes: the beam's colour (0 red, 1 green, 2 blue),
// its starting angle, whether the ball starts switched on and how many
// degrees a step the beam turns (clockwise when negative).
#include "Game.h"

// Changes the starting values of single disco balls, one body for each, found by room and number.
// A body may leave fields out, and those keep the value the ball already has. So a body without an
// active line does not switch its ball on, and one without a mult line leaves the turning rate
// alone. No line reads what another wrote, so their order inside a body is free.
KIT_ROOM_CREATE(rmKiloByteBar, 20) {
    KS(active) = 1;
    KS(mult) = -1;
}
KIT_ROOM_CREATE(rmKiloByteBar, 21) {
    KV(image_index) = 1;
    KS(active) = 1;
    KS(mult) = 2;
}
KIT_ROOM_CREATE(rmKiloByteBar, 22) {
    // GameMaker's angles grow anticlockwise from the right, so 270 points down. Turning by -3 a
    // step, the beam stands at 267 after one step and comes full circle after 120.
    KV(direction) = 270;
    KS(active) = 1;
    KS(mult) = -3;
}
KIT_ROOM_CREATE(rmKiloByteBar, 23) {
    KV(image_index) = 2;
    KV(direction) = 180;
    KS(active) = 1;
}
KIT_ROOM_CREATE(rmKiloByteBar, 24) {
    KV(image_index) = 1;
    KV(direction) = 90;
    KS(active) = 1;
    KS(mult) = 2;
}
KIT_ROOM_CREATE(rmKiloByteBar, 25) {
    KV(image_index) = 2;
    KS(active) = 1;
}
KIT_ROOM_CREATE(rmSpectralAnalysis, 18) {
    KV(image_index) = 1;
    KS(active) = 1;
}
KIT_ROOM_CREATE(rmSpectralAnalysisB, 121) {
    KV(image_index) = 1;
    KV(direction) = 270;
    KS(mult) = -1;
}
KIT_ROOM_CREATE(rmSpectralAnalysisB, 141) { KS(mult) = -2; }
KIT_ROOM_CREATE(rmSpectralAnalysisB, 142) {
    KV(image_index) = 1;
    KS(mult) = 2;
}
KIT_ROOM_CREATE(rmSpectralAnalysisB, 173) {
    KV(image_index) = 1;
    KS(mult) = -3;
}
KIT_ROOM_CREATE(rmSpectralAnalysisB, 174) {
    KV(image_index) = 2;
    KV(direction) = 270;
    KS(mult) = 3;
}
KIT_ROOM_CREATE(rmSpectralAnalysisC, 16) {
    KS(active) = 1;
    KS(mult) = -2;
}
KIT_ROOM_CREATE(rmEmeraldShrine, 83) { KS(mult) = 2; }
KIT_ROOM_CREATE(rmEmeraldShrine, 84) {
    KV(image_index) = 2;
    KV(direction) = 180;
    KS(mult) = 2;
}
KIT_ROOM_CREATE(rmEmeraldShrine, 85) {
    KV(image_index) = 1;
    KS(mult) = -2;
}
// This ball and number 87 start at the same angle and turn equally fast in opposite ways. Running
// together, they stand at 270 and 90 after 18 steps.
KIT_ROOM_CREATE(rmEmeraldShrine, 86) {
    KV(image_index) = 2;
    KV(direction) = 180;
    KS(mult) = 5;
}
KIT_ROOM_CREATE(rmEmeraldShrine, 87) {
    KV(image_index) = 1;
    KV(direction) = 180;
    KS(mult) = -5;
}
KIT_ROOM_CREATE(rmEmeraldShrine, 88) {
    KV(direction) = 180;
    KS(mult) = -5;
}
KIT_ROOM_CREATE(rmEmeraldShrine, 89) {
    KV(image_index) = 2;
    KS(mult) = -2;
}
KIT_ROOM_CREATE(rmEmeraldShrineB, 112) {
    KV(direction) = 180;
    KS(mult) = -2;
}
KIT_ROOM_CREATE(rmEmeraldShrineC, 22) {
    KV(direction) = 90;
    KS(mult) = -5;
}
KIT_ROOM_CREATE(rmRuinsOfHue, 13) {
    KV(image_index) = 2;
    KV(direction) = 90;
    KS(mult) = 3;
}
KIT_ROOM_CREATE(rmRuinsOfHue, 227) { KV(direction) = 10; }
KIT_ROOM_CREATE(rmRuinsOfHue, 228) {
    KV(image_index) = 2;
    // An angle of -10 is the same heading as 350, so this beam starts 20 degrees from that of
    // number 227.
    KV(direction) = -10;
}
KIT_ROOM_CREATE(rmVibrantBreach, 21) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmVibrantBreach, 75) {
    KV(image_index) = 2;
    KS(active) = 1;
    KS(mult) = -1;
}
KIT_ROOM_CREATE(rmRubyShrineB, 5) { KV(direction) = 10; }
KIT_ROOM_CREATE(rmRubyShrineB, 6) {
    KV(image_index) = 1;
    KV(direction) = -10;
}
KIT_ROOM_CREATE(rmRubyShrineB, 55) {
    KV(image_index) = 2;
    KV(direction) = 10;
}
KIT_ROOM_CREATE(rmRubyShrineB, 56) { KV(direction) = -10; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 16) {
    KV(image_index) = 1;
    KS(mult) = 2;
}
