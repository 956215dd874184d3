// The physics layer on Box2D: a room's world with its 32 collision
// categories and contact records, the fixture registry, the body of each
// instance and the joint registry. Box2D works in metres and radians; the
// game in pixels and degrees. Box2D asserts (and so aborts) on values it
// cannot take, so every value from the game is checked before it gets there.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct Instance;
class Room;

constexpr int32_t PHYSICS_CATEGORY_COUNT = 32;
constexpr int32_t PHYSICS_MAX_MANIFOLDS = 8;
constexpr int32_t PHYSICS_MAX_POINTS = 8;
constexpr int32_t PHYSICS_CONTACT_GROWTH = 10;
// Bounds on one room step's simulation, whatever the game asks: sub-steps
// (the update speed over the room speed) and solver passes per sub-step.
constexpr int32_t PHYSICS_MAX_SUBSTEPS = 1000;
constexpr int32_t PHYSICS_MAX_ITERATIONS = 1000;
constexpr double PHYSICS_PI = 3.1415927410125732; // single precision
constexpr int32_t PHYSICS_TARGET_SELF = -1;
constexpr int32_t PHYSICS_TARGET_OTHER = -2;
constexpr int32_t PHYSICS_TARGET_ALL = -3;

double Physics_ToRadians(double degrees);
double Physics_ToDegrees(double radians);

// A fixture's own 32-bit category and mask words ride in its user data;
// Box2D's 16-bit words are left open and only the group index is used.
struct PhysicsFilter {
    uint32_t category;
    uint32_t mask;
};
// Whether Box2D's mass update of a body would find an inertia about its
// centre of mass above 0, as it asserts (a small shape far from the body's
// origin can leave nothing after the parallel-axis term): the body's
// fixtures (none for a body not made yet), one of them with its density
// changed (changed, changedDensity), a fixture to be added (added,
// addedDensity), as a dynamic body or not, with the rotation fixed or not.
bool Physics_MassFits(const b2Body* body, bool dynamic, bool fixedRotation, const b2Fixture* changed = nullptr,
                      float changedDensity = 0.0f, const b2Shape* added = nullptr, float addedDensity = 0.0f);
PhysicsFilter Physics_GetFilter(const b2Fixture* fixture);
void Physics_SetFilter(b2Fixture* fixture, PhysicsFilter filter, int16_t group);

// Box2D's default rule on the 32-bit words.
class CPhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct ContactRecord {
    int32_t manifoldCount;
    b2Fixture* fixtureA; // null once that fixture is removed
    b2Fixture* fixtureB;
    b2Manifold manifolds[PHYSICS_MAX_MANIFOLDS];
    b2WorldManifold worldManifolds[PHYSICS_MAX_MANIFOLDS];
};

class PhysicsContactStack {
public:
    PhysicsContactStack();
    ~PhysicsContactStack();
    PhysicsContactStack(const PhysicsContactStack&) = delete;
    PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;

    void Push(b2Contact* contact);
    void AddManifold(ContactRecord* record, const b2Manifold& manifold, const b2WorldManifold& world);
    // The last record, or null; it stays valid until the next push.
    ContactRecord* Pop();
    void ForgetFixture(const b2Fixture* fixture);

    ContactRecord* records = nullptr; // memory-manager array
    int32_t count = 0;
    int32_t capacity = 0;
};

class PhysicsWorld;

// Box2D's debug drawing through the primitive cores, in pixels.
class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(PhysicsWorld* world) : m_world(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

private:
    b2Vec2 Pixels(const b2Vec2& metres) const;
    PhysicsWorld* m_world;
};

// Box2D's colour as an engine colour, each channel clamped to 0..255.
uint32_t Physics_DebugColour(const b2Color& colour);

