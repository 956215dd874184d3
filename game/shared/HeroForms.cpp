// The hero's six forms, told apart by the global state, each with a sprite
// for every pose it has.
#include "Game.h"

// Fills out by position, so each list must keep the order of the fields in HeroFormSprites; a
// sprite moved by one place shows in the wrong pose without any error. An entry of -1 means the
// form has no sprite for that pose. The eleventh and twelfth entries are filled for states 2 and
// 11 alone, the twelfth with the swim sprite again.
bool HeroForm_Sprites(double state, HeroFormSprites& out) {
    if (Kit_Eq(state, 1)) {
        out = {KR(spr_pelko_big_walk),  KR(spr_pelko_big_skid), KR(spr_pelko_big_run),  KR(spr_pelko_big_jump),
               KR(spr_pelko_big_runjump), KR(spr_pelko_big_warp), KR(spr_pelko_big_swim), KR(spr_pelko_big_hold),
               KR(spr_pelko_big_climb), KR(spr_pelko_big_kick), -1, -1, KR(spr_pelko_big_duck), KR(spr_pelko_big_slide)};
    } else if (Kit_Eq(state, 2)) {
        // The fire set ducks behind its football, in its throwing pose.
        out = {KR(spr_pelko_fire_walk),  KR(spr_pelko_fire_skid),  KR(spr_pelko_fire_run),   KR(spr_pelko_fire_jump),
               KR(spr_pelko_fire_runjump), KR(spr_pelko_fire_warp), KR(spr_pelko_fire_swim), KR(spr_pelko_fire_hold),
               KR(spr_pelko_fire_climb), KR(spr_pelko_fire_kick),  KR(spr_pelko_fire_shoot), KR(spr_pelko_fire_swim),
               KR(spr_pelko_fire_shoot), KR(spr_pelko_fire_slide)};
    } else if (Kit_Eq(state, 3)) {
        out = {KR(spr_pelko_hammer_walk),  KR(spr_pelko_hammer_skid),  KR(spr_pelko_hammer_run),
               KR(spr_pelko_hammer_jump),  KR(spr_pelko_hammer_runjump), KR(spr_pelko_hammer_warp),
               KR(spr_pelko_hammer_swim),  KR(spr_pelko_hammer_hold),  KR(spr_pelko_hammer_climb),
               KR(spr_pelko_hammer_kick),  -1, -1, KR(spr_pelko_hammer_duck), KR(spr_pelko_hammer_slide)};
    } else if (Kit_Eq(state, 6)) {
        // State 6 has the most gaps: running and the running jump borrow the walk sprite, while
        // the second entry, the skid in the other forms, and the thirteenth, their duck, are -1.
        out = {KR(spr_pelko_frog_walk), -1, KR(spr_pelko_frog_walk), KR(spr_pelko_frog_jump), KR(spr_pelko_frog_walk),
               KR(spr_pelko_frog_warp), KR(spr_pelko_frog_swim), KR(spr_pelko_frog_hold), KR(spr_pelko_frog_climb),
               KR(spr_pelko_frog_kick), -1, -1, -1, KR(spr_pelko_frog_slide)};
    } else if (Kit_Eq(state, 11)) {
        out = {KR(spr_pelko_ninja_walk),  KR(spr_pelko_ninja_skid),  KR(spr_pelko_ninja_run),   KR(spr_pelko_ninja_jump),
               KR(spr_pelko_ninja_runjump), KR(spr_pelko_ninja_warp), KR(spr_pelko_ninja_swim), KR(spr_pelko_ninja_hold),
               KR(spr_pelko_ninja_climb), KR(spr_pelko_ninja_kick),  KR(spr_pelko_ninja_shoot), KR(spr_pelko_ninja_swim),
               KR(spr_pelko_ninja_duck),  KR(spr_pelko_ninja_slide)};
    } else if (Kit_Eq(state, 12)) {
        out = {KR(spr_pelko_bee_walk),  KR(spr_pelko_bee_skid), KR(spr_pelko_bee_run),  KR(spr_pelko_bee_jump),
               KR(spr_pelko_bee_runjump), KR(spr_pelko_bee_warp), KR(spr_pelko_bee_swim), KR(spr_pelko_bee_hold),
               KR(spr_pelko_bee_climb), KR(spr_pelko_bee_kick), -1, -1, KR(spr_pelko_bee_duck), KR(spr_pelko_bee_slide)};
    } else {
        // For a state outside the six, such as 0, out is left as it came, so a caller must not
        // read it after false.
        return false;
    }
    return true;
}

void HeroForm_ShowPose(Instance* self, [[maybe_unused]] Instance* other, int32_t HeroFormSprites::*pose) {
    HeroFormSprites form;
    // The result is tested first because form holds nothing usable when the state is unknown. A
    // pose of -1 leaves the current sprite standing: state 6 asked for its second entry changes
    // nothing. Sprite 0 is a valid index, hence >= 0.
    if (HeroForm_Sprites(KG(state), form) && form.*pose >= 0) KV(sprite_index) = form.*pose;
}
