// The lights that the glowing hazards and fire balls carry: made at the
// room's corner, they move onto their owner at every end step and go with
// it. A light also goes while its owner sleeps outside the active region;
// an owner that keeps its light makes it again once it wakes.
#include "Game.h"

namespace {

constexpr double kRed = 255;

} // namespace

double Light_Attach(Instance* self, Instance* other, double colour, int32_t lightmask) {
    const double light = KB(instance_create, 0, 0, KR(obj_lightsource_attach));
    KIT_WITH(int32_t(light)) {
        KS(myobj) = other->id;
        KV(image_blend) = colour;
        KS(lightmask) = lightmask;
    }
    return light;
}

double Light_AttachRed(Instance* self, Instance* other) { return Light_Attach(self, other, kRed, KR(spr_smallerdark)); }

void Light_Keep(Instance* self, Instance* other, double colour, int32_t lightmask) {
    if (!KEXISTS(KS(ID))) KS(ID) = Light_Attach(self, other, colour, lightmask);
}
