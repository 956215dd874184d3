// The throwable brick: solid ground until the hero takes it with Ctrl; then
// a carried brick takes its place in his hands.
#include "Game.h"

KIT_EVENT(obj_bluebrick, Create, 0) {
    KV(image_speed) = 0.15;
    KS(ready) = 0;
}

// The lock after a brick was taken is over.
KIT_EVENT(obj_bluebrick, Alarm, 0) { KS(ready) = 0; }

KIT_EVENT(obj_bluebrick, Step, 0) {
    if (KEXISTS(KR(obj_pelko))) Brick_HeroTakes(self, other, KR(obj_thrownbrick));
}
