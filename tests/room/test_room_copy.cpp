// Running copies of table rooms: placed instances and tiles made from the
// template, kept states, and rooms added and duplicated at run time.
#include "RoomTestSupport.h"

#include <memory>

using namespace roomtest;

namespace {

// Loads a template room from a written ROOM chunk, makes running rooms from it with CopyFrom and
// checks what each copy holds. Placed supplies the template and makes its objects first, since
// placed instances name objects by index; Start then instantiates a table room. Instances are
// looked up through a global id table, so two live copies with the same ids need that table
// cleared and refilled around the swap. The later cases follow kept states, assignment, rooms
// added at run time and background scrolling.
class RoomCopyTest : public RoomTest {
protected:
    // A room with instances of two depths, one skipped entry and two tiles.
    FormRoom Placed() {
        // Each call makes two new objects, so deep and shallow hold the indices from the latest
        // call.
        deep = MakeObject(10);
        shallow = MakeObject(-5);
        FormRoom r;
        r.name = "rm_placed";
        r.persistent = true;
        FormRoomInstance a;
        a.x = 16, a.y = 32, a.objectIndex = deep, a.id = 100010;
        // The colour carries alpha in its top byte: 0x80FF0000 becomes blend 0xFF0000 and alpha
        // 128 / 255.
        a.xscale = 2, a.yscale = -1, a.colour = 0x80FF0000u, a.rotation = 45;
        FormRoomInstance skipped = a;
        // An object index of -1 makes no instance. The entry has an id of its own so that a test
        // can look it up and find nothing.
        skipped.objectIndex = -1, skipped.id = 100011;
        FormRoomInstance b = a;
        b.objectIndex = shallow, b.id = 100012, b.colour = 0xFFFFFFFFu;
        FormRoomInstance c = a;
        // Same object and depth as the first entry, which gives the depth sort a tie to keep in
        // file order.
        c.id = 100013;
        r.instances = {a, skipped, b, c};
        FormRoomTile t1;
        t1.x = 5, t1.y = 6, t1.background = 2, t1.left = 1, t1.top = 2, t1.width = 8, t1.height = 4;
        // The top byte of this colour is 0, so the tile gets alpha 0 and yet stays visible.
        t1.depth = 10, t1.id = 10000001, t1.xscale = 0.5f, t1.colour = 0x00112233u;
        FormRoomTile t2 = t1;
        // Deeper than the first tile but later in the file, so SortTiles has to swap the two.
        t2.depth = 20, t2.id = 10000002, t2.colour = 0xFF000000u;
        r.tiles = {t1, t2};
        return r;
    }
    // A running copy of table room index.
    static std::unique_ptr<Room> Start(int32_t index) {
        auto room = std::make_unique<Room>();
        // Passing true makes instances and tiles from the template; passing false takes them from
        // the source room as they stand.
        room->CopyFrom(*Room_Get(index), true);
        return room;
    }
    int32_t deep = 0, shallow = 0;
};

TEST_F(RoomCopyTest, InstantiationMakesPlacedInstancesInFileOrder) {
    ASSERT_TRUE(Load({Placed()})) << Wad_Error();
    // Read before the copy, because new instances must carry the phase stamp that was current when
    // they were made.
    uint64_t stamp = g_InstancePhaseStamp;
    auto run = Start(0);

    // The placed ids keep file order and leave out the skipped entry, while the active list is
    // sorted by depth.
    EXPECT_EQ(PlacedIds(*run), (std::vector<int32_t>{100010, 100012, 100013}));
    EXPECT_EQ(Instance_FindById(100011), nullptr);
    // Depth order, equal depths in file order.
    EXPECT_EQ(ActiveIds(*run), (std::vector<int32_t>{100012, 100010, 100013}));
    Instance* a = Instance_FindById(100010);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 16.0f);
    EXPECT_EQ(a->y, 32.0f);
    EXPECT_EQ(a->object_index, deep);
    EXPECT_EQ(a->cold->image_xscale, 2.0f);
    EXPECT_EQ(a->cold->image_yscale, -1.0f);
    EXPECT_EQ(a->cold->image_blend, 0xFF0000u);
    EXPECT_EQ(a->image_alpha, 128.0f / 255.0f);
    EXPECT_EQ(a->cold->image_angle, 45.0f);
    EXPECT_EQ(a->creation_stamp, stamp);
    EXPECT_EQ(Instance_FindById(100012)->image_alpha, 1.0f);
    // Counts the first and last entries, which both use the deep object; the skipped entry adds
    // nothing.
    EXPECT_EQ(Object_GetByIndex(deep)->m_instances.count, 2);

