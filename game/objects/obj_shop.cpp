// The shop: a modal screen over the frozen room, opened by a shopkeeper with
// its price multiplier. The player chooses between buying and selling, then
// buys the three consumables at their price times the multiplier, or sells
// any carried item back at its plain price. Ctrl goes back, and from the
// choice leaves the shop once it has settled.
#include "Game.h"

namespace {

constexpr double kTextAlpha = 0.7, kCoinAlpha = 0.8;
// The sell list shows a window of six rows, each 18 pixels below the last, so row 2 has its name
// at 53 + 36 = 89.
constexpr double kRows = 6, kRowStep = 18;
// The two must agree: three rows are numbered 0 to 2, and the cursor's limit is the last number,
// not the count.
constexpr double kBuyRows = 3, kLastBuyable = 2;
constexpr double kFaLeft = 0, kFaCenter = 1;

void Play(Instance* self, Instance* other, double sound) { KB(audio_play_sound, sound, 0, 0); }

void Text(Instance* self, Instance* other, double x, double y, const CLocal& text, double alpha = kTextAlpha) {
    KB(draw_text_color, x, y, text, kWhite, kWhite, kWhite, kWhite, alpha);
}

// An item's name in a list row: lower case, so gold, when the cursor is on it.
CLocal RowName(Instance* self, Instance* other, double item, bool chosen) {
    const std::string name = KSCRIPT(scr_get_inv_name, item).Text();
    return CLocal((chosen ? KB(string_lower, name) : KB(string_upper, name)).c_str());
}

// Row number and item number are the same here, which Buy relies on when it puts the cursor's row
// into the inventory.
void BuyList(Instance* self, Instance* other) {
    KS(i) = 0;
    KS(j) = 0;
    for (int32_t row = 0; row < kBuyRows; ++row) {
        KB(draw_sprite, KR(spr_invitems), KS(i), 150, 49 + kRowStep * KS(j));
        KS(label) = RowName(self, other, KS(i), Kit_Eq(KS(i), KS(menu_choice)));
        Text(self, other, 169, 53 + kRowStep * KS(j), KS(label).Get());
        // The same product as in Buy, so the price shown is the price charged.
        const double price = KSCRIPT(scr_get_inv_price, KS(i).Real()).Real() * KS(mult);
        Text(self, other, 330, 53 + kRowStep * KS(j), CLocal(KB(string, price).c_str()));
        KS(i) += 1;
        KS(j) += 1;
    }
    Text(self, other, 78, 175, KSCRIPT(scr_get_inv_desc, KS(menu_choice).Real()));
}

// menu_offset is zero or negative, and its size is the inventory index of the top row. At -2 the
// rows show items 2 to 7.
void SellList(Instance* self, Instance* other) {
    // An empty inventory has no entry under the cursor to look up, so the name and description
    // lookups are skipped.
    if (Kit_Eq(KB(ds_list_size, KG(inventory)), 0)) {
        KS(label) = "";
        KS(desc) = "your inventory is empty";
    } else {
        KS(i) = KB(abs, KS(menu_offset));
        KS(j) = 0;
        for (int32_t row = 0; row < kRows; ++row) {
            // With four items the last index is 3, so rows 4 and 5 stay blank.
            if (Kit_Le(KS(i), KS(max_menu_choice))) {
                const double item = KB(ds_list_find_value, KG(inventory), KS(i));
                KB(draw_sprite, KR(spr_invitems), item, 150, 49 + kRowStep * KS(j));
                KS(label) = RowName(self, other, item, Kit_Eq(KS(i), KS(menu_choice)));
                Text(self, other, 169, 53 + kRowStep * KS(j), KS(label).Get());
                Text(self, other, 330, 53 + kRowStep * KS(j), CLocal(KB(string, KSCRIPT(scr_get_inv_price, item)).c_str()));
            }
            KS(i) += 1;
            KS(j) += 1;
        }
        KS(desc) = KSCRIPT(scr_get_inv_desc, KB(ds_list_find_value, KG(inventory), KS(menu_choice)));
    }
    Text(self, other, 78, 175, KS(desc).Get());
}

void Buy(Instance* self, Instance* other) {
    const double price = KSCRIPT(scr_get_inv_price, KS(menu_choice).Real()).Real() * KS(mult);
    // Coins equal to the price are enough, and the purchase then leaves zero.
    if (Kit_Gt(price, KG(coins))) {
        Play(self, other, KR(snd_wrong));
        return;
    }
    Play(self, other, KR(snd_correct));
    KG(coins) -= price;
    // The item's number is the cursor's row.
    KB(ds_list_insert, KG(inventory), 0, KS(menu_choice));
}

void Sell(Instance* self, Instance* other) {
    if (Kit_Eq(KB(ds_list_size, KG(inventory)), 0)) {
        Play(self, other, KR(snd_wrong));
        return;
    }
    Play(self, other, KR(snd_correct));
    // The price is read before the deletion, after which the same index would name the next item
    // or none.
    KG(coins) += KSCRIPT(scr_get_inv_price, KB(ds_list_find_value, KG(inventory), KS(menu_choice))).Real();
    KB(ds_list_delete, KG(inventory), KS(menu_choice));
    // Selling the last item brings this to -1, which keeps the Down key from moving the cursor.
    KS(max_menu_choice) -= 1;
    if (Kit_Gt(KS(menu_choice), 0)) {
        KS(menu_choice) -= 1;
        // Cursor and window move back together, so the highlight keeps its screen row. With eight
        // items, cursor 7 and offset -2, a sale leaves cursor 6 and offset -1, still row 5.
        if (Kit_Ne(KS(menu_offset), 0)) KS(menu_offset) += 1;
    }
}

} // namespace

