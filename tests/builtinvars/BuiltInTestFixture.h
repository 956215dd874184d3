// A fresh engine for each case: globals, objects, a room of our own as the
// current one, the builtin table filled, the consoles captured and errors
// shown without dialogs; the event dispatcher's hooks record what they run.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"
#include "shared/ConsoleCapture.h"

namespace bvtest {

using Capture = TestConsoleCapture;

// One recorded event. The defaulted comparison lets tests check a whole vector of these, order
// included, with a single EXPECT_EQ.
struct EventCall {
    int32_t self; // instance id, or -1 for every instance
    int32_t type;
    int32_t number;
    bool operator==(const EventCall&) const = default;
};
// Points at the running test's events. The hook lambdas capture nothing, so they reach the fixture
// through this; it is set in SetUp and cleared in TearDown.
inline std::vector<EventCall>* g_events = nullptr;

struct Sprite {
    int32_t width, height, xorigin, yorigin, frames;
};
// The sprite table behind both lookup hooks. It lives as long as the program, so SetUp empties it
// to keep one test's sprites out of the next.
inline std::map<int32_t, Sprite>& Sprites() {
    static std::map<int32_t, Sprite> table;
    return table;
}

// Each test gets engine state built by SetUp and taken down by TearDown. The static helpers reach
// builtin variables by name, through the same find, get and set functions for each of them.
class BuiltInTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Code_Error_Init();
        Code_Error_ResetHooks();
        g_ShowErrors = 0;
        // The console pointers are globals, so the old ones are kept and put back; general and
        // errors die with the fixture and must not stay installed.
        savedDebug = DebugConsole;
        savedOutput = OutputConsole;
        DebugConsole = &general;
        OutputConsole = &errors;
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        Sprites().clear();
        // An unknown sprite number returns false and leaves the output alone, so a test must add
        // an entry to Sprites before it can count on a frame count or size.
        Instance_SetSpriteLookup([](int32_t s, InstanceSpriteInfo* out) {
            auto it = Sprites().find(s);
            if (it == Sprites().end()) return false;
            *out = InstanceSpriteInfo{};
            out->frameCount = it->second.frames;
            return true;
        });
        g_BuiltInVariableHooks.spriteSize = [](int32_t s, int32_t* w, int32_t* h, int32_t* xo, int32_t* yo) {
            auto it = Sprites().find(s);
            if (it == Sprites().end()) return false;
            *w = it->second.width;
            *h = it->second.height;
            *xo = it->second.xorigin;
            *yo = it->second.yorigin;
            return true;
        };
        g_events = &events;
        g_CommandEventHooks.performEvent = [](Instance* self, Instance*, int32_t type, int32_t number) {
            // A null self is recorded as 0, which keeps it apart from the -1 used for events sent
            // to all instances.
            g_events->push_back({self != nullptr ? self->id : 0, type, number});
        };
        g_CommandEventHooks.performEventAll = [](int32_t type, int32_t number) { g_events->push_back({-1, type, number}); };
        Run_State_Reset();
        room = new Room();
        Instance_SetCurrentRoom(room);
        InitBuiltInVariables();
    }
    // Instances are cleared while the room still exists, and the current room is unset before the
    // delete so that the engine doesn't keep a pointer to freed memory.
    void TearDown() override {
        Room_ClearActiveInstances(room);
        Room_ClearDeactivatedInstances(room);
        Instance_SetCurrentRoom(nullptr);
        delete room;
        Run_State_Free();
        Command_ResetEventHooks();
        Variable_BuiltIn_ResetHooks();
        Variable_FreeWorkingDirectory();
        Instance_SetSpriteLookup(nullptr);
        Variable_Free();
        g_events = nullptr;
        DebugConsole = savedDebug;
        OutputConsole = savedOutput;
        Code_Error_ResetHooks();
        Code_Error_End();
        Object_End();
        EngineGlobals_Shutdown();
    }

    // A misspelt name fails the test here but doesn't stop it: the negative id is still passed on
    // to the caller.
    static int32_t Id(const char* name) {
        int32_t id = Variable_FindBuiltIn(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // Returns the numeric field. The default index of -1 stands for a plain variable used without
    // an array index.
    static double Get(const char* name, Instance* self = nullptr, int32_t index = -1) {
        Value v{VALUE_REAL, nullptr, 0};
        EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &v)) << name;
        double r = v.real;
        Value_Free(&v);
        return r;
    }
    static std::string GetText(const char* name, Instance* self = nullptr) {
        Value v{VALUE_REAL, nullptr, 0};
        EXPECT_TRUE(Variable_GetValue(self, Id(name), -1, &v)) << name;
        EXPECT_TRUE(v.IsString()) << name;
        // A value that isn't text has already failed the check above; the empty string only avoids
        // building a std::string from a null pointer.
        std::string text = v.IsString() && v.Str() != nullptr ? v.Str() : "";
        Value_Free(&v);
        return text;
    }
    static bool Set(const char* name, double value, Instance* self = nullptr, int32_t index = -1) {
        Value v{VALUE_REAL, nullptr, value};
        return Variable_SetValue(self, Id(name), index, &v);
    }
    // Value_Copy fills v from a temporary that points at the caller's text, so Value_Free is
    // applied to v and never to the literal.
    static bool SetText(const char* name, const char* text, Instance* self = nullptr) {
        Value v{VALUE_STRING, nullptr, 0};
        Value src{VALUE_STRING, const_cast<char*>(text), 0};
        Value_Copy(&v, &src);
        bool ok = Variable_SetValue(self, Id(name), -1, &v);
        Value_Free(&v);
        return ok;
    }

    // Parents are linked again after each new object, so a child can be made as soon as its
    // parent's index is known.
    GameObject* MakeObject(int32_t parent = -1) {
        int32_t index = Object_Add();
        GameObject* obj = Object_GetByIndex(index);
        obj->m_parent = parent;
        Object_LinkParents();
        return obj;
    }
    // Places the instance without raising a create event, so events stays empty until the test
    // runs a command.
    Instance* Add(GameObject* obj, float x = 0, float y = 0) { return Room_AddInstance(room, x, y, obj->m_index); }

    Room* room = nullptr;
    Capture general, errors;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedOutput = nullptr;
    std::vector<EventCall> events;
};

} // namespace bvtest
