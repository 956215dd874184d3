// The flipper gates, one-way doors the hero opens from their entry face and
// that shut behind him, and the lock flippers, solid bars that a pipe-network
// signal turns into a gate and back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kGateX = 160, kGateY = 64;

// Where the still hero stands: one edge of his box at a coordinate, the
// other axis across the gate's middle.
struct Pose {
    char edge; // l, r, t, b: his box's left, right, top or bottom edge
    double at;
};
const Pose kAway{'l', 16};

void Put(CEnemyRoom& room, bool across, const Pose& pose) {
    Instance* hero = room.Hero();
    if (pose.edge == kAway.edge && pose.at == kAway.at) {
        SetVar(hero, kv_x, 16);
        SetVar(hero, kv_y, 16);
        return;
    }
    // The gate's middle on the other axis.
    if (across) SetVar(hero, kv_x, Var(hero, kv_x) + kGateX + 32 - (Var(hero, kv_bbox_left) + Var(hero, kv_bbox_right)) / 2);
    else SetVar(hero, kv_y, Var(hero, kv_y) + kGateY + 16 - Var(hero, kv_bbox_top));
    switch (pose.edge) {
    case 'l': SetVar(hero, kv_x, Var(hero, kv_x) + pose.at - Var(hero, kv_bbox_left)); break;
    case 'r': SetVar(hero, kv_x, Var(hero, kv_x) + pose.at - Var(hero, kv_bbox_right)); break;
    case 't': SetVar(hero, kv_y, Var(hero, kv_y) + pose.at - Var(hero, kv_bbox_top)); break;
    default: SetVar(hero, kv_y, Var(hero, kv_y) + pose.at - Var(hero, kv_bbox_bottom)); break;
    }
}

// The solid pieces standing at the gate's corner.
size_t PiecesAt(CEnemyRoom& room, double x, double y) {
    size_t n = 0;
    for (Instance* s : room.All("obj_solid")) n += Var(s, kv_x) == x && Var(s, kv_y) == y;
    return n;
}

struct Gate {
    const char* object;
    bool across;            // the gate lies across the hero's way up or down
    Pose entry, inside, far; // at the entry face, in the passage only, pressing the far face
    int64_t bumps;          // snd_bump for the two presses of the far face
};
// The gates at (160, 64): the top and bottom gates' pieces cover rows 64 to
// 79, the left and right gates' columns 160 to 175.
const Gate kGates[] = {
    {"obj_flippers_top", true, {'b', 63}, {'t', 68}, {'t', 80}, 0},
    {"obj_flippers_bottom", true, {'t', 82}, {'b', 75}, {'b', 62}, 2},
    {"obj_flippers_left", false, {'r', 158}, {'l', 166}, {'l', 177}, 2},
    {"obj_flippers_right", false, {'l', 177}, {'r', 165}, {'r', 158}, 2},
};

using GateNow = std::tuple<double, double, bool>; // ready, frame, piece there

GateNow Now(Instance* gate) {
    return {CTheGame::Slot(gate, KSLOT(ready)), Var(gate, kv_image_index),
            Instance_FindById(int32_t(CTheGame::Slot(gate, KSLOT(ID)))) != nullptr};
}

// Each gate step by step: the hero at its entry face opens it at once (the
// piece goes, snd_kick once), half open 2 steps on and open 4 steps on; he
// keeps it open while in the passage; the first step without him starts the
// close, half shut 2 steps on and shut with its piece 4 steps on. Pressed
// from the far side it shows frame 3 and stays solid, with snd_bump once
// each contact (not the top gate), and frame 0 again when he goes.
TEST(FlipperGates, EachGateStepByStep) {
    for (const Gate& g : kGates) {
        SCOPED_TRACE(g.object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* gate = room.Make(g.object, kGateX, kGateY);
        EXPECT_EQ(Now(gate), GateNow(0, 0, true));
        Instance* piece = Instance_FindById(int32_t(CTheGame::Slot(gate, KSLOT(ID))));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(Var(piece, kv_bbox_right) - Var(piece, kv_bbox_left), g.across ? 63 : 15);
        EXPECT_EQ(Var(piece, kv_bbox_bottom) - Var(piece, kv_bbox_top), g.across ? 15 : 63);

        const std::vector<Pose> script = {g.entry, g.entry, g.inside, g.inside, g.inside, g.inside, kAway,
                                          kAway,   kAway,   kAway,    kAway,    g.far,    g.far,    kAway,
                                          g.far,   kAway};
        const std::vector<GateNow> expected = {
            {2, 0, false}, {2, 0, false}, {2, 1, false}, {2, 1, false}, {2, 2, false}, {2, 2, false},
            {3, 2, false}, {3, 2, false}, {3, 1, false}, {3, 1, false}, {0, 0, true},  {1, 3, true},
            {1, 3, true},  {0, 0, true},  {1, 3, true},  {0, 0, true}};
        std::vector<GateNow> seen;
        for (const Pose& p : script) {
            Put(room, g.across, p);
            room.Step();
            seen.push_back(Now(gate));
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(room.Plays("snd_kick"), 1) << "once per opening";
        EXPECT_EQ(room.Plays("snd_bump"), g.bumps);
        EXPECT_TRUE(room.PlainPlays("snd_kick"));
        EXPECT_TRUE(room.PlainPlays("snd_bump"));
    }
}

// Back at the entry face while the gate closes, the hero opens it again at
// once; the close's alarm still shuts it 4 steps after the close began. In
// that step the gate opens again if he is at the entry face, else its piece
// is back wherever he is.
TEST(FlipperGates, ReenteringWhileItClosesReopensAndTheCloseStillLands) {
    for (const bool atEntry : {true, false}) {
        SCOPED_TRACE(atEntry ? "at the entry face" : "in the passage");
        const Gate& g = kGates[0];
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* gate = room.Make(g.object, kGateX, kGateY);
        for (const Pose& p : {g.entry, kAway, g.entry, g.entry, g.entry}) {
            Put(room, g.across, p);
            room.Step();
        }
        EXPECT_EQ(Now(gate), GateNow(2, 1, false)) << "reopened, half open again";
        EXPECT_EQ(room.Plays("snd_kick"), 2);
        Put(room, g.across, atEntry ? g.entry : g.inside);
        room.Step();
        if (atEntry) {
            EXPECT_EQ(Now(gate), GateNow(2, 0, false));
            EXPECT_EQ(room.Plays("snd_kick"), 3);
        } else {
            // Shut with its piece; his body reaches the band beyond the far face.
            EXPECT_EQ(Now(gate), GateNow(1, 3, true));
        }
    }
}

// A piece taken by something else while the gate is shut is back the next
// step; the gate's end takes its piece with it.
TEST(FlipperGates, AShutGateAlwaysComesBackSolidAndTakesItsPieceAlong) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* gate = room.Make("obj_flippers_left", kGateX, kGateY);
    Instance* piece = Instance_FindById(int32_t(CTheGame::Slot(gate, KSLOT(ID))));
    kb_instance_destroy(piece, piece);
    EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 0u);
    room.Step();
    EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 1u);
    kb_instance_destroy(gate, gate);
    EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 0u);
}

