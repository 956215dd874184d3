// The red throwable brick: the blue one's, carried as a red brick.
#include "Game.h"

KIT_EVENT(obj_redbrick, Step, 0) {
    if (KEXISTS(KR(obj_pelko))) Brick_HeroTakes(self, other, KR(obj_redbrick_th));
}
