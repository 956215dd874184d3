// The level rooms' camera and HUD: view 0 follows it while it sits on the
// hero; it culls what lies outside the view, keeps the hero inside it, runs
// the run-power meter, the timed switch effect and the view shake, opens the
// pause menu, and turns what the last room carried over back into instances.
#include "Game.h"

namespace {

constexpr double kViewWidth = 432;
constexpr double kEdge = 5;           // the hero is held this far inside the view
constexpr double kCullMargin = 32;
constexpr double kMeterFull = 6;
constexpr double kMeterPeriod = 15;
constexpr double kMeterFlash = 7;
constexpr double kShake = 4;
constexpr double kCarriedAtLeast = 30; // steps a carried effect resumes with, at least
constexpr double kHudAlpha = 0.8;

// The hero runs on the ground or in a low hop; it stands when it neither runs nor jumps.
bool HeroRuns() { return Kit_Eq(KS_ON(KR(obj_pelko), isrun), 1) && Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 2); }
bool HeroStands() { return Kit_Eq(KS_ON(KR(obj_pelko), isrun), 0) && Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 2); }

// Back from a full meter to one short of it, counting again.
void MeterDrops(Instance* self, Instance* other) {
    KB(audio_stop_sound, KR(snd_pmeter));
    KS(pmeter) = kMeterFull - 1;
    KV_AT(alarm, 7) = kMeterPeriod;
}

// The hero, and the sliding hero with it, put back at x when it stands
// beyond; its speed towards the edge is taken away.
void HoldHero(Instance* self, Instance* other, double x, double towards) {
    KIT_WITH(KR(obj_pelko)) {
        KV(x) = x;
        if (Kit_Gt(KV(hspeed) * towards, 0)) KV(hspeed) = 0;
    }
    if (KEXISTS(KR(obj_slider))) KV_ON(KR(obj_slider), x) = x;
}

void SetVisible(Instance* self, Instance* other, int32_t object, double visible) {
    KIT_WITH(object) KV(visible) = visible;
}

} // namespace

KIT_EVENT(obj_camera, Create, 0) {
    if (Kit_Ge(KB(instance_number, KR(obj_camera)), 2)) {
        KB(instance_destroy);
        return;
    }
    KS(canpause) = 0;
    KS(docamera) = 1;
    KS(switchactive) = 0;
    KS(pmeter) = 0;
    KS(pmeterdrain) = 0;
    KV_AT(alarm, 4) = 3;
    KV_AT(alarm, 7) = kMeterPeriod;
    if (Kit_Eq(KG(shoestate), 2)) KB(instance_create, 0, 0, KR(obj_hobrinshoe));

    if (Kit_Gt(KG(carrieditem), 0) && Kit_Eq(KG(shoestate), 0)) {
        KS(ID) = KB(instance_create, KV(x) - 8, KV(y) + 15, KG(carrieditem));
        KG(shallihold) = 2;
        // A Ctrl press of our own, so that the hero goes on holding.
        KB(keyboard_key_press, kKeyCtrl);
        const int32_t carried = int32_t(KS(ID));
        KIT_WITH(carried) KS(held) = 1;
        if (Kit_Eq(KG(carrieditem), KR(obj_shell))) {
            KIT_WITH(carried) KS(bam) = 1;
        } else if (Kit_Eq(KG(carrieditem), KR(obj_lightball)) || Kit_Eq(KG(carrieditem), KR(obj_vrex))) {
            KIT_WITH(carried) KB(event_user, 2);
        }
        // A hero made later takes shallihold itself.
        if (KEXISTS(KR(obj_pelko))) {
            KIT_WITH(KR(obj_pelko)) KS(holding) = KG(shallihold);
            KG(shallihold) = 0;
        }
        KG(carrieditem) = 0;
        KV_AT(alarm, 5) = 1;
    }
    if (Kit_Gt(KG(zswitch), 0)) {
        if (Kit_Lt(KG(zswitch), kCarriedAtLeast)) KG(zswitch) = kCarriedAtLeast;
        KV_AT(alarm, 6) = 1;
        KV_AT(alarm, 1) = KG(zswitch).Get();
        KG(zswitch) = 0;
    }
    if (Kit_Gt(KG(stelvan), 0)) {
        if (Kit_Lt(KG(stelvan), kCarriedAtLeast)) KG(stelvan) = kCarriedAtLeast;
        KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_invincibility));
        const int32_t star = int32_t(KS(ID));
        KIT_WITH(star) {
            KV_AT(alarm, 0) = KG(stelvan).Get();
            KV_AT(alarm, 1) = 0;
        }
        KG(stelvan) = 0;
    }
}

