/*
 * Runs a Box2D world for a room and keeps the game's instances in step with it. Step moves
 * path-driven bodies, advances the simulation in bounded sub-steps, copies the results back to the
 * instances and only then fires collision events. While Box2D steps, the contact listener just
 * records contacts on a stack, because a world is locked during its step and game code may want to
 * change it. Joints live in a registry shared between worlds, so deletions go through DeleteJoint
 * to keep registry and world in agreement. Collision categories are stored per object and copied
 * onto each fixture.
 */
#include "physics/Physics_World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "motion/Motion_Step.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"

namespace {

// Holds the serials of worlds that exist now, so code that kept a serial can ask whether its world
// is still there without touching a pointer to it.
std::set<uint64_t> s_liveWorlds;
// Counts up only, so a serial is not handed out twice, and it starts at 1, so 0 never names a live
// world.
uint64_t s_nextSerial = 1;

// The body's user data carries the Instance pointer. A body created without one has 0 there and
// yields null, which callers must check. The const_cast is needed because GetUserData is not a
// const method.
Instance* InstanceOf(const b2Body* body) {
    return body != nullptr ? reinterpret_cast<Instance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

Instance* InstanceOf(const b2Fixture* fixture) {
    return fixture != nullptr ? InstanceOf(fixture->GetBody()) : nullptr;
}

} // namespace

double Physics_ToRadians(double degrees) { return degrees * PHYSICS_PI / 180.0; }
double Physics_ToDegrees(double radians) { return radians * 180.0 / PHYSICS_PI; }

// The fixture's user data is a packed number, not an address: category in the low 32 bits, mask in
// the high 32. Category 1 with mask 6 is stored as 0x0000000600000001. The packing needs a pointer
// field of 64 bits.
PhysicsFilter Physics_GetFilter(const b2Fixture* fixture) {
    uint64_t word = const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
    return {static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32)};
}

// Box2D's own filter has only 16 category bits, too few for these 32-bit ones. Its bits are
// therefore all opened and the real decision is left to ShouldCollide; only the group index is
// kept in Box2D's filter.
void Physics_SetFilter(b2Fixture* fixture, PhysicsFilter filter, int16_t group) {
    fixture->GetUserData().pointer = (static_cast<uint64_t>(filter.mask) << 32) | filter.category;
    b2Filter open;
    open.categoryBits = 0xFFFF;
    open.maskBits = 0xFFFF;
    open.groupIndex = group;
    fixture->SetFilterData(open); // also has the contacts filtered again
}

// A shared non-zero group decides alone: positive always collides, negative never. Otherwise both
// sides must accept each other. If a has category 1 and mask 2, and b has category 2 and mask 0, a
// accepts b but b refuses, so they pass through.
bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    int16_t ga = a->GetFilterData().groupIndex, gb = b->GetFilterData().groupIndex;
    if (ga == gb && ga != 0) return ga > 0;
    PhysicsFilter fa = Physics_GetFilter(a), fb = Physics_GetFilter(b);
    return (fa.mask & fb.category) != 0 && (fb.mask & fa.category) != 0;
}

// ---------------------------------------------------------------- contacts

PhysicsContactStack::PhysicsContactStack() {
    capacity = PHYSICS_CONTACT_GROWTH;
    records = static_cast<ContactRecord*>(MEM_ALLOC(sizeof(ContactRecord) * static_cast<size_t>(capacity), true));
}

PhysicsContactStack::~PhysicsContactStack() { MEM_FREE(records); }

// Keeps one record for each pair of fixtures, whichever way round they come, so several sub-steps
// touching the same pair lead to one round of events with more manifolds. Manifolds are copied and
// world points computed at once, since the bodies move on and Box2D may reuse the contact before
// the events run.
void PhysicsContactStack::Push(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold world;
    world.Initialize(manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                     b->GetShape()->m_radius);
    for (int32_t i = 0; i < count; ++i) {
        ContactRecord& r = records[i];
        if ((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a)) {
            AddManifold(&r, *manifold, world);
            return;
        }
    }
    // Growth moves the array, so pointers to records taken before a Push must not be used after
    // it.
    if (count == capacity) {
        int32_t grown = capacity + PHYSICS_CONTACT_GROWTH;
        auto* block = static_cast<ContactRecord*>(MEM_ALLOC(sizeof(ContactRecord) * static_cast<size_t>(grown), true));
        std::memcpy(block, records, sizeof(ContactRecord) * static_cast<size_t>(count));
        MEM_FREE(records);
        records = block;
        capacity = grown;
    }
    ContactRecord& r = records[count++];
    r.manifoldCount = 1;
    r.fixtureA = a;
    r.fixtureB = b;
    r.manifolds[0] = *manifold;
    r.worldManifolds[0] = world;
}

