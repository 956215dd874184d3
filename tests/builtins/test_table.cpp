/*
 * Exercises the game script functions for instances, movement, collisions, rooms and saving, both
 * through the table and through the Direct_ functions. Most cases use the fixture's Call, which
 * takes a function name, a self, number arguments and sometimes an other, and hands back the
 * numeric result. Where an argument must be a string or the argument count must be wrong, the row
 * is looked up and its handler run with hand-built Values. Outcomes are read from results,
 * instance fields, captured error text and recorded events. Steps within a test share one room, so
 * later expectations depend on earlier calls.
 */
#include "BuiltinsTestFixture.h"

#include <cmath>

#include "code/Code_Direct.h"
#include "code/Code_Targets.h"

using namespace bitest;

// The position in this list is the row number, so a row inserted or moved in the table shifts each
// later pair and fails here. FUNCTION_ARGS_ANY marks rows whose handler has to check the count
// itself.
TEST_F(BuiltinsTest, GroupRegistersItsRowsInOrder) {
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
        {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact", 1}, {"move_contact_solid", 2},
        {"move_contact_all", 2}, {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_bounce", 1},
        {"move_bounce_solid", 1}, {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2},
        {"distance_to_point", 2}, {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0},
        {"mp_linear_step", 4}, {"mp_linear_step_object", 4}, {"mp_potential_step", 4},
        {"mp_potential_step_object", 4}, {"mp_potential_settings", 4}, {"mp_linear_path", 5},
        {"mp_potential_path", 6}, {"mp_linear_path_object", 5}, {"mp_potential_path_object", 6},
        {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1}, {"mp_grid_clear_cell", 3},
        {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_cell", 3}, {"mp_grid_add_rectangle", 5},
        {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1}, {"collision_point", 5},
        {"collision_rectangle", 7}, {"collision_circle", 6}, {"collision_ellipse", 7}, {"collision_line", 7},
        {"instance_find", 2}, {"instance_exists", 1}, {"instance_number", 1}, {"instance_position", 3},
        {"instance_nearest", 3}, {"instance_furthest", 3}, {"instance_place", 3}, {"instance_create", 3},
        {"instance_copy", 1}, {"instance_change", 2}, {"instance_destroy", 0}, {"instance_sprite", 1},
        {"position_empty", 2}, {"position_meeting", 3}, {"position_destroy", 2}, {"position_change", 4},
        {"instance_deactivate_all", 1}, {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6},
        {"instance_activate_all", 0}, {"instance_activate_object", 1}, {"instance_activate_region", 5},
        {"room_goto", 1}, {"room_goto_previous", 0}, {"room_goto_next", 0}, {"room_previous", 1},
        {"room_next", 1}, {"room_restart", 0}, {"game_end", 0}, {"game_restart", 0},
        {"game_load", FUNCTION_ARGS_ANY}, {"game_save", FUNCTION_ARGS_ANY}, {"game_save_buffer", FUNCTION_ARGS_ANY},
        {"game_load_buffer", FUNCTION_ARGS_ANY}, {"transition_define", 2}, {"transition_exists", 1}, {"sleep", 1},
    };
    // Stops the test on a mismatch: with a shorter table the loop would read past its end, and
    // with a longer one the extra rows would go unnoticed.
    ASSERT_EQ(Code_Function_Count, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Code_Function_Rows[i].name, expected[i].first) << i;
        EXPECT_EQ(Code_Function_Rows[i].argCount, expected[i].second) << expected[i].first;
    }
}

TEST_F(BuiltinsTest, CreatingReportsMissingObjectsAndIllegalTypes) {
    GameObject* obj = MakeObject();
    EXPECT_EQ(Call("instance_create", nullptr, {1, 2, 9}), -1);
    EXPECT_NE(errors.text.find("Creating instance for non-existing object: 9"), std::string::npos);

    int32_t id = int32_t(Call("instance_create", nullptr, {1, 2, double(obj->m_index)}));
    // Asserted rather than expected, because the next line dereferences the instance found under
    // this id.
    ASSERT_GE(id, INSTANCE_FIRST_ID);
    EXPECT_EQ(Instance_FindById(id)->x, 1.0f);

    // The y argument is a string, which Call as used here can't pass, so the handler is run
    // directly. The result starts at 0, so the -1 must come from the handler.
    Value args[3] = {{VALUE_REAL, nullptr, 0}, {VALUE_STRING, nullptr, 0}, {VALUE_REAL, nullptr, 0}};
    Value result{VALUE_REAL, nullptr, 0};
    int32_t row = -1;
    ASSERT_TRUE(Code_Function_Find("instance_create", &row));
    Code_Function_Get(row)->handler(&result, nullptr, nullptr, 3, args);
    EXPECT_EQ(result.real, -1);
    EXPECT_NE(errors.text.find("instance_create( ) error: Illegal type"), std::string::npos);

    EXPECT_EQ(Direct_InstanceCreate(3, 4, 77), -1);
    int32_t direct = Direct_InstanceCreate(3, 4, obj->m_index);
    // Two instances are alive: one made through the table and one made directly. The refused
    // creations added none.
    EXPECT_EQ(Direct_InstanceNumber(nullptr, nullptr, obj->m_index), 2);
    EXPECT_TRUE(Direct_InstanceExists(nullptr, nullptr, direct));
    Direct_InstanceDestroy(Instance_FindById(direct));
    EXPECT_FALSE(Direct_InstanceExists(nullptr, nullptr, direct));
}

TEST_F(BuiltinsTest, FindingNearestAndFurthest) {
    GameObject* a = MakeObject();
    GameObject* b = MakeObject();
    // The four share y = 10, so distances are plain differences in x: a1 at 10, b1 at 20, a2 at 50
    // and far at 10010.
    Instance* a1 = Add(a, 10, 10);
    Instance* a2 = Add(a, 50, 10);
    Instance* b1 = Add(b, 20, 10);
    Instance* far = Add(b, 10010, 10);
    // Target -3 takes in both objects, an object index narrows the search, and an instance id
    // selects nothing and gives -4. From x = 19, b1 is 1 away and a1 is 9 away; from 100 among a's
    // instances, a2 wins with 50 against 90. At 15, a1 and b1 are both 5 away.
    struct Case {
        const char* name;
        double x, y, target, id;
    } cases[] = {
        {"instance_nearest", 0, 10, -3, double(a1->id)},   {"instance_nearest", 19, 10, -3, double(b1->id)},
        {"instance_nearest", 100, 10, double(a->m_index), double(a2->id)},
        {"instance_nearest", 0, 10, double(a1->id), -4},   {"instance_nearest", 10010, 10, double(b->m_index), double(far->id)},
        {"instance_furthest", 0, 10, -3, double(far->id)}, {"instance_furthest", 0, 10, double(a->m_index), double(a2->id)},
        {"instance_nearest", 15, 10, -3, double(a1->id)}, // a tie: the first in the walk
    };
    for (const Case& k : cases) EXPECT_EQ(Call(k.name, nullptr, {k.x, k.y, k.target}), k.id) << k.name << " " << k.x;

    // Only 10,000 pixels or more away: never the nearest.
    EXPECT_EQ(Call("instance_nearest", nullptr, {-20000, 10, double(a->m_index)}), -4);

    // The second argument counts matches from 0 in walk order, so index 1 among b's instances
    // passes b1 and gives far. Unlike the nearest search, an instance id is a valid target here,
    // with one match at index 0.
    EXPECT_EQ(Call("instance_find", nullptr, {-3, 0}), a1->id);
    EXPECT_EQ(Call("instance_find", nullptr, {double(b->m_index), 1}), far->id);
    EXPECT_EQ(Call("instance_find", nullptr, {double(b1->id), 0}), b1->id);
    EXPECT_EQ(Call("instance_find", nullptr, {double(b1->id), 1}), -4);
    a1->MarkDeleted();
    EXPECT_EQ(Call("instance_find", nullptr, {-3, 0}), a2->id) << "dead instances are skipped";
    // Target -1 is the calling instance, which counts as 0 once it is marked deleted, even though
    // it is the one asking.
    EXPECT_EQ(Call("instance_number", a1, {-1}), 0);
    EXPECT_EQ(Call("instance_number", a2, {-1}), 1);
    EXPECT_EQ(Call("instance_number", nullptr, {-3}), 3);
}

TEST_F(BuiltinsTest, MeetingAndCollisionsInASmallRoom) {
    GameObject* wall = MakeObject(true);
    GameObject* mover = MakeObject();
    Instance* w = Add(wall, 40, 0, 16); // 40..55 x 0..15
    Instance* m = Add(mover, 0, 0, 8);
    // The mover is 8 wide: tried at x = 34 it covers 34..41 and reaches the wall's first column at
    // 40, while at 31 it ends at 38.
    EXPECT_EQ(Call("place_meeting", m, {34, 0, double(wall->m_index)}), 1);
    EXPECT_EQ(Call("place_meeting", m, {31, 0, double(wall->m_index)}), 0);
    EXPECT_EQ(m->x, 0.0f) << "put back";
    EXPECT_EQ(Call("place_meeting", m, {34, 0, -2}, w), 1) << "other becomes its id";
    EXPECT_EQ(Call("place_free", m, {50, 0}), 0);
    // At y = 20 the mover covers rows 20..27, clear of the wall's 0..15.
    EXPECT_EQ(Call("place_free", m, {50, 20}), 1);
    // The mover stands at this very spot, so the answer 1 shows that it doesn't count itself.
    EXPECT_EQ(Call("place_empty", m, {0, 0}), 1);

    // The left edge belongs to the shape: x = 40 is the first column, so 39 misses.
    EXPECT_EQ(Call("position_meeting", nullptr, {45, 5, double(wall->m_index)}), 1);
    EXPECT_EQ(Call("position_meeting", nullptr, {39, 5, double(wall->m_index)}), 0);
    EXPECT_EQ(Call("position_meeting", w, {45, 5, -1}), 1);
    EXPECT_EQ(Call("position_empty", nullptr, {100, 100}), 1);
    EXPECT_EQ(Call("position_empty", nullptr, {4, 4}), 0);

    // The last two arguments are the precise flag and notme. Unlike position_meeting above, this
    // family doesn't turn -1 into the caller.
    EXPECT_EQ(Call("collision_point", nullptr, {45, 5, -3, 0, 0}), w->id);
    EXPECT_EQ(Call("collision_point", w, {45, 5, -1, 0, 0}), -4) << "self is not resolved";
    EXPECT_EQ(Call("collision_point", w, {45, 5, -3, 0, 1}), -4) << "notme";
    // Centre 30 plus radius 11 reaches 41, just over the wall's edge at 40.
    EXPECT_EQ(Call("collision_circle", nullptr, {30, 8, 11, double(wall->m_index), 0, 0}), w->id);
    EXPECT_EQ(Call("collision_line", nullptr, {0, 30, 100, 30, -3, 0, 0}), -4);
    EXPECT_EQ(Call("collision_rectangle", nullptr, {50, 10, 60, 20, -3, 0, 0}), w->id);
    EXPECT_EQ(Call("instance_position", nullptr, {2, 2, -3}), m->id);
    // Tried at (36, 4) the mover covers 36..43 by 4..11, which overlaps the wall.
    EXPECT_EQ(Call("instance_place", m, {36, 4, -3}), w->id);

    // Measured from the edge of the box, not the origin: the mover ends at 7 on both axes, so (10,
    // 11) is 3 across and 4 down, giving 5. A point inside gives 0.
    EXPECT_DOUBLE_EQ(Call("distance_to_point", m, {10, 11}), std::sqrt(9.0 + 16.0));
    EXPECT_DOUBLE_EQ(Call("distance_to_point", m, {3, 3}), 0.0);
    // From the mover's last column 7 to the wall's first column 40 is 33; the rows overlap and add
    // nothing. With -3 the caller is left out, or the answer would be 0.
    EXPECT_DOUBLE_EQ(Call("distance_to_object", m, {double(wall->m_index)}), 33.0);
    EXPECT_DOUBLE_EQ(Call("distance_to_object", m, {-3}), 33.0);
    w->MarkDeleted();
    EXPECT_DOUBLE_EQ(Call("distance_to_object", m, {-3}), 1000000.0) << "only self is left";
}

TEST_F(BuiltinsTest, PositionCommandsUseThePreciseShape) {
    GameObject* a = MakeObject();
    GameObject* b = MakeObject();
    b->m_sprite = Square(10); // the change takes the new object's sprite
    Instance* hit = Add(a, 0, 0, 10);
    Instance* miss = Add(a, 30, 0, 10);
    Call("position_change", nullptr, {5, 5, 42, 1});
    EXPECT_NE(errors.text.find("Asking to change into non-existing object: 42"), std::string::npos);
    // The point lies in hit, which covers 0..9, but not in miss, which starts at 30. The final 0
    // asks for no events, which the list at the end confirms: it holds no entry for the change.
    Call("position_change", nullptr, {5, 5, double(b->m_index), 0});
    EXPECT_EQ(hit->object_index, b->m_index);
    EXPECT_EQ(miss->object_index, a->m_index);
    Call("position_destroy", nullptr, {5, 5});
    // The second call must leave the instance already marked deleted alone, so its destroy event
    // is recorded a single time.
    Call("position_destroy", nullptr, {5, 5});
    EXPECT_TRUE(hit->marked_deleted);
    EXPECT_FALSE(miss->marked_deleted);
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{hit->id, COMMAND_EVENT_DESTROY}})) << "once";
}

