// Playing a level's rooms under the harness from the key scripts in
// game/keys/: one file a room, "STEP KEY down|up" a line, the steps counted
// from the room's entry, the keys the engine's virtual-key codes.
//
//   CLevelPlay play;
//   ASSERT_TRUE(play.Enter("rmSeekingSwitches")) << play.game.harness.Error();
//   ASSERT_TRUE(play.Play("rmSeekingSwitches", "rmSeekingSwitchesB", 900));
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "KeyScript.h"
#include "OpeningRoomsKit.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "support/Support_DS_Map.h"

// What a play met on its way through a room, seen after each step by Watch.
struct Seen {
    int32_t stomps = 0;      // wumpets squashed underfoot
    double lowestHp = 99;
    bool pipeLink = false;   // the traveller came out of the hanging pipe
    bool wasStomped = false;
};

inline void Watch(CTheGame& game, Seen& seen) {
    const bool stomped = !game.harness.Instances(KR(obj_stomped)).empty();
    if (stomped && !seen.wasStomped) ++seen.stomps;
    seen.wasStomped = stomped;
    seen.lowestHp = std::min(seen.lowestHp, CTheGame::Global(gvar_hp));
    if (Instance* t = game.First(kr_obj_warppelko); t != nullptr && Var(t, kv_x) == 944) seen.pipeLink = true;
}

class CLevelPlay {
public:
    static constexpr int32_t kShiftKey = 16;

    // Starts a new game and enters the room as its world-map panel does:
    // the level's first room, so its banner is due.
    bool Enter(const std::string& room) {
        if (!StartNewGameIn(game, room)) return false;
        WaitOutTheBanner();
        return CurrentRoom() == game.manifest.Find("room", room);
    }

    // Starts a new game in File A on the world map with the place known and
    // the balloon on its panel at (x, y), and enters the place as the player
    // does, with Shift: true once the game is in the place's room. A place
    // known as 2 has had its cut-scene seen.
    bool EnterFromMap(const char* place, double x, double y, const std::string& room, double known = 1) {
        if (!game.Start()) return false;
        NewGame(game);
        SetGlobal(gvar_file, 0);
        DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place, known);
        SetGlobal(gvar_balloonx, x);
        SetGlobal(gvar_balloony, y);
        kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
        game.harness.Step(2);
        const int64_t now = game.harness.StepsRun();
        game.harness.Key(now, kShiftKey, true);
        game.harness.Key(now + 1, kShiftKey, false);
        const int32_t target = game.manifest.Find("room", room);
        for (int32_t i = 0; i < 60 && CurrentRoom() != target; ++i) game.harness.Step(1);
        m_entered = game.harness.StepsRun();
        return CurrentRoom() == target;
    }

    // Plays the room's key script from its entry until the game is in the
    // next room, for at most limit steps; what each step leaves is seen
    // by watch. True when the next room was reached.
    template <class Watcher>
    bool Play(const std::string& room, const std::string& next, int64_t limit, Watcher watch) {
        for (const KeyEvent& e : KeyScript(room)) game.harness.Key(m_entered + e.step, e.key, e.down);
        const int32_t target = game.manifest.Find("room", next);
        while (game.harness.StepsRun() - m_entered < limit) {
            game.harness.Step(1);
            watch(game.harness.StepsRun() - m_entered);
            if (CurrentRoom() == target) {
                m_entered = game.harness.StepsRun();
                return true;
            }
        }
        return false;
    }
    bool Play(const std::string& room, const std::string& next, int64_t limit) {
        return Play(room, next, limit, [](int64_t) {});
    }

    // The steps since the room was entered.
    int64_t InRoom() const { return game.harness.StepsRun() - m_entered; }
    Instance* Hero() const { return game.First(kr_obj_pelko); }

    CTheGame game;

private:
    // A level's first room stands frozen under its banner for a second; the
    // room's script starts when the banner lets the level go.
    void WaitOutTheBanner() {
        for (int32_t i = 0; i < 2 || (i < 120 && game.First(kr_obj_pelkostart) != nullptr); ++i) game.harness.Step(1);
        game.harness.Step(1); // the level's first step of its own
        m_entered = game.harness.StepsRun();
    }

    int64_t m_entered = 0;
};

