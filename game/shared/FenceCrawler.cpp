// How the fence climber and the fence spark crawl: along one axis only, over
// the fence to its end, round to its other side and back.
#include "Game.h"

namespace {

constexpr double kCrawl = 0.75;
constexpr double kTurnSteps = 10;
constexpr double kFarSide = 10; // the depth behind the fence; the near side's is 0
constexpr double kDown = 0, kRight = 1, kUp = 2, kLeft = 3; // ready

bool Snapped(Instance* self, Instance* other, double h, double v) { return Kit_True(KB(place_snapped, h, v)); }

// The one component of the speed that the heading moves along.
void Crawl(Instance* self, double heading) {
    if (Kit_Eq(heading, kDown)) KV(vspeed) = kCrawl;
    if (Kit_Eq(heading, kRight)) KV(hspeed) = kCrawl;
    if (Kit_Eq(heading, kUp)) KV(vspeed) = -kCrawl;
    if (Kit_Eq(heading, kLeft)) KV(hspeed) = -kCrawl;
}

} // namespace

void Fence_Create(Instance* self, Instance* other) {
    KS(bam) = 0;
    KV(image_speed) = 0.15;
    // The 32 x 32 grid lies on both others, so it is asked first.
    if (Snapped(self, other, 32, 32)) {
        KS(ready) = kDown;
    } else if (Snapped(self, other, 32, 16)) {
        KS(ready) = kRight;
    } else if (Snapped(self, other, 16, 32)) {
        KS(ready) = kUp;
    } else {
        KS(ready) = kLeft;
    }
}

void Fence_SetOff(Instance* self, Instance*) { Crawl(self, KS(ready).Real()); }

bool Fence_Leaves(Instance* self, Instance* other) {
    if (Kit_Ne(KS(bam), 0)) return false;
    if (KRECT(KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom), KR(obj_climb))) return false;
    KV(speed) = 0;
    KV_AT(alarm, 0) = kTurnSteps;
    KS(bam) = 1;
    return true;
}

void Fence_Turn(Instance* self, Instance*) {
    KV(depth) = Kit_Eq(KV(depth), 0) ? kFarSide : 0;
    KV_AT(alarm, 1) = kTurnSteps;
    const double heading = KS(ready);
    const double back = Kit_Eq(heading, kUp) ? kDown : Kit_Eq(heading, kLeft) ? kRight : Kit_Eq(heading, kDown) ? kUp : kLeft;
    KS(ready) = back;
    Crawl(self, back);
}

void Fence_LookAgain(Instance* self, Instance*) { KS(bam) = 0; }

bool Fence_OnFarSide(Instance* self) { return Kit_Ne(KV(depth), 0); }
