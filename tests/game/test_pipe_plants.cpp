// The four pipe plants: the cycle out of the pipe and back, held while the
// hero stands by the pipe; their deaths by a bumped block and the killers;
// their pictures; leaving the room; and frozen away from the view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HazardTestKit.h"
#include "HeroTestKit.h"
#include "PipeTestKit.h"

namespace {

struct Member {
    const char* name;
    bool sideways;
    double out; // its way out of the pipe along its axis
    double closeFrom, closeTo; // the hero is close strictly between x + these
    double pointsX; // the bumped block's 100, from x
    double bodyX, bodyXscale; // the knocked-out body, from x
};
const Member kMembers[] = {
    {"obj_tasquelplant", false, -1, -32, 32, 0, 0, 1},
    {"obj_tasquelplant_down", false, 1, -32, 32, 0, 0, 1},
    {"obj_tasquelplant_right", true, 1, -16, 80, 0, 0, 1},
    {"obj_tasquelplant_left", true, -1, -48, 48, 32, 32, -1},
};
constexpr double kStartX = 240, kStartY = 96;
constexpr double kNear = 1e-4;

// How far the plant is out of its pipe, along its axis.
double OutBy(Instance* plant, const Member& m) {
    return m.sideways ? (Var(plant, kv_x) - Var(plant, kv_xstart)) * m.out
                      : (Var(plant, kv_y) - Var(plant, kv_ystart)) * m.out;
}

// Where a stand-in touches the middle of the plant's mask.
double MiddleX(const Member& m, double x) { return m.sideways ? x + 16 : x; }
double MiddleY(const Member& m, double y) { return m.sideways ? y : y + 16; }

// Each plant is an enemy drawn with its upright or side picture and touched
// through its tall or long mask, which lies over the pipe's mouth from x, y.
TEST(PipePlants, EachIsAnEnemyWithItsPictureAndMask) {
    const struct {
        const Member& member;
        const char* sprite;
        int32_t width, height, xorigin, yorigin;
        double left, top, right, bottom; // the box, from x, y
    } cases[] = {
        {kMembers[0], "spr_tasquelplant", 16, 33, 8, -1, -8, 0, 7, 31},
        {kMembers[1], "spr_tasquelplant", 16, 33, 8, -1, -8, 0, 7, 31},
        {kMembers[2], "spr_tasquelplant_side", 33, 16, 2, 8, 0, -8, 31, 7},
        {kMembers[3], "spr_tasquelplant_side", 33, 16, 2, 8, 0, -8, 31, 7},
    };
    CHazardRoom room(HazardField(30, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member.name);
        const ManifestObject& object = room.game.manifest.objects[size_t(room.Object(c.member.name))];
        EXPECT_EQ(object.parent, "obj_parenemy2");
        EXPECT_EQ(object.depth, -1) << "until its create event";
        EXPECT_TRUE(object.visible);
        EXPECT_FALSE(object.solid);
        EXPECT_FALSE(object.persistent);
        const int32_t sprite = room.game.manifest.Find("sprite", c.sprite);
        ASSERT_GE(sprite, 0);
        const ManifestSprite& s = room.game.manifest.sprites[size_t(sprite)];
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.xorigin, c.xorigin);
        EXPECT_EQ(s.yorigin, c.yorigin);
        EXPECT_EQ(s.frames, 2);

        Instance* plant = room.Make(c.member.name, kStartX, kStartY);
        EXPECT_EQ(Var(plant, kv_sprite_index), sprite);
        EXPECT_EQ(Var(plant, kv_bbox_left), kStartX + c.left);
        EXPECT_EQ(Var(plant, kv_bbox_top), kStartY + c.top);
        EXPECT_EQ(Var(plant, kv_bbox_right), kStartX + c.right);
        EXPECT_EQ(Var(plant, kv_bbox_bottom), kStartY + c.bottom);
    }
}

