// What the hazards' tests share, on top of the enemies' kit: the hazards by
// their characters in a room's rows, a field of terrain rows to draw them
// in, the held-still stand-in hero put where a contact wants him, the
// killers as stand-ins with the variables their rule reads, and a spy on
// draw_sprite_ext.
//
//   std::vector<std::string> rows = HazardField(20, 10);
//   rows[8][12] = '^';
//   CHazardRoom room(rows);
//   ASSERT_TRUE(room.Start()) << room.game.harness.Error();
//   room.PutHero(200, 100, {.stompstyle = 1});
//   room.Step();
//   EXPECT_EQ(g_heroCalls.bounces, 1);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "code/Code_Function.h"

// The pipe plants: ^ comes out upward, v downward, > to the right, < to the left.
inline const std::map<char, std::string>& HazardLegend() {
    static const std::map<char, std::string> legend = {
        {'^', "obj_tasquelplant"},
        {'v', "obj_tasquelplant_down"},
        {'>', "obj_tasquelplant_right"},
        {'<', "obj_tasquelplant_left"},
    };
    return legend;
}

// A field of cols x rows empty 16-pixel cells on a row of solid ground, the
// hero far off in its top-left corner at (16, 16).
inline std::vector<std::string> HazardField(int32_t cols, int32_t rows) {
    std::vector<std::string> field(size_t(rows), std::string(size_t(cols), '.'));
    field[1][1] = 'p';
    field.back() = std::string(size_t(cols), '#');
    return field;
}

// What the hazard contact reads of the hero.
struct HeroStub {
    double stompstyle = 0, invincible = 0;
    double vspeed = 0;
};

// Each killer with the variables its rule reads, and whether it kills.
struct KillerStub {
    const char* killer;
    double held, harmpelko, thrown;
    bool kills;
    bool projectile; // a flat 100 with snd_kick and snd_bump, not the killer's chain
};
inline const std::vector<KillerStub>& KillerStubs() {
    static const std::vector<KillerStub> killers = {
        {"obj_explosion", 0, 0, 0, true, false},      {"obj_powkiller", 0, 0, 0, true, false},
        {"obj_stomp", 0, 0, 0, true, false},          {"obj_invincibility", 0, 0, 0, true, false},
        {"obj_redbrick_th", 0, 0, 0, true, false},    {"obj_thrownbrick", 1, 0, 0, true, false},
        {"obj_roundwumpet_hold", 0, 0, 1, true, false}, {"obj_roundwumpet_hold", 0, 0, 0, false, false},
        {"obj_shell", 0, 0, 0, false, false},         {"obj_shell", 0, 1, 0, true, false},
        {"obj_shell", 1, 0, 0, true, false},          {"obj_football", 0, 0, 0, true, true},
    };
    return killers;
}

class CHazardRoom : public CEnemyRoom {
public:
    explicit CHazardRoom(const std::vector<std::string>& rows, const std::map<char, std::string>& extra = {})
        : CEnemyRoom(rows, Merged(extra)) {}

    // The stand-in hero at (x, y) as the stub says.
    void PutHero(double x, double y, const HeroStub& stub = {}) {
        Instance* hero = Hero();
        ASSERT_NE(hero, nullptr);
        SetVar(hero, kv_x, x);
        SetVar(hero, kv_y, y);
        SetVar(hero, kv_vspeed, stub.vspeed);
        SetSlot(hero, KSLOT(stompstyle), stub.stompstyle);
        SetSlot(hero, KSLOT(invincible), stub.invincible);
    }

    // The killer at (x, y) with its stub's variables and its chain at 2; the
    // pow killer covers the view from its corner wherever it is asked for.
    Instance* MakeKiller(const KillerStub& k, double x, double y) {
        const bool view = std::string(k.killer) == "obj_powkiller";
        return Make(k.killer, view ? 0 : x, view ? 0 : y,
                    {{KSLOT(held), k.held}, {KSLOT(harmpelko), k.harmpelko}, {KSLOT(thrown), k.thrown}, {KSLOT(hitpoint), 2}});
    }

private:
    static std::map<char, std::string> Merged(const std::map<char, std::string>& extra) {
        std::map<char, std::string> legend = HazardLegend();
        for (const auto& [c, object] : extra) legend[c] = object;
        return legend;
    }
};

// Every draw_sprite_ext while it lives, with the object of the instance that
// drew: sprite, frame, x, y, xscale, yscale, angle, colour, alpha.
using CSpriteExtSpy = CBuiltinSpy<kb_draw_sprite_ext>;
