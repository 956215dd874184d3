// The game's sound effects, synthesised: each one a few layers of tone or
// noise, each layer with its own pitch sweep, envelope and filter, so that a
// jump rises, a coin rings, a stomp thuds and the wind blows.
#include "Manifest_Art.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Turns a sound's name into the bytes of a mono 16-bit WAV file. Art_Sound looks the name up in
// the table that Effects builds, or takes a Blip made from the name's hash, and hands that recipe
// to Render with a length and a noise seed. Render sums the layers sample by sample, treats the
// ends, and scales the result to a set peak, which Art_Sound then writes out behind a WAV header.
// The same name, recipe and length give the same noise each time, since the seed comes from the
// name alone.
constexpr int32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Render's switch has a case for each of these; a wave added here without one would stay silent,
// because the sample starts at 0.
enum class Wave { Sine, Square, Triangle, Saw, Noise };
// Render picks Low and High by name and treats whatever else is not None as Band, so a new kind
// needs its own branch there.
enum class Filter { None, Low, High, Band };

// One sounding part of an effect. Times in seconds, pitch in hertz; the
// pitch and the filter's centre glide from their first to their last value.
struct Layer {
    // The recipes name these fields in designated initialisers, which C++ wants in the order of
    // declaration: moving a field breaks the table.
    Wave wave = Wave::Square;
    // In the recipe's own time: Render scales both when the sound is asked for at another length.
    double start = 0, length = 0.1;
    // The glide is by ratio, not by difference. A noise layer makes no use of either.
    double from = 440, to = 440;
    // Counts only against the other layers of the same effect, as Render scales the finished sum
    // to a fixed peak. On a single layer it changes nothing in the loudness.
    double level = 1.0;
    double attack = 0.004;
    // Halfway through the layer a decay of 2 leaves a quarter of the level, one of 0.6 about two
    // thirds.
    double decay = 1.0;        // envelope (1 - t)^decay: 0 holds, larger dies sooner
    double duty = 0.5;         // of a square
    // The vibrato is switched on by depth, not by its rate: with depth at 0 the rate is ignored.
    double vibrato = 0, depth = 0; // hertz, and a fraction of the pitch
    // The tremolo is switched on by its rate. The level then moves between 1 and 1 - 2 * swell, so
    // the default swell of 0.4 takes it from full down to 0.2.
    double tremolo = 0, swell = 0.4; // hertz, and how far the level swings either way
    Filter filter = Filter::None;
    // Both cuts must be above 0, since their ratio sets the glide. A higher q narrows the band and
    // lets it ring longer.
    double cutFrom = 1000, cutTo = 1000, q = 0.7;
};

// The length here is the one the layers' times are written for, and what runs past it is cut off.
// The table fills these fields by position, so their order matters too.
struct Effect {
    double seconds;
    std::vector<Layer> layers;
    bool loops = false;        // played looping: its end fades into its start
    double gain = 1.0;         // under the others, as a sound heard for long is
};

// Notes one after another, `each` seconds apart from `start` on, each
// ringing for the shape's length; a pitch of 0 repeats the shape's glide.
std::vector<Layer> Run(std::vector<double> pitches, double start, double each, Layer shape) {
    // The shape's own start is overwritten, so a run is placed only by the start argument. Notes
    // may overlap when the shape is longer than the spacing, and Render adds them up.
    std::vector<Layer> out;
    for (double p : pitches) {
        Layer l = shape;
        l.start = start;
        if (p > 0) l.from = l.to = p; // else the shape's own glide
        out.push_back(l);
        start += each;
    }
    return out;
}