// With the hero away: hidden 99 steps after the first 100, rising 45 (the
// alarm armed by the lower-numbered one is counted once at once), out 99,
// sinking 46 to 0.75 past the start, then snapped back: 289 a cycle, after
// any number of which the plant is exactly at its start.
TEST(PipePlants, TheCycleAtItsSwitchSteps) {
    const struct {
        int64_t step;
        double out;
    } marks[] = {{99, 0},     {100, 0.75}, {144, 33.75}, {145, 33.75}, {243, 33.75},
                 {244, 33},   {289, -0.75}, {290, 0},    {388, 0},     {389, 0.75}};
    for (const Member& m : kMembers) {
        CHazardRoom room(HazardField(30, 12));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(m.name);
        Instance* plant = room.Make(m.name, kStartX, kStartY);
        EXPECT_EQ(Var(plant, kv_depth), 10);
        EXPECT_NEAR(Var(plant, kv_image_speed), 0.15, kNear);
        int64_t now = 0;
        for (const auto& mark : marks) {
            room.Step(mark.step - now);
            now = mark.step;
            EXPECT_NEAR(OutBy(plant, m), mark.out, kNear) << "step " << mark.step;
            EXPECT_EQ(Var(plant, m.sideways ? kv_y : kv_x), m.sideways ? kStartY : kStartX) << "off its axis";
        }
        room.Step(290 + 2 * 289 - now);
        EXPECT_EQ(Var(plant, kv_x), kStartX);
        EXPECT_EQ(Var(plant, kv_y), kStartY);
        EXPECT_EQ(Var(plant, kv_hspeed), 0);
        EXPECT_EQ(Var(plant, kv_vspeed), 0);
    }
}

// Only the hero's x counts: strictly inside the plant's band, high above or
// below the pipe, he keeps it in, and it comes out in the first step he is
// away; on the band's edge he is away.
TEST(PipePlants, TheHeroStandingByThePipeKeepsItIn) {
    for (const Member& m : kMembers) {
        const struct {
            const char* what;
            double heroX, heroY;
            bool close;
        } cases[] = {
            {"at the band's left edge", kStartX + m.closeFrom, 16, false},
            {"just inside its left edge", kStartX + m.closeFrom + 0.5, 16, true},
            {"just inside its right edge", kStartX + m.closeTo - 0.5, 160, true},
            {"at the band's right edge", kStartX + m.closeTo, 16, false},
        };
        for (const auto& c : cases) {
            CHazardRoom room(HazardField(30, 12));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << m.name << ": " << c.what);
            Instance* plant = room.Make(m.name, kStartX, kStartY);
            room.PutHero(c.heroX, c.heroY);
            room.Step(150);
            EXPECT_NEAR(OutBy(plant, m), c.close ? 0 : 33.75, kNear);
            if (!c.close) continue;
            EXPECT_EQ(g_heroCalls.hurts, 0);
            room.PutHero(16, 16);
            room.Step();
            EXPECT_NEAR(OutBy(plant, m), 0.75, kNear) << "out in the first step he is away";
        }
    }
}

// No hero, no plant: it waits in the pipe, looking again every step.
TEST(PipePlants, WithoutAHeroTheyStayIn) {
    std::vector<std::string> rows = HazardField(30, 12);
    rows[1][1] = '.';
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    std::vector<Instance*> plants;
    for (const Member& m : kMembers) plants.push_back(room.Make(m.name, kStartX, kStartY));
    room.Step(400);
    for (size_t i = 0; i < plants.size(); ++i) {
        SCOPED_TRACE(kMembers[i].name);
        EXPECT_EQ(OutBy(plants[i], kMembers[i]), 0);
        EXPECT_EQ(Var(plants[i], kv_alarm, 1), 1);
    }
}

// Once on its way out the plant goes through its cycle whatever the hero
// does, and only then stays in for him.
TEST(PipePlants, AStartedRiseCompletes) {
    for (const Member& m : kMembers) {
        CHazardRoom room(HazardField(30, 12));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(m.name);
        Instance* plant = room.Make(m.name, kStartX, kStartY);
        room.Step(101);
        room.PutHero(MiddleX(m, kStartX), 16);
        room.Step(44);
        EXPECT_NEAR(OutBy(plant, m), 33.75, kNear);
        room.Step(145);
        EXPECT_NEAR(OutBy(plant, m), 0, kNear) << "back in at step 290";
        room.Step(300);
        EXPECT_NEAR(OutBy(plant, m), 0, kNear) << "and in it stays";
    }
}