// The debug flags the game names.
enum : int32_t {
    PHYSICS_DEBUG_SHAPES = 1,
    PHYSICS_DEBUG_JOINTS = 2,
    PHYSICS_DEBUG_COMS = 4,
    PHYSICS_DEBUG_AABB = 8,
    PHYSICS_DEBUG_OBB = 16,
    PHYSICS_DEBUG_CORE_SHAPES = 32,
    PHYSICS_DEBUG_PAIRS = 64,
};

class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(PhysicsWorld* world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override;

private:
    PhysicsWorld* m_world;
};

struct CollisionCategory {
    int32_t object = -1; // -1: free
    uint32_t categoryBits = 0;
    uint32_t maskBits = 0;
};

class PhysicsFixture;
class PhysicsObject;
struct PhysicsJoint;

class PhysicsWorld {
public:
    PhysicsWorld(float pixelsToMetres, int32_t updateSpeed);
    // The source's settings and gravity; no bodies, joints or categories.
    PhysicsWorld(const PhysicsWorld& source);
    ~PhysicsWorld();
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(float gx, float gy);
    void DestroyBody(PhysicsObject* object);
    bool DeleteJoint(int32_t id);

    int32_t AssignCategory(int32_t objectIndex);
    int32_t CategoryForObject(int32_t objectIndex);
    void RefreshFilters();

    // Offset in pixels. The fixture's id within the instance, or -1.
    int32_t BindFixture(PhysicsFixture* fixture, Instance* inst, float offsetX, float offsetY);

    void Step(int32_t roomSpeed, bool anyPath);
    int32_t CollisionPointCount(const Instance* inst) const;
    bool CollisionPoint(const Instance* inst, int32_t k, double* x, double* y) const;
    bool CollisionNormal(const Instance* inst, int32_t k, double* x, double* y) const;
    void ForgetFixture(const b2Fixture* fixture) { contacts.ForgetFixture(fixture); }
    // The whole world as Box2D draws it, for the game's debug flags.
    void DrawDebug(int32_t flags);

    // Joints; lengths in metres, angles in radians. The new id, or -1.
    int32_t CreateDistanceJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB, bool collide);
    int32_t CreateRevoluteJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchor, float lower, float upper,
                                bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor,
                                bool collide);
    int32_t CreatePrismaticJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, float lower,
                                 float upper, bool enableLimit, float maxMotorForce, float motorSpeed,
                                 bool enableMotor, bool collide);
    int32_t CreatePulleyJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 groundA, b2Vec2 groundB, b2Vec2 localA,
                              b2Vec2 localB, float ratio, float maxLengthA, float maxLengthB, bool collide);
    int32_t CreateGearJoint(PhysicsObject* a, PhysicsObject* b, PhysicsJoint* joint1, PhysicsJoint* joint2,
                            float ratio);

    // The current room's instances whose bodies live here lose them.
    void ReleaseInstances();
    void DeleteAllJoints();
    // This world's, from its body list.
    bool OwnsBody(const b2Body* body) const;

    PhysicsContactStack contacts;
    const ContactRecord* current = nullptr;
    b2World* world;
    CRunnerContactListener listener;
    CPhysicsContactFilter filter;
    CPhysicsDebugRender debugRender;
    int32_t updateSpeed;
    int32_t iterations = 10;
    float pixelsToMetres;
    bool paused = false;
    CollisionCategory categories[PHYSICS_CATEGORY_COUNT];
    uint64_t serial = 0; // never the same for two worlds of a run

private:
    void CommonSetUp();
    int32_t AddJoint(b2Joint* joint);
    void UpdatePathBodies();
    void UpdateInstances();
    void DispatchCollisions();
    // The manifold index holding point k of the current contact, and the
    // point's index in it; false when inst is not part of it.
    bool FindPoint(const Instance* inst, int32_t k, int32_t* manifold, int32_t* point) const;
};

// Whether the world of that serial is still alive (bodies of a freed world
// are gone with it).
bool Physics_WorldAlive(uint64_t serial);

enum class PhysicsShape { None, Circle, Box, Polygon, Edge };

