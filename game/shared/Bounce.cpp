// What throws the hero up when he comes down on it (note blocks, springs,
// the bouncer): higher while the jump key is down.
#include "Game.h"

namespace {

constexpr double kLow = -5;
constexpr double kJumpEnded = 2; // the held jump key lifts him no further

} // namespace

bool Bounce_Hero([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, double high) {
    const bool shift = KKEY(kKeyShift);
    KV_ON(KR(obj_pelko), vspeed) = shift ? high : kLow;
    KS_ON(KR(obj_pelko), word) = kJumpEnded;
    return shift;
}
