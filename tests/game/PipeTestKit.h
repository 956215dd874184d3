// What the pipe tests share: instances made between steps, and the pipe
// traveller's motion read after each step.
#pragma once

#include <string>
#include <vector>

#include "GameTestKit.h"

// An instance of the named object made at (x, y) between steps, its create
// event run.
inline Instance* MakeAt(CTheGame& game, const std::string& object, double x, double y) {
    const double id = kb_instance_create(nullptr, nullptr, x, y, game.manifest.Find("object", object));
    return Instance_FindById(int32_t(id));
}

// What the tests read of the traveller after a step.
struct TravellerNow {
    double x, y, hspeed, vspeed, speed, visible;
};
inline TravellerNow TravellerOf(Instance* t) {
    return {Var(t, kv_x), Var(t, kv_y), Var(t, kv_hspeed), Var(t, kv_vspeed), Var(t, kv_speed), Var(t, kv_visible)};
}

inline Instance* Traveller(const CTheGame& game) { return game.First(kr_obj_warppelko); }
inline Instance* HeroOf(const CTheGame& game) { return game.First(kr_obj_pelko); }
