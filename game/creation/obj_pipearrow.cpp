// The pipe arrows' creation codes: where each points as its room starts and
// the ways it may not rest in; one is hidden, and still turns and steers.
#include "Game.h"

// Angles run anticlockwise from right, so 90 points up and 270 down. This arrow starts up and may
// not rest on the opposite way, down.
KIT_ROOM_CREATE(rmKiloByteBurg, 49) {
    KV(direction) = 90;
    KS(down) = 0;
}
// No way is closed here, only the start and the drawing are changed.
KIT_ROOM_CREATE(rmChromaticWavesB, 221) {
    KV(direction) = 270;
    KV(visible) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetwork, 18) {
    KV(direction) = 90;
    KS(down) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 133) {
    KV(direction) = 90;
    KS(down) = 0;
    KS(right) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 134) {
    KV(direction) = 90;
    KS(down) = 0;
    KS(left) = 0;
}
// No direction is written, so the arrow keeps the one it already had; with down and left closed,
// up and right remain.
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 160) {
    KS(down) = 0;
    KS(left) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 161) {
    KV(direction) = 90;
    KS(down) = 0;
    KS(right) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 178) {
    KV(direction) = 270;
    KS(up) = 0;
    KS(left) = 0;
}
// Starts left with up and down closed, which leaves a plain left and right switch.
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 194) {
    KV(direction) = 180;
    KS(up) = 0;
    KS(down) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 207) {
    KV(direction) = 90;
    KS(down) = 0;
}
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 208) {
    KV(direction) = 270;
    KS(up) = 0;
}
KIT_ROOM_CREATE(rmEmeraldShrineB, 114) {
    KV(direction) = 270;
    KS(up) = 0;
    KS(left) = 0;
}
// The same left and right pair as above, but without a start of its own.
KIT_ROOM_CREATE(rmEmeraldShrineB, 130) {
    KS(up) = 0;
    KS(down) = 0;
}
KIT_ROOM_CREATE(rmEmeraldShrineC, 106) { KV(direction) = 270; }
KIT_ROOM_CREATE(rmEmeraldShrineC, 187) { KV(direction) = 270; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 56) {
    KV(direction) = 90;
    KS(down) = 0;
    KS(left) = 0;
}
