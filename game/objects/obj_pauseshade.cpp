// The pause menu: opening it freezes the room (a still of the last view
// frame, every instance asleep but the controller, the darkness, the shader
// manager and the trade markers) and shows the still blurred behind three
// pages: the main page (the hero's form, the picture coins, the key stars and
// special keys), the inventory (use a consumable, hand a quest item to the
// trade marker that asks for it) and the costumes (worn only on the world
// map). Enter, once the menu has settled, wakes the room where it stopped.
#include "Game.h"

namespace {

constexpr double kTextAlpha = 0.7, kFaded = 0.2;
constexpr double kRows = 6, kRowStep = 18;
constexpr double kLastPage = 2;
constexpr double kPi = 3.14159265358979;
constexpr double kLastConsumable = 2; // items above it are quest items

struct Costume {
    const char* row;
    int32_t icon;    // the bound index of the row's icon sprite
    int32_t preview; // the hero walking in it
    double state;    // the hero's form it gives
    const char* description;
};

// Bound at load, so read at the time of use.
Costume CostumeOf(int32_t costume) {
    switch (costume) {
    case 0:
        return {"NORMAL COSTUME", KR(spr_mushroom), KR(spr_pelko_big_walk), 1,
                "YOUR EVERYDAY PLUMBER OUTFIT.###no special effects"};
    case 1:
        return {"BARNO COSTUME", KR(spr_emberbloom), KR(spr_pelko_fire_walk), 2,
                "PLAY FOOTBALL LIKE A CHAMPION.###throw footballs while ducking"};
    case 2:
        return {"FROG COSTUME", KR(spr_wadegarb), KR(spr_pelko_frog_walk), 6,
                "FOR WHEN YOU WISH YOU COULD SWIM LIKE A #FROG.##walk slow on land and swim better"};
    case 3:
        return {"TAVIK COSTUME", KR(spr_clubmantle), KR(spr_pelko_hammer_walk), 3,
                "I DON'T WANT TO KNOW HOW THIS OUTFIT WAS #MADE...##eat stuff like a tavik"};
    case 4:
        return {"NINJA COSTUME", KR(spr_ninjasuit), KR(spr_pelko_ninja_walk), 11,
                "WEAR THIS TO CLIMB WALLS... LIKE A NINJA.###throw shurikens and climb walls"};
    default:
        return {"BEE COSTUME", KR(spr_waspcrown), KR(spr_pelko_bee_walk), 12,
                "LOOK HIP AND TRENDY IN THIS OUTFIT... NOT!###grants limited flight"};
    }
}

// The costume at a list position, false for none (the position 0 to 5, a
// real compared as the game compares reals).
bool CostumeAt(double position, Costume& out) {
    for (int32_t c = 0; c <= 5; ++c) {
        if (!Kit_Eq(position, c)) continue;
        out = CostumeOf(c);
        return true;
    }
    return false;
}


void Play(Instance* self, Instance* other, double sound) { KB(audio_play_sound, sound, 0, 0); }

void Text(Instance* self, Instance* other, double x, double y, const CLocal& text) {
    KB(draw_text_color, x, y, text, kWhite, kWhite, kWhite, kWhite, kTextAlpha);
}

// A sprite frame drawn whole when held, faded when not.
void Held(Instance* self, Instance* other, int32_t sprite, double frame, double x, double y, bool held) {
    if (held) KB(draw_sprite, sprite, frame, x, y);
    else KB(draw_sprite_ext, sprite, frame, x, y, 1, 1, 0, kWhite, kFaded);
}

void MainPage(Instance* self, Instance* other) {
    KB(draw_sprite, KS(pelko_image), KV(image_index), 104, 68);
    // The picture coins on a ring, the first straight above its centre,
    // then clockwise; the key stars on a smaller ring inside.
    for (KS(i) = 0; Kit_Le(KS(i), 6); KS(i) += 1) {
        const double turn = 2 * kPi * KS(i) / 7;
        const double x = 244 + 72 * KB(sin, turn), y = 129 - 72 * KB(cos, turn);
        Held(self, other, KR(spr_vcoin), KS(i), x, y, Global_Flag(gvar_vcoin, int32_t(KS(i))));
    }
    for (KS(i) = 0; Kit_Le(KS(i), 2); KS(i) += 1) {
        const double turn = 2 * kPi * KS(i) / 3;
        const double x = 244 + 40 * KB(sin, turn), y = 136 - 40 * KB(cos, turn);
        Held(self, other, KR(spr_vstars), KS(i), x, y, Global_Flag(gvar_specialitems, int32_t(KS(i))));
    }
    Held(self, other, KR(spr_spkeys), 0, 224, 125, Global_Flag(gvar_specialitems, 3));
    Held(self, other, KR(spr_spkeys), 1, 264, 125, Global_Flag(gvar_specialitems, 4));
    // The gold key has no faded form: it shows only once held.
    if (Global_Flag(gvar_specialitems, 5)) KB(draw_sprite, KR(spr_spkeys), 2, 244, 125);
}

void InventoryPage(Instance* self, Instance* other) {
    if (Kit_Eq(KB(ds_list_size, KG(inventory)), 0)) {
        KS(label) = "";
        KS(desc) = "your inventory is empty";
    } else {
        KS(i) = KB(abs, KS(menu_offset));
        KS(j) = 0;
        for (int32_t row = 0; row < kRows; ++row) {
            if (Kit_Le(KS(i), KS(max_menu_choice))) {
                const double item = KB(ds_list_find_value, KG(inventory), KS(i));
                KB(draw_sprite, KR(spr_invitems), item, 78, 49 + kRowStep * KS(j));
                const std::string name = KSCRIPT(scr_get_inv_name, item).Text();
                KS(label) = (Kit_Eq(KS(i), KS(menu_choice)) ? KB(string_lower, name) : KB(string_upper, name)).c_str();
                Text(self, other, 97, 53 + kRowStep * KS(j), KS(label).Get());
            }
            KS(i) += 1;
            KS(j) += 1;
        }
        KS(desc) = KSCRIPT(scr_get_inv_desc, KB(ds_list_find_value, KG(inventory), KS(menu_choice)));
    }
    Text(self, other, 78, 175, KS(desc).Get());
}

void CostumePage(Instance* self, Instance* other) {
    Costume c;
    if (CostumeAt(KS(menu_choice), c)) {
        KS(pelko_image) = c.preview;
        KS(desc) = c.description;
    }
    KB(draw_sprite, KS(pelko_image), KV(image_index), 104, 68);
    Text(self, other, 78, 175, KS(desc).Get());
    KS(i) = KB(abs, KS(menu_offset));
    KS(j) = 0;
    for (int32_t row = 0; row < kRows; ++row) {
        if (Kit_Le(KS(i), KS(max_menu_choice))) {
            // The row's text goes to label and its icon, for the moment, to desc.
            KB(event_user, 1);
            KB(draw_sprite, KS(desc), 0, 150, 49 + kRowStep * KS(j));
            if (Kit_Eq(KS(i), KS(menu_choice))) KS(label) = KB(string_lower, KS(label)).c_str();
            Text(self, other, 169, 53 + kRowStep * KS(j), KS(label).Get());
        }
        KS(i) += 1;
        KS(j) += 1;
    }
}

// The selected item leaves the inventory; the cursor goes up a row unless it
// stands at the top.
void RemoveSelected(Instance* self, Instance* other) {
    KB(ds_list_delete, KG(inventory), KS(menu_choice));
    KS(max_menu_choice) = KB(ds_list_size, KG(inventory)) - 1;
    if (Kit_Gt(KS(menu_choice), 0)) {
        KS(menu_choice) -= 1;
        if (Kit_Ne(KS(menu_offset), 0)) KS(menu_offset) += 1;
    }
}

double TraderSlot(int32_t trader, int32_t slot) {
    CLocal v;
    return Kit_GetSlotOn(trader, slot, v) ? v.Real() : 0;
}

// A quest item goes to the trade marker only when that marker is waiting
// for this very item.
void HandOver(Instance* self, Instance* other, double item) {
    if (Kit_Eq(KS(trader), kNoone)) {
        Play(self, other, KR(snd_wrong));
        return;
    }
    const int32_t trader = int32_t(KS(trader));
    if (Kit_Eq(TraderSlot(trader, KSLOT(active)), 1) && Kit_Eq(TraderSlot(trader, KSLOT(trade)), item)) {
        Play(self, other, KR(snd_correct));
        Kit_SetSlotOn(trader, KSLOT(active), CLocal(2.0));
        KS(trader) = kNoone;
        RemoveSelected(self, other);
    } else {
        Play(self, other, KR(snd_wrong));
    }
}

// A consumable takes effect once the room runs again, through the object
// that makes its power-up beside the hero (or applies it on the world map).
void Consume(Instance* self, Instance* other, double item) {
    Play(self, other, KR(snd_correct));
    RemoveSelected(self, other);
    KS(i) = KB(instance_create, 0, 0, KR(obj_invitemused));
    const int32_t used = int32_t(KS(i));
    if (Kit_Eq(item, 0)) Kit_SetSlotOn(used, KSLOT(myobject), CLocal(double(KR(obj_mushroom))));
    else if (Kit_Eq(item, 1)) Kit_SetSlotOn(used, KSLOT(myobject), CLocal(double(KR(obj_1up))));
    else if (Kit_Eq(item, 2)) Kit_SetSlotOn(used, KSLOT(myobject), CLocal(double(KR(obj_star))));
}

} // namespace

