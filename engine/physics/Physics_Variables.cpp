/*
 * Reads and writes an instance's physics body for script code through a table that pairs variable
 * names with getters and setters. Four macros generate most of the functions. Each generated
 * function looks up the body, and where lengths are involved also the current world for its scale,
 * before it evaluates one expression. Scripts deal in pixels and degrees while Box2D works in
 * metres and radians, so the conversions happen here or in the PhysicsObject setters. The contact
 * variables ask the world about the collision whose event is running, so they yield points only
 * during such an event.
 */
#include "physics/Physics_Variables.h"

#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "object/Object_Instance.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "variable/Variable_BuiltIn_Internal.h"

namespace {

// Gives null at whichever link is missing: no instance, no physics object, or an object whose body
// was already destroyed, since PhysicsWorld::DestroyBody sets that pointer to null. The accessors
// rely on this single test.
b2Body* Body(const Instance* self) {
    return self != nullptr && self->cold->physics_object != nullptr ? self->cold->physics_object->body : nullptr;
}

// Rounds to float and widens again, so a script sees a single-precision result even though the
// conversion was computed in double.
double Single(double v) { return static_cast<float>(v); }

// The setter's value in single precision; false, after the report, when Box2D could not take it.
bool Number(const Value* in, float* out) {
    *out = static_cast<float>(in->real);
    // Testing after the narrowing matters: NaN and infinity are caught here, and so is a finite
    // double such as 1e300 that has no finite float counterpart.
    if (std::isfinite(*out)) return true;
    Code_Error_Report("A physics variable was given a value that is not a number", false);
    return false;
}

// Box2D divides by 1 + step x damping, so a damping below 0 could blow up.
bool NonNegative(float v, const char* name) {
    // Zero passes and means no damping. The caller skips the Box2D call on false, so the old
    // damping stays in force.
    if (v >= 0.0f) return true;
    Code_Error_Report((std::string(name) + " must not be negative").c_str(), false);
    return false;
}

// Freeing the rotation makes Box2D find the inertia again, which it asserts is above 0.
void FixRotation(b2Body* body, bool fixed) {
    // Only the change to a free rotation is checked, because a fixed body needs no inertia. On
    // failure the function returns before it touches the body, which therefore keeps its fixed
    // rotation.
    if (!fixed && !Physics_MassFits(body, body->GetType() == b2_dynamicBody, false)) {
        Code_Error_Report("phy_fixed_rotation: the body's shapes are too small for their distance from its origin",
                          false);
        return;
    }
    body->SetFixedRotation(fixed);
    body->ResetMassData();
}

double RoomSpeed() {
    Room* room = Run_CurrentRoom();
    return room != nullptr ? room->speed : 0.0;
}

// Getters on the body alone, and on the body with the world's scale.
#define BODY_GET(name, expr)                                  \
    bool GV_##name(Instance* self, int32_t, Value* out) {     \
        b2Body* body = Body(self);                            \
        if (body == nullptr) return false;                    \
        BuiltIn_SetReal(out, (expr));                         \
        return true;                                          \
    }
// The expression can use body, world, self and k, the metres in one pixel, so dividing by k turns
// metres into pixels. It is a single macro argument, so a comma outside parentheses would split
// it; the setter macros take a variable argument list and accept one.
#define SCALED_GET(name, expr)                                \
    bool GV_##name(Instance* self, int32_t, Value* out) {     \
        b2Body* body = Body(self);                            \
        PhysicsWorld* world = Physics_CurrentWorld();         \
        if (body == nullptr || world == nullptr) return false; \
        double k = world->pixelsToMetres;                     \
        BuiltIn_SetReal(out, (expr));                         \
        return true;                                          \
    }
// Setters: the body (and world), then the value checked.
#define BODY_SET(name, ...)                                   \
    bool SV_##name(Instance* self, int32_t, Value* in) {      \
        b2Body* body = Body(self);                            \
        if (body == nullptr) return false;                    \
        PhysicsObject* object = self->cold->physics_object;         \
        (void)object;                                         \
        float v;                                              \
        if (!Number(in, &v)) return true;                     \
        __VA_ARGS__;                                          \
        return true;                                          \
    }
