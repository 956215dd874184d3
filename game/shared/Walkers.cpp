// What the walking enemies share: their start, where they look for a reason
// to turn, what holds them up, how they set off, and how they show their
// facing.
#include "Game.h"

namespace {

constexpr double kKnockedX = -8; // the points show at the top left of a centred walker
constexpr double kGravity = 0.25;
constexpr double kSetOff = 2;    // alarm 10
constexpr double kFrames = 0.15;
constexpr double kOffCeiling = 1;

} // namespace

void Walker_Create(Instance* self, [[maybe_unused]] Instance* other) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = kSetOff;
    KV(image_speed) = kFrames;
    // The facing is also the horizontal draw scale, so at 0 Walker_DrawFacing shows nothing.
    KS(direct) = 0;
}

// The tests run in order on the current hspeed, so a turn made by one is seen by the next: going
// right with enemies close on both sides, it turns left, then right again. Enemies are sought over
// a strip two steps deep, walls only on the column one step ahead; at hspeed 0.5 that is 1 pixel
// and 0.5.
void Walker_Turn(Instance* self, Instance* other, const WalkerTurns& turns) {
    const int32_t enemies = KR(obj_parenemy2), walls = KR(obj_solid);
    // Reversing keeps the present speed; otherwise turns.speed replaces it, with way as the sign.
    auto turn = [&](double way) { KV(hspeed) = turns.reverses ? -KV(hspeed).Real() : way * turns.speed; };
    if (Kit_Gt(KV(hspeed), 0) &&
        KRECT(KV(bbox_right), KV(bbox_top), KV(bbox_right) + 2 * KV(hspeed), KV(bbox_bottom), enemies))
        turn(-1);
    if (Kit_Lt(KV(hspeed), 0) &&
        KRECT(KV(bbox_left) + 2 * KV(hspeed), KV(bbox_top), KV(bbox_left), KV(bbox_bottom), enemies))
        turn(1);
    const double top = KV(bbox_top) + turns.wallTop, bottom = KV(bbox_bottom) + turns.wallBottom;
    if (Kit_Gt(KV(hspeed), 0) && KRECT(KV(bbox_right) + KV(hspeed), top, KV(bbox_right) + KV(hspeed), bottom, walls))
        turn(-1);
    if (Kit_Lt(KV(hspeed), 0) && KRECT(KV(bbox_left) + KV(hspeed), top, KV(bbox_left) + KV(hspeed), bottom, walls))
        turn(1);
}

bool Walker_OnGround(Instance* self, Instance* other) {
    const double below = KV(bbox_bottom) + 1;
    return KRECT(KV(bbox_left), below, KV(bbox_right), below, KR(obj_solidtop)) ||
           KRECT_P(KV(bbox_left), below, KV(bbox_right), below, KR(obj_slopeparent));
}

// Being held clears even an upward vspeed, and gravity goes to 0 so that no fall builds up while
// standing. The cap limits downward speed only.
void Walker_HeldOrFalling(Instance* self, Instance*, bool held, double gravity, double fastest) {
    if (held) {
        KV(gravity) = 0;
        KV(vspeed) = 0;
    } else {
        KV(gravity) = gravity;
    }
    if (Kit_Gt(KV(vspeed), fastest)) KV(vspeed) = fastest;
}

void Walker_FaceMotion(Instance* self, Instance*) {
    if (Kit_Gt(KV(hspeed), 0)) KS(direct) = 1;
    if (Kit_Lt(KV(hspeed), 0)) KS(direct) = -1;
}

// Acts only while rising. The box is read afresh at each test, so the loop lowers the walker pixel
// by pixel until its head row is clear; inset trims both ends of that row, so a wall just at its
// side does not count.
void Walker_OffCeiling(Instance* self, [[maybe_unused]] Instance* other, double inset, bool line) {
    auto underCeiling = [&] {
        const double left = KV(bbox_left) + inset, right = KV(bbox_right) - inset, row = KV(bbox_top) + 1;
        return line ? KLINE(left, row, right, row, KR(obj_solid)) : KRECT(left, row, right, row, KR(obj_solid));
    };
    if (!Kit_Lt(KV(vspeed), 0) || !underCeiling()) return;
    while (underCeiling()) KV(y) += 1;
    KV(vspeed) = kOffCeiling;
}

void Walker_SetOff(Instance* self, Instance* other, double speed) {
    // With no hero it goes left; a hero at exactly the same x sends it right.
    const bool left = !KEXISTS(KR(obj_pelko)) || Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x));
    KV(hspeed) = left ? -speed : speed;
}

void Walker_DrawFacing(Instance* self, Instance* other) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)), KV(y), KS(direct), 1, 0, kWhite, 1);
}

HazardChoices Walker_Contact(void (*remains)(Instance* self, Instance* other), double smokeX, bool lineTakesFall) {
    HazardChoices walker;
    walker.spin = HazardSpin::kKill;
    walker.smokeX = smokeX;
    walker.lineTakesFall = lineTakesFall;
    walker.squashed = remains;
    return walker;
}

void Walker_KnockedFromBelow(Instance* self, Instance* other) {
    if (!Kit_Lt(KV_OF(other, vspeed), 0)) return;
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(instance_create, KV(x) + kKnockedX, KV(y), KR(obj_100pts));
    // Raised before the destroy, while the walker still exists to run its own event.
    KB(event_user, 1);
    KB(instance_destroy);
}
