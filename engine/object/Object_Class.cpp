#include "object/Object_Class.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_ContainerView.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

uint32_t g_ObjectSpriteMarker = 0;
uint32_t g_ObjectEventsVersion = 0;

namespace {

// OBJT record layout (offsets from the record start).
constexpr uint32_t OBJT_SPRITE = 4;
constexpr uint32_t OBJT_VISIBLE = 8;
constexpr uint32_t OBJT_SOLID = 12;
constexpr uint32_t OBJT_DEPTH = 16;
constexpr uint32_t OBJT_PERSISTENT = 20;
constexpr uint32_t OBJT_PARENT = 24;
constexpr uint32_t OBJT_MASK = 28;
constexpr uint32_t OBJT_PHYSICS = 32;
constexpr uint32_t OBJT_FRICTION = 68;
constexpr uint32_t OBJT_VERTICES_OLD = 68;
constexpr uint32_t OBJT_VERTICES = 80;

// Sub-types are alarm numbers, key codes or object indices: anything larger
// is a damaged record, not a reason to allocate gigabytes.
constexpr uint32_t OBJT_SUBTYPE_LIMIT = OBJECT_INDEX_LIMIT;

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
int32_t ChainLimit() { return (g_ObjectTable != nullptr ? g_ObjectTable->Count() : 0) + 1; }

} // namespace

// ---------------------------------------------------------------- the object
void* GameObject::operator new(size_t size) { return MEM_ALLOC(size, true); }
void GameObject::operator delete(void* p) { MEM_FREE(p); }

GameObject::GameObject(int32_t index) : m_index(index) { Reset(); }

GameObject::~GameObject() {
    for (ObjectInstanceNode* n = m_instances.first; n != nullptr; n = n->next) {
        if (n->value == nullptr) continue;
        if (n->value->object == this) n->value->object = nullptr;
        if (n->value->previous_object == this) n->value->previous_object = nullptr;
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
    m_instances.Clear(CONTAINER_KEEP_VALUES);
    m_familyInstances.Clear(CONTAINER_KEEP_VALUES);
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

const char* GameObject::RecordName(uint32_t offset, const ContainerView& container) {
    uint32_t word = 0;
    if (!container.ReadU32(offset, &word)) return nullptr;
    return container.String(word);
}

CEvent* GameObject::MakeEvent(int32_t type, int32_t subType) {
    ++g_ObjectEventsVersion;
    ObjectEventList& list = m_events[type];
    if (subType >= list.count) {
        MEM_SETLENGTH(&list.events, sizeof(CEvent*) * static_cast<size_t>(subType + 1));
        for (int32_t i = list.count; i <= subType; ++i) list.events[i] = nullptr;
        list.count = subType + 1;
    }
    if (list.events[subType] == nullptr) list.events[subType] = new CEvent();
    return list.events[subType];
}

bool GameObject::LoadFromChunk(uint32_t offset, const ContainerView& v, uint8_t version) {
    Reset();
    uint32_t sprite, visible, solid, persistent, mask;
    int32_t depth, parent;
    if (!v.ReadU32(offset + OBJT_SPRITE, &sprite) || !v.ReadU32(offset + OBJT_VISIBLE, &visible) ||
        !v.ReadU32(offset + OBJT_SOLID, &solid) || !v.ReadI32(offset + OBJT_DEPTH, &depth) ||
        !v.ReadU32(offset + OBJT_PERSISTENT, &persistent) || !v.ReadI32(offset + OBJT_PARENT, &parent) ||
        !v.ReadU32(offset + OBJT_MASK, &mask))
        return false;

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
            if (!v.ReadU32(offset + OBJT_PHYSICS + 4 * i, &w[i])) return false;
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
            if (!v.ReadU32(offset + OBJT_FRICTION, &friction) || !v.ReadU32(offset + OBJT_FRICTION + 4, &awake) ||
                !v.ReadU32(offset + OBJT_FRICTION + 8, &kinematic))
                return false;
            m_friction = AsFloat(friction);
            m_awake = awake != 0;
            m_kinematic = kinematic != 0;
            at = OBJT_VERTICES;
        } else {
            m_friction = 0.2f;
            m_awake = true;
            m_kinematic = false;
            at = OBJT_VERTICES_OLD;
        }
        if (n < 0 || static_cast<uint32_t>(n) > v.size / 8 || !v.Contains(offset + at, static_cast<uint32_t>(n) * 8u))
            return false;
        MEM_FREE(m_vertices);
        m_vertices = nullptr;
        m_vertexCount = n;
        if (n > 0) {
            m_vertices = static_cast<ObjectVertex*>(MEM_ALLOC(sizeof(ObjectVertex) * static_cast<size_t>(n), true));
            for (int32_t i = 0; i < n; ++i) {
                uint32_t px, py;
                v.ReadU32(offset + at + 8u * i, &px);
                v.ReadU32(offset + at + 8u * i + 4, &py);
                m_vertices[i] = {AsFloat(px), AsFloat(py)};
            }
        }
        at += static_cast<uint32_t>(n) * 8u;
    }

    uint32_t typeCount = 0;
    if (!v.ReadU32(offset + at, &typeCount)) return false;
    if (typeCount > OBJECT_EVENT_TYPE_COUNT) typeCount = OBJECT_EVENT_TYPE_COUNT;
    for (uint32_t type = 0; type < typeCount; ++type) {
        uint32_t list = 0, eventCount = 0;
        if (!v.ReadU32(offset + at + 4 + 4 * type, &list) || !v.ReadU32(list, &eventCount)) return false;
        if (!v.Contains(list + 4, 0) || eventCount > (v.size - list - 4) / 4) return false;
        for (uint32_t e = 0; e < eventCount; ++e) {
            uint32_t record = 0, subType = 0;
            if (!v.ReadU32(list + 4 + 4 * e, &record) || !v.ReadU32(record, &subType)) return false;
            if (subType >= OBJT_SUBTYPE_LIMIT) return false;
            CEvent* event = MakeEvent(static_cast<int32_t>(type), static_cast<int32_t>(subType));
            if (!event->Load(v, record + 4)) return false;
        }
    }
    return true;
}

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
    return event != nullptr && event->m_code != nullptr ? event : nullptr;
}

namespace {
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
    for (const GameObject* a = ParentOf(other); a != nullptr && steps > 0; a = ParentOf(a), --steps)
        if (CEvent* event = FindInChain(this, type, a->m_index)) return event;
    return nullptr;
}

bool GameObject::HasAncestor(int32_t index) const {
    int32_t steps = ChainLimit();
    for (const GameObject* a = ParentOf(this); a != nullptr && steps > 0; a = ParentOf(a), --steps)
        if (a->m_index == index) return true;
    return false;
}

void GameObject::AddInstance(Instance* inst) {
    m_instances.Add(inst);
    int32_t steps = ChainLimit();
    for (GameObject* o = this; o != nullptr && steps > 0; o = o->m_parentObject, --steps)
        o->m_familyInstances.Add(inst);
}

bool GameObject::RemoveInstance(Instance* inst) {
    bool found = m_instances.Remove(inst);
    int32_t steps = ChainLimit();
    for (GameObject* o = this; o != nullptr && steps > 0; o = o->m_parentObject, --steps)
        found = o->m_familyInstances.Remove(inst);
    return found;
}
