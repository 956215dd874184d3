// What the skorvs share: the walking skorv's step, the shell that pops out
// of one knocked from below, the body of one killed, and the winged ones'
// drift on the level's markers.
#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kLedgeTurn = 0.5;
constexpr double kLedgeDepth = 15;  // how far under its feet the centre column looks for ground
constexpr double kNearSlope = 5;    // on or just above a slope it does not look for ledges
constexpr double kChase = 0.05, kChaseTop = 1.5;
constexpr double kLeft = -8;        // from the centred skorv to a top-left shell or body
constexpr double kPopUp = -3;
constexpr double kWingFrames = 6;   // a winged skorv flaps at its speed over this

// The red skorv turns back once its centre column finds no ground below.
void TurnAtLedges(Instance* self, Instance* other) {
    const int32_t ground = KR(obj_solidtop);
    const double bottom = KV(bbox_bottom);
    if (KRECT_P(KV(bbox_left), bottom, KV(bbox_right), bottom + kNearSlope, KR(obj_slopeparent))) return;
    const double centre = KV(bbox_left) + 8, leftOfCentre = KV(bbox_right) - 8;
    if (Kit_Gt(KV(hspeed), 0) && !KLINE(centre, bottom - 1, centre, bottom + kLedgeDepth, ground))
        KV(hspeed) = -kLedgeTurn;
    if (Kit_Lt(KV(hspeed), 0) && !KLINE(leftOfCentre, bottom - 1, leftOfCentre, bottom + kLedgeDepth, ground))
        KV(hspeed) = kLedgeTurn;
}

// The hyper skorv speeds up towards the hero, never past 1.5.
void Chase(Instance* self, Instance* other) {
    if (!Kit_Eq(KS(chargenow), 1) || !KEXISTS(KR(obj_pelko))) return;
    const double heroX = KV_ON(KR(obj_pelko), x);
    if (Kit_Gt(heroX, KV(x))) {
        KV(hspeed) += kChase;
        KS(direct) = 1;
    }
    if (Kit_Lt(heroX, KV(x))) {
        KV(hspeed) -= kChase;
        KS(direct) = -1;
    }
    if (Kit_Gt(KV(hspeed), kChaseTop)) KV(hspeed) = kChaseTop;
    if (Kit_Lt(KV(hspeed), -kChaseTop)) KV(hspeed) = -kChaseTop;
}

} // namespace

void Skorv_Step(Instance* self, Instance* other, const SkorvWalk& walk) {
    WalkerTurns turns;
    turns.speed = walk.turn;
    Walker_Turn(self, other, turns);
    Walker_HeldOrFalling(self, other, Walker_OnGround(self, other), kGravity, kFastestFall);
    if (!walk.chases) Walker_FaceMotion(self, other);
    Ground_LiftOutOfSlopes(self, other);
    if (walk.ledges) TurnAtLedges(self, other);
    if (walk.chases) {
        Chase(self, other);
        KV(image_speed) = KV(speed) / 3;
    }
}

void Skorv_KnockedOff(Instance* self, Instance* other, int32_t shellDown) {
    KS(imdead) = KB(instance_create, KV(x) + kLeft, KV(y) - 2, KR(obj_shell));
    const int32_t shell = int32_t(KS(imdead));
    KV_ON(shell, vspeed) = kPopUp;
    KV_ON(shell, sprite_index) = shellDown;
}

void Skorv_DeadShell(Instance* self, Instance* other, int32_t shell) {
    KS(imdead) = KB(instance_create, KV(x) + kLeft, KV(y) + 16, KR(obj_enemy_dead));
    KV_ON(int32_t(KS(imdead)), sprite_index) = shell;
}

void Skorv_WingedStep(Instance* self, Instance* other) {
    if (Kit_Eq(KV(hspeed), 0) && KEXISTS(KR(obj_pelko))) {
        const double heroX = KV_ON(KR(obj_pelko), x);
        if (Kit_Gt(heroX, KV(x))) KS(direct) = 1;
        if (Kit_Lt(heroX, KV(x))) KS(direct) = -1;
    } else {
        if (Kit_Gt(KV(hspeed), 0)) KS(direct) = 1;
        if (Kit_Lt(KV(hspeed), 0)) KS(direct) = -1;
    }
    KV(image_speed) = KV(speed) / kWingFrames;
}
