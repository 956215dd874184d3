// A uniform grid over the bounding boxes of a list of instances, so a
// collision search tests only those whose box may meet the one it asks
// about. Members are known by their place in the list. The grid keeps the
// boxes it was built with; a member whose box was marked dirty since is
// loose and offered for every box until the next build.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct Instance;

class InstanceBroadPhase {
public:
    // Computes the members' boxes and sorts them into cells.
    void Build(const std::vector<Instance*>& members);
    // The places after `after` of the members whose box meets box (left,
    // top, right, bottom, inclusive) or that are loose, ascending.
    void Candidates(const int32_t* box, int32_t after, std::vector<int32_t>* out);
    // Members among changed become loose.
    void Loosen(std::span<Instance* const> changed);
    int32_t LooseCount() const { return static_cast<int32_t>(m_looseList.size()); }

private:
    struct Box {
        int32_t left, top, right, bottom;
    };
    bool CellRange(const Box& b, int64_t* c0, int64_t* r0, int64_t* c1, int64_t* r1) const;
    void Offer(int32_t place, const Box& box, int32_t after, std::vector<int32_t>* out);

    std::vector<Box> m_boxes;
    std::vector<const Instance*> m_members;
    std::vector<std::pair<const Instance*, int32_t>> m_byAddress; // sorted
    std::vector<uint8_t> m_loose;
    std::vector<int32_t> m_looseList;
    std::vector<int32_t> m_wide; // too many cells: offered to every search
    std::vector<int32_t> m_cellStart;
    std::vector<int32_t> m_cellItems;
    std::vector<int32_t> m_fill;
    std::vector<uint32_t> m_seen;
    uint32_t m_mark = 0;
    int64_t m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
    int64_t m_cell = 1;
    int64_t m_columns = 0, m_rows = 0;
};
