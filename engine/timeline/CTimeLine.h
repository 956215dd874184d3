// A time line: moments in ascending step order, each with the event whose
// code runs when an instance's time-line position passes the step.
#pragma once

#include <cstdint>

#include "base/Array.h"
#include "code/CEvent.h"

struct ContainerView;

// The TMLN record: name, moment count, then per moment its step and the
// offset of its action list.
constexpr uint32_t TIMELINE_RECORD_HEADER_BYTES = 8;
constexpr uint32_t TIMELINE_MOMENT_BYTES = 8;
// The event type of time-line moments (number: the step, object: the time line).
constexpr int32_t TIMELINE_EVENT_TYPE = 100000;

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Reads the moments of the record at offset (the name is the table's).
    // False when the record or an action list lies outside the container
    // (Wad_Error says where).
    bool LoadFromChunk(const ContainerView& container, uint32_t offset);
    // Compiles every moment's code with the current event set to each
    // moment; false at the first failure.
    bool Compile();
    void Clear();
    // Deletes the moment at exactly step t, if there is one.
    void DeleteMoment(int32_t t);

    int32_t Count() const { return m_times.GetLength(); }
    // 0 out of range.
    int32_t GetTime(int32_t i) const;
    // Null out of range.
    CEvent* GetEvent(int32_t i) const;
    // The first moment at or after position p; Count() when p is past the
    // last, 0 without moments.
    int32_t FirstAtOrAfter(double p) const;
    // The last moment at or before p; -1 without moments or before the first.
    int32_t LastAtOrBefore(double p) const;

private:
    cARRAY_CLASS<CEvent> m_events;
    cARRAY_STRUCTURE<int32_t> m_times;
};
