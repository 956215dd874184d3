/*
 * Checks how instances move against solid walls, how paths are planned around obstacles and
 * through grids, and how speed and gravity add up over steps. A test places objects of known size,
 * runs a builtin by name or the function directly, then reads back the instance, path or grid.
 * Expected positions follow from the pixel spans of the sprites, so changing a size or start
 * position means working the numbers out again. The last test also binds variable links as
 * compiled game code does, and undoes that global state at its end.
 */
#include "BuiltinsTestFixture.h"

#include "code/Code_Targets.h"
#include "gamekit/GameKit.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Collision.h"
#include "run/Run_Loop.h"
#include "variable/Variable_BuiltIn.h"

using namespace bitest;

TEST_F(BuiltinsTest, MoveContactOutsideBounceAndWrap) {
    GameObject* wall = MakeObject(true);
    GameObject* mover = MakeObject();
    Add(wall, 40, 0, 16); // x 40..55
    Instance* m = Add(mover, 0, 0, 8);
    Call("move_contact_solid", m, {0, 0}); // 0: up to 1000 steps
    // The mover is 8 wide, so at x 32 it covers 32..39, and one more pixel would overlap the wall
    // at 40.
    EXPECT_EQ(m->x, 32.0f) << "stops touching the wall";
    m->SetPosition(0, 0);
    Call("move_contact_solid", m, {0, 5});
    EXPECT_EQ(m->x, 5.0f);

    m->SetPosition(44, 0);
    // Starting inside the wall, the mover goes left until it is free: 44 - 12 = 32, well within
    // the limit of 100.
    Call("move_outside_solid", m, {180, 100});
    EXPECT_EQ(m->x, 32.0f);

    // Not advanced: a wall on the right negates hspeed only.
    m->SetPosition(30, 0);
    // The next step would put the mover at 33, covering 33..40, which hits the wall.
    Instance_SetHspeed(m, 3);
    Instance_SetVspeed(m, 0);
    Call("move_bounce_solid", m, {0});
    EXPECT_EQ(m->hspeed, -3.0f);
    EXPECT_EQ(m->vspeed, 0.0f);

    // Advanced, heading straight at the wall: it turns back.
    m->SetPosition(30, 4);
    Instance_SetDirection(m, 0);
    Instance_SetSpeed(m, 4);
    Call("move_bounce_all", m, {1});
    // Accepts any heading with a leftward part, not just an exact 180.
    EXPECT_GT(m->Direction(), 90.0f);
    EXPECT_LT(m->Direction(), 270.0f);

    // Wrapping: left through the left edge comes in at the right.
    m->SetPosition(-5, 10);
    Instance_SetHspeed(m, -2);
    Command_MoveWrap(m, true, false);
    // 200 - 5 + 8 = 203, for a room 200 wide.
    EXPECT_EQ(m->x, 203.0f) << "room width + x + sprite width";
    m->SetPosition(-15, 10);
    Call("move_wrap", m, {1, 0, 10});
    // Here the margin of 10 stands in for the sprite width and counts on both sides: -15 + 200 + 2
    // * 10 = 205.
    EXPECT_EQ(m->x, 205.0f);
}

TEST_F(BuiltinsTest, PlanningStepsAroundAnObstacle) {
    GameObject* wall = MakeObject(true);
    GameObject* mover = MakeObject();
    Add(wall, 40, 0, 16); // x 40..55, y 0..15
    Instance* m = Add(mover, 10, 4, 8);
    int32_t path = Path_Add();

    EXPECT_EQ(Call("mp_linear_path", m, {double(path), 100, 4, 2, 0}), 0) << "the wall is in the way";
    EXPECT_EQ(m->x, 10.0f) << "put back";
    EXPECT_EQ(Call("mp_potential_path", m, {double(path), 100, 4, 2, 4, 0}), 1);
    EXPECT_EQ(m->x, 10.0f);
    CPath* p = Path_Get(path);
    // A straight run needs only a start and a goal; a detour needs at least one point between
    // them.
    ASSERT_GE(p->GetNumber(), 3);
    PathPoint last = p->GetPoint(p->GetNumber() - 1);
    EXPECT_EQ(last.x, 100.0f);
    EXPECT_EQ(last.y, 4.0f);
    for (int32_t i = 0; i < p->GetNumber(); ++i) {
        PathPoint q = p->GetPoint(i);
        EXPECT_TRUE(Place_Free(m, q.x, q.y)) << "point " << i << " inside the wall: " << q.x << "," << q.y;
    }

    // Within reach but occupied: true without moving.
    m->SetPosition(30, 4);
    // The goal is 3 pixels away, less than the step of 5, but at x 33 the mover would cover 33..40
    // and touch the wall.
    EXPECT_EQ(Call("mp_linear_step", m, {33, 4, 5, 0}), 1);
    EXPECT_EQ(m->x, 30.0f);

    Call("mp_potential_settings", nullptr, {0, 0, 0, 1});
    // The rotation of 0 passed in is raised to 1.
    EXPECT_EQ(Motion_GetPotentialSettings().maxRotation, 1.0);
    EXPECT_EQ(Call("mp_linear_path", m, {77, 1, 1, 1, 0}), -999) << "missing path: no result";
    EXPECT_NE(errors.text.find("Trying to assign to a non-existing path."), std::string::npos);
}

