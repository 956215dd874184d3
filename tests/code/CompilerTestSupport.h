// A small engine for code compiled at run time: error state, two objects with
// instances in a room of our own, the built-in constants, a few builtins and
// text scripts, and the tree interpreter as the executor.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ContainerTestSupport.h"
#include "ErrorTestSupport.h"
#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Constant.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Variable.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "script/Script_Main.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace comptest {

// Collects what t_log writes, with a blank after each value, so a non-empty log ends in a blank
// that comparisons must strip.
inline std::string g_log;

// Strings are quoted so that the text "3" and the number 3 look different. Fifteen digits print
// 0.1 as 0.1, where seventeen would show its rounding error. Array contents are not shown.
inline std::string Describe(const Value& v) {
    if (v.IsString()) return std::string("\"") + (v.Str() != nullptr ? v.Str() : "") + "\"";
    if (v.IsArray()) return "<array>";
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v.real);
    return text;
}

// The old value is released first, because overwriting a string or array would lose its reference.
inline void SetReal(Value* v, double x) {
    Value_Free(v);
    *v = Value{VALUE_REAL, nullptr, x};
}

// Builtins the scripts call.
inline void F_TestId(Value* result, Instance* self, Instance*, int32_t, Value*) { SetReal(result, self->id); }
inline void F_TestLog(Value* result, Instance*, Instance*, int32_t, Value* args) {
    g_log += Describe(args[0]) + " ";
    SetReal(result, 0);
}
// Registered for any number of arguments, so the loop relies on argc alone; with no arguments the
// sum is 0.
inline void F_TestSum(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
    SetReal(result, sum);
}
// Each argument gets its own decimal place: (1, 2, 3) gives 123, so arguments passed in the wrong
// order show up in the result.
inline void F_TestThree(Value* result, Instance*, Instance*, int32_t, Value* args) {
    SetReal(result, args[0].real * 100 + args[1].real * 10 + args[2].real);
}
inline bool GetBuiltIn(Instance*, int32_t, Value* out) {
    *out = Value{VALUE_REAL, nullptr, 7};
    return true;
}

// Brings the engine up for one test and takes it down again. A derived fixture must call this
// SetUp before its own changes, since it resets the executor choice, and must undo its own work
// before calling this TearDown.
class CompilerFixture : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        g_ShowErrors = 0;
        EngineGlobals_Init();
        Object_Init();
        // Restarting the counter gives instances the same ids in every test, whatever ran before.
        Instance_SetIdCounter(100000);
        Instance_SetCurrentRoom(&room);
        objA = MakeObject("obj_a");
        objB = MakeObject("obj_b");
        s_objects = {objA, objB};
        // The lookup is a plain function pointer, so the lambda can't capture the fixture and
        // searches the static s_objects instead. -1 means no object has that name. The previous
        // lookup is kept for TearDown.
        savedObjectLookup = Code_Constant_SetLookup(CONSTANT_LOOKUP_OBJECT, [](const char* name) {
            for (GameObject* obj : s_objects) {
                if (std::strcmp(obj->GetName(), name) == 0) return obj->m_index;
            }
            return -1;
        });
        Variable_Global_Init();
        InitBuiltInVariables();
        // Must follow InitBuiltInVariables, which fills the table from row 0 again.
        Variable_AddBuiltIn("test_builtin", GetBuiltIn, nullptr, false);
        Code_Constant_AddBuiltIns();
        Code_Function_Add("t_id", F_TestId, 0);
        Code_Function_Add("t_log", F_TestLog, 1);
        Code_Function_Add("t_sum", F_TestSum, FUNCTION_ARGS_ANY);
        Code_Function_Add("t_three", F_TestThree, 3);
        Code_Function_SetScriptLookup(Script_Find);
        g_CodeUseVM = false;
        Code_Exec_Init();
        Code_Compile_Init();
        g_log.clear();
    }
    void TearDown() override {
        // Instances go before the objects they were made from, and the current room is then unset
        // because room is a member that dies with the fixture.
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Script_End();
        VM_FreeArguments();
        Code_Compile_End();
        Code_Exec_End();
        g_CodeUseVM = true;
        Variable_SetMissingIsError(false);
        Code_Function_Free();
        Code_Constant_Free();
        Code_Constant_SetLookup(CONSTANT_LOOKUP_OBJECT, savedObjectLookup);
        Variable_Free();
        Code_Variable_Free();
        Object_End();
        EngineGlobals_Shutdown();
        Code_Error_End();
        ErrorFixture::TearDown();
    }

    static GameObject* MakeObject(const char* name) {
        GameObject* obj = Object_GetByIndex(Object_Add());
        // One extra byte holds the terminator. The name comes from the engine's allocator, as the
        // object keeps the pointer.
        obj->m_name = static_cast<char*>(MEM_ALLOC(std::strlen(name) + 1, false));
        std::strcpy(obj->m_name, name);
        obj->m_parent = -1;
        // Run after m_parent is set, so the links are built from the final value.
        Object_LinkParents();
        return obj;
    }
    Instance* Add(GameObject* obj) { return Room_AddInstance(&room, 0, 0, obj->m_index); }

    // Text scripts, compiled as the game's preparation does.
    void LoadScripts(const std::vector<std::pair<const char*, const char*>>& scripts) {
        // Strings are appended before their record, so the record's two words, name offset and
        // text offset, stay adjacent. The payload is a count followed by the record offsets: two
        // scripts take 4 + 2 * 4 = 12 bytes.
        std::vector<uint32_t> records;
        for (auto& [name, text] : scripts) {
            uint32_t textAt = container.String(text);
            uint32_t nameAt = container.String(name);
            uint32_t at = container.U32(nameAt);
            container.U32(textAt);
            records.push_back(at);
        }
        uint32_t payload = container.U32(static_cast<uint32_t>(records.size()));
        for (uint32_t r : records) container.U32(r);
        // A failed assertion leaves only this helper, not the calling test, which goes on without
        // its scripts.
        ASSERT_TRUE(Script_Load(container.View(), payload, container.Here() - payload));
        ASSERT_TRUE(Script_Prepare()) << (g_LastCompileError != nullptr ? g_LastCompileError : "");
    }

    // The last compile error, or "" when there is none.
    static std::string LastError() { return g_LastCompileError != nullptr ? g_LastCompileError : ""; }

    // A variable of inst (or a global for null) by name, described;
    // "<missing>" when it was never set.
    static std::string Read(Instance* inst, const char* name) {
        CVariableList* list = inst != nullptr ? inst->cold->variables : Variable_Globals;
        CVariableNode* node = list->Find(Code_Variable_Find(name));
        return node != nullptr ? Describe(node->value) : "<missing>";
    }

    RoomInstances room;
    GameObject* objA = nullptr;
    GameObject* objB = nullptr;
    // Refilled by each SetUp; it holds plain pointers and owns none of the objects.
    inline static std::vector<GameObject*> s_objects;
    ConstantLookupFn savedObjectLookup = nullptr;
    errtest::ContainerBuilder container;
};

} // namespace comptest
