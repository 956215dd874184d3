// Debug drawing of the physics world and of one body, on the recording device.
#include <cmath>
#include <map>

#include "function/Function_Physics.h"
#include "graphics/DrawTestSupport.h"
#include "object/Object_Instance.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"

using namespace drawtest;

namespace {

// Engine colours as the device gets them (alpha 255 on top).
constexpr uint32_t kStatic = 0xFF80E680;  // 0.5, 0.9, 0.5
constexpr uint32_t kDynamic = 0xFFE6B3B3; // 0.9, 0.7, 0.7
constexpr uint32_t kJoint = 0xFF666666;   // the distance joint's line, 0.4
constexpr uint32_t kRest = 0xFFB3B3B3;    // its rest-length marker, 0.7
constexpr uint32_t kAabb = 0xFFE64CE6;    // 0.9, 0.3, 0.9
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

struct Point {
    float x, y;
};

// Ten pixels a metre: a static box of half size 1 x 0.5 at (2, 3) metres, a
// dynamic circle of radius 1 at (6, 3), a distance joint between the centres.
class PhysicsDebugDraw : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        InitPhysicsFunctions();
        room = new Room();
        Instance_SetCurrentRoom(room);
        world = Physics_CreateWorld(0.1f, 30, 0, 0);
        room->physicsWorld = world;
        b2World* w = world->world;

        b2BodyDef def;
        def.position.Set(2, 3);
        box = w->CreateBody(&def);
        b2PolygonShape rect;
        rect.SetAsBox(1, 0.5f);
        box->CreateFixture(&rect, 0);

        def.type = b2_dynamicBody;
        def.position.Set(6, 3);
        circle = w->CreateBody(&def);
        b2CircleShape round;
        round.m_radius = 1;
        circle->CreateFixture(&round, 1);

        b2DistanceJointDef joint;
        joint.Initialize(box, circle, box->GetPosition(), circle->GetPosition());
        w->CreateJoint(&joint);
        Device()->draws.clear();
    }
    void TearDown() override {
        Instance_SetCurrentRoom(nullptr);
        delete world;
        room->physicsWorld = nullptr;
        delete room;
        Physics_Shutdown();
        DrawFixture::TearDown();
    }

    // The vertices drawn since the last call, joined by primitive type.
    std::map<uint32_t, std::vector<Vertex2D>> ByType() {
        std::map<uint32_t, std::vector<Vertex2D>> out;
        for (const Shape& s : Drawn()) out[s.type].insert(out[s.type].end(), s.v.begin(), s.v.end());
        return out;
    }

    static void ExpectAt(const Vertex2D& v, Point p, uint32_t colour, const char* what) {
        EXPECT_NEAR(v.x, p.x, 1e-3) << what;
        EXPECT_NEAR(v.y, p.y, 1e-3) << what;
        EXPECT_EQ(v.colour, colour) << what;
    }

    Room* room = nullptr;
    PhysicsWorld* world = nullptr;
    b2Body* box = nullptr;
    b2Body* circle = nullptr;
};

TEST_F(PhysicsDebugDraw, EachFlagDrawsItsPartOfTheWorld) {
    struct Case {
        int32_t flags;
        size_t triangles, lines, points; // vertex counts
    } cases[] = {
        {0, 0, 0, 0},
        {1, 6 + 24 * 3, 0, 0},   // box fan and filled circle
        {2, 0, 2, 1},            // joint line and its rest marker
        {3, 6 + 24 * 3, 2, 1},
        {4, 0, 2 * 2 * 2, 0},    // two axes per body
        {8, 0, 2 * 4 * 2, 0},    // a box outline per fixture
        {16, 0, 0, 0},           // no oriented boxes
        {32, 0, 0, 0},           // no core shapes
        {64, 0, 0, 0},           // no pairs from this Box2D
        {256 + 2, 0, 2, 1},      // only the low byte counts
    };
    for (const Case& c : cases) {
        world->DrawDebug(c.flags);
        auto drawn = ByType();
        EXPECT_EQ(drawn[D3DPT_TRIANGLELIST].size(), c.triangles) << c.flags;
        EXPECT_EQ(drawn[D3DPT_LINELIST].size(), c.lines) << c.flags;
        EXPECT_EQ(drawn[D3DPT_POINTLIST].size(), c.points) << c.flags;
        world->world->DebugDraw(); // the flags were put back
        EXPECT_TRUE(Drawn().empty()) << c.flags;
    }
}

