/*
 * Runs gates whose blocking is done by a separate obj_solid instance, its id kept in ID. For the
 * first kind, each step reads which band the hero is in, moves ready between the states below and
 * sets issolid, then makes or destroys the piece to match. The lock kind has no bands: each toggle
 * swaps the piece for an instance of another object, or back.
 */
#include "Game.h"

namespace {

// ready: the gate's state.
constexpr double kShut = 0, kPressed = 1, kOpen = 2, kClosing = 3;
// Frames: shut, half open, open, shut and pressed from the far side.
constexpr double kFrameShut = 0, kFrameHalf = 1, kFrameOpen = 2, kFramePressed = 3;
constexpr double kLength = 4; // the piece is stretched to the gate's 64 pixels
constexpr double kLockPause = 7;

bool HeroIn(Instance* self, Instance* other, const GadgetRect& band) {
    const double x = KV(x), y = KV(y);
    return KRECT(x + band.x1, y + band.y1, x + band.x2, y + band.y2, KR(obj_pelko));
}

} // namespace

double Flipper_MakePiece(Instance* self, [[maybe_unused]] Instance* other, bool alongX) {
    const double piece = KB(instance_create, KV(x), KV(y), KR(obj_solid));
    if (alongX) KV_ON(piece, image_xscale) = kLength;
    else KV_ON(piece, image_yscale) = kLength;
    return piece;
}

void Flipper_Create(Instance* self, Instance* other, const FlipperGate& gate) {
    KV(image_speed) = 0;
    KS(ready) = kShut;
    KS(issolid) = 1;
    KS(ID) = Flipper_MakePiece(self, other, gate.alongX);
}

// The bands are tried in order, so a hero touching both the exit and the entry band of a shut gate
// presses it and does not open it. Once ready is kOpen the exit band no longer counts, which lets
// him leave on that side.
void Flipper_Step(Instance* self, Instance* other, const FlipperGate& gate) {
    if (HeroIn(self, other, gate.exit) && Kit_Lt(KS(ready), kOpen)) {
        KV(image_index) = kFramePressed;
        if (Kit_Eq(KS(ready), kShut)) {
            KS(ready) = kPressed;
            if (gate.bumpOnPress) KB(audio_play_sound, KR(snd_bump), 0, 0);
            KS(issolid) = 1;
        }
    } else if (HeroIn(self, other, gate.entry)) {
        if (!Kit_Eq(KS(ready), kOpen)) {
            // Cleared before the opening frames have run, so the piece is already gone at the end
            // of this step.
            KS(issolid) = 0;
            KS(ready) = kOpen;
            KV_AT(alarm, 0) = 2;
            KV_AT(alarm, 1) = 4;
            KB(audio_play_sound, KR(snd_kick), 0, 0);
        }
    } else if (!HeroIn(self, other, gate.passage) && Kit_Eq(KS(ready), kOpen)) {
        // issolid is left at 0 here; Flipper_Shut raises it, and the next Flipper_Step then makes
        // the piece.
        KS(ready) = kClosing;
        KV_AT(alarm, 0) = 2;
        KV_AT(alarm, 2) = 4;
    } else if (Kit_Eq(KV(image_index), kFramePressed)) {
        KV(image_index) = kFrameShut;
        KS(issolid) = 1;
        if (Kit_Eq(KS(ready), kPressed)) KS(ready) = kShut;
    }
    // The piece follows what the gate wants, also when something else took it.
    const bool there = KEXISTS(KS(ID));
    if (Kit_Eq(KS(issolid), 1) && !there) KS(ID) = Flipper_MakePiece(self, other, gate.alongX);
    else if (Kit_Eq(KS(issolid), 0) && there) KIT_WITH(KS(ID)) KB(instance_destroy);
}

void Flipper_HalfOpen(Instance* self, [[maybe_unused]] Instance* other) { KV(image_index) = kFrameHalf; }

void Flipper_Open(Instance* self, [[maybe_unused]] Instance* other) { KV(image_index) = kFrameOpen; }

void Flipper_Shut(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_index) = kFrameShut;
    KS(ready) = kShut;
    KS(issolid) = 1;
}

void Flipper_Destroy(Instance* self, Instance* other) {
    if (KEXISTS(KS(ID))) KIT_WITH(KS(ID)) KB(instance_destroy);
}

void LockFlipper_Create(Instance* self, Instance* other, bool alongX) {
    KS(ID) = Flipper_MakePiece(self, other, alongX);
    KS(ready) = 0;
}

void LockFlipper_Toggle(Instance* self, Instance* other, int32_t gate, bool alongX) {
    if (!Kit_Eq(KS(ready), 0)) return;
    KS(ready) = 1;
    KV_AT(alarm, 0) = kLockPause;
    // ID names whichever stands now, the solid piece while visible is 1, else the gate instance,
    // so one removal serves both ways.
    KIT_WITH(KS(ID)) KB(instance_destroy);
    if (Kit_Eq(KV(visible), 1)) {
        KV(visible) = 0;
        KS(ID) = KB(instance_create, KV(x), KV(y), gate);
    } else {
        KV(visible) = 1;
        KS(ID) = Flipper_MakePiece(self, other, alongX);
    }
}
