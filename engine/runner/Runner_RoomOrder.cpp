/*
 * Copies the room order out of the GEN8 payload into g_RoomOrder and answers the first, last and
 * neighbour queries by scanning it. The array is resized only after the whole list is known to
 * fit, so a refused payload leaves the earlier order in place.
 */
#include "runner/Runner_RoomOrder.h"

#include "base/EngineGlobals.h"
#include "runner/Runner_Layout.h"
#include "runner/Runner_Wad.h"

cARRAY_STRUCTURE<int32_t> g_RoomOrder;

namespace {

EngineGlobalsPlug s_plug(ENGINE_GLOBALS_ROOM_ORDER, nullptr, RoomOrder_Free);

} // namespace

bool RoomOrder_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    CWadReader r(container, payloadOffset, payloadSize);
    uint8_t version;
    if (!r.U8(payloadOffset + GEN8_VERSION, &version)) return false;
    // For version 13 the count stands at payload byte 124 and the first index at 128.
    const uint32_t at = payloadOffset + Gen8_RoomOrderOffset(version);
    uint32_t count;
    if (!r.U32(at, &count)) return false;
    // The product is taken in 64 bits: a count of 0x40000001 would wrap to 4 bytes in 32.
    if (!r.Check(at + 4, uint64_t(count) * 4, "the room order")) return false;
    const uint8_t* indices = container.base + at + 4;
    g_RoomOrder.SetLength(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) g_RoomOrder[static_cast<int32_t>(i)] = static_cast<int32_t>(Wad_Get32(indices + 4 * i));
    return true;
}

int32_t RoomOrder_Count() { return g_RoomOrder.GetLength(); }

int32_t RoomOrder_First() { return g_RoomOrder.GetLength() > 0 ? g_RoomOrder[0] : -1; }

int32_t RoomOrder_Last() {
    int32_t n = g_RoomOrder.GetLength();
    return n > 0 ? g_RoomOrder[n - 1] : -1;
}

int32_t RoomOrder_Previous(int32_t room) {
    int32_t n = g_RoomOrder.GetLength();
    for (int32_t i = 1; i < n; ++i) {
        if (g_RoomOrder[i] == room) return g_RoomOrder[i - 1];
    }
    return -1;
}

int32_t RoomOrder_Next(int32_t room) {
    int32_t n = g_RoomOrder.GetLength();
    // Scans from the end, so a repeated room counts at its last place that has a follower: in 3,
    // 5, 3, 7 the room after 3 is 7.
    for (int32_t i = n - 2; i >= 0; --i) {
        if (g_RoomOrder[i] == room) return g_RoomOrder[i + 1];
    }
    return -1;
}

void RoomOrder_Free() { g_RoomOrder.SetLength(0); }
