// The hero on his way through a pipe: he moves through the solid ground by
// himself, turned by the direction markers, may be shot out of a cannon, and
// becomes the hero again where he comes out. He carries the hero's item
// along and shows the star power's colours.
#include <cmath>

#include "Game.h"

namespace {

constexpr double kDepth = 11;         // behind the pipes he goes through
constexpr double kEnterSteps = 10;    // he cannot come out before this
constexpr double kPipeSpeed = 3;      // wholly inside the ground
constexpr double kMouthSpeed = 1;     // sliding through a mouth
constexpr double kFrameSpeed = 0.15;
constexpr double kStarSteps = 4;      // one colour of the star cycle lasts this long
constexpr double kStarAlpha = 0.7;
constexpr double kGrid = 8;           // a turn puts him on this grid
constexpr double kCannonWait = 16;
constexpr double kGiantCannonWait = 30;
constexpr double kCannonRise = -4;
constexpr double kGiantFlight = 30;   // steps of straight flight before the arc
constexpr double kGiantGravity = 0.25;
constexpr double kNone = 0, kSmallCannon = 1, kGiantCannon = 2;

// The hero again at the traveller's place, with his speeds and, when asked,
// his facing; the traveller goes.
void BecomeHero(Instance* self, Instance* other, bool facing) {
    KB(instance_create, KV(x), KV(y), KR(obj_pelko));
    KV_ON(KR(obj_pelko), vspeed) = KV(vspeed).Get();
    KV_ON(KR(obj_pelko), hspeed) = KV(hspeed).Get();
    if (facing) Kit_SetSlotOn(KR(obj_pelko), KSLOT(direct), KS(direct).Get());
    KB(instance_destroy);
}

bool Carries(Instance* self, Instance* other) { return KEXISTS(KS(myitem)); }

// A direction marker turns him, in a pipe only, and puts him on the grid.
void Turn(Instance* self, Instance* other, double direction) {
    if (!Kit_Eq(KS(cannon), kNone)) return;
    KV(direction) = direction;
    KB(move_snap, kGrid, kGrid);
}

// A cannon holds him still and in sight before it fires.
void Load(Instance* self, double cannon) {
    KS(cannon) = cannon;
    KV(speed) = 0;
    KV(visible) = 1;
}

// The carried item, in its own sprite and frame.
void DrawItem(Instance* self, Instance* other, double x, double y) {
    const int32_t item = int32_t(KS(myitem));
    KB(draw_sprite, KV_ON(item, sprite_index).Get(), std::floor(KV_ON(item, image_index).Real()), x, y);
}

} // namespace

KIT_EVENT(obj_warppelko, Create, 0) {
    KV(depth) = kDepth;
    KS(ready) = 0;
    // The creator gives the direction right after.
    KV(speed) = kMouthSpeed;
    KV_AT(alarm, 0) = kEnterSteps;
    KS(cannon) = kNone;
    KV(image_speed) = kFrameSpeed;
    KS(myitem) = kNoone;
    if (KEXISTS(KR(obj_invincibility))) KV_AT(alarm, 2) = kStarSteps;
    KS(mycolor) = kWhite;
    KS(noisy) = 0;
    KS(alpha) = 1;
    KS(direct) = 0;
    if (Kit_True(KB(audio_is_playing, KR(snd_skid)))) KB(audio_stop_sound, KR(snd_skid));
}

KIT_EVENT(obj_warppelko, Alarm, 0) { KS(ready) = 1; }

// The small cannon fires him straight up, without gravity, until a down
// marker lets him go.
KIT_EVENT(obj_warppelko, Alarm, 1) {
    KB(audio_play_sound, KR(snd_explode), 0, 0);
    KB(audio_play_sound, KR(snd_ow), 0, 0);
    KV(vspeed) = kCannonRise;
}

// Star power: the next colour of the cycle, until it runs out.
KIT_EVENT(obj_warppelko, Alarm, 2) {
    CLocal newstar; // the first star power's
    const bool star = KEXISTS(KR(obj_invincibility));
    if (star) Kit_GetSlotOn(KR(obj_invincibility), KSLOT(newstar), newstar);
    if (!star || !Kit_Eq(newstar.Real(), 0)) {
        KS(mycolor) = kWhite;
        KS(alpha) = 1;
        return;
    }
    KV_AT(alarm, 2) = kStarSteps;
    KS(mycolor) = Star_NextColour(self, other);
    KS(alpha) = kStarAlpha;
}

// The giant cannon always shoots up and to the right.
KIT_EVENT(obj_warppelko, Alarm, 3) {
    KB(audio_play_sound, KR(snd_explode), 0, 0);
    KB(audio_play_sound, KR(snd_ow), 0, 0);
    KV(hspeed) = -kCannonRise;
    KV(vspeed) = kCannonRise;
    KV_AT(alarm, 4) = kGiantFlight;
}

// The straight flight bends into an arc.
KIT_EVENT(obj_warppelko, Alarm, 4) { KV(gravity) = kGiantGravity; }

