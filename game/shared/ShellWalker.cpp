// The small shelled walkers built on the green skorv: they stand still for
// two steps, then walk at half a pixel a step, turning at other enemies and
// at walls, walking off ledges, falling no faster than 4 and climbing slopes.
#include "Game.h"

namespace {

constexpr double kWalk = 0.5;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;

} // namespace

void ShellWalker_Create(Instance* self, Instance*) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = 2;
    KV(image_speed) = 0.15;
    KS(direct) = 0;
}

void ShellWalker_SetOff(Instance* self, Instance* other, bool always) {
    if (!always && Kit_Ne(KV(hspeed), 0)) return;
    if (!KEXISTS(KR(obj_pelko))) {
        KV(hspeed) = -kWalk;
        return;
    }
    KV(hspeed) = Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x)) ? -kWalk : kWalk;
}

// The green skorv's walk.
void ShellWalker_Step(Instance* self, Instance* other) {
    Walker_Turn(self, other, WalkerTurns{});
    Walker_HeldOrFalling(self, other, Walker_OnGround(self, other), kGravity, kFastestFall);
    Walker_FaceMotion(self, other);
    Ground_LiftOutOfSlopes(self, other);
}

// Knocked up by a rising block (other): a flat 100 and its own pop-out shell.
void ShellWalker_Knocked(Instance* self, Instance* other) {
    if (!Kit_Lt(KV_OF(other, vspeed), 0)) return;
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KB(instance_create, KV(x) - 8, KV(y), KR(obj_100pts));
    KB(event_user, 1);
    KB(instance_destroy);
}

void ShellWalker_PopOut(Instance* self, Instance* other, int32_t sprite) {
    KS(imdead) = KB(instance_create, KV(x) - 8, KV(y) - 2, KR(obj_shell));
    const double shell = KS(imdead);
    KV_ON(shell, vspeed) = -3;
    KV_ON(shell, sprite_index) = sprite;
}

void ShellWalker_Body(Instance* self, Instance* other, int32_t sprite) {
    KS(imdead) = KB(instance_create, KV(x) - 8, KV(y) + 16, KR(obj_enemy_dead));
    KV_ON(KS(imdead), sprite_index) = sprite;
}

// Until it first moves its scale is 0 and nothing shows.
void ShellWalker_Draw(Instance* self, Instance* other) {
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KB(round, KV(x)), KV(y), KS(direct), 1, 0, kWhite, 1);
}
