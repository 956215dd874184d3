// vortane-music SOUNDFONT FOLDER SCORE...
// Plays each score on a General MIDI synthesiser and writes FOLDER/NAME.ogg,
// NAME being the score's file name without ".txt". A looping piece is
// exactly its score's length, the notes still ringing at its end laid over
// its start, so the stream joins itself without a click or a gap.
#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MusicScore.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr double kTailSeconds = 3.0;  // how long the last notes and the reverb ring
// The loudest sample, 6 dB under full scale: the effects sound over the
// music, and the two together stay clear of it.
constexpr float kPeak = 0.5f;

struct Event {
    int64_t at;    // sample
    bool on;
    int32_t channel, key, velocity;
};

struct Stereo {
    std::vector<float> left, right;
};

// Works in three passes: the score's notes become timed events, the synthesiser is run from one
// event to the next, then the ending and the loudness are settled. The synth must be fresh, have
// its font loaded and run at kRate, since event times are counted in samples.
Stereo Render(fluid_synth_t* synth, const MusicScore& score) {
    // Seldom a whole number: tempo 120 with 4 steps a beat gives 5512.5 samples. Each time below
    // is rounded from the piece's start, so the error never adds up over the steps.
    const double stepSamples = score.StepSeconds() * kRate;
    std::vector<Event> events;
    int32_t melodic = 0;
    for (const MusicVoice& v : score.voices) {
        // Nine melodic channels around the percussion channel's 9.
        const int32_t channel = v.drums ? 9 : (melodic < 9 ? melodic : melodic + 1);
        if (!v.drums) ++melodic;
        // The tenth pitched voice skips to channel 10 and the fifteenth takes 15, the last there
        // is. Drum voices all share channel 9, so the last one's program-wide volume and pan hold
        // for them all.
        if (channel > 15) throw MusicScoreError("more than fifteen pitched voices");
        if (!v.drums) fluid_synth_program_change(synth, channel, v.program);
        fluid_synth_cc(synth, channel, 7, v.volume);
        fluid_synth_cc(synth, channel, 10, v.pan);
        for (const MusicNote& n : v.notes) {
            const int64_t on = std::llround(n.start * stepSamples);
            // A hair short of the next note, so repeated keys strike again.
            const int64_t off = std::llround((n.start + n.length) * stepSamples) - int64_t(kRate / 200);
            for (int32_t key : n.keys) {
                events.push_back({on, true, channel, key, v.velocity});
                // A note under about 221 samples would otherwise end at or before its own start,
                // and its off would be sorted ahead of its on and leave the key sounding.
                events.push_back({std::max(on + 1, off), false, channel, key, 0});
            }
        }
    }
    // Events were gathered voice by voice, but the loop below only moves forward in time. An off
    // sent after an on for the same key and sample would cut the new note.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : (!a.on && b.on); // offs first at one sample
    });

    const int64_t length = std::llround(score.steps * stepSamples);
    const int64_t total = length + int64_t(kTailSeconds * kRate);
    Stereo out;
    out.left.resize(size_t(total));
    out.right.resize(size_t(total));
    int64_t at = 0;
    size_t next = 0;
    while (at < total) {
        // Sends everything due by now, so the next event lies strictly ahead and each pass renders
        // at least one sample.
        while (next < events.size() && events[next].at <= at) {
            const Event& e = events[next++];
            if (e.on) fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
            else fluid_synth_noteoff(synth, e.channel, e.key);
        }
        int64_t until = next < events.size() ? std::min(events[next].at, total) : total;
        until = std::min(until, at + 4096);
        const int count = int(until - at);
        fluid_synth_write_float(synth, count, out.left.data() + at, 0, 1, out.right.data() + at, 0, 1);
        at = until;
    }

    if (score.loop) {
        // What rings past the end sounds again over the start.
        for (int64_t i = length; i < total; ++i) {
            // The remainder lets a piece shorter than the tail wrap more than once: with a length
            // of 44100, sample 100000 lands on 11800. The length must be above zero.
            out.left[size_t(i % length)] += out.left[size_t(i)];
            out.right[size_t(i % length)] += out.right[size_t(i)];
        }
        out.left.resize(size_t(length));
        out.right.resize(size_t(length));
    } else {
        // The last 11025 samples fall in a straight line almost to zero, so cutting off the reverb
        // makes no click.
        const int64_t fade = kRate / 4;
        for (int64_t i = total - fade; i < total; ++i) {
            const float g = float(total - i) / float(fade);
            out.left[size_t(i)] *= g;
            out.right[size_t(i)] *= g;
        }
    }
    // Measured after the fold, which can make the start louder. The small floor keeps a silent
    // piece from dividing by zero, and one gain for both sides keeps the panning.
    float peak = 1e-6f;
    for (size_t i = 0; i < out.left.size(); ++i) peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    const float gain = kPeak / peak;
    for (size_t i = 0; i < out.left.size(); ++i) out.left[i] *= gain, out.right[i] *= gain;
    return out;
}

