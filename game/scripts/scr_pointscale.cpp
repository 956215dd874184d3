// The stomp chain: each enemy the same scorer (other) takes in a row pops up
// the next value of the chain at the enemy, with the chain's sound.
#include "Game.h"

namespace {

struct ChainRow {
    const ResourceLinkRecord& popup;
    const ResourceLinkRecord& sound;
};

} // namespace

KIT_SCRIPT(scr_pointscale) {
    static const ChainRow chain[] = {
        {kr_obj_100pts, kr_snd_kick},   {kr_obj_200pts, kr_snd_kick2},  {kr_obj_400pts, kr_snd_kick3},
        {kr_obj_800pts, kr_snd_kick4},  {kr_obj_1000pts, kr_snd_kick5}, {kr_obj_2000pts, kr_snd_kick6},
        {kr_obj_4000pts, kr_snd_kick7}, {kr_obj_1uppts, kr_snd_kick7},
    };
    const double taken = KS_OF(other, hitpoint);
    size_t row = 7; // every other count, seven and on, is a life's worth
    for (size_t i = 0; i < 7; ++i)
        if (Kit_Eq(taken, double(i))) row = i;
    KB(audio_play_sound, chain[row].sound.index, 0, 0);
    KB(instance_create, KB(round, KV(x)), KB(round, KV(y)), chain[row].popup.index);
    KS_OF(other, hitpoint) += 1;
    return result;
}
