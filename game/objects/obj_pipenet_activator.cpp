// The pipe network's signal: a short-lived diamond that lights the pipe
// pieces it touches and bumps the blocks it touches, as a head would from
// below; it never bumps a signal blocker, which passes a signal on instead.
#include "Game.h"

namespace {

constexpr double kLifetime = 2;

} // namespace

KIT_EVENT(obj_pipenet_activator, Create, 0) { KV_AT(alarm, 0) = kLifetime; }

KIT_EVENT(obj_pipenet_activator, Alarm, 0) { KB(instance_destroy); }

KIT_EVENT(obj_pipenet_activator, Collision, 142) {
    if (Kit_Eq(KV_OF(other, object_index), KR(obj_signalblocker))) return;
    if (Block_BumpFromOutside(other, self)) KB(audio_play_sound, KR(snd_bump), 0, 0);
}

KIT_EVENT(obj_pipenet_activator, Collision, 118) {
    KIT_WITH(other) KB(event_user, 0);
}
