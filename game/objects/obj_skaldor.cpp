// The skaldor: the bolvaster's twin that spits a bouncing fire ball along
// the ground at the hero every 100 steps, in the air as on the ground.
#include "Game.h"

namespace {

constexpr double kThrowEvery = 100, kSpitPose = 5;

} // namespace

KIT_EVENT(obj_skaldor, Create, 0) { Thrower_Create(self, other, kThrowEvery); }
KIT_EVENT(obj_skaldor, Alarm, 0) { Thrower_Pace(self, other); }
KIT_EVENT(obj_skaldor, Alarm, 1) { Thrower_Hop(self, other); }

// The fire ball plays its own sound.
KIT_EVENT(obj_skaldor, Alarm, 2) {
    KS(ID) = KB(instance_create, KV(x) + 8, KV(y), KR(obj_daskfire));
    const double ball = KS(ID);
    KV_ON(ball, hspeed) = 3 * KS(direct);
    KV_ON(ball, image_xscale) = KS(direct).Get();
    KV(sprite_index) = KR(spr_skaldor_spit);
    KV_AT(alarm, 3) = kSpitPose;
    KV_AT(alarm, 2) = kThrowEvery;
}

KIT_EVENT(obj_skaldor, Alarm, 3) { KV(sprite_index) = KR(spr_skaldor); }

KIT_EVENT(obj_skaldor, Step, 0) { Thrower_Step(self, other); }
KIT_EVENT(obj_skaldor, Collision, 0) { Thrower_HeroContact(self, other); }
KIT_EVENT(obj_skaldor, Collision, 8) { Thrower_Land(self, other); }
KIT_EVENT(obj_skaldor, Collision, 142) { Hazard_BumpedBlock(self, other); }
KIT_EVENT(obj_skaldor, Draw, 0) { Thrower_Draw(self, other); }
