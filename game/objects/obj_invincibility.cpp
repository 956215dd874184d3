// Star power: it rides on the hero (or the pipe traveller), keeps him
// unhurtable, plays the star music, sparkles and is itself what kills the
// enemies it touches. After 1000 steps the level music returns and the hero
// blinks for 60 more; a room change carries what is left into the next room.
#include "Game.h"

namespace {

constexpr double kFullPower = 1000;
constexpr double kFading = 60;
constexpr double kSparkleSteps = 8, kColourSteps = 4;
constexpr double kStarAlpha = 0.7;
constexpr double kCarriedAbove = 5; // fewer steps left than this end with the room
constexpr double kTravellerDepth = 10, kOwnDepth = -6;
constexpr double kOverBalloon = 24;
constexpr double kMusicPriority = 99;

bool StarMusicPlays(Instance* self, Instance* other) { return Kit_True(KB(audio_is_playing, KR(Star))); }

void StarMusic(Instance* self, Instance* other) { KB(audio_play_sound, KR(Star), kMusicPriority, 1); }

// The hero made unhurtable and starting its colour cycle.
void Empower(Instance* self, Instance* other) {
    KIT_WITH(KR(obj_pelko)) {
        KS(invincible) = 1;
        KV(image_alpha) = kStarAlpha;
        KV_AT(alarm, 10) = 1;
    }
}

bool Carried(Instance* self, Instance* other) { return KEXISTS(KR(obj_pelko)) || KEXISTS(KR(obj_warppelko)); }

} // namespace

KIT_EVENT(obj_invincibility, Create, 0) {
    if (!StarMusicPlays(self, other)) {
        StarMusic(self, other);
        KB(audio_play_sound, KR(snd_onwego), 0, 0);
    }
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 1) = 1;
    Empower(self, other);
    KV_AT(alarm, 0) = kFullPower;
    KV_AT(alarm, 3) = 1;
    KV_AT(alarm, 4) = kColourSteps;
    KS(noisy) = 0;
    KS(hitpoint) = 0;
    KS(ready) = 0;
    KS(newstar) = 0;
    KS(lightmask) = KR(spr_largedark);
}

KIT_EVENT(obj_invincibility, Step, 0) {
    // The dying hero holds the end of full power off.
    if (KEXISTS(KR(obj_deadpelko))) KV_AT(alarm, 0) = 1;
    const bool hero = KEXISTS(KR(obj_pelko)), traveller = KEXISTS(KR(obj_warppelko));
    if (hero) {
        KV(x) = KV_ON(KR(obj_pelko), x).Get();
        KV(y) = KV_ON(KR(obj_pelko), y).Get();
        KV(depth) = kOwnDepth;
        // A hero made anew (out of a pipe, say) is made unhurtable again.
        if (Kit_Eq(KS_ON(KR(obj_pelko), invincible), 0) && Kit_Eq(KS(ready), 0)) Empower(self, other);
    }
    if (traveller) {
        KV(x) = KV_ON(KR(obj_warppelko), x).Get();
        KV(y) = KV_ON(KR(obj_warppelko), y).Get();
        KV(depth) = kTravellerDepth;
    }
    if (hero || traveller) {
        KV(visible) = 1;
    } else if (KPLACE(KV(x), KV(y), KR(obj_balloon))) {
        KV(y) = KV_ON(KR(obj_balloon), y) - kOverBalloon;
    } else {
        KV(visible) = 0;
    }
    // A fresh star power takes over from a fading one.
    if (Kit_Eq(KS(newstar), 1) && Kit_Ge(KB(instance_number, KR(obj_invincibility)), 2)) KB(instance_destroy);
}

// The end of full power.
KIT_EVENT(obj_invincibility, Alarm, 0) {
    if (!Carried(self, other)) return;
    KB(audio_stop_sound, KR(Star));
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 0) = 1;
    CKitVarOn(KR(obj_pelko), kv_alarm, 1) = 1;
    KV_AT(alarm, 2) = kFading;
    KS(newstar) = 1;
}

KIT_EVENT(obj_invincibility, Alarm, 1) {
    if (!StarMusicPlays(self, other)) StarMusic(self, other);
}

KIT_EVENT(obj_invincibility, Alarm, 2) {
    KS(ready) = 1;
    KIT_WITH(KR(obj_pelko)) {
        KS(invincible) = 0;
        KV(image_alpha) = 1;
    }
    KB(instance_destroy);
}

KIT_EVENT(obj_invincibility, Alarm, 3) {
    KV_AT(alarm, 3) = kSparkleSteps;
    if (!Kit_Eq(KV(visible), 1)) return;
    const double dx = KB(random, 16);
    const double dy = KB(random, 16);
    KS(ID) = KB(instance_create, KV(x) - 8 + dx, KV(y) - 8 + dy, KR(obj_sparkletrail));
    KV_ON(int32_t(KS(ID)), depth) = KV(depth).Get();
}

// The light's colour in dark rooms.
KIT_EVENT(obj_invincibility, Alarm, 4) {
    KV_AT(alarm, 4) = kColourSteps;
    KV(image_blend) = Star_NextColour(self, other);
}

KIT_EVENT(obj_invincibility, Other, 5) {
    if (StarMusicPlays(self, other) && Kit_Gt(KV_AT(alarm, 0), kCarriedAbove)) KG(stelvan) = KV_AT(alarm, 0).Get();
    else KB(audio_stop_sound, KR(Star));
}

KIT_EVENT(obj_invincibility, Draw, 0) {
    KB(draw_sprite_ext, KR(spr_sparkles), KV(image_index), KV(x), KV(y), 1, 1, 0, kWhite, KV(image_alpha));
}
