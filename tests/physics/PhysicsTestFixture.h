// The event fixture with a physics world in its room, the physics builtins
// and variables callable by name, and collision events logged.
#pragma once

#include <cmath>
#include <string>
#include <vector>
#include <utility>

#include "event/EventTestFixture.h"
#include "code/Code_Function.h"
#include "function/Function_Physics.h"
#include "physics/Physics_Variables.h"
#include "physics/Physics_World.h"
#include "shared/CallBuiltin.h"

class PhysicsTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        g_RoomHooks.deleteWorld = Physics_DeleteWorld;
        Instance_SetBodyDestroyer(Physics_DestroyObject);
        InitPhysicsFunctions();
        room->speed = 30;
    }
    void TearDown() override {
        EventTest::TearDown();
        Code_Function_Free();
        Physics_Shutdown();
        Instance_SetBodyDestroyer(nullptr);
        g_RoomHooks = RoomHooks{};
    }

    PhysicsWorld* MakeWorld(float scale = 0.1f, float gx = 0, float gy = 0) {
        room->physicsWorld = Physics_CreateWorld(scale, room->speed, gx, gy);
        room->physicsWorld->SetGravity(gx, gy);
        return room->physicsWorld;
    }

    // A builtin by name with real arguments; the result (-999 when left alone).
    double Call(const char* name, std::vector<double> reals, Instance* self = nullptr, Instance* other = nullptr) {
        return CallBuiltinReal(name, std::move(reals), self, other);
    }

    // A fixture of the given box size in pixels (half extents), density and flags.
    int32_t Box(double halfWidth, double halfHeight, double density = 0, bool sensor = false) {
        int32_t f = int32_t(Call("physics_fixture_create", {}));
        Call("physics_fixture_set_box_shape", {double(f), halfWidth, halfHeight});
        Call("physics_fixture_set_density", {double(f), density});
        if (sensor) Call("physics_fixture_set_sensor", {double(f), 1});
        return f;
    }
    Instance* Body(GameObject* obj, float x, float y, int32_t fixture) {
        Instance* inst = Add(obj, x, y);
        EXPECT_GE(Call("physics_fixture_bind", {double(fixture), double(inst->id)}), 0);
        return inst;
    }

    static const PhysicsVariableRow* Row(const char* name) {
        int32_t n = 0;
        const PhysicsVariableRow* rows = Physics_VariableRows(&n);
        for (int32_t i = 0; i < n; ++i)
            if (std::string(rows[i].name) == name) return &rows[i];
        ADD_FAILURE() << name;
        return nullptr;
    }
    // A variable's value; NAN when the access fails.
    static double Get(const char* name, Instance* self, int32_t index = -1) {
        Value out{VALUE_REAL, nullptr, NAN};
        bool ok = Row(name)->getter(self, index, &out);
        double r = ok ? out.real : NAN;
        Value_Free(&out);
        return r;
    }
    static bool Set(const char* name, Instance* self, double v) {
        Value in{VALUE_REAL, nullptr, v};
        return Row(name)->setter(self, -1, &in);
    }

    // The error console's text since the last call.
    std::string TakeErrors() {
        std::string text = Errors();
        errors = std::make_unique<TErrStreamConsole>();
        OutputConsole = errors.get();
        g_ErrorAbort = 0;
        return text;
    }

    void Step() { room->physicsWorld->Step(room->speed, false); }
};
