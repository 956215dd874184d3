// A small kit for the hero's tests: a level drawn as rows of characters with
// the hero and the ground pieces, keys held and let go between steps, and
// the hero's position, speeds and movement state read after each step.
//
//   CHeroLevel level({"..........", "..p.......", "..........", "##########"});
//   ASSERT_TRUE(level.Start()) << level.game.harness.Error();
//   level.Hold(kKeyRight);
//   level.Step(10);
//   EXPECT_NEAR(level.Now().hspeed, 0.6, 1e-4);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameTestKit.h"

// The hero and the level's pieces by their characters in a level's rows:
// slopes rising to the right r (gentle) and R (steep), to the left l and L.
inline const std::map<char, std::string>& HeroLegend() {
    static const std::map<char, std::string> legend = {
        {'p', "obj_pelko"},     {'#', "obj_solid"},      {'=', "obj_solidtop"}, {'~', "obj_slippery"},
        {'w', "obj_swim"},      {'^', "obj_hurtsolid"},  {'H', "obj_hurtsolid2"}, {'c', "obj_climb"},
        {'R', "obj_slope_sr"},  {'L', "obj_slope_sl"},   {'r', "obj_slope_r"},  {'l', "obj_slope_l"},
    };
    return legend;
}

// A level 40 cells wide on solid ground whose top is at 128, the hero at
// (48, 96), rows 6 and 7 (the hero's body and feet) as given.
inline std::vector<std::string> GroundLevel(const std::string& feet, const std::string& body = "") {
    std::vector<std::string> rows(9, std::string(40, '.'));
    rows[6] = body + std::string(40 - body.size(), '.');
    rows[6][3] = 'p';
    rows[7] = feet + std::string(40 - feet.size(), '.');
    rows[8] = std::string(40, '#');
    return rows;
}

// What the tests read of the hero after a step.
struct HeroNow {
    double x, y, hspeed, vspeed, gravity, jumpnow, word;
};

class CHeroLevel {
public:
    // The level's rows (16-pixel cells, HeroLegend's characters and any the
    // test adds), and the hero's form.
    explicit CHeroLevel(const std::vector<std::string>& rows, std::map<char, std::string> extra = {},
                        double form = 1)
        : m_form(form) {
        std::map<char, std::string> legend = HeroLegend();
        for (const auto& [c, object] : extra) legend[c] = object;
        game.AddRoom("rmHeroTest", rows, 16, legend);
    }

    // Starts the game in the level with the hero's form set; the hero has
    // been made and no step has run in the level yet. What before does
    // happens just before the level is entered.
    bool Start(const std::function<void()>& before = {}) {
        if (!game.Start()) return false;
        SetGlobal(gvar_state, m_form);
        if (before) before();
        const int32_t room = game.manifest.Find("room", "rmHeroTest");
        kb_room_goto(nullptr, nullptr, room);
        game.harness.Step(1);
        return Var(nullptr, kv_room) == room && Hero() != nullptr;
    }
    // Starts and lets the hero come to rest on the ground under it.
    bool StartStanding() {
        if (!Start()) return false;
        for (int32_t i = 0; i < 10; ++i) {
            Step();
            if (Hero() != nullptr && Now().jumpnow == 0 && Now().vspeed == 0) return true;
        }
        return false;
    }

    // A key goes down, or up, before the next step.
    void Hold(int32_t key) { game.harness.Key(game.harness.StepsRun(), key, true); }
    void Release(int32_t key) { game.harness.Key(game.harness.StepsRun(), key, false); }
    // Down for the next n steps, up before the one after.
    void Press(int32_t key, int64_t n = 1) {
        game.harness.Key(game.harness.StepsRun(), key, true);
        game.harness.Key(game.harness.StepsRun() + n, key, false);
    }

    void Step(int64_t n = 1) { game.harness.Step(n); }
    // The hero after each of the next n steps.
    std::vector<HeroNow> Run(int64_t n) {
        std::vector<HeroNow> seen;
        for (int64_t i = 0; i < n; ++i) {
            Step();
            seen.push_back(Now());
        }
        return seen;
    }

    Instance* Hero() const { return game.First(kr_obj_pelko); }
    HeroNow Now() const {
        Instance* h = Hero();
        return {Var(h, kv_x),       Var(h, kv_y),   Var(h, kv_hspeed),          Var(h, kv_vspeed),
                Var(h, kv_gravity), Slot(KSLOT(jumpnow)), Slot(KSLOT(word))};
    }
    double Slot(int32_t var) const { return CTheGame::Slot(Hero(), var); }
    double Builtin(const VariableLinkRecord& variable, int32_t index = -1) const {
        return Var(Hero(), variable, index);
    }
    // How many voices of the sound started so far.
    size_t Plays(const std::string& sound) const {
        size_t n = 0;
        for (const HarnessSoundPlay& s : game.harness.SoundsPlayed()) n += s.name == sound;
        return n;
    }
    void SetSlot(int32_t var, double v) { ::SetSlot(Hero(), var, v); }

    CTheGame game;

private:
    double m_form;
};
