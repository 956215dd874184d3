/*
 * Moves each running time line of the current room by its speed and runs the moments it passes.
 * Run_TimeLines picks the instances, Advance works out the range of moments, and
 * PerformTimeLineMoment runs one. Moment code may delete time lines or change the instance, so
 * later steps look things up again by index.
 */
#include "timeline/TimeLine_Run.h"

#include "code/CEvent.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "timeline/CTimeLine.h"
#include "timeline/TimeLine_Main.h"

int32_t PerformTimeLineMoment(Instance* self, Instance* other, int32_t timeLine, int32_t moment) {
    // A pending room request turns the remaining moments of a step into no-ops.
    if (Event_RoomRequest() != -1) return 0;
    CTimeLine* line = TimeLine_Get(timeLine);
    CEvent* event = line != nullptr ? line->GetEvent(moment) : nullptr;
    if (event == nullptr) return 0;
    return Event_ExecuteAs(event, self, other, TIMELINE_EVENT_TYPE, line->GetTime(moment), timeLine) ? 1 : 0;
}

namespace {

// The last moment's time, looked up afresh: a moment's code may have
// deleted time lines.
bool LastTime(int32_t timeLine, int32_t* out) {
    CTimeLine* line = TimeLine_Get(timeLine);
    if (line == nullptr || line->Count() == 0) return false;
    *out = line->GetTime(line->Count() - 1);
    return true;
}

void Advance(Instance* inst, int32_t index, const CTimeLine* line) {
    double speed = inst->cold->timeline_speed;
    double from = inst->cold->timeline_position;
    // The rounded value is both stored and used as the bound, so the next step starts exactly
    // where this one ended.
    float to = static_cast<float>(from + speed);
    int32_t last = 0;
    if (speed > 0) {
        int32_t a = line->FirstAtOrAfter(from);
        inst->cold->timeline_position = to;
        // Both bounds are fixed before any moment runs, as line may be gone afterwards. Moving
        // from 3 to 4 runs a moment at 3 but leaves one at 4 for the next step.
        int32_t b = line->FirstAtOrAfter(to);
        for (int32_t i = a; i < b; ++i) PerformTimeLineMoment(inst, inst, index, i);
        if (inst->cold->timeline_loop && LastTime(index, &last) && inst->cold->timeline_position > last)
            inst->cold->timeline_position = 0;
    } else {
        int32_t a = line->LastAtOrBefore(from);
        inst->cold->timeline_position = to;
        int32_t b = line->LastAtOrBefore(to);
        // Backwards the starting step is included and the target left out: from 4 to 3 runs 4, not
        // 3.
        for (int32_t i = a; i > b; --i) PerformTimeLineMoment(inst, inst, index, i);
        if (inst->cold->timeline_loop && LastTime(index, &last) && inst->cold->timeline_position < 0)
            inst->cold->timeline_position = static_cast<float>(last);
    }
}

} // namespace

void Run_TimeLines() {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    bool any = false;
    for (Instance* inst = room->active.head; inst != nullptr && !any; inst = inst->next) any = inst->timeline_running;
    if (!any) return;

    // Instances stamped later than this value are passed over until a later call.
    uint64_t stamp = g_InstancePhaseStamp++;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        // Fetched first, because the moments' code may change the list.
        Instance* next = inst->next;
        if (inst->IsLive() && inst->creation_stamp <= stamp && inst->timeline_running && inst->cold->timeline_speed != 0 &&
            inst->cold->timeline_index >= 0) {
            CTimeLine* line = TimeLine_Get(inst->cold->timeline_index);
            if (line != nullptr && line->Count() > 0) Advance(inst, inst->cold->timeline_index, line);
        }
        inst = next;
    }
}
