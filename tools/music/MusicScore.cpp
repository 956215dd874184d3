/*
 * Turns the text of a piece into a MusicScore, one line at a time, and throws MusicScoreError at
 * the first fault. Loading reads the file whole and hands its text to the parser, whose Reader
 * carries the piece's name and current line into each message. A voice line opens a voice, and the
 * note lines after it append to that newest voice, so notes can't come first. Tempo, steps and
 * loop lines may stand anywhere. Once the text ends, the checks on the whole piece run: a tempo,
 * at least one voice, and voices of one equal, non-zero length.
 */
#include "MusicScore.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Reader {
    std::string name;
    int32_t line = 0;

    [[noreturn]] void Fail(const std::string& why) const {
        throw MusicScoreError(name + (line > 0 ? ":" + std::to_string(line) : "") + ": " + why);
    }

    int32_t Number(const std::string& text, int32_t low, int32_t high, const char* what) const {
        size_t used = 0;
        int32_t v = 0;
        try {
            v = std::stoi(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole word must be used up: "12x" stops after 2 of 3 characters and fails. Text that
        // isn't a number, or is too large for an int, arrives here with used at 0.
        if (used == 0 || used != text.size() || v < low || v > high)
            Fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + text + "\"");
        return v;
    }

    // A pitched note's MIDI key: letter, accidentals, octave (c4 = 60).
    int32_t Pitch(const std::string& t) const {
        // Semitones above c, indexed from a, since octaves turn over at c and not at a.
        static const int32_t kLetter[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        if (t.empty() || t[0] < 'a' || t[0] > 'g') Fail("\"" + t + "\" is not a note");
        int32_t key = kLetter[t[0] - 'a'];
        size_t i = 1;
        // The first letter is already taken, so a "b" here is a flat: "bb3" gives 11 - 1 + 48 =
        // 58.
        for (; i < t.size() && (t[i] == '#' || t[i] == 'b'); ++i) key += t[i] == '#' ? 1 : -1;
        if (i == t.size()) Fail("note \"" + t + "\" has no octave");
        const int32_t octave = Number(t.substr(i), 0, 9, "an octave");
        key += (octave + 1) * 12;
        // The octave's range alone isn't enough: g9 is 127, but g#9 would be 128.
        if (key < 0 || key > 127) Fail("note \"" + t + "\" is outside the MIDI range");
        return key;
    }

    int32_t Drum(const std::string& t) const {
        static const std::map<std::string, int32_t> kDrums = {
            {"k", 36}, {"s", 38}, {"h", 42}, {"o", 46}, {"c", 49}, {"y", 51},
            {"t", 45}, {"m", 48}, {"p", 39}, {"b", 70}};
        auto it = kDrums.find(t);
        if (it == kDrums.end()) Fail("\"" + t + "\" is not a drum (k s h o c y t m p b)");
        return it->second;
    }
};

// A comment starts with a "#" that begins a word; one inside a note is a sharp.
size_t CommentAt(const std::string& line) {
    // The cast matters, as isspace is undefined for negative char values.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return i;
    return std::string::npos;
}

// Appends one line of notes to the voice. The length is the caller's, so a ":8" holds for later
// notes and lines until changed.
void ReadNotes(const Reader& r, MusicVoice& v, std::istringstream& in, int32_t& length) {
    std::vector<MusicNote> line;
    int32_t lineSteps = 0;
    std::string token;
    while (in >> token) {
        std::string body = token;
        const size_t colon = token.find(':');
        if (colon != std::string::npos) {
            body = token.substr(0, colon);
            length = r.Number(token.substr(colon + 1), 1, 1024, "a length");
        }
        MusicNote n;
        n.start = lineSteps;
        n.length = length;
        if (body != "r") {
            std::stringstream parts(body);
            std::string part;
            while (std::getline(parts, part, '+')) n.keys.push_back(v.drums ? r.Drum(part) : r.Pitch(part));
            if (n.keys.empty()) r.Fail("an empty note");
        }
        lineSteps += length;
        if (!n.keys.empty()) line.push_back(std::move(n));
    }
    // Starts were counted from the line's beginning; here they move to where the voice had ended.
    for (MusicNote& n : line) {
        n.start += v.steps;
        v.notes.push_back(std::move(n));
    }
    v.steps += lineSteps;
}

} // namespace

