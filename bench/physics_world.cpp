// One frame of a physics room: 1,000 dynamic boxes piled in a walled pit,
// touching each other and the floor, kept awake so every frame solves the
// whole pile, writes the instances back and runs the collision dispatch.
#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"

namespace {

constexpr int32_t kBodies = 1000;

struct Engine {
    Engine() {
        EngineGlobals_Init();
        Object_Init();
        object = Object_Add();
        Instance_SetIdCounter(INSTANCE_FIRST_ID);
        Instance_SetBodyDestroyer(Physics_DestroyObject);
        Instance_SetCurrentRoom(&room);
        world = Physics_CreateWorld(0.1f, 60, 0, 10);
        world->world->SetAllowSleeping(false);
        // Group 1: every fixture collides with every other.
        PhysicsFixture* floor = PhysicsFixture::Create();
        floor->SetBox(400 * 0.1f, 10 * 0.1f);
        floor->group = 1;
        PhysicsFixture* wall = PhysicsFixture::Create();
        wall->SetBox(10 * 0.1f, 600 * 0.1f);
        wall->group = 1;
        PhysicsFixture* box = PhysicsFixture::Create();
        box->SetBox(5 * 0.1f, 5 * 0.1f);
        box->density = 1;
        box->group = 1;
        world->BindFixture(floor, Room_AddInstance(&room, 400, 1010, object), 0, 0);
        world->BindFixture(wall, Room_AddInstance(&room, -10, 400, object), 0, 0);
        world->BindFixture(wall, Room_AddInstance(&room, 810, 400, object), 0, 0);
        for (int32_t i = 0; i < kBodies; ++i)
            world->BindFixture(box, Room_AddInstance(&room, 20 + 20.0f * (i % 38), 990 - 12.0f * (i / 38), object), 0, 0);
        for (int frame = 0; frame < 120; ++frame) world->Step(60, false); // let the pile settle
    }
    ~Engine() {
        Room_ClearActiveInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Physics_DeleteWorld(world);
        Physics_Shutdown();
        Instance_SetBodyDestroyer(nullptr);
        Object_End();
        EngineGlobals_Shutdown();
    }
    RoomInstances room;
    int32_t object = 0;
    PhysicsWorld* world = nullptr;
};

void BM_PhysicsFrameOf1000Bodies(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        engine.world->Step(60, false);
        benchmark::DoNotOptimize(engine.room.active.head->y);
    }
    state.counters["contacts"] = engine.world->world->GetContactCount();
}
BENCHMARK(BM_PhysicsFrameOf1000Bodies)->Unit(benchmark::kMillisecond);

} // namespace
