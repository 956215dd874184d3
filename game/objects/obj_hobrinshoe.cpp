// The shoe ride: it follows the hidden hero at the end of every step and
// draws him riding in the shoe, bouncing as he walks; while it lasts the
// hero's hands are taken (holding 3) and his jumps stomp as spins. It ends
// when he jumps off (an empty shoe stays behind), is hit (the shoe is
// lost) or dies (the shoe vanishes in a puff).
#include "Game.h"

namespace {

constexpr double kRiding = 2;
constexpr double kBounceSteps = 2;
constexpr double kShoeFrames = 0.15;
constexpr double kFormZeroLift = 5;
constexpr double kBelowHero = 16;
constexpr double kRiderUp = 19;
// A hop: the bounce height at each place of the cycle.
constexpr double kHop[] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};

// The hero's figure riding: his hands taken, his jumps spins, himself hidden.
void Seat(Instance* self, Instance* other) {
    KIT_WITH(KR(obj_pelko)) {
        KV(visible) = 0;
        KS(holding) = 3;
        KS(stompstyle) = 1;
    }
}

void Still(Instance* self) {
    KS(offsetnext) = 0;
    KS(offset) = 0;
    KV(image_speed) = 0;
}

} // namespace

KIT_EVENT(obj_hobrinshoe, Create, 0) {
    Seat(self, other);
    KG(shoestate) = kRiding;
    KV(image_speed) = 0;
    KB(event_user, 0);
    KV_AT(alarm, 0) = kBounceSteps;
    KS(offset) = 0;
    KS(offsetnext) = 0;
    KS(stateprev) = 0;
    KS(yoffset) = 0;
}

KIT_EVENT(obj_hobrinshoe, Destroy, 0) { KS_ON(KR(obj_pelko), holding) = 0; }

// The rider's figure: the sliding pose of the hero's form.
KIT_EVENT(obj_hobrinshoe, Other, 10) {
    static const struct {
        double state;
        const ResourceLinkRecord* sprite;
    } riders[] = {{1, &kr_spr_pelko_big_slide},    {2, &kr_spr_pelko_fire_slide},  {3, &kr_spr_pelko_hammer_slide},
                  {6, &kr_spr_pelko_frog_slide},   {11, &kr_spr_pelko_ninja_slide}, {12, &kr_spr_pelko_bee_slide}};
    for (const auto& r : riders)
        if (Kit_Eq(KG(state), r.state)) KS(mypelko) = r.sprite->index;
}

// Walking, the shoe hops; otherwise it rests, on frame 0 standing, 1 in the air.
KIT_EVENT(obj_hobrinshoe, Alarm, 0) {
    KS(yoffset) = Kit_Eq(KG(state), 0) ? kFormZeroLift : 0;
    KV_AT(alarm, 0) = kBounceSteps;
    if (!KEXISTS(KR(obj_pelko))) {
        Still(self);
        return;
    }
    const double jumpnow = KS_ON(KR(obj_pelko), jumpnow);
    if (Kit_Eq(jumpnow, 1)) {
        const int32_t at = int32_t(KS(offsetnext).Real());
        KS(offset) = kHop[at >= 0 && at < 10 ? at : 0];
        KS(offsetnext) += 1;
        if (Kit_Ge(KS(offsetnext), 10)) KS(offsetnext) = 0;
        KV(image_speed) = kShoeFrames;
    } else {
        Still(self);
        KV(image_index) = Kit_Eq(jumpnow, 0) ? 0 : 1;
    }
}

// The dismount: an empty shoe stays behind, facing the hero's way, and he
// leaves in a spin.
KIT_EVENT(obj_hobrinshoe, Alarm, 1) {
    KS(ID) = KB(instance_create, KV(x) - 8, KV(y), KR(obj_getshoe));
    KS_ON(int32_t(KS(ID)), direct) = KS_ON(KR(obj_pelko), direct).Get();
    KG(shoestate) = 0;
    KIT_WITH(KR(obj_pelko)) {
        KV(visible) = 1;
        KS(stompstyle) = 1;
    }
    KB(instance_destroy);
}

KIT_EVENT(obj_hobrinshoe, Step, 2) {
    if (KEXISTS(KR(obj_pelko))) {
        KV(x) = KV_ON(KR(obj_pelko), x).Get();
        KV(y) = KV_ON(KR(obj_pelko), y) + kBelowHero;
        Seat(self, other);
        if (Kit_Eq(KS_ON(KR(obj_pelko), invincible), 1)) KB(event_user, 0);
    } else if (KEXISTS(KR(obj_deadpelko))) {
        KG(shoestate) = 0;
        KB(audio_play_sound, KR(snd_magic), 0, 0);
        KB(instance_create, KV(x), KV(y), KR(obj_statuesmoke));
        KB(instance_destroy);
    }
}

// The rider, then the shoe over him, both in the hero's colour and facing.
KIT_EVENT(obj_hobrinshoe, Draw, 0) {
    if (!KEXISTS(KR(obj_pelko))) return;
    const double direct = KS_ON(KR(obj_pelko), direct), x = KB(round, KV(x)), offset = KS(offset);
    const double colour = KS_ON(KR(obj_pelko), mycolor);
    KB(draw_sprite_ext, KS(mypelko), 0, x - direct, KV(y) - kRiderUp - offset - KS(yoffset), direct, 1, 0, colour,
       KV_ON(KR(obj_pelko), image_alpha));
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), x - 8 * direct, KV(y) - offset, direct, 1, 0, colour, 1);
}
