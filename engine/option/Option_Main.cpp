/*
 * Fills g_GameOptions either from the defaults or from the options chunk. Both ways pass a table
 * of words through ApplyWords, which also sets the switches that other modules keep for error
 * handling, then install the accessors through which the constants are read. Option_Load checks
 * the whole chunk before it changes anything, so a refused chunk leaves the earlier options in
 * force.
 */
#include "option/Option_Main.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Layout.h"
#include "runner/Runner_Wad.h"
#include "variable/Variable_List.h"

// Owns the constants array and the texts in it; FreeConstants releases both.
GameOptions g_GameOptions;

namespace {

bool s_inAWindow = false;

// Null becomes an empty text, so each constant has its own block to compare and to free.
char* CopyText(const char* text) {
    if (text == nullptr) text = "";
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

void FreeConstants() {
    for (int32_t i = 0; i < g_GameOptions.constantCount; ++i) {
        MEM_FREE(g_GameOptions.constants[i].name);
        MEM_FREE(g_GameOptions.constants[i].value);
    }
    MEM_FREE(g_GameOptions.constants);
    g_GameOptions.constants = nullptr;
    g_GameOptions.constantCount = 0;
}

// atoi's reading of a version text, without its overflow.
int32_t DecimalValue(const char* text) {
    // Reads leading digits and stops at the first other character: "12b" gives 12, "abc" gives 0.
    // Values out of range are clamped, so "3000000000" gives 2147483647.
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The words as a table of their defaults or read values, by offset / 4.
void ApplyWords(const uint32_t* w) {
    GameOptions& o = g_GameOptions;
    // Offsets are in bytes and the table is in words: offset 92 reads w[23]. Any value but 0 sets
    // a flag.
    auto flag = [w](uint32_t offset) { return w[offset / 4] != 0; };
    auto word = [w](uint32_t offset) { return static_cast<int32_t>(w[offset / 4]); };
    o.fullScreen = flag(OPTN_FULLSCREEN) && !s_inAWindow;
    o.kept4 = flag(4);
    o.newAudio = flag(OPTN_NEW_AUDIO);
    o.kept12 = flag(12);
    o.showCursor = flag(OPTN_SHOW_CURSOR);
    o.kept20 = word(20);
    o.kept24 = flag(24);
    o.kept28 = flag(28);
    o.windowColour = w[OPTN_WINDOW_COLOUR / 4];
    o.changeDisplayMode = flag(OPTN_CHANGE_DISPLAY);
    o.colourDepth = word(OPTN_COLOUR_DEPTH);
    o.resolution = word(OPTN_RESOLUTION);
    o.frequency = word(OPTN_FREQUENCY);
    o.kept52 = word(52);
    o.kept56 = word(56);
    o.altEnter = flag(OPTN_ALT_ENTER);
    o.kept64 = flag(64);
    o.kept68 = flag(68);
    o.kept72 = flag(72);
    o.kept76 = flag(76);
    o.kept80 = flag(80);
    o.kept84 = word(84);
    o.freeze = flag(OPTN_FREEZE);
    o.kept92 = flag(92);
    o.keptAddress = w[OPTN_ADDRESS / 4];
    o.kept108 = flag(108);
    o.kept112 = word(112);
    o.kept116 = flag(116);
    o.kept124 = flag(124);
    o.errorsFatal = flag(OPTN_ERRORS_FATAL);
    o.missingVariableError = flag(OPTN_MISSING_VARIABLES);
    o.kept136 = word(OPTN_VERSION_WORD);

    // The modules that act on these options keep their own switch.
    g_ErrorsFatal = o.errorsFatal ? 1 : 0;
    Variable_SetMissingIsError(o.missingVariableError);
}

int32_t OptionConstantCount() { return g_GameOptions.constantCount; }
const char* OptionConstantName(int32_t i) {
    return i >= 0 && i < g_GameOptions.constantCount ? g_GameOptions.constants[i].name : "";
}
const char* OptionConstantValue(int32_t i) {
    return i >= 0 && i < g_GameOptions.constantCount ? g_GameOptions.constants[i].value : "";
}

// The accessors look into g_GameOptions at each call, so they also serve a constants table that
// replaces this one.
void InstallConstants() {
    g_OptionConstants = {OptionConstantCount, OptionConstantName, OptionConstantValue};
}

} // namespace

// Read only when ApplyWords runs, so it must be set before the options are loaded; a later call
// leaves fullScreen as it is.
void Option_SetInAWindow(bool on) { s_inAWindow = on; }

void Option_SetDefaults() {
    FreeConstants();
    ApplyWords(OPTN_DEFAULT_WORDS);
    g_GameOptions.versionMajor = 0;
    g_GameOptions.versionMinor = 0;
    InstallConstants();
}

bool Option_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    CWadReader r(container, payloadOffset, payloadSize);
    const uint32_t at = payloadOffset;

    uint32_t words[OPTN_WORD_COUNT];
    for (int32_t i = 0; i < OPTN_WORD_COUNT; ++i) {
        words[i] = OPTN_DEFAULT_WORDS[i];
        uint32_t offset = static_cast<uint32_t>(i) * 4;
        // The three offsets named here keep their default words and are not read from the chunk.
        // The version word is read only when the header's version is above 4.
        bool read = offset != 96 && offset != 100 && offset != 120 &&
                    (offset != OPTN_VERSION_WORD || g_GameHeader.version > 4);
        if (read && !r.U32(at + offset, &words[i])) return false;
    }
    uint32_t address;
    // Read for its check alone: keptAddress is set from the words table, not from this value.
    if (!r.Offset(at + OPTN_ADDRESS, 0, &address)) return false;
    uint32_t count;
    if (!r.U32(at + OPTN_CONSTANT_COUNT, &count)) return false;
    // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass.
    if (uint64_t(count) * OPTN_CONSTANT_BYTES > payloadSize - OPTN_CONSTANTS) {
        return Wad_Refuse(at + OPTN_CONSTANT_COUNT, "%u constants do not fit the chunk", count);
    }
    // Every text is checked before anything changes.
    std::vector<const char*> texts(size_t(count) * 2);
    // Each constant has two text offsets, name then value: constant 3 uses entries 6 and 7, at 24
    // and 28 bytes past OPTN_CONSTANTS.
    for (uint32_t i = 0; i < count * 2; ++i) {
        if (!r.String(at + OPTN_CONSTANTS + 4 * i, &texts[i])) return false;
    }

    ApplyWords(words);
    FreeConstants();
    // Without version constants in the chunk both numbers stay 0, rather than keeping those of an
    // earlier load.
    g_GameOptions.versionMajor = 0;
    g_GameOptions.versionMinor = 0;
    if (count > 0) {
        g_GameOptions.constants =
            static_cast<GameOptionConstant*>(MEM_ALLOC(sizeof(GameOptionConstant) * count, true));
    }
    for (uint32_t i = 0; i < count; ++i) {
        GameOptionConstant& c = g_GameOptions.constants[i];
        c.name = CopyText(texts[2 * i]);
        c.value = CopyText(texts[2 * i + 1]);
        // The count rises only after an entry has both texts, so it never covers an unfilled one.
        // If a version name comes twice, the later value wins.
        g_GameOptions.constantCount = static_cast<int32_t>(i + 1);
        if (std::strcmp(c.name, "VersionMajor") == 0) g_GameOptions.versionMajor = DecimalValue(c.value);
        if (std::strcmp(c.name, "VersionMinor") == 0) g_GameOptions.versionMinor = DecimalValue(c.value);
    }
    InstallConstants();
    return true;
}

// Releases only the constants; the other options keep their values.
void Option_Free() { FreeConstants(); }
