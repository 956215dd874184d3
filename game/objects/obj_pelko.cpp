// The hero: the one object the player steers. Its step picks the movement
// routine of its movement state; its end step picks the pose of its form.
#include "Game.h"

// ---- frame: create, step, alarms, room start and end, destroy, draw ----

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBlinkAlpha = 0.4;
constexpr double kBlinkSteps = 4;
constexpr double kPuffSteps = 8;       // a skidding hero leaves a puff this often
constexpr double kStarSteps = 4;       // one colour of the star cycle lasts this long
constexpr double kHighest = -48;       // the hero is held at least this high in the room

// The next air bubble comes 24 to 120 steps after the last.
double BubbleWait(Instance* self, Instance* other) { return 24 + KB(random, 96); }

// A puff of skid smoke at (x, y), in front of the hero's feet.
void SkidPuff(Instance* self, Instance* other, double x, double y) { KS(ID) = Smoke_SkidPuff(self, other, x, y); }

// The looping sounds the hero started end with it.
void StopLoops(Instance* self, Instance* other) {
    if (Kit_Eq(KS(skidnow), 1)) KB(audio_stop_sound, KR(snd_skid));
    if (Kit_Eq(KS(swimtype), 1)) KB(audio_stop_sound, KR(snd_swim));
    if (Kit_Eq(KS(floatnow), 1)) KB(audio_stop_sound, KR(snd_spin));
}

} // namespace

KIT_EVENT(obj_pelko, Create, 0) {
    KV(gravity) = 0.25;
    KS(word) = 0;
    KS(jumpnow) = 0;
    KS(direct) = 1;
    KS(holding) = 0;
    KS(isrun) = 0;
    KS(isjump) = 0;
    KS(skidnow) = 0;
    KS(isswim) = 0;
    KS(hitpoint) = 0;
    KS(isduck) = 0;
    KS(invincible) = 0;
    KS(kk) = 0;
    KS(iamkicking) = 0;
    KS(canturn) = 0;
    KS(stompstyle) = 0;
    KS(tavik) = 0;
    KS(swimtype) = 0;
    KS(noisy) = 0;
    KS(mycolor) = kWhite;
    KV_AT(alarm, 9) = BubbleWait(self, other);
    KS(isfloating) = 0;
    KS(floatnow) = 0;
    KS(beefly) = 0;
    KS(isslip) = 0;
    KS(firing) = 0;
    KS(football) = 0;
    KV_AT(alarm, 5) = kPuffSteps;
    // What the hero carried out of the last room it carries on.
    if (Kit_Gt(KG(shallihold), 0)) {
        KS(holding) = KG(shallihold);
        KG(shallihold) = 0;
    }
}

KIT_EVENT(obj_pelko, Destroy, 0) { StopLoops(self, other); }

KIT_EVENT(obj_pelko, Alarm, 1) {
    KV(image_alpha) = kBlinkAlpha;
    KV_AT(alarm, 2) = kBlinkSteps;
}

KIT_EVENT(obj_pelko, Alarm, 2) {
    KV(image_alpha) = 1;
    if (Kit_Eq(KS(invincible), 1)) KV_AT(alarm, 1) = kBlinkSteps;
}

KIT_EVENT(obj_pelko, Alarm, 3) { KS(invincible) = 0; }

KIT_EVENT(obj_pelko, Alarm, 4) { KS(kk) = 0; }

KIT_EVENT(obj_pelko, Alarm, 5) {
    if (Kit_Eq(KS(skidnow), 1)) {
        if (Kit_Eq(KS(direct), -1)) SkidPuff(self, other, KV(x) - 8, KV(y) + 24);
        if (Kit_Eq(KS(direct), 1)) SkidPuff(self, other, KV(x) + 1, KV(y) + 24);
    }
    KV_AT(alarm, 5) = kPuffSteps;
}

KIT_EVENT(obj_pelko, Alarm, 6) { KS(iamkicking) = 0; }

// Under water a bubble rises now and then in front of the face.
KIT_EVENT(obj_pelko, Alarm, 9) {
    if (Kit_Eq(KS(isswim), 1))
        KB(instance_create, KV(x) - 2 + KS(direct) * 6, KV(bbox_top) + 7, KR(obj_bubble));
    KV_AT(alarm, 9) = BubbleWait(self, other);
}

// While star power lasts the hero cycles through its colours; after it, white.
KIT_EVENT(obj_pelko, Alarm, 10) {
    CLocal newstar; // the first star power's, 0 when there is none
    Kit_GetSlotOn(KR(obj_invincibility), KSLOT(newstar), newstar);
    const bool star = KEXISTS(KR(obj_invincibility)) && Kit_Eq(newstar.Real(), 0);
    if (star) {
        KV_AT(alarm, 10) = kStarSteps;
        // The count only ever runs 0 to 5; anything else set from outside starts it over.
        KS(mycolor) = Star_NextColour(self, other);
    } else {
        KS(noisy) = 0;
        KS(mycolor) = kWhite;
    }
}

KIT_EVENT(obj_pelko, Step, 0) {
    if (Kit_Lt(KV(y), kHighest)) {
        KV(y) = kHighest;
    } else if (Kit_Gt(KV(bbox_top), KV(room_height))) {
        // Fallen out of the room: the dead hero takes over at its bottom edge.
        KB(instance_create, KV(x), KV(room_height) - 32, KR(obj_deadpelko));
        KB(instance_destroy);
    }
    // The movement of the movement state, even in the step the hero fell out.
    if (Kit_Eq(KS(isswim), 0)) {
        const double jumpnow = KS(jumpnow);
        if (Kit_Lt(jumpnow, 3)) KB(event_user, 2);
        else if (Kit_Eq(jumpnow, 3)) KB(event_user, 4);
        else if (Kit_Eq(jumpnow, 4)) KB(event_user, 5);
    } else {
        KB(event_user, 3);
    }
}

