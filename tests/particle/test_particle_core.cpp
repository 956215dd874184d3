// Types, systems, emitters, the four element kinds and the step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "particle/Particle_Main.h"

namespace {

// Checks the particle engine directly: how types give particles their values, how systems store
// them, and what a step does to them. A typical test creates a system and a type, spawns through
// the system or an emitter, runs ParticleSystem_Update and reads the particles back. Ids are slots
// in shared tables, so Particle_Init runs before and after each test to make numbering start at 0.
// The seed is fixed to make the tests with random draws repeatable, and messages to DebugConsole
// land in the log that Log() reads.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = DebugConsole;
        DebugConsole = &log;
        Particle_Init();
        Random_SetSeed(12345);
    }
    void TearDown() override {
        Particle_Init();
        DebugConsole = m_saved;
    }
    // A std::string cannot be built from a null pointer, so a log without text becomes an empty
    // string.
    std::string Log() const { return log.Text() != nullptr ? std::string(log.Text(), log.Length()) : ""; }

    // A system with n particles of a fresh type made by setUp at (x, y).
    Particle& One(int32_t* sys, int32_t* type, float x = 0, float y = 0) {
        *sys = ParticleSystem_Create();
        *type = ParticleType_Create();
        // A life of 1000 steps keeps the particle alive through the short runs of these tests.
        ParticleType_Life(*type, 1000, 1000);
        ParticleSystem_CreateParticles(*sys, x, y, *type, 1);
        // The reference points into storage that grows as particles are added, so fetch the
        // particle again after a step or another creation.
        return ParticleSystem_Get(*sys)->particles[0];
    }

    TErrStreamConsole log;

private:
    tagIConsole* m_saved = nullptr;
};

TEST_F(ParticleTest, LivesAndSizesStayInsideTheirRanges) {
    struct Case {
        int32_t lifeMin, lifeMax, lowest, highest;
        float sizeMin, sizeMax;
    };
    // The upper end of a life is exclusive, so 10 to 15 yields 10 to 14. A maximum at or below the
    // minimum yields the minimum: 5 to 3 is always 5, and a size of 0.4 to 0.3 is always 0.4.
    const Case cases[] = {{10, 15, 10, 14, 0.4f, 0.3f}, {20, 20, 20, 20, 1, 1}, {5, 3, 5, 5, 0.1f, 0.2f}};
    for (const Case& c : cases) {
        int32_t t = ParticleType_Create();
        ParticleType_Life(t, c.lifeMin, c.lifeMax);
        ParticleType_Size(t, c.sizeMin, c.sizeMax, 0, 0);
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        // The lowest and highest lives must be hit exactly, and 2000 draws over five values make a
        // miss very unlikely.
        for (int i = 0; i < 2000; ++i) {
            Particle p;
            Particle_Spawn(0, 0, t, &p);
            lo = std::min(lo, p.life);
            hi = std::max(hi, p.life);
            if (c.sizeMax <= c.sizeMin) {
                EXPECT_EQ(p.size, c.sizeMin);
            } else {
                EXPECT_GE(p.size, c.sizeMin);
                EXPECT_LT(p.size, c.sizeMax);
            }
        }
        EXPECT_EQ(lo, c.lowest) << c.lifeMin << ".." << c.lifeMax;
        EXPECT_EQ(hi, c.highest) << c.lifeMin << ".." << c.lifeMax;
    }
}

TEST_F(ParticleTest, DistributionsClusterWhereTheySay) {
    int middle[3] = {0, 0, 0}, edges[3] = {0, 0, 0};
    for (int d = 0; d < 3; ++d) {
        for (int i = 0; i < 3000; ++i) {
            float v = Particle_Random(0, 100, d);
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 100.0f);
            // Both bands cover a fifth of the range, so an even spread puts about 600 of 3000
            // draws in each, and the other two distributions are judged against that.
            if (v >= 40 && v < 60) ++middle[d];
            if (v < 10 || v >= 90) ++edges[d];
        }
    }
    EXPECT_GT(middle[1], 2 * middle[0]); // gaussian gathers at 50
    EXPECT_GT(edges[2], 2 * edges[0]);   // the inverse gathers at 0 and 100
    EXPECT_LT(middle[2], middle[0] / 2);
}

