// The sound builtin group: its registration table, the argument conversions
// and errors, the results it leaves alone, and the gates between the sound systems.
#include "SoundTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "function/Function_Sound.h"
#include "platform/winmm/WinMM_MCI.h"
#include "runner/Runner_Form.h"
#include "sound/Audio_Emitter.h"
#include "sound/CSound.h"
#include "sound/SoundHardware.h"
#include "sound/Sound_Main.h"

using namespace soundtest;

namespace {

// Calls the script-facing sound functions the way the interpreter would, by name through the
// registration table, and checks results, reported errors and side effects. The base fixture
// registers the group afresh, sends errors to its own console and offers Call, which presets the
// result so that an untouched one can be told from an answer. A test then loads either the new
// system's sounds or the legacy table, and that choice decides which functions act and which stand
// aside. The CD tests add a scripted drive that records each command and replies from a map.
Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// Call frees its arguments with Value_Free, so a literal cannot go in directly and the text is
// copied first.
Value Text(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

// No answer expected in these tests has this value, so reading it back means that the handler did
// not write its result.
constexpr double kUntouched = -999;

// Owns the last result and the error console. OutputConsole points at a member while a test runs,
// so it must be put back before the fixture goes away.
class SoundBuiltins : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        m_savedErrors = OutputConsole;
        OutputConsole = &errors;
        // TearDown sets this to 1 outright instead of restoring a saved value.
        g_ShowErrors = 0;
        // The table is emptied before registering, so the group starts at row 0 and the fixed row
        // numbers in the order test hold.
        Code_Function_Free();
        InitSoundFunctions();
    }
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        Sound_DeleteAll();
        // The first emitter of the next test gets index 0 again, which the emitter test relies on.
        g_AudioEmitters.SetLength(0);
        g_ShowErrors = 1;
        OutputConsole = m_savedErrors;
        AudioFixture::TearDown();
    }
    // Calls name with the fixture's result preset to kUntouched.
    const Value& Call(const char* name, std::vector<Value> args) {
        // The returned reference is to this one member, so an answer, and any text in it, lasts
        // only until the next Call.
        Value_Free(&result);
        result = Real(kUntouched);
        int32_t id = -1;
        // EXPECT does not stop the test, so an unknown name still gets past here; the check on the
        // row then skips the handler.
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        if (BuiltinFunction* row = Code_Function_Get(id)) {
            // The count comes from the arguments given, not from the row's argCount, so a test can
            // hand a handler too few or too many.
            row->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        }
        // The arguments are used up by the call, so a caller builds new ones each time.
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    // Reads the number without looking at the result's type; text answers go through S in the CD
    // fixture.
    double R(const char* name, std::vector<Value> args) { return Call(name, std::move(args)).real; }
    // Whether the error console took that report since the last look.
    bool Reported(const std::string& message) {
        // The text is cleared even when the message is not found, so an old report cannot satisfy
        // a later check.
        bool found = errors.Has(message);
        errors.text.clear();
        return found;
    }

    // Sound 0 a short beep, sound 1 a long tone, sounds 2 to 4 more of them.
    void LoadSounds() {
        // Sounds 1 to 4 share the long blob, so they differ only by index, which is what the
        // rounding checks need.
        Load({Sound("beep.wav", 101, 0), Sound("hum.wav", 101, 1), Sound("two.wav", 101, 1),
              Sound("three.wav", 101, 1), Sound("four.wav", 101, 1)},
             {MakeWav(441), MakeWav(kRate)});
    }

    // The legacy table: sound 0 a long tone, sound 1 the same not preloaded.
    void LoadLegacySounds() {
        // The system is chosen before the records are read and prepared.
        g_GameOptions.newAudio = false;
        FormSound lazy = Sound("lazy.wav", 0, 0);
        // Without preload the sound has no sample until something first uses it.
        lazy.preload = 0;
        CFormBuilder builder;
        FormKit_WriteSOND(builder, {Sound("tone.wav", 0, 0), lazy});
        FormKit_WriteAUDO(builder, {MakeWav(kRate)});
        // The bytes are kept in a fixture member because the view points into them after this
        // helper returns.
        container = builder.Build();
        view = ContainerView{container.data(), uint32_t(container.size())};
        // The records are read before the blobs. An ASSERT that fails in here leaves only this
        // helper, not the test that called it.
        for (const char* tag : {"SOND", "AUDO"}) {
            const uint32_t payload = builder.PayloadOffset(tag);
            uint32_t size = 0;
            // A chunk's size is the word just before its payload.
            std::memcpy(&size, container.data() + payload - 4, 4);
            ASSERT_TRUE(Runner_GetChunkReader(WAD_PASS_WALK, tag)(view, payload, size)) << tag;
        }
        ASSERT_TRUE(SoundPlatform_PrepareStep());
    }

    TestConsoleCapture errors;
    Value result{VALUE_REAL, nullptr, 0};

private:
    tagIConsole* m_savedErrors = nullptr;
};

