// A small kit for the enemies' tests: a room drawn as rows of characters
// with enemies, ground pieces and the hero; stand-ins of the killers and
// blocks made where a test wants them, their variables set by the test; the
// hero held still (its own movement left out, no gravity) unless the test
// wants it to move, and its damage and bounce events counted in place of
// their own.
//
//   CEnemyRoom room({"..........", ".p....w...", "##########"});
//   ASSERT_TRUE(room.Start()) << room.game.harness.Error();
//   Instance* shell = room.Make("obj_shell", 96, 16, {{KSLOT(harmpelko), 1}});
//   room.Step();
//   EXPECT_EQ(room.Count("obj_wumpet"), 0u);
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameTestKit.h"

// The room's characters: the hero p, the wumpet w, solid ground #, one-way
// ground =, a brick b (a bumpable block) and the slopes rising to the right
// r (gentle) and R (steep), to the left l and L.
inline const std::map<char, std::string>& EnemyLegend() {
    static const std::map<char, std::string> legend = {
        {'p', "obj_pelko"},    {'w', "obj_wumpet"},   {'#', "obj_solid"},   {'=', "obj_solidtop"},
        {'b', "obj_brick"},    {'R', "obj_slope_sr"}, {'L', "obj_slope_sl"}, {'r', "obj_slope_r"},
        {'l', "obj_slope_l"},
    };
    return legend;
}

// What was asked of the hero's damage (user event 0) and bounce (user event 1).
struct HeroCalls {
    int32_t hurts = 0, bounces = 0;
    int32_t hurtBy = -1; // the object of the instance that hurt the hero last
};
inline HeroCalls g_heroCalls;

inline void CountHeroHurt(Instance* self, Instance* other) {
    ++g_heroCalls.hurts;
    g_heroCalls.hurtBy = other != nullptr ? other->object_index : -1;
    EXPECT_EQ(self->object_index, KR(obj_pelko)) << "run as the hero";
}
inline void CountHeroBounce(Instance* self, Instance*) {
    ++g_heroCalls.bounces;
    EXPECT_EQ(self->object_index, KR(obj_pelko)) << "run as the hero";
}
inline void HeroHoldsStill(Instance*, Instance*) {}

// Open air over ground 24 cells wide, the hero near the top far to the left.
inline std::vector<std::string> OpenGroundRows() {
    std::vector<std::string> rows(10, std::string(24, '.'));
    rows[1][1] = 'p';
    rows[9] = std::string(24, '#');
    return rows;
}

// The outside bumpers' side of a bump, as the block bumper and the pipe
// signal do it: a block that may be bumped rises for 4 steps, with its coin
// due at their end.
inline void StandInBump(Instance*, Instance* other) {
    if (CTheGame::Slot(other, KSLOT(ready)) != 0) return;
    SetSlot(other, KSLOT(ready), 1);
    SetVar(other, kv_vspeed, -2);
    SetVar(other, kv_alarm, 4, 0);
    SetVar(other, kv_alarm, 4, 10);
}

class CEnemyRoom {
public:
    // The room's rows, in 16-pixel cells, with any characters of the test's own.
    explicit CEnemyRoom(const std::vector<std::string>& rows, const std::map<char, std::string>& extra = {},
                        bool stillHero = true)
        : m_stillHero(stillHero) {
        std::map<char, std::string> legend = EnemyLegend();
        for (const auto& [c, object] : extra) legend[c] = object;
        game.AddRoom("rmEnemyTest", rows, 16, legend);
        game.SetCode("kls_Object_obj_pelko_Other_10", CountHeroHurt);
        game.SetCode("kls_Object_obj_pelko_Other_11", CountHeroBounce);
        if (stillHero) game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
        // Star power, one of the killers made here, stays where the test puts
        // it instead of riding on the hero.
        game.SetCode("kls_Object_obj_invincibility_Step_0", HeroHoldsStill);
        g_heroCalls = {};
    }

    // Starts the game in the room: everything placed has been made and no
    // step has run in the room yet.
    bool Start() {
        if (!game.StartIn("rmEnemyTest")) return false;
        if (m_stillHero)
            for (Instance* hero : game.harness.Instances(KR(obj_pelko))) SetVar(hero, kv_gravity, 0);
        return true;
    }

    void Step(int64_t n = 1) { game.harness.Step(n); }

    int32_t Object(const std::string& name) const { return game.manifest.Find("object", name); }
    std::vector<Instance*> All(const std::string& name) const { return game.harness.Instances(Object(name)); }
    size_t Count(const std::string& name) const { return All(name).size(); }
    // The flying bodies of the killed, without the body a spent round wumpet
    // or shell leaves of itself.
    std::vector<Instance*> VictimBodies() const {
        std::vector<Instance*> bodies;
        for (Instance* body : All("obj_enemy_dead"))
            if (Var(body, kv_sprite_index) != KR(spr_roundwumpet) && Var(body, kv_sprite_index) != KR(spr_shell))
                bodies.push_back(body);
        return bodies;
    }
    Instance* First(const std::string& name) const { return game.harness.First(Object(name)); }
    Instance* Hero() const { return game.First(kr_obj_pelko); }
    Instance* Wumpet() const { return First("obj_wumpet"); }

    // An instance of the object at (x, y), its create event run, then the
    // slots given set on it.
    Instance* Make(const std::string& name, double x, double y, const std::map<int32_t, double>& slots = {}) {
        Instance* made = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, x, y, Object(name))));
        EXPECT_NE(made, nullptr) << name;
        if (made != nullptr)
            for (const auto& [slot, value] : slots) SetSlot(made, slot, value);
        return made;
    }

    // How many voices of the sound started so far.
    int64_t Plays(const std::string& sound) const { return ::Plays(game, sound); }
    // Whether every start of the sound so far was at priority 0, not looping.
    bool PlainPlays(const std::string& sound) const {
        for (const HarnessSoundPlay* play : PlaysOf(game, sound))
            if (play->priority != 0 || play->loop) return false;
        return true;
    }

    CTheGame game;

private:
    bool m_stillHero;
};
