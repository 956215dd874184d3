/*
 * Finds the handler of an event by walking an object's parent links and runs it with
 * g_CurrentEvent set to match. Around a handler, g_CurrentEvent and its copy in the run state
 * change together: the old event is saved, the new one published, the code executed, then the old
 * one put back and published again, so a nested event returns to the one that raised it. Dispatch
 * stops while a room request is pending, but Event_ExecuteAs leaves that check to its callers.
 */
#include "object/Object_Event.h"

#include "code/CEvent.h"
#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "run/Run_State.h"

CurrentEvent g_CurrentEvent;

namespace {

int32_t RunStateRoomRequest() { return g_RunState.roomRequest; }

// The run state's copy is what event_type, event_number and event_object read.
void Publish() {
    g_RunState.eventType = g_CurrentEvent.type;
    g_RunState.eventNumber = g_CurrentEvent.number;
    g_RunState.eventObject = g_CurrentEvent.object;
    g_RunState.eventDepth = g_CurrentEvent.depth;
}

GameObject* ParentOf(const GameObject* obj) {
    return obj->m_parent >= 0 ? Object_GetByIndex(obj->m_parent) : nullptr;
}

// Parent links can form a loop; no chain is longer than the table.
int32_t ChainLimit() { return (g_ObjectTable != nullptr ? g_ObjectTable->Count() : 0) + 1; }

// The nearest definition wins: start's own handler comes before its parent's. defining is written
// on a hit alone, so a caller's preset value survives a miss.
CEvent* SearchChain(GameObject* start, int32_t type, int32_t subType, int32_t* defining) {
    int32_t steps = ChainLimit();
    // With two objects that name each other as parent in a table of two, the limit is 3: the walk
    // visits three links and ends with no handler.
    for (GameObject* obj = start; obj != nullptr && steps > 0; obj = ParentOf(obj), --steps) {
        if (CEvent* event = obj->GetEvent(type, subType)) {
            if (defining != nullptr) *defining = obj->m_index;
            return event;
        }
    }
    return nullptr;
}

void PlaceOfCurrentEvent(ErrorPlace* out) {
    *out = ErrorPlace{};
    out->eventType = g_CurrentEvent.type;
    out->eventNumber = g_CurrentEvent.number;
    out->shaderName = g_CurrentEvent.shaderName;
    out->fragmentShader = g_CurrentEvent.fragmentShader;
    // For a time line the object field holds the time line and the number its moment, so they go
    // to their own fields and objectIndex keeps its default.
    if (g_CurrentEvent.type == EVENT_TIMELINE) {
        out->timeLineIndex = g_CurrentEvent.object;
        out->timeLineStep = g_CurrentEvent.number;
    } else {
        out->objectIndex = g_CurrentEvent.object;
    }
}

// Sets g_CurrentEvent without publishing: error reports then name the event being compiled, while
// the run state's copy stays as it was.
void CompilePlace(int32_t objectIndex, int32_t eventType, int32_t eventNumber) {
    g_CurrentEvent.type = eventType;
    g_CurrentEvent.number = eventNumber;
    g_CurrentEvent.object = objectIndex;
}

// The handler run as PerformEvent runs it, once the room request let it.
int32_t RunFound(Instance* self, Instance* other, CEvent* event, int32_t defining, int32_t type, int32_t subType) {
    // At a limit of 32, the call that would make the depth 33 reports the error, takes its own
    // count back and returns 0 without running the handler.
    if (++g_CurrentEvent.depth > EVENT_NESTING_LIMIT) {
        Code_Error_Report(EVENT_RECURSION_MESSAGE, true);
        --g_CurrentEvent.depth;
        return 0;
    }
    // Event_ExecuteAs with the one publication at the end that leaves the
    // same state as its own followed by the depth's.
    CurrentEvent saved = g_CurrentEvent;
    g_CurrentEvent.type = type;
    g_CurrentEvent.number = subType;
    g_CurrentEvent.object = defining;
    Publish();
    bool ok = event->Execute(self, other);
    // Restored field by field: the depth has its own decrement, and the shader fields keep what
    // the handler left in them.
    g_CurrentEvent.type = saved.type;
    g_CurrentEvent.number = saved.number;
    g_CurrentEvent.object = saved.object;
    --g_CurrentEvent.depth;
    Publish();
    return ok ? 1 : 0;
}

} // namespace

EventRoomRequestSource g_EventRoomRequestSource = RunStateRoomRequest;
const int32_t* g_EventRoomRequestFlag = &g_RunState.roomRequest;

EventRoomRequestSource Event_SetRoomRequestSource(EventRoomRequestSource source) {
    EventRoomRequestSource old = g_EventRoomRequestSource;
    g_EventRoomRequestSource = source != nullptr ? source : RunStateRoomRequest;
    // The flag must be null for any other source, or Event_RoomRequest would go on reading the run
    // state and not call it.
    g_EventRoomRequestFlag = g_EventRoomRequestSource == RunStateRoomRequest ? &g_RunState.roomRequest : nullptr;
    return old;
}

