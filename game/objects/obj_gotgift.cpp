// The gift banner: its creator says in the same step what the reward is
// (gift: 2 an inventory item, 3 a place on the world map, 4 a costume;
// thegift: which one). A step later the banner books the reward, plays its
// sound and shows, over the view, the reward's picture, its kind and its
// name; it goes 180 steps after its creation, or at once when a newer
// banner shows.
#include "Game.h"

namespace {

constexpr double kItem = 2, kPlace = 3, kCostume = 4;
constexpr double kShowSteps = 180;
constexpr double kAlpha = 0.7;
constexpr double kPanelAnimation = 0.15;

struct CostumeGift {
    const char* name;
    int32_t picture;
};

// The costume by its number, false for a number that is no costume.
bool CostumeOf(double costume, CostumeGift& out) {
    const CostumeGift costumes[] = {
        {"BARNO COSTUME", KR(spr_emberbloom)}, {"FROG COSTUME", KR(spr_wadegarb)},
        {"TAVIK COSTUME", KR(spr_clubmantle)}, {"NINJA COSTUME", KR(spr_ninjasuit)},
        {"BEE COSTUME", KR(spr_waspcrown)},
    };
    for (int32_t c = 1; c <= 5; ++c) {
        if (!Kit_Eq(costume, c)) continue;
        out = costumes[c - 1];
        return true;
    }
    return false;
}

void Line(Instance* self, Instance* other, double x, double y, const CLocal& text) {
    KB(draw_text_color, x, y, text, kWhite, kWhite, kWhite, kWhite, kAlpha);
}

} // namespace

KIT_EVENT(obj_gotgift, Create, 0) {
    // Only a banner already showing gives way; one still waiting stays.
    KIT_WITH(KR(obj_gotgift)) KB(event_user, 0);
    KS(gifttitle) = "";
    KS(giftname) = "";
    KV_AT(alarm, 0) = 1;
    KV_AT(alarm, 1) = kShowSteps;
}

// The creator has said what the reward is by now.
KIT_EVENT(obj_gotgift, Alarm, 0) {
    KV(visible) = 1;
    KB(audio_play_sound, KR(snd_lucky), 0, 0);
    if (Kit_Eq(KS(gift), kItem)) {
        KS(gifttitle) = "item acquired";
        KS(giftname) = KB(string_upper, KSCRIPT(scr_get_inv_name, KS(thegift))).c_str();
        KV(sprite_index) = KR(spr_invitems);
        KV(image_index) = KS(thegift);
        KV(image_speed) = 0;
        KB(ds_list_insert, KG(inventory), 0, KS(thegift));
    } else if (Kit_Eq(KS(gift), kPlace)) {
        KS(gifttitle) = "new location available";
        KS(giftname) = KB(string_upper, KS(thegift)).c_str();
        KV(sprite_index) = KR(spr_worldpanel);
        KV(image_speed) = kPanelAnimation;
        // A place already known keeps its progress.
        KB(ds_map_add, KG(worldmap), KS(thegift), 1);
    } else if (Kit_Eq(KS(gift), kCostume)) {
        KS(gifttitle) = "new costume available";
        CostumeGift costume;
        if (CostumeOf(KS(thegift), costume)) {
            KS(giftname) = costume.name;
            KV(sprite_index) = costume.picture;
            KV(image_speed) = 0;
        }
        KG(costumes) += 1;
    } else {
        KB(instance_destroy);
    }
}

KIT_EVENT(obj_gotgift, Alarm, 1) { KB(instance_destroy); }

// A newer banner's call: a showing banner makes way.
KIT_EVENT(obj_gotgift, Other, 10) {
    if (Kit_Eq(KV(visible), 1)) KB(instance_destroy);
}

KIT_EVENT(obj_gotgift, Draw, 64) {
    KB(draw_sprite_ext, KR(spr_gotgift), 0, 216, 120, 1, 1, 0, kWhite, kAlpha);
    // A costume of no known number has no picture to draw.
    if (Kit_True(KB(sprite_exists, KV(sprite_index))))
        KB(draw_sprite_ext, KV(sprite_index), KV(image_index), 126, 112, 1, 1, 0, kWhite, kAlpha);
    KB(draw_set_font, KG(font));
    Line(self, other, 150, 112, KS(gifttitle).Get());
    Line(self, other, 150, 120, KS(giftname).Get());
}

// The banner is drawn on the GUI layer only.
KIT_EVENT(obj_gotgift, Draw, 0) {}