// A block knocked up from below kills a plant it touches, hidden or out,
// for snd_kick and a flat 100; the left plant shows its points and its
// mirrored body where its picture is. A block at rest or falling does
// nothing.
TEST(PipePlants, KilledByARisingBlock) {
    const struct {
        const char* what;
        double blockVspeed, outBy;
        bool kills;
    } cases[] = {
        {"rising, plant hidden", -2, 0, true},
        {"rising, plant out", -2, 20, true},
        {"at rest", 0, 0, false},
        {"falling", 2, 0, false},
    };
    for (const Member& m : kMembers) {
        for (const auto& c : cases) {
            CHazardRoom room(HazardField(30, 12));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << m.name << ": " << c.what);
            SetSlot(room.Hero(), KSLOT(hitpoint), 3);
            Instance* plant = room.Make(m.name, kStartX, kStartY);
            const double x = kStartX + (m.sideways ? m.out * c.outBy : 0);
            const double y = kStartY + (m.sideways ? 0 : m.out * c.outBy);
            SetVar(plant, kv_x, x);
            SetVar(plant, kv_y, y);
            SetVar(plant, kv_image_speed, 0);
            SetVar(plant, kv_image_index, 1);
            const double sprite = Var(plant, kv_sprite_index); // the plant is gone once killed
            room.Make("obj_brick", MiddleX(m, x) - 8, MiddleY(m, y) - 8, {});
            SetVar(room.First("obj_brick"), kv_vspeed, c.blockVspeed);
            room.Step();

            EXPECT_EQ(room.Count(m.name), c.kills ? 0u : 1u);
            EXPECT_EQ(room.Plays("snd_kick"), c.kills ? 1 : 0);
            EXPECT_TRUE(room.PlainPlays("snd_kick")) << "priority 0, no loop";
            EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), 3) << "no one's chain";
            ASSERT_EQ(room.Count("obj_100pts"), c.kills ? 1u : 0u);
            ASSERT_EQ(room.Count("obj_enemy_dead"), c.kills ? 1u : 0u);
            if (!c.kills) continue;
            Instance* points = room.First("obj_100pts");
            EXPECT_EQ(Var(points, kv_x), x + m.pointsX);
            EXPECT_EQ(Var(points, kv_y), y);
            Instance* body = room.First("obj_enemy_dead");
            EXPECT_EQ(Var(body, kv_x), x + m.bodyX);
            EXPECT_EQ(Var(body, kv_y), y + 16);
            EXPECT_EQ(Var(body, kv_sprite_index), sprite);
            EXPECT_EQ(Var(body, kv_image_index), 1);
            EXPECT_EQ(Var(body, kv_image_xscale), m.bodyXscale);
            EXPECT_EQ(Var(body, kv_image_yscale), -1) << "upside down";
        }
    }
}

