/*
 * Writes the general settings (GEN8) and the options (OPTN). GEN8 is a block of fields set by
 * offset, where the format version decides which exist, followed by the room order. OPTN is a
 * plain run of words followed by the constants; FormGameOptions starts from default words, which
 * Set can change before writing.
 */
#include "FormKit_Settings.h"

#include <cstring>

#include "FormKit.h"

void FormKit_WriteGEN8(CFormBuilder& builder, const FormGameHeader& h) {
    CFormChunk& c = builder.Chunk("GEN8");
    if (c.Here() != 0) throw FormKitError("GEN8 is written twice");
    const uint8_t v = h.version;
    const uint32_t order = Gen8_RoomOrderOffset(v);
    auto has = [v](uint32_t offset, uint32_t width) { return Gen8_HasField(v, offset, width); };

    // The block must exist before the setters below can fill it by offset; bytes that none of them
    // sets stay 0.
    c.Zeros(order);
    c.SetU8(GEN8_DEBUGGER_DISABLED, h.debuggerDisabled);
    c.SetU8(GEN8_VERSION, v);
    c.SetString(GEN8_FILE_NAME, h.fileName);
    c.SetString(GEN8_CONFIG_NAME, h.configName);
    c.SetU32(GEN8_LAST_INSTANCE_ID, static_cast<uint32_t>(h.lastInstanceId));
    c.SetU32(GEN8_LAST_TILE_ID, static_cast<uint32_t>(h.lastTileId));
    c.SetU32(GEN8_GAME_ID, static_cast<uint32_t>(h.gameId));
    // Kept word i lies 4 * i bytes after the first, and each is checked on its own, so a version
    // may hold just some of them.
    for (int32_t i = 0; i < GEN8_KEPT_WORD_COUNT; ++i) {
        uint32_t offset = GEN8_KEPT_WORDS + 4 * uint32_t(i);
        if (has(offset, 4)) c.SetU32(offset, h.keptWords[i]);
    }
    if (has(GEN8_GAME_NAME, 4)) c.SetString(GEN8_GAME_NAME, h.gameName);
    if (has(GEN8_WIDTH, 4)) c.SetU32(GEN8_WIDTH, static_cast<uint32_t>(h.width));
    if (has(GEN8_HEIGHT, 4)) c.SetU32(GEN8_HEIGHT, static_cast<uint32_t>(h.height));
    if (has(GEN8_FLAGS, 4)) c.SetU32(GEN8_FLAGS, h.flags);
    if (has(GEN8_DISPLAY_NAME, 4)) c.SetString(GEN8_DISPLAY_NAME, h.displayName);
    if (has(GEN8_KEPT_104, 8)) c.SetU64(GEN8_KEPT_104, h.kept104);
    if (has(GEN8_FEATURE_BITS, 8)) c.SetU64(GEN8_FEATURE_BITS, h.featureBits);
    if (has(GEN8_STEAM_APP_ID, 4)) c.SetU32(GEN8_STEAM_APP_ID, static_cast<uint32_t>(h.steamAppId));

    // Appended right after the zeroed block, which puts the count at the offset held in order.
    c.U32(static_cast<uint32_t>(h.roomOrder.size()));
    for (int32_t room : h.roomOrder) c.I32(room);
}

FormGameOptions::FormGameOptions() { std::memcpy(words, OPTN_DEFAULT_WORDS, sizeof(words)); }

void FormGameOptions::Set(uint32_t offset, uint32_t value) {
    // Offset 8 sets words[2]. Offset 6 falls between words and is refused, as is one past the last
    // word; words is then unchanged.
    if (offset % 4 != 0 || offset / 4 >= uint32_t(OPTN_WORD_COUNT)) {
        throw FormKitError("no option word at offset " + std::to_string(offset));
    }
    words[offset / 4] = value;
}

void FormKit_WriteOPTN(CFormBuilder& builder, const FormGameOptions& o) {
    CFormChunk& c = builder.Chunk("OPTN");
    if (c.Here() != 0) throw FormKitError("OPTN is written twice");
    for (uint32_t word : o.words) c.U32(word);
    c.U32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
        c.String(name);
        c.String(value);
    }
}
