// The fire-spitting plant of a pipe that opens downward: the upward plant
// drawn upside down, so its frames' looks and its fire balls are turned
// over too.
#include "Game.h"

namespace {

constexpr FirePlant kPlant = {.out = 0.75, .spitY = 15, .upward = 0.5, .frames = {{6, 7}, {4, 5}, {1, 0}, {3, 2}}};
constexpr double kFlip = 32; // the upside-down picture hangs over the mask

} // namespace

KIT_EVENT(obj_firetasquel_down, Create, 0) { FirePlant_Create(self, other); }
KIT_EVENT(obj_firetasquel_down, Alarm, 0) { FirePlant_Inside(self, other); }
KIT_EVENT(obj_firetasquel_down, Alarm, 1) { FirePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_firetasquel_down, Alarm, 2) { FirePlant_Outside(self, other); }
KIT_EVENT(obj_firetasquel_down, Alarm, 3) { FirePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_firetasquel_down, Alarm, 4) { FirePlant_Spit(self, other, kPlant, true); }
KIT_EVENT(obj_firetasquel_down, Alarm, 5) { FirePlant_Spit(self, other, kPlant, false); }
KIT_EVENT(obj_firetasquel_down, Step, 0) { FirePlant_Face(self, other, kPlant); }
KIT_EVENT(obj_firetasquel_down, Collision, 0) { FirePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_firetasquel_down, Collision, 142) { Hazard_BumpedBlock(self, other); }

KIT_EVENT(obj_firetasquel_down, Draw, 0) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KV(x), KB(round, KV(y)) + kFlip, 1, -1, 0, kWhite, 1);
}
