/*
 * Carries script calls over to the physics layer: the current room's world, fixtures and joints
 * looked up by id, and the bodies of instances. A typical builtin turns away numbers that are not
 * finite, looks up what it works on, reports the first thing that is missing and leaves, and only
 * then converts units and makes the call. The world hangs on the room, so physics_world_create has
 * to run before a fixture can be given a circle, box or edge, be bound, or bodies be joined.
 * Fixtures are filled in first and bound to instances afterwards. Joint and binding builtins
 * preset their result to -1, so an early return still hands the script a defined value.
 */
#include "function/Function_Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"

using namespace input_detail;

namespace {

constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoJoint = "A joint does not exist";
// Takes the place of kNoWorld in the two builtins that work on bindings, Bind and
// F_PhysicsRemoveFixture.
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";

// Returns void like the builtins themselves, which is what lets them write "return Report(...)" to
// report and leave in one statement.
void Report(const std::string& message) { Code_Error_Report(message.c_str(), false); }

// Every real argument must be a number Box2D can take in the form it takes
// it: a single-precision float, and that float in the world's metres.
bool Finite(const char* builtin, int32_t argc, const Value* args) {
    const PhysicsWorld* world = Physics_CurrentWorld();
    // With no world the scale is 1, so the second test below merely repeats the first. The missing
    // world is not reported here; the lookup that follows in the builtin does that.
    const float scale = world != nullptr ? world->pixelsToMetres : 1.0f;
    // Both forms are tested because each can overflow on its own: 1e39 is finite as a double but
    // infinite as a float, and 3e38 fits a float yet overflows once a scale of 10 is applied.
    // Arguments that are not reals are passed over, and the index in the message counts from 0.
    for (int32_t i = 0; i < argc; ++i)
        if (args[i].IsReal() && !(std::isfinite(static_cast<float>(args[i].real)) &&
                                  std::isfinite(static_cast<float>(args[i].real) * scale))) {
            Report(std::string(builtin) + ": argument " + std::to_string(i) + " is not a number");
            return false;
        }
    return true;
}

// Script truth is a threshold, not a test against zero: 1 is true, while 0.5, 0.2 and negative
// numbers are false. NaN compares false too, so it reads as off.
bool Flag(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i) > 0.5; }
float Float(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(RealArg(argc, args, i)); }
// Needs a world, since the scale is read without a null check; callers convert only after
// WorldOrReport, SelfBody or JointBodies has succeeded. With a scale of 0.1, 50 pixels become 5
// metres.
float Metres(const PhysicsWorld* world, int32_t argc, const Value* args, int32_t i) {
    return Float(argc, args, i) * world->pixelsToMetres;
}
// The conversion is done before the narrowing to float, so the angle is rounded to single
// precision just once, at the end.
float Radians(int32_t argc, const Value* args, int32_t i) {
    return static_cast<float>(Physics_ToRadians(RealArg(argc, args, i)));
}
// Reads argument i as x and i + 1 as y, which is why callers that pass several points step the
// index by two.
b2Vec2 MetresAt(const PhysicsWorld* world, int32_t argc, const Value* args, int32_t i) {
    return b2Vec2(Metres(world, argc, args, i), Metres(world, argc, args, i + 1));
}

// Callers pass their own message where the general one would not tell the script author what was
// being attempted.
PhysicsWorld* WorldOrReport(const char* message = kNoWorld) {
    PhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) Report(message);
    return world;
}

// The fixture id is argument 0 in the builtins that use this; where the id sits elsewhere, as in
// physics_remove_fixture, it must not be called.
PhysicsFixture* FixtureOrReport(int32_t argc, const Value* args) {
    PhysicsFixture* f = PhysicsFixture::Find(IntArg(argc, args, 0));
    if (f == nullptr) Report(kNoFixture);
    return f;
}

