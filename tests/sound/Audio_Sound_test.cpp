// The sound records: kinds, names, blobs, and the payloads that are refused.
#include "SoundTestSupport.h"

using namespace soundtest;

namespace {

// Feeds small containers built in memory to the sound loader and checks what the sound table then
// answers: flags, names, buffers and lengths. Tests that need prepared sounds go through Load,
// those that look at the records alone go through Read, and one patches container bytes by hand to
// provoke a refusal. Two more turn sound off, by option and by missing device, and expect calls to
// answer quietly. The last test passes cut WAVE images straight to the check that guards the WAVE
// reader.
class SoundRecords : public AudioFixture {};

TEST_F(SoundRecords, KindsGiveTheirFlags) {
    struct Case {
        // Of the kinds tried, 1, 99 and 100 stream, 102 stays compressed, 103 decodes at load, and
        // -3, 0 and 101 set no flag.
        int32_t kind;
        uint8_t streamed, compressed, decodeAtLoad;
        int32_t type;
    } cases[] = {
        {-3, 0, 0, 0, 0}, {0, 0, 0, 0, 0},   {1, 1, 1, 0, 1},     {99, 1, 1, 0, 1},
        {100, 1, 1, 0, 1}, {101, 0, 0, 0, 0}, {102, 0, 1, 0, 0}, {103, 0, 0, 1, 0},
    };
    std::vector<FormSound> sounds;
    // Row i of the table becomes sound i. The blob index -1 means no payload, so the empty blob
    // list is enough.
    for (const Case& c : cases) sounds.push_back(Sound("s" + std::to_string(sounds.size()) + ".ogg", c.kind, -1));
    ASSERT_TRUE(Read(sounds, {}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const AudioSound* s = Audio_GetSound(int32_t(i));
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(cases[i].kind);
        EXPECT_EQ(s->streamed, cases[i].streamed);
        EXPECT_EQ(s->compressed, cases[i].compressed);
        EXPECT_EQ(s->decodeAtLoad, cases[i].decodeAtLoad);
        EXPECT_EQ(Audio_GetType(int32_t(i)), cases[i].type);
    }
    EXPECT_TRUE(log.Has("Audio_Load()\n"));
    EXPECT_TRUE(log.Has("Audio_WAVs()\n"));
}

// Sounds 1 and 2 share a stem and the lower index wins. A name asked for with its extension, or
// just the start of a stem, finds nothing.
TEST_F(SoundRecords, FindsByTheStemBeforeTheDot) {
    // An absent record still takes up its index, so the two real sounds are 1 and 2.
    FormSound empty;
    empty.present = false;
    ASSERT_TRUE(Read({empty, Sound("snd_jump.wav", 101, -1, 0.5f), Sound("snd_jump.ogg", 101, -1)}, {}));
    EXPECT_EQ(Audio_FindSound("snd_jump"), 1);
    EXPECT_EQ(Audio_FindSound("snd_jump.wav"), -1);
    EXPECT_EQ(Audio_FindSound("snd"), -1);
    EXPECT_EQ(Audio_GetSound(0), nullptr);
    EXPECT_EQ(Audio_GetType(0), -1);
    EXPECT_EQ(Audio_GetType(3), -1);
    // A missing sound answers the neutral gain and pitch of 1, not 0.
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(0), 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetSoundPitch(0), 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(1), 0.5f);
}

TEST_F(SoundRecords, PreparesPlainAndDecodedSoundsIntoBuffers) {
    // Sounds 1 and 2 share the Ogg blob: one is decoded into a buffer, the other keeps the bytes
    // as they are.
    Load({Sound("a.wav", 101, 0), Sound("b.wav", 103, 1), Sound("c.wav", 102, 1), Sound("d.ogg", 100, -1)},
         {MakeWav(4410), Fixture("tone.ogg")});
    EXPECT_NE(Audio_GetSound(0)->buffer, 0u);
    EXPECT_NE(Audio_GetSound(1)->buffer, 0u);
    EXPECT_TRUE(log.Has("Decoding ogg b.wav ...\n"));
    // Kept compressed: its bytes, no buffer.
    EXPECT_EQ(Audio_GetSound(2)->buffer, 0u);
    EXPECT_EQ(Audio_GetSound(2)->compressedLength, int32_t(Fixture("tone.ogg").size()));
    EXPECT_EQ(Audio_GetSound(3)->compressedData, nullptr);
    // 4410 samples at 44100 a second make 0.1 s.
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.1f, 1e-4);
    EXPECT_NEAR(Audio_GetSoundLength(1), 0.1f, 0.01);
    // Without a buffer the length is 0, which differs from the -1 answered when audio is off.
    EXPECT_EQ(Audio_GetSoundLength(2), 0.0f);
    EXPECT_EQ(Audio_GetSoundLength(3), 0.0f);
}

