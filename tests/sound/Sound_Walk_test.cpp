// The container walk hands SOND and AUDO to the system its options choose.
#include "SoundTestSupport.h"

#include "FormKit_Settings.h"
#include "runner/Runner_Form.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"

using namespace soundtest;

namespace {

class SoundWalk : public AudioFixture {
protected:
    // Either table may have been filled, so both are emptied: the legacy one here, the new one in
    // the base class.
    void TearDown() override {
        Runner_Form_Free();
        Sound_DeleteAll();
        AudioFixture::TearDown();
    }
    // Builds a whole container, so the choice comes from its OPTN chunk. The fixture left newAudio
    // on, so a walk with false also shows that the chunk's value replaces it.
    bool Walk(bool newAudio) {
        CFormBuilder b;
        FormKit_WriteGEN8(b, FormGameHeader{});
        FormGameOptions options;
        options.Set(OPTN_NEW_AUDIO, newAudio ? 1 : 0);
        FormKit_WriteOPTN(b, options);
        FormKit_WriteSOND(b, {Sound("snd_jump.wav", newAudio ? 101 : 0, 0)});
        FormKit_WriteAUDO(b, {MakeWav(441)});
        container = b.Build();
        // The runner gets a pointer into the member, which must not change until TearDown has
        // freed the game data.
        Runner_SetContainer(container.data(), uint32_t(container.size()));
        return LoadGameData() && SoundPlatform_PrepareStep();
    }
};

TEST_F(SoundWalk, TheNewAudioWordChoosesTheNewReaders) {
    ASSERT_TRUE(Walk(true)) << log.text;
    EXPECT_TRUE(log.Has("Audio_Load()\n")) << log.text;
    EXPECT_TRUE(log.Has("Audio_WAVs()\n"));
    EXPECT_FALSE(log.Has("Sound_Init()"));
    EXPECT_FALSE(log.Has("WARNING"));
    ASSERT_NE(Audio_GetSound(0), nullptr);
    // A buffer that is not 0 shows that AUDO was decoded as well as SOND read.
    EXPECT_NE(Audio_GetSound(0)->buffer, 0u);
    // Nothing reached the legacy table.
    EXPECT_EQ(Sound_Count(), 0);
}

TEST_F(SoundWalk, OtherwiseTheLegacyTableReadsThem) {
    ASSERT_TRUE(Walk(false)) << log.text;
    EXPECT_TRUE(log.Has("Sound_Init()\n"));
    EXPECT_TRUE(log.Has("Wave_Init()\n"));
    EXPECT_FALSE(log.Has("Audio_Load()"));
    EXPECT_FALSE(Audio_NewSystemActive());
    EXPECT_EQ(Audio_GetSound(0), nullptr);
    EXPECT_EQ(Sound_Find("snd_jump"), 0);
    // The sample was loaded by the start-up step, before anything asked to play it.
    EXPECT_GE(Sound_Get(0)->sampleId, 0);
}

} // namespace