TEST_F(PhysicsDebugDraw, ShapesJointsCentresAndBoxesSitInPixelsWithTheirColours) {
    world->DrawDebug(PHYSICS_DEBUG_SHAPES);
    auto tri = ByType()[D3DPT_TRIANGLELIST];
    ASSERT_EQ(tri.size(), 78u);
    // Newest body first: the circle, then the box's fan.
    const Point fan[6] = {{10, 25}, {30, 25}, {30, 35}, {10, 25}, {30, 35}, {10, 35}};
    for (int i = 0; i < 6; ++i) ExpectAt(tri[72 + i], fan[i], kStatic, "box");
    float left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (size_t i = 0; i < 72; ++i) {
        EXPECT_EQ(tri[i].colour, kDynamic);
        left = std::min(left, tri[i].x), right = std::max(right, tri[i].x);
        top = std::min(top, tri[i].y), bottom = std::max(bottom, tri[i].y);
    }
    EXPECT_NEAR(left, 50, 1e-3);
    EXPECT_NEAR(right, 70, 1e-3);
    EXPECT_NEAR(top, 20, 1e-3);
    EXPECT_NEAR(bottom, 40, 1e-3);

    // Lines and points carry the one-pixel offset.
    world->DrawDebug(PHYSICS_DEBUG_JOINTS);
    auto joint = ByType();
    ASSERT_EQ(joint[D3DPT_LINELIST].size(), 2u);
    ExpectAt(joint[D3DPT_LINELIST][0], {21, 31}, kJoint, "anchor a");
    ExpectAt(joint[D3DPT_LINELIST][1], {61, 31}, kJoint, "anchor b");
    ExpectAt(joint[D3DPT_POINTLIST].at(0), {61, 31}, kRest, "rest length");

    // The circle's axes 0.4 m long, then the box's.
    world->DrawDebug(PHYSICS_DEBUG_COMS);
    auto axes = ByType()[D3DPT_LINELIST];
    ASSERT_EQ(axes.size(), 8u);
    ExpectAt(axes[0], {61, 31}, kRed, "x axis from");
    ExpectAt(axes[1], {65, 31}, kRed, "x axis to");
    ExpectAt(axes[3], {61, 35}, kBlue, "y axis to");
    ExpectAt(axes[5], {25, 31}, kRed, "box x axis to");

    // The broad phase's boxes: the shape's bounds (a polygon's skin included)
    // widened by Box2D's 0.1 m margin.
    world->DrawDebug(PHYSICS_DEBUG_AABB);
    auto boxes = ByType()[D3DPT_LINELIST];
    ASSERT_EQ(boxes.size(), 16u);
    float skin = b2_polygonRadius * 10;
    ExpectAt(boxes[0], {49 + 1, 19 + 1}, kAabb, "circle lower");
    ExpectAt(boxes[2], {71 + 1, 19 + 1}, kAabb, "circle lower right");
    ExpectAt(boxes[8], {9 - skin + 1, 24 - skin + 1}, kAabb, "box lower");
    ExpectAt(boxes[12], {31 + skin + 1, 36 + skin + 1}, kAabb, "box upper");
}

TEST_F(PhysicsDebugDraw, FullChannelsStayFullInsteadOfWrapping) {
    world->debugRender.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), b2Color(1, 0, 0));
    auto line = ByType()[D3DPT_LINELIST];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].colour, kRed);
}

TEST_F(PhysicsDebugDraw, BuiltinTruncatesTheFlagsTowardZero) {
    Call("physics_world_draw_debug", {1.9}); // shapes only, not joints
    auto drawn = ByType();
    EXPECT_EQ(drawn[D3DPT_TRIANGLELIST].size(), 78u);
    EXPECT_TRUE(drawn[D3DPT_LINELIST].empty());
}

