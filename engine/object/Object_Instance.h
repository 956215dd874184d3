// Instances: the live copies of objects in the current room, their ids and
// id table, the room's active (depth-ordered) and deactivated lists, and the
// queues of object, depth and activation changes applied after each phase.
#pragma once

#include <cstdint>

#include <cstddef>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Array.h"
#include "base/Hash.h"
#include "base/List.h"
#include "base/SLinkedList.h"

class CCode;
class CVariableList;
class GameObject;
class PhysicsObject;
struct Value;
struct Instance;
struct RoomInstances;

constexpr int32_t INSTANCE_ALARM_COUNT = 12;
// Instance ids start here; lower targets are object indices or keywords.
constexpr int32_t INSTANCE_FIRST_ID = 100000;
constexpr int32_t INSTANCE_ID_BUCKETS = 512;

// What the bounding box needs of a sprite.
struct InstanceSpriteInfo {
    int32_t frameCount = 0;
    int32_t bboxLeft = 0;
    int32_t bboxTop = 0;
    int32_t bboxRight = 0;
    int32_t bboxBottom = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    bool precise = false;
};
// Where sprites come from: false when no sprite has that index. The sprite
// table by default; null puts it back. Gives back the old one.
using InstanceSpriteLookup = bool (*)(int32_t sprite, InstanceSpriteInfo* out);
InstanceSpriteLookup Instance_SetSpriteLookup(InstanceSpriteLookup lookup);

// While a log is set, each instance whose computed box is marked dirty is
// added to it (a box that changes without being computed is already dirty).
void Instance_SetBoxLog(std::vector<Instance*>* log);
// A second such log, for the collision queries: it holds at most limit
// entries and unsets itself (Instance_QueryBoxLog gives null) once full.
void Instance_SetQueryBoxLog(std::vector<Instance*>* log, size_t limit);
std::vector<Instance*>* Instance_QueryBoxLog();
// Advances whenever an instance joins or leaves a room list or an object's
// instance list, or moves within one.
extern uint64_t g_InstanceListsVersion;

// The compiled game code's number of instance slot variables; 0 (the
// default) gives every instance a variable list instead.
void Instance_SetSlotCount(int32_t count);
int32_t Instance_SlotCount();

// The event-phase counter: each phase advances it and visits only instances
// stamped at most its value from before.
extern uint64_t g_InstancePhaseStamp;

// The physics body's owner destroys it; null leaves bodies alone.
using InstanceBodyDestroyer = void (*)(PhysicsObject* body);
void Instance_SetBodyDestroyer(InstanceBodyDestroyer destroyer);

// One node of an instance in an object's list. Each GameObject::AddInstance
// leaves a run of them on the instance (its own list first, marked starts,
// then the ancestors' family lists), so that taking it out needs no search.
struct InstanceObjectLink {
    GameObject* owner;   // the object whose AddInstance linked it; null once that object is gone
    SLinkedList<Instance>* list;
    SLinkedListNode<Instance>* node; // null once the list was cleared
    bool starts;
};

// What the step's walks do not read, in a record of its own made and freed
// with the instance (from a pool of its own, so these too lie in the
// instances' order): the walks then go over short records side by side.
struct InstanceCold {
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // The room list's link back and the object, which only list changes,
    // the drawing walk and a few builtins follow.
    Instance* prev = nullptr;
    GameObject* object = nullptr;
    PhysicsObject* physics_object = nullptr;
    CVariableList* variables = nullptr;
    CCode* creation_code = nullptr;
    GameObject* previous_object = nullptr;
    std::vector<InstanceObjectLink> object_links;
    int32_t bbox[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int32_t alarm[INSTANCE_ALARM_COUNT];
    int32_t mask_index = -1;
    uint8_t precise_mask = 0;
    uint8_t timeline_loop = 0;
    uint8_t carried = 0; // brought into the room being started
    float xstart = 0, ystart = 0;
    float sort_depth = 0;
    float path_speed = 0;
    float path_scale = 1;
    float path_orientation = 0;
    int32_t path_endaction = 0;
    float path_xorigin = 0, path_yorigin = 0;
    int32_t timeline_index = -1;
    float timeline_position = 0;
    float timeline_speed = 1;
    // Read by drawing and the bounding box, written through the setters.
    float image_xscale = 1;
    float image_yscale = 1;
    float image_angle = 0;
    uint32_t image_blend = 0xFFFFFF;
};

struct Instance {
    Instance(float x, float y, int32_t id, int32_t objectIndex, bool link);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    // Records come from the instance pool (Object_InstancePool.h).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    void SetObject(int32_t objectIndex, bool link);
    void ChangeObject(int32_t objectIndex);
    void ApplyObjectChange(RoomInstances* room);
    void SetPosition(float newX, float newY) {
        if (newX == x && newY == y) return;
        x = newX;
        y = newY;
        MarkBoxDirty();
    }
    // SetPosition(x + hspeed, y + vspeed): the step's move. The sum of two
    // floats taken in double and rounded back is their float sum, so both
    // coordinates go at once.
    void MoveByComponents() {
#if defined(__SSE2__)
        const __m128 at = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&x)));
        const __m128 by = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&hspeed)));
        const __m128 to = _mm_add_ps(at, by);
        // Either unequal (or NaN), as SetPosition's test has it.
        if ((_mm_movemask_ps(_mm_cmpneq_ps(to, at)) & 3) == 0) return;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&x), _mm_castps_si128(to));
        MarkBoxDirty();
