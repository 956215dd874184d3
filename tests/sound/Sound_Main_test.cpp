// The legacy sound table, read when the container's options do not choose
// the new audio system, and its sounds played through the sample slots.
#include "SoundTestSupport.h"

#include "base/MemoryManager.h"
#include "runner/Runner_Form.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"

using namespace soundtest;

namespace {

// Loads four records that cover the table's cases: a normal sound, a hole, a music name whose data
// is no sound, and a kind 3 sound with no data. Tests refer to them by index, 0 to 3, so their
// order matters.
class LegacySounds : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The fixture turned the new system on. This must change before the chunk readers run,
        // because they look at the option to choose a table.
        g_GameOptions.newAudio = false;
        FormSound hole;
        hole.present = false;
        FormSound mp3 = Sound("theme.mp3", 0, 1);
        // Differs from the file name's stem, so the resource name and the file name cannot be
        // confused.
        mp3.name = "snd_theme";
        FormSound file = Sound("voice.wav", 3, -1);
        std::vector<FormSound> sounds = {Sound("snd_jump.wav", 0, 0, 0.5f), hole, mp3, file};
        CFormBuilder builder;
        FormKit_WriteSOND(builder, sounds);
        // Blob 0 is a real one-second sound; blob 1 is nine bytes of plain text for the MP3
        // record.
        FormKit_WriteAUDO(builder, {MakeWav(kRate), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'}});
        container = builder.Build();
        view = ContainerView{container.data(), uint32_t(container.size())};
        // Goes through the registered chunk readers, not the fixture's Read, which calls the new
        // system directly. SOND must come before AUDO.
        ASSERT_TRUE(Runner_GetChunkReader(WAD_PASS_WALK, "SOND")(view, builder.PayloadOffset("SOND"),
                                                                 Size(builder.PayloadOffset("SOND"))));
        ASSERT_TRUE(Runner_GetChunkReader(WAD_PASS_WALK, "AUDO")(view, builder.PayloadOffset("AUDO"),
                                                                 Size(builder.PayloadOffset("AUDO"))));
        ASSERT_TRUE(SoundPlatform_PrepareStep());
    }
    void TearDown() override {
        // The base class does not know the legacy table, so it is emptied here, while the platform
        // still exists.
        Sound_DeleteAll();
        AudioFixture::TearDown();
    }
    uint32_t Size(uint32_t payload) {
        uint32_t n;
        std::memcpy(&n, container.data() + payload - 4, 4);
        return n;
    }
    static std::string Name(int32_t index) {
        // The caller owns the returned text, so it is copied into a string before being freed.
        char* name = Sound_GetName(index);
        std::string text = name != nullptr ? name : "(null)";
        MEM_FREE(name);
        return text;
    }
};

TEST_F(LegacySounds, TheOptionsSendTheRecordsToTheLegacyTable) {
    EXPECT_TRUE(log.Has("Sound_Init()\n"));
    EXPECT_TRUE(log.Has("Wave_Init()\n"));
    // The new system's table stays empty.
    EXPECT_EQ(Audio_GetSound(0), nullptr);
    // The hole counts: it keeps its index so that later sounds keep theirs.
    EXPECT_EQ(Sound_Count(), 4);
    EXPECT_EQ(Sound_Find("snd_jump"), 0);
    // The search goes by resource name, not by file name.
    EXPECT_EQ(Sound_Find("snd_jump.wav"), -1);
    EXPECT_EQ(Name(1), "<undefined>");
    EXPECT_FALSE(Sound_Exists(1));
    CSound* jump = Sound_Get(0);
    EXPECT_DOUBLE_EQ(jump->volume, 0.5);
    EXPECT_STREQ(jump->extension, ".wav");
    EXPECT_GE(jump->sampleId, 0); // preloaded
}

TEST_F(LegacySounds, ASoundPlaysThroughItsSlot) {
    CSound* jump = Sound_Get(0);
    // The file name decides which player gets the sound and the id says which slot; IsPlaying must
    // be asked with the same pair.
    SoundPlatform_Play(jump->fileName, jump->GetSampleId(), false);
    EXPECT_TRUE(SoundPlatform_IsPlaying(jump->fileName, jump->GetSampleId()));
    EXPECT_GT(Peak(Render(2048)), 3000);
    SoundPlatform_StopAll();
    EXPECT_FALSE(SoundPlatform_IsPlaying(jump->fileName, jump->GetSampleId()));
}

TEST_F(LegacySounds, RoutingGoesByTheFileName) {
    // Kind 0 with an MP3 name: a slot loaded from data that is no sound, yet
    // playing it starts the music player.
    CSound* theme = Sound_Get(2);
    EXPECT_TRUE(log.Has("ALUT error on load")) << log.text;
    // The slot id exists, but with no sample behind it, because blob 1 could not be decoded.
    EXPECT_EQ(SoundPlatform_SlotSample(theme->GetSampleId()), nullptr);
    SoundPlatform_Play(theme->fileName, theme->GetSampleId(), true);
    EXPECT_STREQ(SoundPlatform_CurrentMusic(), "theme.mp3");
    // Kind 3: a music slot without data.
    CSound* voice = Sound_Get(3);
    EXPECT_GE(voice->GetSampleId(), 0);
    EXPECT_EQ(SoundPlatform_SlotSample(voice->GetSampleId()), nullptr);
    // A discarded sound is prepared again into a new slot.
    const int32_t old = Sound_Get(0)->GetSampleId();
    Sound_Get(0)->Discard();
    // A greater id shows that the old slot was not handed out again.
    EXPECT_GT(Sound_Get(0)->GetSampleId(), old);
}

TEST_F(LegacySounds, AddDeleteAndReplaceKeepTheirIndices) {
    // Add answers -1 when the file cannot be loaded, yet the entry stays in the table: the count
    // rises to 5 and index 4 exists with a cleared kind.
    EXPECT_EQ(Sound_Add("no_such_sound.wav", 0, true), -1);
    EXPECT_EQ(Sound_Count(), 5);
    EXPECT_TRUE(Sound_Exists(4));
    EXPECT_EQ(Name(4), "no_such_sound.wav");
    EXPECT_EQ(Sound_Get(4)->kind, CSOUND_KIND_CLEARED);
    EXPECT_TRUE(Sound_Delete(0));
    // A second delete finds nothing. The index remains as a hole, with the same name as the hole
    // that was loaded.
    EXPECT_FALSE(Sound_Delete(0));
    EXPECT_FALSE(Sound_Exists(0));
    EXPECT_EQ(Name(0), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_jump"), -1);
    EXPECT_FALSE(Sound_Replace(0, "no_such_sound.wav", 0, true));
    EXPECT_FALSE(Sound_Exists(0)) << "nothing was loaded into the empty slot";
    // Index 9 is past the five entries, so there is nothing to replace.
    EXPECT_FALSE(Sound_Replace(9, "no_such_sound.wav", 0, true));
}

TEST_F(LegacySounds, TheResourceLookupsAnswerFromTheChosenSystem) {
    EXPECT_TRUE(Sound_ResourceExists(0));
    EXPECT_FALSE(Sound_ResourceExists(1)); // a hole
    EXPECT_EQ(Sound_GetKind(3), 3);
    EXPECT_EQ(Sound_GetKind(1), -1);
    EXPECT_EQ(Sound_GetPreload(0), 1);
    // Past the end the answer is -1, as for the kind of a hole.
    EXPECT_EQ(Sound_GetPreload(9), -1);
    // With the new system chosen, existence is the new system's.
    g_GameOptions.newAudio = true;
    // The new system loaded nothing here, so even index 0 does not exist.
    EXPECT_FALSE(Sound_ResourceExists(0));
    // Back to the system that was really loaded before TearDown runs.
    g_GameOptions.newAudio = false;
}

} // namespace
