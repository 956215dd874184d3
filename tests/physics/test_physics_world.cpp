// The world's step, categories, contacts and collision events.
#include "PhysicsTestFixture.h"
#include "base/MemoryManager.h"
#include "run/Run_Command.h"

namespace {

// Steps small Box2D worlds and checks what returns to the room: speeds after a frame, positions
// written to instances, which pairs touch and how often their collision events run. On attaches a
// handler to an object, and the one from Log adds the name and instance id to log, so order and
// count can be compared. Handlers are attached before bodies are made, because an object with no
// collision event gets no category and passes through others.
TEST_F(PhysicsTest, SubStepsFollowTheUpdateSpeed) {
    struct Case {
        int32_t updateSpeed, roomSpeed;
        bool paused;
        double fallSpeed; // m/s after one frame under gravity 10
    };
    // However it is divided, a running frame covers 1 / roomSpeed seconds. 60 updates in a 30
    // speed room make two steps of 1/60 s, and 45 make one and a half of 1/45 s; both end at 10 /
    // 30 = 0.333 m/s.
    const Case cases[] = {
        {30, 30, false, 10.0 / 30}, {60, 30, false, 10.0 * 2 / 60}, {30, 60, false, 10.0 / 60},
        {90, 30, false, 10.0 * 3 / 90}, {45, 30, false, 10.0 * 1.5 / 45}, {0, 30, false, 0.0},
        {-5, 30, false, 0.0}, {30, 30, true, 0.0}, {30, 0, false, 0.0},
    };
    GameObject* obj = MakeObject();
    for (const Case& c : cases) {
        room->speed = c.roomSpeed;
        PhysicsWorld* world = MakeWorld(0.1f, 0, 10);
        world->updateSpeed = c.updateSpeed;
        world->paused = c.paused;
        Instance* inst = Body(obj, 50, 50, Box(4, 4, 1));
        // Moved by hand: the write-back shows whether the frame got that far.
        inst->cold->physics_object->body->SetTransform(b2Vec2(2, 3), 0);
        world->Step(c.roomSpeed, false);
        EXPECT_NEAR(inst->cold->physics_object->body->GetLinearVelocity().y, c.fallSpeed, 1e-5)
            << c.updateSpeed << "/" << c.roomSpeed;
        // An update speed of 0 or less runs no physics, yet the frame still writes positions back.
        // A pause or a room speed below 1 ends the frame before that.
        bool written = !c.paused && c.roomSpeed >= 1;
        // 2 metres at 0.1 metres a pixel is 20, against the 50 the instance started with. Gravity
        // pulls along y only, so x stays exact.
        EXPECT_EQ(inst->x == 20.0f, written) << c.updateSpeed << "/" << c.roomSpeed << " x " << inst->x;
        // The instances go first, because their bodies belong to the world deleted next.
        Room_ClearActiveInstances(room);
        Physics_DeleteWorld(world);
        room->physicsWorld = nullptr;
    }
}

TEST_F(PhysicsTest, HugeUpdateSpeedsAndIterationCountsStillEndTheFrame) {
    GameObject* obj = MakeObject();
    room->speed = 60;
    MakeWorld(0.1f, 0, 10);
    Body(obj, 50, 50, Box(4, 4, 1));
    Body(obj, 50, 58, Box(4, 4, 1));
    // Taken literally, this asks for about 33 million steps in a 60 speed frame, each with a
    // billion iterations. The test only finishes if the frame's work is limited.
    Call("physics_world_update_speed", {2e9});
    Call("physics_world_update_iterations", {1e9});
    Step();
    Call("physics_world_update_speed", {60});
    Step();
    EXPECT_EQ(room->physicsWorld->updateSpeed, 60);
}

TEST_F(PhysicsTest, RestingBodiesWithACollisionEventCollideEveryFrameOthersPassThrough) {
    GameObject* ground = MakeObject();
    GameObject* crate = MakeObject();
    GameObject* ghost = MakeObject();
    On(crate, EVENT_COLLISION, ground->m_index, Log("crate"));
    On(ground, EVENT_COLLISION, crate->m_index, Log("ground"));
    MakeWorld(0.1f, 0, 10);
    // Box takes half sizes: the floor's top is at 200 - 10 = 190, and both boxes start with their
    // undersides there.
    Instance* floor = Body(ground, 100, 200, Box(100, 10));
    Instance* box = Body(crate, 50, 180, Box(10, 10, 1));
    Instance* through = Body(ghost, 150, 180, Box(10, 10, 1));
    // Early enough that the crate is still awake: a sleeping body reports nothing.
    for (int frame = 0; frame < 4; ++frame) Step();
    // Drops what the first frames logged, so that only lasting contact is counted.
    log.clear();
    for (int frame = 0; frame < 3; ++frame) Step();
    // Box2D's fixture A first (here the floor), then B, once a frame.
    const std::string pair[] = {"ground:" + std::to_string(floor->id), "crate:" + std::to_string(box->id)};
    const std::vector<std::string> expected = {pair[0], pair[1], pair[0], pair[1], pair[0], pair[1]};
    EXPECT_EQ(log, expected);
    EXPECT_NEAR(box->y, 180, 1.0);     // resting on the floor
    EXPECT_GT(through->y, box->y + 2); // falls through it
}

TEST_F(PhysicsTest, CategoriesFollowParentsAndRunOutAtThirtyTwo) {
    GameObject* wall = MakeObject();
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    On(parent, EVENT_COLLISION, wall->m_index, Log("p"));
    On(child, EVENT_COLLISION, wall->m_index, Log("c"));
    PhysicsWorld* world = MakeWorld();
    int32_t wallSlot = world->CategoryForObject(wall->m_index);
    int32_t childSlot = world->CategoryForObject(child->m_index);
    // The child has its own collision event but still shares its parent's slot, and the slot is
    // stored under the parent.
    EXPECT_EQ(world->categories[childSlot].object, parent->m_index);
    EXPECT_EQ(world->CategoryForObject(parent->m_index), childSlot);
    // The masks name each other.
    EXPECT_NE(world->categories[wallSlot].maskBits & world->categories[childSlot].categoryBits, 0u);
    EXPECT_NE(world->categories[childSlot].maskBits & world->categories[wallSlot].categoryBits, 0u);
    // No collision events: no category.
    EXPECT_EQ(world->CategoryForObject(MakeObject()->m_index), -1);

    // The wall and the parent hold slots 0 and 1, so these calls fill the rest. Each category
    // needs a bit of its own in a 32-bit mask, so the next request has to fail.
    for (int i = 2; i < PHYSICS_CATEGORY_COUNT; ++i) EXPECT_EQ(world->AssignCategory(1000 + i), i);
    TakeErrors();
    EXPECT_EQ(world->AssignCategory(2000), -1);
    EXPECT_NE(TakeErrors().find("Unable to assign a collision category for object"), std::string::npos);
}

TEST_F(PhysicsTest, SensorsReportOnceWhenTheTouchBegins) {
    GameObject* zone = MakeObject();
    GameObject* ball = MakeObject();
    On(zone, EVENT_COLLISION, ball->m_index, Log("zone"));
    On(ball, EVENT_COLLISION, zone->m_index, Log("ball"));
    MakeWorld(0.1f, 0, 0);
    Instance* z = Body(zone, 100, 100, Box(20, 20, 0, true));
    Instance* b = Body(ball, 40, 100, Box(5, 5, 1));
    Set("phy_linear_velocity_x", b, 300); // 10 pixels a frame
    int frames = 0;
    // The ball's edge at 45 has 35 pixels to go to the zone's edge at 80, about four frames. The
    // cap keeps a missing report from looping for ever.
    while (log.empty() && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"zone:" + std::to_string(z->id), "ball:" + std::to_string(b->id)}));
    log.clear();
    // Two more frames carry the ball 20 pixels further, still within the zone, and unlike a solid
    // pair it must not report again.
    for (int i = 0; i < 2; ++i) Step(); // still inside
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, CollisionPointsAnswerOnlyInsideTheEvent) {
    GameObject* ground = MakeObject();
    GameObject* crate = MakeObject();
    std::vector<double> seen;
    Instance* box = nullptr;
    On(crate, EVENT_COLLISION, ground->m_index, [&](Instance* self, Instance*) {
        // Has to be read inside the handler. Every event overwrites it, so the checks below see
        // the last one.
        seen = {Get("phy_collision_points", self), Get("phy_collision_x", self, 0), Get("phy_collision_y", self, 1),
                Get("phy_collision_x", self, 2), Get("phy_col_normal_y", self, 0)};
    });
    On(ground, EVENT_COLLISION, crate->m_index, Log("ground"));
    MakeWorld(0.1f, 0, 10);
    Body(ground, 100, 200, Box(100, 10));
    box = Body(crate, 50, 180, Box(10, 10, 1));
    for (int frame = 0; frame < 30; ++frame) Step();
    ASSERT_EQ(seen.size(), 5u);
    // One manifold a sub-step: two points each; the record holds at most 8 manifolds.
    EXPECT_EQ(int(seen[0]) % 2, 0);
    EXPECT_GE(seen[0], 2);
    // The contact points are the crate's lower corners, at x 40 or 60, on the floor's top at y
    // 190.
    EXPECT_NEAR(std::fabs(seen[1] - 50), 10, 1.0);
    EXPECT_NEAR(seen[2], 190, 1.0);
    // The normal's sign depends on which fixture Box2D puts first, so only its size is checked.
    EXPECT_NEAR(std::fabs(seen[4]), 1.0, 1e-4);
    EXPECT_TRUE(std::isnan(Get("phy_collision_points", box)) ? false : Get("phy_collision_points", box) == 0);
    EXPECT_TRUE(std::isnan(Get("phy_collision_x", box, 0)));
}

