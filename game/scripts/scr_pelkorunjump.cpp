// The hero's running-jump pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(21, scr_pelkorunjump) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::runjump);
    return result;
}
