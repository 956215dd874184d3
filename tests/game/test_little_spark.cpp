// The little spark: round a lone block clockwise and round the inside of a
// closed room anticlockwise, a pixel a step, its mask always by the
// surface; still in open air; the hero's touch, the hero's projectiles and
// a bumped block; gone by the room's top edge. And the lights the glowing
// hazards carry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HazardTouchKit.h"

namespace {

struct Box {
    double left, top, right, bottom;
};

// The headings it keeps for 8 steps or more, in the order it takes them.
std::vector<double> Sides(CHazardRoom& room, Instance* spark, int32_t steps, const Box& surface, bool inside) {
    std::vector<double> sides;
    double heading = -1;
    int32_t run = 0;
    for (int32_t i = 0; i < steps; ++i) {
        const double x = Var(spark, kv_x), y = Var(spark, kv_y);
        room.Step();
        const double dx = Var(spark, kv_x) - x, dy = Var(spark, kv_y) - y;
        EXPECT_EQ(std::fabs(dx) + std::fabs(dy), 1) << "a pixel a step, along one axis, step " << i;
        // Its mask grown by a pixel meets the surface: it never lets go. At an
        // inner corner it works round diagonally, a pixel further off.
        const double grow = inside ? 2 : 1;
        const double l = Var(spark, kv_bbox_left) - grow, t = Var(spark, kv_bbox_top) - grow;
        const double r = Var(spark, kv_bbox_right) + grow, b = Var(spark, kv_bbox_bottom) + grow;
        const bool meets = inside ? l <= surface.left || t <= surface.top || r >= surface.right || b >= surface.bottom
                                  : l <= surface.right && r >= surface.left && t <= surface.bottom && b >= surface.top;
        EXPECT_TRUE(meets) << "off the surface at step " << i << ", (" << Var(spark, kv_x) << ", " << Var(spark, kv_y)
                           << ")";
        const double now = Var(spark, kv_direction);
        run = now == heading ? run + 1 : 1;
        heading = now;
        if (run == 8 && (sides.empty() || sides.back() != now)) sides.push_back(now);
    }
    return sides;
}

// On top of a lone block it goes right along the top, down the right side,
// left underneath and up the left side, for ever, the same lap each time.
TEST(LittleSpark, CirclesALoneBlockClockwise) {
    std::vector<std::string> rows = HazardField(20, 12);
    rows[6][10] = '#';
    rows[5][10] = 's';
    CHazardRoom room(rows, {{'s', "obj_littlespark"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spark = room.First("obj_littlespark");
    EXPECT_EQ(Var(spark, kv_x), 162) << "nudged onto the block";
    EXPECT_EQ(Var(spark, kv_y), 82);
    room.Step(2);
    EXPECT_EQ(Var(spark, kv_hspeed), 1);
    EXPECT_EQ(Var(spark, kv_vspeed), 0);
    const std::vector<double> sides = Sides(room, spark, 300, {160, 96, 175, 111}, false);
    const std::vector<double> clockwise = {0, 270, 180, 90, 0, 270, 180, 90};
    ASSERT_GE(sides.size(), 5u);
    for (size_t i = 0; i < sides.size() && i < clockwise.size(); ++i) EXPECT_EQ(sides[i], clockwise[i]) << i;
    // Its lap: once round, it is where it was, and so lap after lap.
    const double x0 = Var(spark, kv_x), y0 = Var(spark, kv_y);
    int32_t lap = 0;
    for (int32_t i = 1; i <= 400 && lap == 0; ++i) {
        room.Step();
        if (Var(spark, kv_x) == x0 && Var(spark, kv_y) == y0) lap = i;
    }
    ASSERT_GT(lap, 0);
    room.Step(3 * lap);
    EXPECT_EQ(Var(spark, kv_x), x0);
    EXPECT_EQ(Var(spark, kv_y), y0);
}

// On the floor of a closed room it goes right, up the right wall, left along
// the ceiling and down the left wall: anticlockwise, working round each
// inner corner.
TEST(LittleSpark, RunsRoundTheInsideOfAClosedRoomAnticlockwise) {
    std::vector<std::string> rows(10, std::string(14, '#'));
    for (size_t r = 1; r < 9; ++r)
        for (size_t c = 1; c < 13; ++c) rows[r][c] = '.';
    rows[1][1] = 'p';
    rows[8][4] = 's';
    CHazardRoom room(rows, {{'s', "obj_littlespark"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spark = room.First("obj_littlespark");
    room.Step(2);
    EXPECT_EQ(Var(spark, kv_hspeed), 1);
    const std::vector<double> sides = Sides(room, spark, 600, {15, 15, 208, 144}, true);
    const std::vector<double> anticlockwise = {0, 90, 180, 270, 0, 90, 180, 270};
    ASSERT_GE(sides.size(), 5u);
    for (size_t i = 0; i < sides.size() && i < anticlockwise.size(); ++i) EXPECT_EQ(sides[i], anticlockwise[i]) << i;
    EXPECT_GE(Var(spark, kv_bbox_left), 14);
    EXPECT_LE(Var(spark, kv_bbox_right), 209);
}

// With no surface about it never moves.
TEST(LittleSpark, InOpenAirItStaysPut) {
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spark = room.Make("obj_littlespark", 160, 64);
    room.Step(100);
    EXPECT_EQ(Var(spark, kv_x), 162);
    EXPECT_EQ(Var(spark, kv_y), 66);
    EXPECT_EQ(Var(spark, kv_speed), 0);
}

// It cannot be stomped: a spin jump bounces off it, whatever the shoe, any
// other touch hurts a hero who can be hurt; star power makes the touch
// harmless.
TEST(LittleSpark, TheHeroTouch) {
    const TouchCase cases[] = {
        {"side", 10, -8, {}, Touch::kHurt},
        {"side, invincible", 10, -8, {.invincible = 1}, Touch::kNothing},
        {"plain stomp", 0, -28, {}, Touch::kHurt},
        {"spin", 0, -28, {.stompstyle = 1}, Touch::kBounce},
        {"spin in the shoe", 0, -28, {.stompstyle = 1}, Touch::kBounce, 2},
        {"star power", 10, -8, {}, Touch::kNothing, 0, true},
    };
    for (const char* name : {"obj_littlespark", "obj_crindle_bounce"}) {
        for (const TouchCase& c : cases) {
            SCOPED_TRACE(testing::Message() << name << ": " << c.what);
            CHazardRoom room(HazardField(20, 12));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            Instance* hazard = room.Make(name, 160, 64);
            SetVar(hazard, kv_hspeed, 0);
            SetVar(hazard, kv_vspeed, 0);
            EXPECT_EQ(TouchOnce(room, hazard, c), c.outcome);
        }
    }
}

// A hero's projectile bursts on it and it goes on, with no points; a block
// bumped from below under it leaves it alive.
TEST(LittleSpark, ProjectilesAndBlocksPassItBy) {
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spark = room.Make("obj_littlespark", 160, 64);
    const int32_t sparkId = spark->id;
    const int32_t football = room.Make("obj_football", 168, 70)->id;
    room.Make("obj_brick", 162, 80);
    SetVar(room.First("obj_brick"), kv_vspeed, -2);
    room.Step();
    EXPECT_EQ(Instance_FindById(football), nullptr) << "burst";
    EXPECT_NE(Instance_FindById(sparkId), nullptr);
    EXPECT_EQ(room.Count("obj_100pts"), 0u);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
}

// Gone out of the room by its top edge, as by any other.
TEST(LittleSpark, GoneOutOfTheTopOfTheRoom) {
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spark = room.Make("obj_littlespark", 160, -14);
    const int32_t id = spark->id;
    SetVar(spark, kv_vspeed, -1);
    SetVar(spark, kv_alarm, -1, 0);
    room.Step(3);
    EXPECT_EQ(Instance_FindById(id), nullptr);
}

// Each glowing hazard carries its light, made with it: its colour and light
// sprite, following it.
TEST(HazardLights, EachCarriesItsLight) {
    const struct {
        const char* name;
        double colour;
        const char* mask;
    } cases[] = {
        {"obj_littlespark", 65535, "spr_smalldark"}, {"obj_netspark", 65535, "spr_smalldark"},
        {"obj_crindle_bounce", 4235519, "spr_smalldark"}, {"obj_firebar", 255, "spr_smallerdark"},
        {"obj_firebar_large", 255, "spr_smallerdark"},  {"obj_firebarball", 255, "spr_smallerdark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHazardRoom room(HazardField(20, 12));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* hazard = room.Make(c.name, 160, 64);
        Instance* light = Instance_FindById(int32_t(CTheGame::Slot(hazard, KSLOT(ID))));
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->object_index, room.Object("obj_lightsource_attach"));
        EXPECT_EQ(CTheGame::Slot(light, KSLOT(myobj)), hazard->id);
        EXPECT_EQ(Var(light, kv_image_blend), c.colour);
        EXPECT_EQ(CTheGame::Slot(light, KSLOT(lightmask)), room.game.manifest.Find("sprite", c.mask));
        room.Step();
        EXPECT_EQ(Var(light, kv_x), Var(hazard, kv_x));
        EXPECT_EQ(Var(light, kv_y), Var(hazard, kv_y));
    }
}

} // namespace

// A glowing hazard that sleeps while the view is far from it gets its light
// back when the view comes back and it wakes: in a dark room its light
// follows it again. (No hero: the camera stays and the view goes where the
// test puts it.)
TEST(HazardLights, ALightComesBackWhenItsHazardWakes) {
    for (const char* name : {"obj_littlespark", "obj_netspark", "obj_crindle_bounce"}) {
        SCOPED_TRACE(name);
        CTheGame game;
        std::vector<std::string> rows(15, std::string(90, '.'));
        rows[0][0] = 'c';
        rows[0][1] = 'd';
        rows[6][14] = 'h';
        rows[12] = std::string(90, '#');
        game.AddRoom("rmDarkHazard", rows, 16,
                     {{'c', "obj_camera"}, {'d', "obj_darkness"}, {'h', name}, {'#', "obj_solid"}});
        ASSERT_TRUE(game.StartIn("rmDarkHazard")) << game.harness.Error();
        Instance* hazard = game.harness.First(game.manifest.Find("object", name));
        ASSERT_NE(hazard, nullptr);
        const auto light = [&]() -> Instance* {
            for (Instance* l : game.harness.Instances(KR(obj_lightsource_attach)))
                if (CTheGame::Slot(l, KSLOT(myobj)) == hazard->id) return l;
            return nullptr;
        };
        // The view held at x for some steps.
        const auto viewAt = [&](double x) {
            for (int32_t i = 0; i < 6; ++i) {
                SetView(kv_view_xview, x);
                game.harness.Step(1);
            }
        };
        game.harness.Step(2);
        ASSERT_NE(light(), nullptr) << "lit from the start";
        viewAt(1000);
        EXPECT_EQ(light(), nullptr) << "asleep, it gives no light";
        viewAt(0);
        ASSERT_EQ(game.harness.First(game.manifest.Find("object", name)), hazard) << "awake again";
        Instance* l = light();
        ASSERT_NE(l, nullptr) << "its light is back";
        EXPECT_EQ(Var(l, kv_x), Var(hazard, kv_x));
        EXPECT_EQ(Var(l, kv_y), Var(hazard, kv_y));
        EXPECT_EQ(CTheGame::Slot(hazard, KSLOT(ID)), l->id);
        EXPECT_EQ(game.harness.Instances(KR(obj_lightsource_attach)).size(), 1u) << "one light";
    }
}
