// A uniform grid over the bounding boxes of a list of instances, so a
// collision search tests only those whose box may meet the one it asks
// about. Members are known by their place in the list. The grid keeps the
// boxes it was built with, or moved a member to since; a member whose box was
// marked dirty since is loose and offered for every box until the next build.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct Instance;

class InstanceBroadPhase {
public:
    // Computes the members' boxes and sorts them into cells.
    void Build(const std::vector<Instance*>& members);
    // The members' boxes as they are now. The same list as the grid holds
    // keeps its cells and only the members whose boxes changed move (so what
    // stands still is placed once); any other list is built anew. Nothing is
    // left loose.
    void Refresh(const std::vector<Instance*>& members);
    // The places after `after` of the members whose box meets box (left,
    // top, right, bottom, inclusive) or that are loose, ascending.
    void Candidates(const int32_t* box, int32_t after, std::vector<int32_t>* out);
    // Members among changed become loose.
    void Loosen(std::span<Instance* const> changed);
    int32_t LooseCount() const { return static_cast<int32_t>(m_looseList.size()); }
    // Members among changed take their boxes as they are now, in the cells
    // those meet; one that left the grid's extent is offered to every search.
    // No member may have been freed since the build. The stand-in's box is
    // taken as given (it stands elsewhere for the length of a question).
    void Move(std::span<Instance* const> changed, const Instance* standIn = nullptr, const int32_t* standInBox = nullptr);
    // Members moved out of the extent or grown too wide since the build.
    int32_t StrayCount() const { return static_cast<int32_t>(m_wide.size()) - m_wideAtBuild; }

private:
    struct Box {
        int32_t left, top, right, bottom;
    };
    // Columns c0 to c1 of rows r0 to r1.
    struct Span {
        int64_t c0, r0, c1, r1;
        bool operator==(const Span&) const = default;
    };
    // The cells a box meets, false when it meets none.
    bool CellRange(const Box& b, Span* span) const;
    // The cells of a box kept in cells; false for a box kept in the wide list.
    bool CellsOf(const Box& b, Span* span) const;
    bool InCells(const Box& b) const {
        Span span;
        return CellsOf(b, &span);
    }
    // A cell's members lie side by side in m_entries, with room for more
    // after them: all cells in one block, so a search reads few lines.
    struct Cell {
        uint32_t start, count, capacity;
    };
    template <typename Each>
    void ForCells(const Span& span, Each&& each);
    // Room in cell for one more, moving its members to the end when full.
    void Grow(Cell& cell);
    // The cells' members side by side again, with no room left between them.
    void LayOut();
    // The member at place takes box b, moving between cells when it must.
    void Reposition(int32_t place, const int32_t* b);
    void Place(int32_t place);
    void Unplace(int32_t place);
    void IndexAddresses();
    size_t AddressHash(const Instance* inst) const;
    // The first of inst's entries in m_byAddress, or its end.
    std::vector<std::pair<const Instance*, int32_t>>::const_iterator FirstEntry(const Instance* inst) const;
    // Calls each with every place inst holds.
    template <typename Each>
    void ForPlaces(const Instance* inst, Each&& each);

    struct AddressSlot {
        const Instance* member;
        int32_t entry;
    };

    std::vector<Box> m_boxes;
    std::vector<Instance*> m_members;
    std::vector<std::pair<const Instance*, int32_t>> m_byAddress; // sorted
    std::vector<AddressSlot> m_addressSlots;                      // a power of two long, half empty at least
    // Members are named mostly in their order: the place after the last one
    // found is tried first, when no member is held twice.
    bool m_unique = true;
    int32_t m_nextPlace = 0;
    std::vector<uint8_t> m_loose;
    std::vector<int32_t> m_looseList;
    std::vector<int32_t> m_wide; // too many cells or outside: offered to every search
    int32_t m_wideAtBuild = 0;
    // A cell's member with its box, so a search reads the cell alone.
    struct Entry {
        int32_t place;
        Box box;
    };
    std::vector<Cell> m_cells;
    std::vector<Entry> m_entries; // each cell's members, in no order
    size_t m_placed = 0;          // entries held by the cells
    int64_t m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
    int32_t m_shift = 0; // cells are 1 << m_shift wide and high
    int64_t m_columns = 0, m_rows = 0;
};