    ASSERT_EQ(run->tileCount, 2);
    const RoomTile& t = run->tiles[0];
    EXPECT_EQ(t.x, 5.0f);
    EXPECT_EQ(t.depth, 10.0f);
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.id, 10000001);
    EXPECT_EQ(t.xscale, 0.5f);
    EXPECT_EQ(t.blend, 0x112233u);
    EXPECT_EQ(t.alpha, 0.0f);
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ(run->tiles[1].alpha, 1.0f);
    // Deepest first when drawn.
    run->SortTiles();
    EXPECT_EQ(run->tiles[0].depth, 20.0f);
    EXPECT_EQ(run->tiles[1].depth, 10.0f);

    // The table room itself holds no instances or tiles.
    EXPECT_EQ(Room_Get(0)->active.count, 0);
    EXPECT_EQ(Room_Get(0)->tileCount, 0);
}

TEST_F(RoomCopyTest, DuplicateOfUnstartedRoomHasNoOwnTilesUntilStarted) {
    ASSERT_TRUE(Load({Placed()})) << Wad_Error();
    int32_t dup = Room_Duplicate(0);
    ASSERT_EQ(dup, 1);
    // The name is built from the new index, not from the name of the source room.
    EXPECT_STREQ(Room_GetName(dup), "__newroom1");
    Room* d = Room_Get(dup);
    EXPECT_EQ(d->tileCount, 0);
    EXPECT_EQ(d->active.count, 0);
    EXPECT_EQ(d->persistent, 1);
    // The template is shared, not copied, which is why starting the duplicate yields the same two
    // tiles and three instances.
    EXPECT_EQ(d->GetTemplate(), Room_Get(0)->GetTemplate());
    auto run = Start(dup);
    EXPECT_EQ(run->tileCount, 2);
    EXPECT_EQ(PlacedIds(*run).size(), 3u);
}

TEST_F(RoomCopyTest, CopyWithoutInstantiationTakesInstancesAndTilesAsTheyAre) {
    ASSERT_TRUE(Load({Placed()})) << Wad_Error();
    auto run = Start(0);
    Instance* off = Instance_FindById(100013);
    // Setting the flag moves nothing by itself; UpdateActivation then takes the instance from the
    // active list to the deactivated one.
    off->deactivated = 1;
    run->UpdateActivation();
    run->tiles[0].visible = 0;
    run->views[2].surfaceId = 7;

    // A kept copy: its instances take the ids of the originals, which leave
    // the id table first as a room that ends would.
    auto kept = std::make_unique<Room>();
    Instance_ClearIdTable();
    kept->CopyFrom(*run, false);
    EXPECT_EQ(ActiveIds(*kept), (std::vector<int32_t>{100012, 100010}));
    ASSERT_EQ(kept->deactivated.count, 1);
    EXPECT_EQ(kept->deactivated.head->id, 100013);
    EXPECT_EQ(kept->deactivated.head->listed_deactivated, 1);
    EXPECT_EQ(kept->tileCount, 2);
    EXPECT_EQ(kept->tiles[0].visible, 0);
    EXPECT_EQ(kept->views[2].surfaceId, -1) << "surfaces are not copied";
    // Placed ids are recorded when a template is instantiated, so a plain copy has none.
    EXPECT_TRUE(kept->placedIds.GetLength() == 0);
    // The ids must end up leading to the kept instances, not to those destroyed with run. The
    // table is therefore emptied, run is destroyed, and both lists of the kept room are entered
    // again; walking only the active list would miss 100013.
    Instance_ClearIdTable();
    run.reset();
    for (Instance* i = kept->active.head; i != nullptr; i = i->next) Instance_AddToIdTable(i);
    for (Instance* i = kept->deactivated.head; i != nullptr; i = i->next) Instance_AddToIdTable(i);
    EXPECT_EQ(Instance_FindById(100010)->x, 16.0f);
}

