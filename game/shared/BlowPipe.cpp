#include "Game.h"

namespace {

constexpr double kBubbleSpeed = 6;
constexpr double kPush = 0.25, kTopSpeed = 4;
constexpr double kSweepEnd = 10;
// The two forms the draft pushes only while they carry something.
constexpr double kLightForm = 6, kOtherLightForm = 14;

// Evenly one of 5 to 10 steps.
double NextPuff(Instance* self, Instance* other) {
    CLocal steps;
    Kit_CallById(kb_choose.record.id, self, other, steps, 5, 6, 7, 8, 9, 10);
    return steps.Real();
}

// A spout's sweep back and forth across its half of the opening; the
// offset runs one past each end before it turns.
void Sweep(CKitSlot&& offset, CKitSlot&& back) {
    if (Kit_Eq(back, 0)) {
        offset += 1;
        if (Kit_Gt(offset, kSweepEnd)) back = 1;
    } else if (Kit_Eq(back, 1)) {
        offset -= 1;
        if (Kit_Lt(offset, 0)) back = 0;
    }
}

} // namespace

void BlowPipe_Create(Instance* self, [[maybe_unused]] Instance* other) {
    KS(wii) = 0;
    KS(ready) = 0;
    KS(pii) = 5;
    KS(ready2) = 0;
    KV_AT(alarm, 0) = 5;
    KV_AT(alarm, 1) = 5;
}

void BlowPipe_Spout(Instance* self, Instance* other, const BlowPipe& pipe, int32_t spout) {
    KV_AT(alarm, spout) = NextPuff(self, other);
    const double x = KV(x), y = KV(y);
    const double vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
    const double bottom = spout == 0 ? pipe.viewBottom0 : pipe.viewBottom1;
    if (!(Kit_Gt(x, vx + pipe.viewLeft) && Kit_Lt(x, vx + pipe.viewRight) && Kit_Gt(y, vy + pipe.viewTop) &&
          Kit_Lt(y, vy + bottom)))
        return;
    // Spout 0 starts 2 pixels in from one edge, spout 1 from 28, sweeping the other way.
    const double along = spout == 0 ? 2 + KS(wii) : 28 - KS(pii);
    const double bx = x + pipe.mouthX + (pipe.sideways ? 0 : along);
    const double by = y + pipe.mouthY + (pipe.sideways ? along : 0);
    KS(bubble) = KB(instance_create, bx, by, KR(obj_blownbubble));
    if (pipe.sideways) KV_ON(KS(bubble), hspeed) = pipe.blow * kBubbleSpeed;
    else KV_ON(KS(bubble), vspeed) = pipe.blow * kBubbleSpeed;
    if (spout == 0) Sweep(KS(wii), KS(ready));
    else Sweep(KS(pii), KS(ready2));
}

void BlowPipe_Push(Instance* self, Instance* other, const BlowPipe& pipe) {
    const int32_t hero = KR(obj_pelko);
    if (!KEXISTS(hero)) return;
    if ((Kit_Eq(KG(state), kLightForm) || Kit_Eq(KG(state), kOtherLightForm)) && Kit_Eq(KS_ON(hero, holding), 0)) return;
    const double speed = pipe.sideways ? KV_ON(hero, hspeed) : KV_ON(hero, vspeed);
    const double x = KV(x), y = KV(y);
    if (!KRECT(x + pipe.zone.x1, y + pipe.zone.y1, x + pipe.zone.x2, y + pipe.zone.y2, hero)) return;
    if (!Kit_Lt(pipe.blow * speed, kTopSpeed)) return;
    if (pipe.sideways) {
        // Not against a wall just ahead of him.
        const double ahead = KV_ON(hero, x) + pipe.blow * 9;
        if (KRECT(ahead, KV_ON(hero, bbox_top), ahead, KV_ON(hero, y) + 31, KR(obj_solid))) return;
        KV_ON(hero, hspeed) = KV_ON(hero, hspeed) + pipe.blow * kPush;
    } else {
        KV_ON(hero, vspeed) = KV_ON(hero, vspeed) + pipe.blow * kPush;
    }
}
