// The game's music as plain text: a piece's tempo, whether it loops, and its
// voices, each a General MIDI instrument and lines of notes.
//
//   # a comment (a "#" that begins a word)
//   tempo 120            beats a minute
//   steps 4              steps a beat (4: a step is a sixteenth note)
//   loop yes|no          a loop joins its end to its start; else it rings out
//   voice NAME program=P [drums] [volume=V] [pan=P] [velocity=V]
//   | c4:4 e4 g4:8 r:4   notes of the last voice named
//   4* c2:2 g2           this line four times over
//
// A note is a name and octave (c4 is middle C; c#4, db4), "r" a rest, notes
// joined by "+" a chord; ":N" gives its length in steps, kept for the notes
// after it. A drums voice names its sounds: k kick, s snare, h closed hat,
// o open hat, c crash, y ride, t low tom, m mid tom, p clap, b shaker. Every
// voice of a piece lasts as long as the others.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct MusicNote {
    int32_t start = 0;           // in steps from the piece's start
    int32_t length = 0;          // in steps
    std::vector<int32_t> keys;   // MIDI keys sounding together
};

struct MusicVoice {
    std::string name;
    int32_t program = 0;         // General MIDI program, 0 to 127
    bool drums = false;          // on the percussion channel
    int32_t volume = 100;        // channel volume, 0 to 127
    int32_t pan = 64;            // 0 left, 64 centre, 127 right
    int32_t velocity = 96;       // 1 to 127
    std::vector<MusicNote> notes;
    int32_t steps = 0;           // the voice's whole length
};

struct MusicScore {
    double tempo = 120.0;
    int32_t stepsPerBeat = 4;
    bool loop = true;
    std::vector<MusicVoice> voices;
    int32_t steps = 0;           // the piece's length, shared by every voice

    double Seconds() const { return steps * 60.0 / (tempo * stepsPerBeat); }
    double StepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
};

struct MusicScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a score's text; a fault names its line ("name:line: ..."), or
// only the name when it is the whole piece's ("name: no tempo").
MusicScore MusicScore_Parse(const std::string& text, const std::string& name);
MusicScore MusicScore_Load(const std::string& path);
