// The empty shell a stomped skorv leaves: carried like any carryable, but
// kicked by the hero's touch it slides at 3 a step, turning at walls, and
// once clear of him kills whatever it meets on its own rising chain, hurts
// him from the side and can be stomped back to rest.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kKick = 3;
constexpr double kKickPose = 10;
constexpr double kRolling = 0.15;
constexpr double kOnTop = 27; // the hero's top this far above the shell's is on it
constexpr double kKnockedUp = -4, kPopUp = -3;
constexpr double kHalf = 8;

bool OverHero(Instance* self, Instance* other) {
    return Hero_InRect(self, other, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom));
}

void HeroLetsGo() { Kit_SetSlotOn(KR(obj_pelko), KSLOT(holding), CLocal(0.0)); }

// Killed by another: its points on the killer's chain, then its body.
void DiesScoring(Instance* self, Instance* other) {
    KSCRIPT(scr_pointscale);
    KB(event_user, 0);
}

// A wall turns it back, heard when near the view, and bumps the blocks there.
void OffWall(Instance* self, Instance* other) {
    if (Missile_NearView(self, other)) KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_blockbumper));
    KV(hspeed) = -KV(hspeed).Real();
}

double UpsideDown(double look) {
    if (Kit_Eq(look, KR(spr_shell))) return KR(spr_shell_down);
    if (Kit_Eq(look, KR(spr_shell_red))) return KR(spr_shell_red_down);
    if (Kit_Eq(look, KR(spr_shell_hyper))) return KR(spr_shell_hyper_down);
    if (Kit_Eq(look, KR(spr_shell_pryle))) return KR(spr_shell_pryle_down);
    return look;
}

bool BeetleShell(double look) { return Kit_Eq(look, KR(spr_shell_pryle)) || Kit_Eq(look, KR(spr_shell_pryle_down)); }

} // namespace

KIT_EVENT(obj_shell, Create, 0) {
    KV(image_speed) = 0;
    KS(held) = 0;
    KV(gravity) = kGravity;
    KS(hitpoint) = 0;
    KS(thrownow) = 0;
    KS(harmpelko) = 0;
    KS(bam) = 0;
    // A shell carried in from the last room keeps its look.
    if (Kit_Gt(KG(carriedsprite), 0)) {
        KV(sprite_index) = KG(carriedsprite).Real();
        KG(carriedsprite) = 0;
    }
}

KIT_EVENT(obj_shell, Destroy, 0) {
    KB(instance_create, KV(x), KV(y), KR(obj_blockbumper));
    if (Kit_Eq(KS(held), 1)) HeroLetsGo();
}

KIT_EVENT(obj_shell, Step, 2) {
    // He lost his grip with Ctrl up: it is let go where it is.
    Carry_Hold(self, other, Carry_Facing::None);
    if (Kit_Eq(KS(held), 0)) {
        Carry_StandOrFall(self, other);
        // The block under it bumped from below knocks it over.
        if (Carry_Bumped(self, other)) {
            KV(vspeed) = kKnockedUp;
            KB(audio_play_sound, KR(snd_kick), 0, 0);
            KB(event_user, 2);
            return;
        }
        Carry_CapFall(self, other);
        if (Carry_WallAhead(self, other, 1)) OffWall(self, other);
        if (Carry_WallAhead(self, other, -1)) OffWall(self, other);
    }
    Carry_BackInSight(self, other);
    // It may be kicked, and once kicked it is armed, only after it has been clear of the hero.
    if (Kit_Eq(KS(bam), 0) && !OverHero(self, other)) KS(bam) = 1;
    if (Kit_Eq(KS(thrownow), 1) && Kit_Eq(KS(harmpelko), 0) && !OverHero(self, other)) KS(harmpelko) = 1;
}

KIT_EVENT(obj_shell, Collision, 200) { DiesScoring(self, other); }

KIT_EVENT(obj_shell, Collision, 183) { DiesScoring(self, other); }

// A red brick breaks on it.
KIT_EVENT(obj_shell, Collision, 180) {
    const bool held = Kit_Eq(KS_OF(other, held), 1);
    KSCRIPT(scr_pointscale);
    KIT_WITH(other) KB(event_user, 0);
    KIT_WITH(other) KB(instance_destroy);
    if (held) HeroLetsGo();
    KB(event_user, 0);
}

// A thrown brick flies on; one still held breaks.
KIT_EVENT(obj_shell, Collision, 179) {
    KSCRIPT(scr_pointscale);
    if (Kit_Eq(KS_OF(other, held), 1)) {
        KIT_WITH(other) KB(event_user, 0);
        KIT_WITH(other) KB(instance_destroy);
        HeroLetsGo();
    }
    KB(event_user, 0);
}

