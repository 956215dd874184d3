// Every enemy's root: whatever kills an enemy touching it, the points that
// gives to the killer's own chain, and the body a killed enemy leaves unless
// it makes its own.
#include "Game.h"

namespace {

// Each kill starts so: the enemy's death effect, then the killer's next
// points of its chain.
void DiesScoring(Instance* self, Instance* other) {
    KB(event_user, 0);
    KSCRIPT(scr_pointscale);
}

void HeroLetsGo() { Kit_SetSlotOn(KR(obj_pelko), KSLOT(holding), CLocal(0.0)); }

} // namespace

// Thrown projectiles are worth a flat 100 and advance no chain.
KIT_EVENT(obj_parenemyactive, Collision, 143) {
    KB(event_user, 0);
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_100pts));
    KIT_WITH(other) KB(instance_destroy);
    KB(instance_destroy);
}

KIT_EVENT(obj_parenemyactive, Collision, 162) {
    DiesScoring(self, other);
    KB(instance_destroy);
}

// A shell kills once kicked clear of the hero, or while carried; a carried
// one is spent on the enemy.
KIT_EVENT(obj_parenemyactive, Collision, 167) {
    if (Kit_Eq(KS_OF(other, harmpelko), 0) && Kit_Eq(KS_OF(other, held), 0)) return;
    DiesScoring(self, other);
    if (Kit_Eq(KS_OF(other, held), 1)) {
        KIT_WITH(other) KB(event_user, 0);
        HeroLetsGo();
    }
    KB(instance_destroy);
}

// A carried round wumpet kills only once it has been taken up or thrown.
KIT_EVENT(obj_parenemyactive, Collision, 168) {
    if (Kit_Ne(KS_OF(other, thrown), 1)) return;
    DiesScoring(self, other);
    KIT_WITH(other) KB(event_user, 0);
    KIT_WITH(other) KB(instance_destroy);
    KB(instance_destroy);
}

// A thrown brick flies on through enemies; one still held breaks on them.
KIT_EVENT(obj_parenemyactive, Collision, 179) {
    DiesScoring(self, other);
    if (Kit_Eq(KS_OF(other, held), 1)) {
        KIT_WITH(other) KB(event_user, 0);
        KIT_WITH(other) KB(instance_destroy);
        HeroLetsGo();
    }
    KB(instance_destroy);
}

// A red brick breaks on the first enemy it meets.
KIT_EVENT(obj_parenemyactive, Collision, 180) {
    DiesScoring(self, other);
    KIT_WITH(other) KB(event_user, 0);
    KIT_WITH(other) KB(instance_destroy);
    if (Kit_Eq(KS_OF(other, held), 1)) HeroLetsGo();
    KB(instance_destroy);
}

KIT_EVENT(obj_parenemyactive, Collision, 183) {
    DiesScoring(self, other);
    KB(instance_destroy);
}

KIT_EVENT(obj_parenemyactive, Collision, 200) {
    DiesScoring(self, other);
    KB(instance_destroy);
}

// The knocked-out body: the enemy as it looked, flipped, hopping out of the level.
KIT_EVENT(obj_parenemyactive, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + 16, KR(obj_enemy_dead));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KV(sprite_index).Get();
    KV_ON(body, image_index) = KV(image_index).Get();
    KV_ON(body, image_xscale) = KV(image_xscale).Get();
}