KIT_EVENT(obj_pauseshade, Create, 0) {
    KS(ready) = 0;
    Room_FreezeBehindStill(self, other);
    KB(instance_activate_object, KR(obj_trademarker));
    // A marker waiting for its item answers with its id; the last one wins.
    KS(trader) = kNoone;
    KIT_WITH(KR(obj_trademarker)) KB(event_user, 0);
    Play(self, other, KR(snd_pause));
    KV_AT(alarm, 0) = 2;
    KS(menu) = 0;
    KS(menu_choice) = 0;
    KS(menu_offset) = 0;
    KS(max_menu_choice) = 0;
    KS(pelko_image) = 0;
    KS(label) = "";
    KS(desc) = "";
    // The panel's own frame runs on; the hero's preview walks with it.
    KV(image_speed) = 0.15;
    KB(io_clear);
    KB(event_user, 0);
    KS(sigma) = KB(shader_get_uniform, KR(sha_blur), "sigma");
    KS(blursize) = KB(shader_get_uniform, KR(sha_blur), "blurSize");
}

KIT_EVENT(obj_pauseshade, Alarm, 0) { KS(ready) = 1; }

// A page is shown from its top.
KIT_EVENT(obj_pauseshade, Other, 10) {
    KS(menu_choice) = 0;
    KS(menu_offset) = 0;
    if (Kit_Eq(KS(menu), 0)) {
        KS(max_menu_choice) = 0;
        // A form of no costume keeps the preview it had.
        for (int32_t c = 0; c <= 5; ++c)
            if (Kit_Eq(KG(state), CostumeOf(c).state)) KS(pelko_image) = CostumeOf(c).preview;
    } else if (Kit_Eq(KS(menu), 1)) {
        KS(max_menu_choice) = KB(ds_list_size, KG(inventory)) - 1;
    } else if (Kit_Eq(KS(menu), 2)) {
        KS(max_menu_choice) = KG(costumes).Get();
    }
}

