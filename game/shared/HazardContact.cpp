// What the hazards and the walking enemies share when they meet the hero or
// a block knocked up from below. The order of the hero contact is fixed; a
// hazard only says which way each step goes for it.
#include "Game.h"

namespace {

// The hero's top must lie this far above the hazard's to come down on it.
constexpr double kStompHeight = 27;
// The thump shows at the hero's feet.
constexpr double kFeet = 32;

void SpinKill(Instance* self, Instance* other, const HazardChoices& choices) {
    KV_ON(KR(obj_pelko), vspeed) = 0;
    KB(instance_create, KV(x) + choices.smokeX, KV(y) + choices.smokeY, KR(obj_spinsmoke));
    KB(instance_destroy);
}

void SpinBounce(Instance* self, Instance* other) {
    KIT_WITH(other) KB(event_user, 1);
    KB(audio_play_sound, KR(snd_stomp), 0, 0);
    KB(instance_create, KV_ON(KR(obj_pelko), x).Real(), KV_ON(KR(obj_pelko), y).Real() + kFeet, KR(obj_spinthump));
}

bool SpinKills(const HazardChoices& choices) {
    switch (choices.spin) {
    case HazardSpin::kKill: return true;
    case HazardSpin::kKillInShoe: return Kit_Eq(KG(shoestate), 2);
    case HazardSpin::kBounce: return false;
    }
    return false;
}

} // namespace

void Hazard_HeroContact(Instance* self, Instance* other, const HazardChoices& choices) {
    // Star power kills the hazard through its parent instead.
    if (KEXISTS(KR(obj_invincibility))) return;
    if (choices.hidden != nullptr && choices.hidden(self)) return;
    const double line = KV(y) - kStompHeight - (choices.lineTakesFall ? KV(vspeed).Real() : 0);
    const bool above = Kit_Lt(KV_OF(other, y), line);
    CLocal stompstyle;
    Kit_GetSlotOn(KR(obj_pelko), KSLOT(stompstyle), stompstyle);
    if (above && Kit_Eq(stompstyle.Real(), 1)) {
        if (SpinKills(choices)) {
            SpinKill(self, other, choices);
        } else {
            SpinBounce(self, other);
        }
        return;
    }
    if (above && choices.squashed != nullptr) {
        choices.squashed(self, other);
        KSCRIPT(scr_pointscale);
        KIT_WITH(other) KB(event_user, 1);
        KB(instance_destroy);
        return;
    }
    if (Kit_Eq(KS_OF(other, invincible), 0)) KIT_WITH(other) KB(event_user, 0);
}

// The block (other) hurts only while it still rises; the points are a flat
// 100, no one's chain.
void Hazard_BumpedBlock(Instance* self, Instance* other, double pointsX) {
    if (!Kit_Lt(KV_OF(other, vspeed), 0)) return;
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(instance_create, KV(x) + pointsX, KV(y), KR(obj_100pts));
    KB(event_user, 0);
    KB(instance_destroy);
}

// The sparks and the lava ball cannot be stomped: spin-jumping the hero
// bounces off them, any other touch hurts him.
void Spark_HeroContact(Instance* self, Instance* other, bool (*hidden)(Instance* self)) {
    HazardChoices spark;
    spark.hidden = hidden;
    spark.spin = HazardSpin::kBounce;
    Hazard_HeroContact(self, other, spark);
}