// False is returned only for a missing body or world. A value that Number rejects returns true,
// because the access itself was handled and the error already reported; the body just stays as it
// was. Here k is a float, so v * k is computed in single precision before it reaches the object.
#define SCALED_SET(name, ...)                                 \
    bool SV_##name(Instance* self, int32_t, Value* in) {      \
        b2Body* body = Body(self);                            \
        PhysicsWorld* world = Physics_CurrentWorld();         \
        if (body == nullptr || world == nullptr) return false; \
        PhysicsObject* object = self->cold->physics_object;         \
        float k = world->pixelsToMetres;                      \
        float v;                                              \
        if (!Number(in, &v)) return true;                     \
        __VA_ARGS__;                                          \
        return true;                                          \
    }

// A setter for one axis passes the body's present value for the other, so writing x leaves y
// alone. Linear velocity is in pixels per second, while phy_speed_x and phy_speed_y are in pixels
// per room step. With k = 0.1 and a room speed of 30, a body moving at 3 m/s reads 3 / 0.1 = 30 as
// velocity and 30 / 30 = 1 as speed; writing a speed of 1 gives 1 * 0.1 * 30 = 3 m/s again. On/off
// variables count as on above 0.5.
BODY_GET(PhyRotation, Single(Physics_ToDegrees(body->GetAngle())))
BODY_SET(PhyRotation, object->SetRotation(v))
SCALED_GET(PhyPositionX, body->GetPosition().x / k)
SCALED_SET(PhyPositionX, object->SetPosition(v * k, body->GetPosition().y))
SCALED_GET(PhyPositionY, body->GetPosition().y / k)
SCALED_SET(PhyPositionY, object->SetPosition(body->GetPosition().x, v * k))
BODY_GET(PhyAngularVelocity, Single(Physics_ToDegrees(body->GetAngularVelocity())))
BODY_SET(PhyAngularVelocity, object->SetAngularVelocity(v))
SCALED_GET(PhyLinearVelocityX, body->GetLinearVelocity().x / k)
SCALED_SET(PhyLinearVelocityX, object->SetLinearVelocity(v * k, body->GetLinearVelocity().y))
SCALED_GET(PhyLinearVelocityY, body->GetLinearVelocity().y / k)
SCALED_SET(PhyLinearVelocityY, object->SetLinearVelocity(body->GetLinearVelocity().x, v * k))
SCALED_GET(PhySpeedX, body->GetLinearVelocity().x / k / RoomSpeed())
SCALED_SET(PhySpeedX, object->SetLinearVelocity(v * k * static_cast<float>(RoomSpeed()), body->GetLinearVelocity().y))
SCALED_GET(PhySpeedY, body->GetLinearVelocity().y / k / RoomSpeed())
SCALED_SET(PhySpeedY, object->SetLinearVelocity(body->GetLinearVelocity().x, v * k * static_cast<float>(RoomSpeed())))
BODY_GET(PhyAngularDamping, body->GetAngularDamping())
BODY_SET(PhyAngularDamping, if (NonNegative(v, "phy_angular_damping")) body->SetAngularDamping(v))
BODY_GET(PhyLinearDamping, body->GetLinearDamping())
BODY_SET(PhyLinearDamping, if (NonNegative(v, "phy_linear_damping")) body->SetLinearDamping(v))
BODY_GET(PhyBullet, body->IsBullet() ? 1.0 : 0.0)
BODY_SET(PhyBullet, body->SetBullet(in->real > 0.5))
BODY_GET(PhyFixedRotation, body->IsFixedRotation() ? 1.0 : 0.0)
BODY_SET(PhyFixedRotation, FixRotation(body, in->real > 0.5))
BODY_GET(PhyActive, body->IsEnabled() ? 1.0 : 0.0)
BODY_SET(PhyActive, body->SetEnabled(in->real > 0.5))
BODY_GET(PhyMass, body->GetMass())
BODY_GET(PhyInertia, Single(body->GetInertia()))
SCALED_GET(PhyComX, body->GetWorldCenter().x / k)
SCALED_GET(PhyComY, body->GetWorldCenter().y / k)
SCALED_GET(PhySpeed, [&] {
    // Both components are rounded to float first, as a script would get them in single precision,
    // then squared and summed in double so the squares keep their digits. Components of 3 and 4
    // give 5.
    double rs = RoomSpeed();
    float sx = static_cast<float>(body->GetLinearVelocity().x / k / rs);
    float sy = static_cast<float>(body->GetLinearVelocity().y / k / rs);
    return Single(std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy));
}())
BODY_GET(PhyDynamic, body->GetType() == b2_dynamicBody ? 1.0 : 0.0)
BODY_GET(PhyKinematic, body->GetType() == b2_kinematicBody ? 1.0 : 0.0)
BODY_GET(PhySleeping, body->IsAwake() ? 0.0 : 1.0)
SCALED_GET(PhyPositionXprevious, self->cold->physics_object->previousX / k)
SCALED_GET(PhyPositionYprevious, self->cold->physics_object->previousY / k)