TEST_F(SoundRecords, DamagedPayloadsLeaveTheSoundSilent) {
    std::vector<uint8_t> wav = MakeWav(4410);
    // 20 bytes are the 12-byte RIFF header and the 8-byte chunk header, with none of the format
    // fields behind them.
    std::vector<uint8_t> badWav(wav.begin(), wav.begin() + 20); // cut inside the format block
    std::vector<uint8_t> ogg = Fixture("tone.ogg");
    std::vector<uint8_t> badOgg = ogg;
    for (size_t i = 0; i < badOgg.size(); ++i) badOgg[i] = uint8_t(i * 7); // not Ogg at all
    std::vector<uint8_t> longOgg = Fixture("long.ogg");
    std::vector<uint8_t> shortOgg(longOgg.begin(), longOgg.begin() + longOgg.size() * 3 / 4);
    Load({Sound("w.wav", 101, 0), Sound("o.wav", 103, 1), Sound("t.wav", 103, 2), Sound("e.wav", 103, 3)},
         {badWav, badOgg, shortOgg, Fixture("empty.ogg")});
    EXPECT_EQ(Audio_GetSound(0)->buffer, 0u);
    EXPECT_EQ(Audio_GetSound(1)->buffer, 0u);
    EXPECT_TRUE(log.Has("opening ogg stream for o.wav\n")) << log.text;
    // A stream cut inside its pages: what its last whole page promises is
    // decoded, or, with no total left to trust, nothing.
    EXPECT_TRUE(Audio_GetSound(2)->buffer != 0u || log.Has("failed to allocate buffer of 0 bytes for sound t.wav"))
        << log.text;
    // An Ogg with no samples gets further than a broken one: it fails at the allocation, not at
    // the opening.
    EXPECT_TRUE(log.Has("ERROR: failed to allocate buffer of 0 bytes for sound e.wav\n")) << log.text;
    EXPECT_EQ(Audio_GetSound(3)->buffer, 0u);
    // A silent sound gets an id but no voice.
    int32_t id = Audio_PlaySimpleSound(0, 1, 0);
    // AUDIO_FIRST_VOICE_ID itself belongs to the music voice, so pool ids start one above it.
    EXPECT_GE(id, AUDIO_FIRST_VOICE_ID + 1);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_TRUE(Silent(Render(1024)));
}

