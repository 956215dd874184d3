// The logo's timer: the studio's sound once, then the title screen after a
// fixed wait that no key shortens.
#include "Game.h"

KIT_EVENT(obj_skipper, Create, 0) {
    KB(audio_play_sound, KR(snd_voskarfall), 0, 0);
    KV_AT(alarm, 0) = 200;
}

KIT_EVENT(obj_skipper, Alarm, 0) {
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = KR(rmTitleScreen);
        KB(event_user, 0);
    }
}
