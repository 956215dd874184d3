/*
 * Holds a time line's moments in two arrays that share an index, one of steps and one of events.
 * LoadFromChunk fills them, Compile then prepares the events' code, and the two searches turn a
 * position into a moment index. The searches depend on ascending steps, and whatever removes a
 * moment must shorten both arrays together.
 */
#include "timeline/CTimeLine.h"

#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_ActionList.h"
#include "object/Object_Event.h"
#include "runner/Runner_Wad.h"

bool CTimeLine::LoadFromChunk(const ContainerView& container, uint32_t offset) {
    Clear();
    CWadReader r(container);
    int32_t n = 0;
    if (!r.I32(offset + 4, &n)) return false;
    if (n < 0) return Wad_Refuse(offset + 4, "a time line has a negative moment count (%d)", n);
    uint32_t first = offset + TIMELINE_RECORD_HEADER_BYTES;
    // Checked before the arrays are sized, so a damaged count cannot ask for a huge table. The
    // 64-bit product cannot wrap, and the step reads below rely on this check.
    if (!r.Check(first, uint64_t(n) * TIMELINE_MOMENT_BYTES, "a time line's moments")) return false;
    m_times.SetLength(n);
    m_events.SetLength(n);
    for (int32_t i = 0; i < n; ++i) {
        uint32_t at = first + uint32_t(i) * TIMELINE_MOMENT_BYTES;
        uint32_t actions = 0;
        r.I32(at, &m_times[i]);
        if (!r.Offset(at + 4, ACTION_LIST_HEADER_BYTES, &actions)) return false;
        m_events[i] = new CEvent();
        // Offset 0: a moment without code.
        if (actions != 0 && !m_events[i]->Load(container, actions))
            return Wad_Refuse(at + 4, "the action list of moment %d lies outside the file", i);
    }
    return true;
}

CTimeLine::~CTimeLine() { Clear(); }

bool CTimeLine::Compile() {
    g_CurrentEvent.type = TIMELINE_EVENT_TYPE;
    for (int32_t i = 0; i < Count(); ++i) {
        // The object number is not set here; TimeLine_Prepare does that before calling.
        g_CurrentEvent.number = m_times[i];
        if (!m_events[i]->Compile()) return false;
    }
    return true;
}

namespace {
// An event leaves its code to its owner.
void DeleteEvent(CEvent* event) {
    if (event != nullptr) delete event->m_code;
    delete event;
}
} // namespace

void CTimeLine::Clear() {
    for (int32_t i = 0; i < m_events.GetLength(); ++i) {
        DeleteEvent(m_events[i]);
        // Emptied before the array shrinks, so shrinking finds no pointer to a deleted event.
        m_events[i] = nullptr;
    }
    m_events.SetLength(0);
    m_times.SetLength(0);
}

void CTimeLine::DeleteMoment(int32_t t) {
    int32_t n = Count();
    if (n == 0) return;
    int32_t i = FirstAtOrAfter(t);
    // With steps 10, 20 and 30, step 40 gives index 3, pulled back to 2; the comparison below then
    // finds no match.
    if (i >= n) i = n - 1;
    if (m_times[i] != t) return;
    DeleteEvent(m_events[i]);
    for (int32_t k = i; k + 1 < n; ++k) {
        m_events[k] = m_events[k + 1];
        m_times[k] = m_times[k + 1];
    }
    // After the shift this slot repeats its neighbour's pointer, which must stay alive.
    m_events[n - 1] = nullptr;
    m_events.SetLength(n - 1);
    m_times.SetLength(n - 1);
}

int32_t CTimeLine::GetTime(int32_t i) const { return i >= 0 && i < Count() ? m_times[i] : 0; }

CEvent* CTimeLine::GetEvent(int32_t i) const { return i >= 0 && i < Count() ? m_events[i] : nullptr; }

int32_t CTimeLine::FirstAtOrAfter(double p) const {
    int32_t n = Count();
    if (n == 0) return 0;
    // This return guarantees that the scan below stops inside the array. With steps 10, 20 and 30,
    // position 15 gives 1 and 31 gives 3.
    if (p > m_times[n - 1]) return n;
    int32_t i = 0;
    while (p > m_times[i]) ++i;
    return i;
}

int32_t CTimeLine::LastAtOrBefore(double p) const {
    int32_t n = Count();
    if (n == 0 || p < m_times[0]) return -1;
    int32_t i = n - 1;
    while (p < m_times[i]) --i;
    return i;
}
