/*
 * Keeps the bounding boxes of a list of instances in a uniform grid, so that a search looks at a
 * few cells and not at every member. Members are known by their place, the index in the list given
 * to Build, and Candidates returns places in ascending order. Boxes that are too large or lie
 * outside the grid go to a wide list, and members marked by Loosen go to a loose list; both are
 * looked through by every search. Refresh brings all boxes up to date and drops the loose marks,
 * while Move updates chosen members in between. Build must come first, because it sets up the
 * address table that Loosen and Move look members up in.
 */
#include "object/Object_BroadPhase.h"

#include <algorithm>

#include "object/Object_Instance.h"

namespace {
// A member spanning more cells than this is offered to every search.
constexpr int64_t kWideCells = 16;

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace

// Starts from nothing: gathers the boxes and their common extent, indexes the addresses, picks a
// cell size, then lays the members into cells. The order matters, since CellsOf needs the extent
// and the shift, and Place needs each cell's room.
void InstanceBroadPhase::Build(const std::vector<Instance*>& members) {
    const auto n = static_cast<int32_t>(members.size());
    m_boxes.resize(members.size());
    m_members.assign(members.begin(), members.end());
    m_byAddress.clear();
    m_loose.assign(members.size(), 0);
    m_looseList.clear();
    m_wide.clear();
    m_placed = 0;
    // Inverted on purpose, so that the first box sets all four edges.
    m_left = m_top = INT64_MAX;
    m_right = m_bottom = INT64_MIN;
    int64_t extent = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* b = members[size_t(i)]->BoundingBox();
        Box box{b[0], b[1], b[2], b[3]};
        m_boxes[size_t(i)] = box;
        m_byAddress.emplace_back(members[size_t(i)], i);
        m_left = std::min<int64_t>(m_left, box.left);
        m_top = std::min<int64_t>(m_top, box.top);
        m_right = std::max<int64_t>(m_right, box.right);
        m_bottom = std::max<int64_t>(m_bottom, box.bottom);
        extent += std::max<int64_t>(int64_t(box.right) - box.left, int64_t(box.bottom) - box.top) + 1;
    }
    // Sorted by address and then by place, so a member listed more than once has its entries side
    // by side, in ascending places.
    std::sort(m_byAddress.begin(), m_byAddress.end());
    IndexAddresses();
    m_unique = std::adjacent_find(m_byAddress.begin(), m_byAddress.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }) == m_byAddress.end();
    m_nextPlace = 0;
    m_columns = m_rows = 0;
    m_wideAtBuild = 0;
    // An empty list would divide by zero below, and its extent is still inverted. The zero column
    // count left here makes CellRange reject every query and Refresh build again.
    if (n == 0) return;

    // Cells about twice the average box, no more of them than four a member;
    // a power of two wide, so that finding a cell is a shift.
    m_shift = 3;
    while ((int64_t(1) << m_shift) < 2 * (extent / n)) ++m_shift;
    // For 10 members with an average extent of 32, the shift starts at 6, cells of 64. If the
    // members span 1000 each way, that needs 16 by 16 cells, above the limit of 56; shift 7 gives
    // 64 cells, still too many, and shift 8 gives 16.
    const int64_t limit = 4 * int64_t(n) + 16;
    for (;; ++m_shift) {
        m_columns = ((m_right - m_left) >> m_shift) + 1;
        m_rows = ((m_bottom - m_top) >> m_shift) + 1;
        if (m_columns <= limit && m_rows <= limit && m_columns * m_rows <= limit) break;
    }
    // Each cell's members counted first, so that they lie side by side.
    m_cells.assign(size_t(m_columns * m_rows), Cell{0, 0, 0});
    for (const Box& b : m_boxes) {
        Span span;
        if (CellsOf(b, &span)) ForCells(span, [](Cell& cell) { ++cell.capacity; });
    }
    // Turns the counts into starting positions: capacities of 2, 0 and 3 start at 0, 2 and 2, with
    // 5 entries in all. The counts themselves are still 0, and Place then fills each cell exactly,
    // so none has to grow here.
    uint32_t start = 0;
    for (Cell& cell : m_cells) {
        cell.start = start;
        start += cell.capacity;
    }
    m_entries.resize(start);
    for (int32_t i = 0; i < n; ++i) Place(i);
    m_wideAtBuild = static_cast<int32_t>(m_wide.size());
}

