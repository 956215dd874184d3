// One touch of the stand-in hero on a hazard and what came of it, for the
// hazards that each choose their own answer to a stomp: the touch put where
// the case says, one step, the outcome read back from what the step left.
//
//   const TouchCase cases[] = {{"side", 0, -8, {}, Touch::kHurt}};
//   for (const TouchCase& c : cases) {
//       CHazardRoom room(HazardField(20, 10));
//       ASSERT_TRUE(room.Start());
//       Instance* fish = room.Make("obj_wessowesso", 160, 96);
//       EXPECT_EQ(TouchOnce(room, fish, c), c.outcome) << c.what;
//   }
#pragma once

#include <ostream>

#include "HazardTestKit.h"

enum class Touch { kNothing, kHurt, kBounce, kSpinKill, kSquash, kKilled };
inline std::ostream& operator<<(std::ostream& out, Touch t) {
    static const char* const kNames[] = {"nothing", "hurt", "bounce", "spin kill", "squash", "killed"};
    return out << kNames[int32_t(t)];
}

struct TouchCase {
    const char* what;
    double heroDx, heroDy; // where the hero's x, y is at the touch, from the hazard's
    HeroStub hero;
    Touch outcome;
    double shoestate = 0;
    bool star = false;
};

// The hazard's id is its own; the hero comes down 2 a step, so it is at its
// place when the touch is seen. A hazard gone in smoke is a spin kill, gone
// leaving a squashed body under the hero's bounce a squash, gone otherwise
// killed.
inline Touch TouchOnce(CHazardRoom& room, Instance* hazard, const TouchCase& c) {
    const int32_t id = hazard->id;
    const double x = Var(hazard, kv_x), y = Var(hazard, kv_y);
    SetGlobal(gvar_shoestate, c.shoestate);
    if (c.star) room.Make("obj_invincibility", 16, 16);
    HeroStub stub = c.hero;
    stub.vspeed = 2;
    room.PutHero(x + c.heroDx, y + c.heroDy - 2, stub);
    room.Step();
    Instance* now = Instance_FindById(id);
    const bool alive = now != nullptr && now->IsLive();
    if (!alive && room.Count("obj_spinsmoke") == 1) return Touch::kSpinKill;
    if (!alive && room.Count("obj_enemy_stomped") == 1 && g_heroCalls.bounces == 1) return Touch::kSquash;
    if (!alive) return Touch::kKilled;
    if (g_heroCalls.bounces == 1 && room.Count("obj_spinthump") == 1 && room.Plays("snd_stomp") == 1)
        return Touch::kBounce;
    if (g_heroCalls.hurts == 1 && g_heroCalls.bounces == 0) return Touch::kHurt;
    if (g_heroCalls.hurts == 0 && g_heroCalls.bounces == 0) return Touch::kNothing;
    ADD_FAILURE() << "hurts " << g_heroCalls.hurts << ", bounces " << g_heroCalls.bounces;
    return Touch::kNothing;
}