TEST_F(BuiltinsTest, PotentialPathOfAnInstanceThatCannotMoveEnds) {
    GameObject* wall = MakeObject(true);
    GameObject* mover = MakeObject();
    Instance* m = Add(mover, 50, 50, 8);
    Add(wall, 40, 40, 30); // the mover sits inside the wall
    int32_t path = Path_Add();
    // The mover covers 50..57 inside a wall spanning 40..69, so no step of 2 frees it. The search
    // must give up rather than loop, and put the mover back.
    EXPECT_FALSE(Motion_PotentialPath(m, path, 150, 50, 2, 2, TARGET_ALL, false));
    EXPECT_EQ(m->x, 50.0f);
}

TEST_F(BuiltinsTest, GridPathThroughAMazeAndNoneThroughAWall) {
    EXPECT_EQ(Grid_Create(0, 0, 0, 4, 10, 10), -1);
    EXPECT_EQ(Grid_Create(0, 0, 4, 4, 10, -1), -1);
    int32_t g = int32_t(Call("mp_grid_create", nullptr, {0, 0, 5, 5, 10, 10}));
    // The two refused grids took no slot, so the first valid one gets index 0.
    ASSERT_EQ(g, 0);
    // Column 1 closed except at the bottom, column 3 closed except at the top.
    Call("mp_grid_add_rectangle", nullptr, {double(g), 10, 0, 19, 39});
    Call("mp_grid_add_rectangle", nullptr, {double(g), 30, 10, 39, 49});
    int32_t path = Path_Add();
    ASSERT_EQ(Call("mp_grid_path", nullptr, {double(g), double(path), 5, 5, 45, 45, 0}), 1);
    CPath* p = Path_Get(path);
    std::vector<std::pair<float, float>> points;
    for (int32_t i = 0; i < p->GetNumber(); ++i) points.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
    // With diagonals off, the path visits cell centres one neighbour at a time: down column 0, up
    // column 2, down column 4, 17 points in all.
    std::vector<std::pair<float, float>> expected = {{5, 5},   {5, 15},  {5, 25},  {5, 35},  {5, 45},  {15, 45},
                                                     {25, 45}, {25, 35}, {25, 25}, {25, 15}, {25, 5},  {35, 5},
                                                     {45, 5},  {45, 15}, {45, 25}, {45, 35}, {45, 45}};
    EXPECT_EQ(points, expected);
    // A positive value left in a cell would be a trace of the search and could mislead the next
    // one.
    for (int32_t n = 0; n < Grid_Get(g)->cellCount; ++n) EXPECT_LE(Grid_Get(g)->cells[n], 0) << "cleared after";

    // Wall the bottom opening: no way through, and the path is left alone.
    Call("mp_grid_add_cell", nullptr, {double(g), 1, 4});
    EXPECT_EQ(Call("mp_grid_path", nullptr, {double(g), double(path), 5, 5, 45, 45, 1}), 0);
    EXPECT_EQ(p->GetNumber(), int32_t(expected.size()));
    EXPECT_EQ(Call("mp_grid_path", nullptr, {double(g), double(path), -1, 5, 5, 5, 0}), 0) << "start outside";

    // Same cell: start and goal only.
    EXPECT_EQ(Call("mp_grid_path", nullptr, {double(g), double(path), 2, 3, 7, 8, 1}), 1);
    ASSERT_EQ(p->GetNumber(), 2);
    EXPECT_EQ(p->GetPoint(1).x, 7.0f);

    // A rectangle a few pixels left of the grid still reaches column 0.
    Call("mp_grid_add_rectangle", nullptr, {double(g), -8, 0, -3, 0});
    // Integer division truncates toward zero, so -8 / 10 and -3 / 10 both give column 0; rounding
    // down would give -1 and miss the grid.
    EXPECT_EQ(Grid_Get(g)->Cell(0, 0), GRID_FORBIDDEN);
    Call("mp_grid_clear_rectangle", nullptr, {double(g), -8, 0, -3, 0});
    EXPECT_EQ(Grid_Get(g)->Cell(0, 0), GRID_FREE);
}