// A physics object counts only once it has a Box2D body, so one whose body is still null is
// treated like none at all. Nothing is reported here, because callers differ: some report, some
// skip the instance and one stays silent.
PhysicsObject* BodyOf(Instance* inst) {
    return inst != nullptr && inst->cold->physics_object != nullptr && inst->cold->physics_object->body != nullptr
               ? inst->cold->physics_object
               : nullptr;
}

// Self's body and the world, for the builtins on self; null after the report.
PhysicsObject* SelfBody(Instance* self, PhysicsWorld** world) {
    // The body is tested before the world, so an instance without a body gets the body message
    // even in a room without a world. The world pointer is written only after that, so callers
    // start it at null.
    PhysicsObject* body = BodyOf(self);
    if (body == nullptr) {
        Report(kNoBody);
        return nullptr;
    }
    *world = WorldOrReport();
    return *world != nullptr ? body : nullptr;
}

// Entries of the list may be empty, so the walk goes on to the first one that holds an instance.
// Null means an unknown object or one without instances.
Instance* FirstOfObject(int32_t objectIndex) {
    GameObject* obj = Object_GetByIndex(objectIndex);
    if (obj == nullptr) return nullptr;
    for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next)
        if (n->value != nullptr) return n->value;
    return nullptr;
}

// The self and other markers are compared before the range test, so they can never be taken for an
// object index. Anything below INSTANCE_FIRST_ID is then an object, standing for its first
// instance, and the rest are instance ids. A null self or other ends in the same report as an id
// that is not found.
Instance* JointInstance(int32_t value, Instance* self, Instance* other) {
    Instance* inst = value == PHYSICS_TARGET_SELF    ? self
                     : value == PHYSICS_TARGET_OTHER ? other
                     : value < INSTANCE_FIRST_ID     ? FirstOfObject(value)
                                                     : Instance_FindById(value);
    if (inst == nullptr) Report("Unable to find instance: " + std::to_string(value));
    return inst;
}

// The two bodies of a joint; null after the report.
bool JointBodies(const char* builtin, int32_t argc, const Value* args, Instance* self, Instance* other,
                 PhysicsObject** a, PhysicsObject** b, PhysicsWorld** world) {
    // The second instance is looked up only when the first was found, so a call with two bad
    // targets gives one report.
    Instance* ia = JointInstance(IntArg(argc, args, 0), self, other);
    if (ia == nullptr) return false;
    Instance* ib = JointInstance(IntArg(argc, args, 1), self, other);
    if (ib == nullptr) return false;
    *world = Physics_CurrentWorld();
    *a = BodyOf(ia);
    *b = BodyOf(ib);
    // When a body is missing the world decides the message: in a room without a world that is
    // named as the cause, not the instance.
    if (*a == nullptr || *b == nullptr) {
        Report(*world != nullptr ? std::string(builtin) + ": An instance does not have an associated physics representation"
                                 : kNoWorld);
        return false;
    }
    // Still needed after the test above, because both instances can have bodies while the current
    // room has no world.
    if (*world == nullptr) {
        Report(kNoWorld);
        return false;
    }
    return true;
}

// Visits the binding and removal targets in list order.
template <typename Visit>
void VisitTargets(int32_t target, Instance* self, const char* invalidPrefix, Visit visit) {
    // The visit returns true to go on and false to stop the walk; for a single target its answer
    // makes no difference. The special markers are tested before the id range, so their values
    // cannot be mistaken for an instance or an object.
    if (target == PHYSICS_TARGET_SELF) {
        if (self != nullptr) visit(self);
        return;
    }
    if (target == PHYSICS_TARGET_ALL) {
        RoomInstances* room = Instance_CurrentRoom();
        if (room == nullptr) return;
        // The next link is read after the visit, so a visit must leave the instance in the room's
        // active list. Instances that are no longer live are passed over.
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next)
            if (inst->IsLive() && !visit(inst)) return;
        return;
    }
    if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        if (inst == nullptr) Report(std::string(invalidPrefix) + "  is not valid.");
        else visit(inst);
        return;
    }
    // What is left is an object index. An unknown one is dropped without a report, unlike an
    // unknown instance id above.
    GameObject* obj = Object_GetByIndex(target);
    if (obj == nullptr) return;
    for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next)
        if (n->value != nullptr && n->value->IsLive() && !visit(n->value)) return;
}