TEST_F(ParticleTest, TypeSettersAndSlotReuse) {
    int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
    // The two-value form fills the middle with the average: 1 and 0 give 0.5.
    ParticleType_Alpha2(b, 1, 0);
    const ParticleType& tb = *ParticleType_Get(b);
    EXPECT_EQ(tb.alpha1, 1.0f);
    EXPECT_EQ(tb.alpha2, 0.5f);
    EXPECT_EQ(tb.alpha3, 0.0f);
    ParticleType_Sprite(b, 3, true, false, false);
    // Choosing a shape drops the sprite, so the one set just before goes back to -1.
    ParticleType_Shape(b, 4);
    EXPECT_EQ(tb.sprite, -1);
    // These settings are made just before the destroy to show that the next type in this slot does
    // not inherit them.
    ParticleType_Blend(b, true);
    ParticleType_Colour2(b, 1, 2);
    ParticleType_Destroy(b);
    EXPECT_FALSE(ParticleType_Exists(b));
    // The freed slot 1 is taken before the table grows, so a stale id can come to name a different
    // type.
    EXPECT_EQ(ParticleType_Create(), 1);
    EXPECT_FALSE(ParticleType_Get(1)->additive);
    EXPECT_EQ(ParticleType_Get(1)->colourMode, 0);
    EXPECT_EQ(ParticleType_Get(1)->shape, 0);
    EXPECT_TRUE(ParticleType_Exists(a) && ParticleType_Exists(c));
    // Slots 0 to 2 are in use, so these are the ids just outside either end.
    EXPECT_FALSE(ParticleType_Exists(-1) || ParticleType_Exists(3));
    ParticleType_Life(7, 1, 2); // outside the table: ignored
}

TEST_F(ParticleTest, BirthColourModes) {
    int32_t t = ParticleType_Create();
    // Red and green are fixed at 0 and blue at 255. The result 0xFF0000 shows that blue sits in
    // the high byte and red in the low one.
    ParticleType_ColourRgb(t, 0, 0, 0, 0, 255, 255);
    Particle p;
    Particle_Spawn(0, 0, t, &p);
    EXPECT_EQ(p.colour, 0xFF0000);
    ParticleType_Colour2(t, 0x0000FF, 0xFF0000);
    Particle_Spawn(0, 0, t, &p);
    EXPECT_EQ(p.colour, 0x0000FF);
    // Age 5 of life 10 is halfway, so red falls from 255 to 127.5 and blue rises from 0 to 127.5.
    // Both round to 128, or 0x80.
    p.life = 10;
    p.age = 5;
    Particle_UpdateColour(&p);
    EXPECT_EQ(p.colour, 0x800080); // halfway, halves to even
}

TEST_F(ParticleTest, SystemsTableAndParticleCreation) {
    int32_t s0 = ParticleSystem_Create(), s1 = ParticleSystem_Create();
    EXPECT_EQ(s1, 1);
    ParticleSystem_Destroy(s0);
    // The new system takes the freed slot 0, so s0 is a valid id again for the rest of the test.
    EXPECT_EQ(ParticleSystem_Create(), 0);
    // Move settings off their defaults so that the clear has something to restore.
    ParticleSystem_Depth(s0, 50);
    ParticleSystem_AutomaticDraw(s0, false);
    ParticleSystem_DrawOrder(s0, false);
    ParticleSystem_Clear(s0);
    const ParticleSystem& ps = *ParticleSystem_Get(s0);
    EXPECT_EQ(ps.depth, 0.0f);
    EXPECT_TRUE(ps.automaticDraw && ps.automaticUpdate && ps.oldestFirst);

    int32_t t = ParticleType_Create();
    for (int i = 0; i < 250; ++i) ParticleSystem_CreateParticles(s0, 0, 0, t, 1);
    EXPECT_EQ(ParticleSystem_Count(s0), 250);
    // The storage grows in blocks, so its size is a capacity: here 250 particles occupy 300 slots.
    // Code that walks the particles must stop at count.
    EXPECT_EQ(ps.particles.size(), 300u);

    ParticleSystem_CreateParticles(s0, 0, 0, 9, 5);
    EXPECT_EQ(Log(), "part_particles_create :: particle type does not exist!");
    // Neither system 7 nor type 9 exists, yet only the system is reported, so it is checked first.
    // The log keeps the earlier message, and the two run together without a break.
    ParticleSystem_CreateParticles(7, 0, 0, 9, 5);
    EXPECT_EQ(Log(), "part_particles_create :: particle type does not exist!"
                     "part_particles_create :: particle system does not exist!");
    EXPECT_EQ(ParticleSystem_Count(s0), 250);
    // Counting in a system that does not exist gives 0 and logs nothing, as does a destroyed one
    // below.
    EXPECT_EQ(ParticleSystem_Count(-1), 0);
    ParticleSystem_Destroy(s1);
    EXPECT_EQ(ParticleSystem_Count(s1), 0);
    // Unlike a mere reset of the count, this gives up the slots too.
    ParticleSystem_ClearParticles(s0);
    EXPECT_EQ(ps.particles.size(), 0u);
}

