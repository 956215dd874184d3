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
