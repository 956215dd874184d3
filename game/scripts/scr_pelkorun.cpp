// The hero's running pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkorun) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::run);
    return result;
}
