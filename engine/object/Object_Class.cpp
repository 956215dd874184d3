/*
 * Builds object definitions from OBJT records, answers which handler an event gets, and keeps the
 * lists of instances made from each object. Loading starts from a reset object, checks each offset
 * before use and creates events as it meets them; compiling then goes over those same events.
 * Handler lookups climb the parent chain by index, while instance linking climbs it by the
 * m_parentObject pointers, so those must be set before instances are added. Each instance records
 * the nodes that hold it, which lets unlinking work without the parent chain. Two global counters
 * advance on changes, so that tables and grids built elsewhere can tell they are out of date.
 */
#include "object/Object_Class.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_ContainerView.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "runner/Runner_Wad.h"

uint32_t g_ObjectSpriteMarker = 0;
uint32_t g_ObjectEventsVersion = 0;

namespace {

// OBJT record layout (offsets from the record start).
constexpr uint32_t OBJT_SPRITE = 4;
constexpr uint32_t OBJT_VISIBLE = 8;
constexpr uint32_t OBJT_SOLID = 12;
constexpr uint32_t OBJT_DEPTH = 16;
constexpr uint32_t OBJT_PERSISTENT = 20;
constexpr uint32_t OBJT_PARENT = OBJT_PARENT_FIELD;
constexpr uint32_t OBJT_MASK = 28;
constexpr uint32_t OBJT_PHYSICS = 32;
// The nine physics words from 32 end at 32 + 9 * 4 = 68. Versions 6 to 8 put the shape points
// there; from version 9 three more words come first, which moves the points to 80.
constexpr uint32_t OBJT_FRICTION = 68;
constexpr uint32_t OBJT_VERTICES_OLD = 68;
constexpr uint32_t OBJT_VERTICES = 80;


// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0. Copying the bytes
// avoids the aliasing trouble of a pointer cast.
float AsFloat(uint32_t word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// A parent chain step: the parent of obj when its index names an object.
// Walks stop after as many steps as there are objects, so a parent cycle
// ends them instead of hanging.
GameObject* ParentOf(const GameObject* obj) {
    return obj->m_parent >= 0 ? Object_GetByIndex(obj->m_parent) : nullptr;
}
// Without an object table the limit is 1, so a search still looks at the object it starts from.
int32_t ChainLimit() { return (g_ObjectTable != nullptr ? g_ObjectTable->Count() : 0) + 1; }

} // namespace

// The limit is exclusive: the highest sub-type allowed is one less.
int32_t Object_SubTypeLimit(int32_t type) {
    if (type == EVENT_ALARM) return INSTANCE_ALARM_COUNT;
    if (type == EVENT_COLLISION) return g_ObjectCount;
    return OBJECT_SUBTYPE_LIMIT;
}

// ---------------------------------------------------------------- the object
void* GameObject::operator new(size_t size) { return MEM_ALLOC(size, true); }
void GameObject::operator delete(void* p) { MEM_FREE(p); }

GameObject::GameObject(int32_t index) : m_index(index) { Reset(); }

GameObject::~GameObject() {
    // This must come before Reset, which empties the list the loop walks. Instances may outlive
    // their object, so neither pointer may be left naming it.
    for (ObjectInstanceNode* n = m_instances.first; n != nullptr; n = n->next) {
        if (n->value == nullptr) continue;
        if (n->value->cold->object == this) n->value->cold->object = nullptr;
        if (n->value->cold->previous_object == this) n->value->cold->previous_object = nullptr;
    }
    Reset();
    MEM_FREE(m_vertices);
    m_vertices = nullptr;
}

void GameObject::FreeEvents() {
    ++g_ObjectEventsVersion;
    for (ObjectEventList& list : m_events) {
        for (int32_t i = 0; i < list.count; ++i) {
            // The object owns its events and their code; an event leaves its
            // code to its owner.
            if (list.events[i] != nullptr) delete list.events[i]->m_code;
            delete list.events[i];
        }
        MEM_FREE(list.events);
        list.events = nullptr;
        list.count = 0;
    }
}

// The physics fields and the shape points are left as they are, which is why the destructor frees
// the points itself.
void GameObject::Reset() {
    m_sprite = -1;
    m_parent = OBJECT_NO_PARENT;
    m_mask = -1;
    m_flags = OBJECT_FLAG_VISIBLE;
    m_depth = 0;
    m_parentObject = nullptr;
    MEM_FREE(m_name);
    m_name = nullptr;
    FreeEvents();
    ForgetInstances();
}

void GameObject::SetName(const char* text) {
    char* copy = nullptr; // made before the old name goes: text may be it
    if (text != nullptr && text[0] != '\0') {
        size_t length = std::strlen(text);
        copy = static_cast<char*>(MEM_ALLOC(length + 1, false));
        std::memcpy(copy, text, length + 1);
    }
    MEM_FREE(m_name);
    m_name = copy;
}

void GameObject::SetNameOwned(char* text) {
    MEM_FREE(m_name);
    m_name = text;
}

// Neither the type nor a negative sub-type is checked here, so the caller must have done so; only
// a sub-type past the end of the list gives null.
CEvent* GameObject::GetEventSlot(int32_t type, int32_t subType) const {
    const ObjectEventList& list = m_events[type];
    return subType < list.count ? list.events[subType] : nullptr;
}

CEvent* GameObject::MakeEvent(int32_t type, int32_t subType) {
    ++g_ObjectEventsVersion;
    ObjectEventList& list = m_events[type];
    if (subType >= list.count) {
        MEM_SETLENGTH(&list.events, sizeof(CEvent*) * static_cast<size_t>(subType + 1));
        // Null is what marks an entry as having no event, so the added entries must be cleared
        // before anything reads them. With 2 entries and sub-type 5, entries 2 to 5 are cleared
        // and the count becomes 6.
        for (int32_t i = list.count; i <= subType; ++i) list.events[i] = nullptr;
        list.count = subType + 1;
    }
    if (list.events[subType] == nullptr) list.events[subType] = new CEvent();
    return list.events[subType];
}

// On a refusal the object stays partly filled; what it holds by then is still owned by it and goes
// with the next Reset or the destructor.
bool GameObject::LoadFromChunk(uint32_t offset, const ContainerView& v, uint8_t version) {
    Reset();
    CWadReader r(v);
    uint32_t sprite, visible, solid, persistent, mask;
    int32_t depth, parent;
    if (!r.Check(offset, OBJT_PHYSICS, "an object record") || !r.U32(offset + OBJT_SPRITE, &sprite) ||
        !r.U32(offset + OBJT_VISIBLE, &visible) || !r.U32(offset + OBJT_SOLID, &solid) ||
        !r.I32(offset + OBJT_DEPTH, &depth) || !r.U32(offset + OBJT_PERSISTENT, &persistent) ||
        !r.I32(offset + OBJT_PARENT, &parent) || !r.U32(offset + OBJT_MASK, &mask))
        return false;

    // A word with any of bits 28 to 30 set is kept whole, so 0xFFFFFFFF stays -1, no sprite.
    // Otherwise the top bit is only a marker and is taken off: 0x80000005 gives sprite 5 and sets
    // the global marker.
    if ((sprite & 0x70000000u) != 0) {
        m_sprite = static_cast<int32_t>(sprite);
    } else {
        g_ObjectSpriteMarker |= sprite & 0x80000000u;
        m_sprite = static_cast<int32_t>(sprite & 0x7FFFFFFFu);
    }
    m_flags = (visible != 0 ? OBJECT_FLAG_VISIBLE : 0) | (solid != 0 ? OBJECT_FLAG_SOLID : 0) |
              (persistent != 0 ? OBJECT_FLAG_PERSISTENT : 0);
    m_depth = depth;
    m_parent = parent;
    m_mask = static_cast<int32_t>(mask);

    uint32_t at = OBJT_PHYSICS;
    if (version > 5) {
        uint32_t w[9];
        for (uint32_t i = 0; i < 9; ++i)
            if (!r.U32(offset + OBJT_PHYSICS + 4 * i, &w[i])) return false;
        m_usesPhysics = w[0] != 0;
        m_sensor = w[1] != 0;
        m_shape = static_cast<int32_t>(w[2]);
        m_density = AsFloat(w[3]);
        m_restitution = AsFloat(w[4]);
        m_collisionGroup = static_cast<int32_t>(w[5]);
        m_linearDamping = AsFloat(w[6]);
        m_angularDamping = AsFloat(w[7]);
        int32_t n = static_cast<int32_t>(w[8]);
        if (version >= 9) {
            uint32_t friction, awake, kinematic;
            if (!r.U32(offset + OBJT_FRICTION, &friction) || !r.U32(offset + OBJT_FRICTION + 4, &awake) ||
                !r.U32(offset + OBJT_FRICTION + 8, &kinematic))
                return false;
            m_friction = AsFloat(friction);
            m_awake = awake != 0;
            m_kinematic = kinematic != 0;
            at = OBJT_VERTICES;
        } else {
            // Set explicitly because Reset does not restore these fields, and an earlier load may
            // have changed them.
            m_friction = 0.2f;
            m_awake = true;
            m_kinematic = false;
            at = OBJT_VERTICES_OLD;
        }
        if (n < 0) return Wad_Refuse(offset + OBJT_PHYSICS + 32, "an object has %d shape points", n);
        // The size is worked out in 64 bits: 0x20000000 points of 8 bytes would wrap to 0 in 32
        // bits and pass as an empty range. The plain reads in the loop below rely on this check.
        if (!r.Check(offset + at, uint64_t(n) * 8, "an object's shape points")) return false;
        MEM_FREE(m_vertices);
        m_vertices = nullptr;
        m_vertexCount = n;
        if (n > 0) {
            m_vertices = static_cast<ObjectVertex*>(MEM_ALLOC(sizeof(ObjectVertex) * static_cast<size_t>(n), true));
            for (int32_t i = 0; i < n; ++i) {
                uint32_t px = Wad_Get32(v.base + offset + at + 8u * uint32_t(i));
                uint32_t py = Wad_Get32(v.base + offset + at + 8u * uint32_t(i) + 4);
                m_vertices[i] = {AsFloat(px), AsFloat(py)};
            }
        }
        // The event type list follows the points: a version 9 record with 3 points has it at 80 +
        // 24 = 104.
        at += static_cast<uint32_t>(n) * 8u;
    }

    std::vector<uint32_t> types;
    if (!r.List(offset + at, &types)) return false;
    // Types past the ones m_events has room for are ignored, not refused.
    if (types.size() > size_t(OBJECT_EVENT_TYPE_COUNT)) types.resize(OBJECT_EVENT_TYPE_COUNT);
    std::vector<uint32_t> events;
    for (size_t type = 0; type < types.size(); ++type) {
        if (types[type] == 0) continue;
        // The entries of both lists are used as offsets into the container, unlike at, which
        // counts from the record start.
        if (!r.List(types[type], &events)) return false;
        int32_t limit = Object_SubTypeLimit(static_cast<int32_t>(type));
        for (uint32_t record : events) {
            int32_t subType;
            if (record == 0) continue;
            if (!r.I32(record, &subType)) return false;
            // Must stay ahead of GetEventSlot and MakeEvent, which index the list without checking
            // for a negative sub-type.
            if (subType < 0 || subType >= limit) {
                return Wad_Refuse(record, "an event of type %d has sub-type %d, outside 0 to %d", int32_t(type),
                                  subType, limit - 1);
            }
            // MakeEvent would hand back the event already there, and the second record would be
            // loaded over it.
            if (GetEventSlot(int32_t(type), subType) != nullptr)
                return Wad_Refuse(record, "an event of type %d and sub-type %d is given twice", int32_t(type), subType);
            CEvent* event = MakeEvent(static_cast<int32_t>(type), subType);
            if (!event->Load(v, record + 4))
                return Wad_Refuse(record + 4, "an event's action list does not lie inside the file");
        }
    }
    return true;
}

// Covers the object's own events only and stops at the first that fails, leaving the later ones
// uncompiled.
bool GameObject::Compile() {
    for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
        const ObjectEventList& list = m_events[type];
        for (int32_t sub = 0; sub < list.count; ++sub) {
            if (list.events[sub] == nullptr) continue;
            Object_ReportCompilePlace(m_index, type, sub);
            if (!list.events[sub]->Compile()) return false;
        }
    }
    return true;
}