// After a room warp the hero arrives where the warp said, standing or out of
// a pipe or cannon, when the traveller takes over.
KIT_EVENT(obj_pelko, Other, 4) {
    if (!Kit_Eq(KG(postchange), 1)) return;
    if (Kit_Eq(KG(posttype), 0)) {
        KV(x) = KG(postx).Get();
        KV(y) = KG(posty).Get();
    }
    if (Kit_Eq(KG(posttype), 1)) {
        KB(instance_create, KG(postx), KG(posty), KR(obj_warppelko));
        KB(instance_destroy);
    }
    KG(postchange) = 0;
}

KIT_EVENT(obj_pelko, Other, 5) { StopLoops(self, other); }

// Drawn at a whole column, facing its way, in its colour.
KIT_EVENT(obj_pelko, Draw, 0) {
    KB(draw_sprite_ext, KV(sprite_index), std::floor(KV(image_index).Real()), KB(round, KV(x)), KV(y), KS(direct), 1,
       0, KS(mycolor), KV(image_alpha));
}

// ---- keys and landing ----

namespace {

// Falling onto ground or a slope ends the fall and the jump, and a new
// stomp chain and flight budget begin.
void Land(Instance* self) {
    KV(vspeed) = 0;
    KV(gravity) = 0;
    KS(jumpnow) = Kit_Eq(KV(hspeed), 0) ? 0 : 1;
    if (Kit_Eq(KS(word), 2)) KS(word) = 0;
    KS(hitpoint) = 0;
    KS(beefly) = 0;
}

} // namespace

// Ground is stood on only from above: the feet less than 5 pixels into its top.
KIT_EVENT(obj_pelko, Collision, 8) {
    if (!Kit_Lt(KV(y), KV_OF(other, y) - 27) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = KV_OF(other, y) - 32;
    Land(self);
}

// The slopes themselves keep the hero on their surface.
KIT_EVENT(obj_pelko, Collision, 140) {
    if (Kit_Gt(KV(vspeed), 0)) Land(self);
}

// Duck, on the ground with empty hands, unless a frog, spinning or just
// having thrown.
KIT_EVENT(obj_pelko, Keyboard, 40) {
    const double state = KG(state);
    if (Kit_Gt(state, 0) && !Kit_Eq(state, 6) && Kit_Lt(KS(jumpnow), 2) && Kit_Eq(KS(isduck), 0) &&
        Kit_Eq(KS(holding), 0) && Kit_Eq(KS(stompstyle), 0) && Kit_Eq(KS(firing), 0)) {
        KS(isduck) = 1;
        KS(skidnow) = 0;
    }
}

// Catch hold of a climbable area, from the ground or in the air.
KIT_EVENT(obj_pelko, Keyboard, 38) {
    if (Rect_Meets(self, other, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom), KR(obj_climb), false) &&
        Kit_Eq(KS(holding), 0) && Kit_Lt(KS(jumpnow), 3) && Kit_Eq(KS(isduck), 0) && Kit_Eq(KS(isswim), 0)) {
        KS(jumpnow) = 3;
        KV(gravity) = 0;
        KV(speed) = 0;
    }
}

// Down on a slope, with nothing flat under the feet, starts a slide.
KIT_EVENT(obj_pelko, KeyPress, 40) {
    if (!Kit_Eq(KS(holding), 0) || !Kit_Eq(KG(shoestate), 0) || !Kit_Eq(KS(isswim), 0) ||
        KEXISTS(KR(obj_licker)))
        return;
    const double left = KV(bbox_left), right = KV(bbox_right), feet = KV(bbox_bottom);
    if (Rect_Meets(self, other, left, feet, right, feet + 3, KR(obj_slopeparent), true) &&
        !Rect_Meets(self, other, left, feet, right, feet + 3, KR(obj_solidtop), false) && Kit_Lt(KS(jumpnow), 2))
        KB(instance_create, KV(x), KV(y), KR(obj_slider));
}

// Ctrl attacks in the fire set, the hammer set and the ninja form; carrying,
// spinning, a held camera or something of its own under the key (a
// carryable, a villager, the balloon) keeps it from them. Climbing, it punches.
KIT_EVENT(obj_pelko, KeyPress, 17) {
    CLocal docamera; // 0 without a camera
    Kit_GetSlotOn(KR(obj_camera), KSLOT(docamera), docamera);
    const double x = KV(x), y = KV(y);
    const bool free = Kit_Eq(KS(holding), 0) && !Kit_Eq(KS(jumpnow), 3) && !KPLACE(x, y, KR(obj_holdparent)) &&
                      !KPLACE(x, y, KR(obj_npc)) && !KPLACE(x, y, KR(obj_balloon)) && Kit_Eq(KS(stompstyle), 0) &&
                      Kit_Eq(docamera.Real(), 0);
    if (!free) {
        if (Kit_Eq(KS(jumpnow), 3) && Kit_Eq(KS(kk), 0)) {
            KS(kk) = 1;
            KB(audio_play_sound, KR(snd_bump), 0, 0);
            KV_AT(alarm, 4) = 2;
        }
        return;
    }
    const double state = KG(state);
    const bool upright = Kit_Eq(KS(isduck), 0);
    if (Kit_Eq(state, 2) && !KEXISTS(KR(obj_football)) && Kit_Eq(KS(isduck), 1) && Kit_Eq(KS(football), 0)) {
        KS(football) = 1;
        KB(instance_create, x, y + 16, KR(obj_football));
    } else if (Kit_Eq(state, 3) && !KEXISTS(KR(obj_licker)) && Kit_Eq(KG(shoestate), 0) && upright) {
        KB(instance_create, x, y, KR(obj_licker));
    } else if (Kit_Eq(state, 11) && Kit_Le(KB(instance_number, KR(obj_shuriken)), 1) && upright &&
               !Kit_Eq(KS(jumpnow), 4)) {
        KS(firing) = 9;
        KB(instance_create, x, y + 20, KR(obj_shuriken));
    }
}