class PhysicsFixture {
public:
    static PhysicsFixture* Create();
    static PhysicsFixture* Find(int32_t id);
    static bool Delete(int32_t id);
    // Every fixture left, at shutdown.
    static void DeleteAll();

    // The shape setters refuse (false, after the report) what Box2D could
    // not take; lengths in metres.
    bool SetCircle(float radius);
    bool SetBox(float halfWidth, float halfHeight);
    void SetPolygon();
    bool SetEdge(float x1, float y1, float x2, float y2);
    bool AddPoint(float x, float y);

    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool awake = true;
    bool kinematic = false;
    int32_t id = 0;
    PhysicsShape shape = PhysicsShape::None;
    std::vector<b2Vec2> points; // polygon and edge points
    float radius = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.2f;
    bool sensor = false;
    int16_t group = 0;

    // The Box2D shape for a binding; null when there is none (or the points
    // do not make a polygon Box2D can take).
    std::unique_ptr<b2Shape> MakeShape() const;
};

class PhysicsObject {
public:
    PhysicsObject(PhysicsWorld* owner, b2Body* b, float ox, float oy, int32_t slot);

    void SetPosition(float x, float y);
    void SetRotation(double degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(double degreesPerSecond);
    void ApplyForce(b2Vec2 point, b2Vec2 force);
    void ApplyImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyLocalForce(b2Vec2 point, b2Vec2 force);
    void ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyTorque(float torque);
    // False, after the report, when Box2D could not take the values.
    bool SetMass(float mass, float centreX, float centreY, float inertia);
    float GetFriction(int32_t fixtureId) const;
    float GetDensity(int32_t fixtureId) const;
    float GetRestitution(int32_t fixtureId) const;
    void SetFriction(int32_t fixtureId, float value);
    void SetDensity(int32_t fixtureId, float value);
    void SetRestitution(int32_t fixtureId, float value);
    bool RemoveFixture(int32_t fixtureId);
    bool TestOverlap(const Instance* other, float x, float y, float angle) const;
    // Joints attached to the body leave the registry, then the body goes.
    void Destroy();
    void Wake();
    // The body's shapes and joints in the drawing colour; scale is pixels per metre.
    void DrawDebug(float scale) const;

    PhysicsWorld* world;
    uint64_t worldSerial;
    b2Body* body;
    float offsetX, offsetY;
    float previousX, previousY;
    int32_t category;
    int32_t nextFixtureId = 0;
    std::map<int32_t, b2Fixture*> fixtures;
};

struct PhysicsJoint {
    b2Joint* joint;
    int32_t id;
    // Distance joints keep the spring as frequency and damping ratio.
    float frequency = 0.0f;
    float dampingRatio = 0.0f;

    static PhysicsJoint* Find(int32_t id);
    static PhysicsJoint* FindByJoint(const b2Joint* joint);
    void EnableMotor(bool on);
    double GetValue(int32_t kind, int32_t updateSpeed) const;
    void SetValue(int32_t kind, double value);
};

// The joint registry as one map; ids never reused within a run.
std::map<int32_t, PhysicsJoint>& Physics_Joints();

// ---------------------------------------------------------------- the layer
// What the rooms, the step and the instances call.
PhysicsWorld* Physics_CreateWorld(float pixelsToMetres, int32_t speed, float gravityX, float gravityY);
PhysicsWorld* Physics_CopyWorld(const PhysicsWorld* source);
void Physics_DeleteWorld(PhysicsWorld* world);
// The instance's body from its object's physics settings (made again when it has one).
void Physics_CreateBody(PhysicsWorld* world, Instance* inst);
bool Physics_Step(Room* room, bool anyPath);
void Physics_DestroyObject(PhysicsObject* object);
// The current room's world, or null.
PhysicsWorld* Physics_CurrentWorld();
// Forgets every fixture and joint and restarts the id counters.
void Physics_Shutdown();
