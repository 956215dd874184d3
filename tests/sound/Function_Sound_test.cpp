// The sound builtin group: its registration table, the argument conversions
// and errors, the results it leaves alone, and the gates between the sound systems.
#include "SoundTestSupport.h"

#include <string>
#include <utility>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "function/Function_Sound.h"
#include "sound/Audio_Emitter.h"

using namespace soundtest;

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
Value Text(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

constexpr double kUntouched = -999;

class SoundBuiltins : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        m_savedErrors = OutputConsole;
        OutputConsole = &errors;
        g_ShowErrors = 0;
        Code_Function_Free();
        InitSoundFunctions();
    }
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        g_AudioEmitters.SetLength(0);
        g_ShowErrors = 1;
        OutputConsole = m_savedErrors;
        AudioFixture::TearDown();
    }
    // Calls name with the fixture's result preset to kUntouched.
    const Value& Call(const char* name, std::vector<Value> args) {
        Value_Free(&result);
        result = Real(kUntouched);
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        if (BuiltinFunction* row = Code_Function_Get(id)) {
            row->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        }
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    double R(const char* name, std::vector<Value> args) { return Call(name, std::move(args)).real; }
    // Whether the error console took that report since the last look.
    bool Reported(const std::string& message) {
        bool found = errors.Has(message);
        errors.text.clear();
        return found;
    }

    // Sound 0 a short beep, sound 1 a long tone, sounds 2 to 4 more of them.
    void LoadSounds() {
        Load({Sound("beep.wav", 101, 0), Sound("hum.wav", 101, 1), Sound("two.wav", 101, 1),
              Sound("three.wav", 101, 1), Sound("four.wav", 101, 1)},
             {MakeWav(441), MakeWav(kRate)});
    }

    TestConsoleCapture errors;
    Value result{VALUE_REAL, nullptr, 0};

private:
    tagIConsole* m_savedErrors = nullptr;
};

// The registration table from row `from` on.
void ExpectRows(int32_t from, const std::vector<std::pair<std::string, int32_t>>& rows) {
    ASSERT_GE(Code_Function_Count, from + static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Code_Function_Rows[from + int32_t(i)].name, rows[i].first) << i;
        EXPECT_EQ(Code_Function_Rows[from + int32_t(i)].argCount, rows[i].second) << rows[i].first;
    }
}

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

TEST_F(SoundBuiltins, TheAudioBuiltinsAreRegisteredInOrderWithTheirCounts) {
    ASSERT_EQ(Code_Function_Count, static_cast<int32_t>(kAudioRows.size()));
    ExpectRows(0, kAudioRows);
}

TEST_F(SoundBuiltins, PlaySoundChecksItsArgumentsAndPlaysNothingOnMisuse) {
    LoadSounds();
    struct Case {
        const char* what;
        std::vector<Value> args;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"a string sound", {Text("x"), Real(1), Real(0)}, "Illegal argument type"});
    cases.push_back({"a string priority", {Real(1), Text("x"), Real(0)}, "Illegal argument type"});
    cases.push_back({"a string loop", {Real(1), Real(1), Text("x")}, "Illegal argument type"});
    cases.push_back({"two arguments", {Real(1), Real(1)}, "Illegal argument count"});
    cases.push_back({"four arguments", {Real(1), Real(1), Real(0), Real(0)}, "Illegal argument count"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(R("audio_play_sound", std::move(c.args)), -1);
        EXPECT_TRUE(Reported(c.error));
        EXPECT_EQ(g_AudioVoices.GetLength(), 0);
    }
    EXPECT_EQ(R("audio_play_sound", {Real(1), Real(1), Real(0)}), AUDIO_FIRST_VOICE_ID + 1);
    EXPECT_EQ(errors.text, "");
}

TEST_F(SoundBuiltins, IntegerArgumentsRoundHalvesToEven) {
    LoadSounds();
    const int32_t two = int32_t(R("audio_play_sound", {Real(2.5), Real(1), Real(1)}));
    EXPECT_EQ(Audio_FindVoice(two)->soundIndex, 2);
    const int32_t four = int32_t(R("audio_play_sound", {Real(3.5), Real(1), Real(1)}));
    EXPECT_EQ(Audio_FindVoice(four)->soundIndex, 4);
    R("audio_play_music", {Real(1), Real(0.4)});
    EXPECT_EQ(Audio_MusicVoice()->loop, 0);
    R("audio_play_music", {Real(1), Real(0.6)});
    EXPECT_EQ(Audio_MusicVoice()->loop, 1);
    EXPECT_EQ(R("audio_is_playing", {Real(1.5)}), 1); // 2
    EXPECT_EQ(R("audio_is_playing", {Real(0.5)}), 0); // 0
}

TEST_F(SoundBuiltins, ResultsAreZeroOrOneOrLeftUntouched) {
    LoadSounds();
    const double id = R("audio_play_sound", {Real(1), Real(1), Real(1)});
    EXPECT_EQ(R("audio_pause_sound", {Real(id)}), kUntouched);
    EXPECT_EQ(R("audio_is_paused", {Real(id)}), 1);
    EXPECT_EQ(R("audio_resume_all", {}), kUntouched);
    EXPECT_EQ(R("audio_is_paused", {Real(id)}), 0);
    EXPECT_EQ(R("audio_music_is_playing", {}), 0);
    EXPECT_EQ(R("audio_play_music", {Real(1), Real(1)}), kUntouched);
    EXPECT_EQ(R("audio_music_is_playing", {}), 1);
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
    EXPECT_EQ(R("audio_play_sound_on", {Real(3), Real(1), Real(1), Real(1)}), -1);
    R("audio_listener_position", {Real(4), Real(5), Real(6)});
    EXPECT_EQ(Audio_Listener()->z, 6.0f);
    R("audio_emitter_free", {Real(e)});
    EXPECT_EQ(R("audio_emitter_exists", {Real(e)}), 0);
}

TEST_F(SoundBuiltins, WithTheNewSystemOffTheAnswersAreOffAndNothingIsReported) {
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

} // namespace