// ---- damage and stomp bounce (user events 0 and 1) ----

namespace damage {
namespace {

constexpr double kShielded = 120; // steps of blinking, unhurtable, after a hit
constexpr double kRiding = 2;     // shoestate while the hero rides the shoe
constexpr double kBounceHeld = -6.5, kBounce = -4;

void Play(Instance* self, Instance* other, const ResourceLinkRecord& sound) {
    KB(audio_play_sound, sound.index, 0, 0);
}

} // namespace
} // namespace damage

// Hurt: the shoe goes first, then a point of health; the last point is the
// hero's life. The callers decide whether the hero can be hurt at all.
KIT_EVENT(obj_pelko, Other, 10) {
    using namespace damage;
    if (Kit_Eq(KG(shoestate), kRiding)) {
        KG(shoestate) = 0;
        KS(invincible) = 1;
        KV(visible) = 1; // the shoe had hidden the hero
        KS(stompstyle) = 0;
        Play(self, other, kr_snd_magic);
        Play(self, other, kr_snd_ow);
        KB(instance_create, KV(x), KV(y) + 16, KR(obj_statuesmoke));
        KIT_WITH(KR(obj_hobrinshoe)) KB(instance_destroy);
    } else if (Kit_Eq(KG(hp), 1)) {
        // The dead hero plays the sounds of the death.
        KG(hp) = 0;
        KB(instance_create, KV(x), KV(y), KR(obj_deadpelko));
        KB(instance_destroy);
        return;
    } else {
        KG(hp) -= 1;
        KS(invincible) = 1;
        Play(self, other, kr_snd_warp);
        Play(self, other, kr_snd_ow);
    }
    KV_AT(alarm, 3) = kShielded;
    KV_AT(alarm, 1) = 1;
}

// Bounced off something stomped: higher with the jump key held, and the
// held key no longer lengthens it. A sliding hero slides on.
KIT_EVENT(obj_pelko, Other, 11) {
    using namespace damage;
    if (KEXISTS(KR(obj_slider))) return;
    KV(vspeed) = KKEY(kKeyShift) ? kBounceHeld : kBounce;
    KS(word) = 2;
}

// ---- walking, running, jumping and collision resolution (user event 2) ----

namespace {

constexpr double kWalkMax = 1.5, kRunMax = 3, kFrogMax = 1.5, kFlyMax = 1;
constexpr double kAccel = 0.06, kSkid = 0.075, kSlipAccel = 0.04;
constexpr double kFriction = 0.05, kSlipFriction = 0.025, kOverLimit = 0.025, kDuckFriction = 0.05;
constexpr double kRunning = 2.8;        // faster than this either way is running
constexpr double kFallMax = 3;
constexpr double kJumpRun = -4.5, kJumpStand = -3.85, kJumpWalk = -4.05;
constexpr double kGravityFall = 0.3, kGravityHeld = 0.1;
constexpr double kBeeBudget = 128, kBeeStart = 8, kBeeSink = 0.5, kBeeRise = -1.5, kBeeDrag = 0.1;
constexpr double kSplashDepth = -6;
constexpr double kFrog = 6, kNinja = 11, kBee = 12;

bool At(Instance* self, Instance* other, double x, double y, int32_t object) {
    return Kit_True(KB(collision_point, x, y, object, 0.0, 0.0));
}

// Coming into the water from above: his feet in it, his top still out.
bool AtTheSurface(Instance* self, Instance* other) {
    return At(self, other, KV(x), KV(y) + 33, KR(obj_swim)) && !At(self, other, KV(x), KV(y), KR(obj_swim));
}

// The splash puff at his feet, in front of the water; the one made as he
// slides down a wall into it keeps the smoke's own depth.
void Splash(Instance* self, Instance* other, bool inFront) {
    KS(ID) = KB(instance_create, KV(x) - 8, KV(y) + 17, KR(obj_smoke));
    KIT_WITH(KS(ID)) {
        KV(sprite_index) = KR(spr_splash);
        if (inFront) KV(depth) = kSplashDepth;
    }
}

// The hero's bounding box as it stands now; read again after every move.
struct SBox {
    double left, top, right, bottom;
};
SBox Box(Instance* self) {
    return {KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom)};
}

// Takes d off the speed toward 0, and clears what is left inside ±d.
double Brake(double speed, double d) {
    if (Kit_Gt(speed, 0)) speed -= d;
    else if (Kit_Lt(speed, 0)) speed += d;
    return Kit_Gt(speed, -d) && Kit_Lt(speed, d) ? 0 : speed;
}

// The upward speed of a jump by how fast the hero goes: a run, a walk, or
// no more than a step at a time.
double JumpSpeed(Instance* self, Instance* other) {
    if (Kit_Eq(KS(isrun), 1)) return kJumpRun;
    return Kit_Eq(KB(round, KV(hspeed) * 0.5), 0) ? kJumpStand : kJumpWalk;
}

