// Rooms for tests: a fresh engine per case with a few objects, and ROOM
// chunks written by formkit and read back through the engine's reader.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FormKit.h"
#include "FormKit_Rooms.h"
#include "base/BlockCountCheck.h"
#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_RoomOrder.h"
#include "runner/Runner_Wad.h"

namespace roomtest {

// Code entries come as indices while one of these lives.
struct IndexedCode {
    CodeEntrySource saved = g_CodeEntrySource;
    IndexedCode() {
        g_CodeEntrySource.hasBytecode = [] { return true; };
        g_CodeEntrySource.entry = [](int32_t, CodeEntryInfo*) { return false; };
    }
    ~IndexedCode() { g_CodeEntrySource = saved; }
};

class RoomTest : public BlockCountCheck {
protected:
    void SetUp() override {
        BlockCountCheck::SetUp();
        EngineGlobals_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        Room_SetTileIdCounter(10000000);
        savedVersion = g_GameHeader.version;
        g_GameHeader.version = GEN8_CURRENT_VERSION;
        g_RoomHooks = RoomHooks{};
        Wad_ClearError();
    }
    void TearDown() override {
        Room_Shutdown();
        RoomState_Clear();
        g_RoomHooks = RoomHooks{};
        g_GameHeader.version = savedVersion;
        Object_End();
        EngineGlobals_Shutdown();
        bytes.clear();
        bytes.shrink_to_fit();
        BlockCountCheck::TearDown();
    }

    // An object of the given depth; its index.
    static int32_t MakeObject(int32_t depth = 0) {
        int32_t index = Object_Add();
        Object_GetByIndex(index)->m_depth = depth;
        return index;
    }

    // Writes the rooms and reads the ROOM chunk back into the table.
    bool Load(const std::vector<FormRoom>& rooms, uint8_t version = GEN8_CURRENT_VERSION) {
        CFormBuilder builder;
        FormKit_WriteROOM(builder, rooms, version);
        bytes = builder.Build();
        payload = builder.PayloadOffset("ROOM");
        g_GameHeader.version = version;
        return LoadBytes();
    }
    bool LoadBytes() {
        ContainerView view{bytes.data(), uint32_t(bytes.size())};
        uint32_t size = Wad_Get32(bytes.data() + payload - 4);
        return Room_Load(view, payload, size);
    }
    // The offset of room k's record.
    uint32_t Record(int32_t k) const { return Wad_Get32(bytes.data() + payload + 4 + 4 * uint32_t(k)); }
    void Poke(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + uint32_t(i)] = uint8_t(v >> (8 * i));
    }

    static std::vector<int32_t> ActiveIds(const Room& room) {
        std::vector<int32_t> ids;
        for (Instance* i = room.active.head; i != nullptr; i = i->next) ids.push_back(i->id);
        return ids;
    }
    static std::vector<int32_t> PlacedIds(const Room& room) {
        return std::vector<int32_t>(room.placedIds.items, room.placedIds.items + room.placedIds.GetLength());
    }

    std::vector<uint8_t> bytes;
    uint32_t payload = 0;
    uint8_t savedVersion = 0;
};

} // namespace roomtest
