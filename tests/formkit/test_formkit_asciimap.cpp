// Rooms drawn as text: cells become instances and tiles at the grid's
// positions, with ids counted on; a bad map leaves the room as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "FormKit.h"
#include "FormKit_AsciiMap.h"
#include "FormKit_Objects.h"
#include "FormKitTextErrors.h"

namespace {

// The fields run: character, object index, background, left, top, depth. An object of -1 places no
// instance, and an entry that stops after its object places no tile.
const std::vector<FormAsciiLegend> kLegend = {
    {'#', -1, 2, 16, 0, 500},  // ground tile only
    {'E', 4},                  // an enemy
    {'B', 5, 2, 0, 16, 100},   // a block: instance and tile
};

// A cell lands at (column * 16, row * 8), both counted from 0: the E at column 2 of row 0 gives
// (32, 0), and the B at column 1 of row 2 gives (16, 16). The empty string still counts as a row,
// and a space is an empty cell just as a dot is.
TEST(FormKitAsciiMap, CellsPlaceInstancesAndTilesAtGridPositions) {
    FormRoom room;
    int32_t lastInstance = 100000, lastTile = 10000000;
    std::string error;
    ASSERT_TRUE(FormKit_AddAsciiMap(room, {"..E.", "", " B", "####"}, 16, 8, kLegend, lastInstance,
                                    lastTile, error))
        << error;
    ASSERT_EQ(room.instances.size(), 2u);
    EXPECT_EQ(room.instances[0].objectIndex, 4);
    EXPECT_EQ(room.instances[0].x, 32);
    EXPECT_EQ(room.instances[0].y, 0);
    // The counters hold the last id used and are raised before each use, so 100000 gives 100001
    // first. They are passed back raised, so that a later map can count on from them.
    EXPECT_EQ(room.instances[0].id, 100001);
    EXPECT_EQ(room.instances[1].objectIndex, 5);
    EXPECT_EQ(room.instances[1].x, 16);
    EXPECT_EQ(room.instances[1].y, 16);
    EXPECT_EQ(room.instances[1].id, 100002);
    EXPECT_EQ(lastInstance, 100002);

    // One tile for the B and four for the row of #. Tiles follow the cells row by row, so the B's
    // tile is first and the last # stands at (48, 24).
    ASSERT_EQ(room.tiles.size(), 5u);
    const FormRoomTile& block = room.tiles[0];
    EXPECT_EQ(block.x, 16);
    EXPECT_EQ(block.y, 16);
    EXPECT_EQ(block.left, 0);
    EXPECT_EQ(block.top, 16);
    EXPECT_EQ(block.width, 16);
    // The legend gives no tile size; a tile takes the size of the cell, here 16 x 8.
    EXPECT_EQ(block.height, 8);
    EXPECT_EQ(block.depth, 100);
    EXPECT_EQ(room.tiles[4].x, 48);
    EXPECT_EQ(room.tiles[4].y, 24);
    EXPECT_EQ(room.tiles[4].background, 2);
    EXPECT_EQ(room.tiles[4].depth, 500);
    EXPECT_EQ(lastTile, 10000005);
}

// The first map has good cells before the bad one, so it also shows that a refused map leaves no
// partial result: no instance, no tile and no id used up. Rows and columns in the message count
// from 1.
TEST(FormKitAsciiMap, BadMapsAreRefusedAndLeaveTheRoomAlone) {
    struct Case {
        std::vector<std::string> rows;
        int32_t cellWidth;
        const char* error;
    };
    const Case cases[] = {
        {{"E#", "#?"}, 16, "map row 2 column 2: no legend entry for '?'"},
        {{"E"}, 0, "a map cell must be at least 1 x 1"},
    };
    for (const Case& c : cases) {
        FormRoom room;
        int32_t lastInstance = 7, lastTile = 9;
        std::string error;
        EXPECT_FALSE(FormKit_AddAsciiMap(room, c.rows, c.cellWidth, 16, kLegend, lastInstance, lastTile, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(room.instances.empty());
        EXPECT_TRUE(room.tiles.empty());
        EXPECT_EQ(lastInstance, 7);
        EXPECT_EQ(lastTile, 9);
    }
}

// The text's map lines place what the same map placed directly would, its
// legend finding names the builder already holds.
TEST(FormKitAsciiMap, TheTextsMapPlacesAsTheMapDoes) {
    const std::string text = "rooms\n"
                             "  room \"rm_a\" 64 32 0\n"
                             "  instance 1 2 \"obj_b\"\n"
                             "  legend \"E\" object \"obj_b\"\n"
                             "  legend \"#\" tile \"bg_a\" 16 0 depth 500\n"
                             "  legend \"B\" object 0 tile 0 0 16 depth 100\n"
                             "  map 16 8\n"
                             "  row \"..E.\"\n"
                             "  row \" B\"\n"
                             "  row \"####\"\n";
    CFormBuilder fromText;
    // The text has no object or background section, so the names come in as lists, and a name's
    // place in its list is its index: obj_b is 1 and bg_a is 0.
    FormKit_ReadTextWithNames(fromText, text, "rooms.txt", {{"object", {"obj_a", "obj_b"}}, {"background", {"bg_a"}}});

    FormRoom room;
    room.name = "rm_a";
    room.width = 64, room.height = 32, room.colour = 0;
    FormRoomInstance first;
    first.x = 1, first.y = 2, first.objectIndex = 1, first.id = 100001;
    room.instances = {first};
    // The instance line before the map has used 100001, so the map's E gets 100002.
    int32_t lastInstance = 100001, lastTile = 10000000;
    std::string error;
    ASSERT_TRUE(FormKit_AddAsciiMap(room, {"..E.", " B", "####"}, 16, 8,
                                    {{'E', 1}, {'#', -1, 0, 16, 0, 500}, {'B', 0, 0, 0, 16, 100}}, lastInstance,
                                    lastTile, error))
        << error;
    CFormBuilder direct;
    FormKit_WriteROOM(direct, {room});
    EXPECT_EQ(fromText.Build(), direct.Build());
}

// Neighbouring cells of one character whose legend stretches become one
// scaled instance: a run along a row, and under Both equal runs stacked into
// a rectangle; instances stand in the order of their top-left cells, and
// tiles stay one per cell.
TEST(FormKitAsciiMap, StretchedCellsMergeIntoRunsAndRectangles) {
    const FormAsciiStretch both = FormAsciiStretch::Both, across = FormAsciiStretch::Across;
    // '=' and '#' share an object and differ in their tile, and 'x' has that object too but does
    // not stretch. This lets the cases tell merging by character from merging by object.
    const std::vector<FormAsciiLegend> legend = {
        {'=', 3, 0, 0, 0, 5, both},   // ground
        {'#', 3, 0, 16, 0, 5, both},  // earth: the same object, another tile
        {'-', 4, 0, 0, 16, 5, across}, // a one-way ledge
        {'x', 3, 0, 32, 0, 5},        // the ground's object, not stretched
        {'c', 5},                     // a coin
    };
    // The position is in pixels and the scale in cells: three 16-pixel cells from column 1 give
    // {3, 16, 0, 3, 1}.
    struct Piece {
        int32_t object, x, y;
        float xscale, yscale;
    };
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Piece> pieces;
    };
    // Runs stack only if character, start and width all agree. In "===", "===", "==" the first two
    // rows make one 3 x 2 piece, and the shorter third row starts its own at y = 32. With ".=="
    // over "===" the lower run starts further left and is longer, so each row keeps its own piece.
    const Case cases[] = {
        {"a run", {".===."}, {{3, 16, 0, 3, 1}}},
        {"a rectangle, then a shorter run", {"===", "===", "=="}, {{3, 0, 0, 3, 2}, {3, 0, 32, 2, 1}}},
        {"each character its own piece, though of one object", {"==##", "==##", "#==="},
         {{3, 0, 0, 2, 2}, {3, 32, 0, 2, 2}, {3, 0, 32, 1, 1}, {3, 16, 32, 3, 1}}},
        {"a gap parts runs", {"==.==", "==.=="}, {{3, 0, 0, 2, 2}, {3, 48, 0, 2, 2}}},
        {"unstretched cells stand alone", {"cc", "xx"},
         {{5, 0, 0, 1, 1}, {5, 16, 0, 1, 1}, {3, 0, 16, 1, 1}, {3, 16, 16, 1, 1}}},
        {"an unstretched cell parts a run", {"=x="}, {{3, 0, 0, 1, 1}, {3, 16, 0, 1, 1}, {3, 32, 0, 1, 1}}},
        {"ledges stretch only across", {"---", "---"}, {{4, 0, 0, 3, 1}, {4, 0, 16, 3, 1}}},
        {"another object parts a run", {"=-="}, {{3, 0, 0, 1, 1}, {4, 16, 0, 1, 1}, {3, 32, 0, 1, 1}}},
        {"a longer run below does not stack", {".==", "==="}, {{3, 16, 0, 2, 1}, {3, 0, 16, 3, 1}}},
        {"a run over ledge cells does not stack", {"==", "-="}, {{3, 0, 0, 2, 1}, {4, 0, 16, 1, 1}, {3, 16, 16, 1, 1}}},
        {"pieces in the order of their top-left cells", {"c==", "c==", "..c"},
         {{5, 0, 0, 1, 1}, {3, 16, 0, 2, 2}, {5, 0, 16, 1, 1}, {5, 32, 32, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormRoom room;
        int32_t lastInstance = 100, lastTile = 200;
        std::string error;
        ASSERT_TRUE(FormKit_AddAsciiMap(room, c.rows, 16, 16, legend, lastInstance, lastTile, error)) << error;
        ASSERT_EQ(room.instances.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const FormRoomInstance& inst = room.instances[i];
            const Piece& want = c.pieces[i];
            EXPECT_EQ(inst.objectIndex, want.object) << i;
            EXPECT_EQ(inst.x, want.x) << i;
            EXPECT_EQ(inst.y, want.y) << i;
            EXPECT_EQ(inst.xscale, want.xscale) << i;
            EXPECT_EQ(inst.yscale, want.yscale) << i;
            // Ids count pieces, not cells, and follow the order of the list.
            EXPECT_EQ(inst.id, 101 + int32_t(i)) << i;
        }
        EXPECT_EQ(lastInstance, 100 + int32_t(c.pieces.size()));
        size_t tiled = 0; // every cell but the coins'
        for (const std::string& row : c.rows)
            tiled += size_t(std::count_if(row.begin(), row.end(), [](char k) { return k != '.' && k != 'c'; }));
        // Merging leaves the tiles alone: a 3 x 2 piece of '=' is one instance but six tiles.
        EXPECT_EQ(room.tiles.size(), tiled);
    }
}

// Ordered instances take their places in the room's list; the others, map
// pieces and instance lines alike, fill the rest in the order given, and
// those ordered past the end follow in order. Ids follow the list.
TEST(FormKitAsciiMap, OrderedInstancesStandAtTheirPlaces) {
    // Places count from 0. The instance at (2, 2) takes place 1 and the one at (4, 4) place 3. The
    // others fill places 0, 2, 4 and 5 in turn: the c, the merged block of =, then (3, 3) and (5,
    // 5). Seven instances reach only to place 6, so the one with order 7 comes last.
    const std::string text = "rooms\n"
                             "  room \"rm_a\" 64 32 0\n"
                             "  instance 1 1 0 order 7\n"
                             "  instance 2 2 0 order 1\n"
                             "  legend \"=\" object 1 stretch both\n"
                             "  legend \"c\" object 2\n"
                             "  map 16 16\n"
                             "  row \"c==\"\n"
                             "  row \".==\"\n"
                             "  instance 3 3 2\n"
                             "  instance 4 4 0 order 3\n"
                             "  instance 5 5 2\n";
    CFormBuilder fromText;
    FormKit_ReadTextWithNames(fromText, text, "rooms.txt", {{"object", {"obj_a", "obj_b", "obj_c"}}});

    FormRoom room;
    room.name = "rm_a";
    room.width = 64, room.height = 32, room.colour = 0;
    // One scale serves both axes, which is enough here because the block of = is 2 x 2 cells.
    auto at = [](int32_t x, int32_t y, int32_t object, float scale = 1) {
        FormRoomInstance inst;
        inst.x = x, inst.y = y, inst.objectIndex = object, inst.xscale = inst.yscale = scale;
        return inst;
    };
    room.instances = {at(0, 0, 2), at(2, 2, 0), at(16, 0, 1, 2), at(4, 4, 0), at(3, 3, 2), at(5, 5, 2), at(1, 1, 0)};
    // Ids are given by final place: the instance at (1, 1) is on the first instance line but gets
    // 100007.
    for (size_t i = 0; i < room.instances.size(); ++i) room.instances[i].id = 100001 + int32_t(i);
    CFormBuilder direct;
    FormKit_WriteROOM(direct, {room});
    EXPECT_EQ(fromText.Build(), direct.Build());
}

TEST(FormKitAsciiMap, ABadMapNamesItsLine) {
    ExpectTextErrors("m.txt", {
        {"objt\n  object \"a\"\nrooms\n  room \"r\" 8 8 0\n  map 8 8\n  row \"x\"\n  tile 0 0 0 0 0 1 1 1\n",
         ":5: map row 1 column 1: no legend entry for 'x'"},
        {"rooms\n  room \"r\" 8 8 0\n  row \"x\"\n", ":3: \"row\" belongs to a map given before it"},
        {"rooms\n  room \"r\" 8 8 0\n  legend \"ab\" object 0\n", ":3: a legend takes one character in double quotes"},
        {"rooms\n  room \"r\" 8 8 0\n  legend \".\" object 0\n", ":3: ' ' and '.' are a map's empty cells"},
        {"rooms\n  room \"r\" 8 8 0\n  legend \"#\" object \"obj_none\"\n", ":3: no object \"obj_none\""},
        {"rooms\n  room \"r\" 8 8 0\n  map 0 8\n", ":3: 0 is out of range"},
        {"objt\n  object \"a\"\nrooms\n  room \"r\" 8 8 0\n  legend \"#\" object 0 stretch up\n",
         ":5: \"stretch\" takes \"across\" or \"both\""},
        {"objt\n  object \"a\"\nrooms\n  room \"r\" 8 8 0\n  instance 0 0 0 order 2\n  instance 0 0 0 order 2\n",
         ":6: a second instance at place 2"},
        {"objt\n  object \"a\"\nrooms\n  room \"r\" 8 8 0\n  instance 0 0 0 order -1\n", ":5: -1 is out of range"},
    });
}

}  // namespace
