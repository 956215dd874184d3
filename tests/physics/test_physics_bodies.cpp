// Fixtures, bindings, bodies, joints, the builtins' messages, the phy_
// variables, and the values Box2D would abort on.
#include "PhysicsTestFixture.h"

namespace {

// Calls the physics builtins by name through Call and the phy_ variables through Get and Set, then
// compares the answers with the Box2D bodies and joints behind them. A fixture is made first and
// known by number; binding it to an instance hangs a body on that instance, and joints then link
// two such bodies. Binding needs a world in the room, so MakeWorld precedes it. Error text gathers
// until TakeErrors hands it over, which is why the tests call it just before an action whose
// message matters.
constexpr double kPi = PHYSICS_PI;

TEST_F(PhysicsTest, BindingMakesOneBodyWhoseKindFollowsTheFixture) {
    GameObject* obj = MakeObject();
    MakeWorld();
    Instance* inst = Add(obj, 10, 10);
    int32_t f = Box(5, 5);
    EXPECT_EQ(Call("physics_fixture_bind", {double(f), double(inst->id)}), 0);
    // The second bind joins the body the first one made, so the results 0 and 1 are places in that
    // body's fixture list.
    EXPECT_EQ(Call("physics_fixture_bind_ext", {double(f), double(inst->id), 50, 50}), 1);
    EXPECT_EQ(inst->cold->physics_object->fixtures.size(), 2u);
    EXPECT_EQ(inst->cold->physics_object->body->GetType(), b2_staticBody);

    struct Case {
        double density;
        bool kinematic;
        b2BodyType type;
    };
    // Density decides first: 0.5 gives a dynamic body even with the kinematic flag set. The flag
    // only matters at density 0, where it picks kinematic over static.
    for (const Case& c : {Case{0, true, b2_kinematicBody}, Case{0.5, true, b2_dynamicBody}, Case{0.5, false, b2_dynamicBody},
                          Case{0, false, b2_staticBody}}) {
        int32_t g = Box(5, 5, c.density);
        if (c.kinematic) Call("physics_fixture_set_kinematic", {double(g)});
        Instance* other = Body(obj, 0, 0, g);
        EXPECT_EQ(other->cold->physics_object->body->GetType(), c.type) << c.density << " " << c.kinematic;
    }
    // An object without instances binds nothing and says nothing.
    TakeErrors();
    // Returns -1 like a failed bind, but stays silent, because having no instance to bind is not
    // an error.
    EXPECT_EQ(Call("physics_fixture_bind", {double(f), double(MakeObject()->m_index)}), -1);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(PhysicsTest, TheOffsetTurnsWithTheImageAngle) {
    GameObject* obj = MakeObject();
    MakeWorld(0.1f, 0, 0);
    Instance* inst = Add(obj, 100, 100);
    inst->cold->image_angle = 90;
    // At image angle 90 the offset (10, 0) is turned onto the y axis, so the body's origin goes to
    // (100, 110) and not to (110, 100) or (90, 100).
    ASSERT_EQ(Call("physics_fixture_bind_ext", {double(Box(5, 5)), double(inst->id), 10, 0}), 0);
    b2Vec2 origin = inst->cold->physics_object->body->GetPosition();
    // Box2D holds metres; dividing by the world's 0.1 metres a pixel gives room pixels again.
    EXPECT_NEAR(origin.x / 0.1, 100, 1e-3);
    EXPECT_NEAR(origin.y / 0.1, 110, 1e-3);
    Step();
    // The step writes the body back to the instance and has to take the turned offset off again.
    // Without that the instance would jump 10 pixels to y 110.
    EXPECT_NEAR(inst->x, 100, 1e-3);
    EXPECT_NEAR(inst->y, 100, 1e-3);
    EXPECT_NEAR(inst->cold->image_angle, 90, 1e-4);
}

TEST_F(PhysicsTest, PolygonPointsAreCheckedForConvexityAndCount) {
    MakeWorld(1.0f);
    int32_t f = int32_t(Call("physics_fixture_create", {}));
    Call("physics_fixture_set_polygon_shape", {double(f)});
    PhysicsFixture* fixture = PhysicsFixture::Find(f);
    // Anti-clockwise in the check's sense: the third point fails and stays.
    EXPECT_TRUE(fixture->AddPoint(0, 0));
    EXPECT_TRUE(fixture->AddPoint(0, 1));
    TakeErrors();
    // The edges run (0, 1) and then (1, 0), whose cross product is 0 * 0 - 1 * 1 = -1, the sign
    // the check refuses.
    EXPECT_FALSE(fixture->AddPoint(1, 1));
    EXPECT_NE(TakeErrors().find("ERROR: The polygon shape for fixture " + std::to_string(f) +
                                " is concave or ordered anti-clockwise"),
              std::string::npos);
    EXPECT_EQ(fixture->points.size(), 3u);
    // A ninth point is refused and the list keeps eight.
    fixture->SetPolygon();
    for (int i = 0; i < 8; ++i) {
        // Eight points evenly round a unit circle. A point that fails the winding check is still
        // stored, as above, so only the count is tested here.
        double a = -2 * kPi * i / 8;
        fixture->AddPoint(float(std::cos(a)), float(std::sin(a)));
    }
    EXPECT_EQ(fixture->points.size(), 8u);
    // The list length tells the two refusals apart: a badly ordered point is kept, one over the
    // limit is not.
    EXPECT_FALSE(fixture->AddPoint(0, 0));
    EXPECT_EQ(fixture->points.size(), 8u);
}

TEST_F(PhysicsTest, BodyOperationsAndTheirVariables) {
    GameObject* obj = MakeObject();
    room->speed = 30;
    MakeWorld(0.1f, 0, 0);
    Instance* inst = Body(obj, 100, 100, Box(10, 10, 1));
    b2Body* body = inst->cold->physics_object->body;
    // At 0.1 metres a pixel, 3 m/s is 30 pixels a second, and at 30 frames a second that is 1
    // pixel a frame. The whole speed is 5 m/s, so 50 / 30 = 1.6667.
    body->SetLinearVelocity(b2Vec2(3, 4));
    EXPECT_NEAR(Get("phy_linear_velocity_x", inst), 30, 1e-4);
    EXPECT_NEAR(Get("phy_speed_x", inst), 1, 1e-5);
    EXPECT_NEAR(Get("phy_speed", inst), 1.6667, 1e-4);
    EXPECT_EQ(Get("phy_dynamic", inst), 1);

    // Switches count as on only above 0.5, so exactly 0.5 still reads back as 0.
    Set("phy_bullet", inst, 0.5);
    EXPECT_EQ(Get("phy_bullet", inst), 0);
    Set("phy_bullet", inst, 0.51);
    EXPECT_EQ(Get("phy_bullet", inst), 1);

    body->SetAwake(false);
    EXPECT_EQ(Get("phy_sleeping", inst), 1);
    // Turning the body keeps its position and wakes it; the sleeping flag set just above must have
    // cleared by the last check.
    Set("phy_rotation", inst, 90);
    EXPECT_NEAR(Get("phy_rotation", inst), 90, 1e-4);
    EXPECT_NEAR(Get("phy_position_x", inst), 100, 1e-4);
    EXPECT_EQ(Get("phy_sleeping", inst), 0);

    // A static body given a speed becomes kinematic.
    Instance* still = Body(obj, 0, 0, Box(5, 5));
    // Box2D ignores a velocity given to a static body, so the type has to change first. 2 pixels a
    // frame is 6 m/s here, and one frame of 1/30 s moves it 0.2 m, or 2 pixels.
    Set("phy_speed_x", still, 2);
    EXPECT_EQ(Get("phy_kinematic", still), 1);
    Step();
    EXPECT_NEAR(still->x, 2, 1e-3);
    // The previous position is the one from before the step, so it stays 0 while x has moved to 2.
    EXPECT_NEAR(Get("phy_position_xprevious", still), 0, 1e-4);

    // Without a body every variable fails; without a world the pixel ones do.
    Instance* bare = Add(obj, 0, 0);
    int32_t n = 0;
    const PhysicsVariableRow* rows = Physics_VariableRows(&n);
    // The table's size is pinned, so adding or removing a phy_ variable means changing this
    // number.
    EXPECT_EQ(n, 28);
    for (int32_t i = 0; i < n; ++i) {
        // The phy_col names answer from the collision event being run and not from the body, so
        // they are left out of this check.
        if (std::string(rows[i].name).rfind("phy_col", 0) == 0) continue;
        EXPECT_TRUE(std::isnan(Get(rows[i].name, bare))) << rows[i].name;
    }
    PhysicsWorld* world = room->physicsWorld;
    // Only the room's pointer is cleared. The world and its bodies live on, so rotation and mass
    // can still be read, while a position needs the world's scale to become pixels.
    room->physicsWorld = nullptr;
    EXPECT_NEAR(Get("phy_rotation", inst), 90, 1e-4);
    EXPECT_EQ(Get("phy_mass", inst), body->GetMass());
    EXPECT_TRUE(std::isnan(Get("phy_position_x", inst)));
    room->physicsWorld = world;
}

TEST_F(PhysicsTest, JointValuesByKind) {
    GameObject* obj = MakeObject();
    // One metre a pixel and no gravity, so lengths and anchors read back as the numbers passed in.
    MakeWorld(1.0f, 0, 0);
    Instance* a = Body(obj, 0, 0, Box(1, 1, 1));
    Instance* b = Body(obj, 4, 0, Box(1, 1, 1));
    double id = double(a->id), jd = double(b->id);
    // After the anchor come the limits in degrees, the limit switch, the greatest torque 5, the
    // motor speed 2 and the motor switch. Torque comes before speed, which is easy to swap.
    double revolute = Call("physics_joint_revolute_create", {id, jd, 2, 0, -45, 30, 1, 5, 2, 1, 0});
    double prismatic = Call("physics_joint_prismatic_create", {id, jd, 2, 0, 1, 0, -1, 3, 1, 7, 0.5, 0, 0});
    double distance = Call("physics_joint_distance_create", {id, jd, 0, 0, 4, 0, 0});
    // The ground points are room positions but the body anchors are relative to each body. Body b
    // at (4, 0) hangs from (4, -6), so its rope is 6 long; an anchor at the room's (0, 0) would
    // give about 7.2.
    double pulley = Call("physics_joint_pulley_create", {id, jd, 0, -5, 4, -6, 0, 0, 0, 0, 1, 10, 10, 0});
    ASSERT_GE(revolute, 1);
    ASSERT_GE(prismatic, 1);
    ASSERT_GE(distance, 1);
    ASSERT_GE(pulley, 1);
    auto get = [&](double joint, int kind) { return Call("physics_joint_get_value", {joint, double(kind)}); };
    struct Case {
        double* joint;
        int kind;
        double expected;
    };
    // One number can serve several joint kinds: 15 is the distance joint's length and also the
    // pulley's first rope. A number that does not apply to the joint, or that no joint knows,
    // reads as 0.
    const Case cases[] = {
        {&revolute, 0, 2},      {&revolute, 1, 0},      {&revolute, 2, 2},    {&distance, 2, 4},
        {&revolute, 7, 2},      {&revolute, 8, 0},      {&revolute, 19, -45}, {&revolute, 20, 30},
        {&revolute, 21, 1},     {&revolute, 11, 0},     {&prismatic, 7, 0.5}, {&prismatic, 11, 0},
        {&prismatic, 12, 0},    {&prismatic, 8, 0},     {&distance, 15, 4},   {&distance, 16, 0},
        {&distance, 17, 0},     {&distance, 18, 0},     {&pulley, 15, 5},     {&pulley, 16, 6},
        {&pulley, 19, 0},       {&revolute, 22, 0},     {&revolute, -1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(get(*c.joint, c.kind), c.expected, 1e-4) << *c.joint << " kind " << c.kind;
    EXPECT_NEAR(get(revolute, 4), 0, 1e-4);

    // Set, then read back.
    const Case sets[] = {{&revolute, 7, -3}, {&revolute, 19, -10}, {&revolute, 20, 50}, {&revolute, 21, 0},
                         {&prismatic, 7, 2}, {&distance, 15, 6},   {&distance, 17, 0.3}, {&distance, 18, 4}};
    // Order matters for the revolute limits, since each new one is held against the other as it
    // then stands: -10 is below 30, then 50 is above -10.
    for (const Case& c : sets) {
        Call("physics_joint_set_value", {*c.joint, double(c.kind), c.expected});
        EXPECT_NEAR(get(*c.joint, c.kind), c.expected, 1e-4) << *c.joint << " kind " << c.kind;
    }
    Call("physics_joint_set_value", {revolute, 10, 9});
    // Reads the torque from the Box2D joint itself, so the check shows that the value got through
    // to it.
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(PhysicsJoint::Find(int32_t(revolute))->joint)->GetMaxMotorTorque(), 9);
    // Not for that kind: nothing changes.
    Call("physics_joint_set_value", {distance, 19, 5});
    EXPECT_EQ(get(distance, 19), 0);

    double gear = Call("physics_joint_gear_create", {id, jd, revolute, prismatic, 2});
    EXPECT_GE(gear, 1);
    // Box2D's gear can only couple revolute and prismatic joints, so a distance joint is turned
    // down before it gets there.
    EXPECT_EQ(Call("physics_joint_gear_create", {id, jd, revolute, distance, 2}), -1);
    // Deleting a joint under a gear takes the gear too.
    Call("physics_joint_delete", {revolute});
    // A gear holds pointers to the two joints it couples, so it cannot outlive either of them. Its
    // old number must now be reported as unknown.
    TakeErrors();
    Call("physics_joint_get_value", {gear, 0});
    EXPECT_NE(TakeErrors().find("A joint does not exist"), std::string::npos);
    // A destroyed body takes its joints.
    Room_DeleteInstance(room, a);
    EXPECT_EQ(PhysicsJoint::Find(int32_t(prismatic)), nullptr);
    // Box2D destroys the joints on a body along with it, so the engine's own list has to drop them
    // at the same time. The prismatic, distance and pulley joints all hung on this body.
    EXPECT_TRUE(Physics_Joints().empty());
}

TEST_F(PhysicsTest, BuiltinMessages) {
    GameObject* obj = MakeObject();
    Instance* plain = Add(obj, 0, 0);
    struct Case {
        bool world;
        const char* builtin;
        std::vector<double> args;
        bool self;
        const char* message;
    };
    const Case cases[] = {
        {false, "physics_world_gravity", {0, 1}, false, "The current room does not have a physics world representation"},
        {false, "physics_pause_enable", {1}, false,
         "physics_pause_enable() The current room does not have a physics world representation"},
        {false, "physics_fixture_bind", {1, -3}, false, "Cannot bind a fixture if no physics world exists for the current room"},
        {true, "physics_fixture_set_density", {999, 1}, false, "The physics fixture does not exist"},
        {true, "physics_fixture_bind", {999, -3}, false, "The physics fixture does not exist"},
        {true, "physics_apply_force", {0, 0, 1, 1}, true, "The instance does not have an associated physics representation"},
        {true, "physics_get_friction", {0}, true, "The instance does not have an associated physics representation"},
        {true, "physics_joint_revolute_create", {-1, 123456, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true,
         "Unable to find instance: 123456"},
        {true, "physics_joint_distance_create", {-1, -1, 0, 0, 0, 0, 0}, true,
         "physics_joint_distance_create: An instance does not have an associated physics representation"},
        {true, "physics_joint_enable_motor", {77, 1}, false, "A joint does not exist"},
        {true, "physics_remove_fixture", {-3, 0}, false, ""},
        {true, "physics_fixture_add_point", {0, 1, 1}, false, "The physics fixture does not exist"},
    };
    for (const Case& c : cases) {
        // The world stays once it is made, so the cases that expect none must come first in the
        // table.
        if (c.world && room->physicsWorld == nullptr) {
            MakeWorld();
            Call("physics_fixture_create", {});
        }
        TakeErrors();
        Call(c.builtin, c.args, c.self ? plain : nullptr);
        std::string text = TakeErrors();
        // An empty message means the call must say nothing. It needs its own branch because
        // searching for an empty string succeeds in any text.
        if (*c.message == 0) EXPECT_EQ(text, "") << c.builtin;
        else EXPECT_NE(text.find(c.message), std::string::npos) << c.builtin << ": " << text;
    }
    // This fixture exists but is a box, so the complaint is about its shape and not about a
    // missing fixture.
    int32_t box = Box(2, 2);
    Call("physics_fixture_add_point", {double(box), 1, 1});
    EXPECT_NE(TakeErrors().find("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"),
              std::string::npos);
}

// Each would trip one of Box2D's assertions, which end the process.
TEST_F(PhysicsTest, ValuesBox2DCannotTakeAreReportedNotPassedOn) {
    GameObject* obj = MakeObject();
    MakeWorld(0.1f, 0, 10);
    Instance* a = Body(obj, 0, 0, Box(5, 5, 1));
    Instance* b = Body(obj, 50, 0, Box(5, 5, 1));
    double ia = a->id, ib = b->id;
    // Stays without a shape while the setters below are refused; the polygon cases further down
    // reuse it.
    int32_t f = int32_t(Call("physics_fixture_create", {}));
    double fd = f;
    struct Case {
        const char* builtin;
        std::vector<double> args;
        bool self;
    };
    // 1e39 is a finite double but lies above the largest float, about 3.4e38, so values must be
    // checked as floats. The mass case fails because Box2D subtracts mass times squared distance
    // from the inertia: even in metres that is 0.5 - 1 * (10 * 10 + 10 * 10), below zero. Others
    // join a body to itself, give limits the wrong way round, an axis with no direction or a
    // pulley ratio of 0.
    const Case cases[] = {
        {"physics_fixture_set_density", {fd, -1}, false},
        {"physics_fixture_set_density", {fd, NAN}, false},
        {"physics_fixture_set_linear_damping", {fd, -0.5}, false},
        {"physics_fixture_set_angular_damping", {fd, -0.5}, false},
        {"physics_fixture_set_friction", {fd, -1}, false},
        {"physics_fixture_set_box_shape", {fd, 0, 5}, false},
        {"physics_fixture_set_box_shape", {fd, -5, -5}, false},
        {"physics_fixture_set_circle_shape", {fd, -1}, false},
        {"physics_fixture_set_edge_shape", {fd, 1, 1, 1, 1}, false},
        {"physics_fixture_set_edge_shape", {fd, 0, 0, INFINITY, 1}, false},
        {"physics_world_gravity", {NAN, 0}, false},
        {"physics_world_create", {0}, false},
        {"physics_world_create", {-1}, false},
        {"physics_apply_force", {0, 0, NAN, 0}, true},
        {"physics_apply_impulse", {INFINITY, 0, 1, 0}, true},
        {"physics_apply_torque", {NAN}, true},
        {"physics_apply_force", {0, 0, 1e39, 0}, true}, // finite, but no float
        {"physics_apply_torque", {-1e300}, true},
        {"physics_world_gravity", {0, 1e39}, false},
        {"physics_mass_properties", {1, 100, 100, 0.5}, true},
        {"physics_mass_properties", {NAN, 0, 0, 1}, true},
        {"physics_set_density", {0, -2}, true},
        {"physics_set_friction", {0, -2}, true},
        {"physics_test_overlap", {NAN, 0, 0, -3}, true},
        {"physics_joint_distance_create", {ia, ia, 0, 0, 1, 1, 0}, false},
        {"physics_joint_revolute_create", {ia, ib, 0, 0, 30, -30, 1, 0, 0, 0, 0}, false},
        {"physics_joint_revolute_create", {ia, ib, NAN, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"physics_joint_revolute_create", {ia, ib, 0, 0, 0, 0, 0, -1, 0, 0, 0}, false},
        {"physics_joint_prismatic_create", {ia, ib, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, false},
        {"physics_joint_prismatic_create", {ia, ib, 0, 0, 1, 0, 5, -5, 1, 0, 0, 0, 0}, false},
        {"physics_joint_pulley_create", {ia, ib, 0, -50, 50, -50, 0, 0, 0, 0, 0, 10, 10, 0}, false},
        {"physics_joint_pulley_create", {ia, ib, 0, 0, 50, -50, 0, 0, 0, 0, 1, 10, 10, 0}, false},
    };
    for (const Case& c : cases) {
        TakeErrors();
        Call(c.builtin, c.args, c.self ? a : nullptr);
        // Any message will do. Getting here at all shows that no assertion ended the process.
        EXPECT_NE(TakeErrors(), "") << c.builtin;
    }
    // The damping and speed variables refuse the same way.
    for (const char* name : {"phy_linear_damping", "phy_angular_damping"}) {
        Set(name, a, -1);
        EXPECT_NE(TakeErrors(), "") << name;
        EXPECT_EQ(Get(name, a), 0) << name;
    }
    Set("phy_position_x", a, NAN);
    EXPECT_NE(TakeErrors(), "");
    double revolute = Call("physics_joint_revolute_create", {ia, ib, 0, 0, -10, 10, 1, 0, 0, 0, 0});
    ASSERT_GE(revolute, 1);
    Call("physics_joint_set_value", {revolute, 19, 20}); // above the upper limit
    EXPECT_NE(TakeErrors(), "");
    // A refused limit leaves the old one in place.
    EXPECT_NEAR(Call("physics_joint_get_value", {revolute, 19}), -10, 1e-4);
    Call("physics_joint_gear_create", {ia, ib, revolute, revolute, 1});
    EXPECT_NE(TakeErrors(), "");

    // Polygons: too few points, points welded together, no area.
    struct Polygon {
        std::vector<b2Vec2> points;
    };
    // The last set has three points, but they lie 0.0001 apart, closer than Box2D keeps vertices
    // separate, so too few are left for a polygon.
    const Polygon polygons[] = {{{}}, {{{0, 0}, {1, 0}}}, {{{0, 0}, {0.0001f, 0}, {0.0001f, 0.0001f}}}};
    for (const Polygon& p : polygons) {
        PhysicsFixture* fixture = PhysicsFixture::Find(f);
        fixture->SetPolygon();
        // Written straight into the list, past the checks made when a point is added, so the bind
        // itself has to catch them.
        fixture->points = p.points;
        Instance* c = Add(obj, 200, 200);
        TakeErrors();
        EXPECT_EQ(Call("physics_fixture_bind", {fd, double(c->id)}), -1);
        EXPECT_NE(TakeErrors(), "");
        // A refused bind must not leave a half-made body on the instance.
        EXPECT_EQ(c->cold->physics_object, nullptr);
    }
    // Small shapes far from the body's origin: Box2D asserts an inertia about
    // the centre of mass above 0, which the parallel-axis term can leave at
    // nothing. Each binds with inertia, or is refused; freeing its rotation
    // and changing its density stay safe too.
    for (float distance : {10.0f, 1e3f, 3e4f, 1e6f}) {
        // Floats near 1e6 are 0.0625 apart, so adding a side of 0.003 changes nothing and all four
        // corners fall together.
        for (float side : {1.0f, 0.05f, 0.003f}) {
            SCOPED_TRACE(std::to_string(distance) + " " + std::to_string(side));
            PhysicsFixture* fixture = PhysicsFixture::Find(f);
            fixture->SetPolygon();
            fixture->points = {{distance, distance}, {distance + side, distance}, {distance + side, distance + side},
                               {distance, distance + side}};
            fixture->density = 1;
            Instance* c = Add(obj, 200, 200);
            TakeErrors();
            // Either outcome is accepted, but a refusal has to come with a message.
            if (Call("physics_fixture_bind", {fd, double(c->id)}) < 0) {
                EXPECT_NE(TakeErrors(), "");
                continue;
            }
            b2Body* body = c->cold->physics_object->body;
            EXPECT_GT(body->GetInertia(), 0.0f);
            // Fixing and freeing the rotation makes Box2D work the mass and inertia out again,
            // which is another chance for the inertia to reach zero.
            Set("phy_fixed_rotation", c, 1);
            Set("phy_fixed_rotation", c, 0);
            Call("physics_set_density", {0, 1e-3}, c);
            Call("physics_set_density", {0, 50}, c);
            // A body may end with its rotation fixed, since Box2D needs no inertia for one that
            // cannot turn.
            EXPECT_TRUE(body->IsFixedRotation() || body->GetInertia() > 0.0f);
        }
    }
    PhysicsFixture::Find(f)->density = 0;

    // A position Box2D cannot hold.
    Instance* far = Add(obj, NAN, 0);
    // The fixture is sound, so the instance's position is the only reason to refuse.
    EXPECT_EQ(Call("physics_fixture_bind", {double(Box(5, 5, 1)), double(far->id)}), -1);
    EXPECT_NE(TakeErrors(), "");

    // The world still steps.
    Step();
    // A NaN or infinity that had slipped through to this body would show up here once gravity
    // moves it.
    EXPECT_TRUE(std::isfinite(a->y));
}

} // namespace
