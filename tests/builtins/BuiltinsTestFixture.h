// A fresh engine for each case: globals, objects, paths, a 200 x 160 room of
// our own as the current one, the game group of builtins registered, and
// square sprites of our own so instances have boxes to collide with.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "base/EngineGlobals.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Instance.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Potential.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "path/CPath.h"
#include "path/Path_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "sprite/SpriteTestSupport.h"
#include "sprite/Sprite_Main.h"
#include "shared/ConsoleCapture.h"
#include "shared/CallBuiltin.h"

namespace bitest {

using Capture = TestConsoleCapture;

inline std::vector<std::pair<int32_t, int32_t>>* g_events = nullptr; // (id, event type)

class BuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Path_Init();
        Code_Error_Init();
        Code_Error_ResetHooks();
        g_ShowErrors = 0;
        savedDebug = DebugConsole;
        savedOutput = OutputConsole;
        DebugConsole = &general;
        OutputConsole = &errors;
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        g_events = &events;
        g_CommandEventHooks.performEvent = [](Instance* self, Instance*, int32_t type, int32_t) {
            g_events->push_back({self->id, type});
        };
        Run_State_Reset();
        room = new Room();
        room->width = 200;
        room->height = 160;
        Instance_SetCurrentRoom(room);
        Motion_ResetPotentialSettings();
        InitGameFunctions();
    }
    void TearDown() override {
        Grid_DestroyAll();
        Code_Function_Free();
        Room_ClearActiveInstances(room);
        Room_ClearDeactivatedInstances(room);
        Instance_SetCurrentRoom(nullptr);
        delete room;
        Run_State_Free();
        Command_ResetEventHooks();
        Function_Instance_ResetHooks();
        Sprite_DeleteAll();
        g_events = nullptr;
        DebugConsole = savedDebug;
        OutputConsole = savedOutput;
        Code_Error_ResetHooks();
        Code_Error_End();
        Path_Shutdown();
        Object_End();
        EngineGlobals_Shutdown();
    }

    GameObject* MakeObject(bool solid = false, int32_t parent = -1) {
        GameObject* obj = Object_GetByIndex(Object_Add());
        obj->m_parent = parent;
        if (solid) obj->m_flags |= OBJECT_FLAG_SOLID;
        Object_LinkParents();
        return obj;
    }
    // A solid size x size square sprite with its origin at the top left.
    int32_t Square(int32_t size) {
        if (auto it = squares.find(size); it != squares.end()) return it->second;
        spritetest::SpriteRecord r;
        r.masks = {spritetest::Picture(size_t(size), std::string(size_t(size), '#'))};
        r.precise = 1;
        r.right = size - 1;
        r.bottom = size - 1;
        auto bytes = std::make_unique<spritetest::ContainerBuilder>();
        uint32_t at = spritetest::AppendSprite(*bytes, r);
        struct Load {
            spritetest::ContainerBuilder* bytes;
            uint32_t at;
        } load{bytes.get(), at};
        spriteBytes.push_back(std::move(bytes));
        int32_t index = Sprite_Add(
            [](CSprite* s, void* user) {
                auto* l = static_cast<Load*>(user);
                return s->LoadFromChunk(l->bytes->View(), l->at);
            },
            &load);
        squares[size] = index;
        return index;
    }
    // An instance of obj at (x, y) with the size x size square as sprite.
    Instance* Add(GameObject* obj, float x, float y, int32_t size = 0) {
        Instance* inst = Room_AddInstance(room, x, y, obj->m_index);
        inst->solid = obj->IsSolid();
        if (size > 0) inst->SetSprite(Square(size));
        return inst;
    }

    // Calls the builtin by name with real arguments; the result as a real.
    double Call(const char* name, Instance* self, std::vector<double> reals, Instance* other = nullptr) {
        return CallBuiltinReal(name, std::move(reals), self, other);
    }

    Room* room = nullptr;
    Capture general, errors;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedOutput = nullptr;
    std::map<int32_t, int32_t> squares; // size -> sprite
    std::vector<std::unique_ptr<spritetest::ContainerBuilder>> spriteBytes;
    std::vector<std::pair<int32_t, int32_t>> events;
};

} // namespace bitest