// ------------------------------------------------------------ lock flippers

struct Lock {
    const char* object;
    const char* gate;
    bool across;
    Pose entry;
};
const Lock kLocks[] = {
    {"obj_lockflippers_top", "obj_flippers_top", true, {'b', 63}},
    {"obj_lockflippers_bottom", "obj_flippers_bottom", true, {'t', 82}},
    {"obj_lockflippers_left", "obj_flippers_left", false, {'r', 158}},
    {"obj_lockflippers_right", "obj_flippers_right", false, {'l', 177}},
};

// A signal unlocks the bar into a shut gate of its direction in its place;
// touches in the next 7 steps change nothing; the signal after locks it
// again, taking the gate away with its piece, open or not, and putting the
// bar's own piece back at once.
TEST(LockFlippers, ASignalTogglesTheLockWithItsLockout) {
    for (const Lock& l : kLocks) {
        SCOPED_TRACE(l.object);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* lock = room.Make(l.object, kGateX, kGateY);
        EXPECT_EQ(Var(lock, kv_visible), 1);
        ASSERT_EQ(PiecesAt(room, kGateX, kGateY), 1u);
        Instance* bar = Instance_FindById(int32_t(CTheGame::Slot(lock, KSLOT(ID))));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Var(bar, kv_bbox_right) - Var(bar, kv_bbox_left), l.across ? 63 : 15);
        EXPECT_EQ(Var(bar, kv_bbox_bottom) - Var(bar, kv_bbox_top), l.across ? 15 : 63);

        room.Make("obj_pipenet_activator", kGateX, kGateY);
        room.Step();
        EXPECT_EQ(Var(lock, kv_visible), 0) << "unlocked";
        Instance* gate = Instance_FindById(int32_t(CTheGame::Slot(lock, KSLOT(ID))));
        ASSERT_NE(gate, nullptr);
        const int32_t gateId = gate->id; // the gate is gone by the end
        EXPECT_EQ(gate->object_index, room.Object(l.gate));
        EXPECT_EQ(Var(gate, kv_x), kGateX);
        EXPECT_EQ(Var(gate, kv_y), kGateY);
        EXPECT_EQ(Var(gate, kv_image_index), 0);
        EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 1u) << "the gate's piece in place of the bar's";

        // The hero opens the gate while signals keep arriving in the lockout.
        for (int32_t t = 2; t <= 7; ++t) {
            Put(room, l.across, l.entry);
            room.Make("obj_pipenet_activator", kGateX, kGateY);
            room.Step();
            EXPECT_EQ(Var(lock, kv_visible), 0) << t;
        }
        EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 0u) << "the gate is open";
        room.Make("obj_pipenet_activator", kGateX, kGateY);
        room.Step();
        EXPECT_EQ(Var(lock, kv_visible), 1) << "locked 7 steps on";
        EXPECT_EQ(Instance_FindById(gateId), nullptr);
        EXPECT_EQ(room.Count(l.gate), 0u);
        EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 1u) << "the bar's piece, with the hero in the way";
    }
}

// A bar whose piece something else took stays open while locked; its next
// toggle still puts the gate in its place.
TEST(LockFlippers, ALockWithoutItsPieceStaysWithoutItAndStillToggles) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* lock = room.Make("obj_lockflippers_top", kGateX, kGateY);
    Instance* bar = Instance_FindById(int32_t(CTheGame::Slot(lock, KSLOT(ID))));
    kb_instance_destroy(bar, bar);
    room.Step(3);
    EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 0u);
    room.Make("obj_pipenet_activator", kGateX, kGateY);
    room.Step();
    EXPECT_EQ(Var(lock, kv_visible), 0);
    EXPECT_EQ(room.Count("obj_flippers_top"), 1u);
    EXPECT_EQ(PiecesAt(room, kGateX, kGateY), 1u);
}

} // namespace