// The grid is kept only if the list holds the same instances in the same order, because places are
// indices into it. Otherwise everything is built again.
void InstanceBroadPhase::Refresh(const std::vector<Instance*>& members) {
    if (m_columns == 0 || members != m_members) {
        Build(members);
        return;
    }
    // Only the listed marks are cleared, which costs less than wiping m_loose when few members
    // were loosened. Their grid entries were never removed, so nothing has to be put back.
    for (int32_t place : m_looseList) m_loose[size_t(place)] = 0;
    m_looseList.clear();
    for (size_t place = 0; place < members.size(); ++place) Reposition(static_cast<int32_t>(place), members[place]->BoundingBox());
    // Members that wandered off the extent are offered to every search: past
    // a few, the grid is fitted again.
    if (StrayCount() > 32 + static_cast<int32_t>(members.size()) / 32) Build(members);
}

// An open-addressed table from each member to its first entry in
// m_byAddress: a moved member is found in one or two probes.
void InstanceBroadPhase::IndexAddresses() {
    // A power of two, so that a mask can wrap the probing, and at least twice the entries, so that
    // empty slots remain to end each probe. 10 members get 32 slots.
    size_t size = 16;
    while (size < 2 * m_byAddress.size()) size *= 2;
    m_addressSlots.assign(size, AddressSlot{nullptr, 0});
    // Runs backwards so that for a member listed twice the lower entry is written last and stays,
    // which gives FirstEntry the start of the run.
    for (size_t i = m_byAddress.size(); i-- > 0;) {
        size_t at = AddressHash(m_byAddress[i].first);
        while (m_addressSlots[at].member != nullptr && m_addressSlots[at].member != m_byAddress[i].first) at = (at + 1) & (size - 1);
        m_addressSlots[at] = AddressSlot{m_byAddress[i].first, static_cast<int32_t>(i)};
    }
}

// Takes the upper half of the product, because the low bits of addresses hardly differ between
// aligned objects. The mask works only while the table size is a power of two.
size_t InstanceBroadPhase::AddressHash(const Instance* inst) const {
    const uint64_t bits = reinterpret_cast<uintptr_t>(inst) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(bits >> 32) & (m_addressSlots.size() - 1);
}

// Probes in the same order as IndexAddresses filled the table, so reaching an empty slot proves
// the instance is not a member.
std::vector<std::pair<const Instance*, int32_t>>::const_iterator InstanceBroadPhase::FirstEntry(const Instance* inst) const {
    for (size_t at = AddressHash(inst);; at = (at + 1) & (m_addressSlots.size() - 1)) {
        const AddressSlot& slot = m_addressSlots[at];
        if (slot.member == inst) return m_byAddress.begin() + slot.entry;
        if (slot.member == nullptr) return m_byAddress.end();
    }
}

template <typename Each>
void InstanceBroadPhase::ForPlaces(const Instance* inst, Each&& each) {
    // Callers that hand over members in list order hit this guess each time and skip the table. It
    // is allowed only when no member is listed twice, since otherwise the other places would be
    // missed.
    if (m_unique && size_t(m_nextPlace) < m_members.size() && m_members[size_t(m_nextPlace)] == inst) {
        each(m_nextPlace++);
        return;
    }
    for (auto at = FirstEntry(inst); at != m_byAddress.end() && at->first == inst; ++at) {
        m_nextPlace = at->second + 1;
        each(at->second);
    }
}

// For queries: a box partly outside the extent is clamped to the border cells, and false means it
// touches nothing in the grid. Touching edges count as meeting.
inline bool InstanceBroadPhase::CellRange(const Box& b, Span* span) const {
    if (m_columns == 0 || b.right < m_left || b.left > m_right || b.bottom < m_top || b.top > m_bottom) return false;
    span->c0 = (Clamp(b.left, m_left, m_right) - m_left) >> m_shift;
    span->c1 = (Clamp(b.right, m_left, m_right) - m_left) >> m_shift;
    span->r0 = (Clamp(b.top, m_top, m_bottom) - m_top) >> m_shift;
    span->r1 = (Clamp(b.bottom, m_top, m_bottom) - m_top) >> m_shift;
    return true;
}