TEST_F(PhysicsTest, TooManyTouchesOfOnePairInAFrameAreDroppedWithAWarning) {
    PhysicsContactStack stack;
    ContactRecord record{};
    // Starts with one manifold counted, so the loop from 1 fills the record exactly and the next
    // add is the first one too many.
    record.manifoldCount = 1;
    b2Manifold m{};
    b2WorldManifold w{};
    for (int i = 1; i < PHYSICS_MAX_MANIFOLDS; ++i) stack.AddManifold(&record, m, w);
    EXPECT_EQ(record.manifoldCount, PHYSICS_MAX_MANIFOLDS);
    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    stack.AddManifold(&record, m, w);
    // Put back before the local console goes out of scope, or the global would point at a dead
    // object.
    DebugConsole = saved;
    EXPECT_EQ(record.manifoldCount, PHYSICS_MAX_MANIFOLDS);
    EXPECT_STREQ(console.Text(), "WARNING: Too many manifolds in collision\n");
}

TEST_F(PhysicsTest, ACreatedInstanceOfAPhysicsObjectGetsItsBody) {
    GameObject* obj = MakeObject(-1, MakeSprite({"##", "##"}));
    obj->m_usesPhysics = true;
    obj->m_shape = 1;
    obj->m_density = 0.5f;
    obj->m_vertexCount = 4;
    obj->m_vertices = static_cast<ObjectVertex*>(MEM_ALLOC(sizeof(ObjectVertex) * 4, true));
    const ObjectVertex square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i) obj->m_vertices[i] = square[i];
    MakeWorld();
    // Creating an instance reaches the physics code through this hook, so it has to be set before
    // the create command runs.
    g_RoomHooks.createBody = Physics_CreateBody;
    Instance* inst = Command_InstanceCreate(obj->m_index, 30, 40);
    ASSERT_NE(inst, nullptr);
    ASSERT_NE(inst->cold->physics_object, nullptr);
    EXPECT_EQ(inst->cold->physics_object->body->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Get("phy_position_x", inst), 30, 1e-4);
}

} // namespace