TEST_F(ParticleTest, ColourGivenAtCreationLastsUntilTheUpdate) {
    int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
    // A type with two colours has its particles' colour worked out from their age at each update,
    // which overwrites the one given at creation.
    ParticleType_Colour2(t, 0x0000FF, 0x00FF00);
    ParticleSystem_CreateParticlesColour(s, 0, 0, t, 0x123456, 1);
    EXPECT_EQ(ParticleSystem_Get(s)->particles[0].colour, 0x123456);
    ParticleSystem_Update(s);
    EXPECT_NE(ParticleSystem_Get(s)->particles[0].colour, 0x123456);
}

TEST_F(ParticleTest, EmitterShapes) {
    int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
    struct Case {
        float xmin, xmax, ymin, ymax;
        int32_t shape, distribution;
    };
    // The first region is a single point, which each particle must hit exactly. Shape 0 is the
    // full box, 1 an ellipse, 2 a diamond and 3 a line between corners.
    const Case cases[] = {
        {100, 100, 50, 50, 0, 0}, {0, 100, 0, 50, 3, 0}, {0, 100, 0, 50, 3, 1}, {0, 100, 0, 50, 3, 2},
        {0, 100, 0, 100, 1, 0},   {0, 100, 0, 100, 1, 2}, {0, 100, 0, 100, 2, 1}, {0, 100, 0, 100, 0, 2},
    };
    for (const Case& c : cases) {
        // Starting empty makes the count of 200 belong to this case alone.
        ParticleSystem_ClearParticles(s);
        int32_t e = ParticleEmitter_Create(s);
        ParticleEmitter_Region(s, e, c.xmin, c.xmax, c.ymin, c.ymax, c.shape, c.distribution);
        ParticleEmitter_Burst(s, e, t, 200);
        ASSERT_EQ(ParticleSystem_Count(s), 200);
        for (int32_t i = 0; i < 200; ++i) {
            const Particle& p = ParticleSystem_Get(s)->particles[i];
            SCOPED_TRACE(testing::Message() << "shape " << c.shape << " distribution " << c.distribution);
            ASSERT_TRUE(p.x >= c.xmin && p.x <= c.xmax && p.y >= c.ymin && p.y <= c.ymax);
            // Maps a region of 0 to 100 onto -1 to 1 around its centre, so the ellipse is x² + y²
            // <= 1 and the diamond |x| + |y| <= 1. A box corner maps to (1, 1) and fails both.
            float nx = (p.x - 50) / 50, ny = (p.y - 50) / 50;
            if (c.shape == 3) {
                // The line runs from (0, 0) to (100, 50), so y is half of x.
                ASSERT_NEAR(p.y, p.x * 0.5f, 1e-3f);
            } else if (c.shape == 1) {
                ASSERT_LE(nx * nx + ny * ny, 1.0001f);
            } else if (c.shape == 2) {
                ASSERT_LE(std::fabs(nx) + std::fabs(ny), 1.0001f);
            }
            if (c.xmin == c.xmax) {
                ASSERT_TRUE(p.x == 100 && p.y == 50);
            }
        }
        ParticleEmitter_Destroy(s, e);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(ParticleTest, EmitterListAndStreams) {
    EXPECT_EQ(ParticleEmitter_Create(3), -1);
    int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
    int32_t e0 = ParticleEmitter_Create(s);
    EXPECT_EQ(ParticleEmitter_Create(s), 1);
    // A region is set only so that reusing the slot can show it was reset: xmax must read 0
    // afterwards.
    ParticleEmitter_Region(s, e0, 1, 2, 3, 4, 1, 1);
    ParticleEmitter_Destroy(s, e0);
    // The emitter is gone, so the burst is ignored without a message.
    ParticleEmitter_Burst(s, e0, t, 10);
    EXPECT_EQ(ParticleSystem_Count(s), 0);
    EXPECT_EQ(ParticleEmitter_Create(s), 0);
    EXPECT_EQ(ParticleSystem_Get(s)->emitters[0].xmax, 0.0f);
    ParticleEmitter_Burst(s, 0, t, 0);
    EXPECT_EQ(ParticleSystem_Count(s), 0);

    // Lives far longer than the 400 steps mean nothing dies, so the growth in count equals the
    // births.
    ParticleType_Life(t, 10000, 10000);
    // A negative number is a chance: -4 gives one particle in about a quarter of the steps. That
    // is about 100 in 400 steps, and the bounds of 60 and 140 leave ample room for chance.
    ParticleEmitter_Stream(s, 0, t, -4);
    int32_t before = 0, stepsWithOne = 0;
    for (int i = 0; i < 400; ++i) {
        ParticleSystem_Update(s);
        int32_t n = ParticleSystem_Count(s) - before;
        ASSERT_LE(n, 1);
        stepsWithOne += n;
        before = ParticleSystem_Count(s);
    }
    EXPECT_GT(stepsWithOne, 60);
    EXPECT_LT(stepsWithOne, 140);
    EXPECT_EQ(Log(), "");
}

TEST_F(ParticleTest, DestroyersByShape) {
    for (int32_t shape : {0, 1, 2, 5}) {
        int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
        ParticleType_Life(t, 100, 100);
        ParticleSystem_CreateParticles(s, 50, 50, t, 1);
        ParticleSystem_CreateParticles(s, 2, 2, t, 1);
        ParticleSystem_CreateParticles(s, 100, 100, t, 1); // on the edge
        int32_t d = ParticleDestroyer_Create(s);
        ParticleDestroyer_Region(s, d, 0, 100, 0, 100, shape);
        ParticleSystem_Update(s);
        // The box removes all three particles, its edge included. The ellipse and diamond take
        // only the one at the centre: (2, 2) maps to (-0.96, -0.96), whose squares add up to 1.84.
        // The unknown shape 5 removes nothing and uses the last entry.
        const int32_t expected[] = {0, 2, 2, 3};
        EXPECT_EQ(ParticleSystem_Count(s), expected[shape == 5 ? 3 : shape]) << shape;
        ParticleSystem_Destroy(s);
    }
}

TEST_F(ParticleTest, DeflectorTurnsAndSlows) {
    int32_t s, t;
    One(&s, &t, 10, 10);
    ParticleType_Speed(t, 0.5f, 0.5f, 0, 0);
    // Speed is given at birth, so the particle made before the speed was set is thrown away and a
    // new one made.
    ParticleSystem_ClearParticles(s);
    ParticleSystem_CreateParticles(s, 10, 10, t, 1);
    int32_t d = ParticleDeflector_Create(s);
    ParticleDeflector_Region(s, d, 0, 100, 0, 100);
    ParticleDeflector_Kind(s, d, 1);
    // A friction of 1 exceeds the speed of 0.5, and the speed stops at 0 instead of turning
    // negative. The particle still ends the step 0.5 further left.
    ParticleDeflector_Friction(s, d, 1);
    ParticleSystem_Update(s);
    const Particle& p = ParticleSystem_Get(s)->particles[0];
    EXPECT_EQ(p.direction, 180.0f);
    EXPECT_FLOAT_EQ(p.x, 9.5f);
    EXPECT_EQ(p.speed, 0.0f);
}

TEST_F(ParticleTest, AttractorPullByDistance) {
    struct Case {
        float x, expectedX;
        bool additive;
    };
    // An attractor at x 100 with force 2 and distance 100, linear.
    const Case cases[] = {{50, 51, false}, {50, 51, true}, {0, 0, false}, {-10, -10, false}, {100, 100, false}};
    for (const Case& c : cases) {
        int32_t s, t;
        One(&s, &t, c.x, 0);
        int32_t a = ParticleAttractor_Create(s);
        ParticleAttractor_Position(s, a, 100, 0);
        ParticleAttractor_Force(s, a, 2, 100, 1, c.additive);
        ParticleSystem_Update(s);
        const Particle& p = ParticleSystem_Get(s)->particles[0];
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f) << c.x;
        // An additive pull becomes part of the particle's own speed, while a plain one shifts the
        // position and leaves the speed at 0.
        EXPECT_EQ(p.speed, c.additive && c.x == 50 ? 1.0f : 0.0f) << c.x;
        ParticleSystem_Destroy(s);
    }
}

TEST_F(ParticleTest, ChangerKinds) {
    int32_t s, a;
    One(&s, &a, 50, 50);
    ParticleSystem_CreateParticles(s, 1, 1, a, 1); // a corner of the box
    int32_t b = ParticleType_Create();
    ParticleType_Speed(b, 3, 3, 0, 0);
    ParticleType_Direction(b, 45, 45, 0, 0);
    ParticleType_Life(b, 1000, 1000);
    int32_t c = ParticleChanger_Create(s);
    // Shape 1 is the ellipse, so the particle at (50, 50) is inside while the one at (1, 1),
    // though in the box, is not.
    ParticleChanger_Region(s, c, 0, 100, 0, 100, 1);
    ParticleChanger_Types(s, c, a, b);
    ParticleChanger_Kind(s, c, 2);
    ParticleSystem_Update(s);
    const Particle& centre = ParticleSystem_Get(s)->particles[0];
    const Particle& corner = ParticleSystem_Get(s)->particles[1];
    EXPECT_EQ(centre.type, b);
    // Kind 2 hands over the new type's speed and direction, which the particle did not have from
    // its birth as type a.
    EXPECT_EQ(centre.speed, 3.0f);
    EXPECT_EQ(centre.direction, 45.0f);
    EXPECT_EQ(centre.age, 1);
    EXPECT_EQ(corner.type, a);

    // To a type that does not exist: kind 0 leaves a dead particle the next pass removes.
    ParticleChanger_Types(s, c, b, 9);
    ParticleChanger_Kind(s, c, 0);
    ParticleSystem_Update(s);
    // A dead particle can stay in the list and in the count between passes, so readers must check
    // alive.
    EXPECT_FALSE(ParticleSystem_Get(s)->particles[0].alive);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Count(s), 1);
}

