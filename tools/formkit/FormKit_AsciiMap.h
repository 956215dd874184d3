// Rooms drawn as text: one character per cell of a grid, a legend saying
// what each character places (an instance of an object, a tile, or both).
// The game's authored rooms and the game tests share this one reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormKit_Rooms.h"

struct FormAsciiLegend {
    char symbol = 0;
    int32_t objectIndex = -1;  // an instance at the cell's top-left, when >= 0
    int32_t background = -1;   // a tile of the cell's size from this background, when >= 0
    int32_t tileLeft = 0, tileTop = 0;
    int32_t tileDepth = 1000000;
};

// Places the map's cells into room: column c of row r lies at
// (c * cellWidth, r * cellHeight). ' ' and '.' are empty cells. Instance and
// tile ids continue from lastInstanceId and lastTileId, which are advanced.
// False with error set (naming the row and column) for a character the
// legend lacks or a cell size below 1; the room is then left as it was.
bool FormKit_AddAsciiMap(FormRoom& room, const std::vector<std::string>& rows, int32_t cellWidth,
                         int32_t cellHeight, const std::vector<FormAsciiLegend>& legend,
                         int32_t& lastInstanceId, int32_t& lastTileId, std::string& error);
