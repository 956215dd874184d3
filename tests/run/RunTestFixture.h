// A fresh engine for each case: rooms made at run time in the room table,
// objects whose handlers are C++ lambdas run through the code executor, a
// scripted microsecond clock, and hooks that log what the step reaches.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/BlockCountCheck.h"
#include "base/Common.h"
#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Events.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_RoomOrder.h"

using Handler = std::function<void(Instance* self, Instance* other)>;

// The clock tests drive: sleeps and message pumps move it on, nothing else.
struct FakeClock {
    static inline int64_t now = 0;
    static inline int64_t slept = 0; // microseconds asked of the system sleep
    static void Install() {
        now = 1000000;
        slept = 0;
        TimingClock c{[](int64_t* f) {
                          *f = 1000000;
                          return true;
                      },
                      [] { return now; }, [] { return static_cast<uint32_t>(now / 1000); },
                      [](uint32_t ms) {
                          now += int64_t(ms) * 1000;
                          slept += int64_t(ms) * 1000;
                      }};
        Timing_SetClock(&c);
        Timing_SetMessagePump([] { ++now; });
        Timing_Init();
    }
    static void Remove() {
        Timing_SetClock(nullptr);
        Timing_SetMessagePump(nullptr);
        Timing_Init();
    }
};

class RunTest : public BlockCountCheck {
public:
    void SetUp() override {
        BlockCountCheck::SetUp();
        EngineGlobals_Init();
        Object_Init();
        Room_Init();
        Event_Init();
        Run_Events_Reset();
        Run_State_Reset();
        Run_Loop_Reset();
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        FakeClock::Install();
        Run_SetPacing(true);
        s_fixture = this;
        savedExecutor = g_CodeExecutor;
        g_CodeExecutor.executeChecked = [](Instance* self, Instance* other, CCode* code, Value*) {
            auto it = s_fixture->handlers.find(code);
            if (it != s_fixture->handlers.end()) it->second(self, other);
            return true;
        };
        savedConsole = OutputConsole;
        errors = std::make_unique<TErrStreamConsole>();
        OutputConsole = errors.get();
        Event_SetRoomRequestSource([] { return g_RunState.roomRequest; });
    }
    void TearDown() override {
        EndGame();
        Run_Room_Reset();
        Run_Loop_Reset();
        RoomState_Clear();
        Room_Shutdown();
        ObjectLists_Free();
        Run_Events_Reset();
        Event_End();
        Event_SetRoomRequestSource(nullptr);
        Object_End();
        for (CCode* c : codes) delete c;
        codes.clear();
        g_CodeExecutor = savedExecutor;
        OutputConsole = savedConsole;
        errors.reset();
        Run_State_Free();
        s_fixture = nullptr;
        FakeClock::Remove();
        EngineGlobals_Shutdown();
        BlockCountCheck::TearDown();
    }

    GameObject* MakeObject(bool persistent = false) {
        GameObject* obj = Object_GetByIndex(Object_Add());
        if (persistent) obj->m_flags |= OBJECT_FLAG_PERSISTENT;
        return obj;
    }
    // A code object run as handler; the fixture frees it unless the object
    // whose event it becomes does.
    CCode* Code(Handler handler, bool kept = true) {
        auto* code = new CCode("handler", false);
        if (kept) codes.push_back(code);
        handlers[code] = std::move(handler);
        return code;
    }
    void On(GameObject* obj, int32_t type, int32_t subType, Handler handler) {
        obj->MakeEvent(type, subType)->m_code = Code(std::move(handler), false);
    }
    // A handler that logs "<name>:<instance id>".
    Handler Log(const std::string& name) {
        return [this, name](Instance* self, Instance*) { log.push_back(name + ":" + std::to_string(self->id)); };
    }
    // A room of the given speed at the end of the table and of the room order.
    int32_t MakeRoom(bool persistent = false, int32_t speed = 60) {
        int32_t index = Room_Add();
        Room* r = Room_Get(index);
        r->persistent = persistent ? 1 : 0;
        r->speed = speed;
        int32_t n = g_RoomOrder.GetLength();
        g_RoomOrder.SetLength(n + 1);
        g_RoomOrder[n] = index;
        return index;
    }
    // A placed instance with an optional creation code; its id.
    int32_t Place(int32_t room, GameObject* obj, float x = 0, float y = 0, Handler code = nullptr) {
        Room* r = Room_Get(room);
        int32_t id = r->AddPlacedInstance(x, y, obj->m_index);
        if (code) {
            auto& placed = r->GetTemplate()->instances;
            placed[placed.GetLength() - 1].code = Code(std::move(code));
        }
        return id;
    }
    void SetRoomCode(int32_t room, Handler code) { Room_Get(room)->creationCode = Code(std::move(code)); }

    Room* Current() const { return Run_CurrentRoom(); }
    int32_t CountOf(const GameObject* obj) const {
        int32_t n = 0;
        for (Instance* i = Current()->active.head; i != nullptr; i = i->next) n += i->cold->object == obj;
        return n;
    }

    static inline RunTest* s_fixture = nullptr;
    std::map<CCode*, Handler> handlers;
    std::vector<CCode*> codes;
    std::vector<std::string> log;
    CodeExecutor savedExecutor{};
    tagIConsole* savedConsole = nullptr;
    std::unique_ptr<TErrStreamConsole> errors;
};