TEST_F(BuiltinsTest, DeactivatingAndActivatingByObjectAndRegion) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(false, parent->m_index);
    GameObject* other = MakeObject();
    Instance* c = Add(child, 10, 10, 8);
    Instance* o = Add(other, 100, 100, 8);
    Call("instance_deactivate_object", nullptr, {double(parent->m_index)});
    EXPECT_TRUE(c->deactivated) << "through its ancestor";
    EXPECT_FALSE(o->deactivated);
    // Ends the event phase so that the activation below meets a deactivation already settled. The
    // region calls further down go from one to the other without this step, and both ways must
    // work.
    Instance_AfterEventPhase(room);
    Call("instance_activate_object", nullptr, {double(child->m_index)});
    EXPECT_FALSE(c->deactivated);

    // The fifth argument picks inside (1) or outside (0), the sixth spares the caller. The child
    // at 10 is inside and so untouched; o at 100 is outside but is the caller.
    Call("instance_deactivate_region", o, {0, 0, 50, 50, 0, 1}); // outside 0..50, not me
    EXPECT_FALSE(c->deactivated);
    EXPECT_FALSE(o->deactivated);
    Call("instance_deactivate_region", nullptr, {0, 0, 50, 50, 1, 0}); // inside
    EXPECT_TRUE(c->deactivated);
    Call("instance_deactivate_all", o, {1});
    EXPECT_FALSE(o->deactivated);
    Call("instance_activate_region", nullptr, {0, 0, 50, 50, 1});
    EXPECT_FALSE(c->deactivated);
}

