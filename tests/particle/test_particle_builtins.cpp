// The builtin group and the effects.
#include <gtest/gtest.h>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Functions.h"
#include "particle/Particle_Main.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "shared/CallBuiltin.h"

namespace {

// Calls particle builtins by name, as a script would, and checks the outcome in the tables the
// particle functions expose. SetUp points DebugConsole at the fixture's log, empties the particle
// tables, registers the builtins and fixes the random seed. It also installs a room and a frame
// rate of 30, which the effects read for their speed and placement. TearDown unhooks the room and
// console again, since both globals point at members that die with the fixture.
class ParticleBuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = DebugConsole;
        DebugConsole = &log;
        Particle_Init();
        InitParticleFunctions();
        Random_SetSeed(3);
        room.speed = 30;
        room.width = 640;
        room.height = 480;
        Run_SetCurrentRoom(&room);
        g_RunState.fps = 30;
    }
    void TearDown() override {
        Run_SetCurrentRoom(nullptr);
        g_RunState.fps = 0;
        Code_Function_Free();
        Particle_Init();
        DebugConsole = m_saved;
    }
    double Call(const char* name, std::vector<double> args) { return CallBuiltinReal(name, std::move(args)); }

    TErrStreamConsole log;
    Room room;

private:
    tagIConsole* m_saved = nullptr;
};

TEST_F(ParticleBuiltinTest, TheGroupRegistersEveryRowOnce) {
    EXPECT_EQ(Particle_BuiltinCount(), 82);
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Code_Function_Find("part_type_create", &first));
    ASSERT_TRUE(Code_Function_Find("effect_clear", &last));
    // The 82 rows take consecutive ids, so the first and last lie 81 apart.
    EXPECT_EQ(last - first, 81);
    int32_t a = -1, b = -1;
    Code_Function_Find("part_type_color", &a);
    Code_Function_Find("part_type_color3", &b);
    // Two names for one builtin keep separate ids, so the handlers are compared instead.
    EXPECT_EQ(Code_Function_Get(a)->handler, Code_Function_Get(b)->handler);
}

TEST_F(ParticleBuiltinTest, ArgumentsRoundAndFlagsStartAtHalf) {
    int32_t t = static_cast<int32_t>(Call("part_type_create", {}));
    // Halves round to even: 9.5 and 10.5 both become 10, where rounding up would give 11 for the
    // second.
    Call("part_type_life", {double(t), 9.5, 10.5});
    EXPECT_EQ(ParticleType_Get(t)->lifeMin, 10);
    EXPECT_EQ(ParticleType_Get(t)->lifeMax, 10);
    Call("part_type_sprite", {double(t), 2, 0.5, 0.49, 1});
    EXPECT_TRUE(ParticleType_Get(t)->animate);
    EXPECT_FALSE(ParticleType_Get(t)->stretch);
    EXPECT_TRUE(ParticleType_Get(t)->randomFrame);
    // There is no system 4, so creation reports -1 and counting reports 0.
    EXPECT_EQ(Call("part_emitter_create", {4}), -1);
    EXPECT_EQ(Call("part_particles_count", {4}), 0);
    EXPECT_EQ(Call("part_type_exists", {double(t)}), 1);
    EXPECT_EQ(Call("part_type_clear", {double(t)}), -999); // leaves the result alone

    int32_t s = static_cast<int32_t>(Call("part_system_create", {}));
    // With automatic updating off, UpdateAll passes this system by and the age stays 0; the
    // explicit update still ages it.
    Call("part_system_automatic_update", {double(s), 0});
    Call("part_particles_create", {double(s), 0, 0, double(t), 3});
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_Get(s)->particles[0].age, 0);
    Call("part_system_update", {double(s)});
    EXPECT_EQ(ParticleSystem_Get(s)->particles[0].age, 1);
}

TEST_F(ParticleBuiltinTest, SpeedFactorFromRoomSpeedAndFrameRate) {
    struct Case {
        int32_t speed, fps;
        float f;
    };
    // At room speed 60, 40 frames a second give 30 / 40 = 0.75, but 55 give 0.5 rather than 30 /
    // 55, so a small lag does not count.
    const Case cases[] = {{60, 60, 0.5f}, {30, 30, 1}, {60, 30, 1}, {60, 40, 0.75f}, {60, 55, 0.5f}};
    for (const Case& c : cases) {
        room.speed = c.speed;
        g_RunState.fps = c.fps;
        EXPECT_FLOAT_EQ(Effect_SpeedFactor(), c.f) << c.speed << " " << c.fps;
    }
}

TEST_F(ParticleBuiltinTest, EffectsMakeTheirSystemsAndParticles) {
    struct Case {
        int32_t kind, size, count;
    };
    // Sizes outside 0 to 2 are accepted, as in 5 and -1, and kind 12, past the last effect, adds
    // nothing.
    const Case cases[] = {{0, 0, 21}, {1, 1, 1}, {2, 2, 1}, {3, 2, 250}, {3, 0, 75}, {4, 1, 11}, {5, 0, 6},
                          {6, 5, 1},  {7, -1, 1}, {8, 0, 1}, {9, 2, 1},  {10, 2, 9}, {11, 1, 3}, {12, 1, 0}};
    for (const Case& c : cases) {
        // Without this the particles of earlier cases would add to the count.
        Effect_Clear();
        Call("effect_create_above", {double(c.kind), 100, 100, double(c.size), 0x00FF00});
        int32_t above = -1;
        for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) {
            if (ParticleSystem_Exists(i) && ParticleSystem_Get(i)->depth == EFFECT_DEPTH_ABOVE) above = i;
        }
        ASSERT_GE(above, 0);
        EXPECT_EQ(ParticleSystem_Count(above), c.count) << "kind " << c.kind;
        // Rain ignores the given position: it starts above the room, across 1.2 times its width of
        // 640, which is 768.
        if (c.kind == 10) {
            for (int32_t i = 0; i < c.count; ++i) {
                const Particle& p = ParticleSystem_Get(above)->particles[i];
                EXPECT_TRUE(p.x >= 0 && p.x < 768 && p.y >= -30 && p.y < -10);
            }
        }
    }
    // Repeated clearing and creating reuses the same two systems and 33 types.
    EXPECT_EQ(ParticleSystem_TableCount(), 2);
    EXPECT_EQ(ParticleType_Count(), 33);
    EXPECT_EQ(log.Length(), 0);
}

TEST_F(ParticleBuiltinTest, SmallExplosionAtDoubleSpeed) {
    room.speed = 60;
    g_RunState.fps = 60;
    Effect_Create(true, 0, 10, 20, 0, 0xFF);
    ParticleSystem* below = nullptr;
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) {
        if (ParticleSystem_Exists(i) && ParticleSystem_Get(i)->depth == EFFECT_DEPTH_BELOW) below = ParticleSystem_Get(i);
    }
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(below->count, 21);
    // The first twenty carry the requested colour; the last, at index 20, is black.
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(below->particles[i].speed, 1.0f);
        EXPECT_GE(below->particles[i].life, 20);
        EXPECT_LE(below->particles[i].life, 29);
        EXPECT_EQ(below->particles[i].colour, 0xFF);
    }
    EXPECT_EQ(below->particles[20].colour, 0);
    // effect_clear (and every room start) empties both systems.
    Call("effect_clear", {});
    EXPECT_EQ(below->count, 0);
}

} // namespace