#else
        SetPosition(x + hspeed, y + vspeed);
#endif
    }
    // friction != 0 || gravity != 0, and friction != 0, by tests of their
    // bits without the signs (so -0 counts as 0, and NaN as not 0).
    bool HasFrictionOrGravity() const { return ((BitsOf(friction) | BitsOf(gravity)) << 1) != 0; }
    bool HasFriction() const { return (BitsOf(friction) << 1) != 0; }
    void SetSprite(int32_t sprite);
    void SetMask(int32_t mask);
    void SetXScale(float scale);
    void SetYScale(float scale);
    void SetAngle(float angle);
    // Stores a new depth and queues the change; the same depth queues nothing.
    void SetDepth(float newDepth);
    int32_t GetAlarm(int32_t n) const;
    void SetAlarm(int32_t n, int32_t value);
    int32_t GetImageNumber() const;
    void ComputeBoundingBox();
    // The box is recomputed when next asked for; a box log hears of it.
    // Inline for the box that is already dirty: the motion walk marks boxes
    // no one asked for since.
    void MarkBoxDirty() {
        if (!bbox_dirty) MarkComputedBoxDirty();
    }
    // The box, recomputed first when dirty.
    const int32_t* BoundingBox();
    void CopyFrom(const Instance& source, bool link);
    // Slot variable, or null outside the slots (or without slots).
    Value* Slot(int32_t n);
    bool IsLive() const { return !marked_deleted && !deactivated; }
    // Sets or clears marked_deleted; the removal walk counts on every change
    // going through here.
    void SetMarkedDeleted(bool on);
    void MarkDeleted() { SetMarkedDeleted(true); }
    // direction and speed follow hspeed and vspeed: a write of those through
    // the motion rules only marks them out of date (the gravity of every step
    // would otherwise pay for an arc tangent no one reads), and each read
    // works them out first, from the components as they are then, which is
    // what the write would have stored. Both are therefore reached only here.
    float Direction() const {
        ResolveMotion();
        return m_direction;
    }
    float Speed() const {
        ResolveMotion();
        return m_speed;
    }
    // Store the value exactly; the other of the two keeps what it reads now.
    void StoreDirection(float d) {
        ResolveMotion();
        m_direction = d;
    }
    void StoreSpeed(float s) {
        ResolveMotion();
        m_speed = s;
    }
    // hspeed or vspeed changed: direction and speed follow them when next read.
    void MarkMotionStale() { m_motionStale = 1; }
    bool MotionStale() const { return m_motionStale != 0; }
    void ResolveMotion() const {
        if (m_motionStale) ResolveMotionNow();
    }

    // Two lines, each walk's fields together. The first is what every walk
    // reads: the handlers' slots, the list link, the flags and stamp the
    // event walks test, and the fields handlers use most. The second is the
    // rest of what the animation and motion walks read and write.
    Value* slots = nullptr; // first: the compiled code reaches it at offset 0
    Instance* next = nullptr;
    // The rest of the instance, apart (see InstanceCold): a walk that needs
    // the rest reads one line more.
    InstanceCold* cold = nullptr;
    uint64_t creation_stamp = 0;
    uint8_t bbox_dirty = 1;
    uint8_t visible = 0;
    uint8_t solid = 0;
    uint8_t persistent = 0;
    uint8_t marked_deleted = 0; // written through SetMarkedDeleted only
    uint8_t deactivated = 0;
    uint8_t destroy_done = 0;
    uint8_t created = 0;
    uint8_t timeline_running = 0;
    uint8_t listed_deactivated = 0; // in the room's deactivated list rather than its active one
    uint8_t outside_room = 0;

private:
    mutable uint8_t m_motionStale = 0; // see Direction

public:
    int32_t object_index = 0;
    int32_t id = 0;
    // x and y, as hspeed and vspeed, side by side for MoveByComponents.
    float x = 0, y = 0;
    float image_alpha = 1;

    float xprevious = 0, yprevious = 0;
    // Written through Instance_SetHspeed and the like, or followed by
    // Instance_ComponentsChanged: a bare write would leave direction and
    // speed to be worked out from the new values, which no write asked for.
    float hspeed = 0, vspeed = 0;
    float image_index = 0;
    float image_speed = 1;

