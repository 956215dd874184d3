// The hero's walking pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(19, scr_pelkowalk) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::walk);
    return result;
}