TEST_F(ParticleTest, ElementListsStartAtZero) {
    int32_t s = ParticleSystem_Create();
    // Each kind of element has its own list in the system, so ids of different kinds overlap.
    EXPECT_EQ(ParticleAttractor_Create(s), 0);
    EXPECT_EQ(ParticleDeflector_Create(s), 0);
    EXPECT_EQ(ParticleChanger_Create(s), 0);
    EXPECT_EQ(ParticleDestroyer_Create(-1), -1);
    EXPECT_TRUE(ParticleAttractor_Exists(s, 0) && ParticleDeflector_Exists(s, 0) && ParticleChanger_Exists(s, 0));
    // A new changer has no source type, and a new attractor is additive until told otherwise.
    EXPECT_EQ(ParticleSystem_Get(s)->changers[0].fromType, -1);
    EXPECT_TRUE(ParticleSystem_Get(s)->attractors[0].additive);
    ParticleAttractor_Destroy(s, 0);
    ParticleDeflector_Destroy(s, 0);
    ParticleChanger_Destroy(s, 0);
    EXPECT_FALSE(ParticleAttractor_Exists(s, 0) || ParticleDeflector_Exists(s, 0) || ParticleChanger_Exists(s, 0));
}

TEST_F(ParticleTest, MotionGravityAndDeath) {
    int32_t s, t;
    Particle* p = &One(&s, &t);
    ParticleType_Speed(t, 2, 2, 0, 0);
    ParticleType_Direction(t, 90, 90, 0, 0);
    // The particle is already born, so the type's new speed and direction do not reach it and are
    // set by hand.
    p->speed = 2;
    p->direction = 90;
    ParticleSystem_Update(s);
    p = &ParticleSystem_Get(s)->particles[0];
    EXPECT_NEAR(p->x, 0, 1e-5f);
    // Direction 90 points up the screen, where y falls.
    EXPECT_FLOAT_EQ(p->y, -2);

    // The turn per step is read from the type at each update, so it reaches living particles. The
    // direction goes from 90 to 180 before the move, hence x at -2.
    ParticleType_Direction(t, 90, 90, 90, 0);
    ParticleSystem_Update(s);
    p = &ParticleSystem_Get(s)->particles[0];
    EXPECT_FLOAT_EQ(p->x, -2);

    int32_t g = ParticleType_Create();
    // Direction 270 points down. Gravity adds 1 to the speed before each move, so the steps are 1,
    // 2, 3 and 4 and y runs 1, 3, 6, 10.
    ParticleType_Gravity(g, 1, 270);
    ParticleType_Life(g, 5, 5);
    int32_t s2 = ParticleSystem_Create();
    ParticleSystem_CreateParticles(s2, 0, 0, g, 1);
    float ys[4];
    for (float& y : ys) {
        ParticleSystem_Update(s2);
        y = ParticleSystem_Get(s2)->particles[0].y;
    }
    EXPECT_FLOAT_EQ(ys[0], 1);
    EXPECT_FLOAT_EQ(ys[1], 3);
    EXPECT_FLOAT_EQ(ys[2], 6);
    EXPECT_EQ(ParticleSystem_Get(s2)->particles[0].direction, 270.0f);
    int32_t still = ParticleType_Create();
    // Set after the birth and still obeyed, because the death rule is looked up when the particle
    // dies.
    ParticleType_Death(g, 3, still);
    ParticleSystem_Update(s2); // the fifth: it dies and leaves three of t where it was
    ASSERT_EQ(ParticleSystem_Count(s2), 3);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(s2)->particles[0].y, 10);
    // The newborns are aged in the very pass that made them.
    EXPECT_EQ(ParticleSystem_Get(s2)->particles[0].age, 1);
}