void Sound(Instance* self, Instance* other, const ResourceLinkRecord& sound, bool loop = false) {
    KB(audio_play_sound, sound.index, 0, loop ? 1.0 : 0.0);
}

// On ground (or a slope) when the bottom row or the row under it meets it;
// moving upward counts as in the air.
void GroundContact(Instance* self, Instance* other) {
    const SBox b = Box(self);
    if (Rect_Meets(self, other, b.left, b.bottom, b.right, b.bottom + 1, KR(obj_solidtop), false) ||
        Rect_Meets(self, other, b.left, b.bottom, b.right, b.bottom + 1, KR(obj_slopeparent), false)) {
        KS(jumpnow) = Kit_Eq(KV(hspeed), 0) ? 0 : 1;
        if (Kit_Lt(KV(vspeed), 0)) KS(jumpnow) = 2;
    } else {
        KS(jumpnow) = 2;
    }
    KS(isslip) = Rect_Meets(self, other, b.left, b.bottom, b.right, b.bottom + 1, KR(obj_slippery), false) ? 1 : 0;
}

// The run key raises the limit, except for the frog on foot and the flying bee.
void SpeedLimit(Instance* self, Instance* other) {
    const double state = KG(state);
    if (KKEY(kKeyCtrl)) {
        if (Kit_Eq(state, kFrog) && Kit_Eq(KG(shoestate), 0)) {
            KS(varrun) = 0;
            KS(hspeedmax) = kFrogMax;
        } else {
            KS(varrun) = 1;
            KS(hspeedmax) = kRunMax;
        }
        if (Kit_Eq(state, kBee) && Kit_Eq(KS(isfloating), 1)) {
            KS(varrun) = 0;
            KS(hspeedmax) = kFlyMax;
        }
    } else {
        KS(varrun) = 0;
        KS(hspeedmax) = kWalkMax;
    }
}

// Jumping off the shoe: a spin, and the shoe lets go at its next alarm.
void SpinOffShoe(Instance* self, Instance* other) {
    KS(stompstyle) = 1;
    Sound(self, other, kr_snd_spin);
    if (Kit_Eq(KG(shoestate), 2)) CKitVarOn(KR(obj_hobrinshoe), kv_alarm, 1) = 1;
}

void JumpStart(Instance* self, Instance* other) {
    const bool pressed = Kit_True(KB(keyboard_check_pressed, kKeyShift));
    const bool up = KKEY(kKeyUp);
    const bool unducked = Kit_Eq(KS(isduck), 0);
    if (pressed && Kit_Eq(KS(word), 0) && !Kit_Gt(KV(vspeed), 0) && !KEXISTS(KR(obj_slider)) &&
        !KEXISTS(KR(obj_wallrunner)) && Kit_Eq(KS(isjump), 0)) {
        const bool frogOnFoot = Kit_Eq(KG(state), kFrog) && Kit_Eq(KG(shoestate), 0);
        KV(vspeed) = Kit_Eq(KS(isrun), 1) || frogOnFoot ? kJumpRun : JumpSpeed(self, other);
        if (up && unducked && Kit_Eq(KS(holding), 0)) {
            KS(stompstyle) = 1;
            Sound(self, other, kr_snd_spin);
        } else if (up && unducked && Kit_Eq(KG(shoestate), 2)) {
            SpinOffShoe(self, other);
        } else {
            Sound(self, other, kr_snd_jump);
        }
        KS(word) = 1;
    } else if (pressed && up && unducked && Kit_Gt(KG(shoestate), 0)) {
        // Off the shoe at any time, even falling.
        SpinOffShoe(self, other);
        KV(vspeed) = JumpSpeed(self, other);
        KS(word) = 1;
    }
}

// Ducking on the ground the hero only slides to a stop.
void DuckFriction(Instance* self) {
    if (!Kit_Eq(KS(isduck), 1) || !Kit_Eq(KS(isjump), 0)) {
        KS(canturn) = 0;
        return;
    }
    double h = KV(hspeed);
    if (Kit_Gt(h, 0)) h -= kDuckFriction;
    if (Kit_Lt(h, 0)) h += kDuckFriction;
    if (Kit_Gt(h, -kDuckFriction) && Kit_Lt(h, kDuckFriction)) h = 0;
    KV(hspeed) = h;
    KS(canturn) = 1;
}

// The ninja in the air, on foot, keeps facing the way it faced.
bool KeepsFacing(Instance* self) {
    return !Kit_Eq(KS(isjump), 0) && Kit_Eq(KG(state), kNinja) && Kit_Eq(KG(shoestate), 0);
}

void Steer(Instance* self, Instance* other) {
    if (!Kit_Eq(KS(canturn), 0)) return;
    const bool right = KKEY(kKeyRight), left = KKEY(kKeyLeft);
    const double limit = KS(hspeedmax);
    const bool slip = Kit_Eq(KS(isslip), 1);
    double h = KV(hspeed);
    if (right && !left) {
        if (Kit_Lt(h, limit)) {
            if (slip) {
                h += kSlipAccel;
            } else {
                if (Kit_Lt(h, 0)) h += kSkid;
                h += kAccel;
            }
        }
        if (!KeepsFacing(self)) KS(direct) = 1;
    } else if (left && !right) {
        if (Kit_Gt(h + limit, 0)) {
            if (slip) {
                h -= kSlipAccel;
            } else {
                if (Kit_Gt(h, 0)) h -= kSkid;
                h -= kAccel;
            }
        }
        if (!KeepsFacing(self)) KS(direct) = -1;
    } else if (Kit_Eq(KS(isjump), 0)) {
        h = Brake(h, slip ? kSlipFriction : kFriction);
    }
    // Above the limit on the ground, as after the run key is let go.
    if (Kit_Eq(KS(isjump), 0) && (Kit_Gt(h, limit) || Kit_Lt(h, -limit))) h = Brake(h, kOverLimit);
    KV(hspeed) = h;
}