MusicScore MusicScore_Parse(const std::string& text, const std::string& name) {
    MusicScore score;
    Reader r{name};
    std::istringstream lines(text);
    std::string raw;
    bool tempo = false;
    // In force until a note changes it, also from one pass of a repeated line to the next; each
    // new voice starts again at 4.
    int32_t length = 4;
    while (std::getline(lines, raw)) {
        ++r.line;
        // Without a comment the position is npos, and substr keeps the whole line.
        const std::string content = raw.substr(0, CommentAt(raw));
        std::istringstream in(content);
        std::string word;
        if (!(in >> word)) continue;
        int32_t times = 1;
        if (word.size() > 1 && word.back() == '*') {
            times = r.Number(word.substr(0, word.size() - 1), 1, 256, "a repeat count");
            if (!(in >> word) || word != "|") r.Fail("a repeat count stands before a line of notes \"| ...\"");
        }
        if (word == "|") {
            if (score.voices.empty()) r.Fail("notes before any voice");
            const std::string rest = content.substr(content.find('|') + 1);
            for (int32_t i = 0; i < times; ++i) {
                // Each pass needs a fresh stream, because the one before was read to its end.
                std::istringstream notes(rest);
                ReadNotes(r, score.voices.back(), notes, length);
            }
        } else if (word == "tempo") {
            // A missing value leaves the word empty, which Number rejects.
            std::string v;
            in >> v;
            score.tempo = r.Number(v, 20, 400, "the tempo");
            tempo = true;
        } else if (word == "steps") {
            std::string v;
            in >> v;
            score.stepsPerBeat = r.Number(v, 1, 48, "steps a beat");
        } else if (word == "loop") {
            std::string v;
            in >> v;
            if (v != "yes" && v != "no") r.Fail("loop is yes or no");
            score.loop = v == "yes";
        } else if (word == "voice") {
            MusicVoice v;
            if (!(in >> v.name)) r.Fail("a voice needs a name");
            bool program = false;
            std::string option;
            while (in >> option) {
                const size_t eq = option.find('=');
                const std::string key = option.substr(0, eq), value = eq == std::string::npos ? "" : option.substr(eq + 1);
                if (key == "drums" && eq == std::string::npos) v.drums = true;
                else if (key == "program") v.program = r.Number(value, 0, 127, "the program"), program = true;
                else if (key == "volume") v.volume = r.Number(value, 0, 127, "the volume");
                else if (key == "pan") v.pan = r.Number(value, 0, 127, "the pan");
                else if (key == "velocity") v.velocity = r.Number(value, 1, 127, "the velocity");
                else r.Fail("unknown voice option \"" + option + "\"");
            }
            if (!program && !v.drums) r.Fail("voice " + v.name + " needs program=P or drums");
            score.voices.push_back(std::move(v));
            length = 4;
        } else {
            r.Fail("unknown line \"" + word + "\"");
        }
    }
    r.line = 0; // what follows is the whole piece's
    if (!tempo) r.Fail("no tempo");
    if (score.voices.empty()) r.Fail("no voices");
    score.steps = score.voices.front().steps;
    for (const MusicVoice& v : score.voices)
        if (v.steps != score.steps)
            r.Fail("voice " + v.name + " lasts " + std::to_string(v.steps) + " steps, voice " +
                   score.voices.front().name + " " + std::to_string(score.steps));
    if (score.steps == 0) r.Fail("the piece has no length");
    return score;
}

MusicScore MusicScore_Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MusicScoreError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // For a path without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return MusicScore_Parse(text.str(), name);
}
