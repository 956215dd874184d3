// The hero's running-jump pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkorunjump) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::runjump);
    return result;
}
