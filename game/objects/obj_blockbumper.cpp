// Left where a shell or a thrown brick is destroyed: for two steps it bumps
// the blocks it touches, as a head would from below, signal blockers too.
#include "Game.h"

namespace {

constexpr double kLifetime = 2;

} // namespace

KIT_EVENT(obj_blockbumper, Create, 0) { KV_AT(alarm, 0) = kLifetime; }

KIT_EVENT(obj_blockbumper, Alarm, 0) { KB(instance_destroy); }

KIT_EVENT(obj_blockbumper, Collision, 142) {
    if (Block_BumpFromOutside(other, self)) KB(audio_play_sound, KR(snd_bump), 0, 0);
}