KIT_EVENT(obj_pauseshade, Other, 11) {
    Costume c;
    if (!CostumeAt(KS(i), c)) return;
    KS(label) = c.row;
    KS(desc) = c.icon;
}

// The still, blurred, covers the room; it already holds the frozen frame's darkness.
KIT_EVENT(obj_pauseshade, Draw, 0) { Still_DrawBlurred(self, other); }

KIT_EVENT(obj_pauseshade, Draw, 64) {
    KB(draw_sprite_ext, KR(spr_pause), KS(menu), 216, 120, 1, 1, 0, kWhite, kTextAlpha);
    KB(draw_set_font, KG(font));
    // The current page's tab is written in lower case, which the font draws in gold.
    const char* header = Kit_Eq(KS(menu), 0)   ? "main          INVENTORY         COSTUMES"
                         : Kit_Eq(KS(menu), 1) ? "MAIN          inventory         COSTUMES"
                                               : "MAIN          INVENTORY         costumes";
    if (Kit_Eq(KS(menu), 0) || Kit_Eq(KS(menu), 1) || Kit_Eq(KS(menu), 2)) Text(self, other, 78, 22, CLocal(header));
    if (Kit_Eq(KS(menu), 0)) MainPage(self, other);
    else if (Kit_Eq(KS(menu), 1)) InventoryPage(self, other);
    else if (Kit_Eq(KS(menu), 2)) CostumePage(self, other);
}

