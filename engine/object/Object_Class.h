// An object: the definition instances are made from, its event handlers by
// type and sub-type, and the live instances of it and of its descendants.
#pragma once

#include "base/SLinkedList.h"

#include <cstddef>
#include <cstdint>

class CEvent;
struct ContainerView;
struct Instance;

constexpr int32_t OBJECT_EVENT_TYPE_COUNT = 12;

// Sub-types an event type of a stored object may have: alarm numbers,
// object indices for collisions (by the loaded object count), key codes and
// the numbers of the other types, which all lie below this.
constexpr int32_t OBJECT_SUBTYPE_LIMIT = 256;
int32_t Object_SubTypeLimit(int32_t type);

// Where an OBJT record holds the parent's index.
constexpr uint32_t OBJT_PARENT_FIELD = 24;

// Flag word bits.
constexpr uint32_t OBJECT_FLAG_SOLID = 0x1;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 0x2;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 0x4;

// A parent index this low or lower (-1, or -100 in the container) is none.
constexpr int32_t OBJECT_NO_PARENT = -1;

// Set when any object's sprite word carried its top bit (shown as "*" after
// the engine version by the profiler overlay).
extern uint32_t g_ObjectSpriteMarker;

// Advances whenever an object's events or parent links may have changed
// (objects made, reset or freed, events made, parents linked): tables built
// from the handlers are out of date once it moves.
extern uint32_t g_ObjectEventsVersion;

// An object's instances in order of linking.
using ObjectInstanceList = SLinkedList<Instance>;
using ObjectInstanceNode = SLinkedListNode<Instance>;

struct ObjectEventList {
    int32_t count = 0;          // entries, indexed by sub-type
    CEvent** events = nullptr;  // memory-manager array; an entry may be null
};

struct ObjectVertex {
    float x;
    float y;
};

class GameObject {
public:
    explicit GameObject(int32_t index);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Resets, then fills the object from its OBJT record at offset (the
    // container's format version decides which fields it holds). The name is
    // left to the caller. False, with the refusal recorded, when the record
    // is damaged.
    bool LoadFromChunk(uint32_t offset, const ContainerView& container, uint8_t formatVersion);

    // Copies text; null or empty leaves no name.
    void SetName(const char* text);
    // Takes a memory-manager block as the name.
    void SetNameOwned(char* text);
    const char* GetName() const { return m_name; }

    bool Compile();

    // The own event of that type and sub-type when it has code, else null.
    CEvent* GetEvent(int32_t type, int32_t subType) const;
    // This object or an ancestor has the event with code.
    bool HasEvent(int32_t type, int32_t subType) const;
    // As HasEvent; collisions also match each ancestor of the other object.
    CEvent* HasEventInherited(int32_t type, int32_t subType) const;
    bool HasAncestor(int32_t index) const;

    void AddInstance(Instance* inst);
    bool RemoveInstance(Instance* inst);

    // Gives the event list an entry for subType (new entries empty) and makes
    // the event there when there is none; the object owns it.
    CEvent* MakeEvent(int32_t type, int32_t subType);
    // The event at that type and sub-type with or without code, or null.
    CEvent* GetEventSlot(int32_t type, int32_t subType) const;

    bool IsSolid() const { return (m_flags & OBJECT_FLAG_SOLID) != 0; }
    bool IsVisible() const { return (m_flags & OBJECT_FLAG_VISIBLE) != 0; }
    bool IsPersistent() const { return (m_flags & OBJECT_FLAG_PERSISTENT) != 0; }

    uint32_t m_flags = OBJECT_FLAG_VISIBLE;
    int32_t m_sprite = -1;
    int32_t m_depth = 0;
    int32_t m_parent = OBJECT_NO_PARENT;
    int32_t m_mask = -1;
    char* m_name = nullptr; // memory-manager block
    int32_t m_index;
    bool m_usesPhysics = false;
    bool m_sensor = false;
    int32_t m_shape = 0;
    int32_t m_collisionGroup = 0;
    float m_density = 0.0f;
    float m_restitution = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    float m_friction = 0.2f;
    bool m_awake = true;
    bool m_kinematic = false;
    int32_t m_vertexCount = 0;
    ObjectVertex* m_vertices = nullptr; // memory-manager array
    GameObject* m_parentObject = nullptr;
    ObjectEventList m_events[OBJECT_EVENT_TYPE_COUNT];
    ObjectInstanceList m_instances;       // exactly this object's
    // This object's and its descendants'; apart from the own lists' nodes,
    // which the event walks go through.
    ObjectInstanceList m_familyInstances{SLINKEDLIST_APART};

private:
    void Reset();
    void FreeEvents();
    // Empties both instance lists.
    void ForgetInstances();
};
