// The fire-spitting pipe plants: hidden, rising, out while they spit two
// fire balls towards the hero's side, sinking, hidden again, each phase
// ended by its own alarm. Their frame follows the hero in every phase and
// decides where the next fire ball goes.
#include "Game.h"

namespace {

constexpr double kHidden = 140, kMoving = 46, kOut = 130, kFirstShot = 60, kSecondShot = 60;
constexpr double kShotSpeed = 0.5;

PipePlant AsPipePlant(const FirePlant& plant) {
    return {.sideways = false, .out = plant.out, .closeFrom = -32, .closeTo = 32, .smokeX = -8, .smokeY = 0};
}

// Frames 0 to 3 look left; 0, 1, 6 and 7 look up as the upward plant is drawn.
bool FacesLeft(double frame) { return Kit_Lt(frame, 3.5); }
bool LooksUp(double frame) { return Kit_Lt(frame, 1.5) || Kit_Gt(frame, 5.5); }

} // namespace

void FirePlant_Create(Instance* self, Instance*) {
    KV(image_speed) = 0;
    KV_AT(alarm, 1) = kHidden;
    KV(depth) = 10;
}

void FirePlant_Waiting(Instance* self, Instance* other, const FirePlant& plant) {
    PipePlant_Waiting(self, other, AsPipePlant(plant));
}

void FirePlant_Outside(Instance* self, Instance*) {
    KV(vspeed) = 0;
    KV_AT(alarm, 3) = kOut;
    KV_AT(alarm, 4) = kFirstShot;
}

void FirePlant_GoingBack(Instance* self, Instance* other, const FirePlant& plant) {
    PipePlant_GoingBack(self, other, AsPipePlant(plant));
}

void FirePlant_Inside(Instance* self, Instance*) {
    KV(vspeed) = 0;
    KV(y) = KV(ystart).Real();
    KV_AT(alarm, 1) = kHidden;
}

void FirePlant_Spit(Instance* self, Instance* other, const FirePlant& plant, bool again) {
    KS(ID) = KB(instance_create, KV(x), KV(y) + plant.spitY, KR(obj_plantfire));
    const double frame = KV(image_index);
    const double ball = KS(ID);
    KV_ON(ball, hspeed) = FacesLeft(frame) ? -kShotSpeed : kShotSpeed;
    KV_ON(ball, vspeed) = LooksUp(frame) ? plant.upward : -plant.upward;
    if (again) KV_AT(alarm, 5) = kSecondShot;
}

// Any plant's fire ball over it shows it spitting. On the hero's column or
// row it keeps the frame it had.
void FirePlant_Face(Instance* self, Instance* other, const FirePlant& plant) {
    if (!KEXISTS(KR(obj_pelko))) {
        KV(image_index) = 1;
        return;
    }
    const bool spitting = KRECT(KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom), KR(obj_plantfire));
    const double heroX = KV_ON(KR(obj_pelko), x), heroY = KV_ON(KR(obj_pelko), y);
    const double x = KV(x), y = KV(y);
    if (Kit_Eq(heroX, x) || Kit_Eq(heroY, y)) return;
    const int32_t quarter = (Kit_Gt(heroX, x) ? 0 : 2) + (Kit_Gt(heroY, y) ? 0 : 1);
    KV(image_index) = plant.frames[quarter][spitting ? 1 : 0];
}

void FirePlant_HeroContact(Instance* self, Instance* other, const FirePlant& plant) {
    PipePlant_HeroContact(self, other, AsPipePlant(plant));
}
