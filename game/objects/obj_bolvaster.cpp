// The bolvaster: a thrower that paces its ledge and hops, and throws a
// spinning hammer at the hero every 100 steps while it stands on ground,
// after a 25-step wind-up.
#include "Game.h"

namespace {

constexpr double kWindUp = 25, kRest = 75;

} // namespace

KIT_EVENT(obj_bolvaster, Create, 0) { Thrower_Create(self, other, 25); }
KIT_EVENT(obj_bolvaster, Alarm, 0) { Thrower_Pace(self, other); }
KIT_EVENT(obj_bolvaster, Alarm, 1) { Thrower_Hop(self, other); }

// It winds up only standing on ground (not a slope alone) and not passing
// through it; else it looks again next step.
KIT_EVENT(obj_bolvaster, Alarm, 2) {
    if (KRECT(KV(x), KV(y) + 16, KV(x) + 15, KV(y) + 16, KR(obj_solidtop)) && Kit_Eq(KS(throughsolid), 0)) {
        KV(sprite_index) = KR(spr_bolvaster_throw);
        KV_AT(alarm, 3) = kWindUp;
    } else {
        KV_AT(alarm, 2) = 1;
    }
}

// The throw itself, wherever it is by now.
KIT_EVENT(obj_bolvaster, Alarm, 3) {
    KS(ID) = KB(instance_create, KV(x) + 8, KV(y), KR(obj_daskhammer));
    KV_ON(KS(ID), hspeed) = 2 * KS(direct);
    KB(audio_play_sound, KR(snd_hammer), 0, 0);
    KV(sprite_index) = KR(spr_bolvaster);
    KV_AT(alarm, 2) = kRest;
}

KIT_EVENT(obj_bolvaster, Step, 0) { Thrower_Step(self, other); }
KIT_EVENT(obj_bolvaster, Collision, 0) { Thrower_HeroContact(self, other); }
KIT_EVENT(obj_bolvaster, Collision, 8) { Thrower_Land(self, other); }
KIT_EVENT(obj_bolvaster, Collision, 142) { Hazard_BumpedBlock(self, other); }
KIT_EVENT(obj_bolvaster, Draw, 0) { Thrower_Draw(self, other); }