// Equal temperament: Note(14) is about 988 Hz and Note(19) about 1319 Hz, the two notes of the
// coin.
double Note(int32_t semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Only strings the lists together and shifts no times: each part must already carry its start
// within the whole effect.
std::vector<Layer> Join(std::initializer_list<std::vector<Layer>> parts) {
    std::vector<Layer> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A shell kick, and the chain of kicks after it: each a minor third higher.
Effect Kick(int32_t step) {
    // Step 0 gives 520 Hz and step 4, four minor thirds up, exactly an octave more, 1040 Hz. The
    // tone then drops to 55% of its pitch, by the same ratio at each step.
    const double f = 520 * std::pow(2.0, step * 3 / 12.0);
    return {0.11, {{.wave = Wave::Square, .length = 0.09, .from = f, .to = f * 0.55, .level = 0.8, .decay = 2, .duty = 0.3},
                   {.wave = Wave::Noise, .length = 0.03, .level = 0.6, .decay = 3, .filter = Filter::High, .cutFrom = 3000, .cutTo = 3000}}};
}

const std::map<std::string, Effect>& Effects() {
    // Built once, on the first call, and kept to the program's end, so references and iterators
    // into it stay good.
    static const std::map<std::string, Effect> table = [] {
        std::map<std::string, Effect> t;
        // The coin's first note: its 0.07 s end just where the second note begins.
        const Layer tone{.wave = Wave::Square, .length = 0.07, .decay = 0.6, .duty = 0.25};
        // Moving about.
        t["snd_jump"] = {0.22, {{.wave = Wave::Square, .length = 0.2, .from = 280, .to = 760, .decay = 1.5, .duty = 0.25}}};
        t["snd_skid"] = {0.26, {{.wave = Wave::Noise, .length = 0.25, .level = 0.9, .decay = 0.8, .tremolo = 38,
                                 .filter = Filter::Band, .cutFrom = 3200, .cutTo = 2200, .q = 3}}};
        t["snd_spin"] = {0.32, {{.wave = Wave::Noise, .length = 0.3, .attack = 0.1, .decay = 1.5,
                                 .filter = Filter::Band, .cutFrom = 600, .cutTo = 3500, .q = 2.5}}};
        t["snd_swim"] = {0.18, {{.wave = Wave::Noise, .length = 0.14, .level = 0.6, .decay = 2, .filter = Filter::Low, .cutFrom = 900, .cutTo = 400},
                                {.wave = Wave::Sine, .start = 0.02, .length = 0.1, .from = 380, .to = 760, .level = 0.7, .decay = 1.5}}};
        t["snd_spring"] = {0.45, {{.wave = Wave::Triangle, .length = 0.45, .from = 190, .to = 330, .decay = 1.6, .vibrato = 14, .depth = 0.18}}};
        t["snd_superspring"] = {0.7, {{.wave = Wave::Triangle, .length = 0.7, .from = 230, .to = 620, .decay = 1.3, .vibrato = 11, .depth = 0.22},
                                      {.wave = Wave::Square, .length = 0.5, .from = 460, .to = 1240, .level = 0.25, .decay = 2, .duty = 0.2}}};
        t["snd_wuhey"] = {0.38, {{.wave = Wave::Saw, .length = 0.36, .from = 300, .to = 900, .attack = 0.03, .decay = 1.2,
                                  .filter = Filter::Band, .cutFrom = 800, .cutTo = 2000, .q = 2}}};
        // Coins and prizes.
        t["snd_coin"] = {0.42, Join({Run({Note(14)}, 0, 0.07, tone), Run({Note(19)}, 0.07, 0.35, Layer{.wave = Wave::Square, .length = 0.35, .decay = 1.8, .duty = 0.25})})};
        // Notes start 0.07 s apart but ring for 0.25 s, so up to four sound together. The last
        // starts at 0.28 s and ends at 0.53 s, inside the effect's length.
        t["snd_ruvelin"] = {0.55, Run({Note(22), Note(29), Note(26), Note(34), Note(31)}, 0, 0.07, Layer{.wave = Wave::Sine, .length = 0.25, .decay = 3})};
        t["snd_lucky"] = {0.6, Run({Note(15), Note(19), Note(22), Note(27)}, 0, 0.09, Layer{.wave = Wave::Triangle, .length = 0.25, .decay = 2})};
        t["snd_jwin"] = {0.62, Run({Note(7), Note(11), Note(14), Note(19), Note(23), Note(26)}, 0, 0.08, Layer{.wave = Wave::Square, .length = 0.14, .decay = 1, .duty = 0.5})};
        t["snd_powerup"] = {0.75, Run({Note(-5), Note(-1), Note(2), Note(7), Note(11), Note(14), Note(19), Note(23), Note(26)}, 0, 0.075,
                                      Layer{.wave = Wave::Square, .length = 0.11, .decay = 0.8, .duty = 0.35, .vibrato = 9, .depth = 0.02})};
        t["snd_sprout"] = {0.55, {{.wave = Wave::Square, .length = 0.55, .from = 180, .to = 720, .level = 0.7, .decay = 0.4, .duty = 0.4, .tremolo = 16}}};
        // The low creak ends at 0.22 s, before the notes begin at 0.24 s; the last of them ends at
        // 0.77 s. Lengthening one part means checking these times and the total.
        t["snd_chest"] = {0.8, Join({{{.wave = Wave::Saw, .length = 0.22, .from = 95, .to = 140, .level = 0.6, .attack = 0.03, .decay = 0.5, .vibrato = 23, .depth = 0.08,
                                       .filter = Filter::Low, .cutFrom = 900, .cutTo = 700}},
                                     Run({Note(12), Note(16), Note(19), Note(24)}, 0.24, 0.06, Layer{.wave = Wave::Sine, .length = 0.35, .decay = 2.5})})};
        t["snd_magic"] = {0.7, Run({Note(24), Note(21), Note(28), Note(24), Note(31), Note(28), Note(36)}, 0, 0.07,
                                   Layer{.wave = Wave::Sine, .length = 0.3, .decay = 2, .tremolo = 24})};
        // Hits and knocks.
        t["snd_stomp"] = {0.16, {{.wave = Wave::Sine, .length = 0.15, .from = 190, .to = 55, .decay = 1.5},
                                 {.wave = Wave::Noise, .length = 0.06, .level = 0.5, .decay = 2, .filter = Filter::Low, .cutFrom = 1500, .cutTo = 500}}};
        t["snd_stomp2"] = {0.34, {{.wave = Wave::Sine, .length = 0.32, .from = 130, .to = 38, .decay = 1.2},
                                  {.wave = Wave::Noise, .length = 0.2, .level = 0.7, .decay = 2, .filter = Filter::Low, .cutFrom = 1200, .cutTo = 200}}};
        t["snd_spinstomp"] = {0.3, {{.wave = Wave::Noise, .length = 0.16, .level = 0.7, .decay = 1, .filter = Filter::Band, .cutFrom = 4000, .cutTo = 1200, .q = 2},
                                    {.wave = Wave::Sine, .start = 0.1, .length = 0.18, .from = 170, .to = 50, .decay = 1.5}}};
        t["snd_bump"] = {0.12, {{.wave = Wave::Triangle, .length = 0.11, .from = 150, .to = 95, .decay = 1.2},
                                {.wave = Wave::Square, .length = 0.05, .from = 110, .to = 80, .level = 0.4, .decay = 2}}};
        // Five bursts of noise, whose pitches of 0 leave the shape as it is. Each starts at
        // another sample and so gets another noise seed; otherwise the same burst would repeat
        // five times.
        t["snd_break"] = {0.45, Join({Run({0, 0, 0, 0, 0}, 0, 0.07, Layer{.wave = Wave::Noise, .length = 0.12, .level = 0.8, .decay = 2.5,
                                                                             .filter = Filter::Band, .cutFrom = 1800, .cutTo = 700, .q = 1.5}),
                                      {{.wave = Wave::Sine, .length = 0.12, .from = 160, .to = 60, .level = 0.7, .decay = 2}}})};
        t["snd_hammer"] = {0.35, {{.wave = Wave::Sine, .length = 0.35, .from = 1150, .to = 1150, .level = 0.6, .decay = 3},
                                  {.wave = Wave::Sine, .length = 0.3, .from = 1727, .to = 1727, .level = 0.4, .decay = 3.5},
                                  {.wave = Wave::Noise, .length = 0.02, .level = 0.7, .decay = 2, .filter = Filter::High, .cutFrom = 2500, .cutTo = 2500}}};
        t["snd_explode"] = {1.0, {{.wave = Wave::Noise, .length = 1.0, .decay = 2.2, .filter = Filter::Low, .cutFrom = 2500, .cutTo = 150},
                                  {.wave = Wave::Sine, .length = 0.5, .from = 75, .to = 30, .level = 0.8, .decay = 1.5}}};
        t["snd_grunda"] = {0.4, {{.wave = Wave::Noise, .length = 0.4, .attack = 0.02, .decay = 1.2, .tremolo = 17, .filter = Filter::Low, .cutFrom = 380, .cutTo = 140},
                                  {.wave = Wave::Sine, .length = 0.25, .from = 60, .to = 40, .level = 0.8, .decay = 2}}};
        t["snd_fireball"] = {0.14, {{.wave = Wave::Square, .length = 0.12, .from = 900, .to = 320, .level = 0.7, .decay = 1.5, .duty = 0.3},
                                    {.wave = Wave::Noise, .length = 0.1, .level = 0.4, .decay = 2, .filter = Filter::Band, .cutFrom = 3000, .cutTo = 1000, .q = 2}}};
        t["snd_kick"] = Kick(0);
        // The names go from snd_kick straight to snd_kick2, so the number is one ahead of the
        // step: snd_kick7 is step 6, about 1471 Hz.
        for (int32_t i = 2; i <= 7; ++i) t["snd_kick" + std::to_string(i)] = Kick(i - 1);
        // Pipes, doors and warps.
        t["snd_warp"] = {0.5, Run({0, 0, 0}, 0, 0.16, Layer{.wave = Wave::Square, .length = 0.15, .from = 620, .to = 190, .decay = 0.5, .duty = 0.5})};
        // Three parts in turn: a wavering creak to 0.3 s, then at 0.32 s a falling thud and a
        // short knock of noise together.
        t["snd_door"] = {0.45, {{.wave = Wave::Saw, .length = 0.3, .from = 88, .to = 125, .level = 0.7, .attack = 0.04, .decay = 0.6, .vibrato = 19, .depth = 0.1,
                                 .filter = Filter::Low, .cutFrom = 1100, .cutTo = 800},
                                {.wave = Wave::Sine, .start = 0.32, .length = 0.12, .from = 110, .to = 55, .decay = 1.5},
                                {.wave = Wave::Noise, .start = 0.32, .length = 0.05, .level = 0.5, .decay = 2, .filter = Filter::Low, .cutFrom = 900, .cutTo = 400}}};
        // The hero's troubles.
        t["snd_ow"] = {0.38, {{.wave = Wave::Square, .length = 0.36, .from = 660, .to = 210, .level = 0.8, .decay = 0.8, .duty = 0.4, .vibrato = 18, .depth = 0.05}}};
        t["snd_tarampa"] = {0.9, {{.wave = Wave::Triangle, .length = 0.9, .from = 520, .to = 90, .decay = 0.7, .vibrato = 7, .depth = 0.06},
                                  {.wave = Wave::Square, .length = 0.6, .from = 260, .to = 60, .level = 0.3, .decay = 1, .duty = 0.2}}};
        t["snd_byebye"] = {0.5, {{.wave = Wave::Sine, .length = 0.5, .from = 1400, .to = 500, .decay = 0.8, .vibrato = 10, .depth = 0.03}}};
        t["snd_voskarfall"] = {0.75, {{.wave = Wave::Sine, .length = 0.75, .from = 1300, .to = 180, .decay = 0.6},
                                      {.wave = Wave::Triangle, .length = 0.75, .from = 1950, .to = 270, .level = 0.3, .decay = 0.6}}};
        t["snd_eat"] = {0.16, {{.wave = Wave::Sine, .length = 0.15, .from = 330, .to = 120, .decay = 1.2},
                               {.wave = Wave::Noise, .length = 0.05, .level = 0.3, .decay = 2, .filter = Filter::Low, .cutFrom = 1200, .cutTo = 600}}};
        t["snd_lick"] = {0.22, {{.wave = Wave::Noise, .length = 0.2, .attack = 0.04, .decay = 1, .filter = Filter::Band, .cutFrom = 900, .cutTo = 2800, .q = 4}}};
        // Menus, notes and talk.
        t["snd_move"] = {0.05, {{.wave = Wave::Square, .length = 0.045, .from = 1250, .to = 1250, .level = 0.6, .decay = 1, .duty = 0.25}}};
        t["snd_enterstage"] = {0.24, Run({Note(7), Note(14)}, 0, 0.08, Layer{.wave = Wave::Square, .length = 0.15, .decay = 1, .duty = 0.5})};
        t["snd_onwego"] = {0.5, Run({Note(3), Note(7), Note(10), Note(15)}, 0, 0.07, Layer{.wave = Wave::Square, .length = 0.2, .decay = 1.2, .duty = 0.3})};
        t["snd_pause"] = {0.26, Run({Note(17), Note(10)}, 0, 0.11, Layer{.wave = Wave::Square, .length = 0.1, .decay = 0.8, .duty = 0.5})};
        t["snd_correct"] = {0.4, Run({Note(12), Note(16)}, 0, 0.1, Layer{.wave = Wave::Sine, .length = 0.3, .decay = 2.5})};
        // Two squares 7 Hz apart at both start and end, so they beat roughly seven times a second
        // and sound sour.
        t["snd_wrong"] = {0.2, {{.wave = Wave::Square, .length = 0.2, .from = 110, .to = 104, .level = 0.6, .decay = 0.2, .duty = 0.5, .filter = Filter::Low, .cutFrom = 1500, .cutTo = 1500},
                                 {.wave = Wave::Square, .length = 0.2, .from = 117, .to = 111, .level = 0.6, .decay = 0.2, .duty = 0.5, .filter = Filter::Low, .cutFrom = 1500, .cutTo = 1500}}};
        t["snd_message"] = {0.14, Run({Note(12), Note(12)}, 0, 0.06, Layer{.wave = Wave::Triangle, .length = 0.045, .decay = 0.8})};
        t["snd_haahaa"] = {0.55, Run({0, 0, 0}, 0, 0.17, Layer{.wave = Wave::Saw, .length = 0.13, .from = 240, .to = 180, .attack = 0.02, .decay = 1,
                                                                 .filter = Filter::Band, .cutFrom = 900, .cutTo = 700, .q = 3})};
        t["snd_whistle"] = {0.45, {{.wave = Wave::Sine, .length = 0.45, .from = 1500, .to = 2500, .attack = 0.03, .decay = 0.7, .vibrato = 12, .depth = 0.02},
                                   {.wave = Wave::Noise, .length = 0.45, .level = 0.15, .decay = 0.7, .filter = Filter::Band, .cutFrom = 1500, .cutTo = 2500, .q = 6}}};
        // Loops: the running meter's beep, and the map's wind.
        t["snd_pmeter"] = {0.16, {{.wave = Wave::Square, .length = 0.08, .from = 1000, .to = 1000, .level = 0.6, .decay = 0.3, .duty = 0.5}}, true, 0.6};
        // Neither layer has an attack or a decay, as a level dropping to nothing would be heard at
        // each turn of the loop. The two bands glide in opposite directions, one opening while the
        // other closes.
        t["snd_wind"] = {4.0, {{.wave = Wave::Noise, .length = 4.0, .level = 0.9, .attack = 0, .decay = 0, .tremolo = 0.25, .swell = 0.2,
                                .filter = Filter::Band, .cutFrom = 350, .cutTo = 900, .q = 1.2},
                               {.wave = Wave::Noise, .length = 4.0, .level = 0.5, .attack = 0, .decay = 0, .tremolo = 0.5, .swell = 0.3,
                                .filter = Filter::Band, .cutFrom = 1400, .cutTo = 600, .q = 2.5}}, true, 0.5};
        return t;
    }();
    return table;
}

// A plain short blip of the name's own pitch, for sounds the table has no recipe for.
Effect Blip(const std::string& name) {
    uint32_t h = 2166136261u;
    // The characters are taken as unsigned, so a byte above 127 is not sign-extended into the
    // hash.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // One of 24 semitone steps, from 330 Hz to about 1246 Hz; different names can share a pitch.
    const double f = 330.0 * std::pow(2.0, double(h % 24) / 12.0);
    return {0.12, {{.wave = Wave::Triangle, .length = 0.12, .from = f, .to = f, .decay = 1.2}}};
}

// The correction that rounds off a wave's jump at phase 0 over one sample
// (dt, the phase a sample), so a square or a saw does not fold its
// overtones back down as whistles.
double Blep(double t, double dt) {
    // A pitch of 0 has no step to round, and dt is divided by below.
    if (dt <= 0) return 0;
    // Just after the jump: the correction runs from -1 at phase 0 up to 0 one sample later. A
    // square's 1 at phase 0 thus becomes 0, the middle of its jump from -1 to 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Just before the jump: it climbs from 0 towards 1, so both sides meet in the middle.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The layers summed into samples, -1 to 1.
std::vector<double> Render(const Effect& e, double seconds, uint32_t seed) {
    // Starts, lengths and attacks are scaled by this, while pitches, vibrato and tremolo stay in
    // true hertz. The jump asked for at 0.44 s instead of 0.22 s makes the same rise over twice
    // the time. The recipe's own length must not be 0.
    const double stretch = seconds / e.seconds;
    const size_t count = size_t(std::max(1.0, seconds * kRate));
    std::vector<double> mix(count);
    for (const Layer& l : e.layers) {
        const size_t first = size_t(l.start * stretch * kRate);
        const size_t span = size_t(std::max(1.0, l.length * stretch * kRate));
        double phase = 0, low = 0, band = 0;
        // Layers that start at different samples get different noise; those that start together
        // share one stream and differ only by their filters and envelopes.
        uint32_t noise = seed ^ (uint32_t(first) * 2654435761u);
        // A layer that reaches past the end is cut there, and one that starts beyond it adds
        // nothing.
        for (size_t i = 0; i < span && first + i < count; ++i) {
            const double u = double(i) / double(span);
            const double t = double(i) / kRate;
            // Equal times cover equal musical intervals: the jump from 280 to 760 Hz passes about
            // 461 Hz at its middle, not 520. The floor under the divisor keeps a starting pitch of
            // 0 from dividing by zero.
            double f = l.from * std::pow(l.to / std::max(l.from, 1e-9), u);
            if (l.depth > 0) f *= 1 + l.depth * std::sin(2 * kPi * l.vibrato * t);
            // The phase is summed step by step rather than worked out from time and pitch, so a
            // pitch that glides or wavers never makes the wave jump.
            phase += f / kRate;
            phase -= std::floor(phase);
            double v = 0;
            switch (l.wave) {
            case Wave::Sine: v = std::sin(2 * kPi * phase); break;
            case Wave::Square:
                // The square jumps twice a cycle: up at phase 0, and down at the duty point, which
                // the fmod shifts to phase 0 for Blep. The second correction is subtracted because
                // that jump goes down.
                v = (phase < l.duty ? 1 : -1) + Blep(phase, f / kRate) - Blep(std::fmod(phase + 1 - l.duty, 1.0), f / kRate);
                break;
            // Needs no correction: it is 1 at both ends of the cycle and so has no jump.
            case Wave::Triangle: v = 4 * std::fabs(phase - 0.5) - 1; break;
            case Wave::Saw: v = 2 * phase - 1 - Blep(phase, f / kRate); break;
            case Wave::Noise:
                // A linear congruential generator that relies on unsigned wrap-around. The next
                // line drops its low 8 bits, which are the least random, and maps the rest to -1
                // up to just under 1.
                noise = noise * 1664525u + 1013904223u;
                v = double(noise >> 8) / double(1u << 23) - 1;
                break;
            }
            if (l.filter != Filter::None) {
                // A state-variable filter whose centre glides with the layer.
                const double cut = l.cutFrom * std::pow(l.cutTo / l.cutFrom, u);
                // The cut is held to a sixth of the rate, 3675 Hz, where this factor reaches 1;
                // far higher values would make the filter run away. The spin stomp's 4000 Hz start
                // is therefore held there for about the first 7% of its layer.
                const double k = 2 * std::sin(kPi * std::min(cut, kRate / 6.0) / kRate);
                // The order of these three lines matters: high uses the last sample's low and
                // band, then band takes the new high and low the new band.
                const double high = v - low - band / l.q;
                band += k * high;
                low += k * band;
                v = l.filter == Filter::Low ? low : l.filter == Filter::High ? high : band;
            }
            // A straight rise from the layer's start. The test for 0 avoids 0 / 0 on the first
            // sample.
            double level = l.level * std::min(1.0, l.attack > 0 ? t / (l.attack * stretch) : 1.0);
            level *= l.decay > 0 ? std::pow(1 - u, l.decay) : 1.0;
            if (l.tremolo > 0) level *= 1 - l.swell + l.swell * std::cos(2 * kPi * l.tremolo * t);
            mix[first + i] += level * v;
        }
    }
    // Must come before the peak is measured, since blending two stretches changes the levels.
    if (e.loops) {
        // The last tenth fades out as the first fades in, so the loop has no seam.
        const size_t fade = count / 10;
        for (size_t i = 0; i < fade; ++i) {
            const double g = double(i) / double(fade);
            // The first sample becomes the one that followed the last sample kept, so the wave
            // runs on across the turn. By the end of the fade the start's own samples have taken
            // over.
            mix[i] = mix[i] * g + mix[count - fade + i] * (1 - g);
        }
        // The blended tail is dropped, so a loop comes out a tenth shorter than asked: the wind's
        // 4 s become 3.6 s.
        mix.resize(count - fade);
    } else {
        // A few milliseconds' fade at the end, so no effect stops with a click.
        const size_t fade = std::min<size_t>(count, kRate / 200);
        // Counts back from the end, so the last sample is exactly 0; the fade is 110 samples,
        // about 5 ms.
        for (size_t i = 0; i < fade; ++i) mix[count - 1 - i] *= double(i) / double(fade);
    }
    // Starts just above 0 so that a silent mix is not divided by zero.
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    // Each effect peaks at 0.7 of full scale times its gain: the running meter, at a gain of 0.6,
    // peaks at 0.42.
    for (double& v : mix) v *= 0.7 * e.gain / peak;
    return mix;
}

// Low byte first, as WAV wants whatever the machine's own byte order; bits above the lowest 16 are
// dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

} // namespace

// False does not mean silence: Art_Sound still gives such a name a blip.
bool Art_HasSoundRecipe(const std::string& name) { return Effects().count(name) != 0; }

std::vector<uint8_t> Art_Sound(const ManifestSound& s) {
    // Music yields no bytes at all, not even a header, so callers must expect an empty result.
    if (s.music) return {}; // streamed from its own file, played from its score
    auto it = Effects().find(s.name);
    // A copy, because Blip returns a temporary.
    const Effect e = it != Effects().end() ? it->second : Blip(s.name);
    // A length given with the sound wins over the recipe's, and either is capped at 5 s. The
    // recipe is squeezed into that time, not cut off.
    const double seconds = std::min(s.seconds > 0 ? s.seconds : e.seconds, 5.0);
    uint32_t seed = 2166136261u;
    for (unsigned char c : s.name) seed = (seed ^ c) * 16777619u;
    const std::vector<double> mix = Render(e, seconds, seed);

    std::vector<uint8_t> wav;
    const uint32_t data = uint32_t(mix.size()) * 2;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The size of everything after these first 8 bytes: 36 bytes of remaining header plus the
    // samples. One second is 22050 samples, so data is 44100 and this field 44136.
    Put32(wav, 36 + data);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put16(wav, 1); // PCM
    Put16(wav, 1); // mono
    Put32(wav, uint32_t(kRate));
    // Bytes per second, then bytes per sample frame and bits per sample: all three follow from
    // mono 16-bit and must change together with the format.
    Put32(wav, uint32_t(kRate) * 2);
    Put16(wav, 2);
    Put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, data);
    // The peak of 0.7 keeps the table's sounds well inside 16 bits, at most about 22937. The cast
    // through int16_t keeps negative samples in two's complement.
    for (double v : mix) Put16(wav, uint16_t(int16_t(std::lround(v * 32767))));
    return wav;
}
