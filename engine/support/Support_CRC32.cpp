#include "support/Support_CRC32.h"

namespace {

uint32_t g_crcTable[256];
bool g_crcBuilt = false;

inline uint32_t Step(uint32_t h, uint8_t b) { return (h >> 8) ^ g_crcTable[(h ^ b) & 0xFFu]; }

// Maps may be used before start-up has run (tests, static tables), so the
// table builds itself on first use too.
inline void EnsureTable() {
    if (!g_crcBuilt) CRC32_BuildTable();
}

} // namespace

void CRC32_BuildTable() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        g_crcTable[i] = c;
    }
    g_crcBuilt = true;
}

uint32_t CRC32_HashString(const char* text) {
    EnsureTable();
    uint32_t h = 0xFFFFFFFFu;
    if (text == nullptr) return h;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p) h = Step(h, *p);
    return h;
}

uint32_t CRC32_HashBytes(const void* data, int32_t length) {
    EnsureTable();
    uint32_t h = 0xFFFFFFFFu;
    if (data == nullptr || length <= 0) return h;
    const auto* p = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < length; ++i) h = Step(h, p[i]);
    return h;
}