namespace {

TEST_F(PhysicsTest, TheFilterUsesAll32CategoryBitsAndTheGroup) {
    GameObject* obj = MakeObject();
    MakeWorld();
    Instance* a = Body(obj, 0, 0, Box(5, 5));
    Instance* b = Body(obj, 0, 0, Box(5, 5));
    b2Fixture* fa = a->cold->physics_object->body->GetFixtureList();
    b2Fixture* fb = b->cold->physics_object->body->GetFixtureList();
    struct Case {
        PhysicsFilter a, b;
        int16_t groupA, groupB;
        bool collide;
    };
    // Box2D's own filter has 16-bit masks, so bits 30 and 31 show that the wider ones are used.
    // Both masks must accept the other side: in the second row only a's does. Equal groups other
    // than 0 override the masks, 3 colliding with empty masks and -3 not colliding with matching
    // ones, while -3 against -4 falls back to the masks.
    const Case cases[] = {
        {{1u << 31, 1u << 30}, {1u << 30, 1u << 31}, 0, 0, true},
        {{1u << 31, 1u << 30}, {1u << 30, 1u << 29}, 0, 0, false},
        {{1, 0}, {1, 0}, 3, 3, true},
        {{1, 1}, {1, 1}, -3, -3, false},
        {{1, 1}, {1, 1}, -3, -4, true},
        {{0, 0}, {0, 0}, 0, 0, false},
    };
    CPhysicsContactFilter filter;
    for (const Case& c : cases) {
        Physics_SetFilter(fa, c.a, c.groupA);
        Physics_SetFilter(fb, c.b, c.groupB);
        EXPECT_EQ(Physics_GetFilter(fa).mask, c.a.mask);
        EXPECT_EQ(filter.ShouldCollide(fa, fb), c.collide) << c.a.category << " " << c.groupA;
        // The answer must not depend on the order in which Box2D passes the pair.
        EXPECT_EQ(filter.ShouldCollide(fb, fa), c.collide);
    }
}

} // namespace