// The switch effect ends.
KIT_EVENT(obj_camera, Alarm, 1) {
    SetVisible(self, other, KR(obj_pcoin), 0);
    KIT_WITH(KR(obj_spring_blue)) KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    KIT_WITH(KR(obj_spring_blue)) KB(instance_destroy);
    SetVisible(self, other, KR(obj_door_hidden), 0);
    SetVisible(self, other, KR(obj_door_hidden_locked), 0);
    KIT_WITH(KR(obj_pplatform)) KB(event_user, 1);
    if (KEXISTS(KR(obj_pelko)) || KEXISTS(KR(obj_warppelko))) KB(audio_stop_sound, KR(Timer));
    KS(switchactive) = 0;
}

// The view shakes while the crushing stone is heard.
KIT_EVENT(obj_camera, Alarm, 2) {
    if (!Kit_True(KB(audio_is_playing, KR(snd_grunda)))) return;
    KV_AT(view_yview, 0) -= kShake;
    KV_AT(alarm, 3) = 2;
}

KIT_EVENT(obj_camera, Alarm, 3) {
    KV_AT(view_yview, 0) += kShake;
    KV_AT(alarm, 2) = 2;
}

KIT_EVENT(obj_camera, Alarm, 4) { KS(docamera) = 0; }

KIT_EVENT(obj_camera, Alarm, 5) { KG(carriedsprite) = 0; }

KIT_EVENT(obj_camera, Alarm, 6) { KB(event_user, 1); }

// The run meter's period: it fills while the hero runs and drains slowly otherwise.
KIT_EVENT(obj_camera, Alarm, 7) {
    if (KEXISTS(KR(obj_pelko))) {
        if (HeroRuns()) {
            if (Kit_Lt(KS(pmeter), kMeterFull)) KS(pmeter) += 1;
        } else if (Kit_Gt(KS(pmeter), 0) && Kit_Eq(KS(pmeterdrain), 2)) {
            KS(pmeter) -= 1;
        }
        KS(pmeterdrain) += 1;
        if (Kit_Eq(KS(pmeterdrain), 3)) KS(pmeterdrain) = 0;
    } else if (Kit_Gt(KS(pmeter), 0)) {
        KS(pmeter) -= 1;
    }
    if (Kit_Eq(KS(pmeter), kMeterFull)) {
        KB(audio_play_sound, KR(snd_pmeter), 1, 1);
        KV_AT(alarm, 8) = 300;
        KV_AT(alarm, 9) = kMeterFlash;
    } else {
        KV_AT(alarm, 7) = kMeterPeriod;
    }
}

// A full meter lasts while the hero still runs.
KIT_EVENT(obj_camera, Alarm, 8) {
    if (!Kit_Ge(KS(pmeter), kMeterFull)) return;
    if (KEXISTS(KR(obj_pelko)) && HeroRuns()) KV_AT(alarm, 8) = 100;
    else MeterDrops(self, other);
}

// The full meter flashes until the hero stands on the ground.
KIT_EVENT(obj_camera, Alarm, 9) {
    if (KEXISTS(KR(obj_pelko)) && HeroStands()) {
        MeterDrops(self, other);
    } else if (Kit_Ge(KS(pmeter), kMeterFull)) {
        KS(pmeter) = Kit_Eq(KS(pmeter), kMeterFull) ? kMeterFull + 1 : kMeterFull;
        KV_AT(alarm, 9) = kMeterFlash;
    }
}

