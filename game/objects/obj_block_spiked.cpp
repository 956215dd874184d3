// The spiked question block: a solid block whose ring of spikes turns a
// quarter turn at a time (up 100 steps, right 16, down 100, left 16). The
// spiked side hurts the hero, every turn throws off a hero standing on it,
// and a hero jumping into its bare underside breaks the spikes away: a
// plain question block with the same contents takes its place mid-bump.
#include "Game.h"

namespace {

constexpr double kLongTurn = 100, kShortTurn = 16;
constexpr double kFrames = 4;
constexpr double kThrowRight = 1.5, kThrowUp = -4;

// A hero standing on top (not climbing or swimming) is thrown up and right.
void ThrowOff(Instance* self, Instance* other) {
    if (!KEXISTS(KR(obj_pelko))) return;
    const double x = KV(x), y = KV(y);
    if (Hero_InRect(self, other, x, y - 5, x + 15, y + 4) && Kit_Lt(KV_ON(KR(obj_pelko), y), y - 27) &&
        Kit_Lt(KS_ON(KR(obj_pelko), jumpnow), 2)) {
        KV_ON(KR(obj_pelko), hspeed) = kThrowRight;
        KV_ON(KR(obj_pelko), vspeed) = kThrowUp;
    }
}

} // namespace

KIT_EVENT(obj_block_spiked, Create, 0) {
    KV(image_speed) = 0;
    KV_AT(alarm, 0) = kLongTurn;
    KS(sprout) = 0;
}

KIT_EVENT(obj_block_spiked, Alarm, 0) {
    KV(image_index) += 1;
    KV_AT(alarm, 1) = kShortTurn;
    ThrowOff(self, other);
}

KIT_EVENT(obj_block_spiked, Alarm, 1) {
    KV(image_index) += 1;
    if (Kit_Ge(KV(image_index), kFrames)) KV(image_index) = 0;
    KV_AT(alarm, 0) = kLongTurn;
    ThrowOff(self, other);
}

KIT_EVENT(obj_block_spiked, Step, 0) {
    if (!KEXISTS(KR(obj_pelko))) return;
    const double x = KV(x), y = KV(y);
    const double frame = KV(image_index);
    const bool rising = Kit_Lt(KV_ON(KR(obj_pelko), vspeed), 0);
    if (Hero_InRect(self, other, x, y + 15, x + 15, y + 19) && rising && Kit_Eq(frame, 0)) {
        if (Kit_Eq(KS(sprout), 0)) {
            KS(ID) = KB(instance_create, x, y, KR(obj_block_coin));
            KIT_WITH(KS(ID)) KB(instance_create, KV(x), KV(y), KR(obj_blockcoin));
        } else {
            KS(ID) = KB(instance_create, x, y, KR(obj_block_sprout));
            KS_ON(KS(ID), sprout) = KS(sprout).Get();
        }
        // It starts its bump at once, as if the hero had hit it.
        KIT_WITH(KS(ID)) Block_StartBump(self, other);
        KB(instance_destroy);
    }
    // The spikes: one side at a time, the shoe guarding only against the top.
    if (!Kit_Eq(KS_ON(KR(obj_pelko), invincible), 0)) return;
    const bool hurt = (Hero_InRect(self, other, x + 1, y - 1, x + 14, y - 1) && Kit_Eq(frame, 0) &&
                       Kit_Lt(KG(shoestate), 2)) ||
                      (Hero_InRect(self, other, x + 16, y + 1, x + 16, y + 14) && Kit_Eq(frame, 1)) ||
                      (Hero_InRect(self, other, x + 1, y + 16, x + 14, y + 16) && Kit_Eq(frame, 2)) ||
                      (Hero_InRect(self, other, x - 1, y + 1, x - 1, y + 14) && Kit_Eq(frame, 3));
    if (hurt) KIT_WITH(KR(obj_pelko)) KB(event_user, 0);
}
