/*
 * Owns the time lines and finds them by index or name. A static object registers the chunk reader,
 * its reset and the prepare hook with the runner; loading fills two arrays that share an index,
 * and preparing compiles each time line with its index as the current object. Access by index goes
 * through TimeLine_Get, which gives null for an empty slot, so callers must test for it.
 */
#include "timeline/TimeLine_Main.h"

#include <cstring>
#include <vector>

#include "base/Array.h"
#include "code/Code_Constant.h"
#include "object/Object_Event.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Wad.h"
#include "sprite/ResourceTable.h"
#include "timeline/CTimeLine.h"

namespace {

cARRAY_CLASS<CTimeLine> s_timeLines;
// Texts inside the container: never freed here.
cARRAY_STRUCTURE<const char*> s_names;
ConstantLookupFn s_previousLookup = nullptr;
// Tells whether s_previousLookup holds a lookup that TimeLine_Shutdown has to put back.
bool s_started = false;

void EmptyTable() {
    s_timeLines.SetLength(0);
    s_names.SetLength(0);
}

void ResetTimeLines() {
    EmptyTable();
    Code_Constant_SetLookup(CONSTANT_LOOKUP_TIMELINE, TimeLine_Find);
}

bool ReadTimeLines(const ContainerView& c, uint32_t payload, uint32_t size) { return TimeLine_Load(c, payload, size); }

// The constructor runs during static initialisation, so the hooks are in place without a call from
// elsewhere; the object has no other use.
struct Registration {
    Registration() {
        Runner_SetChunkReader(WAD_PASS_WALK, "TMLN", ReadTimeLines, ResetTimeLines);
        Runner_SetPrepareHook(PREPARE_TIMELINES, TimeLine_Prepare);
    }
} s_registration;

} // namespace

void TimeLine_Init() {
    EmptyTable();
    ConstantLookupFn old = Code_Constant_SetLookup(CONSTANT_LOOKUP_TIMELINE, TimeLine_Find);
    // A second call without a shutdown gets TimeLine_Find itself as the old lookup; saving that
    // would lose the one to restore.
    if (!s_started) s_previousLookup = old;
    s_started = true;
}

void TimeLine_Shutdown() {
    EmptyTable();
    if (s_started) Code_Constant_SetLookup(CONSTANT_LOOKUP_TIMELINE, s_previousLookup);
    s_started = false;
}

bool TimeLine_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("TMLN");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    // The old table goes only after the list has been read, so a bad list leaves it untouched. A
    // bad record further on leaves the new table partly filled.
    EmptyTable();
    int32_t count = static_cast<int32_t>(records.size());
    s_timeLines.SetLength(count);
    s_names.SetLength(count);
    CWadReader whole = chunk.Whole();
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = records[size_t(i)];
        // The slot stays empty but keeps its index, so later time lines are not renumbered.
        if (at == 0) continue;
        const char* name = nullptr;
        if (!whole.Check(at, TIMELINE_RECORD_HEADER_BYTES, "a time-line record") || !whole.String(at, &name))
            return false;
        auto* timeLine = new CTimeLine();
        // Stored before loading, so the table already owns the time line if the load fails.
        s_timeLines[i] = timeLine;
        s_names[i] = name;
        if (!timeLine->LoadFromChunk(container, at)) return false;
    }
    return true;
}

bool TimeLine_Prepare() {
    for (int32_t i = 0; i < s_timeLines.GetLength(); ++i) {
        if (s_timeLines[i] == nullptr) continue;
        g_CurrentEvent.object = i;
        if (!s_timeLines[i]->Compile()) return false;
    }
    return true;
}

// Counts empty slots too: after one of three is deleted this is still 3.
int32_t TimeLine_Count() { return s_timeLines.GetLength(); }

bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }

const char* TimeLine_GetName(int32_t index) {
    // The existence test comes first because it also keeps the index within s_names.
    if (!TimeLine_Exists(index) || s_names[index] == nullptr) return RESOURCE_UNDEFINED_NAME;
    return s_names[index];
}

int32_t TimeLine_Find(const char* text) {
    if (text == nullptr) return -1;
    for (int32_t i = 0; i < s_timeLines.GetLength(); ++i) {
        if (s_timeLines[i] != nullptr && s_names[i] != nullptr && std::strcmp(s_names[i], text) == 0) return i;
    }
    return -1;
}

CTimeLine* TimeLine_Get(int32_t index) {
    return index >= 0 && index < s_timeLines.GetLength() ? s_timeLines[index] : nullptr;
}

int32_t TimeLine_Add() { return -1; }

bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_Exists(index)) return false;
    delete s_timeLines[index];
    s_timeLines[index] = nullptr;
    s_names[index] = nullptr;
    return true;
}
