// The hero's sliding pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkoslide) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::slide);
    return result;
}
