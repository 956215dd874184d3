// The hero's walking pose in its current form, for the companions that show it.
#include "Game.h"

KIT_SCRIPT(scr_pelkowalk) {
    HeroForm_ShowPose(self, other, &HeroFormSprites::walk);
    return result;
}