// The registration table from row `from` on.
void ExpectRows(int32_t from, const std::vector<std::pair<std::string, int32_t>>& rows) {
    // Stops before the loop could index past the end of the table.
    ASSERT_GE(Code_Function_Count, from + static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Comparing by position pins the order of registration, not just the presence of a name.
        EXPECT_EQ(Code_Function_Rows[from + int32_t(i)].name, rows[i].first) << i;
        EXPECT_EQ(Code_Function_Rows[from + int32_t(i)].argCount, rows[i].second) << rows[i].first;
    }
}

// Name and declared argument count, in registration order. These rows come last, from row 42.
const std::vector<std::pair<std::string, int32_t>> kAudioRows = {
    {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
    {"audio_emitter_position", 4},  {"audio_emitter_velocity", 4},  {"audio_system", 0},
    {"audio_emitter_create", 0},    {"audio_emitter_free", 1},      {"audio_play_sound", 3},
    {"audio_play_sound_on", 4},     {"audio_play_sound_at", 9},     {"audio_falloff_set_model", 1},
    {"audio_stop_sound", 1},        {"audio_pause_sound", 1},       {"audio_resume_sound", 1},
    {"audio_pause_all", 0},         {"audio_resume_all", 0},        {"audio_is_playing", 1},
    {"audio_is_paused", 1},         {"audio_exists", 1},            {"audio_master_gain", 1},
    {"audio_emitter_exists", 1},    {"audio_get_type", 1},          {"audio_emitter_gain", 2},
    {"audio_emitter_pitch", 2},     {"audio_emitter_falloff", 4},   {"audio_channel_num", 1},
    {"audio_play_music", 2},        {"audio_stop_music", 0},        {"audio_pause_music", 0},
    {"audio_resume_music", 0},      {"audio_music_is_playing", 0},  {"audio_music_gain", 2},
    {"audio_sound_gain", 3},        {"audio_sound_pitch", 2},       {"audio_stop_all", 0},
    {"audio_sound_length", 1},
};

const std::vector<std::pair<std::string, int32_t>> kLegacyRows = {
    {"sound_play", 1},
    {"sound_loop", 1},
    {"sound_stop", 1},
    {"sound_stop_all", 0},
    {"sound_isplaying", 1},
    {"sound_volume", 2},
    {"sound_fade", 3},
    {"sound_pan", 2},
    {"sound_background_tempo", 1},
    {"sound_global_volume", 1},
    {"sound_set_search_directory", 1},
    {"sound_effect_set", 2},
    {"sound_effect_chorus", 8},
    {"sound_effect_compressor", 7},
    {"sound_effect_echo", 6},
    {"sound_effect_flanger", 8},
    {"sound_effect_gargle", 3},
    {"sound_effect_equalizer", 4},
    {"sound_effect_reverb", 5},
    {"sound_3d_set_sound_position", 4},
    {"sound_3d_set_sound_velocity", 4},
    {"sound_3d_set_sound_distance", 3},
    {"sound_3d_set_sound_cone", 7},
};

// These 19 rows follow the 23 legacy ones, so they fill rows 23 to 41.
const std::vector<std::pair<std::string, int32_t>> kCDRows = {
    {"cd_init", 0},         {"cd_present", 0},      {"cd_number", 0},          {"cd_playing", 0},
    {"cd_paused", 0},       {"cd_track", 0},        {"cd_length", 0},          {"cd_track_length", 1},
    {"cd_position", 0},     {"cd_track_position", 0}, {"cd_play", 2},          {"cd_stop", 0},
    {"cd_pause", 0},        {"cd_resume", 0},       {"cd_set_position", 1},    {"cd_set_track_position", 1},
    {"cd_open_door", 0},    {"cd_close_door", 0},   {"MCI_command", 1},
};

TEST_F(SoundBuiltins, TheGroupIsRegisteredInOrderWithTheirCounts) {
    // 23 legacy, 19 CD and 37 audio rows make 79, so a row added at the end is noticed too.
    ASSERT_EQ(Code_Function_Count, 79);
    ExpectRows(0, kLegacyRows);
    ExpectRows(23, kCDRows);
    ExpectRows(42, kAudioRows);
}

TEST_F(SoundBuiltins, PlaySoundChecksItsArgumentsAndPlaysNothingOnMisuse) {
    LoadSounds();
    struct Case {
        const char* what;
        std::vector<Value> args;
        const char* error;
    };
    std::vector<Case> cases;
    // A string is tried in each of the three places, then one argument too few and one too many.
    cases.push_back({"a string sound", {Text("x"), Real(1), Real(0)}, "Illegal argument type"});
    cases.push_back({"a string priority", {Real(1), Text("x"), Real(0)}, "Illegal argument type"});
    cases.push_back({"a string loop", {Real(1), Real(1), Text("x")}, "Illegal argument type"});
    cases.push_back({"two arguments", {Real(1), Real(1)}, "Illegal argument count"});
    cases.push_back({"four arguments", {Real(1), Real(1), Real(0), Real(0)}, "Illegal argument count"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(R("audio_play_sound", std::move(c.args)), -1);
        EXPECT_TRUE(Reported(c.error));
        // The error must come before a voice is taken, not after.
        EXPECT_EQ(g_AudioVoices.GetLength(), 0);
    }
    const double id = R("audio_play_sound", {Real(1), Real(1), Real(0)});
    EXPECT_GT(id, AUDIO_FIRST_VOICE_ID);
    EXPECT_TRUE(Audio_IsPlaying(int32_t(id)));
    // Reported emptied the console after each misuse, so text here could only come from the valid
    // call.
    EXPECT_EQ(errors.text, "");
}

TEST_F(SoundBuiltins, IntegerArgumentsRoundHalvesToEven) {
    LoadSounds();
    // 2.5 gives 2 where rounding up would give 3, and 3.5 gives 4 where cutting off would give 3.
    // Only the pair together pins rounding to even.
    const int32_t two = int32_t(R("audio_play_sound", {Real(2.5), Real(1), Real(1)}));
    EXPECT_EQ(Audio_FindVoice(two)->soundIndex, 2);
    const int32_t four = int32_t(R("audio_play_sound", {Real(3.5), Real(1), Real(1)}));
    EXPECT_EQ(Audio_FindVoice(four)->soundIndex, 4);
    // The loop flag is rounded like any integer: 0.4 becomes 0 although it is not zero, and 0.6
    // becomes 1.
    R("audio_play_music", {Real(1), Real(0.4)});
    EXPECT_EQ(Audio_MusicVoice()->loop, 0);
    R("audio_play_music", {Real(1), Real(0.6)});
    EXPECT_EQ(Audio_MusicVoice()->loop, 1);
    EXPECT_EQ(R("audio_is_playing", {Real(1.5)}), 1); // 2
    // Sound 1 is playing as music, so rounding 0.5 up would answer 1 here. Sound 0 was not
    // started.
    EXPECT_EQ(R("audio_is_playing", {Real(0.5)}), 0); // 0
}

TEST_F(SoundBuiltins, ResultsAreZeroOrOneOrLeftUntouched) {
    LoadSounds();
    const double id = R("audio_play_sound", {Real(1), Real(1), Real(1)});
    // Pausing answers nothing itself, so its effect is read back through audio_is_paused.
    EXPECT_EQ(R("audio_pause_sound", {Real(id)}), kUntouched);
    EXPECT_EQ(R("audio_is_paused", {Real(id)}), 1);
    EXPECT_EQ(R("audio_resume_all", {}), kUntouched);
    EXPECT_EQ(R("audio_is_paused", {Real(id)}), 0);
    EXPECT_EQ(R("audio_music_is_playing", {}), 0);
    EXPECT_EQ(R("audio_play_music", {Real(1), Real(1)}), kUntouched);
    EXPECT_EQ(R("audio_music_is_playing", {}), 1);
    // Five sounds are loaded, so 4 is the last index and 5 the first one past it.
    EXPECT_EQ(R("audio_exists", {Real(4)}), 1);
    EXPECT_EQ(R("audio_exists", {Real(5)}), 0);
    EXPECT_EQ(R("audio_get_type", {Real(1)}), Audio_GetType(1));
    EXPECT_NEAR(R("audio_sound_length", {Real(1)}), 1.0, 1e-6);
    EXPECT_EQ(R("audio_system", {}), 1);
    // Every handler marked untouched leaves the result as it came.
    const std::vector<std::pair<const char*, int32_t>> untouched = {
        {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
        {"audio_emitter_position", 4},  {"audio_emitter_velocity", 4},  {"audio_emitter_free", 1},
        {"audio_falloff_set_model", 1}, {"audio_stop_sound", 1},        {"audio_resume_sound", 1},
        {"audio_pause_all", 0},         {"audio_master_gain", 1},       {"audio_emitter_gain", 2},
        {"audio_emitter_pitch", 2},     {"audio_emitter_falloff", 4},   {"audio_channel_num", 1},
        {"audio_stop_music", 0},        {"audio_pause_music", 0},       {"audio_resume_music", 0},
        {"audio_music_gain", 2},        {"audio_sound_gain", 3},        {"audio_sound_pitch", 2},
        {"audio_stop_all", 0},
    };
    // Each function gets its declared number of arguments, all 1. No emitter was created here, so
    // the emitter functions must also stay silent for an index that names none.
    for (const auto& [name, count] : untouched) {
        EXPECT_EQ(R(name, std::vector<Value>(size_t(count), Real(1))), kUntouched) << name;
    }
}

TEST_F(SoundBuiltins, EmittersAndTheListenerThroughTheBuiltins) {
    LoadSounds();
    const double e = R("audio_emitter_create", {});
    EXPECT_EQ(e, 0);
    EXPECT_EQ(R("audio_emitter_exists", {Real(e)}), 1);
    R("audio_emitter_position", {Real(e), Real(1), Real(2), Real(3)});
    const double id = R("audio_play_sound_on", {Real(e), Real(1), Real(1), Real(1)});
    EXPECT_EQ(Audio_FindVoice(int32_t(id))->emitter, g_AudioEmitters[0]);
    // Only emitter 0 exists; an unknown one plays nothing and answers -1.
    EXPECT_EQ(R("audio_play_sound_on", {Real(3), Real(1), Real(1), Real(1)}), -1);
    R("audio_listener_position", {Real(4), Real(5), Real(6)});
    EXPECT_EQ(Audio_Listener()->z, 6.0f);
    R("audio_emitter_free", {Real(e)});
    EXPECT_EQ(R("audio_emitter_exists", {Real(e)}), 0);
}

TEST_F(SoundBuiltins, WithTheNewSystemOffTheAnswersAreOffAndNothingIsReported) {
    // Functions that return an id or a length answer -1 with the system off, and yes-or-no
    // questions answer 0.
    g_GameOptions.newAudio = false;
    ASSERT_TRUE(SoundPlatform_PrepareStep());
    ASSERT_FALSE(Audio_NewSystemActive());
    EXPECT_EQ(R("audio_system", {}), 0);
    EXPECT_EQ(R("audio_play_sound", {Real(0), Real(1), Real(0)}), -1);
    EXPECT_EQ(R("audio_play_sound_on", {Real(0), Real(0), Real(0), Real(1)}), -1);
    EXPECT_EQ(R("audio_play_sound_at", std::vector<Value>(9, Real(0))), -1);
    EXPECT_EQ(R("audio_emitter_create", {}), -1);
    EXPECT_EQ(R("audio_sound_length", {Real(0)}), -1);
    EXPECT_EQ(R("audio_is_playing", {Real(0)}), 0);
    EXPECT_EQ(R("audio_is_paused", {Real(0)}), 0);
    EXPECT_EQ(R("audio_music_is_playing", {}), 0);
    EXPECT_EQ(R("audio_emitter_exists", {Real(0)}), 0);
    EXPECT_EQ(R("audio_pause_music", {}), kUntouched); // the legacy music player, which has nothing playing
    EXPECT_EQ(errors.text, "");
}

// ---------------------------------------------------------------- legacy sound

TEST_F(SoundBuiltins, WithTheNewSystemTheGatedLegacyBuiltinsDoNothing) {
    LoadSounds();
    EXPECT_EQ(R("sound_play", {Real(0)}), kUntouched);
    // Sound 9 does not exist, yet nothing is reported, so the gate is passed before the sound is
    // looked up.
    EXPECT_EQ(R("sound_stop", {Real(9)}), kUntouched);
    // The gated query leaves the result alone, whereas under the legacy system it answers 0 for a
    // missing sound.
    EXPECT_EQ(R("sound_isplaying", {Real(9)}), kUntouched);
    EXPECT_EQ(R("sound_3d_set_sound_position", {Real(9), Real(0), Real(0), Real(0)}), kUntouched);
    EXPECT_EQ(errors.text, "");
    EXPECT_EQ(g_AudioVoices.GetLength(), 0);
    // These three have no gate, and the legacy table is empty.
    for (const char* name : {"sound_3d_set_sound_velocity", "sound_3d_set_sound_distance", "sound_3d_set_sound_cone"}) {
        // Four arguments go to all three although they declare 4, 3 and 7: the missing sound is
        // reported whatever the count.
        EXPECT_EQ(R(name, {Real(0), Real(0), Real(0), Real(0)}), kUntouched) << name;
        EXPECT_TRUE(Reported("Sound does not exist.")) << name;
    }
}

TEST_F(SoundBuiltins, UnderNoAudioTheLegacyBuiltinsDoNothingEither) {
    LoadLegacySounds();
    // Set after loading, so the legacy table is filled and a lookup of sound 7 would report an
    // error if the gate let it through.
    g_RunnerOptions.noAudio = true;
    R("sound_play", {Real(7)});
    R("sound_stop", {Real(7)});
    EXPECT_EQ(errors.text, "");
    g_RunnerOptions.noAudio = false;
}

TEST_F(SoundBuiltins, WithTheLegacySystemTheSoundBuiltinsPlayAndAudioIsOff) {
    LoadLegacySounds();
    EXPECT_EQ(R("audio_system", {}), 0);
    EXPECT_EQ(R("audio_play_sound", {Real(0), Real(1), Real(0)}), -1);
    EXPECT_EQ(R("sound_isplaying", {Real(0)}), 0);
    EXPECT_EQ(R("sound_loop", {Real(0)}), kUntouched);
    EXPECT_EQ(R("sound_isplaying", {Real(0)}), 1);
    // The query already answers 1 without a tick; the output is listened to only after one.
    SoundPlatform_Tick();
    EXPECT_GT(Peak(Render(4096)), 3000);
    R("sound_stop", {Real(0)});
    EXPECT_EQ(R("sound_isplaying", {Real(0)}), 0);
    EXPECT_EQ(errors.text, "");
}

TEST_F(SoundBuiltins, AMissingLegacySoundIsReportedExceptByTheQuery) {
    LoadLegacySounds();
    EXPECT_EQ(R("sound_isplaying", {Real(5)}), 0);
    EXPECT_EQ(errors.text, "");
    for (const char* name : {"sound_play", "sound_loop", "sound_stop", "sound_volume", "sound_fade", "sound_pan",
                             "sound_effect_set", "sound_effect_reverb", "sound_3d_set_sound_cone"}) {
        // The table holds sounds 0 and 1. The same four arguments serve each function, as only the
        // first, the missing sound 5, matters here.
        EXPECT_EQ(R(name, {Real(5), Real(0), Real(0), Real(0)}), kUntouched) << name;
        EXPECT_TRUE(Reported("Sound does not exist.")) << name;
    }
}

TEST_F(SoundBuiltins, VolumeIsStoredAndFadeIsNot) {
    LoadLegacySounds();
    CSound* tone = Sound_Get(0);
    // Volume lives in two places: the sound keeps the stored value and the sample holds the one in
    // use, which follows at a tick.
    SoundHardwareSample* sample = SoundPlatform_SlotSample(tone->sampleId);
    ASSERT_NE(sample, nullptr);
    R("sound_volume", {Real(0), Real(0.5)});
    EXPECT_EQ(tone->volume, 0.5);
    R("sound_play", {Real(0)});
    SoundPlatform_Tick();
    EXPECT_FLOAT_EQ(sample->volume, 0.5f);
    // The fade moves only the sample. One tick into its 1000 ms the sample is below 0.5 while the
    // stored volume is still 0.5.
    R("sound_fade", {Real(0), Real(0.25), Real(1000)});
    EXPECT_EQ(tone->volume, 0.5);
    SoundPlatform_Tick();
    EXPECT_LT(sample->volume, 0.5f);
    R("sound_play", {Real(0)}); // back to the stored volume at the next frame
    SoundPlatform_Tick();
    EXPECT_FLOAT_EQ(sample->volume, 0.5f);
}

TEST_F(SoundBuiltins, AHookThatDoesNothingStillPreparesTheSound) {
    LoadLegacySounds();
    CSound* lazy = Sound_Get(1);
    // Sound 1 was written without preload, so a negative sample id is the starting point this test
    // needs.
    ASSERT_LT(lazy->sampleId, 0);
    // The pan itself is dropped and stays 0, but the call still gives the sound its sample.
    R("sound_pan", {Real(1), Real(-1)});
    EXPECT_GE(lazy->sampleId, 0);
    EXPECT_EQ(lazy->pan, 0.0);
    EXPECT_EQ(errors.text, "");
}

// ---------------------------------------------------------------- CD audio

// A scripted drive: replies by command, and every command sent.
std::map<std::string, std::string> g_replies;
// Global because the device is a plain function with no object of its own; the fixture clears it
// before each test.
std::vector<std::string> g_sent;

uint32_t ScriptedDrive(const char* command, char* reply, uint32_t size) {
    // Recorded before the lookup, so commands the drive then refuses can be checked too.
    g_sent.push_back(command);
    auto it = g_replies.find(command);
    // A command without a scripted reply fails. This covers the play and seek commands, which the
    // tests judge by what was sent, not by success.
    if (it == g_replies.end()) return MCIERR_DEVICE_NOT_INSTALLED;
    // A long reply is cut to the caller's buffer and still terminated; a caller that wants no
    // reply passes null.
    if (reply != nullptr && size > 0) std::snprintf(reply, size, "%s", it->second.c_str());
    return 0;
}

class CDBuiltins : public SoundBuiltins {
protected:
    void SetUp() override {
        SoundBuiltins::SetUp();
        g_sent.clear();
        g_replies.clear();
    }
    void TearDown() override {
        // The drive is taken out first, so the scripted function is not reached by the teardown
        // below or by a later test.
        Win32_mciSetDevice(nullptr);
        SoundBuiltins::TearDown();
    }
    // A five-track disc in the drive, stopped on track 3 at 12:34.
    void InsertDisc() {
        // The position reads track, minutes, seconds, frames, so this is track 3 at 12:34 and
        // frame 56.
        g_replies = {
            {"status cdaudio media present", "true"},
            {"status cdaudio number of tracks", "5"},
            {"status cdaudio mode", "stopped"},
            {"status cdaudio position", "03:12:34:56"},
        };
        Win32_mciSetDevice(ScriptedDrive);
    }
    // Looks through the whole list, because a seek or play may be followed by a command that sets
    // the time format.
    bool SentEver(const std::string& command) const {
        return std::find(g_sent.begin(), g_sent.end(), command) != g_sent.end();
    }
    std::string S(const char* name, std::vector<Value> args) {
        const Value& v = Call(name, std::move(args));
        // A distinct text for a wrong type, so that a number cannot pass for the empty answer.
        if (!v.IsString()) return "(not a text)";
        return v.Str() != nullptr ? v.Str() : ""; // the empty text has no block
    }
};

TEST_F(CDBuiltins, WithoutADriveEveryQueryAnswersNothing) {
    for (const char* name : {"cd_present", "cd_number", "cd_playing", "cd_paused", "cd_track", "cd_length",
                             "cd_position", "cd_track_position"}) {
        EXPECT_EQ(R(name, {}), 0) << name;
    }
    EXPECT_EQ(R("cd_track_length", {Real(1)}), 0);
    for (const char* name : {"cd_init", "cd_stop", "cd_pause", "cd_resume", "cd_open_door", "cd_close_door"}) {
        EXPECT_EQ(R(name, {}), kUntouched) << name;
    }
    EXPECT_EQ(R("cd_play", {Real(1), Real(2)}), kUntouched);
    EXPECT_EQ(R("cd_set_position", {Real(5000)}), kUntouched);
    EXPECT_EQ(S("MCI_command", {Text("status cdaudio mode")}), "");
    // A number where a text belongs also gives the empty text, and no error is reported.
    EXPECT_EQ(S("MCI_command", {Real(3)}), "");
    EXPECT_EQ(errors.text, "");
}

TEST_F(CDBuiltins, PlayChoosesItsRangeByTheTrackCount) {
    InsertDisc();
    // The last track is included, so the command ends at the one after it: 2 to 4 becomes "from 2
    // to 5". From track 5 on, the disc's last, the end is left out. For 0 and 0 the start is
    // raised to 1 and the end is 0 + 1 = 1.
    const std::vector<std::tuple<double, double, std::string>> cases = {
        {2, 4, "play cdaudio from 2 to 5"},
        {2, 5, "play cdaudio from 2"},
        {2, 9, "play cdaudio from 2"},
        {0, 0, "play cdaudio from 1 to 1"},
    };
    for (const auto& [first, last, command] : cases) {
        g_sent.clear();
        R("cd_play", {Real(first), Real(last)});
        ASSERT_FALSE(g_sent.empty());
        EXPECT_EQ(g_sent.back(), command) << first << " " << last;
    }
    g_sent.clear();
    // A range that runs backwards plays nothing, but the time format is still set.
    R("cd_play", {Real(3), Real(2)});
    EXPECT_EQ(g_sent.back(), "set cdaudio time format tmsf wait");
    for (const std::string& c : g_sent) EXPECT_EQ(c.rfind("play", 0), std::string::npos) << c;
}

TEST_F(CDBuiltins, QueriesReadTheirReplies) {
    InsertDisc();
    EXPECT_EQ(R("cd_present", {}), 1);
    EXPECT_EQ(R("cd_number", {}), 5);
    EXPECT_EQ(R("cd_track", {}), 3);
    // 12 minutes 34 seconds are 754 seconds, so 754000 ms; the 56 frames are dropped.
    EXPECT_EQ(R("cd_track_position", {}), 754000);
    EXPECT_EQ(R("cd_paused", {}), 1); // a stopped disc counts as paused
    EXPECT_EQ(R("cd_playing", {}), 0);
    // Tracks count from 1, so on this disc both 0 and 6 lie outside and give 0.
    EXPECT_EQ(R("cd_track_length", {Real(0)}), 0);
    EXPECT_EQ(R("cd_track_length", {Real(6)}), 0);
    g_replies["status cdaudio length track 2"] = "181000";
    EXPECT_EQ(R("cd_track_length", {Real(2)}), 181000);
    // The format goes back to tmsf after a length is read, as the track and position queries take
    // their replies apart in that form.
    EXPECT_EQ(g_sent.back(), "set cdaudio time format tmsf wait");
    g_replies["status cdaudio position"] = "03:1"; // too short for the minutes
    EXPECT_EQ(R("cd_track_position", {}), 0);
}

TEST_F(CDBuiltins, PositionsSeekWhenStoppedAndPlayWhenPlaying) {
    InsertDisc();
    R("cd_set_track_position", {Real(95000)});
    // 95000 ms are 1 minute 35 seconds, placed on the current track 3 and written without leading
    // zeros.
    EXPECT_TRUE(SentEver("seek cdaudio to 3:1:35"));
    R("cd_set_position", {Real(5000)});
    // A position on the whole disc is sent in plain milliseconds, with no track in front.
    EXPECT_TRUE(SentEver("seek cdaudio to 5000"));
    EXPECT_EQ(g_sent.back(), "set cdaudio time format tmsf");
    g_replies["status cdaudio mode"] = "playing";
    // The drive's mode is asked at the time of the call, so changing the reply is enough to turn
    // the seek into a play.
    R("cd_set_position", {Real(5000)});
    EXPECT_TRUE(SentEver("play cdaudio from 5000"));
}

TEST_F(CDBuiltins, MCICommandPassesTheTextAndAnswersTheReply) {
    InsertDisc();
    EXPECT_EQ(S("MCI_command", {Text("status cdaudio mode")}), "stopped");
    EXPECT_EQ(g_sent.back(), "status cdaudio mode");
    // The drive refuses this command, and the script gets the empty text instead of an error code.
    EXPECT_EQ(S("MCI_command", {Text("frobnicate")}), "");
}

} // namespace
