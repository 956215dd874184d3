// Event dispatch: finding an object's handler through its parent chain and
// running it with the current event set, one instance or every instance of
// the room.
#pragma once

#include "code/CEvent.h"
#include "code/CEvent_Run.h"
#include "code/Code_Targets.h"

#include <cstdint>

class CEvent;
struct Instance;

// Event types (the index of an object's event list).
enum EventType : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_TIMELINE = 100000, // time-line moments: number = the moment, object = the time line
};

enum StepEventType : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };


// Events nested deeper than this end the game.
constexpr int32_t EVENT_NESTING_LIMIT = 32;
inline constexpr const char EVENT_RECURSION_MESSAGE[] =
    "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting";

// The event being run, for the error reports; the dispatcher copies it into
// the run state, where event_type, event_number and event_object read it.
struct CurrentEvent {
    int32_t type = 0;
    int32_t number = 0;
    int32_t object = -1;
    int32_t depth = 0; // nesting of PerformEvent calls
    // Type -1: a shader's compilation or use is reported, by name and stage.
    const char* shaderName = "";
    bool fragmentShader = false;
};
extern CurrentEvent g_CurrentEvent;

// The room request: -1 while no room change is pending. The run state's by
// default; null puts that back.
using EventRoomRequestSource = int32_t (*)();
EventRoomRequestSource Event_SetRoomRequestSource(EventRoomRequestSource source);
// Set only through Event_SetRoomRequestSource; inline for the walks, which
// ask before every handler. While the source is the run state's, the flag
// points at its request, read in place rather than through a call.
extern EventRoomRequestSource g_EventRoomRequestSource;
extern const int32_t* g_EventRoomRequestFlag;
inline int32_t Event_RoomRequest() {
    const int32_t* flag = g_EventRoomRequestFlag;
    return flag != nullptr ? *flag : g_EventRoomRequestSource();
}

// The handler of (type, subType) for an object: its own or an ancestor's;
// a collision also tries each ancestor of the other object. definingObject
// (may be null) receives the object whose handler it is.
CEvent* FindObjectEvent(int32_t objectIndex, int32_t type, int32_t subType, int32_t* definingObject);

// Runs the handler with (self, other); 1 when a handler ran to its end,
// else 0. Nothing runs while a room change is pending, except the create
// event of a persistent instance.
int32_t PerformEvent(Instance* self, Instance* other, int32_t objectIndex, int32_t type, int32_t subType);
// PerformEvent with the handler found beforehand (the event lists keep it):
// event is the handler, definingObject the object whose handler it is.
int32_t PerformFoundEvent(Instance* self, Instance* other, CEvent* event, int32_t definingObject, int32_t type,
                          int32_t subType);
// PerformFoundEvent for instance after instance with one handler (a phase's
// walk over one object): the current event is set before the first handler
// runs and put back when the run ends, not around each, which leaves every
// handler and the state after the run as PerformFoundEvent would.
class EventRun {
public:
    EventRun(CEvent* event, int32_t definingObject, int32_t type, int32_t subType)
        : m_event(event), m_defining(definingObject), m_type(type), m_subType(subType) {}
    ~EventRun();
    EventRun(const EventRun&) = delete;
    EventRun& operator=(const EventRun&) = delete;
    int32_t Perform(Instance* self, Instance* other) {
        if (!m_set) return PerformFirst(self, other);
        if (Event_RoomRequest() != -1) return 0;
        // CEvent::Execute, inline in the walk.
        if (m_row != nullptr) {
            CEvent_RunRow(m_row, self, other);
            return 1;
        }
        if (m_event->m_code == nullptr) return 1; // an empty action list
        return CEvent_RunChecked(m_event->m_code, self, other) ? 1 : 0;
    }

    // Once a Perform has set the current event, each later Perform runs,
    // while no room change is pending, the direct row when there is one,
    // else the code (none: an empty action list), and nothing else.
    bool Started() const { return m_set; }
    CompiledEventFunction Row() const { return m_row; }
    CCode* Code() const { return m_event->m_code; }

private:
    int32_t PerformFirst(Instance* self, Instance* other);

    CEvent* m_event;
    // The handler's direct row, found with the first call: the code and the
    // executor stay as they are for the run.
    CompiledEventFunction m_row = nullptr;
    int32_t m_defining;
    int32_t m_type;
    int32_t m_subType;
    bool m_set = false;
    CurrentEvent m_saved;
};
// Runs event with (self, other) as the current event (type, number, object),
// which event_type, event_number and event_object read, then puts back the
// event that was current; true when its code ran to its end. No room-request
// or nesting checks: those are the callers'.
bool Event_ExecuteAs(CEvent* event, Instance* self, Instance* other, int32_t type, int32_t number, int32_t object);
// PerformEvent with self's own object; nothing for no self.
int32_t PerformInstanceEvent(Instance* self, Instance* other, int32_t type, int32_t subType);
// The event for every live instance of the current room, in its active order.
void PerformEventAll(int32_t type, int32_t subType);

// Points the error reports and the objects' compile reports at the current
// event; End puts the stand-ins back and resets the current event.
void Event_Init();
void Event_End();