TEST_F(ParticleTest, AlphaOverTheLife) {
    int32_t s, t;
    One(&s, &t);
    ParticleType_Alpha3(t, 1, 0.5f, 0);
    // Shortens this one particle's life; the type keeps 1000.
    ParticleSystem_Get(s)->particles[0].life = 10;
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(s);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(s)->particles[0].alpha, 0.5f);
    for (int i = 0; i < 3; ++i) ParticleSystem_Update(s);
    // At age 8 of 10 the particle is 0.6 of the way through the second half, from 0.5 to 0, which
    // leaves 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(ParticleSystem_Get(s)->particles[0].alpha, 0.2f);
}

TEST_F(ParticleTest, SelfSpawningTypeEndsItsPass) {
    int32_t s, t;
    One(&s, &t);
    // Each particle adds one of its own kind a step, so five steps double 1 to 32. Newborns do not
    // spawn in the pass that made them, or the pass would never end.
    ParticleType_Step(t, 1, t);
    ParticleType_Death(t, 2, t);
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Count(s), 32);
    // Those born in a pass were aged in it.
    EXPECT_EQ(ParticleSystem_Get(s)->particles[31].age, 1);

    // Dying ones spawning their own kind with a life of 1 also stop.
    int32_t d = ParticleType_Create();
    ParticleType_Life(d, 1, 1);
    ParticleType_Death(d, 2, d);
    int32_t s2 = ParticleSystem_Create();
    ParticleSystem_CreateParticles(s2, 0, 0, d, 1);
    ParticleSystem_Update(s2);
    // The first dies and leaves two, which reach their life of 1 in the same pass and die without
    // leaving more.
    EXPECT_EQ(ParticleSystem_Count(s2), 0);
}