private:
    mutable float m_speed = 0;     // see Direction
    mutable float m_direction = 0;

public:
    float friction = 0;
    float gravity = 0;
    float gravity_direction = 270;
    int32_t path_index = -1;
    float path_position = 0;
    float path_positionprevious = 0;
    int32_t sprite_index = -1;
    float depth = 0;

private:
    static uint32_t BitsOf(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    // Works direction and speed out of hspeed and vspeed (Motion_Instance.cpp).
    void ResolveMotionNow() const;
    void MarkComputedBoxDirty();
    void TakeFromObject();
    void FixImageIndex();
};

// The record is two cache lines, on a line start (Object_InstancePool.cpp).
constexpr size_t INSTANCE_LINE = 64;
static_assert(sizeof(Instance) == 2 * INSTANCE_LINE);

// A walk goes from record to record through links, each read only once its
// record is at hand, so it cannot ask far ahead through them. Instances made
// one after another lie side by side in their pool, and the lists mostly hold
// them in the order they were made: the walks ask for the record a few
// places on from inst by address alone. Where the guess is wrong the request
// is wasted; nothing is read, so a record ahead that was freed or taken out
// of the list meanwhile does no harm.
constexpr uintptr_t INSTANCE_PREFETCH_AHEAD = 8 * sizeof(Instance);
// Its first line, all that the event walks read.
inline void Instance_PrefetchAhead(const Instance* inst) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(inst) + INSTANCE_PREFETCH_AHEAD));
}
// Both lines, for the animation and motion walks.
inline void Instance_PrefetchRecordAhead(const Instance* inst) {
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(inst) + INSTANCE_PREFETCH_AHEAD;
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + INSTANCE_LINE));
}

// A room's list of instances through their next and prev links.
struct InstanceList {
    Instance* head = nullptr;
    Instance* tail = nullptr;
    int32_t count = 0;

    // In front of the first instance deeper than inst; sets its sort depth.
    void InsertByDepth(Instance* inst);
    void Append(Instance* inst);
    void Remove(Instance* inst);
    bool Contains(const Instance* inst) const;
};

// The instance lists a room keeps.
struct RoomInstances {
    InstanceList active;      // ascending sort depth from head to tail
    InstanceList deactivated; // unordered
};

// The room the engine runs, for the walks that have no room at hand; null
// when none.
void Instance_SetCurrentRoom(RoomInstances* room);
RoomInstances* Instance_CurrentRoom();

// A new instance with the next id, linked to its object, inserted by depth
// into the active list and entered in the id table.
Instance* Room_AddInstance(RoomInstances* room, float x, float y, int32_t objectIndex);
// Takes out, releases and frees every active instance marked deleted; no
// walk while no instance anywhere is marked.
void Room_RemoveDeleted(RoomInstances* room);
// Instances marked deleted and not yet freed, in every room.
int32_t Instance_MarkedDeletedCount();
// Moves instances between the lists as their deactivated flags now say.
void Room_UpdateActivation(RoomInstances* room);
// Frees one instance of the room: out of its list, the id table and the queues.
void Room_DeleteInstance(RoomInstances* room, Instance* inst);
void Room_ClearActiveInstances(RoomInstances* room);
void Room_ClearDeactivatedInstances(RoomInstances* room);

// Ids. The counter starts at the container's last instance id; a new id is
// the counter after it advances.
void Instance_SetIdCounter(int32_t lastId);
int32_t Instance_IdCounter();
int32_t Instance_NextId();

// The id table (row 20 of the engine globals).
extern Hash<Instance>* g_InstanceIds;
Instance* Instance_FindById(int32_t id);
void Instance_AddToIdTable(Instance* inst);
void Instance_RemoveFromIdTable(Instance* inst);
void Instance_ClearIdTable();
// Frees every instance the id table holds and empties it.
void Instance_FreeAll();

// The pending-change queues (rows 21 to 23).
extern List<Instance>* g_ObjectChangeQueue;
extern List<Instance>* g_DepthChangeQueue;
extern List<Instance>* g_ActivationQueue;
void Instance_QueueActivation(Instance* inst);
// Sets the deactivated flag and queues the instance when the flag changes.
void Instance_SetDeactivated(Instance* inst, bool deactivated);
void Instance_ApplyObjectChanges(RoomInstances* room);
void Instance_ApplyDepthChanges(RoomInstances* room);
// Object changes, depth changes, then activation changes; each queue emptied.
void Instance_AfterEventPhase(RoomInstances* room);
// Takes the instance out of every queue (it is about to be freed).
void Instance_Unqueue(Instance* inst);

// Persistent instances waiting for the next room (row 24).
extern cARRAY_CLASS_NO_DELETE<Instance>* g_PersistentInstances;

// The engine-globals rows: set up empty tables, tear them down. The variable
// access interface is installed by the set-up.
void Instance_GlobalsSetUp();
void Instance_GlobalsTearDown();
