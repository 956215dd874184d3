// Writers of the settings chunks: the general settings (GEN8) and the
// options (OPTN).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/Runner_Layout.h"

class CFormBuilder;

// The format versions a text description may give: those whose layouts the
// readers are told of, from the options' version word (read above 4) to the
// room order's last place of its own (14; later versions only repeat it).
constexpr int32_t FORMKIT_OLDEST_VERSION = 4;
constexpr int32_t FORMKIT_NEWEST_VERSION = 14;

struct FormGameHeader {
    uint8_t debuggerDisabled = 1;
    uint8_t version = GEN8_CURRENT_VERSION;
    std::string fileName = "game";
    std::string configName = "Default";
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    int32_t gameId = 0;
    uint32_t keptWords[GEN8_KEPT_WORD_COUNT] = {};
    std::string gameName = "game";
    int32_t width = GEN8_DEFAULT_WIDTH;
    int32_t height = GEN8_DEFAULT_HEIGHT;
    uint32_t flags = GEN8_DEFAULT_FLAGS;
    std::string displayName = "game";
    uint64_t kept104 = 0;
    uint64_t featureBits = GEN8_ALL_FEATURES;
    int32_t steamAppId = 0;
    std::vector<int32_t> roomOrder;
};

// Writes the fields the version holds, then the room order at its place.
void FormKit_WriteGEN8(CFormBuilder& builder, const FormGameHeader& header);

struct FormGameOptions {
    uint32_t words[OPTN_WORD_COUNT]; // by payload offset / 4; the engine's defaults at first
    std::vector<std::pair<std::string, std::string>> constants; // name, value text

    FormGameOptions();
    // Sets the word at payload offset (a multiple of 4 below 140).
    void Set(uint32_t offset, uint32_t value);
};

void FormKit_WriteOPTN(CFormBuilder& builder, const FormGameOptions& options);
