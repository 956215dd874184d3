// A fresh engine for each case: globals up, an empty object table and a room
// of our own as the current one.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/EngineGlobals.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

class NativeRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        Instance_SetCurrentRoom(&room);
    }
    void TearDown() override {
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Object_End();
        EngineGlobals_Shutdown();
    }

    static GameObject* MakeObject(int32_t parent = -1) {
        GameObject* obj = Object_GetByIndex(Object_Add());
        obj->m_parent = parent;
        Object_LinkParents();
        return obj;
    }
    Instance* Add(GameObject* obj) { return Room_AddInstance(&room, 0, 0, obj->m_index); }

    RoomInstances room;
};
