// A villager: it turns to face the hero, shows "!" while the hero stands at
// it and, on the talk key, says its lines one message box after another with
// the camera in its scene mode. At the talk's end it opens the shop, or hands
// over its gift through the gift banner and says its after-gift lines from
// then on. Its creation code gives it its look, lines and gift.
#include "Game.h"

namespace {

// The portrait of the villager's lines by its look; -1 for a look with none.
int32_t Portrait(double look) {
    const int32_t portraits[] = {KR(spr_nibomug_red),      KR(spr_nibomug_blue),      KR(spr_nibomug_yellow),
                                 KR(spr_nibomug_green),    KR(spr_sobrellemug_pink),  KR(spr_sobrellemug_purple),
                                 KR(spr_sobrellemug_cyan), KR(spr_sobrellemug_orange), KR(spr_raskomug)};
    for (int32_t i = 0; i < 9; ++i)
        if (Kit_Eq(look, i)) return portraits[i];
    return -1;
}

} // namespace

KIT_EVENT(obj_npc, Create, 0) { Villager_Create(self, other); }

// The talk: the lines while some are left, then the end of the talk one step
// after the last box has closed.
KIT_EVENT(obj_npc, Alarm, 0) {
    if (Kit_Gt(KS(ready), 0)) {
        if (Villager_SayNextLine(self, other)) KB(event_user, 0);
        return;
    }
    if (Kit_Eq(KS(gift), 1)) {
        // Every talk with a shopkeeper ends in the shop.
        KS(ID) = KB(instance_create, 0, 0, KR(obj_shop));
        KS_ON(KS(ID), mult) = KS(thegift);
    } else if (Kit_Gt(KS(gift), 1)) {
        KS(ID) = KB(instance_create, 0, 0, KR(obj_gotgift));
        KS_ON(KS(ID), gift) = KS(gift);
        KS_ON(KS(ID), thegift) = KS(thegift);
        KS(gift) = 0;
        KS(varmsg) = KS(gvarmsg);
        KS(varwho) = KS(gvarwho);
    }
}

// Facing and the talk key, only while no talk runs.
KIT_EVENT(obj_npc, Step, 2) {
    if (!KEXISTS(KR(obj_pelko)) || !Kit_Eq(KS(ready), 0)) return;
    KS(direct) = Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x)) ? -1 : 1;
    if (KPLACE(KV(x), KV(y), KR(obj_pelko)) && Kit_True(KB(keyboard_check_pressed, kKeyCtrl)) &&
        Kit_Eq(KS_ON(KR(obj_pelko), jumpnow), 0))
        KB(event_user, 1);
}

// The start of a talk: the camera's scene mode lasts as many of its active
// steps as there are lines, and one more for the end of the talk.
KIT_EVENT(obj_npc, Other, 11) {
    const double lines = KB(array_length_1d, KS(varmsg));
    KIT_WITH(KR(obj_camera)) {
        KS(docamera) = 1;
        KV_AT(alarm, 4) = lines + 1;
    }
    KS(ready) = lines;
    KB(audio_play_sound, KR(snd_message), 0, 0);
    KB(audio_play_sound, KR(snd_haahaa), 0, 0);
    KB(audio_play_sound, KR(snd_haahaa), 0, 0);
    KV_AT(alarm, 0) = 1;
}

// The villager's portrait on the box just opened.
KIT_EVENT(obj_npc, Other, 10) {
    const int32_t mug = Portrait(KV(image_index));
    if (mug >= 0) KS_ON(KS(ID), mug) = mug;
}

KIT_EVENT(obj_npc, Draw, 0) {
    if (!Kit_Eq(KV(sprite_index), -1))
        KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KV(x), KV(y), KS(direct), 1, 0, kWhite, 1);
    // Frame 0 of the menu font is "!": the hero may talk here.
    if (KPLACE(KV(x), KV(y), KR(obj_pelko)) && Kit_Eq(KS(ready), 0))
        KB(draw_sprite, KR(spr_spritefont), 0, KV(x) - 4, KV(y) - 12);
}