TEST_F(SoundRecords, BlobsOutsideTheContainerAreRefused) {
    // A good read first puts a sound at index 0, so the null at the end shows that a refused read
    // does not leave the old table in place.
    ASSERT_TRUE(Read({Sound("a.wav", 101, 0)}, {MakeWav(100)}));
    // The blob's length word claims more bytes than the container holds.
    CFormBuilder builder;
    FormKit_WriteSOND(builder, {Sound("a.wav", 101, 0)});
    FormKit_WriteAUDO(builder, {MakeWav(100)});
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t audo = builder.PayloadOffset("AUDO");
    uint32_t blob;
    // The second word of the payload is the first entry's offset, counted from the start of the
    // container, not of the chunk.
    std::memcpy(&blob, bytes.data() + audo + 4, 4);
    const uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(bytes.data() + blob, &huge, 4);
    // The view points into bytes, so the patches made further down are seen without building it
    // again.
    ContainerView v{bytes.data(), uint32_t(bytes.size())};
    uint32_t size;
    std::memcpy(&size, bytes.data() + audo - 4, 4);
    Wad_ClearError();
    EXPECT_FALSE(Audio_WAVs(v, audo, size));
    EXPECT_NE(std::string(Wad_Error()).find("AUDO"), std::string::npos) << Wad_Error();
    // A record that runs past the end.
    uint32_t sond = builder.PayloadOffset("SOND");
    uint32_t record;
    std::memcpy(&record, bytes.data() + sond + 4, 4);
    // The record starts inside the container, with 8 bytes left, so checking its start alone would
    // let it through.
    const uint32_t outside = uint32_t(bytes.size()) - 8;
    std::memcpy(bytes.data() + sond + 4, &outside, 4);
    std::memcpy(&size, bytes.data() + sond - 4, 4);
    EXPECT_FALSE(Audio_Load(v, sond, size));
    EXPECT_EQ(Audio_GetSound(0), nullptr);
}

TEST_F(SoundRecords, NoAudioKeepsTheRecordsButPreparesNothing) {
    g_RunnerOptions.noAudio = true;
    Load({Sound("m.ogg", 100, -1), Sound("a.wav", 101, 0)}, {MakeWav(100)});
    EXPECT_FALSE(Audio_NewSystemActive());
    EXPECT_FALSE(OpenAL_IsOpen());
    EXPECT_EQ(Audio_GetType(0), 1);
    EXPECT_EQ(Audio_GetSound(1)->buffer, 0u);
    // With audio off the answer is -1, whereas an unknown sound in a running system gives 0.
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1, 0), -1);
    EXPECT_TRUE(Audio_Exists(1));
    EXPECT_EQ(Audio_GetSoundLength(1), -1.0f);
    SoundPlatform_Tick();
    EXPECT_FALSE(Audio_IsPlaying(1));
}

TEST_F(SoundRecords, WithoutADeviceTheGameRunsOnAndSaysSoOnce) {
    OpenAL_UseDevice(OPENAL_DEVICE_NONE);
    Load({Sound("a.wav", 101, 0)}, {MakeWav(100)});
    // From here on the log may not grow, so the single device message must already have been
    // written by the load.
    const size_t before = log.text.size();
    for (int i = 0; i < 10; ++i) SoundPlatform_Tick();
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    Audio_PlayMusic(0, true);
    SoundPlatform_Tick();
    EXPECT_EQ(log.text.size(), before) << log.text.substr(before);
    size_t first = log.text.find("no audio device");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.text.find("no audio device", first + 1), std::string::npos);
}

} // namespace

namespace {

// Damaged WAVE images are refused before the WAVE reader sees them, as it
// would read past their end.
TEST(WaveImage, ChunksMustLieInsideTheImage) {
    const std::vector<uint8_t> wav = MakeWav(100);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(wav.begin(), wav.begin() + n); };
    std::vector<uint8_t> longFormat = wav;
    // The low byte turns the size into 255, so the chunk claims to end at 20 + 255 = 275.
    longFormat[16] = 0xFF; // the "fmt " chunk's size
    // 12 bytes of RIFF header and 24 of format chunk: the image ends cleanly, just before the data
    // chunk.
    std::vector<uint8_t> noData = cut(36);
    const std::vector<uint8_t> riffJunk = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'};
    // An image without the RIFF tag is passed on as fitting, because the check judges only the
    // chunks of RIFF images.
    const std::vector<uint8_t> other = {'.', 's', 'n', 'd', 0, 0, 0, 24};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool fits;
    } cases[] = {
        {"whole", wav, true},           {"cut in the header", cut(10), false}, {"cut in fmt", cut(20), false},
        {"cut in data", cut(60), false}, {"fmt too long", longFormat, false},  {"no data", noData, false},
        {"no chunks", riffJunk, false}, {"not RIFF", other, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Audio_WaveImageFits(c.bytes.data(), uint32_t(c.bytes.size())), c.fits) << c.what;
    }
}

} // namespace
