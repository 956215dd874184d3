// The game's options, read from the container's OPTN chunk. Most words are
// kept and not used; defaults hold until an OPTN chunk is read.
#pragma once

#include <cstdint>

struct ContainerView;

struct GameOptionConstant {
    char* name;  // memory-manager copies; a missing text is copied as ""
    char* value;
};

struct GameOptions {
    bool fullScreen;           // forced off by "-inawindow"; not used (full screen is a header flag)
    bool kept4;
    bool newAudio;             // SOND and AUDO go to the new audio system
    bool kept12;
    bool showCursor;
    int32_t kept20;
    bool kept24, kept28;
    uint32_t windowColour;
    bool changeDisplayMode;    // set the display mode at start-up
    int32_t colourDepth;       // 1: 16 bits, 2: 32 bits
    int32_t resolution;        // 1 .. 6
    int32_t frequency;         // 1 .. 5
    int32_t kept52, kept56;
    bool altEnter;             // Alt+Enter switches full screen
    bool kept64, kept68, kept72, kept76, kept80;
    int32_t kept84;
    bool freeze;               // no step while the window is not active
    bool kept92;
    uint32_t keptAddress;      // a container offset, 0 for none
    bool kept108;
    int32_t kept112;
    bool kept116;
    bool kept124;
    bool errorsFatal;          // every run-time error is fatal
    bool missingVariableError; // reading an unset variable fails
    int32_t kept136;           // read above format version 4
    int32_t constantCount;
    GameOptionConstant* constants; // memory-manager block, null when none
    int32_t versionMajor;      // from the constants "VersionMajor" and "VersionMinor"
    int32_t versionMinor;
};

extern GameOptions g_GameOptions;

// Every option back to its default; the constants are freed.
void Option_SetDefaults();
// The OPTN chunk reader. False (with the container's refusal recorded) when
// the chunk or a constant's text does not lie inside the container.
bool Option_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Frees the constants (shutdown).
void Option_Free();

// "-inawindow": the full-screen word is read as off.
void Option_SetInAWindow(bool on);