TEST_F(BuiltinsTest, SavingAndLoadingWantExactlyOneArgumentOfTheirKind) {
    // Static so that the lambdas below can use it without a capture. It outlives the test body,
    // hence the clear.
    static std::vector<std::string> calls;
    calls.clear();
    g_GameFunctionHooks.saveFile = [](const char* name) { calls.push_back(std::string("save ") + name); };
    g_GameFunctionHooks.loadBuffer = [](int32_t b) { calls.push_back("load " + std::to_string(b)); };
    int32_t row = -1;
    ASSERT_TRUE(Code_Function_Find("game_save", &row));
    Value name{VALUE_STRING, nullptr, 0};
    Value src{VALUE_STRING, const_cast<char*>("slot.sav"), 0};
    Value_Copy(&name, &src);
    // Built from name, which is released once after both handler calls; this copy gets no
    // Value_Free of its own.
    Value two[2] = {name, {VALUE_REAL, nullptr, 1}};
    Value result{VALUE_REAL, nullptr, 5};
    // The table accepts any count for this row, so the handler must refuse two arguments itself,
    // before the hook runs. The starting 5 in result proves that -1 was written.
    Code_Function_Get(row)->handler(&result, nullptr, nullptr, 2, two);
    EXPECT_EQ(result.real, -1);
    EXPECT_TRUE(calls.empty());
    Code_Function_Get(row)->handler(&result, nullptr, nullptr, 1, &name);
    Value_Free(&name);
    // The buffer number 3.4 reaches the hook as 3. The call gives -1 although the hook ran, so the
    // result alone doesn't tell a refusal from a load.
    EXPECT_EQ(Call("game_load_buffer", nullptr, {3.4}), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"save slot.sav", "load 3"}));
}

TEST_F(BuiltinsTest, GameEndAndMotionEntries) {
    GameObject* obj = MakeObject();
    Instance* i = Add(obj, 7, 13);
    // Direction 90 points up and y grows downwards, so the vertical speed is negative.
    Direct_MotionSet(i, 90, 2);
    EXPECT_FLOAT_EQ(i->vspeed, -2.0f);
    // Each axis goes to the nearest multiple: 7 / 5 = 1.4 gives 5 and 13 / 5 = 2.6 gives 15.
    Direct_MoveSnap(i, 5, 5);
    EXPECT_EQ(i->x, 5.0f);
    EXPECT_EQ(i->y, 15.0f);
    EXPECT_EQ(Call("place_snapped", i, {5, 5}), 1);
    EXPECT_EQ(Call("place_snapped", i, {10, 0}), 0);
    // Starts from a non-zero kind so that the reset by the game end request can be seen.
    g_RunState.transitionKind = 3;
    Direct_GameEnd();
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_END);
    EXPECT_EQ(g_RunState.transitionKind, 0);
}
