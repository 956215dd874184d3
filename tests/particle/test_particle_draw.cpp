// Drawing particles through the recording device.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Common.h"
#include "graphics/DrawTestSupport.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Main.h"

namespace {

// Draws particle systems through a recording device and checks the geometry that comes out. SetUp
// prepares the device first and then one system and one type with shape 1; TearDown goes in
// reverse. Tests place particles with Add, call a draw function and measure the result with Quads,
// or read the vertices from Drawn. Reading also starts afresh, so each check sees what was drawn
// since the last one.
class ParticleDrawTest : public drawtest::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        Particle_Init();
        Random_SetSeed(7);
        system = ParticleSystem_Create();
        type = ParticleType_Create();
        ParticleType_Shape(type, 1);
    }
    void TearDown() override {
        Particle_End();
        DrawFixture::TearDown();
    }
    Particle& Add(float x, float y) {
        ParticleSystem_CreateParticles(system, x, y, type, 1);
        ParticleSystem* ps = ParticleSystem_Get(system);
        // The newest particle is at count - 1, not at the end of the storage. Another Add may move
        // the storage, so do not keep the reference past it.
        return ps->particles[ps->count - 1];
    }
    // Width and height of the quads drawn, one pair a particle.
    std::vector<std::pair<float, float>> Quads() {
        std::vector<std::pair<float, float>> out;
        for (const drawtest::Shape& s : Drawn()) {
            // Six vertices make one quad, and its bounding box gives the size, so a quarter turn
            // shows up as swapped sides.
            for (size_t q = 0; q + 6 <= s.v.size(); q += 6) {
                float x0 = s.v[q].x, x1 = s.v[q].x, y0 = s.v[q].y, y1 = s.v[q].y;
                for (size_t i = q; i < q + 6; ++i) {
                    x0 = std::min(x0, s.v[i].x);
                    x1 = std::max(x1, s.v[i].x);
                    y0 = std::min(y0, s.v[i].y);
                    y1 = std::max(y1, s.v[i].y);
                }
                out.push_back({x1 - x0, y1 - y0});
            }
        }
        return out;
    }
    int32_t system = -1, type = -1;
};

TEST_F(ParticleDrawTest, QuadSizeTurnAndCentre) {
    // The shape is 64 pixels wide: 64 * 0.5 * 2 = 64 across and 64 * 0.5 * 1 = 32 down.
    ParticleType_Size(type, 0.5f, 0.5f, 0, 0);
    ParticleType_Scale(type, 2, 1);
    Add(0, 0);
    Particle& turned = Add(0, 0);
    turned.angle = 90;
    ParticleSystem_Draw(system);
    auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].first, 64);
    EXPECT_FLOAT_EQ(q[0].second, 32);
    EXPECT_NEAR(q[1].first, 32, 1e-3);
    EXPECT_NEAR(q[1].second, 64, 1e-3);

    ParticleSystem_ClearParticles(system);
    // The system's offset and the particle's x add up to 11.2, and the quad is centred on the
    // whole pixel 11.
    ParticleSystem_Position(system, 0.5f, 0);
    Particle& p = Add(10.7f, 0);
    // Alpha above 1 is held at 255; 1.2 * 255 = 306 would not fit its byte.
    p.alpha = 1.2f;
    ParticleSystem_Draw(system);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_FLOAT_EQ((shapes[0].v[0].x + shapes[0].v[1].x) / 2, 11);
    EXPECT_EQ(shapes[0].v[0].colour >> 24, 255u);
}

TEST_F(ParticleDrawTest, BadShapeStopsTheSystemButADeadParticleIsSkipped) {
    int32_t bad = ParticleType_Create();
    ParticleType_Shape(bad, 20);
    Add(0, 0);
    Add(0, 0).alive = false;
    Add(0, 0);
    ParticleSystem_Draw(system);
    EXPECT_EQ(Quads().size(), 2u);
    // Oldest first, two good particles come before the bad one and the drawing stops there. Newest
    // first, only the one added after it is drawn.
    ParticleSystem_CreateParticles(system, 0, 0, bad, 1);
    Add(0, 0);
    ParticleSystem_Draw(system);
    EXPECT_EQ(Quads().size(), 2u);
    ParticleSystem_DrawOrder(system, false);
    ParticleSystem_Draw(system);
    EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(ParticleDrawTest, DepthsOfAutomaticallyDrawnSystems) {
    ParticleSystem_Depth(system, 10);
    int32_t second = ParticleSystem_Create();
    ParticleSystem_Depth(second, 10);
    int32_t hidden = ParticleSystem_Create();
    ParticleSystem_Depth(hidden, 50);
    // Its depth of 50 would be the highest, but systems not drawn automatically are left out of
    // the search.
    ParticleSystem_AutomaticDraw(hidden, false);
    int32_t deep = ParticleSystem_Create();
    ParticleSystem_Depth(deep, -5);
    EXPECT_EQ(ParticleSystem_MaxDepth(), 10.0f);
    // The next depth is strictly lower, so the second system at 10 is not reported again; one
    // DrawAtDepth call draws both, 1 + 2 particles.
    EXPECT_EQ(ParticleSystem_NextDepth(10), -5.0f);
    EXPECT_EQ(ParticleSystem_NextDepth(-5), PARTICLE_NO_DEPTH);
    Add(0, 0);
    ParticleSystem_CreateParticles(second, 0, 0, type, 2);
    ParticleSystem_DrawAtDepth(10);
    EXPECT_EQ(Quads().size(), 3u);
    Particle_Init();
    EXPECT_EQ(ParticleSystem_MaxDepth(), PARTICLE_NO_DEPTH);
}

} // namespace