TEST_F(RoomCopyTest, PersistentStateIsKeptForTheNextVisit) {
    ASSERT_TRUE(Load({Placed()})) << Wad_Error();
    // The raw pointer is handed over: once RoomState_Set succeeds, the state table owns the room.
    Room* run = Start(0).release();
    ASSERT_TRUE(RoomState_Set(0, run));
    Instance_FindById(100010)->x = 99;
    run->DeleteInstance(Instance_FindById(100013));
    run->DeleteTile(0);
    // Leaving and coming back finds the same state with its changes.
    EXPECT_EQ(RoomState_Get(0), run);
    // An index past the end and a negative one both give null.
    EXPECT_EQ(RoomState_Get(1), nullptr);
    EXPECT_EQ(RoomState_Get(-1), nullptr);
    EXPECT_EQ(RoomState_Get(0)->tileCount, 1);
    EXPECT_EQ(ActiveIds(*RoomState_Get(0)), (std::vector<int32_t>{100012, 100010}));
    EXPECT_EQ(Instance_FindById(100010)->x, 99.0f);
    // Setting the same state again keeps it; a different one replaces it.
    EXPECT_TRUE(RoomState_Set(0, run));
    EXPECT_EQ(RoomState_Get(0), run);
    // Taking empties the slot and gives ownership back, so the room can be stored under another
    // index.
    EXPECT_EQ(RoomState_Take(0), run);
    EXPECT_EQ(RoomState_Get(0), nullptr);
    // Storing at index 3 grows the table to four slots, 0 to 3.
    ASSERT_TRUE(RoomState_Set(3, run));
    EXPECT_EQ(g_RoomStates.GetLength(), 4);
    // The kept state outlives the table room it was copied from.
    Room_Main_Free();
    EXPECT_EQ(RoomState_Get(3)->tileCount, 1);
    // The kept room holds on to the shared template after the table is freed. The four entries
    // include the skipped one.
    EXPECT_EQ(RoomState_Get(3)->GetTemplate()->instances.GetLength(), 4);
    RoomState_Clear();
    EXPECT_EQ(Instance_FindById(100010), nullptr);
}

TEST_F(RoomCopyTest, AssignReplacesWithAnInstantiatedCopy) {
    ASSERT_TRUE(Load({Placed(), FormRoom{}})) << Wad_Error();
    // The target comes first and the source second: source 5 is past the two loaded rooms, and
    // target -1 is below the table.
    EXPECT_FALSE(Room_Assign(1, 5));
    EXPECT_FALSE(Room_Assign(-1, 0));
    ASSERT_TRUE(Room_Assign(1, 0));
    // Unlike Room_Duplicate, which leaves the new table room without tiles, assignment
    // instantiates them at once.
    EXPECT_EQ(Room_Get(1)->tileCount, 2);
    EXPECT_EQ(Room_Get(1)->GetTemplate(), Room_Get(0)->GetTemplate());
    EXPECT_EQ(Room_Find("rm_placed"), 0);
}