// The room as the game builds it places about as many instances as the room
// table gives (within a quarter), and every instance that carries a
// creation code stands at its place in the room's list, where its record
// puts it.
inline void ExpectPlacedAsTheTable(CTheGame& game, const char* name, int32_t placed) {
    SCOPED_TRACE(name);
    Room* room = Room_Get(Room_Find(name));
    ASSERT_NE(room, nullptr);
    const RoomTemplate* made = room->GetTemplate();
    ASSERT_NE(made, nullptr);
    const int32_t count = made->instances.GetLength();
    EXPECT_GE(4 * count, 3 * placed) << count << " placed";
    EXPECT_LE(4 * count, 5 * placed) << count << " placed";

    const ManifestRoom& record = game.manifest.rooms[size_t(game.manifest.Find("room", name))];
    for (const ManifestPlaced& p : record.placed) {
        if (p.code < 0) continue;
        SCOPED_TRACE("placed " + std::to_string(p.order) + " " + p.object);
        if (p.order >= count) {
            ADD_FAILURE() << "the room has too few instances to hold it at its place";
            continue;
        }
        const RoomPlacedInstance& i = made->instances[p.order];
        EXPECT_EQ(i.objectIndex, game.manifest.Find("object", p.object));
        EXPECT_EQ(i.x, p.x);
        EXPECT_EQ(i.y, p.y);
        EXPECT_NE(i.code, nullptr) << "its creation code";
    }
}

// The object's number in the game's manifest.
inline int32_t Object(CTheGame& game, const char* name) { return game.manifest.Find("object", name); }

// The instance of the object standing at (x, y), or nullptr.
inline Instance* At(CTheGame& game, const char* object, double x, double y) {
    for (Instance* i : game.harness.Instances(Object(game, object)))
        if (Var(i, kv_x) == x && Var(i, kv_y) == y) return i;
    return nullptr;
}

// The colour detector at (x, y) is lit.
inline bool Lit(CTheGame& game, double x, double y) {
    Instance* d = At(game, "obj_colordetector", x, y);
    return d != nullptr && CTheGame::Slot(d, KSLOT(active)) == 1;
}

// The locked gate at (x, y) stands open: locked, it stands as its bar
// (visible); opened, it is a flipper gate.
inline bool Open(CTheGame& game, double x, double y, const char* gate = "obj_lockflippers_left") {
    Instance* g = At(game, gate, x, y);
    return g != nullptr && Var(g, kv_visible) == 0;
}

// A level's room entered as its panel or the room before leads in: the hero
// stands on the ground and stays put for 20 steps unharmed, the view
// follows the camera, and no message box has opened.
inline void ExpectStartsCleanly(const char* room) {
    SCOPED_TRACE(room);
    CLevelPlay play;
    ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
    Instance* hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    const double x = Var(hero, kv_x), y = Var(hero, kv_y);
    play.game.harness.Step(20);
    hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Var(hero, kv_x), x);
    EXPECT_EQ(Var(hero, kv_y), y) << "he neither fell nor sank";
    EXPECT_TRUE(StandsOnGround(hero));
    EXPECT_GT(CTheGame::Global(gvar_hp), 0) << "no harm reaches the start";
    EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}


// A pipe cannon's shot, seen after each step by Watch: how many steps the
// cannon held the traveller still, his speeds as the shot began, where the
// hero came out of it and where he first stood again.
struct CannonShot {
    double cannon = 0;  // the traveller's cannon state while held (1 small, 2 giant)
    int32_t held = 0;
    double shotH = 0, shotV = 0;
    bool shot = false, out = false, landed = false;
    double outX = 0, outY = 0, landX = 0, landY = 0;

    void Watch(CTheGame& game) {
        if (Instance* t = game.First(kr_obj_warppelko); t != nullptr && CTheGame::Slot(t, KSLOT(cannon)) != 0) {
            cannon = CTheGame::Slot(t, KSLOT(cannon));
            if (!shot && Var(t, kv_hspeed) == 0 && Var(t, kv_vspeed) == 0) ++held;
            else if (!shot) shot = true, shotH = Var(t, kv_hspeed), shotV = Var(t, kv_vspeed);
            return;
        }
        Instance* hero = game.First(kr_obj_pelko);
        if (!shot || hero == nullptr || landed) return;
        if (!out) out = true, outX = Var(hero, kv_x), outY = Var(hero, kv_y);
        else if (StandsOnGround(hero) && Var(hero, kv_vspeed) == 0) landed = true, landX = Var(hero, kv_x), landY = Var(hero, kv_y);
    }
};
