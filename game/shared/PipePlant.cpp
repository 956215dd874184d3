// The pipe plants' cycle: hidden, rising, out, sinking, hidden again, each
// phase ended by its own alarm, so a plant frozen away from the view keeps
// its place in the cycle.
#include "Game.h"

namespace {

constexpr double kAnimation = 0.15;
constexpr double kDepth = 10;
constexpr double kHidden = 100, kMoving = 46, kOut = 100;
// Looked at again each step while the hero stands by the pipe.
constexpr double kRetry = 1;

// The plant's motion along its axis.
void Move(Instance* self, const PipePlant& plant, double speed) {
    if (plant.sideways) {
        KV(hspeed) = speed;
    } else {
        KV(vspeed) = speed;
    }
}

bool HiddenOnY(Instance* self) { return Kit_Eq(KV(y), KV(ystart)); }
bool HiddenOnX(Instance* self) { return Kit_Eq(KV(x), KV(xstart)); }

} // namespace

void PipePlant_Create(Instance* self, Instance*) {
    KV(image_speed) = kAnimation;
    KV_AT(alarm, 1) = kHidden;
    KV(depth) = kDepth;
}

// Only the hero's x counts: standing over the pipe or far above it, he
// keeps the plant in.
bool PipePlant_KeptIn(Instance* self, Instance* other, const PipePlant& plant) {
    const double x = KV(x);
    bool close = !KEXISTS(KR(obj_pelko));
    if (!close) {
        const double heroX = KV_ON(KR(obj_pelko), x);
        close = Kit_Gt(heroX, x + plant.closeFrom) && Kit_Lt(heroX, x + plant.closeTo);
    }
    if (close) KV_AT(alarm, 1) = kRetry;
    return close;
}

void PipePlant_Waiting(Instance* self, Instance* other, const PipePlant& plant) {
    if (PipePlant_KeptIn(self, other, plant)) return;
    Move(self, plant, plant.out);
    KV_AT(alarm, 2) = kMoving;
}

void PipePlant_Outside(Instance* self, Instance*, const PipePlant& plant) {
    Move(self, plant, 0);
    KV_AT(alarm, 3) = kOut;
}

void PipePlant_GoingBack(Instance* self, Instance*, const PipePlant& plant) {
    Move(self, plant, -plant.out);
    KV_AT(alarm, 0) = kMoving;
}

// The sinking overshoots the start; it is put back exactly, cycle after cycle.
void PipePlant_Inside(Instance* self, Instance*, const PipePlant& plant) {
    Move(self, plant, 0);
    if (plant.sideways) {
        KV(x) = KV(xstart).Real();
    } else {
        KV(y) = KV(ystart).Real();
    }
    KV_AT(alarm, 1) = kHidden;
}

void PipePlant_HeroContact(Instance* self, Instance* other, const PipePlant& plant) {
    HazardChoices choices;
    choices.hidden = plant.sideways ? HiddenOnX : HiddenOnY;
    choices.spin = HazardSpin::kKillInShoe;
    choices.smokeX = plant.smokeX;
    choices.smokeY = plant.smokeY;
    Hazard_HeroContact(self, other, choices);
}