// Serves both binding builtins; only the extended one reads arguments 2 and 3, and the plain one
// binds at offset 0, 0.
void Bind(Value* result, Instance* self, int32_t argc, Value* args, bool withOffset) {
    SetReal(result, -1.0);
    if (!Finite(withOffset ? "physics_fixture_bind_ext" : "physics_fixture_bind", argc, args)) return;
    PhysicsWorld* world = WorldOrReport(kNoBindWorld);
    if (world == nullptr) return;
    PhysicsFixture* fixture = FixtureOrReport(argc, args);
    if (fixture == nullptr) return;
    float ox = withOffset ? Float(argc, args, 2) : 0.0f;
    float oy = withOffset ? Float(argc, args, 3) : 0.0f;
    // The visit never stops early, so each target gets the fixture. The result is overwritten each
    // time: binding to three instances leaves the value of the third, and with no target it stays
    // -1.
    VisitTargets(IntArg(argc, args, 1), self, "", [&](Instance* inst) {
        SetReal(result, world->BindFixture(fixture, inst, ox, oy));
        return true;
    });
}

// A fixture property setter: the value checked, then stored.
template <typename Store>
void FixtureProperty(const char* builtin, int32_t argc, Value* args, bool nonNegative, Store store) {
    // The store runs only when the numbers are finite, the fixture exists and the sign is allowed,
    // so a refused value leaves the fixture as it was.
    if (!Finite(builtin, argc, args)) return;
    PhysicsFixture* f = FixtureOrReport(argc, args);
    if (f == nullptr) return;
    double v = RealArg(argc, args, 1);
    if (nonNegative && v < 0.0) {
        Report(std::string(builtin) + ": the value must not be negative");
        return;
    }
    store(f, v);
}

// The world settings builtins: a room, then its world.
PhysicsWorld* RoomWorld() {
    // Testing the room first keeps two cases apart for the script: no room at all, and a room for
    // which no world was created.
    if (Run_CurrentRoom() == nullptr) {
        Report(kNoRoom);
        return nullptr;
    }
    return WorldOrReport();
}

// Shared frame of the builtins that act on the calling instance: arguments, then body, then world,
// and the action last. The action is called at most once and before this returns, so the lambdas
// may capture their arguments by reference.
template <typename Apply>
void ApplyToSelf(const char* builtin, Instance* self, int32_t argc, Value* args, Apply apply) {
    if (!Finite(builtin, argc, args)) return;
    PhysicsWorld* world = nullptr;
    PhysicsObject* body = SelfBody(self, &world);
    if (body != nullptr) apply(body, world);
}

} // namespace

// ---------------------------------------------------------------- the world

INPUT_BUILTIN(F_PhysicsWorldCreate) {
    if (!Finite("physics_world_create", argc, args)) return;
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return Report(kNoRoom);
    float scale = Float(argc, args, 0);
    // Tested on the float, because a tiny double such as 1e-50 has become 0 by then. The negated
    // comparison also turns away NaN, which "scale <= 0" would let through. A scale above 0
    // matters later too, as physics_draw_debug divides by it.
    if (!(scale > 0.0f) || !std::isfinite(scale)) return Report("physics_world_create: the scale must be above 0");
    // A second call retunes the existing world instead of replacing it, so what was already built
    // in it is kept.
    if (room->physicsWorld != nullptr) {
        room->physicsWorld->pixelsToMetres = scale;
        room->physicsWorld->updateSpeed = room->speed;
    } else {
        room->physicsWorld = new PhysicsWorld(scale, room->speed);
    }
}

INPUT_BUILTIN(F_PhysicsWorldGravity) {
    if (!Finite("physics_world_gravity", argc, args)) return;
    if (PhysicsWorld* world = RoomWorld()) world->SetGravity(Float(argc, args, 0), Float(argc, args, 1));
}

