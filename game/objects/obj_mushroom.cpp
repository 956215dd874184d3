// The mushroom: walks as the extra life does and gives one point of health,
// up to full; at full health the rest of the touch still happens.
#include "Game.h"

namespace {

constexpr double kFullHealth = 4;

} // namespace

KIT_EVENT(obj_mushroom, Collision, 0) {
    const double hp = KG(hp);
    PickUp_Heal(self, other, Kit_Lt(hp, kFullHealth) ? hp + 1 : hp);
}
