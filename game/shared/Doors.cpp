// What the enterable doors share: the hero walks in on a fresh press of Up,
// and 55 steps later the door sends him on by what lies at its own point: a
// next-room warp, a room warp, or an exit marker in the same room.
#include "Game.h"

namespace {

constexpr double kOpeningSpeed = 0.15;
constexpr double kEntrySteps = 55;
constexpr double kReturnSteps = 30;
constexpr double kMiddle = 8;       // of a door from its left; the hero's origin is his middle
constexpr double kInsideFrames = 4;  // frames through which the doorway shows dark

bool AtPoint(Instance* self, Instance* other, int32_t object) {
    return Kit_True(KB(position_meeting, KV(x), KV(y), object));
}

// A door on nothing would take the hero away for good, so it stays shut.
bool LeadsSomewhere(Instance* self, Instance* other) {
    return AtPoint(self, other, KR(obj_warpnextroom)) || AtPoint(self, other, KR(obj_warproom)) ||
           AtPoint(self, other, KR(obj_postchange));
}

void Open(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_door), 0, 0);
    KV(image_speed) = kOpeningSpeed;
    KB(instance_create, KV(x) + kMiddle, KV(y) - 16, KR(obj_doorpelko));
    KIT_WITH(KR(obj_pelko)) KB(instance_destroy);
    KV_AT(alarm, 0) = kEntrySteps;
}

} // namespace

bool Door_HeroStandsAt(Instance* self, Instance* other) {
    if (!KEXISTS(KR(obj_pelko))) return false;
    const bool meets = Kit_True(KB(collision_rectangle, KV(bbox_left), KV(bbox_top), KV(bbox_right),
                                   KV(bbox_bottom), KR(obj_pelko), 0, 0));
    CLocal isjump;
    Kit_GetSlotOn(KR(obj_pelko), KSLOT(isjump), isjump);
    return meets && Kit_Eq(isjump.Real(), 0);
}

bool Door_Enter(Instance* self, Instance* other, bool shown) {
    if (!Door_HeroStandsAt(self, other) || !shown || !LeadsSomewhere(self, other)) return false;
    Open(self, other);
    return true;
}

void Door_Create(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_speed) = 0;
    KS(set) = 0;
}

// Only the first exit marker met counts.
void Door_MeetExit(Instance* self, Instance* other) {
    if (!Kit_Eq(KS(set), 0)) return;
    KS(set) = 1;
    KS(postx) = KS_OF(other, postx) + kMiddle;
    KS(posty) = KS_OF(other, posty);
}

void Door_Closed(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_speed) = 0;
    KV(image_index) = 0;
}

void Door_SendOn(Instance* self, Instance* other) {
    if (AtPoint(self, other, KR(obj_warpnextroom))) {
        RoomWarp_ChangeRoom(self, other, KB(room_next, KV(room)));
        return;
    }
    if (AtPoint(self, other, KR(obj_warproom))) {
        KS(mine) = KB(collision_point, KV(x), KV(y), KR(obj_warproom), 0, 0);
        CLocal myroom;
        Kit_GetSlotOn(int32_t(KS(mine)), KSLOT(myroom), myroom);
        RoomWarp_Send(self, other, int32_t(KS(mine)), kMiddle, myroom.Real());
        return;
    }
    // Within the room: the screen fades while the hero is away, and the
    // controller's goto, cleared at every room end, changes no room.
    KIT_WITH(KR(obj_doorpelko)) KB(instance_destroy);
    KIT_WITH(KR(obj_camera)) {
        KS(docamera) = 1;
        KV_AT(alarm, 4) = 2;
    }
    if (AtPoint(self, other, KR(obj_postchange))) KV_AT(alarm, 1) = kReturnSteps;
    KIT_WITH(KR(obj_persistent)) KB(event_user, 0);
}

void Door_BringBack(Instance* self, Instance* other) { KB(instance_create, KS(postx), KS(posty), KR(obj_pelko)); }

void Door_Draw(Instance* self, Instance* other, int32_t sprite) {
    if (Kit_Lt(KV(image_index), kInsideFrames)) KB(draw_sprite, KR(spr_door_inside), 0, KV(x), KV(y));
    KB(draw_sprite, sprite, -1, KV(x), KV(y));
}

void Door_DrawLocked(Instance* self, Instance* other, int32_t sprite) {
    KB(draw_sprite, sprite, 0, KV(x), KV(y));
    KB(draw_sprite, KR(spr_door_lock), 0, KV(x), KV(y) - 4);
}

void Door_EnterWithItem(Instance* self, Instance* other, int32_t item) {
    if (!Door_HeroStandsAt(self, other)) return;
    if (Kit_Eq(KG_AT(specialitems, item), 1)) {
        Door_Enter(self, other);
        return;
    }
    Message_Show(self, other, KR(spr_pelkomug),
                 KB(choose, "It's locked...", "I can't get in.", "What a strange door.", "How do I get in?"));
}
