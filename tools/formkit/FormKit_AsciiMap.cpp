#include "FormKit_AsciiMap.h"

bool FormKit_AddAsciiMap(FormRoom& room, const std::vector<std::string>& rows, int32_t cellWidth,
                         int32_t cellHeight, const std::vector<FormAsciiLegend>& legend,
                         int32_t& lastInstanceId, int32_t& lastTileId, std::string& error) {
    if (cellWidth < 1 || cellHeight < 1) {
        error = "a map cell must be at least 1 x 1";
        return false;
    }
    std::vector<FormRoomInstance> instances;
    std::vector<FormRoomTile> tiles;
    int32_t instanceId = lastInstanceId;
    int32_t tileId = lastTileId;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            char symbol = rows[r][c];
            if (symbol == ' ' || symbol == '.') continue;
            const FormAsciiLegend* entry = nullptr;
            for (const FormAsciiLegend& e : legend)
                if (e.symbol == symbol) entry = &e;
            if (entry == nullptr) {
                error = "map row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                        ": no legend entry for '" + std::string(1, symbol) + "'";
                return false;
            }
            int32_t x = int32_t(c) * cellWidth;
            int32_t y = int32_t(r) * cellHeight;
            if (entry->background >= 0) {
                FormRoomTile tile;
                tile.x = x;
                tile.y = y;
                tile.background = entry->background;
                tile.left = entry->tileLeft;
                tile.top = entry->tileTop;
                tile.width = cellWidth;
                tile.height = cellHeight;
                tile.depth = entry->tileDepth;
                tile.id = ++tileId;
                tiles.push_back(tile);
            }
            if (entry->objectIndex >= 0) {
                FormRoomInstance inst;
                inst.x = x;
                inst.y = y;
                inst.objectIndex = entry->objectIndex;
                inst.id = ++instanceId;
                instances.push_back(inst);
            }
        }
    }
    room.instances.insert(room.instances.end(), instances.begin(), instances.end());
    room.tiles.insert(room.tiles.end(), tiles.begin(), tiles.end());
    lastInstanceId = instanceId;
    lastTileId = tileId;
    return true;
}