// For members: the box must lie wholly inside the extent and cover at most 16 cells, otherwise it
// belongs on the wide list. 4 by 4 cells still fit, 5 by 4 do not. Place and Unplace must get the
// same answer for the same box, or an entry would be looked for where it never was.
inline bool InstanceBroadPhase::CellsOf(const Box& b, Span* span) const {
    if (b.left < m_left || b.right > m_right || b.top < m_top || b.bottom > m_bottom) return false;
    span->c0 = (int64_t(b.left) - m_left) >> m_shift;
    span->c1 = (int64_t(b.right) - m_left) >> m_shift;
    span->r0 = (int64_t(b.top) - m_top) >> m_shift;
    span->r1 = (int64_t(b.bottom) - m_top) >> m_shift;
    return (span->c1 - span->c0 + 1) * (span->r1 - span->r0 + 1) <= kWideCells;
}

template <typename Each>
void InstanceBroadPhase::ForCells(const Span& span, Each&& each) {
    for (int64_t r = span.r0; r <= span.r1; ++r)
        for (int64_t c = span.c0; c <= span.c1; ++c) each(m_cells[size_t(r * m_columns + c)]);
}

// Moves the cell's entries to new room at the end of m_entries, with 2 entries at first and double
// the old capacity after that. The resize can move the whole array, so entry pointers taken before
// it are no longer good.
void InstanceBroadPhase::Grow(Cell& cell) {
    const uint32_t capacity = std::max<uint32_t>(2, 2 * cell.capacity);
    const size_t start = m_entries.size();
    m_entries.resize(start + capacity);
    std::copy_n(m_entries.begin() + cell.start, cell.count, m_entries.begin() + ptrdiff_t(start));
    cell.start = static_cast<uint32_t>(start);
    cell.capacity = capacity;
}

// Copies the live entries cell by cell into a new array, dropping the room that Grow abandoned and
// the room left by removed members. Each cell ends up exactly full, so the next member added to it
// makes it grow.
void InstanceBroadPhase::LayOut() {
    std::vector<Entry> packed;
    packed.reserve(m_placed);
    for (Cell& cell : m_cells) {
        const auto first = m_entries.begin() + cell.start;
        cell.start = static_cast<uint32_t>(packed.size());
        packed.insert(packed.end(), first, first + cell.count);
        cell.capacity = cell.count;
    }
    m_entries.swap(packed);
}

// Reads the box from m_boxes, which must already hold the new one. Each covered cell gets its own
// copy, so a search can test boxes without a jump to m_boxes.
void InstanceBroadPhase::Place(int32_t place) {
    const Box& b = m_boxes[size_t(place)];
    Span span;
    if (!CellsOf(b, &span)) {
        m_wide.push_back(place);
        return;
    }
    ForCells(span, [&](Cell& cell) {
        if (cell.count == cell.capacity) Grow(cell);
        m_entries[cell.start + cell.count++] = Entry{place, b};
        ++m_placed;
    });
}

// Must run while m_boxes still holds the box the member was placed with, because that box tells
// where its entries are.
void InstanceBroadPhase::Unplace(int32_t place) {
    Span span;
    if (!CellsOf(m_boxes[size_t(place)], &span)) {
        auto at = std::find(m_wide.begin(), m_wide.end(), place);
        if (at == m_wide.end()) return;
        *at = m_wide.back();
        m_wide.pop_back();
        return;
    }
    // The last entry fills the gap. Order within a cell is free to change, since Candidates sorts
    // its result.
    ForCells(span, [&](Cell& cell) {
        Entry* first = m_entries.data() + cell.start;
        Entry* last = first + cell.count;
        Entry* at = std::find_if(first, last, [place](const Entry& e) { return e.place == place; });
        if (at == last) return;
        *at = last[-1];
        --cell.count;
        --m_placed;
    });
}

namespace {
// Edges are inclusive: a box ending at 10 meets one starting at 10.
bool Meet(int32_t left, int32_t top, int32_t right, int32_t bottom, const int32_t* box) {
    return left <= box[2] && box[0] <= right && top <= box[3] && box[1] <= bottom;
}
} // namespace