KIT_EVENT(obj_camera, Alarm, 10) { KS(canpause) = 0; }

KIT_EVENT(obj_camera, Step, 2) {
    if (KEXISTS(KR(obj_pelko))) {
        KV(x) = KV_ON(KR(obj_pelko), x).Get();
        KV(y) = KV_ON(KR(obj_pelko), y).Get();
    } else if (KEXISTS(KR(obj_warppelko))) {
        KV(x) = KV_ON(KR(obj_warppelko), x).Get();
        KV(y) = KV_ON(KR(obj_warppelko), y).Get();
    }
    KV_AT(background_x, 0) = KV_AT(view_xview, 0) * 0.5;

    // Enemies and culled objects run only near the view.
    KB(instance_deactivate_object, KR(obj_parenemy2));
    KB(instance_deactivate_object, KR(obj_deactivation));
    KB(instance_activate_region, KV_AT(view_xview, 0) - kCullMargin, KV_AT(view_yview, 0) - kCullMargin,
       KV_AT(view_wview, 0) + 2 * kCullMargin, KV_AT(view_hview, 0) + 2 * kCullMargin, 1);

    if (Kit_Eq(KS(docamera), 0) && KEXISTS(KR(obj_pelko))) {
        const double left = KV_AT(view_xview, 0) + kEdge, right = KV_AT(view_xview, 0) + kViewWidth - kEdge;
        if (Kit_Lt(KV_ON(KR(obj_pelko), x), left)) HoldHero(self, other, left, -1);
        if (Kit_Gt(KV_ON(KR(obj_pelko), x), right)) HoldHero(self, other, right, 1);
    }
    // The shake stays armed, and fires only while the sound plays.
    if (!Kit_True(KB(audio_is_playing, KR(snd_grunda)))) KV_AT(alarm, 2) = 2;
}

// The room ends: a running switch effect is carried over with its time left;
// its track plays on.
KIT_EVENT(obj_camera, Other, 5) {
    if (Kit_Eq(KS(switchactive), 1)) KG(zswitch) = KV_AT(alarm, 1).Get();
    if (Kit_True(KB(audio_is_playing, KR(snd_pmeter)))) KB(audio_stop_sound, KR(snd_pmeter));
}

// The switch effect starts: the hidden coins, springs, doors and platforms appear.
KIT_EVENT(obj_camera, Other, 11) {
    if (!Kit_True(KB(audio_is_playing, KR(Timer)))) KB(audio_play_sound, KR(Timer), 99, 1);
    if (Kit_Eq(KS(switchactive), 1)) return;
    SetVisible(self, other, KR(obj_pcoin), 1);
    KIT_WITH(KR(obj_spring_hidden)) KB(instance_create, KV(x), KV(y), KR(obj_spring_blue));
    SetVisible(self, other, KR(obj_door_hidden), 1);
    SetVisible(self, other, KR(obj_door_hidden_locked), 1);
    KIT_WITH(KR(obj_pplatform)) KB(event_user, 0);
    KS(switchactive) = 1;
}

// Nothing of the camera itself is drawn in the room.
KIT_EVENT(obj_camera, Draw, 0) {}

// The HUD: health, score, coins and the run meter.
KIT_EVENT(obj_camera, Draw, 64) {
    if (!Kit_Eq(KS(docamera), 0)) return;
    KB(draw_set_font, KG(wdigits));
    Hud_DrawCounters(self, other, kHudAlpha);
    KB(draw_sprite_ext, KR(spr_pmeter), KS(pmeter), 16, 228, 1, 1, 0, kWhite, kHudAlpha);
}

// Enter pauses, once the camera is free and the key is not blocked.
KIT_EVENT(obj_camera, KeyPress, 13) {
    if (KKEY(kKeyAlt) || !Kit_Eq(KS(docamera), 0) || !Kit_Eq(KS(canpause), 0)) return;
    KS(canpause) = 1;
    KV_AT(alarm, 10) = 4;
    KB(instance_create, KV_AT(view_xview, 0), KV_AT(view_yview, 0), KR(obj_pauseshade));
}