// The killers' rules come from the enemies' parent: the death effect (the
// left plant's own), the killer's chained points or a projectile's flat 100
// at the plant's x, y, and their sounds.
TEST(PipePlants, TheKillersTakeThemAsEnemies) {
    for (const Member& m : {kMembers[0], kMembers[3]}) {
        for (const KillerStub& k : KillerStubs()) {
            CHazardRoom room(HazardField(30, 12));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << m.name << ": " << k.killer << " held " << k.held << " harmpelko "
                                            << k.harmpelko << " thrown " << k.thrown);
            Instance* plant = room.Make(m.name, kStartX, kStartY);
            SetVar(plant, kv_image_speed, 0);
            ASSERT_NE(room.MakeKiller(k, MiddleX(m, kStartX), MiddleY(m, kStartY)), nullptr);
            room.Step();

            EXPECT_EQ(room.Count(m.name), k.kills ? 0u : 1u);
            // A thrown round wumpet or a held shell leaves a body of its own as well.
            const std::vector<Instance*> bodies = room.VictimBodies();
            ASSERT_EQ(bodies.size(), k.kills ? 1u : 0u);
            const char* popup = k.projectile ? "obj_100pts" : "obj_400pts";
            ASSERT_EQ(room.Count(popup), k.kills ? 1u : 0u);
            EXPECT_EQ(room.Plays("snd_kick3"), k.kills && !k.projectile ? 1 : 0) << "the chain's third";
            EXPECT_EQ(room.Plays("snd_kick"), k.kills && k.projectile ? 1 : 0);
            EXPECT_EQ(room.Plays("snd_bump"), k.kills && k.projectile ? 1 : 0);
            if (!k.kills) continue;
            Instance* body = bodies[0];
            EXPECT_EQ(Var(body, kv_x), kStartX + m.bodyX);
            EXPECT_EQ(Var(body, kv_y), kStartY + 16);
            EXPECT_EQ(Var(body, kv_image_xscale), m.bodyXscale);
            EXPECT_EQ(Var(room.First(popup), kv_x), kStartX);
        }
    }
}

// The downward plant is its upright picture turned upside down under its
// rounded y + 32, the left one its side picture mirrored right of its
// rounded x + 32; the other two draw themselves plainly.
TEST(PipePlants, TheDownwardAndLeftPlantsDrawTheirPicturesTurned) {
    CHazardRoom room(HazardField(30, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    std::vector<Instance*> plants;
    for (const Member& m : kMembers) {
        Instance* plant = room.Make(m.name, kStartX, kStartY);
        SetVar(plant, kv_x, 160.4);
        SetVar(plant, kv_y, 96.6);
        SetVar(plant, kv_image_speed, 0);
        SetVar(plant, kv_image_index, 1);
        plants.push_back(plant);
    }
    CSpriteExtSpy spy;
    room.Step();
    const int32_t upright = room.game.manifest.Find("sprite", "spr_tasquelplant");
    const int32_t side = room.game.manifest.Find("sprite", "spr_tasquelplant_side");
    const struct {
        const Member& member;
        double args[9];
    } expected[] = {
        {kMembers[1], {double(upright), 1, 160.4, 97 + 32, 1, -1, 0, 16777215, 1}},
        {kMembers[3], {double(side), 1, 160 + 32, 96.6, -1, 1, 0, 16777215, 1}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.member.name);
        const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object(e.member.name));
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].args.size(), 9u);
        for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(drawn[0].args[i], e.args[i], kNear) << "argument " << i;
    }
    EXPECT_TRUE(spy.Of(room.Object(kMembers[0].name)).empty());
    EXPECT_TRUE(spy.Of(room.Object(kMembers[2].name)).empty());
}

// Carried out of the room by its own motion a plant is gone, with no body
// and no points, unless it went out over the top.
TEST(PipePlants, CarriedOutOfTheRoom) {
    // The field is 320 x 192.
    const struct {
        const Member& member;
        double x, y, heroX;
        bool stays;
    } cases[] = {
        {kMembers[0], 160, -2, 16, true},
        {kMembers[1], 160, 192 - 30, 16, false},
        {kMembers[2], 320 - 30, 96, 16, false},
        {kMembers[3], 2, 96, 200, false},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(20, 12));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.member.name);
        const int32_t id = room.Make(c.member.name, c.x, c.y)->id;
        room.PutHero(c.heroX, 16);
        room.Step(145);
        Instance* now = Instance_FindById(id);
        ASSERT_EQ(now != nullptr && now->IsLive(), c.stays);
        EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
        EXPECT_EQ(room.Count("obj_100pts"), 0u);
        if (!c.stays) continue;
        EXPECT_LT(Var(now, kv_bbox_bottom), 0) << "wholly above the room";
        room.Step(145);
        EXPECT_EQ(Var(now, kv_y), c.y) << "back in its pipe";
    }
}