// Light while the jump key is held and the hero still rises fast, heavy otherwise.
void Gravity(Instance* self) {
    if (!Kit_Eq(KS(jumpnow), 2)) return;
    if (Kit_Gt(KV(vspeed), -1) || !Kit_Eq(KS(word), 1)) {
        KV(gravity) = kGravityFall;
        if (Kit_Eq(KS(word), 1)) KS(word) = 2;
    } else {
        KV(gravity) = kGravityHeld;
    }
}

// Rising past a wall beside the body pushes the hero out of it.
void PushOutRising(Instance* self, Instance* other) {
    if (!Kit_Lt(KV(vspeed), 0)) return;
    for (SBox b = Box(self); Rect_Meets(self, other, b.right, b.top + 8, b.right, b.bottom - 1, KR(obj_solid), true);
         b = Box(self)) {
        KV(hspeed) = 0;
        KV(x) -= 1;
    }
    for (SBox b = Box(self); Rect_Meets(self, other, b.left, b.top + 8, b.left, b.bottom - 1, KR(obj_solid), true);
         b = Box(self)) {
        KV(hspeed) = 0;
        KV(x) += 1;
    }
}

// Whether the head meets a solid while rising; if so, the hero is pushed
// down out of it unless his feet stand on something.
bool HeadHitsCeiling(Instance* self, Instance* other) {
    SBox b = Box(self);
    if (!Kit_Lt(KV(vspeed), 0) || !Rect_Meets(self, other, b.left, b.top, b.right, b.top, KR(obj_solid), true)) return false;
    const bool footing = Rect_Meets(self, other, b.left, b.bottom - 1, b.right, b.bottom, KR(obj_solidtop), false) ||
                         Rect_Meets(self, other, b.left, b.bottom - 1, b.right, b.bottom, KR(obj_slopeparent), true);
    if (!footing) {
        for (; Rect_Meets(self, other, b.left, b.top + 1, b.right, b.top + 1, KR(obj_solid), true); b = Box(self))
            KV(y) += 1;
    }
    return true;
}

// The head meets a solid while rising: the jump is over.
void CeilingBump(Instance* self, Instance* other) {
    if (!HeadHitsCeiling(self, other)) return;
    Sound(self, other, kr_snd_bump);
    KV(vspeed) = 1;
    KS(word) = 2;
    KS(beefly) = kBeeBudget;
}

// Moving into a wall on side (1 right, -1 left) stops the hero flush with
// it; an overlap is undone unless the middle near the head is itself inside
// a solid.
void Wall(Instance* self, Instance* other, double side) {
    if (!Kit_Gt(KV(hspeed) * side, 0)) return;
    const auto edge = [&](const SBox& b) { return side > 0 ? b.right : b.left; };
    SBox b = Box(self);
    const double near = edge(b), beyond = near + side;
    if (!Rect_Meets(self, other, std::min(near, beyond), b.top + 4, std::max(near, beyond), b.bottom - 1, KR(obj_solid),
               true))
        return;
    KV(hspeed) = 0;
    for (;; b = Box(self)) {
        if (!Rect_Meets(self, other, edge(b), b.top + 4, edge(b), b.bottom - 1, KR(obj_solid), true) ||
            At(self, other, KV(x), b.top + 4, KR(obj_solid)))
            break;
        KV(x) -= side;
    }
}

// Walking into a slope carries the hero up onto its surface.
void SlopeLift(Instance* self, Instance* other) {
    for (SBox b = Box(self); Rect_Meets(self, other, b.left, b.top, b.right, b.bottom, KR(obj_slopeparent), true);
         b = Box(self))
        KV(y) -= 1;
}

void RunFlag(Instance* self) {
    const double h = KV(hspeed);
    KS(isrun) = Kit_Gt(h, kRunning) || Kit_Lt(h, -kRunning) ? 1 : 0;
    if (!Kit_Eq(KS(stompstyle), 0)) KS(isrun) = 0;
}

// Into the water: the swimming movement takes over from the next step; a
// dive from above splashes at the surface.
void EnterWater(Instance* self, Instance* other) {
    const SBox b = Box(self);
    if (!Rect_Meets(self, other, b.left, b.top, b.right, b.bottom, KR(obj_swim), false)) return;
    KS(isswim) = 1;
    if (Kit_Gt(KV(vspeed), 0)) KV(vspeed) = 0;
    if (AtTheSurface(self, other)) Splash(self, other, true);
    KS(isfloating) = 0;
}

void EndDuck(Instance* self, Instance* other) {
    if (Kit_Eq(KS(isduck), 1) && !KKEY(kKeyDown) && Kit_Eq(KS(isjump), 0) && Kit_Eq(KS(football), 0))
        KS(isduck) = 0;
}

void EndSpin(Instance* self) {
    if (!Kit_Eq(KS(stompstyle), 0) && Kit_Eq(KS(isjump), 0) && Kit_Eq(KS(word), 0)) KS(stompstyle) = 0;
    if (!Kit_Eq(KS(stompstyle), 0) && !Kit_Eq(KS(holding), 0)) KS(stompstyle) = 0;
}

