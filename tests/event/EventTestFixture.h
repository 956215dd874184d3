// A fresh engine for each case: an empty object table, a room of our own,
// handlers that are C++ lambdas run through the code executor, sprites in
// the sprite table built from text pictures, and the error console caught.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_Error.h"
#include "io/IO_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Events.h"
#include "run/Run_State.h"
#include "sprite/SpriteTestSupport.h"

using Handler = std::function<void(Instance* self, Instance* other)>;

// Sets up a bare engine around each test and takes it down again, so a test only builds objects,
// attaches handlers and runs a phase. On gives an object a CCode that serves purely as a key: the
// executor installed in SetUp looks it up in handlers and calls the lambda found there. Handlers
// usually append to log, which the test compares with the order it expects. The executor captures
// nothing, so it reaches the running test through the static s_fixture, and only one fixture can
// be live at a time.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Event_Init();
        Run_Events_Reset();
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        room = new Room();
        Instance_SetCurrentRoom(room);
        s_fixture = this;
        savedExecutor = g_CodeExecutor;
        // Code without an entry in the map does nothing and still reports success, so it never
        // looks like a failed script.
        g_CodeExecutor.executeChecked = [](Instance* self, Instance* other, CCode* code, Value*) {
            auto it = s_fixture->handlers.find(code);
            if (it != s_fixture->handlers.end()) it->second(self, other);
            return true;
        };
        savedConsole = OutputConsole;
        errors = std::make_unique<TErrStreamConsole>();
        OutputConsole = errors.get();
        g_ShowErrors = 0;
        g_ErrorAbort = 0;
        g_RunState.roomRequest = ROOM_REQUEST_NONE;
        std::memset(&g_InputState, 0, sizeof g_InputState);
    }
    void TearDown() override {
        // Both lists are emptied while the room still exists and is current; the current room is
        // then cleared before the delete so that it never dangles.
        Room_ClearActiveInstances(room);
        Room_ClearDeactivatedInstances(room);
        Instance_SetCurrentRoom(nullptr);
        delete room;
        room = nullptr;
        Sprite_DeleteAll();
        ObjectLists_Free();
        Run_Events_Reset();
        Event_End();
        Event_SetRoomRequestSource(nullptr);
        Object_End();
        g_CodeExecutor = savedExecutor;
        // Must come before errors.reset(), or OutputConsole would point at a destroyed console.
        OutputConsole = savedConsole;
        errors.reset();
        g_ShowErrors = 1;
        g_ErrorAbort = 0;
        s_fixture = nullptr;
        EngineGlobals_Shutdown();
    }

    // A new object whose parent index is parent (-1 none).
    GameObject* MakeObject(int32_t parent = -1, int32_t sprite = -1) {
        GameObject* obj = Object_GetByIndex(Object_Add());
        obj->m_parent = parent;
        obj->m_sprite = sprite;
        // The parent is stored only as an index, so the links have to be worked out again once it
        // is set.
        Object_LinkParents();
        return obj;
    }

    // Gives obj a handler for (type, subType); the lists are rebuilt.
    void On(GameObject* obj, int32_t type, int32_t subType, Handler handler) {
        auto* code = new CCode("handler", false); // the object owns it
        handlers[code] = std::move(handler);
        obj->MakeEvent(type, subType)->m_code = code;
        ObjectLists_Build();
    }

    // A handler that logs "<name>:<instance id>".
    Handler Log(const std::string& name) {
        // The name is captured by value because the handler runs long after the caller's string is
        // gone.
        return [this, name](Instance* self, Instance*) { log.push_back(name + ":" + std::to_string(self->id)); };
    }

    Instance* Add(GameObject* obj, float x = 0, float y = 0) { return Room_AddInstance(room, x, y, obj->m_index); }

    // A sprite in the sprite table whose frame mask is the picture.
    int32_t MakeSprite(const spritetest::Picture& mask, bool precise = true, int32_t xorigin = 0, int32_t yorigin = 0) {
        spritetest::SpriteRecord r;
        r.masks = {mask};
        r.precise = precise ? 1 : 0;
        r.xorigin = xorigin;
        r.yorigin = yorigin;
        // The edges are inclusive: a picture 4 cells wide gets right = 3. The width is taken from
        // the first row, so the mask needs at least one.
        r.right = int32_t(mask[0].size()) - 1;
        r.bottom = int32_t(mask.size()) - 1;
        auto bytes = std::make_unique<spritetest::ContainerBuilder>();
        uint32_t at = spritetest::AppendSprite(*bytes, r);
        struct Load {
            spritetest::ContainerBuilder* bytes;
            uint32_t at;
        } load{bytes.get(), at};
        // Moving the pointer leaves the builder at the same heap address, so load.bytes stays
        // valid. The fixture then keeps the bytes until after TearDown has deleted the sprites.
        spriteBytes.push_back(std::move(bytes));
        return Sprite_Add(
            [](CSprite* s, void* user) {
                auto* l = static_cast<Load*>(user);
                return s->LoadFromChunk(l->bytes->View(), l->at);
            },
            &load);
    }

    static inline EventTest* s_fixture = nullptr;
    Room* room = nullptr;
    std::map<CCode*, Handler> handlers;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<spritetest::ContainerBuilder>> spriteBytes;
    CodeExecutor savedExecutor{};
    tagIConsole* savedConsole = nullptr;
    std::unique_ptr<TErrStreamConsole> errors;
    // Building a std::string from a null pointer is undefined, hence the check.
    std::string Errors() const { return errors->Text() ? errors->Text() : ""; }
};