KIT_EVENT(obj_pauseshade, KeyPress, 13) {
    if (KKEY(kKeyAlt) || !Kit_Eq(KS(ready), 1)) return;
    KB(instance_activate_all);
    if (Kit_True(KB(background_exists, KS(back)))) KB(background_delete, KS(back));
    Play(self, other, KR(snd_pause));
    KB(io_clear);
    KB(instance_destroy);
}

KIT_EVENT(obj_pauseshade, KeyPress, 16) {
    if (Kit_Eq(KS(menu), 2)) {
        if (!Kit_Eq(KV(room), KR(rmMapScreen))) {
            Play(self, other, KR(snd_wrong));
            return;
        }
        Costume c;
        if (CostumeAt(KS(menu_choice), c)) KG(state) = c.state;
        Play(self, other, KR(snd_correct));
    } else if (Kit_Eq(KS(menu), 1)) {
        if (Kit_Eq(KB(ds_list_size, KG(inventory)), 0)) {
            Play(self, other, KR(snd_wrong));
            return;
        }
        KS(j) = KB(ds_list_find_value, KG(inventory), KS(menu_choice));
        const double item = KS(j);
        if (Kit_Gt(item, kLastConsumable)) HandOver(self, other, item);
        else Consume(self, other, item);
    }
}

KIT_EVENT(obj_pauseshade, KeyPress, 37) {
    if (!Kit_Gt(KS(menu), 0)) return;
    KS(menu) -= 1;
    Play(self, other, KR(snd_move));
    KB(event_user, 0);
}

KIT_EVENT(obj_pauseshade, KeyPress, 38) {
    if (!Kit_Gt(KS(menu_choice), 0)) return;
    KS(menu_choice) -= 1;
    Play(self, other, KR(snd_move));
    if (Kit_Lt(KS(menu_choice) + KS(menu_offset), 0)) KS(menu_offset) += 1;
}

KIT_EVENT(obj_pauseshade, KeyPress, 39) {
    if (!Kit_Lt(KS(menu), kLastPage)) return;
    KS(menu) += 1;
    Play(self, other, KR(snd_move));
    KB(event_user, 0);
}

KIT_EVENT(obj_pauseshade, KeyPress, 40) {
    if (!Kit_Lt(KS(menu_choice), KS(max_menu_choice))) return;
    KS(menu_choice) += 1;
    Play(self, other, KR(snd_move));
    if (Kit_Gt(KS(menu_choice) + KS(menu_offset), kRows - 1)) KS(menu_offset) -= 1;
}
