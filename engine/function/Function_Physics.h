// The physics builtins over the current room's world. Lengths marked in
// pixels are turned into metres by the world's scale, angles in degrees into
// radians; a value Box2D could not take is reported and nothing is done.
#pragma once

#include "function/Function_Interaction.h"

// Adds each row of the list below to the function table, from the top row to the bottom one.
// Registration and the handler declarations are made from the same list, so a builtin cannot be
// registered under a handler that was never declared, and a changed name or count needs editing in
// one place only.
void InitPhysicsFunctions();

// Each row gives the script name, the handler's name without its F_Physics prefix, and the
// argument count; X is whatever three-parameter macro the user of the list passes in. A new
// builtin needs a row here and a handler body in Function_Physics.cpp; a row without a body does
// not build, and a body without a row is never registered. Every row but the last must end in a
// backslash. Lines are joined before comments are removed, so a // comment inside the list would
// swallow the rows after it.
#define PHYSICS_BUILTINS(X)                                                                                            \
    X(physics_world_create, WorldCreate, 1)                                                                            \
    X(physics_world_gravity, WorldGravity, 2)                                                                          \
    X(physics_world_update_speed, WorldUpdateSpeed, 1)                                                                 \
    X(physics_world_update_iterations, WorldUpdateIterations, 1)                                                       \
    X(physics_world_draw_debug, WorldDrawDebug, 1)                                                                     \
    X(physics_pause_enable, PauseEnable, 1)                                                                            \
    X(physics_fixture_create, FixtureCreate, 0)                                                                        \
    X(physics_fixture_set_kinematic, FixtureSetKinematic, 1)                                                           \
    X(physics_fixture_set_awake, FixtureSetAwake, 2)                                                                   \
    X(physics_fixture_set_density, FixtureSetDensity, 2)                                                               \
    X(physics_fixture_set_restitution, FixtureSetRestitution, 2)                                                       \
    X(physics_fixture_set_friction, FixtureSetFriction, 2)                                                             \
    X(physics_fixture_set_collision_group, FixtureSetCollisionGroup, 2)                                                \
    X(physics_fixture_set_sensor, FixtureSetSensor, 2)                                                                 \
    X(physics_fixture_set_linear_damping, FixtureSetLinearDamping, 2)                                                  \
    X(physics_fixture_set_angular_damping, FixtureSetAngularDamping, 2)                                                \
    X(physics_fixture_set_circle_shape, FixtureSetCircleShape, 2)                                                      \
    X(physics_fixture_set_box_shape, FixtureSetBoxShape, 3)                                                            \
    X(physics_fixture_set_polygon_shape, FixtureSetPolygonShape, 1)                                                    \
    X(physics_fixture_set_edge_shape, FixtureSetEdgeShape, 5)                                                          \
    X(physics_fixture_add_point, FixtureAddPoint, 3)                                                                   \
    X(physics_fixture_bind, FixtureBind, 2)                                                                            \
    X(physics_fixture_bind_ext, FixtureBindExt, 4)                                                                     \
    X(physics_fixture_delete, FixtureDelete, 1)                                                                        \
    X(physics_apply_force, ApplyForce, 4)                                                                              \
    X(physics_apply_impulse, ApplyImpulse, 4)                                                                          \
    X(physics_apply_local_force, ApplyLocalForce, 4)                                                                   \
    X(physics_apply_local_impulse, ApplyLocalImpulse, 4)                                                               \
    X(physics_apply_torque, ApplyTorque, 1)                                                                            \
    X(physics_mass_properties, MassProperties, 4)                                                                      \
    X(physics_draw_debug, DrawDebug, 0)                                                                                \
    X(physics_test_overlap, TestOverlap, 4)                                                                            \
    X(physics_remove_fixture, RemoveFixture, 2)                                                                        \
    X(physics_get_friction, GetFriction, 1)                                                                            \
    X(physics_get_density, GetDensity, 1)                                                                              \
    X(physics_get_restitution, GetRestitution, 1)                                                                      \
    X(physics_set_friction, SetFriction, 2)                                                                            \
    X(physics_set_density, SetDensity, 2)                                                                              \
    X(physics_set_restitution, SetRestitution, 2)                                                                      \
    X(physics_joint_distance_create, JointDistanceCreate, 7)                                                           \
    X(physics_joint_revolute_create, JointRevoluteCreate, 11)                                                          \
    X(physics_joint_prismatic_create, JointPrismaticCreate, 13)                                                        \
    X(physics_joint_pulley_create, JointPulleyCreate, 14)                                                              \
    X(physics_joint_gear_create, JointGearCreate, 5)                                                                   \
    X(physics_joint_enable_motor, JointEnableMotor, 2)                                                                 \
    X(physics_joint_get_value, JointGetValue, 2)                                                                       \
    X(physics_joint_set_value, JointSetValue, 3)                                                                       \
    X(physics_joint_delete, JointDelete, 1)

// Uses only the middle column: the row for physics_draw_debug declares F_PhysicsDrawDebug. The
// script name and the count matter to registration alone, so the compiler does not check a count
// against its handler. It has to be kept one above the highest argument index the handler reads:
// physics_joint_pulley_create reads up to index 13 and is listed with 14, and
// physics_fixture_set_edge_shape reads up to index 4 and is listed with 5.
#define PHYSICS_DECLARE(text, name, count) INPUT_BUILTIN(F_Physics##name);
// Expands to one declaration per row, which lets InitPhysicsFunctions name the handlers. The
// helper macro is dropped straight afterwards to keep it out of the files that include this
// header. PHYSICS_BUILTINS itself has to stay defined, because Function_Physics.cpp expands it a
// second time with its own macro.
PHYSICS_BUILTINS(PHYSICS_DECLARE)
#undef PHYSICS_DECLARE