// Comes after physics_world_create in a script, since creating or retuning the world sets this
// speed back to the room's.
INPUT_BUILTIN(F_PhysicsWorldUpdateSpeed) {
    if (!Finite("physics_world_update_speed", argc, args)) return;
    if (PhysicsWorld* world = RoomWorld()) world->updateSpeed = IntArg(argc, args, 0);
}

// Unlike the update speed, this setting is left alone when physics_world_create is called again on
// the same room.
INPUT_BUILTIN(F_PhysicsWorldUpdateIterations) {
    if (!Finite("physics_world_update_iterations", argc, args)) return;
    if (PhysicsWorld* world = RoomWorld()) world->iterations = IntArg(argc, args, 0);
}

INPUT_BUILTIN(F_PhysicsWorldDrawDebug) {
    if (!Finite("physics_world_draw_debug", argc, args)) return;
    // Casting a double outside the int32 range is undefined, so it is clamped first: 3e9 becomes
    // 2147483647. NaN would pass through the clamp, but Finite has already refused it.
    double flags = std::clamp(std::trunc(RealArg(argc, args, 0)), double(INT32_MIN), double(INT32_MAX));
    if (PhysicsWorld* world = WorldOrReport()) world->DrawDebug(static_cast<int32_t>(flags));
}

INPUT_BUILTIN(F_PhysicsPauseEnable) {
    PhysicsWorld* world = WorldOrReport("physics_pause_enable() The current room does not have a physics world representation");
    if (world != nullptr) world->paused = Flag(argc, args, 0);
}

// ---------------------------------------------------------------- fixtures

INPUT_BUILTIN(F_PhysicsFixtureCreate) { SetReal(result, PhysicsFixture::Create()->id); }

// Works in one direction only: it takes no flag, and no builtin here sets kinematic back to false.
INPUT_BUILTIN(F_PhysicsFixtureSetKinematic) {
    if (PhysicsFixture* f = FixtureOrReport(argc, args)) f->kinematic = true;
}

INPUT_BUILTIN(F_PhysicsFixtureSetAwake) {
    if (PhysicsFixture* f = FixtureOrReport(argc, args)) f->awake = Flag(argc, args, 1);
}

INPUT_BUILTIN(F_PhysicsFixtureSetDensity) {
    FixtureProperty("physics_fixture_set_density", argc, args, true,
                    [](PhysicsFixture* f, double v) { f->density = static_cast<float>(v); });
}
// Negative restitution is let through, where density, friction and the dampings refuse it.
INPUT_BUILTIN(F_PhysicsFixtureSetRestitution) {
    FixtureProperty("physics_fixture_set_restitution", argc, args, false,
                    [](PhysicsFixture* f, double v) { f->restitution = static_cast<float>(v); });
}
INPUT_BUILTIN(F_PhysicsFixtureSetFriction) {
    FixtureProperty("physics_fixture_set_friction", argc, args, true,
                    [](PhysicsFixture* f, double v) { f->friction = static_cast<float>(v); });
}
// The group is read again as an integer, so the double handed to the lambda goes unused. Negative
// groups have to be allowed: in Box2D, fixtures sharing a negative group never collide and those
// sharing a positive one always do. The cast matches the 16-bit width of Box2D's group index.
INPUT_BUILTIN(F_PhysicsFixtureSetCollisionGroup) {
    FixtureProperty("physics_fixture_set_collision_group", argc, args, false, [&](PhysicsFixture* f, double) {
        f->group = static_cast<int16_t>(IntArg(argc, args, 1));
    });
}
INPUT_BUILTIN(F_PhysicsFixtureSetSensor) {
    if (PhysicsFixture* f = FixtureOrReport(argc, args)) f->sensor = Flag(argc, args, 1);
}
INPUT_BUILTIN(F_PhysicsFixtureSetLinearDamping) {
    FixtureProperty("physics_fixture_set_linear_damping", argc, args, true,
                    [](PhysicsFixture* f, double v) { f->linearDamping = static_cast<float>(v); });
}
INPUT_BUILTIN(F_PhysicsFixtureSetAngularDamping) {
    FixtureProperty("physics_fixture_set_angular_damping", argc, args, true,
                    [](PhysicsFixture* f, double v) { f->angularDamping = static_cast<float>(v); });
}

