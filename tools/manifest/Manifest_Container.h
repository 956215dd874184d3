// The game's container from its manifest: generated art and sound on
// texture pages and in AUDO, every resource at its manifest index, and the
// rooms as formkit text (each room's size, view, colour and placed
// instances, then the lines of its own room file: layers, tiles, ASCII maps).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"

class CFormBuilder;

struct ManifestBuild {
    std::string gameName = "Vortane";
    int32_t width = 432, height = 240; // the game's view
    std::set<int32_t> listedCodes;     // code numbers the code table fills
    std::map<std::string, std::string> roomTexts; // by room name: formkit room lines
    std::string glyphFont; // the TrueType file sprite fonts are drawn from; "" none
    // By shader name: its GLSL fragment text; a shader without one draws its
    // image unchanged. Every shader has the same vertex stage.
    std::map<std::string, std::string> shaderFragments;
    bool operator==(const ManifestBuild&) const = default;
};

// The rooms section of formkit text for the manifest's rooms. A placed
// record stands at its ORDER in its room's list, the room file's own
// instances (map cells and runs, instance lines) filling the other places.
std::string Manifest_RoomText(const Manifest& m, const ManifestBuild& build);

// The container's bytes; throws FormKitError naming what it cannot build.
// Events, scripts and creation codes carry their code only when the code
// table lists its number, so a container never names a code the program
// lacks. The generated art and sound are made once a process for as long as
// the manifest's sprites, backgrounds, fonts and sounds and the glyph font
// stay the same, and the last container is kept for as long as all its
// inputs do.
std::vector<uint8_t> Manifest_BuildContainer(const Manifest& m, const ManifestBuild& build);

// The sounds as SOND, in order, each with its generated WAVE file in AUDO.
void Manifest_WriteSounds(CFormBuilder& b, const std::vector<ManifestSound>& sounds);