// The page points into the stream's own memory, so its bytes are copied before the next call on
// that stream.
void Append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Samples pass through analysis into blocks, blocks into packets and packets into pages, whose
// bytes gather in memory.
std::vector<unsigned char> Encode(const Stereo& pcm) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kRate, 0.3f) != 0) throw MusicScoreError("the Ogg Vorbis encoder would not start");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<unsigned char> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // Vorbis wants these three headers first and in this order. The flush after them ends the page
    // early, so that sound starts on a page of its own.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    // Must run after each write to the analysis, to take every block that is ready. Only filled
    // pages leave here; the last flush sends the rest.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) Append(out, page);
            }
        }
    };
    const size_t frames = pcm.left.size();
    for (size_t done = 0; done < frames;) {
        const size_t count = std::min<size_t>(8192, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        std::memcpy(buffer[0], pcm.left.data() + done, count * sizeof(float));
        std::memcpy(buffer[1], pcm.right.data() + done, count * sizeof(float));
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
        done += count;
    }
    // A count of zero marks the end of the input. The encoder then closes the stream at the exact
    // sample count, which a seamless loop depends on.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// With no slash, find_last_of gives npos, and adding one wraps to 0, so the whole path is kept.
// "music/Dance.txt" gives "Dance".
std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) name.resize(name.size() - 4);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vortane-music SOUNDFONT FOLDER SCORE...\n");
        return 2;
    }
    // The synthesiser's own notices would fill the build's log.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        if (level != FLUID_PANIC && level != FLUID_ERR) fluid_set_log_function(level, nullptr, nullptr);

    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    // Render scales its result to kPeak, so this does not set the final loudness.
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 1);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    int status = 0;
    for (int i = 3; i < argc && status == 0; ++i) {
        const std::string name = BaseName(argv[i]);
        // A new synthesiser for each score keeps programs, controllers and ringing notes from
        // carrying over into the next.
        fluid_synth_t* synth = new_fluid_synth(settings);
        try {
            if (fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED)
                throw MusicScoreError(std::string("the sound font ") + argv[1] + " cannot be loaded");
            const MusicScore score = MusicScore_Load(argv[i]);
            // The whole stream is made before the file is opened, so a faulty score leaves an
            // earlier output untouched.
            const std::vector<unsigned char> ogg = Encode(Render(synth, score));
            const std::string path = std::string(argv[2]) + "/" + name + ".ogg";
            FILE* f = std::fopen(path.c_str(), "wb");
            const bool ok = f != nullptr && std::fwrite(ogg.data(), 1, ogg.size(), f) == ogg.size();
            // Closing writes out what is still buffered, so its failure counts too, and the file
            // is closed even after a short write.
            if (f == nullptr || std::fclose(f) != 0 || !ok) throw MusicScoreError(path + " cannot be written");
        } catch (const MusicScoreError& e) {
            std::fprintf(stderr, "vortane-music: %s\n", e.what());
            status = 1;
        }
        delete_fluid_synth(synth);
    }
    delete_fluid_settings(settings);
    return status;
}
