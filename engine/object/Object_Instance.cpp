/*
 * Keeps the instance records and the structures that find them: a room's active and deactivated
 * lists, the id table, the objects' lists and the queues of pending changes. Setters change the
 * record at once, but moves between lists caused by a new object, depth or activation state wait
 * in queues until Instance_AfterEventPhase applies them, so the lists keep their shape for walks
 * during a phase. Bounding boxes are lazy: a change marks the box dirty and BoundingBox computes
 * it on demand. Most structures are globals created at set-up, and functions that use them do
 * nothing while they are null.
 */
#include "object/Object_Instance.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "object/Object_Class.h"
#include "object/Object_InstancePool.h"
#include "object/Object_Main.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "variable/Variable_Instances.h"
#include "variable/Variable_List.h"

// Copied into creation_stamp by the constructor, so an instance can be told apart by the phase it
// was made in.
uint64_t g_InstancePhaseStamp = 0;
// Goes up when a room list is relinked and when the destructor unlinks leftover object links, so
// an unchanged value means no such change in between.
uint64_t g_InstanceListsVersion = 0;
Hash<Instance>* g_InstanceIds = nullptr;
List<Instance>* g_ObjectChangeQueue = nullptr;
List<Instance>* g_DepthChangeQueue = nullptr;
List<Instance>* g_ActivationQueue = nullptr;
cARRAY_CLASS_NO_DELETE<Instance>* g_PersistentInstances = nullptr;