// The bee holds itself up with the jump key while its budget lasts.
void BeeFlight(Instance* self, Instance* other) {
    const bool flies = Kit_Eq(KG(state), kBee) && Kit_Lt(KS(beefly), kBeeBudget) && Kit_Eq(KS(isjump), 1) &&
                       Kit_Eq(KS(stompstyle), 0) && Kit_Eq(KS(isduck), 0) && Kit_Eq(KG(shoestate), 0) &&
                       KKEY(kKeyShift);
    if (!flies) {
        KS(isfloating) = 0;
    } else if (Kit_Gt(KV(vspeed), 0)) {
        KV(vspeed) = kBeeSink;
        KS(isfloating) = 1;
        KS(beefly) += kBeeStart;
        const SBox b = Box(self);
        if (!Rect_Meets(self, other, b.left, b.top, b.right, b.top, KR(obj_solid), true)) KV(vspeed) = kBeeRise;
    } else if (Kit_Eq(KS(isfloating), 1)) {
        KV(vspeed) = kBeeRise;
        KS(beefly) += 1;
        if (Kit_Gt(KV(hspeed), kFlyMax)) KV(hspeed) -= kBeeDrag;
        if (Kit_Lt(KV(hspeed), -kFlyMax)) KV(hspeed) += kBeeDrag;
    } else {
        KS(isfloating) = 0;
    }
    if (Kit_Eq(KS(isfloating), 1) && Kit_Eq(KS(floatnow), 0)) {
        KS(floatnow) = 1;
        Sound(self, other, kr_snd_spin, true);
    } else if (Kit_Eq(KS(isfloating), 0) && Kit_Eq(KS(floatnow), 1)) {
        KB(audio_stop_sound, KR(snd_spin));
        KS(floatnow) = 0;
    }
}

// The falling ninja catches the wall it faces with that arrow held.
void WallCling(Instance* self, Instance* other) {
    if (!Kit_Eq(KG(state), kNinja) || !Kit_Gt(KV(vspeed), 0) || !Kit_Eq(KS(isjump), 1) || !Kit_Eq(KS(isduck), 0) ||
        !Kit_Eq(KS(holding), 0))
        return;
    const auto cling = [&] {
        KS(jumpnow) = 4;
        KV(vspeed) = 0;
        KV(gravity) = 0;
    };
    SBox b = Box(self);
    if (KKEY(kKeyRight) &&
        Rect_Meets(self, other, b.right, b.top + 4, b.right + 1, b.bottom - 1, KR(obj_solid), true) &&
        Kit_Eq(KS(direct), 1))
        cling();
    b = Box(self);
    if (KKEY(kKeyLeft) &&
        Rect_Meets(self, other, b.left - 1, b.top + 4, b.left, b.bottom - 1, KR(obj_solid), true) &&
        Kit_Eq(KS(direct), -1))
        cling();
}

double Thousandths(Instance* self, Instance* other, double v) { return KB(round, v * 1000) / 1000; }

} // namespace

KIT_EVENT(obj_pelko, Other, 12) {
    GroundContact(self, other);
    if (Kit_Gt(KV(vspeed), kFallMax)) KV(vspeed) = kFallMax;
    SpeedLimit(self, other);
    JumpStart(self, other);
    if (Kit_True(KB(keyboard_check_released, kKeyShift)) && Kit_Eq(KS(word), 1)) KS(word) = 2;
    DuckFriction(self);
    Steer(self, other);
    Gravity(self);
    PushOutRising(self, other);
    CeilingBump(self, other);
    Wall(self, other, 1);
    Wall(self, other, -1);
    SlopeLift(self, other);
    RunFlag(self);
    EnterWater(self, other);
    EndDuck(self, other);
    EndSpin(self);
    BeeFlight(self, other);
    WallCling(self, other);
    if (Kit_Eq(KG(shoestate), 2)) KS(stompstyle) = 1;
    KV(hspeed) = Thousandths(self, other, KV(hspeed));
    KV(x) = Thousandths(self, other, KV(x));
}

// ---- swimming (user event 3) ----