CEvent* GameObject::GetEvent(int32_t type, int32_t subType) const {
    if (type < 0 || type >= OBJECT_EVENT_TYPE_COUNT) return nullptr;
    const ObjectEventList& list = m_events[type];
    if (subType < 0 || subType >= list.count) return nullptr;
    CEvent* event = list.events[subType];
    // An event without code counts as absent, so a chain search goes on to the parent instead of
    // stopping at it.
    return event != nullptr && event->m_code != nullptr ? event : nullptr;
}

namespace {
// The nearest object wins, so an own handler hides its ancestors' ones.
CEvent* FindInChain(const GameObject* obj, int32_t type, int32_t subType) {
    for (int32_t steps = ChainLimit(); obj != nullptr && steps > 0; obj = ParentOf(obj), --steps)
        if (CEvent* event = obj->GetEvent(type, subType)) return event;
    return nullptr;
}
} // namespace

bool GameObject::HasEvent(int32_t type, int32_t subType) const { return FindInChain(this, type, subType) != nullptr; }

CEvent* GameObject::HasEventInherited(int32_t type, int32_t subType) const {
    if (CEvent* event = FindInChain(this, type, subType)) return event;
    if (type != 4) return nullptr;
    const GameObject* other = Object_GetByIndex(subType);
    if (other == nullptr) return nullptr;
    int32_t steps = ChainLimit();
    // The other object itself was tried above, so this begins at its parent. Each step searches
    // this object's whole chain before going further up the other's: a handler inherited here for
    // the other's parent beats an own handler for its grandparent.
    for (const GameObject* a = ParentOf(other); a != nullptr && steps > 0; a = ParentOf(a), --steps)
        if (CEvent* event = FindInChain(this, type, a->m_index)) return event;
    return nullptr;
}

