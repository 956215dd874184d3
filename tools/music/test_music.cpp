// The game's music and sound effects, listened to by numbers: each piece
// is a score of several voices played into an Ogg stream that loops without
// a seam, and each effect is a sound of its own.
#include <gtest/gtest.h>

#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <unistd.h>

#include "Manifest.h"
#include "Manifest_Art.h"
#include "MusicAnalysis.h"
#include "MusicScore.h"

namespace fs = std::filesystem;
using listen::Pcm;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const Manifest& GameManifest() {
    static const Manifest m = [] {
        std::vector<ManifestFile> files;
        for (const auto& e : fs::directory_iterator(VORTANE_MANIFEST_DIR))
            if (e.path().extension() == ".txt") files.push_back({e.path().filename().string(), ReadAll(e.path())});
        Manifest out;
        std::vector<std::string> errors;
        EXPECT_TRUE(Manifest_Read(files, out, errors)) << (errors.empty() ? "" : errors.front());
        return out;
    }();
    return m;
}

std::vector<std::string> Sounds(bool music) {
    std::vector<std::string> out;
    for (const ManifestSound& s : GameManifest().sounds)
        if (s.music == music && s.name.rfind("snd_placeholder_", 0) != 0) out.push_back(s.name);
    return out;
}

// The pieces that are played once, not looped.
const std::set<std::string> kJingles = {"Dead", "GameOver", "Winner"};
// The loops that play under a whole level (the rooms' music players and the
// title name them); star power and the switch's timer play for moments.
const std::set<std::string> kLevelTracks = {"Baw", "Crystal", "Dance", "Frostier", "Frostiest", "Frosty", "Jazz", "Shrine"};

// Whether the piece is one passage of `period` steps over and over: every
// voice's notes the same in each turn.
bool RepeatsEvery(const MusicScore& s, int32_t period) {
    for (const MusicVoice& v : s.voices) {
        std::vector<std::vector<std::tuple<int32_t, int32_t, std::vector<int32_t>>>> turns(size_t(s.steps / period));
        for (const MusicNote& n : v.notes) turns[size_t(n.start / period)].emplace_back(n.start % period, n.length, n.keys);
        for (const auto& turn : turns)
            if (turn != turns.front()) return false;
    }
    return true;
}

Pcm DecodeOgg(const fs::path& path, int32_t* channels = nullptr) {
    Pcm p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return p;
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) {
        std::fclose(f);
        return p;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    p.rate = int32_t(info->rate);
    if (channels != nullptr) *channels = info->channels;
    std::vector<char> buffer(8192);
    int section = 0;
    std::vector<int16_t> all;
    for (long got; (got = ov_read(&vf, buffer.data(), int(buffer.size()), &section)) > 0;) {
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer.data());
        all.insert(all.end(), s, s + got / 2);
    }
    const size_t ch = size_t(info->channels);
    for (size_t i = 0; i + ch <= all.size(); i += ch) {
        float sum = 0;
        for (size_t c = 0; c < ch; ++c) sum += all[i + c];
        p.mono.push_back(sum / float(ch) / 32768.0f);
    }
    ov_clear(&vf); // closes the file
    return p;
}