namespace {

bool SpriteTableLookup(int32_t index, InstanceSpriteInfo* out) {
    const CSprite* sprite = Sprite_Get(index);
    if (sprite == nullptr) return false;
    SpriteBox box = sprite->GetBBox();
    out->frameCount = sprite->GetNumber();
    out->bboxLeft = box.left;
    out->bboxTop = box.top;
    out->bboxRight = box.right;
    out->bboxBottom = box.bottom;
    out->originX = sprite->GetXOrigin();
    out->originY = sprite->GetYOrigin();
    out->precise = sprite->GetPrecise();
    return true;
}

InstanceSpriteLookup s_spriteLookup = SpriteTableLookup;
InstanceBodyDestroyer s_bodyDestroyer = nullptr;
int32_t s_slotCount = 0;
// The last id given out. Instance_NextId raises it first, so unless the counter is set, the first
// instance gets INSTANCE_FIRST_ID + 1.
int32_t s_idCounter = INSTANCE_FIRST_ID;
RoomInstances* s_currentRoom = nullptr;
int32_t s_markedDeleted = 0; // instances marked deleted and not yet freed
std::vector<Instance*>* s_boxLog = nullptr;
std::vector<Instance*>* s_queryBoxLog = nullptr;
size_t s_queryBoxLogLimit = 0;

// The result is cleared first, so a failed lookup leaves default values rather than those of an
// earlier sprite.
bool LookUpSprite(int32_t sprite, InstanceSpriteInfo* out) {
    *out = InstanceSpriteInfo{};
    return s_spriteLookup != nullptr && s_spriteLookup(sprite, out);
}

// Gives 0 for a missing sprite. A replaced lookup is asked for the full information, so its frame
// counts are used and not the table's.
int32_t FrameCount(int32_t sprite) {
    // The animation asks every step: the table's own count, without the box.
    if (s_spriteLookup == SpriteTableLookup) {
        const CSprite* table = sprite >= 0 ? Sprite_Get(sprite) : nullptr;
        return table != nullptr ? table->GetNumber() : 0;
    }
    InstanceSpriteInfo info;
    return LookUpSprite(sprite, &info) ? info.frameCount : 0;
}

// Nearest integer, ties to even (the default rounding mode), held to the
// 32-bit range; NaN gives 0.
int32_t Round(float v) {
    if (std::isnan(v)) return 0;
    float r = std::nearbyint(v);
    // INT32_MAX as a float is 2147483648, one more than the type holds, so the test must be >= to
    // keep that value out of the cast. In range, 2.5 gives 2 and 3.5 gives 4.
    if (r <= float(INT32_MIN)) return INT32_MIN;
    if (r >= float(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// A difference of box coordinates, taken in 64 bits.
float Span(int32_t a, int32_t b) { return static_cast<float>(int64_t(a) - int64_t(b)); }

// Closes the gap by moving the later entries down one, which keeps the queue in the order its
// changes were made.
void ListRemove(List<Instance>* list, const Instance* inst) {
    if (list == nullptr) return;
    int32_t i = list->IndexOf(inst);
    if (i < 0) return;
    for (; i + 1 < list->count; ++i) list->items[i] = list->items[i + 1];
    --list->count;
}

// Clearing the pointer matters as much as the delete: the set-up functions create anew only on
// null, and the users test for null.
template <typename T>
void FreeList(T*& list) {
    delete list;
    list = nullptr;
}

} // namespace

// Null brings back the sprite table. The old lookup is returned so that a caller can restore it.
InstanceSpriteLookup Instance_SetSpriteLookup(InstanceSpriteLookup lookup) {
    InstanceSpriteLookup old = s_spriteLookup;
    s_spriteLookup = lookup != nullptr ? lookup : SpriteTableLookup;
    return old;
}

void Instance_SetBoxLog(std::vector<Instance*>* log) { s_boxLog = log; }

void Instance_SetQueryBoxLog(std::vector<Instance*>* log, size_t limit) {
    s_queryBoxLog = log;
    s_queryBoxLogLimit = limit;
}
std::vector<Instance*>* Instance_QueryBoxLog() { return s_queryBoxLog; }

// The count has to stay the same while instances with slots live: each block is allocated for the
// count at construction, but Slot, CopyFrom and the destructor go by the present one.
void Instance_SetSlotCount(int32_t count) { s_slotCount = std::max(count, 0); }
int32_t Instance_SlotCount() { return s_slotCount; }
void Instance_SetBodyDestroyer(InstanceBodyDestroyer destroyer) { s_bodyDestroyer = destroyer; }

// ---------------------------------------------------------------- the record
void* Instance::operator new(size_t size) { return InstancePool_Alloc(size); }
void Instance::operator delete(void* p, size_t size) { InstancePool_Free(p, size); }
void* InstanceCold::operator new(size_t size) { return InstancePool_AllocCold(size); }
void InstanceCold::operator delete(void* p, size_t size) { InstancePool_FreeCold(p, size); }

// Gives the instance its object's defaults, and with link a place in the object's lists. It is not
// yet in a room list or the id table; Room_AddInstance does both.
Instance::Instance(float x0, float y0, int32_t id0, int32_t objectIndex, bool link)
    : cold(new InstanceCold), id(id0), x(x0), y(y0), xprevious(x0), yprevious(y0) {
    cold->xstart = x0;
    cold->ystart = y0;
    std::fill(std::begin(cold->alarm), std::end(cold->alarm), -1);
    SetObject(objectIndex, link);
    creation_stamp = g_InstancePhaseStamp;
    // With a slot count the variables live in a block of values, otherwise in a list; Slot returns
    // null for an instance without a block.
    if (s_slotCount > 0) slots = InstancePool_AllocSlots(s_slotCount);
    else cold->variables = new CVariableList();
}

// Leaves the object lists and the queues but not the room list or the id table, so FreeFromRoom
// takes the instance out of those beforehand.
Instance::~Instance() {
    SetMarkedDeleted(false);
    if (cold->object != nullptr) cold->object->RemoveInstance(this);
    // A queued object change leaves the instance in its old object's lists
    // until the phase ends.
    if (cold->previous_object != nullptr) cold->previous_object->RemoveInstance(this);
    cold->previous_object = nullptr;
    // Left by an object freed before it: still in its ancestors' lists.
    for (const InstanceObjectLink& l : cold->object_links) {
        if (l.node == nullptr) continue;
        l.list->Unlink(l.node);
        ++g_InstanceListsVersion;
    }
    cold->object_links.clear();
    if (cold->physics_object != nullptr && s_bodyDestroyer != nullptr) s_bodyDestroyer(cold->physics_object);
    cold->physics_object = nullptr;
    delete cold->variables;
    cold->variables = nullptr;
    if (slots != nullptr) {
        // The values are released one by one before their block goes back to the pool.
        for (int32_t i = 0; i < s_slotCount; ++i) Value_Free(&slots[i]);
        InstancePool_FreeSlots(slots);
        slots = nullptr;
    }
    // A freed record must not wait in a queue.
    Instance_Unqueue(this);
    // Freed last, as the steps above still read the object, link and variable pointers in it.
    delete cold;
    cold = nullptr;
}

// Needs a non-null object. The depth is written directly, without queueing a move, and the box is
// not marked, so the callers take care of both where needed. The image index comes last because it
// is checked against the new sprite.
void Instance::TakeFromObject() {
    cold->mask_index = cold->object->m_mask;
    depth = static_cast<float>(cold->object->m_depth);
    solid = cold->object->IsSolid();
    visible = cold->object->IsVisible();
    persistent = cold->object->IsPersistent();
    sprite_index = cold->object->m_sprite;
    FixImageIndex();
}

void Instance::FixImageIndex() {
    // With 4 frames, 3.9 floors to 3 and is kept, while 4.0 goes back to 0. The negated test also
    // resets NaN; a negative index passes unchanged.
    if (!(std::floor(image_index) < static_cast<float>(FrameCount(sprite_index)))) image_index = 0;
}

// Takes effect in the object lists at once, unlike ChangeObject, which leaves them alone until the
// phase ends.
void Instance::SetObject(int32_t objectIndex, bool link) {
    if (cold->object != nullptr) cold->object->RemoveInstance(this);
    object_index = objectIndex == -1 ? 0 : objectIndex;
    cold->object = Object_GetByIndex(objectIndex);
    if (cold->object != nullptr) {
        if (link) cold->object->AddInstance(this);
        TakeFromObject();
    }
    MarkBoxDirty();
}

void Instance::ChangeObject(int32_t objectIndex) {
    if (g_ObjectChangeQueue != nullptr) g_ObjectChangeQueue->Add(this);
    // The first object of the phase is kept. After changes from A to B to C the instance is still
    // in A's lists, so A is the one it must be removed from.
    if (cold->previous_object == nullptr) cold->previous_object = cold->object;
    object_index = objectIndex == -1 ? 0 : objectIndex;
    cold->object = Object_GetByIndex(objectIndex);
    if (cold->object != nullptr) TakeFromObject();
    MarkBoxDirty();
    // The new object may bring another depth, so the place in the active list is due for renewal
    // as well.
    if (g_DepthChangeQueue != nullptr) g_DepthChangeQueue->Add(this);
}

void Instance::ApplyObjectChange(RoomInstances* room) {
    if (cold->previous_object != nullptr) cold->previous_object->RemoveInstance(this);
    cold->previous_object = nullptr;
    // An instance parked in the deactivated list is outside every object list
    // and the depth order; activation puts it back into both.
    if (listed_deactivated) return;
    if (cold->object != nullptr) cold->object->AddInstance(this);
    // An instance with its deactivated flag set but still in the active list stays put;
    // Room_UpdateActivation moves it out and takes it from the object lists it has just joined.
    if (!deactivated && room != nullptr) {
        room->active.Remove(this);
        room->active.InsertByDepth(this);
    }
}

void Instance::SetSprite(int32_t sprite) {
    sprite_index = sprite;
    MarkBoxDirty();
    FixImageIndex();
}

void Instance::SetMask(int32_t mask) {
    // An equal value returns early, so a box that is up to date is not computed again.
    if (mask == cold->mask_index) return;
    cold->mask_index = mask;
    MarkBoxDirty();
}

void Instance::SetXScale(float scale) {
    if (scale == cold->image_xscale) return;
    cold->image_xscale = scale;
    MarkBoxDirty();
}

void Instance::SetYScale(float scale) {
    if (scale == cold->image_yscale) return;
    cold->image_yscale = scale;
    MarkBoxDirty();
}

void Instance::SetAngle(float angle) {
    if (angle == cold->image_angle) return;
    cold->image_angle = angle;
    MarkBoxDirty();
}

// Readers see the new depth at once, while the list still holds the instance under its sort_depth
// until the queue is applied.
void Instance::SetDepth(float newDepth) {
    if (newDepth == depth) return;
    depth = newDepth;
    if (g_DepthChangeQueue != nullptr) g_DepthChangeQueue->Add(this);
}

int32_t Instance::GetAlarm(int32_t n) const { return n >= 0 && n < INSTANCE_ALARM_COUNT ? cold->alarm[n] : -1; }

void Instance::SetAlarm(int32_t n, int32_t value) {
    if (n >= 0 && n < INSTANCE_ALARM_COUNT) cold->alarm[n] = value;
}

int32_t Instance::GetImageNumber() const { return FrameCount(sprite_index); }

Value* Instance::Slot(int32_t n) { return slots != nullptr && n >= 0 && n < s_slotCount ? &slots[n] : nullptr; }

void Instance::ComputeBoundingBox() {
    InstanceSpriteInfo s;
    // A mask index of 0 or more replaces the sprite for the box; a negative one means the sprite
    // itself. Without either the box is a single point, truncated toward zero: x = 10.7 gives 10.
    if (!LookUpSprite(cold->mask_index >= 0 ? cold->mask_index : sprite_index, &s)) {
        cold->bbox[0] = cold->bbox[2] = static_cast<int32_t>(x);
        cold->bbox[1] = cold->bbox[3] = static_cast<int32_t>(y);
        cold->precise_mask = 0;
        bbox_dirty = 0;
        return;
    }
    if (cold->image_angle == 0) {
        const float xscale = cold->image_xscale, yscale = cold->image_yscale;
        // Edges are inclusive, hence the + 1 on the size and the - 1 at the end. Columns 0 to 31
        // with origin 16, scale 2 and x = 100 give left 68 and right 64 + 68 - 1 = 131. The right
        // edge builds on the rounded left, so the width does not vary with the fraction of x.
        int32_t left = Round(Span(s.bboxLeft, s.originX) * xscale + x);
        int32_t right = Round(static_cast<float>(int64_t(s.bboxRight) - s.bboxLeft + 1) * xscale + static_cast<float>(left) - 1);
        int32_t top = Round(Span(s.bboxTop, s.originY) * yscale + y);
        int32_t bottom = Round(static_cast<float>(int64_t(s.bboxBottom) - s.bboxTop + 1) * yscale + static_cast<float>(top) - 1);
        // A negative scale puts the edges the wrong way round: the same columns at scale -1 give
        // left 116 and right 83, which are swapped.
        if (right < left) std::swap(left, right);
        if (bottom < top) std::swap(top, bottom);
        cold->bbox[0] = left;
        cold->bbox[1] = top;
        cold->bbox[2] = right;
        cold->bbox[3] = bottom;
    } else {
        float a = cold->image_angle * 3.1415927f / 180.0f;
        // Gives the two edges relative to the origin before rotation, with lo and hi put in order
        // first. Columns 0 to 31 with origin 16 and scale 1 give -16 and 15.
        auto span = [](int32_t lo, int32_t hi, int32_t origin, float scale, float* v1, float* v2) {
            if (lo < hi) {
                *v1 = Span(lo, origin) * scale;
                *v2 = static_cast<float>(int64_t(hi) - origin + 1) * scale - 1;
            } else {
                *v1 = Span(hi, origin) * scale;
                *v2 = static_cast<float>(int64_t(lo) - origin + 1) * scale - 1;
            }
        };
        float w1, w2, h1, h2;
        span(s.bboxLeft, s.bboxRight, s.originX, cold->image_xscale, &w1, &w2);
        span(s.bboxTop, s.bboxBottom, s.originY, cold->image_yscale, &h1, &h2);
        float c = std::cos(a), sn = std::sin(a);
        // Each corner is a sum of one width term and one height term, so taking the extremes of
        // the terms separately covers all four corners. The sine of the width is subtracted for y,
        // as y grows downward, so its maximum gives the top. At 90 degrees with both spans -16 to
        // 15, the box is about x - 16 to x + 15 and y - 15 to y + 16.
        cold->bbox[0] = Round(x + std::min(c * w1, c * w2) + std::min(sn * h1, sn * h2));
        cold->bbox[2] = Round(x + std::max(c * w1, c * w2) + std::max(sn * h1, sn * h2));
        cold->bbox[1] = Round(y + std::min(c * h1, c * h2) - std::max(sn * w1, sn * w2));
        cold->bbox[3] = Round(y + std::max(c * h1, c * h2) - std::min(sn * w1, sn * w2));
    }
    // Stored along with the box, so it is current only after BoundingBox has been asked.
    cold->precise_mask = s.precise;
    bbox_dirty = 0;
}

void Instance::MarkComputedBoxDirty() {
    if (s_boxLog != nullptr) s_boxLog->push_back(this);
    if (s_queryBoxLog != nullptr) {
        // A full log is dropped, not cut short: a null from Instance_QueryBoxLog tells its user
        // that changes are missing from it.
        if (s_queryBoxLog->size() < s_queryBoxLogLimit) s_queryBoxLog->push_back(this);
        else s_queryBoxLog = nullptr;
    }
    bbox_dirty = 1;
}

// Returns left, top, right, bottom inside the record itself, so a later computation changes what
// the pointer shows.
const int32_t* Instance::BoundingBox() {
    if (bbox_dirty) ComputeBoundingBox();
    return cold->bbox;
}

// The copy takes over the id but is not entered in the id table. Room list links, queue entries,
// previous_object, the physics object and the creation stamp remain this instance's own. src must
// be a different instance, because slots are freed before they are copied into.
void Instance::CopyFrom(const Instance& src, bool link) {
    if (cold->object != nullptr) cold->object->RemoveInstance(this);
    cold->carried = 0;
    id = src.id;
    sprite_index = src.sprite_index;
    image_index = src.image_index;
    image_speed = src.image_speed;
    cold->image_xscale = src.cold->image_xscale;
    cold->image_yscale = src.cold->image_yscale;
    cold->image_angle = src.cold->image_angle;
    image_alpha = src.image_alpha;
    cold->image_blend = src.cold->image_blend;
    cold->mask_index = src.cold->mask_index;
    depth = src.depth;
    cold->precise_mask = src.cold->precise_mask;
    x = src.x;
    y = src.y;
    cold->xstart = src.cold->xstart;
    cold->ystart = src.cold->ystart;
    xprevious = src.xprevious;
    yprevious = src.yprevious;
    // The copy reads as the source would, whether or not it is up to date.
    m_direction = src.m_direction;
    m_speed = src.m_speed;
    m_motionStale = src.m_motionStale;
    friction = src.friction;
    gravity_direction = src.gravity_direction;
    gravity = src.gravity;
    hspeed = src.hspeed;
    vspeed = src.vspeed;
    // The flag this sets does not last: the source's flag and box are taken next, so a source with
    // a current box gives a copy that needs no computation.
    MarkBoxDirty();
    bbox_dirty = src.bbox_dirty;
    std::copy(std::begin(src.cold->bbox), std::end(src.cold->bbox), cold->bbox);
    visible = src.visible;
    solid = src.solid;
    persistent = src.persistent;
    object_index = src.object_index;
    cold->object = src.cold->object;
    if (link && cold->object != nullptr) cold->object->AddInstance(this);
    std::copy(std::begin(src.cold->alarm), std::end(src.cold->alarm), cold->alarm);
    if (src.cold->variables != nullptr) {
        // An instance built with slots has no list until a source with one is copied into it.
        if (cold->variables == nullptr) cold->variables = new CVariableList();
        cold->variables->CopyFrom(*src.cold->variables);
    }
    // Slots are copied when both sides have them. Each old value is released before a deep copy
    // takes its place.
    if (slots != nullptr && src.slots != nullptr) {
        for (int32_t i = 0; i < s_slotCount; ++i) {
            Value_Free(&slots[i]);
            Value_DeepCopy(&slots[i], &src.slots[i]);
        }
    }
    // Goes through the setter so that a copy of a deleted instance is counted too; the deactivated
    // flag below is copied without queueing a move.
    SetMarkedDeleted(src.marked_deleted != 0);
    deactivated = src.deactivated;
    path_index = src.path_index;
    path_position = src.path_position;
    path_positionprevious = src.path_positionprevious;
    cold->path_speed = src.cold->path_speed;
    cold->path_scale = src.cold->path_scale;
    cold->path_orientation = src.cold->path_orientation;
    cold->path_endaction = src.cold->path_endaction;
    cold->timeline_index = src.cold->timeline_index;
    cold->timeline_position = src.cold->timeline_position;
    cold->timeline_speed = src.cold->timeline_speed;
    timeline_running = src.timeline_running;
    cold->timeline_loop = src.cold->timeline_loop;
    cold->creation_code = src.cold->creation_code;
    outside_room = src.outside_room;
}

// ---------------------------------------------------------------- room lists
void InstanceList::Append(Instance* inst) {
    // Puts the instance last whatever its depth and leaves sort_depth alone, which suits the
    // deactivated list, as that has no depth order.
    ++g_InstanceListsVersion;
    inst->next = nullptr;
    inst->cold->prev = tail;
    if (tail != nullptr) tail->next = inst;
    else head = inst;
    tail = inst;
    ++count;
}

void InstanceList::InsertByDepth(Instance* inst) {
    ++g_InstanceListsVersion;
    // Comparisons use the depth at insertion, because an instance's own depth may have changed
    // while it waits in the queue, and the list is sorted by the old one.
    inst->cold->sort_depth = inst->depth;
    // The list is sorted, so the place in front of the first deeper instance
    // is the one behind the last that is not deeper: walking from the tail
    // finds it at once for the usual equal or greater depths.
    Instance* after = tail;
    while (after != nullptr && after->cold->sort_depth > inst->depth) after = after->cold->prev;
    // In a list of depths 0, 10, 10, 20 a new 10 passes the 20 and goes behind the second 10, so
    // equal depths stay in order of insertion. When the walk runs off the front, after is null and
    // the instance becomes the head.
    inst->cold->prev = after;
    inst->next = after != nullptr ? after->next : head;
    if (inst->next != nullptr) inst->next->cold->prev = inst;
    else tail = inst;
    if (after != nullptr) after->next = inst;
    else head = inst;
    ++count;
}

void InstanceList::Remove(Instance* inst) {
    // An instance with a predecessor is taken to be in this list, so the caller must name the
    // right one, or the wrong count and ends are changed.
    if (inst->cold->prev == nullptr && head != inst) return; // not in this list
    ++g_InstanceListsVersion;
    if (inst->cold->prev != nullptr) inst->cold->prev->next = inst->next;
    else head = inst->next;
    if (inst->next != nullptr) inst->next->cold->prev = inst->cold->prev;
    else tail = inst->cold->prev;
    // Cleared links make a second Remove stop at the first test.
    inst->next = inst->cold->prev = nullptr;
    --count;
}

bool InstanceList::Contains(const Instance* inst) const {
    for (const Instance* i = head; i != nullptr; i = i->next)
        if (i == inst) return true;
    return false;
}

void Instance_SetCurrentRoom(RoomInstances* room) { s_currentRoom = room; }
RoomInstances* Instance_CurrentRoom() { return s_currentRoom; }

// The instance gets its id, its place by depth and its entry in the id table; no create event is
// run here.
Instance* Room_AddInstance(RoomInstances* room, float x, float y, int32_t objectIndex) {
    auto* inst = new Instance(x, y, Instance_NextId(), objectIndex, true);
    room->active.InsertByDepth(inst);
    Instance_AddToIdTable(inst);
    return inst;
}

namespace {
// Out of its list and the id table, then freed (which also unqueues it).
void FreeFromRoom(InstanceList* list, Instance* inst) {
    // Both removals come before the delete because they read the links and the id of the record.
    list->Remove(inst);
    Instance_RemoveFromIdTable(inst);
    delete inst;
}

void ClearList(InstanceList* list) {
    while (list->head != nullptr) FreeFromRoom(list, list->head);
}
} // namespace

void Instance::SetMarkedDeleted(bool on) {
    // Marking twice counts once, which keeps s_markedDeleted equal to the number of flags set.
    if (on == (marked_deleted != 0)) return;
    marked_deleted = on ? 1 : 0;
    s_markedDeleted += on ? 1 : -1;
}

int32_t Instance_MarkedDeletedCount() { return s_markedDeleted; }

void Room_RemoveDeleted(RoomInstances* room) {
    // The count covers instances everywhere, so above zero it says just that a walk may find some.
    // The walk looks at the active list; marked instances among the deactivated stay there.
    if (s_markedDeleted == 0) return;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        Instance* next = inst->next;
        if (inst->marked_deleted) FreeFromRoom(&room->active, inst);
        inst = next;
    }
}

void Room_DeleteInstance(RoomInstances* room, Instance* inst) {
    // Chosen by the list the instance is in, not by its deactivated flag, which may already have
    // changed while the move is pending.
    FreeFromRoom(inst->listed_deactivated ? &room->deactivated : &room->active, inst);
}

void Room_ClearActiveInstances(RoomInstances* room) { ClearList(&room->active); }
void Room_ClearDeactivatedInstances(RoomInstances* room) { ClearList(&room->deactivated); }

void Room_UpdateActivation(RoomInstances* room) {
    // Instances that wake up are moved first. Their flag is clear, so the second pass leaves them
    // alone, and one switched off and on again within a phase matches neither pass and keeps its
    // place.
    for (Instance* inst = room->deactivated.head; inst != nullptr;) {
        Instance* next = inst->next;
        if (!inst->deactivated) {
            room->deactivated.Remove(inst);
            room->active.InsertByDepth(inst);
            inst->listed_deactivated = 0;
            if (inst->cold->object != nullptr) inst->cold->object->AddInstance(inst);
        }
        inst = next;
    }
    for (Instance* inst = room->active.head; inst != nullptr;) {
        Instance* next = inst->next;
        if (inst->deactivated) {
            // Leaving the active list goes with leaving the object lists, so searches by object no
            // longer find the instance; the first pass undoes both.
            room->active.Remove(inst);
            room->deactivated.Append(inst);
            inst->listed_deactivated = 1;
            if (inst->cold->object != nullptr) inst->cold->object->RemoveInstance(inst);
        }
        inst = next;
    }
}

// ---------------------------------------------------------------- ids
void Instance_SetIdCounter(int32_t lastId) { s_idCounter = lastId; }
int32_t Instance_IdCounter() { return s_idCounter; }
// The counter stops at the largest id rather than wrapping round.
int32_t Instance_NextId() { return s_idCounter < INT32_MAX ? ++s_idCounter : s_idCounter; }

Instance* Instance_FindById(int32_t id) { return g_InstanceIds != nullptr ? g_InstanceIds->Find(id) : nullptr; }

namespace {
// Twice the buckets, each chain keeping its order (equal ids stay in the
// order they were entered).
void GrowIdTable(Hash<Instance>* table) {
    // The size has to be a power of two, as the mask picks the bucket. Key 100 is in bucket 36 of
    // 64 and moves to bucket 100 of 128.
    int32_t size = (table->mask + 1) * 2;
    // The new buckets must start zeroed, since b.last is read before anything is stored in it.
    auto* buckets = static_cast<HashBucket<Instance>*>(MEM_ALLOC(sizeof(HashBucket<Instance>) * size_t(size), true));
    for (int32_t i = 0; i <= table->mask; ++i) {
        for (HashNode<Instance>* n = table->buckets[i].first; n != nullptr;) {
            // The nodes are relinked, not copied, so the old chain's next has to be read before it
            // is overwritten.
            HashNode<Instance>* next = n->next;
            HashBucket<Instance>& b = buckets[n->key & (size - 1)];
            n->prev = b.last;
            n->next = nullptr;
            if (b.last != nullptr) b.last->next = n;
            else b.first = n;
            b.last = n;
            n = next;
        }
    }
    MEM_FREE(table->buckets);
    table->buckets = buckets;
    table->mask = size - 1;
}
} // namespace

void Instance_AddToIdTable(Instance* inst) {
    // With 64 buckets the table doubles when 128 entries are in and another comes. Growth ends
    // once the mask reaches 1 << 24; chains may get longer from there.
    if (g_InstanceIds == nullptr) return;
    // Two entries a bucket at most, so a look-up stays short in a large room.
    if (g_InstanceIds->count >= 2 * (g_InstanceIds->mask + 1) && g_InstanceIds->mask < (1 << 24))
        GrowIdTable(g_InstanceIds);
    g_InstanceIds->Insert(inst->id, inst);
}

namespace {
// Frees the entry and not the instance. False means this bucket has no entry for it, upon which
// the caller searches the other buckets.
bool UnlinkIdEntry(HashBucket<Instance>& b, const Instance* inst) {
    for (HashNode<Instance>* n = b.first; n != nullptr; n = n->next) {
        if (n->value != inst) continue;
        if (n->prev != nullptr) n->prev->next = n->next;
        else b.first = n->next;
        if (n->next != nullptr) n->next->prev = n->prev;
        else b.last = n->prev;
        MEM_FREE(n);
        --g_InstanceIds->count;
        return true;
    }
    return false;
}
} // namespace

void Instance_RemoveFromIdTable(Instance* inst) {
    if (g_InstanceIds == nullptr) return;
    // Copies share their source's id, so the entry is told by its instance;
    // one entered under an id it no longer has is searched for everywhere, as
    // a freed instance must not stay in the table.
    if (UnlinkIdEntry(g_InstanceIds->buckets[inst->id & g_InstanceIds->mask], inst)) return;
    for (int32_t i = 0; i <= g_InstanceIds->mask; ++i)
        if (UnlinkIdEntry(g_InstanceIds->buckets[i], inst)) return;
}

// Drops the entries and leaves the instances alive, whereas Instance_FreeAll frees the instances
// with them.
void Instance_ClearIdTable() {
    if (g_InstanceIds != nullptr) g_InstanceIds->Clear(CONTAINER_KEEP_VALUES);
}

void Instance_FreeAll() {
    if (g_InstanceIds != nullptr) g_InstanceIds->Clear(CONTAINER_DELETE_VALUES);
}

// ---------------------------------------------------------------- queues
void Instance_QueueActivation(Instance* inst) {
    if (g_ActivationQueue != nullptr) g_ActivationQueue->Add(inst);
}

void Instance_SetDeactivated(Instance* inst, bool on) {
    // A call that changes nothing queues nothing. After a real change deactivated and
    // listed_deactivated differ until the phase ends.
    if ((inst->deactivated != 0) == on) return;
    inst->deactivated = on ? 1 : 0;
    Instance_QueueActivation(inst);
}

void Instance_ApplyObjectChanges(RoomInstances* room) {
    if (g_ObjectChangeQueue == nullptr) return;
    for (int32_t i = 0; i < g_ObjectChangeQueue->Count(); ++i) g_ObjectChangeQueue->Get(i)->ApplyObjectChange(room);
    g_ObjectChangeQueue->Clear();
}

void Instance_ApplyDepthChanges(RoomInstances* room) {
    if (g_DepthChangeQueue == nullptr) return;
    List<Instance>& q = *g_DepthChangeQueue;
    // Instances in the deactivated list (or leaving the active one) keep out
    // of the depth order.
    auto inOrder = [](const Instance* inst) { return !inst->deactivated && !inst->listed_deactivated; };
    // Everything queued is taken out before anything goes back, so no insertion is measured
    // against an instance still sorted under its old depth. Among equal depths the queued ones end
    // up last, in queue order.
    if (room != nullptr) {
        for (int32_t i = 0; i < q.Count(); ++i)
            if (inOrder(q[i])) room->active.Remove(q[i]);
        for (int32_t i = 0; i < q.Count(); ++i)
            if (inOrder(q[i])) room->active.InsertByDepth(q[i]);
    }
    // Without a room the pending moves are dropped.
    q.Clear();
}

void Instance_AfterEventPhase(RoomInstances* room) {
    // Object changes come first because activation adds to and removes from the lists of the
    // present object, which must already be the new one. Activation comes last and inserts by the
    // depth of that moment.
    if (g_ObjectChangeQueue != nullptr && g_ObjectChangeQueue->Count() > 0) Instance_ApplyObjectChanges(room);
    if (g_DepthChangeQueue != nullptr && g_DepthChangeQueue->Count() > 0) Instance_ApplyDepthChanges(room);
    if (g_ActivationQueue != nullptr && g_ActivationQueue->Count() > 0) {
        // The queue just tells that something changed; the lists are then walked in full and the
        // flags decide.
        if (room != nullptr) Room_UpdateActivation(room);
        g_ActivationQueue->Clear();
    }
}

void Instance_Unqueue(Instance* inst) {
    ListRemove(g_ObjectChangeQueue, inst);
    ListRemove(g_DepthChangeQueue, inst);
    ListRemove(g_ActivationQueue, inst);
}

// ---------------------------------------------------------------- variable access
namespace {

// Lets the variable code reach instances through an interface without knowing the lists. A visitor
// that returns false ends its walk.
class CInstanceWalk final : public IVariableInstances {
public:
    Instance* FindById(int32_t id) override { return Instance_FindById(id); }

    void VisitActive(InstanceVisitor visit) override {
        if (s_currentRoom == nullptr) return;
        for (Instance* inst = s_currentRoom->active.head; inst != nullptr;) {
            // Read before the visit, so the walk can go on when the visitor moves or frees inst.
            Instance* next = inst->next;
            if (!visit(inst)) return;
            inst = next;
        }
    }

    // The result tells whether the object exists, not whether an instance was visited or the walk
    // was cut short.
    bool VisitObject(int32_t objectIndex, InstanceVisitor visit) override {
        GameObject* obj = Object_GetByIndex(objectIndex);
        if (obj == nullptr) return false;
        for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr && n->value != nullptr;) {
            ObjectInstanceNode* next = n->next;
            if (!visit(n->value)) break;
            n = next;
        }
        return true;
    }

    void VisitObjectChanges(InstanceVisitor visit) override { VisitQueue(g_ObjectChangeQueue, visit); }
    void VisitActivated(InstanceVisitor visit) override { VisitQueue(g_ActivationQueue, visit); }

    bool IsDeleted(const Instance* inst) override { return inst->marked_deleted != 0; }
    bool IsDeactivated(const Instance* inst) override { return inst->deactivated != 0; }
    int32_t ObjectIndex(const Instance* inst) override { return inst->object_index; }
    CVariableList* Variables(Instance* inst) override { return inst->cold->variables; }
    Value* Slot(Instance* inst, int32_t slot) override { return inst->Slot(slot); }

private:
    static void VisitQueue(List<Instance>* q, InstanceVisitor visit) {
        if (q == nullptr) return;
        // The count is read again each time round, so entries that a visitor adds to the queue are
        // visited as well.
        for (int32_t i = 0; i < q->Count(); ++i)
            if (!visit(q->Get(i))) return;
    }
};

CInstanceWalk s_walk;

void IdTableSetUp() {
    // An existing table is kept, so a second set-up loses no instances; the queues and the
    // persistent list work the same way.
    if (g_InstanceIds == nullptr) g_InstanceIds = new Hash<Instance>(INSTANCE_ID_BUCKETS);
    Variable_SetInstances(&s_walk);
}
void IdTableTearDown() {
    // Unregistered only while it is still this walk, so one set by other code stays in place.
    if (Variable_GetInstances() == &s_walk) Variable_SetInstances(nullptr);
    // The instances go with their entries while the table still exists; the table itself is freed
    // after that.
    if (g_InstanceIds != nullptr) g_InstanceIds->Clear(CONTAINER_DELETE_VALUES);
    FreeList(g_InstanceIds);
    s_currentRoom = nullptr;
}

// The queue is a template argument because the rows below take plain functions without parameters,
// one pair for each queue.
template <List<Instance>** Queue>
void QueueSetUp() {
    if (*Queue == nullptr) *Queue = new List<Instance>();
}
template <List<Instance>** Queue>
void QueueTearDown() {
    FreeList(*Queue);
}

void PersistentSetUp() {
    if (g_PersistentInstances == nullptr) g_PersistentInstances = new cARRAY_CLASS_NO_DELETE<Instance>();
}
void PersistentTearDown() {
    if (g_PersistentInstances != nullptr) g_PersistentInstances->SetLength(0);
    FreeList(g_PersistentInstances);
}

// Each row ties a set-up function to its tear-down under one id of the engine globals.
EngineGlobalsPlug s_idRow(ENGINE_GLOBALS_INSTANCES_BY_ID, IdTableSetUp, IdTableTearDown);
EngineGlobalsPlug s_objectQueueRow(ENGINE_GLOBALS_OBJECT_CHANGE_QUEUE, QueueSetUp<&g_ObjectChangeQueue>,
                                   QueueTearDown<&g_ObjectChangeQueue>);
EngineGlobalsPlug s_depthQueueRow(ENGINE_GLOBALS_DEPTH_CHANGE_QUEUE, QueueSetUp<&g_DepthChangeQueue>,
                                  QueueTearDown<&g_DepthChangeQueue>);
EngineGlobalsPlug s_activationRow(ENGINE_GLOBALS_ACTIVATED_INSTANCES, QueueSetUp<&g_ActivationQueue>,
                                  QueueTearDown<&g_ActivationQueue>);
EngineGlobalsPlug s_persistentRow(ENGINE_GLOBALS_PERSISTENT_INSTANCES, PersistentSetUp, PersistentTearDown);

} // namespace

void Instance_GlobalsSetUp() {
    IdTableSetUp();
    QueueSetUp<&g_ObjectChangeQueue>();
    QueueSetUp<&g_DepthChangeQueue>();
    QueueSetUp<&g_ActivationQueue>();
    PersistentSetUp();
}

// Reverse order of the set-up, so the queues are gone before the instances are freed. Their
// destructors still call Instance_Unqueue, which passes over null queues.
void Instance_GlobalsTearDown() {
    PersistentTearDown();
    QueueTearDown<&g_ActivationQueue>();
    QueueTearDown<&g_DepthChangeQueue>();
    QueueTearDown<&g_ObjectChangeQueue>();
    IdTableTearDown();
}
