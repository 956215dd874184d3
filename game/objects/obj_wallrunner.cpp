// The wall run: carries the hidden hero up the first wall, along the ceiling
// and down the second wall of a loop while the run key stays held, draws him
// turned to the surface, turns at the corner pieces, and hands him back his
// speed and facing when a surface ends, he jumps, lets go, slows down or
// runs into something. ready is the entry side (0 moving right, 1 left),
// mydir the leg (0 first wall, 1 ceiling, 2 second wall).
#include "Game.h"

#include <algorithm>

namespace {

constexpr double kRise = -3, kMax = 3, kPushOff = 3;
constexpr double kGain = 0.1, kLoss = 0.05, kTooSlow = 1.6;
constexpr double kFrameSpeed = 0.3;

bool SolidIn(Instance* self, Instance* other, double x1, double y1, double x2, double y2) {
    return Kit_True(KB(collision_rectangle, x1, y1, x2, y2, KR(obj_solid), 0, 0));
}
// The wall just right of the run's box, and just left of it; the ceiling
// just above it.
bool WallOnRight(Instance* self, Instance* other) {
    return SolidIn(self, other, KV(x) + 16, KV(y), KV(x) + 20, KV(y) + 32);
}
bool WallOnLeft(Instance* self, Instance* other) {
    return SolidIn(self, other, KV(x) - 17, KV(y), KV(x) - 21, KV(y) + 32);
}
bool CeilingAbove(Instance* self, Instance* other) {
    return SolidIn(self, other, KV(x) - 15, KV(y) - 1, KV(x) + 14, KV(y) - 5);
}

bool EnteredRight(Instance* self) { return Kit_Eq(KS(ready), 0); }

// The run ends with the hero shown again; what he is handed follows.
void End(Instance* self, Instance* other) {
    KV_ON(KR(obj_pelko), visible) = 1;
    KB(instance_destroy);
}
void TurnHero([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other) {
    KS_ON(KR(obj_pelko), direct) = -KS_ON(KR(obj_pelko), direct);
}

// The surface of the leg has run out: up over a wall's top edge, off the
// ceiling turned round, or on down past the second wall.
void SurfaceEnds(Instance* self, Instance* other) {
    const double leg = KS(mydir);
    const bool right = EnteredRight(self);
    const int32_t hero = KR(obj_pelko);
    if (Kit_Eq(leg, 0) && !(right ? WallOnRight(self, other) : WallOnLeft(self, other))) {
        End(self, other);
        KV_ON(hero, hspeed) = right ? -KV(vspeed) : KV(vspeed).Real();
    } else if (Kit_Eq(leg, 1) && !CeilingAbove(self, other)) {
        End(self, other);
        KV_ON(hero, hspeed) = KV(hspeed);
        TurnHero(self, other);
    } else if (Kit_Eq(leg, 2) && !(right ? WallOnLeft(self, other) : WallOnRight(self, other))) {
        End(self, other);
        KV_ON(hero, vspeed) = KV(vspeed);
    }
}

// A jump pushes the hero off the surface, away from it.
void JumpOff(Instance* self, Instance* other) {
    if (!Kit_True(KB(keyboard_check_pressed, kKeyShift))) return;
    KB(audio_play_sound, KR(snd_jump), 0, 0);
    End(self, other);
    const double leg = KS(mydir), away = EnteredRight(self) ? -kPushOff : kPushOff;
    const int32_t hero = KR(obj_pelko);
    if (Kit_Eq(leg, 1)) {
        KV_ON(hero, hspeed) = KV(hspeed);
        KV_ON(hero, vspeed) = kPushOff;
    } else {
        KV_ON(hero, hspeed) = Kit_Eq(leg, 0) ? away : -away;
        KV_ON(hero, vspeed) = KV(vspeed);
    }
    if (!Kit_Eq(leg, 2)) TurnHero(self, other);
}

// The entry direction's key held speeds the run along the surface, let go
// it slows.
void Drive(Instance* self, [[maybe_unused]] Instance* other) {
    const bool right = EnteredRight(self);
    const bool held = KKEY(right ? kKeyRight : kKeyLeft);
    const double leg = KS(mydir);
    if (Kit_Eq(leg, 0)) KV(vspeed) += held ? -kGain : kLoss;
    else if (Kit_Eq(leg, 1)) KV(hspeed) += (right ? -1 : 1) * (held ? kGain : -kLoss);
    else if (Kit_Eq(leg, 2)) KV(vspeed) += held ? kGain : -kLoss;
}

// Off the surface when the run key is let go, the run too slow, or its
// leading edge at a solid.
void FallOff(Instance* self, Instance* other) {
    const double leg = KS(mydir), x = KV(x), y = KV(y), hspeed = KV(hspeed), vspeed = KV(vspeed);
    const bool right = EnteredRight(self);
    const bool released = Kit_True(KB(keyboard_check_released, kKeyCtrl));
    const int32_t hero = KR(obj_pelko);
    if (Kit_Eq(leg, 0)) {
        if (released || Kit_Gt(vspeed, -kTooSlow) || SolidIn(self, other, x - 15, y, x + 14, y)) {
            End(self, other);
            KV_ON(hero, vspeed) = vspeed;
        }
    } else if (Kit_Eq(leg, 1)) {
        const bool slow = right ? Kit_Gt(hspeed, -kTooSlow) : Kit_Lt(hspeed, kTooSlow);
        const double edge = right ? x - 16 : x + 15;
        if (released || slow || SolidIn(self, other, edge, y + 2, edge, y + 30)) {
            End(self, other);
            KV_ON(hero, hspeed) = hspeed;
            TurnHero(self, other);
        }
    } else if (Kit_Eq(leg, 2)) {
        if (released || Kit_Lt(vspeed, kTooSlow) || SolidIn(self, other, x - 15, y + 32, x + 14, y + 32)) {
            End(self, other);
            KV_ON(hero, vspeed) = vspeed;
        }
    }
}

} // namespace

KIT_EVENT(obj_wallrunner, Create, 0) {
    KV(image_speed) = kFrameSpeed;
    KV(vspeed) = kRise;
    KV_ON(KR(obj_pelko), visible) = 0;
    KSCRIPT(scr_pelkorun);
    KS(fix) = 0;
    KV_AT(alarm, 0) = 1;
    KS(mydir) = 0;
    KS(ready) = 0;
}

// The run starts working a step after it is made.
KIT_EVENT(obj_wallrunner, Alarm, 0) { KS(fix) = 1; }

KIT_EVENT(obj_wallrunner, Step, 0) {
    const int32_t hero = KR(obj_pelko);
    if (!KEXISTS(hero)) {
        KB(instance_destroy);
        return;
    }
    if (Kit_Eq(KS(fix), 0)) return;
    // A form changed meanwhile shows in the running figure.
    if (Kit_Eq(KS_ON(hero, invincible), 1)) KSCRIPT(scr_pelkorun);
    KV_ON(hero, speed) = 0;
    KV_ON(hero, x) = KV(x);
    KV_ON(hero, y) = KV(y);
    // Each end hands over in turn; a later one replaces what an earlier gave.
    SurfaceEnds(self, other);
    JumpOff(self, other);
    Drive(self, other);
    FallOff(self, other);
    KV(hspeed) = std::clamp(KV(hspeed).Real(), -kMax, kMax);
    KV(vspeed) = std::clamp(KV(vspeed).Real(), -kMax, kMax);
}

// Up the first wall of a rightward run into the ceiling, or along the
// ceiling of a leftward run into the second wall.
KIT_EVENT(obj_wallrunner, Collision, 102) {
    const double leg = KS(mydir);
    if (EnteredRight(self) && Kit_Eq(leg, 0)) {
        KV(x) = KV_OF(other, x) - 15;
        KV(y) = KV_OF(other, y);
        KV(hspeed) = KV(vspeed);
        KV(vspeed) = 0;
        KS(mydir) = 1;
    } else if (!EnteredRight(self) && Kit_Eq(leg, 1)) {
        KV(x) = KV_OF(other, x);
        KV(y) = KV_OF(other, y) + 15;
        KV(vspeed) = KV(hspeed);
        KV(hspeed) = 0;
        KS(mydir) = 2;
    }
}

// Along the ceiling of a rightward run into the second wall, or up the
// first wall of a leftward run into the ceiling.
KIT_EVENT(obj_wallrunner, Collision, 104) {
    const double leg = KS(mydir);
    if (EnteredRight(self) && Kit_Eq(leg, 1)) {
        KV(x) = KV_OF(other, x) + 15;
        KV(y) = KV_OF(other, y) + 16;
        KV(vspeed) = -KV(hspeed);
        KV(hspeed) = 0;
        KS(mydir) = 2;
    } else if (!EnteredRight(self) && Kit_Eq(leg, 0)) {
        KV(x) = KV_OF(other, x) + 32;
        KV(y) = KV_OF(other, y);
        KV(hspeed) = -KV(vspeed);
        KV(vspeed) = 0;
        KS(mydir) = 1;
    }
}

// Down at the foot of the second wall the loop is done: the hero runs on
// along the floor the way he came in.
KIT_EVENT(obj_wallrunner, Collision, 103) {
    if (!EnteredRight(self) || !Kit_Eq(KS(mydir), 2)) return;
    KV_ON(KR(obj_pelko), hspeed) = KV(vspeed);
    End(self, other);
}

KIT_EVENT(obj_wallrunner, Collision, 101) {
    if (EnteredRight(self) || !Kit_Eq(KS(mydir), 2)) return;
    KV_ON(KR(obj_pelko), hspeed) = -KV(vspeed);
    End(self, other);
}

// The running figure turned to the surface it runs on, mirrored for a
// leftward run, in the hero's colour and alpha.
KIT_EVENT(obj_wallrunner, Draw, 0) {
    struct SPose {
        double dx, dy, angle;
    };
    static const SPose rightward[] = {{-16, 16, 90}, {0, 31, 180}, {16, 16, 270}};
    static const SPose leftward[] = {{16, 16, 270}, {0, 31, 180}, {-16, 16, 90}};
    const double leg = KS(mydir);
    const size_t i = Kit_Eq(leg, 1) ? 1 : Kit_Eq(leg, 2) ? 2 : 0;
    const bool right = EnteredRight(self);
    const SPose& p = right ? rightward[i] : leftward[i];
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)) + p.dx, KB(round, KV(y)) + p.dy,
       right ? 1 : -1, 1, p.angle, KS_ON(KR(obj_pelko), mycolor), KV_ON(KR(obj_pelko), image_alpha));
}
