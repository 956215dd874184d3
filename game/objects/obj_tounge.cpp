// The hammer set's tongue: three pieces and a tip shoot out from 13 pixels
// in front of the hero, 2 pixels a step, the tip to 24 pixels beyond the
// first piece, and come back. The tip takes the first small enemy, item or
// carryable it meets back with it: an enemy is swallowed, an item is made
// anew beside the hero.
#include "Game.h"

namespace {

constexpr double kReach = 24, kSecond = 8, kThird = 16, kPace = 2;
constexpr double kMouth = 13, kMouthDown = 19;
constexpr double kBiggest = 34; // an enemy this tall or taller is too big to catch
constexpr double kSpringTimed = 93, kSpringBlue = 184;

// Brings a distance toward its end by a pace; true once it is there.
bool Toward(CKitSlot&& distance, double end, double pace) {
    if (Kit_Eq(distance.Real(), end)) return true;
    distance += pace;
    return false;
}

// Something caught: the tongue turns back with it at its tip.
int32_t Catch(Instance* self, Instance* other) {
    KS(hunger) = 1;
    KS(ready) = 1;
    KS(food) = KB(instance_create, KV(x), KV(y), KR(obj_enemy_eaten));
    const int32_t food = int32_t(KS(food));
    KV_ON(food, sprite_index) = KV_OF(other, sprite_index).Get();
    KV_ON(food, image_index) = KV_OF(other, image_index).Get();
    return food;
}

bool Hungry(Instance* self) { return Kit_Eq(KS(hunger), 0) && Kit_Eq(KS(ready), 0); }

} // namespace

KIT_EVENT(obj_tounge, Create, 0) {
    KS(hunger) = 0;
    KS(food) = 0;
    KS(powerup) = 0;
    KS(ready) = 0;
    KS(t2) = 0;
    KS(t3) = 0;
    KS(t4) = 0;
}

KIT_EVENT(obj_tounge, Step, 2) {
    if (!KEXISTS(KR(obj_pelko)) || !KEXISTS(KR(obj_licker))) {
        KB(instance_destroy);
        return;
    }
    // Placed from where the pieces were, then moved on.
    const double d = KS_ON(KR(obj_pelko), direct);
    KS(tounge1x) = KV_ON(KR(obj_pelko), x) + kMouth * d;
    KV(y) = KV_ON(KR(obj_pelko), y) + kMouthDown;
    KS(tounge2x) = KS(tounge1x) + KS(t2) * d;
    KS(tounge3x) = KS(tounge1x) + KS(t3) * d;
    KV(x) = KS(tounge1x) + KS(t4) * d;
    if (Kit_Eq(KS(ready), 0)) {
        Toward(KS(t2), kSecond, kPace);
        Toward(KS(t3), kThird, kPace);
        if (Toward(KS(t4), kReach, kPace)) KS(ready) = 1;
    } else if (Kit_Eq(KS(ready), 1)) {
        Toward(KS(t2), 0, -kPace);
        Toward(KS(t3), 0, -kPace);
        if (Toward(KS(t4), 0, -kPace)) {
            KIT_WITH(KR(obj_licker)) KV_AT(alarm, 1) = 5;
            KB(instance_destroy);
        }
    }
    // The catch hangs at the tip, on the side the hero faces.
    const int32_t food = int32_t(KS(food));
    if (Kit_Eq(KS(hunger), 1) && KEXISTS(food)) {
        KV_ON(food, x) = KV(x) + KV_ON(food, sprite_width) * 0.5 * d * KV(image_xscale);
        KV_ON(food, y) = KV(y) - 4;
    }
}

KIT_EVENT(obj_tounge, Collision, 139) {
    if (!Hungry(self) || !Kit_Lt(KV_OF(other, sprite_height), kBiggest)) return;
    Catch(self, other);
    KIT_WITH(other) KB(instance_destroy);
}

KIT_EVENT(obj_tounge, Collision, 156) { KB(event_user, 0); }
KIT_EVENT(obj_tounge, Collision, 154) { KB(event_user, 0); }
KIT_EVENT(obj_tounge, Collision, 36) { KB(event_user, 0); }

// Springs of the timed and blue kinds, and whatever the hero carries, stay.
KIT_EVENT(obj_tounge, Collision, 141) {
    const double object = KV_OF(other, object_index);
    if (Hungry(self) && !Kit_Eq(object, kSpringTimed) && !Kit_Eq(object, kSpringBlue) &&
        Kit_Eq(KS_OF(other, held), 0))
        KB(event_user, 0);
}

// An item caught: it is remembered by its object and start, the bricks as
// the ones the hero carries.
KIT_EVENT(obj_tounge, Other, 10) {
    if (!Hungry(self)) return;
    const int32_t food = Catch(self, other);
    KS(powerup) = 1;
    KS_ON(food, powerup) = KV_OF(other, object_index).Get();
    KS(stx) = KV_OF(other, xstart).Get();
    KS(sty) = KV_OF(other, ystart).Get();
    KIT_WITH(other) KB(instance_destroy);
    const double caught = KS_ON(food, powerup);
    if (Kit_Eq(caught, KR(obj_redbrick))) KS_ON(food, powerup) = KR(obj_redbrick_th);
    else if (Kit_Eq(caught, KR(obj_bluebrick))) KS_ON(food, powerup) = KR(obj_thrownbrick);
}

// Back in: an item is made anew at the hero's feet, keeping the caught one's
// start; an enemy is swallowed.
KIT_EVENT(obj_tounge, Destroy, 0) {
    if (!Kit_Eq(KS(hunger), 1)) return;
    const int32_t food = int32_t(KS(food));
    if (Kit_Eq(KS(powerup), 1)) {
        // Without the catch's stand-in its object would read 0, the hero himself.
        if (!KEXISTS(food)) return;
        const int32_t object = int32_t(KS_ON(food, powerup).Real());
        KS(ID) = KB(instance_create, KS(stx), KS(sty), object);
        const int32_t item = int32_t(KS(ID));
        KV_ON(item, x) = KV_ON(KR(obj_pelko), x) - 8;
        KV_ON(item, y) = KV_ON(KR(obj_pelko), y) + 16;
        if (object == KR(obj_shell)) {
            KV_ON(item, sprite_index) = KV_ON(food, sprite_index).Get();
        } else if (object == KR(obj_lightball)) {
            KV_ON(item, image_index) = KV_ON(food, image_index).Get();
            KIT_WITH(item) KB(event_user, 3);
        }
    } else {
        KB(audio_play_sound, KR(snd_eat), 0, 0);
    }
    KIT_WITH(food) KB(instance_destroy);
}

KIT_EVENT(obj_tounge, Draw, 0) {
    const double d = KS_ON(KR(obj_pelko), direct), y = KV(y);
    KB(draw_sprite_ext, KR(spr_tounge), 1, KS(tounge1x), y, d, 1, 0, kWhite, 1);
    KB(draw_sprite_ext, KR(spr_tounge), 1, KS(tounge2x), y, d, 1, 0, kWhite, 1);
    KB(draw_sprite_ext, KR(spr_tounge), 1, KS(tounge3x), y, d, 1, 0, kWhite, 1);
    KB(draw_sprite_ext, KR(spr_tounge), 0, KV(x), y, d, 1, 0, kWhite, 1);
}
