// What the carry tests share: a carryable's state read after a step, the
// hero's grip, and a key picked up by the real hero standing on it.
#pragma once

#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "PipeTestKit.h"

struct ItemNow {
    double x, y, hspeed, vspeed, gravity, held, visible, frame;
};
inline ItemNow ItemOf(Instance* item) {
    return {Var(item, kv_x),       Var(item, kv_y),       Var(item, kv_hspeed),  Var(item, kv_vspeed),
            Var(item, kv_gravity), CTheGame::Slot(item, KSLOT(held)), Var(item, kv_visible), Var(item, kv_image_index)};
}

inline Instance* FirstKey(const CTheGame& game) { return game.First(kr_obj_key); }

// The feet row of GroundLevel with a key in the hero's own cell, so he
// touches it from the start.
inline std::vector<std::string> KeyAtTheHero(const std::string& body = "") {
    return GroundLevel("...k", body);
}
inline std::map<char, std::string> KeyLegend() { return {{'k', "obj_key"}}; }

// With Ctrl held down the hero picks up the key he stands on and goes on
// holding Ctrl; false when he has not within a few steps.
inline bool PickUp(CTheGame& game) {
    game.harness.Key(game.harness.StepsRun(), kKeyCtrl, true);
    for (int32_t i = 0; i < 5; ++i) {
        game.harness.Step();
        Instance* hero = game.First(kr_obj_pelko);
        if (hero != nullptr && CTheGame::Slot(hero, KSLOT(holding)) == 2) return true;
    }
    return false;
}