bool GV_PhyCollisionPoints(Instance* self, int32_t, Value* out) {
    // Needs a world but no body. Outside a collision event, or for an instance that is not part of
    // the current pair, the count is 0 and the access still succeeds.
    PhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) return false;
    BuiltIn_SetReal(out, world->CollisionPointCount(self));
    return true;
}

// One body serves four table rows: point picks position or normal, wantX picks the coordinate. The
// index is the script's array index and runs from 0 to phy_collision_points - 1; beyond that, or
// outside a collision event, the lookup fails and out is not written.
template <bool point, bool wantX>
bool GV_Contact(Instance* self, int32_t index, Value* out) {
    PhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) return false;
    double x, y;
    // x and y are set only when the lookup succeeds, so they must not be read before the test of
    // found.
    bool found = point ? world->CollisionPoint(self, index, &x, &y) : world->CollisionNormal(self, index, &x, &y);
    if (!found) return false;
    BuiltIn_SetReal(out, wantX ? x : y);
    return true;
}

// Variables derived from simulation results have no setter. A new variable needs its accessor
// defined above and a row here.
const PhysicsVariableRow kRows[] = {
    {"phy_rotation", GV_PhyRotation, SV_PhyRotation},
    {"phy_position_x", GV_PhyPositionX, SV_PhyPositionX},
    {"phy_position_y", GV_PhyPositionY, SV_PhyPositionY},
    {"phy_angular_velocity", GV_PhyAngularVelocity, SV_PhyAngularVelocity},
    {"phy_linear_velocity_x", GV_PhyLinearVelocityX, SV_PhyLinearVelocityX},
    {"phy_linear_velocity_y", GV_PhyLinearVelocityY, SV_PhyLinearVelocityY},
    {"phy_speed_x", GV_PhySpeedX, SV_PhySpeedX},
    {"phy_speed_y", GV_PhySpeedY, SV_PhySpeedY},
    {"phy_angular_damping", GV_PhyAngularDamping, SV_PhyAngularDamping},
    {"phy_linear_damping", GV_PhyLinearDamping, SV_PhyLinearDamping},
    {"phy_bullet", GV_PhyBullet, SV_PhyBullet},
    {"phy_fixed_rotation", GV_PhyFixedRotation, SV_PhyFixedRotation},
    {"phy_active", GV_PhyActive, SV_PhyActive},
    {"phy_mass", GV_PhyMass, nullptr},
    {"phy_inertia", GV_PhyInertia, nullptr},
    {"phy_com_x", GV_PhyComX, nullptr},
    {"phy_com_y", GV_PhyComY, nullptr},
    {"phy_speed", GV_PhySpeed, nullptr},
    {"phy_dynamic", GV_PhyDynamic, nullptr},
    {"phy_kinematic", GV_PhyKinematic, nullptr},
    {"phy_sleeping", GV_PhySleeping, nullptr},
    {"phy_position_xprevious", GV_PhyPositionXprevious, nullptr},
    {"phy_position_yprevious", GV_PhyPositionYprevious, nullptr},
    {"phy_collision_points", GV_PhyCollisionPoints, nullptr},
    {"phy_collision_x", GV_Contact<true, true>, nullptr},
    {"phy_collision_y", GV_Contact<true, false>, nullptr},
    {"phy_col_normal_x", GV_Contact<false, true>, nullptr},
    {"phy_col_normal_y", GV_Contact<false, false>, nullptr},
};

} // namespace

// The count comes from the array's own size, so added rows are picked up by themselves. The table
// is static: the caller must not free it, and count must not be null.
const PhysicsVariableRow* Physics_VariableRows(int32_t* count) {
    *count = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);
    return kRows;
}
