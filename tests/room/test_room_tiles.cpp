// The tile operations of a running room.
#include "RoomTestSupport.h"

#include <functional>
#include <string>

using namespace roomtest;

namespace {

// Tries the tile operations on a bare Room, with no chunk loaded. AddTile gives each tile the next
// id from a global counter that SetUp places at 10000000, so the four tiles of Fill get ids ending
// in 1 to 4 and are reported as the letters A to D. Tables of cases then run a search or a removal
// and compare letters, which stay with a tile when its index shifts. The last cases cover layer
// edits, growth of the array and sorting.
RoomTile MakeTile(float x, float y, int32_t w, int32_t h, float depth, float xscale = 1, float yscale = 1) {
    // The id is left at zero here, since AddTile assigns it.
    RoomTile t{};
    t.x = x, t.y = y, t.width = w, t.height = h, t.depth = depth;
    t.xscale = xscale, t.yscale = yscale, t.alpha = 1, t.blend = 0xFFFFFF, t.visible = 1;
    return t;
}

class RoomTileTest : public RoomTest {
protected:
    // A: 0..16 square at depth 0; B: 32..48 by 0..8, foreground (-10);
    // C: 0..16 by 32..48 at 100; D: same place as A, at 100.
    void Fill(Room& r) {
        r.AddTile(MakeTile(0, 0, 16, 16, 0));
        // The last argument is the horizontal scale: 8 wide times 2 covers x from 32 to 48.
        r.AddTile(MakeTile(32, 0, 8, 8, -10, 2));
        r.AddTile(MakeTile(0, 32, 16, 16, 100));
        r.AddTile(MakeTile(0, 0, 16, 16, 100));
    }
    // The tiles left, by letter.
    static std::string Letters(const Room& r) {
        std::string s;
        // The letter comes from the id, not the index: 10000003 - 10000001 = 2 gives C.
        for (int32_t i = 0; i < r.tileCount; ++i) s += char('A' + (r.tiles[i].id - 10000001));
        return s;
    }
    static std::string Letter(const Room& r, int32_t index) {
        return index < 0 ? "-" : std::string(1, char('A' + (r.tiles[index].id - 10000001)));
    }
};

TEST_F(RoomTileTest, Searches) {
    Room r;
    Fill(r);
    struct Case {
        float x, y;
        bool foreground;
        const char* found;
    };
    // Left and top edges belong to a tile, right and bottom ones do not: (0, 0) finds A, but x =
    // 16 misses it. A tile at depth 0 is not found as foreground.
    const Case atCases[] = {
        {8, 8, false, "A"},  {8, 8, true, "-"},     {16, 8, false, "-"}, {0, 0, false, "A"},
        {40, 4, true, "B"},  {47.5f, 4, true, "B"}, {48, 4, true, "-"},  {40, 4, false, "-"},
        {8, 40, false, "C"}, {8, 48, false, "-"},
    };
    for (const Case& c : atCases) {
        EXPECT_EQ(Letter(r, r.FindTileAt(c.x, c.y, c.foreground)), c.found) << c.x << "," << c.y << " " << c.foreground;
    }
    struct LayerCase {
        float depth, x, y;
        const char* found;
    };
    // The depth must match exactly, so at (8, 8) layer 100 gives D although A covers the same
    // place.
    const LayerCase layerCases[] = {
        {100, 8, 8, "D"}, {100, 8, 40, "C"}, {0, 8, 8, "A"}, {-10, 8, 8, "-"}, {100, 16, 40, "-"},
    };
    for (const LayerCase& c : layerCases) {
        EXPECT_EQ(Letter(r, r.FindTileInLayer(c.depth, c.x, c.y)), c.found) << c.depth << " " << c.x << "," << c.y;
    }
    // A hit is cached; the cache is checked against the id.
    EXPECT_EQ(r.FindTile(10000003), 2);
    EXPECT_EQ(r.lastTileFound, 2);
    EXPECT_EQ(r.FindTile(10000002), 1);
    // A failed search leaves the cached index alone, so it still names the tile found before.
    EXPECT_EQ(r.FindTile(12345), -1);
    EXPECT_EQ(r.lastTileFound, 1);
    // A cached index left behind by a removal is not trusted.
    EXPECT_EQ(r.FindTile(10000004), 3);
    // Removing A shifts D from index 3 to 2, so the cached 3 no longer fits and the search has to
    // run again.
    r.DeleteTile(0);
    EXPECT_EQ(r.FindTile(10000004), 2);
    r.DeleteTileLayer(100);
    EXPECT_EQ(r.FindTile(10000004), -1);
    EXPECT_EQ(r.FindTile(10000002), 0);
}

TEST_F(RoomTileTest, Removals) {
    struct Case {
        const char* what;
        std::function<void(Room&)> op;
        const char* left;
    };
    // Removal by point counts the far edge as inside, unlike FindTileAt: x = 16 still hits A and
    // D. Depth 0 belongs to both sides, so the background call removes A and D and the foreground
    // call removes A alone. Removal by layer and point leaves the far edge out.
    const Case cases[] = {
        {"delete at, background, on the right edge", [](Room& r) { r.DeleteTilesAt(16, 8, false); }, "BC"},
        {"delete at, foreground takes depth 0 too", [](Room& r) { r.DeleteTilesAt(16, 8, true); }, "BCD"},
        {"delete at, foreground, scaled edge", [](Room& r) { r.DeleteTilesAt(48, 8, true); }, "ACD"},
        {"delete at, outside", [](Room& r) { r.DeleteTilesAt(17, 8, false); }, "ABCD"},
        {"delete layer", [](Room& r) { r.DeleteTileLayer(100); }, "AB"},
        {"delete layer at", [](Room& r) { r.DeleteTileLayerAt(100, 8, 40); }, "ABD"},
        {"delete layer at, edge is outside", [](Room& r) { r.DeleteTileLayerAt(100, 16, 40); }, "ABCD"},
        {"delete index", [](Room& r) { r.DeleteTile(1); }, "ACD"},
        {"delete index outside", [](Room& r) { r.DeleteTile(4); }, "ABCD"},
        {"delete negative index", [](Room& r) { r.DeleteTile(-1); }, "ABCD"},
    };
    for (const Case& c : cases) {
        // Letters subtracts a fixed base, so the counter restarts for each case; otherwise the
        // second room would begin at E.
        Room_SetTileIdCounter(10000000);
        Room r;
        Fill(r);
        c.op(r);
        EXPECT_EQ(Letters(r), c.left) << c.what;
    }
}

TEST_F(RoomTileTest, LayerChanges) {
    Room r;
    Fill(r);
    r.HideTileLayer(100);
    EXPECT_EQ(std::vector<int>({r.tiles[0].visible, r.tiles[1].visible, r.tiles[2].visible, r.tiles[3].visible}),
              std::vector<int>({1, 1, 0, 0}));
    r.ShowTileLayer(100);
    EXPECT_EQ(r.tiles[2].visible, 1);
    // The offsets are added to the positions of C and D, the two tiles at depth 100.
    r.ShiftTileLayer(100, 2.5f, -1);
    EXPECT_EQ(r.tiles[2].x, 2.5f);
    EXPECT_EQ(r.tiles[3].y, -1.0f);
    EXPECT_EQ(r.tiles[0].x, 0.0f);
    // Changing the depth does not reorder the array: C and D are still at indices 2 and 3.
    r.SetTileLayerDepth(100, -3);
    EXPECT_EQ(r.tiles[2].depth, -3.0f);
    EXPECT_EQ(r.tiles[3].depth, -3.0f);
    EXPECT_EQ(r.tiles[0].depth, 0.0f);
}

TEST_F(RoomTileTest, GrowthIdsAndEmptying) {
    Room r;
    EXPECT_EQ(r.AddTile(MakeTile(0, 0, 1, 1, 0)), 0);
    EXPECT_EQ(r.tileCapacity, 10);
    EXPECT_EQ(r.tiles[0].id, 10000001);
    EXPECT_EQ(r.lastTileFound, 0);
    // Ten more tiles make eleven, one over the first capacity of 10, so the array grows to 20.
    for (int i = 1; i < 11; ++i) EXPECT_EQ(r.AddTile(MakeTile(0, 0, 1, 1, float(i))), i);
    EXPECT_EQ(r.tileCapacity, 20);
    EXPECT_EQ(r.tiles[10].id, 10000011);
    EXPECT_EQ(Room_TileIdCounter(), 10000011);
    // Removing the last tile frees the array.
    r.DeleteTilesAt(0, 0, false);
    EXPECT_EQ(r.tileCount, 0);
    EXPECT_EQ(r.tileCapacity, 0);
    EXPECT_EQ(r.tiles, nullptr);
    // Adding after the array was freed has to allocate it anew.
    r.AddTile(MakeTile(0, 0, 1, 1, 0));
    r.ClearTiles();
    EXPECT_EQ(r.tileCount, 0);
    EXPECT_EQ(r.lastTileFound, -1);
}

TEST_F(RoomTileTest, SortIsStableDeepestFirst) {
    Room r;
    for (float d : {10.0f, 20.0f, 10.0f, -5.0f, 20.0f}) r.AddTile(MakeTile(0, 0, 1, 1, d));
    r.SortTiles();
    // The depths are A 10, B 20, C 10, D -5 and E 20. Sorting puts B and E first, then A and C,
    // then D, with equal depths in the order they were added.
    EXPECT_EQ(Letters(r), "BEACD");
    // An array in order is left alone.
    r.SortTiles();
    EXPECT_EQ(Letters(r), "BEACD");
}

} // namespace
