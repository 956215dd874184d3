// The hot-air balloon lift: a basket with low walls; the hero standing in it
// and pressing Ctrl on the ground is taken aboard, the balloon rises out of
// the view and the game goes back to the world map.
#include "Game.h"

namespace {

constexpr double kTopAbove = 136; // the envelope hangs this far above the basket
constexpr double kClimb = 0.01, kClimbMax = -2;
constexpr double kGone = 32;      // above the view's top, the balloon has left

// The hero in the basket: an instance of him inside its floor's box.
bool HeroAboard(Instance* self, Instance* other) {
    return Kit_True(KB(collision_rectangle, KV(x) - 24, KV(y), KV(x) + 24, KV(y) + 8, KR(obj_pelko), 0, 0));
}

} // namespace

KIT_EVENT(obj_balloon, Create, 0) {
    KB(instance_create, KV(x), KV(y) - kTopAbove, KR(obj_balloon_top));
    // The floor is one-way ground 48 wide; the walls are 8 wide and 16 high.
    KS(c1) = KB(instance_create, KV(x) - 24, KV(y) + 8, KR(obj_solidtop));
    KV_ON(int32_t(KS(c1).Real()), image_xscale) = 3;
    KS(c2) = KB(instance_create, KV(x) - 27, KV(y) - 8, KR(obj_solid));
    KV_ON(int32_t(KS(c2).Real()), image_xscale) = 0.5;
    KS(c3) = KB(instance_create, KV(x) + 19, KV(y) - 8, KR(obj_solid));
    KV_ON(int32_t(KS(c3).Real()), image_xscale) = 0.5;
    KS(moving) = 0;
}

KIT_EVENT(obj_balloon, Step, 2) {
    if (Kit_Eq(KS(moving), 0)) {
        if (!HeroAboard(self, other) || !Kit_True(KB(keyboard_check_pressed, kKeyCtrl))) return;
        CLocal jumpnow;
        Kit_GetSlotOn(KR(obj_pelko), KSLOT(jumpnow), jumpnow);
        if (!Kit_Eq(jumpnow.Real(), 0)) return;
        KS(moving) = 1;
        const double pieces[] = {KS(c1).Real(), KS(c2).Real(), KS(c3).Real()};
        for (double piece : pieces) KIT_WITH(piece) KB(instance_destroy);
        KS(drawx) = KV_ON(KR(obj_pelko), x).Get();
        KS(drawspr) = KV_ON(KR(obj_pelko), sprite_index).Get();
        CLocal direct;
        Kit_GetSlotOn(KR(obj_pelko), KSLOT(direct), direct);
        KS(drawdir) = direct.Real();
        KIT_WITH(KR(obj_pelko)) KB(instance_destroy);
        KB(audio_play_sound, KR(snd_byebye), 0, 0);
        KV(gravity) = kClimb;
        KV(gravity_direction) = 90;
        return;
    }
    const double top = KV(y) - kTopAbove;
    KIT_WITH(KR(obj_balloon_top)) KV(y) = top;
    if (Kit_Lt(KV(vspeed), kClimbMax)) {
        KV(vspeed) = kClimbMax;
        KV(gravity) = 0;
    }
    if (Kit_Lt(KV(y), KV_AT(view_yview, 0) - kGone)) {
        KIT_WITH(KR(obj_persistent)) KS(goto) = KR(rmMapScreen);
        KIT_WITH(KR(obj_persistent)) KB(event_user, 0);
        KB(instance_destroy);
    }
}

KIT_EVENT(obj_balloon, Draw, 0) {
    if (Kit_Eq(KS(moving), 1)) {
        // The hero's look at boarding, first frame, riding in the basket.
        KB(draw_sprite_ext, KS(drawspr), 0, KS(drawx), KV(y) - 24, KS(drawdir), 1, 0, kWhite, 1);
    } else if (HeroAboard(self, other)) {
        // The boarding prompt: the "!" of the game's sprite font.
        KB(draw_sprite, KR(spr_spritefont), 0, KV_ON(KR(obj_pelko), x) - 4, KV_ON(KR(obj_pelko), y) - 12);
    }
    KB(draw_sprite, KR(spr_balloon), 0, KV(x), KV(y));
}
