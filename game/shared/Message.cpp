// A line a character says, with its portrait, shown in a message box that
// freezes the room until the player has read it.
#include "Game.h"

double Message_Show(Instance* self, Instance* other, double mug, const std::string& text) {
    const double box = KB(instance_create, 0, 0, KR(obj_messagebox));
    KIT_WITH(box) {
        KS(varmsg) = text.c_str();
        KS(mug) = mug;
    }
    return box;
}

void Room_FreezeBehindStill(Instance* self, Instance* other) {
    KB(effect_clear);
    KS(back) = -1;
    KS(back) = KB(background_create_from_surface, KV_AT(view_surface_id, 0), 0, 0, KV_AT(view_wview, 0),
                  KV_AT(view_hview, 0), 0, 0);
    KB(instance_deactivate_all, 1);
    KB(instance_activate_object, KR(obj_persistent));
    KB(instance_activate_object, KR(obj_darkness));
    KB(instance_activate_object, KR(obj_shadermanager));
}