// The radius is converted with the scale of the room that is current at this call, so the shape is
// already in metres before the fixture is bound to anything.
INPUT_BUILTIN(F_PhysicsFixtureSetCircleShape) {
    if (!Finite("physics_fixture_set_circle_shape", argc, args)) return;
    PhysicsFixture* f = FixtureOrReport(argc, args);
    // The world is looked up only for a fixture that exists, so a bad id does not bring a second
    // report about the world.
    PhysicsWorld* world = f != nullptr ? WorldOrReport() : nullptr;
    if (world != nullptr) f->SetCircle(Metres(world, argc, args, 1));
}

INPUT_BUILTIN(F_PhysicsFixtureSetBoxShape) {
    if (!Finite("physics_fixture_set_box_shape", argc, args)) return;
    PhysicsFixture* f = FixtureOrReport(argc, args);
    PhysicsWorld* world = f != nullptr ? WorldOrReport() : nullptr;
    if (world != nullptr) f->SetBox(Metres(world, argc, args, 1), Metres(world, argc, args, 2));
}

// Needs no world, because no length is given yet; the corners follow one by one through
// physics_fixture_add_point.
INPUT_BUILTIN(F_PhysicsFixtureSetPolygonShape) {
    if (PhysicsFixture* f = FixtureOrReport(argc, args)) f->SetPolygon();
}

INPUT_BUILTIN(F_PhysicsFixtureSetEdgeShape) {
    if (!Finite("physics_fixture_set_edge_shape", argc, args)) return;
    PhysicsFixture* f = FixtureOrReport(argc, args);
    PhysicsWorld* world = f != nullptr ? WorldOrReport() : nullptr;
    if (world != nullptr)
        f->SetEdge(Metres(world, argc, args, 1), Metres(world, argc, args, 2), Metres(world, argc, args, 3),
                   Metres(world, argc, args, 4));
}

INPUT_BUILTIN(F_PhysicsFixtureAddPoint) {
    if (!Finite("physics_fixture_add_point", argc, args)) return;
    PhysicsFixture* f = FixtureOrReport(argc, args);
    PhysicsWorld* world = f != nullptr ? WorldOrReport() : nullptr;
    // AddPoint answers with a plain false, so one message has to name each of the conditions. When
    // the fixture or world was missing the test stops before AddPoint, and no second report
    // follows.
    if (world != nullptr && !f->AddPoint(Metres(world, argc, args, 1), Metres(world, argc, args, 2)))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

INPUT_BUILTIN(F_PhysicsFixtureBind) { Bind(result, self, argc, args, false); }
INPUT_BUILTIN(F_PhysicsFixtureBindExt) { Bind(result, self, argc, args, true); }

// Works without a world, since fixtures are found by id alone.
INPUT_BUILTIN(F_PhysicsFixtureDelete) {
    if (!PhysicsFixture::Delete(IntArg(argc, args, 0))) Report(kNoFixture);
}

// ---------------------------------------------------------------- self's body

INPUT_BUILTIN(F_PhysicsApplyForce) {
    // The point of application is a position in pixels and is scaled; the force is passed on as
    // given. With a scale of 0.1, arguments 100, 50, 3, 0 apply the force (3, 0) at (10, 5). The
    // impulse and the two local builtins read their arguments the same way.
    ApplyToSelf("physics_apply_force", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        body->ApplyForce(MetresAt(world, argc, args, 0), b2Vec2(Float(argc, args, 2), Float(argc, args, 3)));
    });
}
INPUT_BUILTIN(F_PhysicsApplyImpulse) {
    ApplyToSelf("physics_apply_impulse", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        body->ApplyImpulse(MetresAt(world, argc, args, 0), b2Vec2(Float(argc, args, 2), Float(argc, args, 3)));
    });
}
INPUT_BUILTIN(F_PhysicsApplyLocalForce) {
    ApplyToSelf("physics_apply_local_force", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        body->ApplyLocalForce(MetresAt(world, argc, args, 0), b2Vec2(Float(argc, args, 2), Float(argc, args, 3)));
    });
}
INPUT_BUILTIN(F_PhysicsApplyLocalImpulse) {
    ApplyToSelf("physics_apply_local_impulse", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        body->ApplyLocalImpulse(MetresAt(world, argc, args, 0), b2Vec2(Float(argc, args, 2), Float(argc, args, 3)));
    });
}
// The torque needs no conversion, yet a world must still exist, because SelfBody demands one for
// any action on self.
INPUT_BUILTIN(F_PhysicsApplyTorque) {
    ApplyToSelf("physics_apply_torque", self, argc, args,
                [&](PhysicsObject* body, PhysicsWorld*) { body->ApplyTorque(Float(argc, args, 0)); });
}
// Only the middle two arguments are lengths and go through the scale; the first and last are
// passed on as given.
INPUT_BUILTIN(F_PhysicsMassProperties) {
    ApplyToSelf("physics_mass_properties", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        body->SetMass(Float(argc, args, 0), Metres(world, argc, args, 1), Metres(world, argc, args, 2),
                      Float(argc, args, 3));
    });
}

