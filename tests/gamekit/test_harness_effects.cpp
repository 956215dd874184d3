// A room's start clears the particles of the ready-made effects, as the game
// sees it through the harness.
#include <gtest/gtest.h>

#include "gamekit/GameKit.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Main.h"
#include "shared/GameHarness.h"

// A fireworks object makes an effect when first created and restarts the room on its second step;
// the particles are counted before and after. The step counter shared by both events keeps the
// recreated object from making a new effect, which would hide whether the old particles were
// cleared.
KIT_BUILTIN_REAL(effect_create_above, 5);
KIT_BUILTIN_REAL(room_restart, 0);

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);
int s_step = 0;

KIT_EVENT(obj_fireworks, Create, 0) {
    if (s_step == 0) KB(effect_create_above, 0, 40, 40, 2, 0xFF);
}
KIT_EVENT(obj_fireworks, Step, 0) {
    if (++s_step == 2) KB(room_restart);
}

// Sums the particles of the systems at the upper effects' depth. Table entries may be unused, so
// each is checked before it is read.
int32_t EffectParticles() {
    int32_t count = 0;
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i)
        if (ParticleSystem_Exists(i) && ParticleSystem_Get(i)->depth == EFFECT_DEPTH_ABOVE)
            count += ParticleSystem_Get(i)->count;
    return count;
}

TEST(HarnessEffects, ARoomStartClearsTheEffectsParticles) {
    CGameHarness h;
    int32_t fireworks = h.AddObject({"obj_fireworks", {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}}});
    h.Map({"F"}, 16, {{'F', fireworks}});
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_fireworks, Create, 0), HARNESS_EVENT_ROW(obj_fireworks, Step, 0)},
                        kSlots, kit_global_count))
        << h.Error();
    EXPECT_GT(EffectParticles(), 0) << "the large explosion is made at the room's start";
    h.Step(1);
    EXPECT_GT(EffectParticles(), 0) << "and lives on through a step";
    // The counter goes from 1 to 2, which asks for the restart, then to 3 in the step after it.
    h.Step(2);
    EXPECT_EQ(s_step, 3);
    EXPECT_EQ(EffectParticles(), 0) << "the restarted room starts with none";
}

} // namespace