namespace swim {
namespace {

constexpr double kSinkMax = 1.5;
constexpr double kStrokeUp = -3.5, kStrokeDown = -1, kStroke = -2.5;
constexpr double kTurn = 0.075, kAccel = 0.06, kDrag = 0.05;
constexpr double kBottomMax = 0.5, kSwimMax = 1.5, kGravity = 0.125;
constexpr double kPaddle = 0.5, kPaddleMax = 1.5;
constexpr double kJumpOut = -3.85;

// The frog with empty hands paddles freely; everyone else swims in strokes.
bool FreeSwimmer(Instance* self, [[maybe_unused]] Instance* other) {
    return Kit_Eq(KG(state), kFrog) && !Kit_Gt(KS(holding), 0);
}

// The frog's looping paddle sound, started once.
void PaddleSound(Instance* self, Instance* other) {
    if (!Kit_Eq(KS(swimtype), 0)) return;
    KS(swimtype) = 1;
    Sound(self, other, kr_snd_swim, true);
}

void Strokes(Instance* self, Instance* other) {
    const SBox b = Box(self);
    const bool bottom = Rect_Meets(self, other, b.left, b.bottom, b.right, b.bottom + 1, KR(obj_solidtop), false) ||
                        Rect_Meets(self, other, b.left, b.bottom, b.right, b.bottom + 1, KR(obj_slopeparent), true);
    KS(jumpnow) = !bottom ? 2 : Kit_Eq(KV(hspeed), 0) ? 0 : 1;
    if (Kit_Gt(KV(vspeed), kSinkMax)) KV(vspeed) = kSinkMax;
    if (Kit_True(KB(keyboard_check_pressed, kKeyShift)) && !KEXISTS(KR(obj_slider))) {
        if (KKEY(kKeyUp)) KV(vspeed) = kStrokeUp;
        else if (KKEY(kKeyDown) && Kit_Eq(KS(isduck), 0)) KV(vspeed) = kStrokeDown;
        else KV(vspeed) = kStroke;
        Sound(self, other, kr_snd_swim);
        KS(word) = 1;
    }
    KS(canturn) = Kit_Eq(KS(isduck), 1) && Kit_Eq(KS(isjump), 0) ? 1 : 0;
    const bool right = KKEY(kKeyRight), left = KKEY(kKeyLeft), steers = Kit_Eq(KS(canturn), 0);
    double h = KV(hspeed);
    if (right && !left && steers) {
        if (Kit_Lt(h, 0)) h += kTurn;
        h += kAccel;
        KS(direct) = 1;
    } else if (left && !right && steers) {
        if (Kit_Gt(h, 0)) h -= kTurn;
        h -= kAccel;
        KS(direct) = -1;
    } else {
        h = Brake(h, kDrag);
    }
    const double limit = Kit_Eq(KS(jumpnow), 2) ? kSwimMax : kBottomMax;
    KV(hspeed) = std::clamp(h, -limit, limit);
    if (Kit_Eq(KS(jumpnow), 2)) KV(gravity) = kGravity;
    // The frog's paddle sound ends as soon as it swims in strokes.
    if (Kit_Eq(KS(swimtype), 1)) {
        KS(swimtype) = 0;
        KB(audio_stop_sound, KR(snd_swim));
    }
}

// Up wins over down and left over right; no key, no drift.
void Paddle(Instance* self, Instance* other) {
    if (KKEY(kKeyUp)) {
        KV(vspeed) -= kPaddle;
        KS(tavik) = 1;
        PaddleSound(self, other);
    } else if (KKEY(kKeyDown)) {
        KV(vspeed) += kPaddle;
        KS(tavik) = 2;
        PaddleSound(self, other);
    } else {
        KV(vspeed) = 0;
    }
    if (KKEY(kKeyLeft)) {
        KV(hspeed) -= kPaddle;
        KS(tavik) = 0;
        KS(direct) = -1;
        PaddleSound(self, other);
    } else if (KKEY(kKeyRight)) {
        KV(hspeed) += kPaddle;
        KS(tavik) = 0;
        KS(direct) = 1;
        PaddleSound(self, other);
    } else {
        KV(hspeed) = 0;
    }
    if (Kit_Eq(KV(speed), 0) && Kit_Eq(KS(swimtype), 1)) {
        KS(swimtype) = 0;
        KB(audio_stop_sound, KR(snd_swim));
    }
    if (Kit_Gt(KV(vspeed), kPaddleMax)) KV(vspeed) = kPaddleMax;
    if (Kit_Gt(KV(hspeed), kPaddleMax)) KV(hspeed) = kPaddleMax;
    if (Kit_Lt(KV(vspeed), -kPaddleMax)) KV(vspeed) = -kPaddleMax;
    if (Kit_Lt(KV(hspeed), -kPaddleMax)) KV(hspeed) = -kPaddleMax;
    if (!Kit_Eq(KV(gravity), 0)) KV(gravity) = 0;
    if (Kit_Eq(KS(jumpnow), 2) || Kit_Eq(KS(jumpnow), 0)) KS(jumpnow) = 1;
    KS(isduck) = 0;
}

// The head meets a solid while rising: the hero sinks again, except the
// free-swimming frog, who only stops rising by the key.
void Ceiling(Instance* self, Instance* other) {
    if (!HeadHitsCeiling(self, other)) return;
    if (!FreeSwimmer(self, other)) {
        Sound(self, other, kr_snd_bump);
        KV(vspeed) = 1;
    }
    KS(word) = 2;
}

// Out of the water with a splash, jumping out when the jump key is held.
void LeaveWater(Instance* self, Instance* other) {
    const SBox b = Box(self);
    if (Rect_Meets(self, other, b.left, b.top, b.right, b.bottom, KR(obj_swim), false)) return;
    KS(isswim) = 0;
    KS(word) = 0;
    Splash(self, other, true);
    if (KKEY(kKeyShift)) {
        KV(vspeed) = kJumpOut;
        KS(word) = 1;
    }
    if (Kit_Eq(KG(state), kFrog) && Kit_Eq(KS(swimtype), 1)) {
        KS(swimtype) = 0;
        KB(audio_stop_sound, KR(snd_swim));
    }
    KS(beefly) = 0;
}

} // namespace
} // namespace swim

KIT_EVENT(obj_pelko, Other, 13) {
    using namespace swim;
    if (!Kit_Eq(KS(stompstyle), 0) && Kit_Lt(KG(shoestate), 2)) KS(stompstyle) = 0;
    if (Kit_Eq(KS(floatnow), 1)) KB(audio_stop_sound, KR(snd_spin));
    if (FreeSwimmer(self, other)) Paddle(self, other);
    else Strokes(self, other);
    PushOutRising(self, other);
    Ceiling(self, other);
    Wall(self, other, 1);
    Wall(self, other, -1);
    SlopeLift(self, other);
    KS(isrun) = 0;
    LeaveWater(self, other);
    EndDuck(self, other);
    KV(hspeed) = Thousandths(self, other, KV(hspeed));
    KV(x) = Thousandths(self, other, KV(x));
}

// ---- climbing and the ninja's wall cling (user events 4 and 5) ----