// A member in several cells is taken only in the cell that holds the top
// left corner of where its box and the query meet, that is in the query's
// first column or the one its box begins in, and likewise for rows; a loose
// one only from the loose list, whatever its box.
void InstanceBroadPhase::Candidates(const int32_t* box, int32_t after, std::vector<int32_t>* out) {
    // Gives the places above after, so passing the last place handled continues from there and -1
    // asks for all of them. Grid and wide members are tested against the query, loose ones are
    // not, so a caller still has to test those itself.
    out->clear();
    Span span;
    if (CellRange(Box{box[0], box[1], box[2], box[3]}, &span)) {
        for (int64_t r = span.r0; r <= span.r1; ++r) {
            const Cell* row = m_cells.data() + r * m_columns;
            // The first row and column take boxes that begin before them; later ones only boxes
            // that begin at or past their own edge. With cells of 64 from 0 and a query from 70 to
            // 200, a member from 100 to 150 is taken in column 1 and passed over in column 2,
            // which begins at 128.
            const int64_t top = r == span.r0 ? INT64_MIN : m_top + (r << m_shift);
            for (int64_t c = span.c0; c <= span.c1; ++c) {
                const int64_t left = c == span.c0 ? INT64_MIN : m_left + (c << m_shift);
                const Entry* e = m_entries.data() + row[c].start;
                for (const Entry* end = e + row[c].count; e != end; ++e) {
                    const Box& b = e->box;
                    if (e->place <= after || !Meet(b.left, b.top, b.right, b.bottom, box) || b.left < left || b.top < top ||
                        m_loose[size_t(e->place)]) {
                        continue;
                    }
                    out->push_back(e->place);
                }
            }
        }
    }
    // Runs even when the query misses the grid, because members outside the extent are found only
    // here.
    for (int32_t place : m_wide) {
        const Box& b = m_boxes[size_t(place)];
        if (place > after && !m_loose[size_t(place)] && Meet(b.left, b.top, b.right, b.bottom, box)) out->push_back(place);
    }
    for (int32_t place : m_looseList)
        if (place > after) out->push_back(place);
    if (out->size() > 1) std::sort(out->begin(), out->end());
}

// Marks members whose stored box may no longer be relied on, so that each search offers them. The
// mark also keeps a place from entering the list twice. It lasts until the next Refresh or Build;
// Move updates the box but leaves the mark.
void InstanceBroadPhase::Loosen(std::span<Instance* const> changed) {
    for (const Instance* inst : changed) {
        ForPlaces(inst, [this](int32_t place) {
            if (m_loose[size_t(place)]) return;
            m_loose[size_t(place)] = 1;
            m_looseList.push_back(place);
        });
    }
}

// For standIn the given box is used in place of its own BoundingBox, which lets a caller enter a
// box the instance does not currently have.
void InstanceBroadPhase::Move(std::span<Instance* const> changed, const Instance* standIn, const int32_t* standInBox) {
    for (const Instance* inst : changed) {
        ForPlaces(inst, [&](int32_t place) {
            Reposition(place, inst == standIn ? standInBox : m_members[size_t(place)]->BoundingBox());
        });
    }
}

void InstanceBroadPhase::Reposition(int32_t place, const int32_t* b) {
    const Box now{b[0], b[1], b[2], b[3]};
    Box& was = m_boxes[size_t(place)];
    if (now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom) return;
    // Most moves stay within the cells they were in: there only the box
    // the cells keep changes.
    Span wasSpan, nowSpan;
    // Equal spans mean the same cells, so the entries are rewritten where they lie. A member on
    // the wide list fails the first test and takes the longer way below, even if it stays wide.
    if (CellsOf(was, &wasSpan) && CellsOf(now, &nowSpan) && wasSpan == nowSpan) {
        ForCells(wasSpan, [&](const Cell& cell) {
            Entry* first = m_entries.data() + cell.start;
            for (Entry* e = first; e != first + cell.count; ++e)
                if (e->place == place) e->box = now;
        });
        was = now;
        return;
    }
    // Unplace has to see the old box and Place the new one, so the assignment belongs between
    // them. With 1000 entries held, the packing below starts once the array exceeds 3024.
    Unplace(place);
    was = now;
    Place(place);
    // Cells that grew left their old room behind, and cells left keep
    // theirs: past twice what is held, all are packed again.
    if (m_entries.size() > 2 * m_placed + 1024) LayOut();
}