INPUT_BUILTIN(F_PhysicsDrawDebug) {
    PhysicsWorld* world = WorldOrReport();
    PhysicsObject* body = BodyOf(self);
    // The inverse scale takes metres back to pixels: 0.1 gives 10 pixels per metre. A missing
    // world is reported, but an instance without a body just draws nothing.
    if (world != nullptr && body != nullptr) body->DrawDebug(1.0f / world->pixelsToMetres);
}

INPUT_BUILTIN(F_PhysicsTestOverlap) {
    SetReal(result, 0.0);
    ApplyToSelf("physics_test_overlap", self, argc, args, [&](PhysicsObject* body, PhysicsWorld* world) {
        b2Vec2 at = MetresAt(world, argc, args, 0);
        float angle = Radians(argc, args, 2);
        VisitTargets(IntArg(argc, args, 3), self, "physics_test_overlap: ", [&](Instance* inst) {
            // True means no hit and moves on to the next target; the first hit sets the result to
            // 1 and ends the walk.
            if (!body->TestOverlap(inst, at.x, at.y, angle)) return true;
            SetReal(result, 1.0);
            return false;
        });
    });
}

// The arguments are the other way round from binding: target first, fixture id second. The world
// is only checked for, not used. Targets without a body do not touch the result, so it is 1 or 0
// from the last target that has one, or -1 when none has.
INPUT_BUILTIN(F_PhysicsRemoveFixture) {
    SetReal(result, -1.0);
    if (WorldOrReport(kNoBindWorld) == nullptr) return;
    int32_t id = IntArg(argc, args, 1);
    VisitTargets(IntArg(argc, args, 0), self, "", [&](Instance* inst) {
        if (PhysicsObject* body = BodyOf(inst)) SetReal(result, body->RemoveFixture(id) ? 1.0 : 0.0);
        return true;
    });
}

namespace {
// One body for the three getters, which differ only in the member function passed in. No world is
// needed, and -1 is the answer when self has no body.
void GetProperty(Value* result, Instance* self, int32_t argc, Value* args, float (PhysicsObject::*get)(int32_t) const) {
    SetReal(result, -1.0);
    PhysicsObject* body = BodyOf(self);
    if (body == nullptr) return Report(kNoBody);
    SetReal(result, (body->*get)(IntArg(argc, args, 0)));
}

// Changes the value on self's body, while the physics_fixture_set builtins change the fixture
// itself. The script gets 0 whether or not the value was stored, so only the report tells of a
// refusal.
void SetProperty(const char* builtin, Value* result, Instance* self, int32_t argc, Value* args, bool nonNegative,
                 void (PhysicsObject::*set)(int32_t, float)) {
    SetReal(result, 0.0);
    if (!Finite(builtin, argc, args)) return;
    PhysicsObject* body = BodyOf(self);
    if (body == nullptr) return Report(kNoBody);
    float v = Float(argc, args, 1);
    if (nonNegative && v < 0.0f) return Report(std::string(builtin) + ": the value must not be negative");
    (body->*set)(IntArg(argc, args, 0), v);
}
} // namespace

