// The hero: the one object the player steers. Its step picks the movement
// routine of its movement state; its end step picks the pose of its form.
#include "Game.h"

// ---- frame: create, step, alarms, room start and end, destroy, draw ----

// ---- keys and landing ----

// ---- walking, running, jumping and collision resolution (user event 2) ----

// ---- end step and the form poses (user events 6 to 11) ----

// Their own names, apart from the other sections' helpers.
namespace poses {
namespace {

constexpr double kRunMeterFull = 6;
constexpr double kSkidding = 0.001; // moving against the facing faster than this shows the skid
constexpr double kPaddle = 0.15;
constexpr double kSpin = 0.5;

enum class Form { Big, Fire, Hammer, Bee, Frog, Ninja };

double RunMeter() {
    CLocal meter;
    Kit_GetSlotOn(KR(obj_camera), var_pmeter, meter); // 0 without a camera
    return meter.Real();
}

// A football that lies still, not yet kicked.
bool FootballWaits(Instance* self, Instance* other) {
    return Kit_True(KB(instance_exists, KR(obj_football))) && !Kit_Gt(KV_ON(KR(obj_football), image_speed), 0);
}

// The ninja's throwing figure shows its second frame in the middle of the throw.
void NinjaThrowFrame(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_index) = Kit_Gt(KS(firing), 3) && Kit_Lt(KS(firing), 6) ? 1 : 0;
}

// Empty hands: the pose of the movement state.
void EmptyHandedPose(Instance* self, Instance* other, Form form, const HeroFormSprites& s) {
    const bool frog = form == Form::Frog, throws = form == Form::Fire || form == Form::Ninja;
    const double jumpnow = KS(jumpnow);
    if (Kit_Eq(jumpnow, 0)) {
        KV(image_speed) = 0;
        if (throws && Kit_Gt(KS(firing), 0)) {
            KV(sprite_index) = s.shoot;
            if (form == Form::Ninja) NinjaThrowFrame(self, other);
        } else {
            KV(image_index) = 0; // the walk's first frame stands
            KV(sprite_index) = s.walk;
        }
    } else if (Kit_Eq(jumpnow, 1)) {
        if (frog) {
            KV(image_speed) = kPaddle;
            KV(sprite_index) = s.walk;
        } else {
            const double hspeed = KV(hspeed), direct = KS(direct);
            KV(image_speed) = hspeed / 10;
            if ((Kit_Eq(direct, 1) && Kit_Lt(hspeed, -kSkidding)) || (Kit_Eq(direct, -1) && Kit_Gt(hspeed, kSkidding)))
                KV(sprite_index) = s.skid;
            else if (Kit_Ge(RunMeter(), kRunMeterFull))
                KV(sprite_index) = s.run;
            else
                KV(sprite_index) = s.walk;
        }
    } else if (Kit_Eq(jumpnow, 2)) {
        KV(image_speed) = 0;
        const bool spin = Kit_Eq(KS(stompstyle), 1);
        if (throws && Kit_Gt(KS(firing), 0)) {
            KV(sprite_index) = s.airshoot;
            if (form == Form::Ninja) NinjaThrowFrame(self, other);
        } else if (frog) {
            KV(sprite_index) = spin ? s.warp : s.jump;
            KV(image_speed) = spin ? kSpin : 0;
        } else if (Kit_Lt(RunMeter(), kRunMeterFull) || spin) {
            if (spin) {
                KV(sprite_index) = s.warp;
                KV(image_speed) = kSpin;
            } else if (form == Form::Bee) {
                // The bee's wings beat only while it flies.
                KV(sprite_index) = s.jump;
                if (Kit_Ne(KS(isfloating), 1)) KV(image_index) = 0;
                else KV(image_speed) = kPaddle;
            } else {
                KV(sprite_index) = s.jump;
                KV(image_speed) = kSpin;
            }
        } else {
            KV(sprite_index) = s.runjump;
        }
        if (!frog && Kit_Eq(KS(isswim), 1)) {
            KV(sprite_index) = s.swim;
            KV(image_speed) = 0;
            KV(image_index) = Kit_Lt(KV(vspeed), 0) ? 1 : 0;
        }
    }
    // The frog swims freely at any movement state, facing where it goes.
    if (frog && Kit_Eq(KS(isswim), 1)) {
        const double tavik = KS(tavik);
        if (Kit_Eq(tavik, 0)) KV(sprite_index) = KR(spr_pelko_frog_swim);
        else if (Kit_Eq(tavik, 1)) KV(sprite_index) = KR(spr_pelko_frog_swim2);
        else if (Kit_Eq(tavik, 2)) KV(sprite_index) = KR(spr_pelko_frog_swim3);
        KV(image_speed) = Kit_Eq(KS(swimtype), 1) ? kPaddle : 0;
    }
}

void CarryingPose(Instance* self, [[maybe_unused]] Instance* other, Form form, const HeroFormSprites& s) {
    const double jumpnow = KS(jumpnow);
    if (Kit_Eq(jumpnow, 0)) {
        KV(image_speed) = 0;
        KV(image_index) = 0;
    } else if (Kit_Eq(jumpnow, 1)) {
        KV(image_speed) = form == Form::Frog ? kPaddle : KV(hspeed) / 10;
    } else if (Kit_Eq(jumpnow, 2)) {
        KV(image_speed) = 0;
        KV(image_index) = 2;
    }
    KV(sprite_index) = s.hold;
}

// The looping skid sound plays exactly as long as the skid sprite shows.
void SkidSound(Instance* self, Instance* other, const HeroFormSprites& s) {
    if (Kit_Eq(KV(sprite_index), s.skid)) {
        if (Kit_Eq(KS(skidnow), 0)) {
            KS(skidnow) = 1;
            KB(audio_play_sound, KR(snd_skid), 0, 1);
        }
    } else if (Kit_Eq(KS(skidnow), 1)) {
        KB(audio_stop_sound, KR(snd_skid));
        KS(skidnow) = 0;
    }
}

// The pose of a form at the end of the step, from what the step left.
void FormPose(Instance* self, Instance* other, Form form, double state) {
    HeroFormSprites s;
    HeroForm_Sprites(state, s);
    if (form == Form::Fire) {
        // A throw the ninja left unfinished when the costume changed runs out
        // as it would have, so the fire set is not caught in the throw (and
        // kept from ducking) for the rest of the room.
        if (Kit_Eq(KS(firing), 1)) {
            if (!FootballWaits(self, other)) KS(firing) = 0;
        } else if (Kit_Gt(KS(firing), 1)) {
            KS(firing) = KS(firing) - 1;
        }
    }
    if (form == Form::Ninja && Kit_Gt(KS(firing), 0)) KS(firing) = KS(firing) - 1;
    if (form == Form::Frog && Kit_Eq(KS(isduck), 1)) KS(isduck) = 0; // the frog never ducks

    const double holding = KS(holding);
    if (Kit_Eq(holding, 0)) EmptyHandedPose(self, other, form, s);
    else if (Kit_Eq(holding, 2)) CarryingPose(self, other, form, s);
    // Riding the shoe (holding 3), the shoe draws the hero: the sprite stays.

    if (Kit_Eq(KS(jumpnow), 3)) {
        KV(image_speed) = Kit_Ne(KV(speed), 0) ? kPaddle : 0;
        KV(sprite_index) = s.climb;
    }
    KV(mask_index) = KR(spr_bigmask);
    if (form != Form::Frog) SkidSound(self, other, s);
    KS(isjump) = Kit_Eq(KS(jumpnow), 2) ? 1 : 0;
    if (Kit_Eq(KS(iamkicking), 1)) KV(sprite_index) = s.kick;

    if (form == Form::Ninja && Kit_Eq(KS(jumpnow), 4)) {
        KV(sprite_index) = KR(spr_pelko_ninja_wallclimb);
        KV(image_speed) = Kit_Ne(KV(vspeed), 0) ? kPaddle : 0;
    }
    if (form == Form::Frog) {
        if (Kit_Eq(KS(skidnow), 1)) KS(skidnow) = 0;
        if (Kit_True(KB(audio_is_playing, KR(snd_skid)))) KB(audio_stop_sound, KR(snd_skid));
    }
}

// Ducking: only the lower half of the hero collides.
void DuckPose(Instance* self, Instance* other) {
    KV(mask_index) = KR(spr_smallmask);
    KS(isjump) = Kit_Eq(KS(jumpnow), 2) ? 1 : 0;
    const double state = KG(state);
    HeroFormSprites s;
    if (HeroForm_Sprites(state, s) && s.duck >= 0) KV(sprite_index) = s.duck;
    // Once its football is kicked or gone, the fire set may place another.
    if (Kit_Eq(state, 2) && !FootballWaits(self, other)) KS(football) = 0;
    if (Kit_True(KB(audio_is_playing, KR(snd_skid)))) KB(audio_stop_sound, KR(snd_skid));
}

} // namespace
} // namespace poses