TEST_F(PhysicsDebugDraw, BuiltinDrawsSelfsBodyAtTheWorldsScale) {
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("physics_draw_debug", &id));
    auto call = [&](Instance* self) {
        Value result{VALUE_REAL, nullptr, 0};
        Code_Function_Get(id)->handler(&result, self, nullptr, 0, nullptr);
        return ByType()[D3DPT_LINELIST].size();
    };
    Instance inst(0, 0, 100001, -1, false);
    EXPECT_EQ(call(&inst), 0u); // no body: nothing, quietly
    PhysicsObject boxObject(world, box, 0, 0, -1);
    inst.cold->physics_object = &boxObject;
    EXPECT_EQ(call(&inst), 4u * 2 + 2);
    room->physicsWorld = nullptr;
    EXPECT_EQ(call(&inst), 0u);
    room->physicsWorld = world;
    inst.cold->physics_object = nullptr;
}

// A body's own outline: drawing colour, body transform, pixel scale.
TEST_F(PhysicsDebugDraw, BodyOutlineFollowsItsTransformInTheDrawingColour) {
    constexpr uint32_t kGreen = 0x00FF00, kDeviceGreen = 0xFF00FF00;
    Draw_SetColour(kGreen);
    PhysicsObject boxObject(world, box, 0, 0, -1);
    box->SetTransform(box->GetPosition(), b2_pi / 2);
    boxObject.DrawDebug(10);
    auto lines = ByType()[D3DPT_LINELIST];
    ASSERT_EQ(lines.size(), 4u * 2 + 2); // four sides and the joint
    // (-1, -0.5) turned a quarter: (0.5, -1) from the centre.
    ExpectAt(lines[0], {25 + 1, 20 + 1}, kDeviceGreen, "first corner");
    ExpectAt(lines[7], {25 + 1, 20 + 1}, kDeviceGreen, "closed");
    ExpectAt(lines[8], {21, 31}, kDeviceGreen, "joint");
    ExpectAt(lines[9], {61, 31}, kDeviceGreen, "joint");

    PhysicsObject circleObject(world, circle, 0, 0, -1);
    circleObject.DrawDebug(10);
    auto drawn = ByType();
    ASSERT_EQ(drawn[D3DPT_LINESTRIP].size(), 25u);
    ExpectAt(drawn[D3DPT_LINESTRIP][0], {70, 30}, kDeviceGreen, "circle");
    EXPECT_EQ(drawn[D3DPT_LINELIST].size(), 2u);
}

// Each joint kind's marks on body a (the box, at 20, 30 pixels).
TEST_F(PhysicsDebugDraw, BodyOutlineMarksEachJointKind) {
    b2World* w = world->world;
    w->DestroyJoint(w->GetJointList());
    PhysicsObject boxObject(world, box, 0, 0, -1);
    auto shapeLines = [&] {
        boxObject.DrawDebug(10);
        return ByType()[D3DPT_LINELIST];
    };
    ASSERT_EQ(shapeLines().size(), 8u);

    b2RevoluteJointDef revolute;
    revolute.Initialize(box, circle, b2Vec2(4, 3));
    b2Joint* r = w->CreateJoint(&revolute);
    auto x = shapeLines();
    ASSERT_EQ(x.size(), 8u + 4);
    ExpectAt(x[8], {40 - 2 + 1, 30 - 2 + 1}, 0xFF000000, "X");
    ExpectAt(x[11], {40 - 2 + 1, 30 + 2 + 1}, 0xFF000000, "X");

    b2PrismaticJointDef prismatic;
    prismatic.Initialize(box, circle, b2Vec2(4, 3), b2Vec2(1, 0));
    b2Joint* p = w->CreateJoint(&prismatic);
    b2GearJointDef gear;
    gear.bodyA = box, gear.bodyB = circle, gear.joint1 = r, gear.joint2 = p;
    w->CreateJoint(&gear); // nothing
    auto withPrismatic = shapeLines();
    ASSERT_EQ(withPrismatic.size(), 8u + 4 + 2);

    b2PulleyJointDef pulley;
    pulley.Initialize(box, circle, b2Vec2(2, 0), b2Vec2(6, 0), box->GetPosition(), circle->GetPosition(), 1);
    w->CreateJoint(&pulley);
    auto all = shapeLines();
    ASSERT_EQ(all.size(), 8u + 4 + 2 + 4); // newest joint first
    ExpectAt(all[8], {21, 31}, 0xFF000000, "anchor");
    ExpectAt(all[9], {21, 1}, 0xFF000000, "own ground");
    ExpectAt(all[11], {61, 1}, 0xFF000000, "other ground");
}

} // namespace
