// What the opening rooms' tests share: the game started in one of the rooms
// as a new game would enter it, the rooms' key scripts (game/keys/ROOM.txt,
// "STEP KEY down|up" a line, steps counted from the room's entry) pressed
// through the harness, and the hero's footing.
#pragma once

#include <string>
#include <vector>

#include "GameTestKit.h"
#include "KeyScript.h"

// The script pressed from the step that comes next on: its last step.
inline int64_t PressScript(CTheGame& game, const std::vector<KeyEvent>& keys) {
    const int64_t entry = game.harness.StepsRun();
    int64_t last = entry;
    for (const KeyEvent& k : keys) {
        game.harness.Key(entry + k.step, k.key, k.down);
        last = std::max(last, entry + k.step);
    }
    return last;
}

// The game started afresh (the controller's new-game reset) and gone to the
// room; the room's first step has not run yet.
inline bool StartNewGameIn(CTheGame& game, const std::string& room) {
    if (!game.Start()) return false;
    NewGame(game);
    const int32_t index = game.manifest.Find("room", room);
    kb_room_goto(nullptr, nullptr, index);
    game.harness.Step(1);
    return CurrentRoom() == index;
}

// Whether ground (any solid or one-way piece, or a slope) lies right under
// the hero's feet.
inline bool StandsOnGround(Instance* hero) {
    if (hero == nullptr) return false;
    const double feet = Var(hero, kv_bbox_bottom) + 1, x = Var(hero, kv_x);
    for (int32_t object : {kr_obj_solidtop.index, kr_obj_slopeparent.index})
        if (kb_collision_point(nullptr, nullptr, x, feet, object, 1, 0) >= 0) return true;
    return false;
}
