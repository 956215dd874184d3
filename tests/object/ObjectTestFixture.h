// A fresh engine for each case: globals up, an empty object table, a room of
// our own as the current one and a small table of sprites.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "base/EngineGlobals.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

struct FakeSprites {
    static std::map<int32_t, InstanceSpriteInfo>& Table() {
        static std::map<int32_t, InstanceSpriteInfo> table;
        return table;
    }
    static bool Lookup(int32_t sprite, InstanceSpriteInfo* out) {
        auto it = Table().find(sprite);
        if (it == Table().end()) return false;
        *out = it->second;
        return true;
    }
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        FakeSprites::Table().clear();
        Instance_SetSpriteLookup(FakeSprites::Lookup);
        Instance_SetCurrentRoom(&room);
    }
    void TearDown() override {
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Instance_SetSpriteLookup(nullptr);
        Object_End();
        EngineGlobals_Shutdown();
    }

    // A new object whose parent index is parent (-1 none).
    static GameObject* MakeObject(int32_t parent = -1, int32_t depth = 0) {
        int32_t index = Object_Add();
        GameObject* obj = Object_GetByIndex(index);
        obj->m_parent = parent;
        obj->m_depth = depth;
        Object_LinkParents();
        return obj;
    }

    Instance* Add(GameObject* obj, float x = 0, float y = 0) { return Room_AddInstance(&room, x, y, obj->m_index); }

    // Ids of the active list, head to tail.
    std::vector<int32_t> ActiveIds() const {
        std::vector<int32_t> ids;
        for (Instance* i = room.active.head; i != nullptr; i = i->next) ids.push_back(i->id);
        return ids;
    }
    static std::vector<int32_t> Ids(const ObjectInstanceList& list) {
        std::vector<int32_t> ids;
        for (ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) ids.push_back(n->value->id);
        return ids;
    }

    RoomInstances room;
};
