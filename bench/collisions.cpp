// The collision phase of 2,000 moving instances with a collision event
// against 2,000 solid instances spread over a 4,000 x 4,000 room, all with a
// 16 x 16 box sprite. And the same room's movers each asking place_meeting
// against the solids once a step, standing still or each moving one pixel
// and asking place_free. The grid's cases grow from 1,000 to 20,000 of each
// at the same density (the room's side grows with the root of the count),
// each with its time per mover.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FormKit.h"
#include "FormKit_Sprites.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_Main.h"

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "object/Object_Class.h"
#include "object/Object_Collision.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "run/Run_Events.h"

namespace {

int64_t s_hits = 0;

// One 16 x 16 sprite, every pixel set, loaded through the container reader.
std::vector<uint8_t> LoadBlock() {
    FormSprite block;
    block.name = "block";
    block.width = block.height = 16;
    block.bboxRight = block.bboxBottom = 15;
    block.precise = false;
    block.frames = {FormLabel{}};
    block.masks = {std::vector<uint8_t>(16 * 16, 1)};
    CFormBuilder builder;
    FormKit_WriteSPRT(builder, {block});
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("SPRT");
    Sprite_Load(ContainerView{bytes.data(), uint32_t(bytes.size())}, payload, Wad_Get32(bytes.data() + payload - 4));
    return bytes;
}

enum class Work { Grid, Pairwise, PlaceMeeting, MoveAndPlaceFree, MoveAndPlaceFreeRebuilt };

void Movers(benchmark::State& state, Work work, bool walk = false) {
    EngineGlobals_Init();
    Object_Init();
    Event_Init();
    Instance_SetIdCounter(INSTANCE_FIRST_ID);
    RoomInstances room;
    Instance_SetCurrentRoom(&room);
    CodeExecutor saved = g_CodeExecutor;
    g_CodeExecutor.executeChecked = [](Instance*, Instance*, CCode*, Value*) {
        ++s_hits;
        return true;
    };
    std::vector<uint8_t> sprites = LoadBlock();
    int32_t mover = Object_Add();
    int32_t solid = Object_Add();
    Object_GetByIndex(mover)->m_sprite = Object_GetByIndex(solid)->m_sprite = 0;
    Object_GetByIndex(mover)->MakeEvent(EVENT_COLLISION, solid)->m_code = new CCode("hit", false);
    ObjectLists_Build();
    auto n = static_cast<int32_t>(state.range(0));
    uint32_t seed = 2101988;
    const float side = 4000.0f * std::sqrt(float(n) / 2000.0f);
    auto next = [&] { return float((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) * side / 32768.0f; };
    for (int32_t i = 0; i < n; ++i) Room_AddInstance(&room, next(), next(), mover)->hspeed = 1;
    for (int32_t i = 0; i < n; ++i) Room_AddInstance(&room, next(), next(), solid)->solid = 1;
    s_hits = 0;
    Run_UseCollisionGrid(work != Work::Pairwise);
    Collision_UseQueryGrids(!walk);
    if (work == Work::PlaceMeeting) {
        for (auto _ : state) {
            for (ObjectInstanceNode* m = Object_GetByIndex(mover)->m_instances.first; m != nullptr; m = m->next)
                s_hits += Place_Meeting(m->value, solid, m->value->x + 1, m->value->y);
        }
    } else if (work == Work::MoveAndPlaceFree || work == Work::MoveAndPlaceFreeRebuilt) {
        float step = 1;
        for (auto _ : state) {
            // As though the room's lists changed every step: the query grid
            // is built again on the first question of each.
            if (work == Work::MoveAndPlaceFreeRebuilt) ++g_InstanceListsVersion;
            for (ObjectInstanceNode* m = Object_GetByIndex(mover)->m_instances.first; m != nullptr; m = m->next) {
                Instance* inst = m->value;
                inst->SetPosition(inst->x + step, inst->y);
                s_hits += !Place_Free(inst, inst->x + step, inst->y);
            }
            step = -step;
        }
    } else {
        for (auto _ : state) Run_CollisionEvents();
    }
    Run_UseCollisionGrid(true);
    Collision_UseQueryGrids(true);
    state.counters["events/step"] = double(s_hits) / double(state.iterations());
    state.counters["ns/mover"] = benchmark::Counter(double(state.iterations()) * double(n) * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Room_ClearActiveInstances(&room);
    Instance_SetCurrentRoom(nullptr);
    ObjectLists_Free();
    Sprite_DeleteAll();
    Event_End();
    Object_End();
    g_CodeExecutor = saved;
    EngineGlobals_Shutdown();
}
void BM_MoversAgainstSolids(benchmark::State& state) { Movers(state, Work::Grid); }
BENCHMARK(BM_MoversAgainstSolids)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same by testing every pair, for comparison.
void BM_MoversAgainstSolidsPairwise(benchmark::State& state) { Movers(state, Work::Pairwise); }
BENCHMARK(BM_MoversAgainstSolidsPairwise)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlaceMeetingSolids(benchmark::State& state) { Movers(state, Work::PlaceMeeting); }
BENCHMARK(BM_PlaceMeetingSolids)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_MoveAndPlaceFree(benchmark::State& state) { Movers(state, Work::MoveAndPlaceFree); }
BENCHMARK(BM_MoveAndPlaceFree)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same with the grid built anew every step, the way it was kept before
// its members were moved in place, for comparison.
void BM_MoveAndPlaceFreeRebuilt(benchmark::State& state) { Movers(state, Work::MoveAndPlaceFreeRebuilt); }
BENCHMARK(BM_MoveAndPlaceFreeRebuilt)->Arg(2000)->Unit(benchmark::kMillisecond);

// The two query cases walking every instance, for comparison.
void BM_PlaceMeetingSolidsWalk(benchmark::State& state) { Movers(state, Work::PlaceMeeting, true); }
BENCHMARK(BM_PlaceMeetingSolidsWalk)->Arg(2000)->Unit(benchmark::kMillisecond);
void BM_MoveAndPlaceFreeWalk(benchmark::State& state) { Movers(state, Work::MoveAndPlaceFree, true); }
BENCHMARK(BM_MoveAndPlaceFreeWalk)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