namespace climb {
namespace {

constexpr double kStep = 0.5, kMax = 1;
constexpr double kJumpOff = -3.75;
constexpr double kWallJump = 1.5;

// Each arrow adds half a pixel a step up to 1; the first of the pair wins,
// and neither held stops the hero in that axis.
double Axis(Instance* self, [[maybe_unused]] Instance* other, double speed, int32_t first, int32_t second) {
    if (KKEY(first)) speed -= kStep;
    else if (KKEY(second)) speed += kStep;
    else speed = 0;
    return speed;
}

void StopBuzz(Instance* self, [[maybe_unused]] Instance* other) {
    if (!Kit_Eq(KS(stompstyle), 0)) KS(stompstyle) = 0;
    if (Kit_Eq(KS(floatnow), 1)) KB(audio_stop_sound, KR(snd_spin));
}

bool JumpPressed(Instance* self, [[maybe_unused]] Instance* other) {
    return Kit_True(KB(keyboard_check_pressed, kKeyShift));
}

void JumpOff(Instance* self, Instance* other) {
    KV(vspeed) = kJumpOff;
    Sound(self, other, kr_snd_jump);
    KS(word) = 1;
    KS(jumpnow) = 2;
}

// Climbing up under a solid stops there, the held part of any jump over.
void Ceiling(Instance* self, Instance* other) {
    const SBox b = Box(self);
    if (Kit_Lt(KV(vspeed), 0) && Rect_Meets(self, other, b.left, b.top - 1, b.right, b.top, KR(obj_solid), true)) {
        KV(vspeed) = 0;
        KS(word) = 2;
    }
}

} // namespace
} // namespace climb

KIT_EVENT(obj_pelko, Other, 14) {
    using namespace climb;
    if (Kit_Eq(KS(isduck), 1)) KS(isduck) = 0;
    StopBuzz(self, other);
    KV(hspeed) = Axis(self, other, KV(hspeed), kKeyLeft, kKeyRight);
    KV(vspeed) = Axis(self, other, KV(vspeed), kKeyUp, kKeyDown);
    if (Kit_Gt(KV(vspeed), kMax)) KV(vspeed) = kMax;
    if (Kit_Gt(KV(hspeed), kMax)) KV(hspeed) = kMax;
    if (Kit_Lt(KV(vspeed), -kMax)) KV(vspeed) = -kMax;
    if (Kit_Lt(KV(hspeed), -kMax)) KV(hspeed) = -kMax;
    if (JumpPressed(self, other)) JumpOff(self, other);
    const SBox b = Box(self);
    if (!Rect_Meets(self, other, b.left, b.top, b.right, b.bottom, KR(obj_climb), false)) {
        KS(jumpnow) = 0;
        KS(word) = 0;
    }
    if (KKEY(kKeyRight)) KS(direct) = 1;
    if (KKEY(kKeyLeft)) KS(direct) = -1;
    Ceiling(self, other);
    Wall(self, other, 1);
    Wall(self, other, -1);
}

KIT_EVENT(obj_pelko, Other, 15) {
    using namespace climb;
    if (!Kit_Eq(KG(state), kNinja)) {
        KS(jumpnow) = 0;
        KS(word) = 0;
        return;
    }
    StopBuzz(self, other);
    KV(vspeed) = Axis(self, other, KV(vspeed), kKeyUp, kKeyDown);
    if (Kit_Gt(KV(vspeed), kMax)) KV(vspeed) = kMax;
    if (Kit_Lt(KV(vspeed), -kMax)) KV(vspeed) = -kMax;
    if (JumpPressed(self, other)) {
        JumpOff(self, other);
        KV(hspeed) = KS(direct) * -kWallJump;
        KS(direct) = -KS(direct);
        return;
    }
    // Only the wall on the side the hero faces holds him.
    SBox b = Box(self);
    const bool wall =
        Kit_Eq(KS(direct), 1) ? Rect_Meets(self, other, b.right, b.top + 4, b.right + 1, b.bottom - 1, KR(obj_solid), true)
        : Kit_Eq(KS(direct), -1) ? Rect_Meets(self, other, b.left - 1, b.top + 4, b.left, b.bottom - 1, KR(obj_solid), true)
                                 : true;
    if (!wall) {
        KS(jumpnow) = 2;
        KS(word) = 0;
    }
    Ceiling(self, other);
    b = Box(self);
    if (Rect_Meets(self, other, b.left, b.top, b.right, b.bottom, KR(obj_swim), false)) {
        KS(isswim) = 1;
        KS(jumpnow) = 0;
        if (AtTheSurface(self, other)) Splash(self, other, false);
    }
}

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
    Kit_GetSlotOn(KR(obj_camera), KSLOT(pmeter), meter); // 0 without a camera
    return meter.Real();
}

// A football that lies still, not yet kicked.
bool FootballWaits(Instance* self, Instance* other) {
    return KEXISTS(KR(obj_football)) && !Kit_Gt(KV_ON(KR(obj_football), image_speed), 0);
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

KIT_EVENT(obj_pelko, Step, 2) {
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

KIT_EVENT(obj_pelko, Other, 16) { poses::FormPose(self, other, poses::Form::Big, 1); }
KIT_EVENT(obj_pelko, Other, 17) { poses::FormPose(self, other, poses::Form::Fire, 2); }
KIT_EVENT(obj_pelko, Other, 18) { poses::FormPose(self, other, poses::Form::Hammer, 3); }
KIT_EVENT(obj_pelko, Other, 19) { poses::FormPose(self, other, poses::Form::Bee, 12); }
KIT_EVENT(obj_pelko, Other, 20) { poses::FormPose(self, other, poses::Form::Frog, 6); }
KIT_EVENT(obj_pelko, Other, 21) { poses::FormPose(self, other, poses::Form::Ninja, 11); }