KIT_EVENT(obj_shop, Create, 0) {
    KS(ready) = 0;
    Room_FreezeBehindStill(self, other);
    Play(self, other, KR(snd_correct));
    // Until this alarm sets ready, Ctrl at the first choice does nothing.
    KV_AT(alarm, 0) = 2;
    // 0 is the choice between buying and selling, 1 the open list; menu_mode is 0 for buying and 1
    // for selling.
    KS(menu) = 0;
    KS(menu_choice) = 0;
    KS(menu_offset) = 0;
    KS(menu_mode) = 0;
    KS(max_menu_choice) = 0;
    KS(label) = "";
    KS(desc) = "";
    // Create runs during instance_create, so a different multiplier has to be assigned afterwards.
    KS(mult) = 2;
    KB(io_clear);
    KS(sigma) = KB(shader_get_uniform, KR(sha_blur), "sigma");
    KS(blursize) = KB(shader_get_uniform, KR(sha_blur), "blurSize");
}

KIT_EVENT(obj_shop, Alarm, 0) { KS(ready) = 1; }

KIT_EVENT(obj_shop, Draw, 0) { Still_DrawBlurred(self, other); }

KIT_EVENT(obj_shop, Draw, 64) {
    KB(draw_sprite_ext, KR(spr_pause), 2, 216, 120, 1, 1, 0, kWhite, kTextAlpha);
    KB(draw_set_font, KG(wdigits));
    KB(draw_sprite_ext, KR(spr_coinhud), 0, 78, 130, 1, 1, 0, kWhite, kCoinAlpha);
    Text(self, other, 96, 130, KG(coins).Get(), kCoinAlpha);
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, kFaCenter);
    Text(self, other, 216, 22, CLocal("SHOP"));
    // The current mode in lower case, so in gold.
    const bool buying = Kit_Eq(KS(menu_mode), 0);
    Text(self, other, 104, 68, CLocal(buying ? "buy" : "BUY"));
    Text(self, other, 104, 92, CLocal(buying ? "SELL" : "sell"));
    KB(draw_set_halign, kFaLeft);
    if (Kit_Eq(KS(menu), 0))
        Text(self, other, 78, 175, CLocal(buying ? "WILL YOU BUY SOMETHING?" : "WILL YOU SELL SOMETHING?"));
    else if (Kit_Eq(KS(menu), 1) && buying)
        BuyList(self, other);
    else if (Kit_Eq(KS(menu), 1))
        SellList(self, other);
}

KIT_EVENT(obj_shop, KeyPress, 40) {
    if (Kit_Eq(KS(menu), 0)) {
        if (!Kit_Eq(KS(menu_mode), 0)) return;
        Play(self, other, KR(snd_move));
        KS(menu_mode) = 1;
        return;
    }
    if (!Kit_Lt(KS(menu_choice), KS(max_menu_choice))) return;
    KS(menu_choice) += 1;
    Play(self, other, KR(snd_move));
    // Cursor 6 at offset 0 would be a seventh row, so the offset becomes -1 and items 1 to 6 show.
    if (Kit_Gt(KS(menu_choice) + KS(menu_offset), kRows - 1)) KS(menu_offset) -= 1;
}

KIT_EVENT(obj_shop, KeyPress, 38) {
    if (Kit_Eq(KS(menu), 0)) {
        if (!Kit_Eq(KS(menu_mode), 1)) return;
        Play(self, other, KR(snd_move));
        KS(menu_mode) = 0;
        return;
    }
    if (!Kit_Gt(KS(menu_choice), 0)) return;
    KS(menu_choice) -= 1;
    Play(self, other, KR(snd_move));
    // Stepping up from the top row scrolls back: cursor 1 at offset -2 gives -1, so the offset
    // becomes -1.
    if (Kit_Lt(KS(menu_choice) + KS(menu_offset), 0)) KS(menu_offset) += 1;
}

KIT_EVENT(obj_shop, KeyPress, 16) {
    if (Kit_Eq(KS(menu), 0)) {
        Play(self, other, KR(snd_correct));
        KS(menu) = 1;
        KS(menu_choice) = 0;
        KS(menu_offset) = 0;
        // The highest index the cursor may reach, counted afresh at each opening because purchases
        // lengthen the inventory. An empty one gives -1.
        KS(max_menu_choice) =
            Kit_Eq(KS(menu_mode), 0) ? kLastBuyable : KB(ds_list_size, KG(inventory)) - 1;
        return;
    }
    if (Kit_Eq(KS(menu_mode), 0)) Buy(self, other);
    else Sell(self, other);
}

KIT_EVENT(obj_shop, KeyPress, 17) {
    if (Kit_Eq(KS(menu), 1)) {
        Play(self, other, KR(snd_move));
        KS(menu) = 0;
        KS(menu_choice) = 0;
        KS(menu_offset) = 0;
        return;
    }
    if (!Kit_Eq(KS(ready), 1)) return;
    Play(self, other, KR(snd_correct));
    KB(instance_activate_all);
    // The still is a resource of its own that destroying the shop would not free.
    if (Kit_True(KB(background_exists, KS(back)))) KB(background_delete, KS(back));
    // Clears the Ctrl press so the reactivated room does not act on it too.
    KB(io_clear);
    KB(instance_destroy);
}
