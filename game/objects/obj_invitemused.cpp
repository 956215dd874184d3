// An item used from the pause menu: the menu leaves this behind with the
// pick-up the item stands for in myobject, and it waits (persistent, across
// a room change too) until the room runs again. In a level the pick-up
// appears beside the hero; on the world map, where there is no hero, the
// effect is applied to the game's state here.
#include "Game.h"

namespace {

constexpr double kFullHealth = 4;
constexpr double kStarPower = 1000;
constexpr double kMusicPriority = 99;

void Healed(Instance* self, Instance* other) {
    // Two voices of the jingle together make it the louder.
    KB(audio_play_sound, KR(snd_powerup), 0, 0);
    KB(audio_play_sound, KR(snd_jwin), 0, 0);
    KB(audio_play_sound, KR(snd_jwin), 0, 0);
}

void OnTheMap(Instance* self, Instance* other) {
    const double used = KS(myobject);
    if (Kit_Eq(used, KR(obj_mushroom))) {
        // Spent at full health all the same.
        if (Kit_Lt(KG(hp), kFullHealth)) KG(hp) += 1;
        Healed(self, other);
    } else if (Kit_Eq(used, KR(obj_1up))) {
        KG(hp) = kFullHealth;
        Healed(self, other);
    } else if (Kit_Eq(used, KR(obj_star))) {
        KG(stelvan) = kStarPower;
        KB(audio_stop_sound, KG(levelmusic));
        if (!Kit_True(KB(audio_is_playing, KR(Star)))) KB(audio_play_sound, KR(Star), kMusicPriority, 1);
        KB(audio_play_sound, KR(snd_onwego), 0, 0);
    }
}

} // namespace

KIT_EVENT(obj_invitemused, Step, 0) {
    if (KEXISTS(KR(obj_pelko))) {
        const double x = KV_ON(KR(obj_pelko), x) - 8, y = KV_ON(KR(obj_pelko), y);
        KB(instance_create, x, y, KS(myobject));
        KB(instance_destroy);
    } else if (KEXISTS(KR(obj_worldcursor))) {
        OnTheMap(self, other);
        KB(instance_destroy);
    }
}
