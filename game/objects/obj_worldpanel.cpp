// A place on the world map: it is there only once the place is known, names
// itself when the balloon floats onto it, and Shift over it enters the place,
// through its cut-scene the first time when it has one.
#include "Game.h"

namespace {

constexpr const char* kExchange = "the exchange";

bool IsEmptyText(const CLocal& v) { return v.Get().IsString() && v.Text()[0] == '\0'; }

void Play(Instance* self, Instance* other, double sound) { KB(audio_play_sound, sound, 0, 0); }

} // namespace

KIT_EVENT(obj_worldpanel, Create, 0) {
    KV(image_speed) = 0.15;
    KS(scene) = -1;
}

// other is the balloon.
KIT_EVENT(obj_worldpanel, Collision, 236) {
    if (Kit_True(KB(keyboard_check_pressed, kKeyShift))) {
        // A place is already being entered.
        if (Kit_Eq(KS_OF(other, ready), 1)) return;
        KS_OF(other, ready) = 1;
        Play(self, other, KR(snd_enterstage));
        Play(self, other, KR(snd_onwego));
        // The exchange has no level-start banner.
        if (KS(name).Text() != kExchange) KG(pelkostart) = 0;
        // The map saves the game when it is next shown.
        KG(autosave) = 1;
        KIT_WITH(KR(obj_persistent)) {
            KS(goto) = KS_OF(other, myroom);
            KB(event_user, 0);
        }
        // The controller reads goto only when its fade ends, so the room
        // change under way goes to the cut-scene instead.
        if (Kit_Ne(KS(scene), -1)) {
            KB(ds_map_replace, KG(worldmap), KS(name), 2);
            KG(midwaypoint) = KS(scene);
            KIT_WITH(KR(obj_persistent)) { KS(goto) = KR(rmCutscene); }
        }
    }
    if (IsEmptyText(KS_OF(other, words).Get())) {
        Play(self, other, KR(snd_move));
        KS_OF(other, words) = KS(name).Get();
    }
}

// A place not yet known is not on the map; one whose cut-scene was seen is
// entered straight away.
KIT_EVENT(obj_worldpanel, Other, 4) {
    if (!Kit_True(KB(ds_map_exists, KG(worldmap), KS(name)))) KB(instance_destroy);
    else if (Kit_Eq(KB(ds_map_find_value, KG(worldmap), KS(name)), 2)) KS(scene) = -1;
}
