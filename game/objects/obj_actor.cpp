// The hero's figure in a cut-scene: the walking sprite of his current form,
// animated by how fast it walks.
#include "Game.h"

KIT_EVENT(obj_actor, Create, 0) { KSCRIPT(scr_pelkowalk); }

// Standing still shows the standing pose; walking left plays backwards.
KIT_EVENT(obj_actor, Step, 2) {
    if (Kit_Eq(KV(hspeed), 0)) KV(image_index) = 0;
    else KV(image_speed) = KV(hspeed) / 10;
}