// A RIFF WAVE file's 16-bit PCM, its channels averaged.
Pcm DecodeWav(const std::vector<uint8_t>& wav) {
    Pcm p;
    auto u16 = [&](size_t at) { return uint32_t(wav[at]) | uint32_t(wav[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (wav.size() < 12 || std::string(wav.begin(), wav.begin() + 4) != "RIFF") return p;
    size_t channels = 1;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const std::string id(wav.begin() + long(at), wav.begin() + long(at) + 4);
        const size_t size = u32(at + 4);
        if (id == "fmt ") {
            channels = u16(at + 10);
            p.rate = int32_t(u32(at + 12));
        } else if (id == "data") {
            for (size_t i = at + 8; i + 2 * channels <= std::min(wav.size(), at + 8 + size); i += 2 * channels) {
                float sum = 0;
                for (size_t c = 0; c < channels; ++c) sum += float(int16_t(u16(i + 2 * c)));
                p.mono.push_back(sum / float(channels) / 32768.0f);
            }
        }
        at += 8 + size + (size & 1);
    }
    return p;
}

MusicScore Score(const std::string& name) {
    return MusicScore_Load((fs::path(VORTANE_MUSIC_DIR) / (name + ".txt")).string());
}

double MeanKey(const MusicVoice& v) {
    double sum = 0, n = 0;
    for (const MusicNote& note : v.notes)
        for (int32_t k : note.keys) sum += k, ++n;
    return n > 0 ? sum / n : 0;
}

} // namespace

TEST(MusicScores, EveryTrackIsAPieceOfMelodyHarmonyBassAndDrums) {
    const std::vector<std::string> music = Sounds(true);
    ASSERT_GE(music.size(), 13u);
    for (const std::string& name : music) {
        SCOPED_TRACE(name);
        MusicScore s;
        ASSERT_NO_THROW(s = Score(name));
        bool drums = false, chords = false;
        double lowest = 200, highest = 0;
        for (const MusicVoice& v : s.voices) {
            if (v.drums) {
                drums = drums || !v.notes.empty();
                continue;
            }
            for (const MusicNote& n : v.notes) chords = chords || n.keys.size() >= 2;
            lowest = std::min(lowest, MeanKey(v));
            highest = std::max(highest, MeanKey(v));
        }
        EXPECT_GE(s.voices.size(), 4u);
        EXPECT_TRUE(drums) << "percussion";
        EXPECT_TRUE(chords) << "harmony";
        EXPECT_LT(lowest, 50.0) << "a bass under D3";
        EXPECT_GT(highest, 64.0) << "a melody over E4";
        EXPECT_EQ(s.loop, kJingles.count(name) == 0);
        if (s.loop) EXPECT_GT(s.Seconds(), 20.0);
        else EXPECT_LT(s.Seconds(), 10.0);
    }
}

// A level's track plays a minute and more before it repeats, and is no
// shorter passage pasted over: somewhere each turn differs from the first.
TEST(MusicScores, LevelTracksRunAMinuteWithoutRepeatingAPassage) {
    for (const std::string& name : kLevelTracks) {
        SCOPED_TRACE(name);
        const MusicScore s = Score(name);
        EXPECT_GE(s.Seconds(), 60.0);
        for (int32_t period = 1; period < s.steps; ++period) {
            if (s.steps % period != 0) continue;
            EXPECT_FALSE(RepeatsEvery(s, period)) << "a passage of " << period << " steps";
        }
    }
    const MusicScore pasted = MusicScore_Parse("tempo 120\nvoice a program=1\n2* | c4:4 e4 g4:8\n", "t");
    EXPECT_TRUE(RepeatsEvery(pasted, 16));
}

TEST(MusicScores, NotesChordsRepeatsAndSharpsAreRead) {
    const MusicScore s = MusicScore_Parse("# a tune\ntempo 90\nsteps 2\nloop no\n"
                                          "voice lead program=80 velocity=70  # the tune\n"
                                          "| c4:2 f#4 r:1 bb3+d4+f4:3\n"
                                          "voice kit drums\n"
                                          "2* | k+h:4\n",
                                          "t");
    ASSERT_EQ(s.voices.size(), 2u);
    EXPECT_EQ(s.steps, 8);
    EXPECT_FALSE(s.loop);
    EXPECT_NEAR(s.Seconds(), 8 * 60.0 / (90 * 2), 1e-9);
    const MusicVoice& lead = s.voices[0];
    EXPECT_EQ(lead.program, 80);
    EXPECT_EQ(lead.velocity, 70);
    ASSERT_EQ(lead.notes.size(), 3u) << "the rest is no note";
    EXPECT_EQ(lead.notes[0].keys, std::vector<int32_t>{60});
    EXPECT_EQ(lead.notes[1].keys, std::vector<int32_t>{66});
    EXPECT_EQ(lead.notes[1].length, 2) << "a length holds for the notes after it";
    EXPECT_EQ(lead.notes[2].start, 5);
    EXPECT_EQ(lead.notes[2].keys, (std::vector<int32_t>{58, 62, 65}));
    const MusicVoice& kit = s.voices[1];
    EXPECT_TRUE(kit.drums);
    ASSERT_EQ(kit.notes.size(), 2u);
    EXPECT_EQ(kit.notes[1].start, 4);
    EXPECT_EQ(kit.notes[1].keys, (std::vector<int32_t>{36, 42}));
}

TEST(MusicScores, FaultsNameTheirLine) {
    const std::string voice = "tempo 120\nvoice a program=1\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {"voice a program=1\n| c4\n", "t: no tempo"},
        {"tempo 120\n| c4\n", "t:2: notes before any voice"},
        {voice + "| c#\n", "t:3: note \"c#\" has no octave"},
        {voice + "| h4\n", "t:3: \"h4\" is not a note"},
        {voice + "| c4:0\n", "t:3: a length must be a whole number from 1 to 1024, not \"0\""},
        {voice + "| c4:4\nvoice b program=2\n| c4:8\n", "t: voice b lasts 8 steps, voice a 4"},
        {"tempo 120\nvoice k drums\n| x\n", "t:3: \"x\" is not a drum (k s h o c y t m p b)"},
        {"tempo 120\nvoice a\n", "t:2: voice a needs program=P or drums"},
        {"tempo 120\nvoice a program=1 loud\n", "t:2: unknown voice option \"loud\""},
        {"tempo fast\n", "t:1: the tempo must be a whole number from 20 to 400, not \"fast\""},
        {voice + "3* c4\n", "t:3: a repeat count stands before a line of notes \"| ...\""},
        {"tempo 120\nplay\n", "t:2: unknown line \"play\""},
        {"tempo 120\nloop maybe\n", "t:2: loop is yes or no"},
        {voice, "t: the piece has no length"},
    };
    for (const auto& c : cases) {
        try {
            MusicScore_Parse(c.text, "t");
            ADD_FAILURE() << "no fault for:\n" << c.text;
        } catch (const MusicScoreError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

// The build's streams: as long as their scores, loud enough with room
// above, bass to cymbals, and a loop's end running on into its start.
TEST(MusicStreams, EachStreamIsItsScoreInEveryRegister) {
    for (const std::string& name : Sounds(true)) {
        SCOPED_TRACE(name);
        int32_t channels = 0;
        const Pcm p = DecodeOgg(fs::path(VORTANE_PROGRAM_DIR) / (name + ".ogg"), &channels);
        ASSERT_EQ(p.rate, 44100) << "the build writes " << name << ".ogg beside the programs";
        EXPECT_EQ(channels, 2);
        const MusicScore s = Score(name);
        const double expected = s.Seconds() + (s.loop ? 0.0 : 3.0);
        EXPECT_NEAR(p.Seconds(), expected, 0.01);
        // Loud enough, yet 6 dB under full scale: the headroom the effects
        // sound in over it.
        EXPECT_GT(listen::Rms(p.mono), 0.025);
        float loudest = 0;
        for (float v : p.mono) loudest = std::max(loudest, std::fabs(v));
        EXPECT_LT(loudest, 0.55f);
        const std::vector<double> bands = listen::OctaveBands(p);
        EXPECT_GT(bands[0] + bands[1], 0.03) << "bass under 250 Hz";
        EXPECT_GT(bands[3] + bands[4], 0.05) << "the tune, 500 Hz to 2 kHz";
        EXPECT_GT(bands[6] + bands[7], 0.0005) << "cymbals and hats over 4 kHz";
        if (!s.loop) continue;
        // No silence on either side of the seam, and no jump across it
        // greater than the piece's own steps.
        const size_t edge = size_t(p.rate) / 20;
        EXPECT_GT(listen::Rms(p.mono, 0, edge), 0.02);
        EXPECT_GT(listen::Rms(p.mono, p.mono.size() - edge), 0.02);
        float steepest = 0;
        for (size_t i = 1; i < p.mono.size(); ++i) steepest = std::max(steepest, std::fabs(p.mono[i] - p.mono[i - 1]));
        EXPECT_LE(std::fabs(p.mono.front() - p.mono.back()), steepest);
    }
}

// Every effect the game names has its own recipe, and no two sound alike:
// each differs from every other in length or in spectrum.
TEST(SoundEffects, EachEffectSoundsUnlikeEveryOther) {
    const std::vector<std::string> effects = Sounds(false);
    ASSERT_GE(effects.size(), 40u);
    std::map<std::string, Pcm> pcm;
    for (const std::string& name : effects) {
        EXPECT_TRUE(Art_HasSoundRecipe(name)) << name;
        ManifestSound s;
        s.name = name;
        pcm[name] = DecodeWav(Art_Sound(s));
        EXPECT_EQ(pcm[name].rate, 22050) << name;
        EXPECT_GT(listen::Rms(pcm[name].mono), 0.05) << name;
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        for (size_t j = i + 1; j < effects.size(); ++j) {
            const Pcm &a = pcm[effects[i]], &b = pcm[effects[j]];
            const double lengths = std::fabs(a.Seconds() - b.Seconds()) / std::max(a.Seconds(), b.Seconds());
            const double spectra = listen::SpectrumDistance(listen::OctaveBands(a), listen::OctaveBands(b));
            const double pitches = std::fabs(std::log2(std::max(1.0, listen::CrossingRate(a)) /
                                                       std::max(1.0, listen::CrossingRate(b))));
            EXPECT_TRUE(lengths > 0.1 || spectra > 0.15 || pitches > 0.15)
                << effects[i] << " and " << effects[j] << " sound alike: lengths " << lengths << ", spectra "
                << spectra << ", pitches " << pitches;
        }
    }
}

// What some effects must sound like to be what they are.
TEST(SoundEffects, EffectsHaveTheShapeOfWhatTheyAre) {
    auto sound = [](const std::string& name) {
        ManifestSound s;
        s.name = name;
        return DecodeWav(Art_Sound(s));
    };
    auto third = [](const Pcm& p, int32_t k) {
        return listen::CrossingRate(p, p.mono.size() * size_t(k) / 3, p.mono.size() * size_t(k + 1) / 3);
    };
    // A jump rises, a hurt and a fall sink.
    for (const char* rises : {"snd_jump", "snd_sprout", "snd_wuhey"}) {
        const Pcm p = sound(rises);
        EXPECT_GT(third(p, 2), third(p, 0) * 1.3) << rises;
    }
    for (const char* falls : {"snd_ow", "snd_tarampa", "snd_voskarfall", "snd_byebye"}) {
        const Pcm p = sound(falls);
        EXPECT_LT(third(p, 2), third(p, 0) / 1.3) << falls;
    }
    // A coin rings high and short; a stomp and an explosion are low; a menu move is a blip.
    const Pcm coin = sound("snd_coin"), stomp = sound("snd_stomp"), boom = sound("snd_explode"), move = sound("snd_move");
    EXPECT_GT(listen::CrossingRate(coin), 1000.0);
    EXPECT_LT(coin.Seconds(), 0.6);
    EXPECT_LT(listen::Centroid(stomp), 400.0);
    EXPECT_LT(listen::Centroid(boom), 600.0);
    EXPECT_LT(move.Seconds(), 0.08);
    // The wind is seconds of noise, spread over the bands without one pitch,
    // and steady: no second of it is twice as loud as another.
    const Pcm wind = sound("snd_wind");
    EXPECT_GE(wind.Seconds(), 3.0);
    const std::vector<double> bands = listen::OctaveBands(wind);
    EXPECT_LT(*std::max_element(bands.begin(), bands.end()), 0.6);
    int32_t occupied = 0;
    for (double b : bands) occupied += b > 0.03;
    EXPECT_GE(occupied, 4);
    double quiet = 1, loud = 0;
    for (size_t s = 0; s + size_t(wind.rate) / 2 <= wind.mono.size(); s += size_t(wind.rate) / 2) {
        const double r = listen::Rms(wind.mono, s, s + size_t(wind.rate) / 2);
        quiet = std::min(quiet, r), loud = std::max(loud, r);
    }
    EXPECT_LT(loud, quiet * 2.0);
}

// The game itself, heard through OpenAL Soft's file-writing back end: the
// logo's effect, then the title's piece in every register.
TEST(MusicCapture, TheTitleIsHeardThroughTheSoundLibrary) {
    const fs::path folder = fs::temp_directory_path() / ("vortane-capture-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path wave = folder / "capture.wav", conf = folder / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wave.string() << "\n";
    ASSERT_TRUE(fs::exists(VORTANE_HEADLESS_PROGRAM)) << "build vortane-headless first";
    const std::string command = "ALSOFT_CONF='" + conf.string() + "' ALSOFT_DRIVERS=wave '" VORTANE_HEADLESS_PROGRAM
                                "' --steps 1200 >'" + (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(folder / "run.log");
    std::ifstream in(wave, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Pcm p = DecodeWav(bytes);
    ASSERT_EQ(p.rate, 44100) << "no capture in " << wave;
    // The program runs at the machine's pace, not in real time, so the
    // capture's length is the machine's: its last second comes well after
    // the logo's 200 steps on any machine that runs under 1,000 steps a
    // second, and holds the title's piece.
    ASSERT_GT(p.Seconds(), 1.2);
    const size_t from = p.mono.size() - size_t(p.rate);
    EXPECT_GT(listen::Rms(p.mono, from), 0.05);
    const std::vector<double> bands = listen::OctaveBands(p, from);
    EXPECT_GT(bands[0] + bands[1], 0.03) << "bass";
    EXPECT_GT(bands[3] + bands[4], 0.05) << "the tune";
    // The cymbals' share of so short a capture hangs on where in the bar it
    // falls: the rendered streams' test above checks them.
    fs::remove_all(folder);
}