INPUT_BUILTIN(F_PhysicsGetFriction) { GetProperty(result, self, argc, args, &PhysicsObject::GetFriction); }
INPUT_BUILTIN(F_PhysicsGetDensity) { GetProperty(result, self, argc, args, &PhysicsObject::GetDensity); }
INPUT_BUILTIN(F_PhysicsGetRestitution) { GetProperty(result, self, argc, args, &PhysicsObject::GetRestitution); }
INPUT_BUILTIN(F_PhysicsSetFriction) {
    SetProperty("physics_set_friction", result, self, argc, args, true, &PhysicsObject::SetFriction);
}
INPUT_BUILTIN(F_PhysicsSetDensity) {
    SetProperty("physics_set_density", result, self, argc, args, true, &PhysicsObject::SetDensity);
}
INPUT_BUILTIN(F_PhysicsSetRestitution) {
    SetProperty("physics_set_restitution", result, self, argc, args, false, &PhysicsObject::SetRestitution);
}

// ---------------------------------------------------------------- joints

INPUT_BUILTIN(F_PhysicsJointDistanceCreate) {
    const char* name = "physics_joint_distance_create";
    SetReal(result, -1.0);
    PhysicsObject *a, *b;
    PhysicsWorld* w;
    // The three pointers have no value until JointBodies returns true, so they may be used only
    // past this line. The anchors then take arguments 2 to 5, two for each point.
    if (!Finite(name, argc, args) || !JointBodies(name, argc, args, self, other, &a, &b, &w)) return;
    SetReal(result, w->CreateDistanceJoint(a, b, MetresAt(w, argc, args, 2), MetresAt(w, argc, args, 4),
                                           Flag(argc, args, 6)));
}

INPUT_BUILTIN(F_PhysicsJointRevoluteCreate) {
    const char* name = "physics_joint_revolute_create";
    SetReal(result, -1.0);
    PhysicsObject *a, *b;
    PhysicsWorld* w;
    if (!Finite(name, argc, args) || !JointBodies(name, argc, args, self, other, &a, &b, &w)) return;
    // Tested after the bodies, so a call with both a bad target and a negative torque reports the
    // target.
    if (Float(argc, args, 7) < 0.0f) return Report(std::string(name) + ": the maximum motor torque must not be negative");
    SetReal(result, w->CreateRevoluteJoint(a, b, MetresAt(w, argc, args, 2), Radians(argc, args, 4),
                                           Radians(argc, args, 5), Flag(argc, args, 6), Float(argc, args, 7),
                                           Float(argc, args, 8), Flag(argc, args, 9), Flag(argc, args, 10)));
}

INPUT_BUILTIN(F_PhysicsJointPrismaticCreate) {
    const char* name = "physics_joint_prismatic_create";
    SetReal(result, -1.0);
    PhysicsObject *a, *b;
    PhysicsWorld* w;
    if (!Finite(name, argc, args) || !JointBodies(name, argc, args, self, other, &a, &b, &w)) return;
    if (Float(argc, args, 9) < 0.0f) return Report(std::string(name) + ": the maximum motor force must not be negative");
    // The axis in arguments 4 and 5 is a direction and stays unscaled. The limits in 6 and 7 are
    // distances here and become metres, whereas the revolute joint takes its limits as angles.
    SetReal(result, w->CreatePrismaticJoint(a, b, MetresAt(w, argc, args, 2),
                                            b2Vec2(Float(argc, args, 4), Float(argc, args, 5)),
                                            Metres(w, argc, args, 6), Metres(w, argc, args, 7), Flag(argc, args, 8),
                                            Float(argc, args, 9), Float(argc, args, 10), Flag(argc, args, 11),
                                            Flag(argc, args, 12)));
}

