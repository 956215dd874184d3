/*
 * Turns a map drawn in characters into the tiles and instances of a room. A first pass finds the
 * legend entry of each filled cell and makes its tile, if it has one; a second joins neighbouring
 * cells of the same stretching entry into one scaled instance. Both passes fill local lists and id
 * counters, which reach the room and the caller at the very end, so a failed map changes neither.
 */
#include "FormKit_AsciiMap.h"

namespace {

// The map's cells by their legend entries (null for empty ones).
class CCells {
public:
    explicit CCells(const std::vector<std::string>& rows) : m_rows(rows.size()) {
        for (size_t r = 0; r < rows.size(); ++r) m_rows[r].resize(rows[r].size());
    }
    const FormAsciiLegend*& At(size_t r, size_t c) { return m_rows[r][c]; }
    size_t Rows() const { return m_rows.size(); }
    size_t Columns(size_t r) const { return m_rows[r].size(); }

    // Whether the cell holds the piece entry, which stretches.
    bool Stretching(size_t r, size_t c, const FormAsciiLegend* entry) const {
        // The bounds are checked here so that RunEnd may ask past the end of a row or below the
        // last one. entry must not be null, since an empty cell would compare equal to it.
        if (r >= m_rows.size() || c >= m_rows[r].size()) return false;
        return m_rows[r][c] == entry && entry->stretch != FormAsciiStretch::None;
    }
    // One past the last column of the run of entry that starts at (r, c);
    // c itself when no such run starts there.
    size_t RunEnd(size_t r, size_t c, const FormAsciiLegend* entry) const {
        // In a row "###" of one stretching entry, RunEnd gives 3 at column 0 but 1 at column 1, as
        // that cell is inside a run begun further left.
        if (c > 0 && Stretching(r, c - 1, entry)) return c;
        size_t end = c;
        while (Stretching(r, end, entry)) ++end;
        return end;
    }
    // Whether every cell of the run may also stretch down.
    bool Tall(size_t r, size_t c, size_t end) const {
        for (; c < end; ++c)
            if (m_rows[r][c]->stretch != FormAsciiStretch::Both) return false;
        return true;
    }

private:
    std::vector<std::vector<const FormAsciiLegend*>> m_rows;
};

} // namespace

bool FormKit_AddAsciiMap(FormRoom& room, const std::vector<std::string>& rows, int32_t cellWidth,
                         int32_t cellHeight, const std::vector<FormAsciiLegend>& legend,
                         int32_t& lastInstanceId, int32_t& lastTileId, std::string& error) {
    if (cellWidth < 1 || cellHeight < 1) {
        error = "a map cell must be at least 1 x 1";
        return false;
    }
    CCells cells(rows);
    std::vector<FormRoomTile> tiles;
    int32_t tileId = lastTileId;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            char symbol = rows[r][c];
            if (symbol == ' ' || symbol == '.') continue;
            const FormAsciiLegend* entry = nullptr;
            // With no break, the last entry wins when a symbol is listed twice.
            for (const FormAsciiLegend& e : legend)
                if (e.symbol == symbol) entry = &e;
            if (entry == nullptr) {
                error = "map row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                        ": no legend entry for '" + std::string(1, symbol) + "'";
                return false;
            }
            cells.At(r, c) = entry;
            if (entry->background >= 0) {
                FormRoomTile tile;
                tile.x = int32_t(c) * cellWidth;
                tile.y = int32_t(r) * cellHeight;
                tile.background = entry->background;
                tile.left = entry->tileLeft;
                tile.top = entry->tileTop;
                tile.width = cellWidth;
                tile.height = cellHeight;
                tile.depth = entry->tileDepth;
                // The counters hold the last id used: with 100 passed in, the first new one is
                // 101.
                tile.id = ++tileId;
                tiles.push_back(tile);
            }
        }
    }

    // Row by row; a cell already taken into a rectangle from above is done.
    std::vector<FormRoomInstance> instances;
    int32_t instanceId = lastInstanceId;
    for (size_t r = 0; r < cells.Rows(); ++r) {
        for (size_t c = 0; c < cells.Columns(r);) {
            const FormAsciiLegend* entry = cells.At(r, c);
            if (entry == nullptr || entry->objectIndex < 0) {
                ++c;
                continue;
            }
            FormRoomInstance inst;
            inst.x = int32_t(c) * cellWidth;
            inst.y = int32_t(r) * cellHeight;
            inst.objectIndex = entry->objectIndex;
            inst.id = ++instanceId;
            size_t end = c + 1, below = r + 1;
            if (entry->stretch != FormAsciiStretch::None) {
                // The scan jumps past whole runs, so c stands at a run's first cell here and end
                // comes out greater than c.
                end = cells.RunEnd(r, c, entry);
                if (cells.Tall(r, c, end)) {
                    // Rows below join while their run has the same two ends. For rows "##", "##",
                    // "###" of a Both entry, the third run ends at 3 and not 2, so the result is
                    // one 2 x 2 instance and one 3 x 1. RunEnd is tested first because Tall reads
                    // cells without checking bounds.
                    while (cells.RunEnd(below, c, entry) == end && cells.Tall(below, c, end)) {
                        for (size_t k = c; k < end; ++k) cells.At(below, k) = nullptr;
                        ++below;
                    }
                }
                inst.xscale = float(end - c);
                inst.yscale = float(below - r);
            }
            instances.push_back(inst);
            c = end;
        }
    }
    room.instances.insert(room.instances.end(), instances.begin(), instances.end());
    room.tiles.insert(room.tiles.end(), tiles.begin(), tiles.end());
    lastInstanceId = instanceId;
    lastTileId = tileId;
    return true;
}
