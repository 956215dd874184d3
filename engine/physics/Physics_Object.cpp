/*
 * Turns fixture templates into Box2D bodies and shapes, and wraps bodies and joints so that bad
 * input is reported before it can trip a Box2D assertion. A PhysicsFixture is created, given a
 * shape and bound to an instance; the first binding makes the instance's PhysicsObject, later ones
 * add shapes to the same body. Fixture templates and joints live in two registries shared by all
 * worlds and are found by number. Lengths are in metres, except for instance positions and binding
 * offsets, which BindFixture converts.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "physics/Physics_World.h"

namespace {

// Owns the templates. Their ids count up and are not reused until Physics_Shutdown, so a stale id
// finds nothing rather than another fixture.
std::map<int32_t, std::unique_ptr<PhysicsFixture>> s_fixtures;
int32_t s_nextFixtureId = 1;
// Entries are held by value, but a std::map does not move them, so a pointer from Find lasts until
// its entry is erased. The b2Joint inside belongs to the Box2D world.
std::map<int32_t, PhysicsJoint> s_joints;
int32_t s_nextJointId = 1;

bool Finite(float v) { return std::isfinite(v); }

void Report(const std::string& message, bool fatal = false) { Code_Error_Report(message.c_str(), fatal); }

std::string ObjectName(const Instance* inst) {
    const char* name = Object_GetName(inst->object_index);
    return name != nullptr ? name : "";
}

// Twice the signed area in single precision, from triangles fanned out of a
// reference point, as Box2D forms them when it finds the centroid (from the
// first point) and the mass (from the points' mean). Far from the body's
// origin the two can differ from the area itself.
float TwiceArea(const std::vector<b2Vec2>& p, b2Vec2 reference) {
    float a = 0.0f;
    // The modulo pairs the last point with the first. A square of side 1 gives 2 or -2, depending
    // on its winding.
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i] - reference, p[(i + 1) % p.size()] - reference);
    return a;
}

// The list must not be empty: p[0] is read and the size divides. Taking the smaller magnitude
// means that both of Box2D's sums have to come out large enough, whatever the winding.
float SmallestTwiceArea(const std::vector<b2Vec2>& p) {
    b2Vec2 mean(0.0f, 0.0f);
    for (const b2Vec2& v : p) mean += v;
    mean *= 1.0f / static_cast<float>(p.size());
    return std::min(std::fabs(TwiceArea(p, p[0])), std::fabs(TwiceArea(p, mean)));
}

// What b2PolygonShape::Set would refuse with an assertion: too few or too
// many points, points it would weld together, or a hull without area.
bool PolygonFitsBox2D(const std::vector<b2Vec2>& p) {
    if (p.size() < 3 || p.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    // Box2D welds points closer than half its linear slop, which is 0.0025 m with the default slop
    // of 0.005. The distances are compared squared.
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!p[i].IsValid()) return false;
        for (size_t j = i + 1; j < p.size(); ++j)
            if (b2DistanceSquared(p[i], p[j]) < weld * weld) return false;
    }
    // Box2D asserts an area above b2_epsilon; a margin keeps its own
    // rounding on the safe side.
    return SmallestTwiceArea(p) > 4.0f * b2_epsilon;
}

void WakeBody(b2Body* body) {
    body->SetAwake(true);
}

} // namespace

std::map<int32_t, PhysicsJoint>& Physics_Joints() { return s_joints; }

// Works out beforehand whether Box2D's mass calculation would leave a dynamic body with a positive
// inertia about its centre, which Box2D asserts. Nothing is changed: changed stands in with
// changedDensity for its present density, and added is a shape not yet on the body. A null body
// means one still to be made.
bool Physics_MassFits(const b2Body* body, bool dynamic, bool fixedRotation, const b2Fixture* changed,
                      float changedDensity, const b2Shape* added, float addedDensity) {
    if (!dynamic) return true;
    // The sums in Box2D's order and precision: the newest fixture first.
    float mass = 0.0f, inertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    auto add = [&](const b2Shape* shape, float density) {
        // Box2D leaves out fixtures without density, so they add neither mass nor inertia here.
        if (density == 0.0f) return;
        b2MassData data;
        shape->ComputeMass(&data, density);
        mass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    };
    // A new fixture goes to the head of Box2D's list, so it is summed first; another order could
    // round differently.
    if (added != nullptr) add(added, addedDensity);
    for (const b2Fixture* f = body != nullptr ? body->GetFixtureList() : nullptr; f != nullptr; f = f->GetNext())
        add(f->GetShape(), f == changed ? changedDensity : f->GetDensity());
    // Until here centre is a sum weighted by mass; the test avoids dividing by 0 when no fixture
    // has density.
    if (mass > 0.0f) centre *= 1.0f / mass;
    // In both cases Box2D sets the inertia to 0 without the assertion, so there is nothing to
    // fail.
    if (!(inertia > 0.0f) || fixedRotation) return true;
    // Moves the inertia from the body's origin to the centre of mass. With mass 2 and a centre 3 m
    // out, 18 is taken off, so 18.5 leaves 0.5. A tiny shape far out can lose its own small share
    // to rounding and end at 0.
    return inertia - mass * b2Dot(centre, centre) > 0.0f;
}

// ---------------------------------------------------------------- fixtures

PhysicsFixture* PhysicsFixture::Create() {
    // The registry keeps ownership; the pointer returned is good until Delete, DeleteAll or
    // Physics_Shutdown.
    auto fixture = std::make_unique<PhysicsFixture>();
    fixture->id = s_nextFixtureId++;
    PhysicsFixture* p = fixture.get();
    s_fixtures[p->id] = std::move(fixture);
    return p;
}

PhysicsFixture* PhysicsFixture::Find(int32_t id) {
    auto it = s_fixtures.find(id);
    return it != s_fixtures.end() ? it->second.get() : nullptr;
}

// Bodies already bound from this template keep their shapes, because Box2D made its own copy.
bool PhysicsFixture::Delete(int32_t id) { return s_fixtures.erase(id) != 0; }

void PhysicsFixture::DeleteAll() { s_fixtures.clear(); }

// Ids start from 1 again, so numbers kept from before may come to name new entries. Only the
// records go; Box2D's own joints are not destroyed here.
void Physics_Shutdown() {
    s_fixtures.clear();
    s_nextFixtureId = 1;
    s_joints.clear();
    s_nextJointId = 1;
}

bool PhysicsFixture::SetCircle(float r) {
    // A refused radius leaves the fixture's former shape in place. A radius of 0 is accepted.
    if (!Finite(r) || r < 0.0f) {
        Report("The circle shape's radius must be a number of 0 or more");
        return false;
    }
    points.clear();
    shape = PhysicsShape::Circle;
    radius = r;
    return true;
}

bool PhysicsFixture::SetBox(float hw, float hh) {
    // The product is the area of the whole box. Sides above 0 can still be too small: half sizes
    // of 0.0001 give 0.00000004, below b2_epsilon.
    if (!Finite(hw) || !Finite(hh) || hw <= 0.0f || hh <= 0.0f || 4.0f * hw * hh <= b2_epsilon) {
        Report("The box shape's half width and half height must be numbers above 0");
        return false;
    }
    points.clear();
    shape = PhysicsShape::Box;
    halfWidth = hw;
    halfHeight = hh;
    return true;
}

// Starts an empty outline that AddPoint fills one point at a time; BindFixture refuses it with
// fewer than three points.
void PhysicsFixture::SetPolygon() {
    points.clear();
    points.reserve(PHYSICS_MAX_POINTS);
    shape = PhysicsShape::Polygon;
}

bool PhysicsFixture::SetEdge(float x1, float y1, float x2, float y2) {
    b2Vec2 a(x1, y1), b(x2, y2);
    // The ends must lie at least one linear slop apart, or the edge would have no usable
    // direction.
    if (!a.IsValid() || !b.IsValid() || b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) {
        Report("The edge shape's points must be numbers and lie apart");
        return false;
    }
    shape = PhysicsShape::Edge;
    points = {a, b};
    return true;
}

bool PhysicsFixture::AddPoint(float x, float y) {
    // Points are taken only after SetPolygon and up to PHYSICS_MAX_POINTS; a refusal here is
    // silent.
    if (shape != PhysicsShape::Polygon || points.size() >= static_cast<size_t>(PHYSICS_MAX_POINTS)) return false;
    if (!Finite(x) || !Finite(y)) return false;
    points.emplace_back(x, y);
    size_t n = points.size();
    if (n <= 2) return true;
    // From the third point on, the whole outline is tested again: for each edge, every other point
    // must lie strictly on the inner side.
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2& pi = points[i];
        const b2Vec2& pn = points[(i + 1) % n];
        for (size_t j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n) continue;
            const b2Vec2& pj = points[j];
            // For (0,0), (10,0), (10,10) the first edge and the third point give 10 * 10 - 10 * 0
            // = 100, which passes. With the last two points swapped the result is -100. Three
            // points in a line give 0 and are refused as well.
            if ((pj.y - pi.y) * (pn.x - pi.x) - (pj.x - pi.x) * (pn.y - pi.y) <= 0.0f) {
                Report("ERROR: The polygon shape for fixture " + std::to_string(id) +
                       " is concave or ordered anti-clockwise");
                return false;
            }
        }
    }
    return true;
}

// The caller owns the shape. Null means that no shape was set or that the polygon would fail
// inside Box2D.
std::unique_ptr<b2Shape> PhysicsFixture::MakeShape() const {
    switch (shape) {
    case PhysicsShape::Circle: {
        auto s = std::make_unique<b2CircleShape>();
        s->m_radius = radius;
        return s;
    }
    case PhysicsShape::Box: {
        auto s = std::make_unique<b2PolygonShape>();
        s->SetAsBox(halfWidth, halfHeight);
        return s;
    }
    case PhysicsShape::Polygon: {
        if (!PolygonFitsBox2D(points)) return nullptr;
        auto s = std::make_unique<b2PolygonShape>();
        s->Set(points.data(), static_cast<int32>(points.size()));
        return s;
    }
    case PhysicsShape::Edge: {
        auto s = std::make_unique<b2EdgeShape>();
        // Two-sided, so the edge collides from either side whatever the order of its points.
        s->SetTwoSided(points[0], points[1]);
        return s;
    }
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- binding

int32_t PhysicsWorld::BindFixture(PhysicsFixture* fixture, Instance* inst, float offsetX, float offsetY) {
    // Every refusal in this function comes before the body or the Box2D fixture is made, so a
    // result of -1 leaves the instance and the world as they were.
    if (fixture->shape == PhysicsShape::Polygon && fixture->points.size() < 3) {
        // An empty polygon would stop Box2D itself; nothing is made.
        Report("Too few vertices in polygon shape fixture for " + ObjectName(inst), true);
        return -1;
    }
    if (fixture->shape == PhysicsShape::None) {
        Report("No fixture shape data present for " + ObjectName(inst) + "\n", true);
        return -1;
    }
    std::unique_ptr<b2Shape> shape = fixture->MakeShape();
    // A missing shape was dealt with above, so null here means a polygon that PolygonFitsBox2D
    // turned down.
    if (shape == nullptr) {
        Report("The polygon shape of fixture " + std::to_string(fixture->id) + " for " + ObjectName(inst) +
               " has points too close together or no area");
        return -1;
    }
    PhysicsObject* object = inst->cold->physics_object;
    // Worlds are told apart by serial, not by address, since a new world could be allocated where
    // a freed one lay.
    if (object != nullptr && (object->body == nullptr || object->worldSerial != serial)) {
        Report("The instance's physics body belongs to another world");
        return -1;
    }
    // Position, angle and offset matter only while a body is being built; a further fixture on an
    // existing body ignores them.
    if (object == nullptr && (!Finite(inst->x) || !Finite(inst->y) || !Finite(inst->cold->image_angle) ||
                              !Finite(offsetX) || !Finite(offsetY))) {
        Report("Cannot bind a fixture to " + ObjectName(inst) + ": its position or angle is not a number");
        return -1;
    }

    int32_t slot = CategoryForObject(inst->object_index);
    PhysicsFilter filterWords{0, 0};
    if (slot >= 0) filterWords = {categories[slot].categoryBits, categories[slot].maskBits};

    b2FixtureDef def;
    def.shape = shape.get();
    def.friction = fixture->friction;
    def.restitution = fixture->restitution;
    def.density = fixture->density;
    def.isSensor = fixture->sensor;
    // Box2D's own category and mask are only 16 bits wide, so they are left fully open and the
    // game's words travel in the user data.
    def.filter.categoryBits = 0xFFFF;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = fixture->group;
    // Mask in the upper half, category in the lower: category 1 with mask 3 is stored as
    // 0x0000000300000001. Code that reads it back must split it the same way.
    def.userData.pointer = (static_cast<uint64_t>(filterWords.mask) << 32) | filterWords.category;

    bool newBody = object == nullptr;
    // Must agree with the type chosen for a new body below. An existing body keeps its type,
    // whatever the density of the fixture added.
    const bool dynamic = newBody ? fixture->density > 0.0f : object->body->GetType() == b2_dynamicBody;
    // Has to run before CreateFixture, which recalculates the body's mass at once when the fixture
    // has density.
    if (!Physics_MassFits(newBody ? nullptr : object->body, dynamic, !newBody && object->body->IsFixedRotation(),
                          nullptr, 0.0f, shape.get(), fixture->density)) {
        Report("The shape of fixture " + std::to_string(fixture->id) + " for " + ObjectName(inst) +
               " is too small for its distance from the body's origin");
        return -1;
    }
    if (newBody) {
        b2BodyDef bd;
        // Density wins: the kinematic flag counts only when the density is 0.
        bd.type = fixture->density > 0.0f ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
        // The sign is flipped between the image angle and Box2D's: an image angle of 90 becomes
        // about -1.571 radians.
        float a = static_cast<float>(-static_cast<double>(inst->cold->image_angle) * PHYSICS_PI / 180.0);
        double rx = offsetX, ry = offsetY;
        if (offsetX != 0.0f || offsetY != 0.0f) {
            // The offset turns with the body and is then subtracted, so the instance sits at the
            // body's position plus the turned offset. At angle 0, x 100, offset 5 and scale 0.1,
            // the body is placed at 9.5 m.
            rx = offsetX * std::cos(a) - offsetY * std::sin(a);
            ry = offsetX * std::sin(a) + offsetY * std::cos(a);
        }
        bd.angle = a;
        bd.position.Set(static_cast<float>((inst->x - rx) * pixelsToMetres),
                        static_cast<float>((inst->y - ry) * pixelsToMetres));
        // Finite inputs can still overflow when they are narrowed to float.
        if (!bd.position.IsValid()) {
            Report("Cannot bind a fixture to " + ObjectName(inst) + ": its position is out of range");
            return -1;
        }
        bd.linearDamping = fixture->linearDamping;
        bd.angularDamping = fixture->angularDamping;
        bd.allowSleep = true;
        bd.awake = fixture->awake;
        // Leads from a b2Body back to its instance, so the body must not outlive that instance.
        bd.userData.pointer = reinterpret_cast<uintptr_t>(inst);
        b2Body* body = world->CreateBody(&bd);
        object = new PhysicsObject(this, body, offsetX, offsetY, slot);
    }
    // Box2D clones the shape, which is why the local one may be freed on return.
    b2Fixture* made = object->body->CreateFixture(&def);
    if (newBody) inst->cold->physics_object = object;
    // Numbered per body and unrelated to the template's own id; this is the number that
    // RemoveFixture and the friction, density and restitution calls take.
    int32_t id = object->nextFixtureId++;
    object->fixtures[id] = made;
    if (newBody) RefreshFilters();
    return id;
}

// ---------------------------------------------------------------- bodies

PhysicsObject::PhysicsObject(PhysicsWorld* owner, b2Body* b, float ox, float oy, int32_t slot)
    : world(owner), worldSerial(owner->serial), body(b), offsetX(ox), offsetY(oy), previousX(b->GetPosition().x),
      previousY(b->GetPosition().y), category(slot) {}

void PhysicsObject::Wake() { WakeBody(body); }

// The position is in metres. SetTransform leaves a sleeping body asleep, hence the wake, and Box2D
// does not allow it during a step.
void PhysicsObject::SetPosition(float x, float y) {
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake();
}

void PhysicsObject::SetRotation(double degrees) {
    body->SetTransform(body->GetPosition(), static_cast<float>(Physics_ToRadians(degrees)));
    Wake();
}

void PhysicsObject::SetLinearVelocity(float vx, float vy) {
    b2Vec2 v(vx, vy);
    bool moving = vx != 0.0f || vy != 0.0f;
    // Box2D ignores a velocity on a static body, so a velocity other than 0 first makes the body
    // kinematic, and it stays so. A velocity of 0 leaves it static.
    if (moving && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(v);
    Wake();
}

void PhysicsObject::SetAngularVelocity(double degreesPerSecond) {
    float w = static_cast<float>(Physics_ToRadians(degreesPerSecond));
    // Unlike the linear velocity, a spin does not turn a static body into a kinematic one; it is
    // ignored.
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(w);
    Wake();
}

// The point comes first here but second in Box2D, so the arguments are swapped on the way. Bodies
// that are not dynamic ignore the call.
void PhysicsObject::ApplyForce(b2Vec2 point, b2Vec2 force) {
    if (body->GetType() == b2_dynamicBody) body->ApplyForce(force, point, true);
}

void PhysicsObject::ApplyImpulse(b2Vec2 point, b2Vec2 impulse) {
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(impulse, point, true);
}

void PhysicsObject::ApplyLocalForce(b2Vec2 point, b2Vec2 force) {
    // The point is rotated and moved with the body, the force only rotated.
    ApplyForce(body->GetWorldPoint(point), body->GetWorldVector(force));
}

void PhysicsObject::ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse) {
    ApplyImpulse(body->GetWorldPoint(point), body->GetWorldVector(impulse));
}

void PhysicsObject::ApplyTorque(float torque) {
    if (body->GetType() == b2_dynamicBody) body->ApplyTorque(torque, true);
}

// The inertia is taken about the body's origin, not the centre of mass. With mass 2 and the centre
// at (3,0) it must exceed 2 * 9 = 18. An inertia of 0 or less passes, and Box2D then gives the
// body no rotational inertia.
bool PhysicsObject::SetMass(float mass, float centreX, float centreY, float inertia) {
    b2MassData data;
    data.mass = mass;
    data.center.Set(centreX, centreY);
    data.I = inertia;
    if (!Finite(mass) || !data.center.IsValid() || !Finite(inertia)) {
        Report("physics_mass_properties: the mass, centre and inertia must be numbers");
        return false;
    }
    if (body->GetType() != b2_dynamicBody) return true; // Box2D keeps other bodies massless
    // Box2D takes a mass of 0 or less as 1, and needs an inertia about the centre above 0.
    float m = mass > 0.0f ? mass : 1.0f;
    if (inertia > 0.0f && !body->IsFixedRotation() && inertia - m * b2Dot(data.center, data.center) <= 0.0f) {
        Report("physics_mass_properties: the inertia must exceed the mass times the squared distance of the centre");
        return false;
    }
    body->SetMassData(&data);
    return true;
}

namespace {
const b2Fixture* FixtureOf(const PhysicsObject* o, int32_t id) {
    auto it = o->fixtures.find(id);
    return it != o->fixtures.end() ? it->second : nullptr;
}
b2Fixture* FixtureOf(PhysicsObject* o, int32_t id) {
    auto it = o->fixtures.find(id);
    return it != o->fixtures.end() ? it->second : nullptr;
}
} // namespace

// An unknown id reads as 0, as in the two getters below, so it cannot be told from a real value of
// 0.
float PhysicsObject::GetFriction(int32_t id) const {
    const b2Fixture* f = FixtureOf(this, id);
    return f != nullptr ? f->GetFriction() : 0.0f;
}
float PhysicsObject::GetDensity(int32_t id) const {
    const b2Fixture* f = FixtureOf(this, id);
    return f != nullptr ? f->GetDensity() : 0.0f;
}
float PhysicsObject::GetRestitution(int32_t id) const {
    const b2Fixture* f = FixtureOf(this, id);
    return f != nullptr ? f->GetRestitution() : 0.0f;
}
// Box2D mixes the friction of two fixtures when their contact begins, so contacts that already
// exist keep the old value.
void PhysicsObject::SetFriction(int32_t id, float value) {
    if (b2Fixture* f = FixtureOf(this, id)) f->SetFriction(value);
}
void PhysicsObject::SetRestitution(int32_t id, float value) {
    if (b2Fixture* f = FixtureOf(this, id)) f->SetRestitution(value);
}
void PhysicsObject::SetDensity(int32_t id, float value) {
    b2Fixture* f = FixtureOf(this, id);
    if (f == nullptr) return;
    if (!Physics_MassFits(body, body->GetType() == b2_dynamicBody, body->IsFixedRotation(), f, value)) {
        Report("physics_set_density: the fixture would leave its body without rotational inertia");
        return;
    }
    f->SetDensity(value);
    // SetDensity alone does not change the body's mass. The recalculation also replaces any values
    // given through SetMass.
    body->ResetMassData();
}

bool PhysicsObject::RemoveFixture(int32_t id) {
    auto it = fixtures.find(id);
    if (it == fixtures.end()) return false;
    // The world must let go of the fixture while the pointer is still valid; DestroyFixture frees
    // it.
    world->ForgetFixture(it->second);
    body->DestroyFixture(it->second);
    fixtures.erase(it);
    return true;
}

bool PhysicsObject::TestOverlap(const Instance* other, float x, float y, float angle) const {
    if (other == nullptr || other->cold->physics_object == nullptr || other->cold->physics_object->body == nullptr) return false;
    const b2Body* otherBody = other->cold->physics_object->body;
    // This body is tested as if it stood at the given place, in metres and radians, without being
    // moved. The other body is taken where it is.
    b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        for (const b2Fixture* g = otherBody->GetFixtureList(); g != nullptr; g = g->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
                for (int32 j = 0; j < g->GetShape()->GetChildCount(); ++j)
                    if (b2TestOverlap(f->GetShape(), i, g->GetShape(), j, placed, otherBody->GetTransform()))
                        return true;
    return false;
}

// The serial is checked before world is touched, because after the world has been freed that
// pointer dangles.
void PhysicsObject::Destroy() {
    // A body of a freed world went with it.
    if (body != nullptr && Physics_WorldAlive(worldSerial) && !world->world->IsLocked()) world->DestroyBody(this);
    // Makes a second call do nothing and lets TestOverlap, DrawDebug and BindFixture see that the
    // body is gone.
    body = nullptr;
    fixtures.clear();
}

// ---------------------------------------------------------------- joints

PhysicsJoint* PhysicsJoint::Find(int32_t id) {
    auto it = s_joints.find(id);
    return it != s_joints.end() ? &it->second : nullptr;
}

// The registry is keyed by id, so this walks all joints of all worlds; null when the joint was not
// registered.
PhysicsJoint* PhysicsJoint::FindByJoint(const b2Joint* joint) {
    for (auto& [id, j] : s_joints)
        if (j.joint == joint) return &j;
    return nullptr;
}

// The counter is shared, so a joint's number is unique across worlds.
int32_t PhysicsWorld::AddJoint(b2Joint* joint) {
    int32_t id = s_nextJointId++;
    s_joints[id] = PhysicsJoint{joint, id};
    return id;
}

namespace {
bool JointBodiesFit(const char* builtin, PhysicsObject* a, PhysicsObject* b) {
    // Box2D asserts that the two bodies differ. Both are woken because creating a joint does not
    // wake them, and a sleeping pair would not react to it.
    if (a->body == b->body) {
        Report(std::string(builtin) + ": a joint needs two different bodies");
        return false;
    }
    a->Wake();
    b->Wake();
    return true;
}
} // namespace

int32_t PhysicsWorld::CreateDistanceJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB,
                                          bool collide) {
    if (!JointBodiesFit("physics_joint_distance_create", a, b)) return -1;
    b2DistanceJointDef def;
    // The anchors are world points in metres. Initialize takes their present distance as the
    // length, with equal minimum and maximum, so the joint starts rigid; a frequency set through
    // SetValue makes it a spring.
    def.Initialize(a->body, b->body, anchorA, anchorB);
    def.collideConnected = collide;
    return AddJoint(world->CreateJoint(&def));
}

int32_t PhysicsWorld::CreateRevoluteJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchor, float lower, float upper,
                                          bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor,
                                          bool collide) {
    if (lower > upper) {
        Report("physics_joint_revolute_create: the lower angle must not be above the upper angle");
        return -1;
    }
    if (!JointBodiesFit("physics_joint_revolute_create", a, b)) return -1;
    b2RevoluteJointDef def;
    def.Initialize(a->body, b->body, anchor);
    // Box2D wants radians, counted from the bodies' relative angle at creation. They are passed on
    // unconverted, whereas SetValue converts from degrees.
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.enableLimit = enableLimit;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return AddJoint(world->CreateJoint(&def));
}

int32_t PhysicsWorld::CreatePrismaticJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, float lower,
                                           float upper, bool enableLimit, float maxMotorForce, float motorSpeed,
                                           bool enableMotor, bool collide) {
    if (lower > upper) {
        Report("physics_joint_prismatic_create: the lower translation must not be above the upper translation");
        return -1;
    }
    // Box2D normalises the axis, and a vector without length has no direction to keep.
    if (axis.LengthSquared() <= b2_epsilon * b2_epsilon) {
        Report("physics_joint_prismatic_create: the axis must have a length");
        return -1;
    }
    if (!JointBodiesFit("physics_joint_prismatic_create", a, b)) return -1;
    b2PrismaticJointDef def;
    def.Initialize(a->body, b->body, anchor, axis);
    def.lowerTranslation = lower;
    def.upperTranslation = upper;
    def.enableLimit = enableLimit;
    def.maxMotorForce = maxMotorForce;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return AddJoint(world->CreateJoint(&def));
}

int32_t PhysicsWorld::CreatePulleyJoint(PhysicsObject* a, PhysicsObject* b, b2Vec2 groundA, b2Vec2 groundB,
                                        b2Vec2 localA, b2Vec2 localB, float ratio, float, float, bool collide) {
    // Box2D keeps no maximum lengths; the two given are checked and dropped.
    if (!(ratio > b2_epsilon)) {
        // The test is negated, so a ratio that is NaN ends here too.
        Report("physics_joint_pulley_create: the ratio must be above 0");
        return -1;
    }
    if (!JointBodiesFit("physics_joint_pulley_create", a, b)) return -1;
    // The anchors come in each body's own coordinates, but Initialize expects world points; the
    // ground anchors are world points already.
    b2Vec2 anchorA = a->body->GetWorldPoint(localA);
    b2Vec2 anchorB = b->body->GetWorldPoint(localB);
    // Box2D needs both ropes to have a length.
    if (b2DistanceSquared(anchorA, groundA) < b2_linearSlop * b2_linearSlop ||
        b2DistanceSquared(anchorB, groundB) < b2_linearSlop * b2_linearSlop) {
        Report("physics_joint_pulley_create: an anchor lies on its ground anchor");
        return -1;
    }
    b2PulleyJointDef def;
    def.Initialize(a->body, b->body, groundA, groundB, anchorA, anchorB, ratio);
    def.collideConnected = collide;
    return AddJoint(world->CreateJoint(&def));
}

int32_t PhysicsWorld::CreateGearJoint(PhysicsObject* a, PhysicsObject* b, PhysicsJoint* joint1, PhysicsJoint* joint2,
                                      float ratio) {
    // Box2D can gear only revolute and prismatic joints. Other kinds return -1 without a report.
    auto fits = [](const PhysicsJoint* j) {
        b2JointType t = j->joint->GetType();
        return t == e_revoluteJoint || t == e_prismaticJoint;
    };
    if (!fits(joint1) || !fits(joint2)) return -1;
    if (joint1->joint->GetBodyA()->GetWorld() != world || joint2->joint->GetBodyA()->GetWorld() != world) {
        Report("physics_joint_gear_create: the joints belong to another room's world");
        return -1;
    }
    if (joint1 == joint2) {
        Report("physics_joint_gear_create: a gear needs two different joints");
        return -1;
    }
    if (!JointBodiesFit("physics_joint_gear_create", a, b)) return -1;
    b2GearJointDef def;
    def.bodyA = a->body;
    def.bodyB = b->body;
    // The gear keeps pointers to both joints, so it has to be destroyed before either of them.
    def.joint1 = joint1->joint;
    def.joint2 = joint2->joint;
    def.ratio = ratio;
    return AddJoint(world->CreateJoint(&def));
}

void PhysicsJoint::EnableMotor(bool on) {
    b2JointType t = joint->GetType();
    // The casts below rest on this test; other kinds are ignored.
    if (t != e_revoluteJoint && t != e_prismaticJoint) return;
    WakeBody(joint->GetBodyA());
    WakeBody(joint->GetBodyB());
    if (t == e_revoluteJoint) static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on);
    else static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on);
}

double PhysicsJoint::GetValue(int32_t kind, int32_t updateSpeed) const {
    b2JointType t = joint->GetType();
    // Each pointer is null unless the joint is of that kind, so a value that does not fit the
    // joint reads as 0. Kinds 10 and 14 can be set but also read as 0.
    auto* revolute = t == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* prismatic = t == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* distance = t == e_distanceJoint ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    auto* pulley = t == e_pulleyJoint ? static_cast<b2PulleyJoint*>(joint) : nullptr;
    // Box2D holds impulses per step and multiplies them by steps per second to get a force: an
    // impulse of 0.5 at 60 steps reads as 30.
    float invDt = static_cast<float>(updateSpeed);
    switch (kind) {
    case 0: return joint->GetAnchorA().x;
    case 1: return joint->GetAnchorA().y;
    case 2: return joint->GetAnchorB().x;
    case 3: return joint->GetAnchorB().y;
    case 4: return joint->GetReactionForce(invDt).x;
    case 5: return joint->GetReactionForce(invDt).y;
    case 6: return joint->GetReactionTorque(invDt);
    case 7: return revolute ? revolute->GetMotorSpeed() : prismatic ? prismatic->GetMotorSpeed() : 0.0;
    case 8: return revolute ? revolute->GetJointAngle() : 0.0;
    case 9: return revolute ? revolute->GetMotorTorque(invDt) : 0.0;
    case 11: return prismatic ? prismatic->GetJointTranslation() : 0.0;
    case 12: return prismatic ? prismatic->GetJointSpeed() : 0.0;
    case 13: return prismatic ? prismatic->GetMotorForce(invDt) : 0.0;
    // For a distance joint this is the length it aims for, for a pulley the present length of the
    // first rope.
    case 15: return distance ? distance->GetLength() : pulley ? pulley->GetCurrentLengthA() : 0.0;
    case 16: return pulley ? pulley->GetCurrentLengthB() : 0.0;
    // Box2D stores only stiffness and damping, so the ratio and the frequency are kept in the
    // wrapper and returned from there.
    case 17: return distance ? dampingRatio : 0.0;
    case 18: return distance ? frequency : 0.0;
    case 19: return revolute ? static_cast<float>(Physics_ToDegrees(revolute->GetLowerLimit())) : 0.0;
    case 20: return revolute ? static_cast<float>(Physics_ToDegrees(revolute->GetUpperLimit())) : 0.0;
    case 21: return revolute ? (revolute->IsLimitEnabled() ? 1.0 : 0.0) : 0.0;
    default: return 0.0;
    }
}

void PhysicsJoint::SetValue(int32_t kind, double value) {
    b2JointType t = joint->GetType();
    auto* revolute = t == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* prismatic = t == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* distance = t == e_distanceJoint ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    float v = static_cast<float>(value);
    // Tested after the narrowing, so a double too large for a float, such as 1e300, is refused as
    // well as NaN.
    if (!Finite(v)) {
        Report("physics_joint_set_value: the value must be a number");
        return;
    }
    auto wake = [this] {
        WakeBody(joint->GetBodyA());
        WakeBody(joint->GetBodyB());
    };
    // A spring pulls toward the length; without one the length is held rigid.
    auto lengthRange = [this, distance] {
        float length = distance->GetLength();
        // Box2D clamps the minimum to the current maximum, so the maximum is opened first. Going
        // from a rigid 2 to 5 without this, the minimum would stick at 2 and the joint would range
        // from 2 to 5.
        distance->SetMaxLength(b2_maxFloat);
        distance->SetMinLength(frequency > 0.0f ? 0.0f : length);
        distance->SetMaxLength(frequency > 0.0f ? b2_maxFloat : length);
    };
    auto spring = [this, distance, &lengthRange] {
        float stiffness, damping;
        // The result depends on the masses of both bodies as they are now; a later change of mass
        // does not update it.
        b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
        distance->SetStiffness(stiffness);
        distance->SetDamping(damping);
        lengthRange();
    };
    switch (kind) {
    case 7:
        if (revolute || prismatic) wake();
        if (revolute) revolute->SetMotorSpeed(v);
        if (prismatic) prismatic->SetMotorSpeed(v);
        break;
    case 10:
        if (!revolute) break;
        if (v < 0.0f) return Report("physics_joint_set_value: the maximum motor torque must not be negative");
        wake();
        revolute->SetMaxMotorTorque(v);
        break;
    case 14:
        if (!prismatic) break;
        if (v < 0.0f) return Report("physics_joint_set_value: the maximum motor force must not be negative");
        wake();
        prismatic->SetMaxMotorForce(v);
        break;
    case 15:
        if (distance) {
            // Box2D raises a length that is too small to its linear slop, so lengthRange reads the
            // length back from the joint instead of using v.
            distance->SetLength(v);
            lengthRange();
        }
        break;
    case 17:
        if (!distance) break;
        if (v < 0.0f) return Report("physics_joint_set_value: the damping ratio must not be negative");
        // Stored before spring runs, since spring reads both members to work out the stiffness and
        // damping.
        dampingRatio = v;
        spring();
        break;
    case 18:
        if (!distance) break;
        if (v < 0.0f) return Report("physics_joint_set_value: the frequency must not be negative");
        frequency = v;
        spring();
        break;
    case 19:
    case 20: {
        if (!revolute) break;
        // One limit is replaced and the other kept, and the pair is checked because Box2D asserts
        // their order. Moving from 0..1 to 2..3 radians therefore needs the upper limit set first.
        float lower = revolute->GetLowerLimit(), upper = revolute->GetUpperLimit();
        (kind == 19 ? lower : upper) = static_cast<float>(Physics_ToRadians(v));
        if (lower > upper) return Report("physics_joint_set_value: the lower limit must not be above the upper limit");
        wake();
        revolute->SetLimits(lower, upper);
        break;
    }
    case 21:
        if (!revolute) break;
        wake();
        // A number serves as the switch: 1 turns the limit on, 0.5 or less turns it off.
        revolute->EnableLimit(value > 0.5);
        break;
    default: break;
    }
}