// A round wumpet taken up or thrown dies with it.
KIT_EVENT(obj_shell, Collision, 168) {
    if (!Kit_Eq(KS_OF(other, thrown), 1)) return;
    KSCRIPT(scr_pointscale);
    KIT_WITH(other) KB(event_user, 0);
    KIT_WITH(other) KB(instance_destroy);
    KB(event_user, 0);
}

// Only an armed shell kills another; two armed ones kill each other.
KIT_EVENT(obj_shell, Collision, 167) {
    if (Kit_Eq(KS_OF(other, harmpelko), 0)) return;
    DiesScoring(self, other);
}

// Star power kills it unless the hero holds it.
KIT_EVENT(obj_shell, Collision, 162) {
    if (Kit_Eq(KS(held), 0)) DiesScoring(self, other);
}

// The hero's projectiles give a flat 100; a beetle's shell shrugs them off.
KIT_EVENT(obj_shell, Collision, 143) {
    if (BeetleShell(KV(sprite_index))) {
        KIT_WITH(other) KB(event_user, 0);
        return;
    }
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(audio_play_sound, KR(snd_bump), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_100pts));
    KIT_WITH(other) KB(instance_destroy);
    KB(event_user, 0);
}

KIT_EVENT(obj_shell, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_shell, Collision, 0) {
    const double heroY = KV_OF(other, y);
    if (Kit_Lt(heroY, KV(y) - kOnTop) && Kit_Eq(KS_OF(other, stompstyle), 1)) {
        KV_OF(other, vspeed) = 0;
        KB(instance_create, KV(x), KV(y), KR(obj_spinsmoke));
        KB(instance_destroy);
        return;
    }
    // At rest: picked up with Ctrl from beside it, else kicked away from the
    // hero's middle once it may be.
    if (Kit_Eq(KS(harmpelko), 0) && Kit_Eq(KS(thrownow), 0)) {
        if (Carry_PickUp(self, other, true)) KS(bam) = 1;
        if (Kit_Eq(KS(held), 0) && Kit_Eq(KS(bam), 1)) {
            KS(thrownow) = 1;
            KV(hspeed) = Kit_Lt(KV_OF(other, x), KV(x) + kHalf) ? kKick : -kKick;
            KB(audio_play_sound, KR(snd_kick), 0, 0);
            KS_OF(other, iamkicking) = 1;
            CKitVar(other, kv_alarm, 6) = kKickPose;
            KV(image_speed) = kRolling;
        }
    }
    // Armed: stomped it rests again as a fresh shell, else it hurts.
    if (Kit_Eq(KS(harmpelko), 1) && !KEXISTS(KR(obj_invincibility))) {
        if (Kit_Lt(heroY, KV(y) - kOnTop)) {
            KV(hspeed) = 0;
            KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_shell));
            KV_ON(int32_t(KS(ID)), sprite_index) = KV(sprite_index).Real();
            KSCRIPT(scr_pointscale);
            KIT_WITH(other) KB(event_user, 1);
            KB(instance_destroy);
        } else if (Kit_Eq(KS_OF(other, invincible), 0)) {
            KIT_WITH(other) KB(event_user, 0);
        }
    }
}

// Knocked over: an upside-down shell pops up in its place.
KIT_EVENT(obj_shell, Other, 12) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) - 2, KR(obj_shell));
    const int32_t turned = int32_t(KS(imdead));
    KV_ON(turned, vspeed) = kPopUp;
    KV_ON(turned, sprite_index) = UpsideDown(KV(sprite_index));
    KB(instance_destroy);
}

KIT_EVENT(obj_shell, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + 16, KR(obj_enemy_dead));
    KV_ON(int32_t(KS(imdead)), sprite_index) = KV(sprite_index).Real();
    KB(instance_destroy);
}

KIT_EVENT(obj_shell, Other, 5) {
    if (Carry_HandOff(self, other)) KG(carriedsprite) = KV(sprite_index).Real();
}

// Let go in front of the hero, still touching him: his next touch kicks it.
KIT_EVENT(obj_shell, KeyRelease, 17) {
    if (!KEXISTS(KR(obj_pelko)) || !Kit_Eq(KS(held), 1) || !Kit_Eq(KS_ON(KR(obj_pelko), holding), 2)) return;
    KS_ON(KR(obj_pelko), holding) = 0;
    KV(vspeed) = 0;
    KS(held) = 0;
}