INPUT_BUILTIN(F_PhysicsJointPulleyCreate) {
    const char* name = "physics_joint_pulley_create";
    SetReal(result, -1.0);
    PhysicsObject *a, *b;
    PhysicsWorld* w;
    if (!Finite(name, argc, args) || !JointBodies(name, argc, args, self, other, &a, &b, &w)) return;
    // Four points in a row fill arguments 2 to 9. Argument 10 is passed on unscaled, while 11 and
    // 12 are lengths in pixels.
    SetReal(result, w->CreatePulleyJoint(a, b, MetresAt(w, argc, args, 2), MetresAt(w, argc, args, 4),
                                         MetresAt(w, argc, args, 6), MetresAt(w, argc, args, 8), Float(argc, args, 10),
                                         Metres(w, argc, args, 11), Metres(w, argc, args, 12), Flag(argc, args, 13)));
}

INPUT_BUILTIN(F_PhysicsJointGearCreate) {
    const char* name = "physics_joint_gear_create";
    SetReal(result, -1.0);
    PhysicsObject *a, *b;
    PhysicsWorld* w;
    if (!Finite(name, argc, args) || !JointBodies(name, argc, args, self, other, &a, &b, &w)) return;
    // A gear links two joints that already exist, so those must be created first and their ids
    // passed in. If either id is unknown, nothing is created and the result stays -1.
    PhysicsJoint* j1 = PhysicsJoint::Find(IntArg(argc, args, 2));
    PhysicsJoint* j2 = PhysicsJoint::Find(IntArg(argc, args, 3));
    if (j1 == nullptr || j2 == nullptr) return Report(kNoJoint);
    SetReal(result, w->CreateGearJoint(a, b, j1, j2, Float(argc, args, 4)));
}

INPUT_BUILTIN(F_PhysicsJointEnableMotor) {
    PhysicsJoint* j = PhysicsJoint::Find(IntArg(argc, args, 0));
    if (j == nullptr) return Report(kNoJoint);
    j->EnableMotor(Flag(argc, args, 1));
}

INPUT_BUILTIN(F_PhysicsJointGetValue) {
    PhysicsJoint* j = PhysicsJoint::Find(IntArg(argc, args, 0));
    if (j == nullptr) return Report(kNoJoint);
    PhysicsWorld* world = Physics_CurrentWorld();
    // The joint is found without a world, so a missing one is no error here; an update speed of 0
    // is passed instead.
    SetReal(result, j->GetValue(IntArg(argc, args, 1), world != nullptr ? world->updateSpeed : 0));
}

INPUT_BUILTIN(F_PhysicsJointSetValue) {
    PhysicsJoint* j = PhysicsJoint::Find(IntArg(argc, args, 0));
    if (j == nullptr) return Report(kNoJoint);
    j->SetValue(IntArg(argc, args, 1), RealArg(argc, args, 2));
}

// Deleting goes through the world, so unlike the other calls on an existing joint this one reports
// when the room has none.
INPUT_BUILTIN(F_PhysicsJointDelete) {
    if (PhysicsWorld* world = WorldOrReport()) world->DeleteJoint(IntArg(argc, args, 0));
}

void InitPhysicsFunctions() {
// Builds one registration from each row of the list: physics_apply_torque, ApplyTorque, 1 turns
// into Code_Function_Add("physics_apply_torque", F_PhysicsApplyTorque, 1).
#define PHYSICS_REGISTER(text, name, count) Code_Function_Add(#text, F_Physics##name, count);
    PHYSICS_BUILTINS(PHYSICS_REGISTER)
#undef PHYSICS_REGISTER
}
