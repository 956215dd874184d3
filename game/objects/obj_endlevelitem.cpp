// The prize at a level's end: it bobs and sparkles until the hero takes it,
// then the victory jingle plays and ten seconds later the game leaves for the
// world map, booking the prize: a vortane star won for the first time marks
// its shrine and leads to the shrine's story scene instead, a special key
// sets its flag, anything else is an item for the inventory.
#include "Game.h"

namespace {

constexpr double kBobSteps = 10, kSparkleSteps = 40, kLeaveSteps = 600, kMusicBack = 29;
constexpr double kBob[] = {1, 0, -1, -2, -1, 0, 1, 2};
constexpr int32_t kBobCycle = int32_t(sizeof kBob / sizeof kBob[0]);
constexpr double kStoryReached = 2;
constexpr double kFirstKeyFlag = 3; // the keys' flags follow the three stars'

// A shrine by its star's number; past the emerald, the ruby.
struct Shrine {
    const char* place;
    double red, green, blue;
    double scene; // the story scene rmCutscene plays
};
const Shrine& ShrineOf(double star) {
    static const Shrine kShrines[] = {
        {"sapphire shrine", 0, 0, 255, 4},
        {"emerald shrine", 0, 128, 0, 5},
        {"ruby shrine", 255, 0, 0, 6},
    };
    return Kit_Eq(star, 0) ? kShrines[0] : Kit_Eq(star, 1) ? kShrines[1] : kShrines[2];
}

bool IsStar(Instance* self) { return Kit_Eq(KV(sprite_index), KR(spr_vstars)); }

void SetControllerGoto(Instance* self, Instance* other, double room) {
    KIT_WITH(KR(obj_persistent)) KS(goto) = room;
}

} // namespace

KIT_EVENT(obj_endlevelitem, Create, 0) {
    KV(image_speed) = 0; // the frame is the prize itself
    KS(offset) = 0;
    KS(offsetnext) = 0;
    KV_AT(alarm, 1) = kBobSteps;
    KV_AT(alarm, 2) = 1;
    // After the room's creation code has said what the prize is.
    KV_AT(alarm, 3) = 1;
}

// Booked as the room change to the world map gets under way.
KIT_EVENT(obj_endlevelitem, Alarm, 0) {
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = KR(rmMapScreen);
        KB(event_user, 0);
    }
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 0) = kMusicBack;
    const double frame = KV(image_index);
    if (IsStar(self)) {
        const Shrine& shrine = ShrineOf(frame);
        // A star whose story was told before leads back to the map.
        if (Kit_Eq(KB(ds_map_find_value, KG(worldmap), shrine.place), kStoryReached)) return;
        KG_AT(specialitems, int32_t(frame)) = 1;
        // The fade already under way ends in the story scene instead.
        SetControllerGoto(self, other, KR(rmCutscene));
        KB(ds_map_replace, KG(worldmap), shrine.place, kStoryReached);
        KG(midwaypoint) = shrine.scene;
    } else if (Kit_Eq(KV(sprite_index), KR(spr_spkeys))) {
        KG_AT(specialitems, int32_t(frame + kFirstKeyFlag)) = 1;
    } else {
        KB(ds_list_insert, KG(inventory), 0, frame);
    }
}

KIT_EVENT(obj_endlevelitem, Alarm, 1) {
    const int32_t at = int32_t(KS(offsetnext).Real());
    KS(offset) = at >= 0 && at < kBobCycle ? kBob[at] : 0;
    KS(offsetnext) += 1;
    if (Kit_Eq(KS(offsetnext), kBobCycle)) KS(offsetnext) = 0;
    KV_AT(alarm, 1) = kBobSteps;
}

// Sparkles while it is there to be taken.
KIT_EVENT(obj_endlevelitem, Alarm, 2) {
    if (!Kit_Eq(KV(visible), 1)) return;
    KB(instance_create, KV(x) + 8, KV(y) - 8, KR(obj_sparkletrail));
    KV_AT(alarm, 2) = kSparkleSteps;
}

// A star glows in its shrine's colour.
KIT_EVENT(obj_endlevelitem, Alarm, 3) {
    if (!IsStar(self)) return;
    KS(mylight) = KB(instance_create, 0, 0, KR(obj_lightsource_attach));
    const Shrine& shrine = ShrineOf(KV(image_index));
    const double colour = KB(make_colour_rgb, shrine.red, shrine.green, shrine.blue);
    const int32_t light = int32_t(KS(mylight).Real());
    KIT_WITH(light) {
        KS(myobj) = other->id;
        KV(image_blend) = colour;
    }
}

// Taken once: hidden, it can be neither taken again nor seen.
KIT_EVENT(obj_endlevelitem, Collision, 0) {
    if (!Kit_Eq(KV(visible), 1)) return;
    KV(visible) = 0;
    KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    CKitVarOn(KR(obj_musicplayer), kv_alarm, 1) = 1;
    KB(audio_play_sound, KR(Winner), 99, 0);
    KV_AT(alarm, 0) = kLeaveSteps;
    if (IsStar(self)) KIT_WITH(KS(mylight)) KB(instance_destroy);
}

KIT_EVENT(obj_endlevelitem, Draw, 0) {
    KB(draw_sprite, KV(sprite_index), KV(image_index), KV(x), KV(y) + KS(offset));
}
