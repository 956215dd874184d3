// The kill mask under a stomp: the pow mask's short life over a small box,
// with two smoke puffs drifting apart and the stomp's sound.
#include "Game.h"

namespace {
constexpr double kPuffDrift = 1;
}

KIT_EVENT(obj_stomp, Create, 0) {
    KS(ID) = KB(instance_create, KV(x) - 16, KV(y), KR(obj_smoke));
    KV_ON(KS(ID), hspeed) = -kPuffDrift;
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    KV_ON(KS(ID), hspeed) = kPuffDrift;
    KB(audio_play_sound, KR(snd_stomp2), 0, 0);
    KV(image_speed) = 0.5;
    KS(hitpoint) = 0;
}