KIT_EVENT(36, obj_pelko, Step, 2) {
    const double state = KG(state);
    if (Kit_Eq(state, 6)) {
        KB(event_user, 10);
        return;
    }
    const double isduck = KS(isduck);
    if (Kit_Eq(isduck, 0)) {
        if (Kit_Eq(state, 1)) KB(event_user, 6);
        else if (Kit_Eq(state, 2)) KB(event_user, 7);
        else if (Kit_Eq(state, 3)) KB(event_user, 8);
        else if (Kit_Eq(state, 11)) KB(event_user, 11);
        else if (Kit_Eq(state, 12)) KB(event_user, 9);
    } else if (Kit_Eq(isduck, 1)) {
        poses::DuckPose(self, other);
    }
}

KIT_EVENT(49, obj_pelko, Other, 16) { poses::FormPose(self, other, poses::Form::Big, 1); }
KIT_EVENT(50, obj_pelko, Other, 17) { poses::FormPose(self, other, poses::Form::Fire, 2); }
KIT_EVENT(51, obj_pelko, Other, 18) { poses::FormPose(self, other, poses::Form::Hammer, 3); }
KIT_EVENT(52, obj_pelko, Other, 19) { poses::FormPose(self, other, poses::Form::Bee, 12); }
KIT_EVENT(53, obj_pelko, Other, 20) { poses::FormPose(self, other, poses::Form::Frog, 6); }
KIT_EVENT(54, obj_pelko, Other, 21) { poses::FormPose(self, other, poses::Form::Ninja, 11); }