TEST_F(RoomCopyTest, AddedRoomsTakeTheNextIndicesAndEmptyTemplates) {
    FormRoom a, b;
    a.name = "rm_a";
    b.name = "rm_b";
    ASSERT_TRUE(Load({a, b}));
    // The order is filled in by hand, so its length staying at 2 shows that Room_Add does not
    // append to it.
    int32_t order[] = {1, 0};
    g_RoomOrder.SetLength(2);
    std::memcpy(g_RoomOrder.items, order, sizeof order);

    EXPECT_EQ(Room_Add(), 2);
    EXPECT_EQ(Room_Add(), 3);
    EXPECT_STREQ(Room_GetName(2), "__newroom2");
    EXPECT_STREQ(Room_GetName(3), "__newroom3");
    EXPECT_EQ(Room_Find("__newroom3"), 3);
    EXPECT_EQ(g_RoomOrder.GetLength(), 2) << "added rooms are not in the room order";
    Room* r = Room_Get(2);
    EXPECT_EQ(r->width, 640);
    EXPECT_EQ(r->speed, 30);
    ASSERT_NE(r->GetTemplate(), nullptr);
    // The template has a fixed name of its own, separate from the indexed name that Room_GetName
    // returns.
    EXPECT_STREQ(r->GetTemplate()->name, "NewRoom");
    EXPECT_STREQ(r->GetTemplate()->caption, "");
    EXPECT_EQ(r->GetTemplate()->speed, 30);

    // Template edits: new ids follow the counters; a copy made afterwards
    // gets them.
    int32_t obj = MakeObject();
    // Positions are cut towards zero: 10.9 becomes 10 and -3.7 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(r->AddPlacedInstance(10.9f, -3.7f, obj), 100001);
    EXPECT_EQ(r->AddPlacedTile(1, 0, 0, 16, 16, 4, 8, 100, 1, 1, 0x80FFFFFFu), 10000001);
    auto run = std::make_unique<Room>();
    run->CopyFrom(*r, true);
    ASSERT_EQ(run->active.count, 1);
    EXPECT_EQ(run->active.head->x, 10.0f);
    EXPECT_EQ(run->active.head->y, -3.0f);
    EXPECT_EQ(run->active.head->image_alpha, 1.0f);
    ASSERT_EQ(run->tileCount, 1);
    EXPECT_EQ(run->tiles[0].depth, 100.0f);
    run.reset();
    // Only the placed instances go; the placed tile stays, so the next copy has no instance and
    // one tile.
    r->ClearPlacedInstances();
    run = std::make_unique<Room>();
    run->CopyFrom(*r, true);
    EXPECT_EQ(run->active.count, 0);
    EXPECT_EQ(run->tileCount, 1);

    // Duplicating past the table adds nothing.
    EXPECT_EQ(Room_Duplicate(4), -1);
    EXPECT_EQ(Room_Duplicate(-1), -1);
    EXPECT_EQ(Room_Count(), 4);
    EXPECT_FALSE(Room_Exists(-1));
    EXPECT_FALSE(Room_Exists(Room_Count()));
    EXPECT_EQ(Room_Duplicate(0), 4);
    EXPECT_STREQ(Room_GetName(4), "__newroom4");
}

TEST_F(RoomCopyTest, ResetAndScrolling) {
    Room r;
    r.backgrounds[3].hspeed = 1.5f;
    r.backgrounds[3].vspeed = -2;
    // Each call adds the speed once: two calls move x by 2 * 1.5 = 3 and y by 2 * -2 = -4.
    r.ScrollBackgrounds();
    r.ScrollBackgrounds();
    EXPECT_EQ(r.backgrounds[3].x, 3.0f);
    EXPECT_EQ(r.backgrounds[3].y, -4.0f);
    EXPECT_EQ(r.backgrounds[0].x, 0.0f);
    EXPECT_EQ(r.backgrounds[0].index, -1);
    // These are the values a newly constructed room has before anything is loaded; the colour
    // equals 0xC0C0C0.
    EXPECT_EQ(r.colour, 12632256u);
    EXPECT_EQ(r.views[0].hborder, 32);
    EXPECT_EQ(r.views[0].hspeed, -1);
    EXPECT_EQ(r.views[0].surfaceId, -1);
    EXPECT_EQ(r.lastTileFound, -1);
}

} // namespace
