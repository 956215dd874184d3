// The key: carried, thrown and taken along like any carryable, and turned
// into the door it touches when that door is locked, carried or not.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;

// The locked door (other) makes way for an open one already in its place.
void OpenDoor(Instance* self, Instance* other) {
    const double x = KV_OF(other, x), y = KV_OF(other, y);
    KB(instance_create, x, y, KR(obj_smoke));
    KIT_WITH(other) KB(instance_destroy);
    KB(audio_play_sound, KR(snd_chest), 0, 0);
    // Whatever the hero holds, his hands are empty now; a carried item's
    // own end step takes it up again or drops it.
    Kit_SetSlotOn(KR(obj_pelko), KSLOT(holding), CLocal(0.0));
    KB(instance_destroy);
}

} // namespace

KIT_EVENT(obj_key, Create, 0) {
    // The frame changes only with the hero's facing.
    KV(image_speed) = 0;
    KS(held) = 0;
    KV(gravity) = kGravity;
}

KIT_EVENT(obj_key, Step, 2) { Carry_EndStep(self, other, Carry_Facing::Frame); }

KIT_EVENT(obj_key, Collision, 0) { Carry_PickUp(self, other, false); }

KIT_EVENT(obj_key, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_key, Collision, 127) {
    KB(instance_create, KV_OF(other, x), KV_OF(other, y), KR(obj_door));
    OpenDoor(self, other);
}

// A hidden locked door opens only once the switch has shown it.
KIT_EVENT(obj_key, Collision, 129) {
    if (!Kit_Eq(KV_OF(other, visible), 1)) return;
    KS(ID) = KB(instance_create, KV_OF(other, x), KV_OF(other, y), KR(obj_door_hidden));
    KV_ON(int32_t(KS(ID)), visible) = 1;
    OpenDoor(self, other);
}

KIT_EVENT(obj_key, Other, 5) { Carry_HandOff(self, other); }

KIT_EVENT(obj_key, KeyRelease, 17) { Carry_Throw(self, other); }