// The search begins at the parent, so an object is not its own ancestor unless the chain loops
// back to it.
bool GameObject::HasAncestor(int32_t index) const {
    int32_t steps = ChainLimit();
    for (const GameObject* a = ParentOf(this); a != nullptr && steps > 0; a = ParentOf(a), --steps)
        if (a->m_index == index) return true;
    return false;
}

// Adds one run of links to the instance: the own list first, marked as the start, then the family
// lists of this object and each ancestor. With a parent and a grandparent that makes 1 + 3 = 4
// links. All of them name this object as owner, even those in an ancestor's list.
void GameObject::AddInstance(Instance* inst) {
    ++g_InstanceListsVersion;
    auto link = [&](ObjectInstanceList& list, bool starts) {
        inst->cold->object_links.push_back({this, &list, list.Add(inst), starts});
    };
    link(m_instances, true);
    int32_t steps = ChainLimit();
    for (GameObject* o = this; o != nullptr && steps > 0; o = o->m_parentObject, --steps)
        link(o->m_familyInstances, false);
}

// Takes out the nodes of the oldest linking by this object: the lists it was
// linked into then, whatever the parent chain is now.
bool GameObject::RemoveInstance(Instance* inst) {
    std::vector<InstanceObjectLink>& links = inst->cold->object_links;
    auto begin = std::find_if(links.begin(), links.end(),
                              [&](const InstanceObjectLink& l) { return l.starts && l.owner == this; });
    if (begin == links.end()) return false;
    ++g_InstanceListsVersion;
    // A run reaches to the next start mark or the end. With starts at 0 and 4, removing the first
    // takes links 0 to 3 and leaves the later run whole.
    auto end = std::find_if(begin + 1, links.end(), [](const InstanceObjectLink& l) { return l.starts; });
    for (auto l = begin; l != end; ++l)
        if (l->node != nullptr) l->list->Unlink(l->node);
    links.erase(begin, end);
    return true;
}

void GameObject::ForgetInstances() {
    // The instances outlive the nodes: nothing of theirs may point at them.
    auto forget = [&](ObjectInstanceList& list) {
        for (ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) {
            if (n->value == nullptr) continue;
            for (InstanceObjectLink& l : n->value->cold->object_links) {
                // Links are blanked, not erased, so the runs RemoveInstance relies on keep their
                // shape. With the owner gone, it no longer finds a run of this object.
                if (l.node == n) l.node = nullptr;
                if (l.owner == this) l.owner = nullptr;
            }
        }
    };
    // The collision query grids compare this counter and gather their members anew once it has
    // moved.
    ++g_InstanceListsVersion;
    forget(m_instances);
    forget(m_familyInstances);
    // Clearing comes last, since the passes above still walk these nodes and compare their
    // addresses.
    m_instances.Clear(CONTAINER_KEEP_VALUES);
    m_familyInstances.Clear(CONTAINER_KEEP_VALUES);
}
