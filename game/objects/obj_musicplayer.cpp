// The level music player: one track plays on through the rooms of a level
// while they name the same one; the first room of a level attempt puts the
// hero at the active checkpoint and shows the level-start banner.
#include "Game.h"

#include <cstring>

namespace {

// Two tracks are the same when they are the same kind and equal.
bool SameTrack(const CLocal& a, const CLocal& b) {
    if (a.Get().Kind() != b.Get().Kind()) return false;
    if (a.Get().IsReal()) return Kit_Eq(a.Real(), b.Real());
    return std::strcmp(a.Text(), b.Text()) == 0;
}

} // namespace

KIT_EVENT(obj_musicplayer, Create, 0) {
    // Star power plays its own track; the level's comes back when it ends.
    if (Kit_Eq(KG(stelvan), 0)) KV_AT(alarm, 0) = 2;
    if (!KEXISTS(KR(obj_camera))) KB(instance_create, 0, 0, KR(obj_camera));
    KG(activeshader) = KR(sha_bloom);
}

KIT_EVENT(obj_musicplayer, Alarm, 0) {
    if (Kit_True(KB(audio_is_playing, KS(levelmusic))) || KEXISTS(KR(obj_deadpelko))) return;
    KB(audio_play_sound, KS(levelmusic), 99, 1);
}

KIT_EVENT(obj_musicplayer, Alarm, 1) { KB(audio_stop_sound, KS(levelmusic)); }

// Room start, after the instances' creation codes have named this room's track.
KIT_EVENT(obj_musicplayer, Other, 4) {
    if (!SameTrack(KG(levelmusic).Get(), KS(levelmusic).Get())) {
        KB(audio_stop_sound, KG(levelmusic));
        KG(levelmusic) = KS(levelmusic);
    }
    if (!Kit_Eq(KG(pelkostart), 0)) {
        KV_AT(view_object, 0) = KR(obj_camera);
        return;
    }
    KG(pelkostart) = 1;
    if (Kit_Eq(KG(midwayroom), -1)) KG(midwayroom) = KV(room).Get();
    const int32_t checkpoint = int32_t(KG(midwaypoint).Real());
    if (Kit_Ne(KG(midwaypoint), -1) && KEXISTS(checkpoint)) {
        const double x = KV_ON(checkpoint, x), y = KV_ON(checkpoint, y);
        if (KEXISTS(KR(obj_pelko))) {
            KIT_WITH(KR(obj_pelko)) {
                KV(x) = x;
                KV(y) = y;
            }
        } else {
            KB(instance_create, x, y, KR(obj_pelko));
        }
    }
    KB(instance_create, 0, 0, KR(obj_pelkostart));
}
