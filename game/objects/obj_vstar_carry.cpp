// A carried star: a light sphere whose one light takes its frame's colour
// (0 blue, 1 green, else red) and stays behind when the star is gone, for
// the pedestal to take.
#include "Game.h"

KIT_EVENT(obj_vstar_carry, Destroy, 0) {
    if (Kit_Eq(KS(held), 1)) Kit_SetSlotOn(KR(obj_pelko), KSLOT(holding), CLocal(0.0));
}

KIT_EVENT(obj_vstar_carry, Other, 13) {
    const double frame = KV(image_index);
    const int32_t light = Kit_Eq(frame, 0)   ? KR(obj_light_blue)
                          : Kit_Eq(frame, 1) ? KR(obj_light_green)
                                             : KR(obj_light_red);
    KS(mylight) = KB(instance_create, KV(x), KV(y), light);
}
