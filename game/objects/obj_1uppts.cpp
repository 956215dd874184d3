// The top of the stomp chain: 10,000 points and the lucky sound, though no life.
#include "Game.h"

KIT_EVENT(obj_1uppts, Create, 0) {
    KB(audio_play_sound, KR(snd_lucky), 0, 0);
    PointPopup_Create(self, other, 10000);
}

KIT_EVENT(obj_1uppts, Step, 0) { PointPopup_Step(self, other); }