TEST_F(ParticleTest, ASeededRunRepeats) {
    auto run = [] {
        // Both runs must start with empty tables and the same seed, or ids and random draws would
        // differ.
        Particle_Init();
        Random_SetSeed(99);
        int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
        ParticleType_Speed(t, 1, 3, 0, 0.5f);
        ParticleType_Direction(t, 0, 360, 1, 10);
        ParticleType_ColourHsv(t, 0, 255, 100, 200, 200, 255);
        ParticleType_Life(t, 5, 30);
        // As with streams, a negative number is a chance: one step in five on average.
        ParticleType_Step(t, -5, t);
        int32_t e = ParticleEmitter_Create(s);
        ParticleEmitter_Region(s, e, 0, 100, 0, 100, 1, 2);
        ParticleEmitter_Stream(s, e, t, 3);
        for (int i = 0; i < 30; ++i) ParticleSystem_Update(s);
        const ParticleSystem& ps = *ParticleSystem_Get(s);
        // Copies only the slots in use, and has to copy at all because the next run clears the
        // tables.
        return std::vector<Particle>(ps.particles.begin(), ps.particles.begin() + ps.count);
    };
    std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Guards against two empty runs comparing equal; the stream alone makes 3 * 30 = 90 particles.
    ASSERT_GT(a.size(), 50u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].colour, b[i].colour);
        EXPECT_EQ(a[i].life, b[i].life);
    }
}

} // namespace
