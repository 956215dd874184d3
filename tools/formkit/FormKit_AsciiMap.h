// Rooms drawn as text: one character per cell of a grid, a legend saying
// what each character places (an instance of an object, a tile, or both).
// The game's authored rooms and the game tests share this one reading.
//
// A legend may let its object be stretched: neighbouring cells of that
// character (one kind of piece: ground under snow, earth, ice) then make one
// instance scaled over them instead of one each, so a level's ground is a
// few long pieces. Only an object whose mask is one
// plain cell from its top-left, and whose behaviour does not depend on its
// pieces, may be stretched (a rectangular solid, never a slope, block, coin
// or enemy). Tiles stay one per cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormKit_Rooms.h"

// How a legend's object may be stretched: not at all; along a row only (a
// one-way ledge, whose top alone counts); or also over equal runs of the rows
// below, into a rectangle.
enum class FormAsciiStretch { None, Across, Both };

struct FormAsciiLegend {
    char symbol = 0;
    int32_t objectIndex = -1;  // an instance at the cell's top-left, when >= 0
    int32_t background = -1;   // a tile of the cell's size from this background, when >= 0
    int32_t tileLeft = 0, tileTop = 0;
    int32_t tileDepth = 1000000;
    FormAsciiStretch stretch = FormAsciiStretch::None;
};

// Places the map's cells into room: column c of row r lies at
// (c * cellWidth, r * cellHeight). ' ' and '.' are empty cells. A run of
// cells along a row of one character whose legend stretches is one instance
// with image_xscale the run's length in cells; under Both, equal runs (same
// columns) in the rows below join it, image_yscale their count. Instances
// stand in the order of their top-left cells, row by row. Instance and tile
// ids continue from lastInstanceId and lastTileId, which are advanced.
// False with error set (naming the row and column) for a character the
// legend lacks or a cell size below 1; the room is then left as it was.
bool FormKit_AddAsciiMap(FormRoom& room, const std::vector<std::string>& rows, int32_t cellWidth,
                         int32_t cellHeight, const std::vector<FormAsciiLegend>& legend,
                         int32_t& lastInstanceId, int32_t& lastTileId, std::string& error);