CEvent* FindObjectEvent(int32_t objectIndex, int32_t type, int32_t subType, int32_t* definingObject) {
    if (definingObject != nullptr) *definingObject = objectIndex;
    GameObject* start = Object_GetByIndex(objectIndex);
    if (start == nullptr) return nullptr;
    // The exact other object is tried along the whole chain of start before any ancestor of it. If
    // object 7 has parent 3, an inherited handler for 7 beats start's own handler for 3.
    if (CEvent* event = SearchChain(start, type, subType, definingObject)) return event;
    if (type != EVENT_COLLISION) return nullptr;
    GameObject* other = Object_GetByIndex(subType);
    if (other == nullptr) return nullptr;
    int32_t steps = ChainLimit();
    for (GameObject* a = ParentOf(other); a != nullptr && steps > 0; a = ParentOf(a), --steps) {
        if (CEvent* event = SearchChain(start, type, a->m_index, definingObject)) return event;
    }
    if (definingObject != nullptr) *definingObject = objectIndex;
    return nullptr;
}

int32_t PerformEvent(Instance* self, Instance* other, int32_t objectIndex, int32_t type, int32_t subType) {
    // This exemption exists here alone; PerformFoundEvent and EventRun return 0 for a create event
    // too while a request is pending.
    bool persistentCreate = type == EVENT_CREATE && self != nullptr && self->persistent;
    if (Event_RoomRequest() != -1 && !persistentCreate) return 0;

    int32_t defining = objectIndex;
    CEvent* event = FindObjectEvent(objectIndex, type, subType, &defining);
    if (event == nullptr) return 0;
    return RunFound(self, other, event, defining, type, subType);
}

int32_t PerformFoundEvent(Instance* self, Instance* other, CEvent* event, int32_t definingObject, int32_t type,
                          int32_t subType) {
    if (Event_RoomRequest() != -1) return 0;
    return RunFound(self, other, event, definingObject, type, subType);
}

int32_t EventRun::PerformFirst(Instance* self, Instance* other) {
    if (Event_RoomRequest() != -1) return 0;
    // At the nesting limit each call fails on its own.
    if (g_CurrentEvent.depth >= EVENT_NESTING_LIMIT) return RunFound(self, other, m_event, m_defining, m_type, m_subType);
    m_saved = g_CurrentEvent;
    g_CurrentEvent.type = m_type;
    g_CurrentEvent.number = m_subType;
    g_CurrentEvent.object = m_defining;
    // The depth stays raised until the destructor, so events nested in any handler of the run
    // count from the same level as under RunFound.
    ++g_CurrentEvent.depth;
    Publish();
    m_set = true;
    m_row = m_event->DirectRow();
    return m_event->Execute(self, other) ? 1 : 0;
}

EventRun::~EventRun() {
    // A run whose calls all stopped at a check has changed nothing, so there is nothing to put
    // back.
    if (!m_set) return;
    g_CurrentEvent.type = m_saved.type;
    g_CurrentEvent.number = m_saved.number;
    g_CurrentEvent.object = m_saved.object;
    --g_CurrentEvent.depth;
    Publish();
}

bool Event_ExecuteAs(CEvent* event, Instance* self, Instance* other, int32_t type, int32_t number, int32_t object) {
    CurrentEvent saved = g_CurrentEvent;
    g_CurrentEvent.type = type;
    g_CurrentEvent.number = number;
    g_CurrentEvent.object = object;
    Publish();

    bool ok = event->Execute(self, other);

    g_CurrentEvent.type = saved.type;
    g_CurrentEvent.number = saved.number;
    g_CurrentEvent.object = saved.object;
    Publish();
    return ok;
}

int32_t PerformInstanceEvent(Instance* self, Instance* other, int32_t type, int32_t subType) {
    if (self == nullptr) return 0;
    return PerformEvent(self, other, self->object_index, type, subType);
}

void PerformEventAll(int32_t type, int32_t subType) {
    if (Event_RoomRequest() != -1) return;
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        // Taken before the handler runs, since that may change inst's links; an instance inserted
        // right behind inst meanwhile is not visited.
        Instance* next = inst->next;
        if (inst->IsLive()) PerformEvent(inst, inst, inst->object_index, type, subType);
        inst = next;
    }
}

void Event_Init() {
    g_CurrentEvent = CurrentEvent{};
    g_ErrorHooks.getPlace = PlaceOfCurrentEvent;
    Object_SetCompilePlaceHook(CompilePlace);
}

void Event_End() {
    if (g_ErrorHooks.getPlace == PlaceOfCurrentEvent) g_ErrorHooks.getPlace = [](ErrorPlace* out) { *out = ErrorPlace{}; };
    // The setter returns the hook it replaces, so whose it was is known only after the swap.
    ObjectCompilePlaceHook old = Object_SetCompilePlaceHook(nullptr);
    if (old != CompilePlace) Object_SetCompilePlaceHook(old); // someone else listens now
    g_CurrentEvent = CurrentEvent{};
}
