// The resource builtins called through the registry by name: a fresh engine
// of asset tables for each case, the group registered for a generation, and
// both consoles captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "background/Background_Main.h"
#include "base/EngineGlobals.h"
#include "code/Code_Function.h"
#include "code/ErrorTestSupport.h"
#include "function/Function_Resource.h"
#include "object/Object_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "runner/Runner_Form.h"
#include "shared/CallHandler.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"

namespace restest {

// An argument of a call by name: a text, or a real.
struct Arg {
    Arg(double r) : real(r) {}
    Arg(int r) : real(r) {}
    Arg(const char* t) : text(t) {}
    const char* text = nullptr;
    double real = 0;
};

class ResourceTest : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        errtest::ErrorFixture::SetUp();
        g_ShowErrors = 0;
        EngineGlobals_Init();
        Object_Init();
        Path_Init();
        TimeLine_Init();
        Sprite_Init();
        Background_Init();
        Room_Init();
        Register(800);
    }
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        g_ContainerGeneration = 800;
        Room_Shutdown();
        Background_Shutdown();
        Sprite_Shutdown();
        TimeLine_Shutdown();
        Path_Shutdown();
        Object_End();
        EngineGlobals_Shutdown();
        errtest::ErrorFixture::TearDown();
    }

    void Register(int32_t generation) {
        Code_Function_Free();
        g_ContainerGeneration = generation;
        InitResourceFunctions();
    }

    // The builtin's row, or null when it is not registered.
    const BuiltinFunction* Row(const char* name) {
        int32_t id = -1;
        if (!Code_Function_Find(name, &id)) return nullptr;
        return Code_Function_Get(id);
    }

    // Calls the builtin with the registered count of arguments; result starts
    // as real -999.
    Value& Call(const char* name, const std::vector<Arg>& in = {}) {
        const BuiltinFunction* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        std::vector<HandlerArg> args;
        for (const Arg& a : in) args.push_back({a.text, a.real});
        if (row == nullptr) return result;
        return CallHandler(row->handler, result, args);
    }
    double Real(const char* name, const std::vector<Arg>& in = {}) { return Call(name, in).real; }
    std::string Text(const char* name, const std::vector<Arg>& in = {}) {
        Value& v = Call(name, in);
        EXPECT_TRUE(v.IsString()) << name;
        return v.IsString() && v.Str() != nullptr ? v.Str() : "";
    }

    Value result{VALUE_REAL, nullptr, 0};
};

} // namespace restest
