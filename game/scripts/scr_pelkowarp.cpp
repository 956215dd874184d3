// The hero's pose facing the player, as it goes through a pipe or a door,
// in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkowarp) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::warp);
    return result;
}
