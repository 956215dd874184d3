// Room changes through the controller, which fades for 30 steps first.
#include "Game.h"

void RoomWarp_ChangeRoom(Instance* self, Instance* other, double room) {
    // The room goes into goto before the event is raised, so the code event_user runs finds the
    // new target there.
    KIT_WITH(KR(obj_persistent)) KS(goto) = room;
    KIT_WITH(KR(obj_persistent)) KB(event_user, 0);
}

void RoomWarp_Send(Instance* self, Instance* other, int32_t warp, double offset, double room) {
    CLocal postchange, postx, posty, posttype;
    Kit_GetSlotOn(warp, KSLOT(postchange), postchange);
    // Unless the warp's postchange is 1, the four globals keep their old values; offset shifts
    // only the x position.
    if (Kit_Eq(postchange.Real(), 1)) {
        Kit_GetSlotOn(warp, KSLOT(postx), postx);
        Kit_GetSlotOn(warp, KSLOT(posty), posty);
        Kit_GetSlotOn(warp, KSLOT(posttype), posttype);
        KG(postchange) = 1;
        KG(postx) = postx.Real() + offset;
        KG(posty) = posty;
        KG(posttype) = posttype;
    }
    RoomWarp_ChangeRoom(self, other, room);
}