KIT_EVENT(obj_warppelko, Step, 0) {
    // Out of the ground (the middle of him, narrower than his box): the hero
    // again. The rest of the step still runs, on a traveller that is gone.
    if (Kit_Eq(KS(cannon), kNone) && Kit_Eq(KS(ready), 1) &&
        !Kit_True(KB(collision_rectangle, KV(x) - 9, KV(y), KV(x) + 8, KV(y) + 31, KR(obj_solid), 1, 1))) {
        KB(audio_play_sound, KR(snd_warp), 0, 0);
        BecomeHero(self, other, true);
    }

    if (Kit_Ne(KV(vspeed), 0)) {
        // Up or down a pipe he faces the player.
        KS(direct) = 1;
        KV(image_speed) = 0;
        KV(image_index) = 0;
        if (Kit_Eq(KS(cannon), kNone)) KSCRIPT(scr_pelkowarp);
    } else {
        if (Kit_Gt(KV(hspeed), 0)) KS(direct) = 1;
        if (Kit_Lt(KV(hspeed), 0)) KS(direct) = -1;
        KV(image_speed) = kFrameSpeed;
        if (Kit_Eq(KS(cannon), kNone)) {
            if (Carries(self, other)) {
                // He walks backwards, facing the item he pulls after him.
                KSCRIPT(scr_pelkohold);
                KS(direct) = -KS(direct);
            } else {
                KSCRIPT(scr_pelkowalk);
            }
        }
    }

    // Wholly inside the ground he is quicker and out of sight.
    if (Kit_Eq(KS(cannon), kNone)) {
        const double left = KV(bbox_left), top = KV(bbox_top), right = KV(bbox_right), bottom = KV(bbox_bottom);
        const auto solidAt = [&](double px, double py) {
            return Kit_True(KB(collision_point, px, py, KR(obj_solid), 1, 1));
        };
        if (solidAt(left, top) && solidAt(right, top) && solidAt(left, bottom) && solidAt(right, bottom)) {
            KV(speed) = kPipeSpeed;
            KV(visible) = 0;
        } else {
            KV(speed) = kMouthSpeed;
            KV(visible) = 1;
        }
    }

    // Out of the giant cannon's flight once it starts to fall.
    if (Kit_Eq(KS(cannon), kGiantCannon) && Kit_Gt(KV(vspeed), 0)) BecomeHero(self, other, false);
}

KIT_EVENT(obj_warppelko, Collision, 136) {
    if (!Kit_Eq(KS(cannon), kNone)) return;
    Load(self, kSmallCannon);
    KSCRIPT(scr_pelkowarp);
    KV(image_speed) = 0;
    KV(image_index) = 0;
    KV_AT(alarm, 1) = kCannonWait;
}

KIT_EVENT(obj_warppelko, Collision, 137) {
    if (!Kit_Eq(KS(cannon), kNone)) return;
    Load(self, kGiantCannon);
    if (Carries(self, other)) KSCRIPT(scr_pelkohold);
    else KSCRIPT(scr_pelkorunjump);
    KV(image_speed) = 0;
    KV(image_index) = 0;
    KV_AT(alarm, 3) = kGiantCannonWait;
}

KIT_EVENT(obj_warppelko, Collision, 241) { Turn(self, other, 90); }

// A down marker also ends the small cannon's rise.
KIT_EVENT(obj_warppelko, Collision, 242) {
    Turn(self, other, 270);
    if (Kit_Eq(KS(cannon), kSmallCannon)) BecomeHero(self, other, false);
}

KIT_EVENT(obj_warppelko, Collision, 243) { Turn(self, other, 180); }

KIT_EVENT(obj_warppelko, Collision, 244) { Turn(self, other, 0); }

// Entering a room: a pending arrival puts him at its point, or makes him the
// hero there; a level that starts at a checkpoint needs no traveller.
KIT_EVENT(obj_warppelko, Other, 4) {
    if (Kit_Eq(KG(postchange), 1)) {
        if (Kit_Eq(KG(posttype), 1)) {
            KV(x) = KG(postx).Get();
            KV(y) = KG(posty).Get();
        }
        if (Kit_Eq(KG(posttype), 0)) {
            KB(instance_create, KG(postx), KG(posty), KR(obj_pelko));
            KB(instance_destroy);
        }
        KG(postchange) = 0;
    }
    if (Kit_Eq(KG(pelkostart), 0) && Kit_Ne(KG(midwaypoint), -1) && KEXISTS(KG(midwaypoint)))
        KB(instance_destroy);
}

// The item shows behind him while he moves sideways, in front otherwise.
KIT_EVENT(obj_warppelko, Draw, 0) {
    const bool item = Carries(self, other);
    const bool sideways = Kit_Ne(KV(hspeed), 0);
    if (item && sideways) DrawItem(self, other, KV(x) - 8 + KS(direct) * 10, KV(y) + 15);
    KB(draw_sprite_ext, KV(sprite_index), std::floor(KV(image_index).Real()), KB(round, KV(x)), KV(y), KS(direct), 1,
       0, KS(mycolor), KS(alpha));
    if (item && !sideways) DrawItem(self, other, KV(x) - 8, KV(y) + 15);
}