TEST_F(BuiltinsTest, GridDiagonalsDoNotCutCorners) {
    int32_t g = Grid_Create(0, 0, 2, 2, 10, 10);
    Grid_AddCell(g, 1, 0);
    int32_t path = Path_Add();
    ASSERT_TRUE(Grid_Path(g, path, 5, 5, 15, 15, true));
    // Going straight from (0, 0) to (1, 1) would clip the blocked cell (1, 0), so the path takes
    // (5, 5), (5, 15), (15, 15) even with diagonals allowed.
    EXPECT_EQ(Path_Get(path)->GetNumber(), 3) << "round the corner through (0, 1)";
    EXPECT_EQ(Path_Get(path)->GetPoint(1).y, 15.0f);

    GameObject* block = MakeObject();
    // The block covers 12..15 both ways, which lies wholly in cell (1, 1).
    Instance* b = Add(block, 12, 12, 4);
    Call("mp_grid_add_instances", nullptr, {double(g), double(b->id), 1});
    EXPECT_EQ(Grid_Get(g)->Cell(1, 1), GRID_FORBIDDEN);
    EXPECT_EQ(Grid_Get(g)->Cell(0, 0), GRID_FREE);
}

// A falling object written as the game's code is: its create event sets its
// motion through the builtin variables.
namespace {
VariableLinkRecord kv_hspeed_test{"hspeed", 0};
VariableLinkRecord kv_gravity_test{"gravity", 0};

void FallerCreate(Instance* self) {
    Kit_Set(self, kv_hspeed_test, CLocal(1.5));
    Kit_Set(self, kv_gravity_test, CLocal(0.3));
}
} // namespace

TEST_F(BuiltinsTest, KitObjectMovesByHspeedAndGravityOverSteps) {
    InitBuiltInVariables();
    // The null entry ends the list; the function list below holds nothing else.
    VariableLinkRecord* variables[] = {&kv_hspeed_test, &kv_gravity_test, nullptr};
    FunctionLinkRecord* functions[] = {nullptr};
    CompiledLinks links{variables, functions, 0};
    Runner_SetCompiledLinks(&links);
    // Binding must come before FallerCreate, which sets the variables through these records.
    Runner_BindLinks();
    Run_Loop_Reset();

    GameObject* faller = MakeObject();
    Instance* f = Add(faller, 10, 20);
    FallerCreate(f);
    ASSERT_EQ(f->hspeed, 1.5f);
    ASSERT_EQ(f->gravity, 0.3f);

    float x = 10, y = 20, vs = 0;
    for (int32_t step = 0; step < 40; ++step) {
        Run_UpdateMotion(false);
        // The comparison is exact, so this repeats the engine's arithmetic: add in double, round
        // to float each step, and use gravity as the stored float 0.3f. Speed changes before
        // position, so the first step already moves y to about 20.3.
        vs = static_cast<float>(double(vs) + double(0.3f));
        x = static_cast<float>(double(x) + 1.5);
        y = static_cast<float>(double(y) + double(vs));
        ASSERT_EQ(f->vspeed, vs) << step;
        ASSERT_EQ(f->x, x) << step;
        ASSERT_EQ(f->y, y) << step;
    }
    // The links live on this test's stack, so the runner must let go of them before the test
    // returns.
    Runner_SetCompiledLinks(nullptr);
    Run_Loop_Reset();
    Variable_BuiltIn_ResetHooks();
    Variable_Free();
}
