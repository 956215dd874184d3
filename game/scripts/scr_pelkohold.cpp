// The hero's carrying pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkohold) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::hold);
    return result;
}