// Away from the view a plant takes no events: caught on its way out it
// stands where it was with its alarm count kept, and goes on from there
// when the view comes back, ending its rise as many steps later as it had
// left.
TEST(PipePlants, FrozenAwayFromTheViewItResumesWhereItStopped) {
    CTheGame game;
    std::vector<std::string> rows(15, std::string(80, '.'));
    rows[0][0] = 'c';
    rows[10][4] = 'p';
    rows[12] = std::string(80, '#');
    game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    game.AddRoom("rmFreeze", rows, 16, {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'#', "obj_solid"}});
    ASSERT_TRUE(game.StartIn("rmFreeze")) << game.harness.Error();
    Instance* plant = MakeAt(game, "obj_tasquelplant", 240, 176);
    ASSERT_NE(plant, nullptr);
    game.harness.Step(120); // 21 steps out, 24 to go
    ASSERT_NEAR(Var(plant, kv_y), 176 - 21 * 0.75, kNear);
    ASSERT_EQ(Var(plant, kv_alarm, 2), 25);

    // Its box ends at 247: the view from 280 on, less 32, leaves it out.
    SetView(kv_view_xview, 280);
    game.harness.Step(1);
    const double y = Var(plant, kv_y), left = Var(plant, kv_alarm, 2);
    EXPECT_NEAR(y, 176 - 22 * 0.75, kNear) << "the step in which it was frozen still ran";
    EXPECT_EQ(left, 24);
    for (int32_t i = 0; i < 100; ++i) {
        SetView(kv_view_xview, 280);
        game.harness.Step(1);
    }
    EXPECT_EQ(Var(plant, kv_y), y);
    EXPECT_EQ(Var(plant, kv_alarm, 2), left);
    EXPECT_EQ(Var(plant, kv_vspeed), -0.75) << "still on its way out";

    // Woken at the end of the next step, it rises for the 23 steps its
    // alarm had left and stops in the 24th.
    SetView(kv_view_xview, 0);
    game.harness.Step(1);
    EXPECT_EQ(Var(plant, kv_y), y);
    game.harness.Step(23);
    EXPECT_NEAR(Var(plant, kv_y), 176 - 45 * 0.75, kNear) << "out 33.75, as without the freeze";
    EXPECT_EQ(Var(plant, kv_vspeed), -0.75);
    game.harness.Step(1);
    EXPECT_NEAR(Var(plant, kv_y), 176 - 45 * 0.75, kNear);
    EXPECT_EQ(Var(plant, kv_vspeed), 0);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// The real hero walking on the ground into a plant that is out is hurt once
// and then blinks through it unharmed.
TEST(PipePlants, TheHeroWalkingIntoAPlantIsHurtOnceAndPassesThrough) {
    std::vector<std::string> rows(11, std::string(40, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(40, '#');
    CHeroLevel level(rows);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetGlobal(gvar_hp, 3);
    // Its pipe opens in the ground at 128, the hero's feet.
    Instance* plant = MakeAt(level.game, "obj_tasquelplant", 120, 128);
    ASSERT_NE(plant, nullptr);
    level.Step(146);
    ASSERT_NEAR(Var(plant, kv_y), 128 - 33.75, kNear);
    level.Hold(kKeyRight);
    bool blinked = false;
    for (int32_t i = 0; i < 90 && level.Hero() != nullptr && level.Now().x < 160; ++i) {
        level.Step();
        blinked = blinked || (level.Hero() != nullptr && Var(level.Hero(), kv_image_alpha) < 1);
    }
    ASSERT_NE(level.Hero(), nullptr);
    EXPECT_GT(level.Now().x, 150) << "through the plant";
    EXPECT_EQ(level.game.Global(gvar_hp), 2) << "hurt once";
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 1);
    EXPECT_TRUE(blinked);
    EXPECT_EQ(level.game.harness.Instances(KR(obj_deadpelko)).size(), 0u);
    EXPECT_TRUE(plant->IsLive());
    EXPECT_TRUE(level.game.dialogs.dialogs.empty()) << level.game.dialogs.dialogs.front().text;
}

} // namespace