// The arrays in a record have a fixed size; once they are full, further manifolds are dropped with
// a warning and the earlier ones stay.
void PhysicsContactStack::AddManifold(ContactRecord* record, const b2Manifold& manifold, const b2WorldManifold& world) {
    if (record->manifoldCount >= PHYSICS_MAX_MANIFOLDS) {
        DebugConsole->Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    record->manifolds[record->manifoldCount] = manifold;
    record->worldManifolds[record->manifoldCount] = world;
    ++record->manifoldCount;
}

// The returned record still lies in the array, just past the new count. It stays intact until a
// later Push reuses the slot or moves the array.
ContactRecord* PhysicsContactStack::Pop() { return count > 0 ? &records[--count] : nullptr; }

// Covers records still on the stack. One that Pop has handed out lies beyond count and is not
// reached by this loop.
void PhysicsContactStack::ForgetFixture(const b2Fixture* fixture) {
    for (int32_t i = 0; i < count; ++i) {
        if (records[i].fixtureA == fixture) records[i].fixtureA = nullptr;
        if (records[i].fixtureB == fixture) records[i].fixtureB = nullptr;
    }
}

// Box2D never solves contacts with sensors, so PostSolve would not report them. They are recorded
// when the overlap begins instead, and their manifold has no points, which makes the collision
// point count 0.
void CRunnerContactListener::BeginContact(b2Contact* contact) {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->contacts.Push(contact);
}

// Solid contacts are recorded each time they are solved, so a lasting touch gives events frame
// after frame, not just at its start.
void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { m_world->contacts.Push(contact); }

// ---------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld(float scale, int32_t speed)
    : world(new b2World(b2Vec2(0.0f, 10.0f))), listener(this), debugRender(this), updateSpeed(speed),
      pixelsToMetres(scale) {
    CommonSetUp();
}

// Copies settings only: gravity, update speed, iterations and scale. Bodies, joints and category
// assignments are not taken over, and the new world gets its own serial.
PhysicsWorld::PhysicsWorld(const PhysicsWorld& source)
    : world(new b2World(source.world->GetGravity())), listener(this), debugRender(this),
      updateSpeed(source.updateSpeed), iterations(source.iterations), pixelsToMetres(source.pixelsToMetres) {
    CommonSetUp();
}

void PhysicsWorld::CommonSetUp() {
    paused = false;
    current = nullptr;
    world->SetAllowSleeping(true);
    world->SetContactListener(&listener);
    world->SetContactFilter(&filter);
    world->SetDebugDraw(&debugRender);
    // Object -1 marks a free slot. Each slot owns one bit, slot 3 for instance has 8, so the slot
    // count cannot exceed the 32 bits of the category.
    for (int32_t i = 0; i < PHYSICS_CATEGORY_COUNT; ++i) categories[i] = {-1, 1u << i, 0};
    serial = s_nextSerial++;
    s_liveWorlds.insert(serial);
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D reports ended contacts while bodies are destroyed; without a listener, the teardown
    // below calls nothing back.
    world->SetContactListener(nullptr);
    // The instance lists searched belong to the current room, so they are walked only when this is
    // the current world. This has to precede the deletion of the Box2D world, whose body list is
    // used to tell ownership.
    if (Physics_CurrentWorld() == this) ReleaseInstances();
    // Joints of this world leave the registry whatever room it belongs to.
    DeleteAllJoints();
    s_liveWorlds.erase(serial);
    delete world;
}

bool Physics_WorldAlive(uint64_t serial) { return s_liveWorlds.count(serial) != 0; }

// Compares addresses and never reads through the argument, so it also works for a pointer into
// another world. Null gives false.
bool PhysicsWorld::OwnsBody(const b2Body* body) const {
    for (const b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
        if (b == body) return true;
    return false;
}

void PhysicsWorld::ReleaseInstances() {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    // Deactivated instances keep their bodies too, so both lists are searched.
    for (InstanceList* list : {&room->active, &room->deactivated})
        for (Instance* inst = list->head; inst != nullptr; inst = inst->next) {
            PhysicsObject* object = inst->cold->physics_object;
            if (object == nullptr || !OwnsBody(object->body)) continue;
            object->Destroy();
            delete object;
            inst->cold->physics_object = nullptr;
        }
}

void PhysicsWorld::DeleteAllJoints() {
    for (b2Joint* j = world->GetJointList(); j != nullptr;) {
        // The successor is read before the joint is freed. DeleteJoint may take a gear along, but
        // Box2D adds new joints at the head and a gear is created after the joints it uses, so
        // that gear is never the saved successor.
        b2Joint* next = j->GetNext();
        PhysicsJoint* record = PhysicsJoint::FindByJoint(j);
        if (record != nullptr) DeleteJoint(record->id);
        j = next;
    }
}

void PhysicsWorld::SetGravity(float gx, float gy) {
    world->SetGravity(b2Vec2(gx, gy));
    // A sleeping body would ignore the new gravity until something touched it, so sleepers are
    // woken. Zero gravity pulls nothing, so they may sleep on.
    if (gx == 0.0f && gy == 0.0f) return;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

void PhysicsWorld::DestroyBody(PhysicsObject* object) {
    if (object == nullptr || object->body == nullptr) return;
    // Registered joints are deleted first because Box2D would free them along with the body and
    // leave registry records pointing at freed memory. Joints with no record are skipped and left
    // to Box2D.
    for (b2JointEdge* e = object->body->GetJointList(); e != nullptr;) {
        PhysicsJoint* record = PhysicsJoint::FindByJoint(e->joint);
        if (record == nullptr) {
            e = e->next;
            continue;
        }
        // A gear over this joint may be the next edge: start over after each deletion.
        DeleteJoint(record->id);
        e = object->body->GetJointList();
    }
    // Recorded contacts must lose these fixtures before they are freed, or the event dispatch
    // would follow dead pointers.
    for (b2Fixture* f = object->body->GetFixtureList(); f != nullptr; f = f->GetNext()) ForgetFixture(f);
    world->DestroyBody(object->body);
    object->body = nullptr;
    object->fixtures.clear();
}

bool PhysicsWorld::DeleteJoint(int32_t id) {
    auto& joints = Physics_Joints();
    auto it = joints.find(id);
    // The registry spans worlds, so a valid id may belong to another one; such a joint is refused,
    // as is an unknown id.
    if (it == joints.end() || it->second.joint->GetBodyA()->GetWorld() != world) return false;
    b2Joint* joint = it->second.joint;
    // The joint pointer was copied out first because erasing frees the record that held it.
    joints.erase(it);
    // A gear joint over this one goes first: Box2D does not remove it.
    for (auto g = joints.begin(); g != joints.end();) {
        auto* gear = g->second.joint->GetType() == e_gearJoint ? static_cast<b2GearJoint*>(g->second.joint) : nullptr;
        if (gear != nullptr && (gear->GetJoint1() == joint || gear->GetJoint2() == joint)) {
            world->DestroyJoint(gear);
            g = joints.erase(g);
        } else {
            ++g;
        }
    }
    world->DestroyJoint(joint);
    return true;
}

// ---------------------------------------------------------------- categories

int32_t PhysicsWorld::AssignCategory(int32_t objectIndex) {
    // All slots are searched for the object before a free one is taken, otherwise it could end up
    // with two. An index of -1 would match a free slot, so it must not be passed.
    for (int32_t i = 0; i < PHYSICS_CATEGORY_COUNT; ++i)
        if (categories[i].object == objectIndex) return i;
    for (int32_t i = 0; i < PHYSICS_CATEGORY_COUNT; ++i)
        if (categories[i].object == -1) {
            categories[i] = {objectIndex, 1u << i, 0};
            return i;
        }
    const char* name = Object_GetName(objectIndex);
    std::string message = std::string("Unable to assign a collision category for object ") + (name ? name : "") +
                          ".\nConsider using parenting to reduce collision overheads where possible.";
    Code_Error_Report(message.c_str(), false);
    return -1;
}

// Finds the slot whose bits the object's fixtures carry, or -1 when it takes part in no collision
// pair or the slots are used up.
int32_t PhysicsWorld::CategoryForObject(int32_t objectIndex) {
    int32_t pairCount = 0;
    const ObjectCollisionPair* pairs = ObjectLists_Pairs(&pairCount);
    std::vector<int32_t> partners;
    for (int32_t i = 0; i < pairCount; ++i) {
        const ObjectCollisionPair& p = pairs[i];
        if (p.a == objectIndex && p.b != -1) partners.push_back(p.b);
        else if (p.b == objectIndex && p.a != -1) partners.push_back(p.a);
    }
    if (partners.empty()) return -1;

    int32_t owner = objectIndex;
    // Climbs to the topmost ancestor named in as many pairs as the object, so a family shares one
    // slot. An object with 3 pairs uses its parent's slot if the parent also has 3, but keeps its
    // own if the parent has 2.
    for (GameObject* obj = Object_GetByIndex(owner); obj != nullptr;) {
        GameObject* parent = Object_GetByIndex(obj->m_parent);
        if (parent == nullptr) break;
        size_t named = 0;
        for (int32_t i = 0; i < pairCount; ++i) {
            const ObjectCollisionPair& p = pairs[i];
            if ((p.a == parent->m_index && p.b != -1) || (p.b == parent->m_index && p.a != -1)) ++named;
        }
        if (named != partners.size()) break;
        owner = parent->m_index;
        obj = parent;
    }

    int32_t slot = AssignCategory(owner);
    if (slot < 0) return -1;
    // Links both directions, since ShouldCollide asks both masks: slots 0 and 2 become mask 4 and
    // mask 1. A partner without a slot is skipped. Fixtures hold copies of these bits, so existing
    // ones see the change only after RefreshFilters.
    for (int32_t partner : partners)
        for (CollisionCategory& c : categories)
            if (c.object == partner) {
                categories[slot].maskBits |= c.categoryBits;
                c.maskBits |= categories[slot].categoryBits;
            }
    return slot;
}

void PhysicsWorld::RefreshFilters() {
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        Instance* inst = InstanceOf(b);
        // A negative category means no slot and must not index the array.
        if (inst == nullptr || inst->cold->physics_object == nullptr || inst->cold->physics_object->category < 0) continue;
        const CollisionCategory& c = categories[inst->cold->physics_object->category];
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
            Physics_SetFilter(f, {c.categoryBits, c.maskBits}, f->GetFilterData().groupIndex);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step(int32_t roomSpeed, bool anyPath) {
    // Also keeps the division by the room speed below from dividing by zero.
    if (roomSpeed < 1) return;
    // Paths run even while physics is paused.
    if (anyPath) UpdatePathBodies();
    if (paused) return;

    // Saved once per frame before the sub-steps, in metres; the previous-position getters convert
    // to pixels.
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        Instance* inst = InstanceOf(b);
        if (inst == nullptr || inst->cold->physics_object == nullptr) continue;
        inst->cold->physics_object->previousX = b->GetPosition().x;
        inst->cold->physics_object->previousY = b->GetPosition().y;
    }
    // Any update speed and iteration count the game sets ends the frame: the
    // sub-steps and the solver's passes are bounded (a float counter alone
    // stops counting down above 2^24).
    float n = static_cast<float>(static_cast<double>(updateSpeed) / static_cast<double>(roomSpeed));
    // One full sub-step lasts 1 / updateSpeed seconds, and n is how many fit in a room step. With
    // 60 and 40, n is 1.5: one step of 1/60 and one of 0.5/60, together 1/40 second. An update
    // speed of 0 makes d infinite, but n is then 0 and the loop does not run.
    float d = static_cast<float>(1.0 / static_cast<double>(updateSpeed));
    const int32_t passes = std::min(iterations, PHYSICS_MAX_ITERATIONS);
    for (int32_t k = 0; n > 0.0f && k < PHYSICS_MAX_SUBSTEPS; ++k) {
        world->Step(n > 1.0f ? d : n * d, passes, passes);
        n -= 1.0f;
    }
    world->ClearForces();
    // Instances are updated first so that collision events see positions after the step.
    UpdateInstances();
    DispatchCollisions();
}

void PhysicsWorld::UpdatePathBodies() {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        Instance* next = inst->next;
        if (inst->path_index >= 0) {
            if (Instance_StepPath(inst)) PerformInstanceEvent(inst, inst, EVENT_OTHER, 8);
            // Read after the event, which may have changed or removed the physics object.
            PhysicsObject* object = inst->cold->physics_object;
            // Dynamic bodies are left to the solver; the others follow the path position and keep
            // their angle.
            if (object != nullptr && object->body != nullptr && object->body->GetType() != b2_dynamicBody &&
                std::isfinite(inst->x) && std::isfinite(inst->y)) {
                object->body->SetTransform(b2Vec2(inst->x * pixelsToMetres, inst->y * pixelsToMetres),
                                           object->body->GetAngle());
                object->Wake();
            }
        }
        inst = next;
    }
}

void PhysicsWorld::UpdateInstances() {
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        Instance* inst = InstanceOf(b);
        if (inst == nullptr || inst->cold->physics_object == nullptr) continue;
        const PhysicsObject* object = inst->cold->physics_object;
        double a = b->GetAngle();
        double ox = object->offsetX, oy = object->offsetY;
        // The offset is in pixels in the body's frame, so it turns with the body. For a body at
        // (2, 3) metres with scale 0.1, a quarter turn and offset (4, 0), the offset becomes (0,
        // 4) and the instance lands at (20, 34) with angle -90, since game angles run the opposite
        // way.
        if (ox != 0.0 || oy != 0.0) {
            double rx = ox * std::cos(a) - oy * std::sin(a);
            double ry = ox * std::sin(a) + oy * std::cos(a);
            ox = rx;
            oy = ry;
        }
        inst->x = static_cast<float>(b->GetPosition().x / pixelsToMetres + ox);
        inst->y = static_cast<float>(b->GetPosition().y / pixelsToMetres + oy);
        inst->SetAngle(static_cast<float>(-a * 180.0 / PHYSICS_PI));
        inst->MarkBoxDirty();
    }
}

void PhysicsWorld::DispatchCollisions() {
    while (ContactRecord* record = contacts.Pop()) {
        if (record->fixtureA == nullptr || record->fixtureB == nullptr) continue;
        Instance* a = InstanceOf(record->fixtureA);
        Instance* b = InstanceOf(record->fixtureB);
        if (a == nullptr || b == nullptr) continue;
        // Exposes the pair to the collision variables for both events, each side getting its own
        // with the other as partner. It is cleared afterwards, so later lookups fail.
        current = record;
        PerformEvent(a, b, a->object_index, EVENT_COLLISION, b->object_index);
        // The first event may have removed a fixture of this pair.
        if (record->fixtureA != nullptr && record->fixtureB != nullptr)
            PerformEvent(b, a, b->object_index, EVENT_COLLISION, a->object_index);
        current = nullptr;
    }
}

// Turns a running point number into a manifold and a point within it. With manifolds of 2 and 1
// points, k = 2 gives manifold 1, point 0, and k = 3 fails. Instances outside the current pair are
// refused.
bool PhysicsWorld::FindPoint(const Instance* inst, int32_t k, int32_t* manifold, int32_t* point) const {
    if (current == nullptr || k < 0) return false;
    if (InstanceOf(current->fixtureA) != inst && InstanceOf(current->fixtureB) != inst) return false;
    int32_t before = 0;
    for (int32_t i = 0; i < current->manifoldCount; ++i) {
        int32_t n = current->manifolds[i].pointCount;
        if (k < before + n) {
            *manifold = i;
            *point = k - before;
            return true;
        }
        before += n;
    }
    return false;
}

int32_t PhysicsWorld::CollisionPointCount(const Instance* inst) const {
    if (current == nullptr) return 0;
    if (InstanceOf(current->fixtureA) != inst && InstanceOf(current->fixtureB) != inst) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < current->manifoldCount; ++i) n += current->manifolds[i].pointCount;
    return n;
}

bool PhysicsWorld::CollisionPoint(const Instance* inst, int32_t k, double* x, double* y) const {
    int32_t m, p;
    if (!FindPoint(inst, k, &m, &p)) return false;
    *x = current->worldManifolds[m].points[p].x / pixelsToMetres;
    *y = current->worldManifolds[m].points[p].y / pixelsToMetres;
    return true;
}

// The normal is a unit direction, so unlike points it is not scaled. Points of one manifold share
// it, and both instances get the same vector, not a mirrored one.
bool PhysicsWorld::CollisionNormal(const Instance* inst, int32_t k, double* x, double* y) const {
    int32_t m, p;
    if (!FindPoint(inst, k, &m, &p)) return false;
    *x = current->worldManifolds[m].normal.x;
    *y = current->worldManifolds[m].normal.y;
    return true;
}
