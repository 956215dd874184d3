// The balloon lift: the hero standing in its basket boards it with Ctrl,
// not while jumping and not from beside it; the balloon then rises with its
// envelope, drawing the hero as he looked, and once out of the view sends
// the game to the world map, once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "HeroTestKit.h"
#include "LevelPlayKit.h"
#include "PipeTestKit.h"
#include "WarpTestKit.h"

namespace {

// A floor at 368 with the hero on it at x 48, far enough below the view's
// top for the climb to reach its full speed; the balloon made with its
// floor on the ground, its middle at x.
struct CBalloonLevel {
    explicit CBalloonLevel(double heroAt = 48) : level(Rows(heroAt)) {}
    static std::vector<std::string> Rows(double heroAt) {
        std::vector<std::string> rows(24, std::string(40, '.'));
        rows[21][size_t(heroAt / 16)] = 'p';
        rows[23] = std::string(40, '#');
        return rows;
    }
    bool Start(double balloonX, double basketY = kBasketY) {
        if (!level.StartStanding()) return false;
        balloon = MakeAt(level.game, "obj_balloon", balloonX, basketY);
        return balloon != nullptr;
    }
    static constexpr double kBasketY = 360;
    double Moving() const { return CTheGame::Slot(balloon, KSLOT(moving)); }
    CHeroLevel level;
    Instance* balloon = nullptr;
};

// The basket and its envelope as the game's data holds them: the basket
// drawn by its own draw event above the hero, its box the whole picture;
// the envelope with no events, drawn by the engine.
TEST(Balloon, TheBasketAndTheEnvelopeAreTheirTablesObjects) {
    const struct {
        const char* object;
        int32_t index;
        const char* sprite;
        int32_t width, height, xorigin, yorigin, depth;
        std::vector<std::string> events;
    } cases[] = {
        {"obj_balloon", 3, "spr_balloon", 54, 24, 27, 8, -6, {"Create_0", "Step_2", "Draw_0"}},
        {"obj_balloon_top", 204, "spr_balloon_top", 94, 128, 47, 0, 0, {}},
    };
    CBalloonLevel b;
    ASSERT_TRUE(b.Start(200)) << b.level.game.harness.Error();
    const Manifest& m = b.level.game.manifest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_EQ(m.Find("object", c.object), c.index);
        const ManifestObject& o = m.objects[size_t(c.index)];
        EXPECT_EQ(o.parent, "");
        EXPECT_EQ(o.sprite, c.sprite);
        EXPECT_EQ(o.mask, "");
        EXPECT_EQ(o.depth, c.depth);
        EXPECT_TRUE(o.visible);
        EXPECT_FALSE(o.solid);
        EXPECT_FALSE(o.persistent);
        EXPECT_EQ(o.events, c.events);
        const ManifestSprite& s = m.sprites[size_t(m.Find("sprite", c.sprite))];
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.xorigin, c.xorigin);
        EXPECT_EQ(s.yorigin, c.yorigin);
    }
    EXPECT_EQ(Var(b.balloon, kv_bbox_left), 200 - 27);
    EXPECT_EQ(Var(b.balloon, kv_bbox_top), CBalloonLevel::kBasketY - 8);
    EXPECT_EQ(Var(b.balloon, kv_bbox_right), 200 + 26);
    EXPECT_EQ(Var(b.balloon, kv_bbox_bottom), CBalloonLevel::kBasketY + 15);
    // Its floor, one-way ground 48 wide, and its walls 8 wide and 16 high.
    const struct {
        int32_t slot, object;
        double left, top, right, bottom; // the box, from the balloon's x, y
    } pieces[] = {
        {KSLOT(c1), KR(obj_solidtop), -24, 8, 23, 23},
        {KSLOT(c2), KR(obj_solid), -27, -8, -20, 7},
        {KSLOT(c3), KR(obj_solid), 19, -8, 26, 7},
    };
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.slot);
        Instance* piece = Instance_FindById(int32_t(CTheGame::Slot(b.balloon, p.slot)));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->object_index, p.object);
        EXPECT_EQ(Var(piece, kv_bbox_left), 200 + p.left);
        EXPECT_EQ(Var(piece, kv_bbox_top), CBalloonLevel::kBasketY + p.top);
        EXPECT_EQ(Var(piece, kv_bbox_right), 200 + p.right);
        EXPECT_EQ(Var(piece, kv_bbox_bottom), CBalloonLevel::kBasketY + p.bottom);
    }
}

// Whether the basket's box (48 wide, from its rim down to its floor) meets
// the hero.
bool InTheBasket(Instance* balloon) {
    const double x = Var(balloon, kv_x), y = Var(balloon, kv_y);
    return kb_collision_rectangle(balloon, balloon, x - 24, y, x + 24, y + 8, KR(obj_pelko), 0, 0) >= 0;
}

// The hero (his box 10 wide, x - 5 to x + 4) standing at x 48 on the ground,
// the balloon around or beside him; Ctrl is pressed before the step after
// what the case does.
TEST(Balloon, BoardsOnlyWhenTheHeroStandsInTheBasket) {
    const struct {
        const char* where;
        double balloonX;
        std::function<void(CBalloonLevel&)> then;
        bool inBasket, boards;
        double basketY = CBalloonLevel::kBasketY;
    } cases[] = {
        {"standing in the basket", 56, {}, true, true},
        {"standing against its right wall", 34, {}, true, true},
        {"standing beside it, against its left wall", 80, {}, false, false},
        {"standing on its left wall, above the rim",
         71,
         [](CBalloonLevel& b) {
             SetVar(b.level.Hero(), kv_y, 300);
             b.level.Step(30);
             ASSERT_EQ(Var(b.level.Hero(), kv_bbox_bottom), CBalloonLevel::kBasketY - 9) << "on the wall's top";
         },
         false, false},
        {"jumping up through its floor",
         48,
         [](CBalloonLevel& b) {
             b.level.Press(kKeyShift, 20);
             for (int32_t i = 0; i < 20 && !InTheBasket(b.balloon); ++i) b.level.Step();
             ASSERT_TRUE(InTheBasket(b.balloon));
         },
         true, false, CBalloonLevel::kBasketY - 56},
        {"walking in the basket",
         56,
         [](CBalloonLevel& b) {
             b.level.Press(kKeyLeft, 10);
             b.level.Step();
             ASSERT_NE(b.level.Now().hspeed, 0);
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        CBalloonLevel b;
        ASSERT_TRUE(b.Start(c.balloonX, c.basketY)) << b.level.game.harness.Error();
        b.level.Step(2);
        if (c.then) c.then(b);
        if (HasFatalFailure()) return;
        b.level.Press(kKeyCtrl);
        b.level.Step();
        if (!c.boards && b.level.Hero() != nullptr) {
            EXPECT_EQ(InTheBasket(b.balloon), c.inBasket) << "where the end step found him";
            if (c.inBasket) {
                EXPECT_NE(b.level.Slot(KSLOT(jumpnow)), 0) << "not on his feet";
            }
        }
        EXPECT_EQ(b.Moving(), c.boards ? 1 : 0);
        EXPECT_EQ(b.level.Hero() == nullptr, c.boards);
        EXPECT_EQ(b.level.Plays("snd_byebye"), c.boards ? 1u : 0u);
        EXPECT_EQ(b.level.game.harness.Instances(KR(obj_solidtop)).size(), c.boards ? 0u : 1u) << "the floor";
        EXPECT_TRUE(b.level.game.dialogs.dialogs.empty());
    }
}

TEST(Balloon, RisesWithTheHeroAboardAndGoesToTheMapOnce) {
    CBalloonLevel b;
    ASSERT_TRUE(b.Start(56)) << b.level.game.harness.Error();
    Instance* top = b.level.game.First(kr_obj_balloon_top);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Var(top, kv_x), 56);
    EXPECT_EQ(Var(top, kv_y), CBalloonLevel::kBasketY - 136);
    SetSlot(b.level.Hero(), KSLOT(direct), -1);
    const double heroX = Var(b.level.Hero(), kv_x);
    b.level.Press(kKeyCtrl);
    b.level.Step(2);
    ASSERT_EQ(b.Moving(), 1);
    for (const HarnessSoundPlay& s : b.level.game.harness.SoundsPlayed()) {
        if (s.name != "snd_byebye") continue;
        EXPECT_EQ(s.priority, 0);
        EXPECT_FALSE(s.loop);
    }
    EXPECT_EQ(CTheGame::Slot(b.balloon, KSLOT(drawx)), heroX);
    EXPECT_EQ(CTheGame::Slot(b.balloon, KSLOT(drawdir)), -1) << "drawn facing as he faced";
    EXPECT_EQ(b.level.game.harness.Instances(KR(obj_solidtop)).size(), 0u) << "the basket's floor is gone";
    EXPECT_EQ(b.level.game.harness.Instances(KR(obj_solid)).size(), 40u) << "and its walls: the ground is left";
    // One step into the climb; it gains 0.01 a step upwards until it holds
    // at 2, and is gone the first step it is more than 32 above the view.
    EXPECT_NEAR(Var(b.balloon, kv_vspeed), -0.01, 1e-9);
    double fastest = 0, lastY = 0, lastTop = 0;
    int64_t steps = 1;
    while (steps < 400) {
        lastY = Var(b.balloon, kv_y);
        lastTop = View(kv_view_yview);
        b.level.Step();
        ++steps;
        if (b.level.game.harness.Instances(KR(obj_balloon)).empty()) break;
        EXPECT_NEAR(Var(top, kv_y), Var(b.balloon, kv_y) - 136, 1e-3) << "the envelope follows";
        if (steps == 100) {
            EXPECT_NEAR(Var(b.balloon, kv_vspeed), -1, 1e-6);
        }
        fastest = std::min(fastest, Var(b.balloon, kv_vspeed));
    }
    EXPECT_NEAR(fastest, -2, 1e-9) << "the climb holds at 2 a step";
    EXPECT_GE(lastY, lastTop - 32) << "still there the step before";
    EXPECT_LT(lastY - 2, lastTop - 32) << "gone once above the line";
    Instance* controller = b.level.game.First(kr_obj_persistent);
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(goto)), KR(rmMapScreen));
    EXPECT_EQ(CTheGame::Slot(controller, KSLOT(mode)), 1) << "the fade-out has begun";
    EXPECT_EQ(Var(controller, kv_alarm, 0), 30);
    b.level.Step();
    EXPECT_EQ(Var(controller, kv_alarm, 0), 29) << "asked for once";
    int64_t changes = 0;
    for (int32_t i = 0, now = CurrentRoom(); i < 60; ++i) {
        b.level.Step();
        if (CurrentRoom() != now) ++changes, now = CurrentRoom();
    }
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));
    EXPECT_EQ(changes, 1);
}

// The basket draws itself over what rides in it: the "!" prompt over the
// hero while he is in it, and once he is aboard his look as he boarded,
// first frame, mirrored when he faced left. A second balloon away from him
// draws its basket alone.
TEST(Balloon, DrawsThePromptOverTheHeroInItThenHisLookRidingIt) {
    for (double facing : {1.0, -1.0}) {
        SCOPED_TRACE(facing);
        CBalloonLevel b;
        ASSERT_TRUE(b.Start(56)) << b.level.game.harness.Error();
        ASSERT_NE(MakeAt(b.level.game, "obj_balloon", 200, CBalloonLevel::kBasketY), nullptr);
        Instance* hero = b.level.Hero();
        SetSlot(hero, KSLOT(direct), facing);
        const double heroX = Var(hero, kv_x), heroY = Var(hero, kv_y), look = Var(hero, kv_sprite_index);
        using Drawn = CSpriteDrawSpy::Drawn;
        // What the balloon at x 200 drew is told apart by its place: the
        // engine may draw either balloon first.
        auto same = [](const std::vector<Drawn>& drawn, const std::vector<Drawn>& expected) {
            std::vector<Drawn> seen, far;
            for (const Drawn& d : drawn) (d.x == 200 ? far : seen).push_back(d);
            ASSERT_EQ(far.size(), 1u);
            EXPECT_EQ(far[0].sprite, KR(spr_balloon));
            EXPECT_EQ(far[0].y, CBalloonLevel::kBasketY);
            ASSERT_EQ(seen.size(), expected.size());
            for (size_t i = 0; i < seen.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(seen[i].sprite, expected[i].sprite);
                EXPECT_EQ(seen[i].frame, expected[i].frame);
                EXPECT_NEAR(seen[i].x, expected[i].x, 1e-9);
                EXPECT_NEAR(seen[i].y, expected[i].y, 1e-9);
            }
        };
        const int32_t balloon = KR(obj_balloon), font = KR(spr_spritefont), basket = KR(spr_balloon);
        {
            CSpriteDrawSpy drawn;
            CBuiltinSpy<kb_draw_sprite_ext> rider;
            b.level.Step();
            same(drawn.Of(balloon), {{balloon, font, 0, heroX - 4, heroY - 12},
                                     {balloon, basket, 0, 56, CBalloonLevel::kBasketY}});
            EXPECT_TRUE(rider.Of(balloon).empty());
        }
        b.level.Press(kKeyCtrl);
        b.level.Step();
        ASSERT_EQ(b.Moving(), 1);
        CSpriteDrawSpy drawn;
        CBuiltinSpy<kb_draw_sprite_ext> rider;
        b.level.Step();
        const double y = Var(b.balloon, kv_y);
        same(drawn.Of(balloon), {{balloon, basket, 0, 56, y}});
        const auto rode = rider.Of(balloon);
        ASSERT_EQ(rode.size(), 1u);
        EXPECT_EQ(rode[0].args, (std::vector<double>{look, 0, heroX, y - 24, facing, 1, 0, kWhite, 1}));
        EXPECT_TRUE(b.level.game.dialogs.dialogs.empty());
    }
}

// The first room of every level, shrine and town, entered from its panel on
// the map, has its balloon: in the levels it hovers over the start, where
// the hero's jump from the ground lands him in its basket; in the towns and
// the first two worlds' levels it waits where their notes say and the hero
// is put in its basket. Ctrl there takes him back to the map.
TEST(BalloonRooms, EveryFirstRoomsBalloonTakesTheHeroBackToTheMap) {
    const struct {
        const char* place;
        double panelX, panelY;
        const char* room;
        bool overTheStart;
    } places[] = {
        {"frost byte town", 144, 208, "rmFrostByteTown", false},
        {"SEEKING SWITCHES", 176, 240, "rmSeekingSwitches", false},
        {"CELESTIAL PLAINS", 96, 224, "rmCelestialPlains", true},
        {"AURORA HEIGHTS", 144, 272, "rmAuroraHeights", true},
        {"sapphire shrine", 64, 192, "rmSapphireShrine", true},
        {"kilo byte burg", 384, 192, "rmKiloByteBurg", false},
        {"SPECTRAL ANALYSIS", 368, 240, "rmSpectralAnalysis", false},
        {"CHROMATIC WAVES", 320, 208, "rmChromaticWaves", false},
        {"KALEIDOSCOPE NETWORK", 384, 112, "rmKaleidoscopeNetwork", true},
        {"emerald shrine", 288, 272, "rmEmeraldShrine", true},
        {"under byte village", 80, 64, "rmUnderByteVillage", false},
        {"RUINS OF HUE", 128, 32, "rmRuinsOfHue", true},
        {"VORTANE HORIZON", 192, 16, "rmVortaneHorizon", true},
        {"VIBRANT BREACH", 48, 80, "rmVibrantBreach", true},
        {"ruby shrine", 288, 48, "rmRubyShrine", true},
        {"palace of luminosity", 224, 144, "rmPalaceOfLuminosity", true},
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    game.harness.Step(1);
    const auto stepUntil = [&](const std::function<bool()>& done, int32_t limit) {
        for (int32_t i = 0; i < limit && !done(); ++i) game.harness.Step(1);
        return done();
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.room);
        NewGame(game);
        SetGlobal(gvar_file, 0);
        DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), p.place, 2); // its scene seen
        // The map started again (its panels see the place known), and the
        // balloon put onto the place's panel.
        kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
        game.harness.Step(1);
        Instance* cursor = game.First(kr_obj_worldcursor);
        ASSERT_NE(cursor, nullptr);
        SetVar(cursor, kv_x, p.panelX + 8);
        SetVar(cursor, kv_y, p.panelY + 8);
        game.harness.Step(2);
        Tap(game, kKeyShift);
        const int32_t room = game.manifest.Find("room", p.room);
        ASSERT_TRUE(stepUntil([&] { return CurrentRoom() == room; }, 90)) << "entered from the panel";
        ASSERT_TRUE(stepUntil([&] { return game.First(kr_obj_pelkostart) == nullptr; }, 120));
        game.harness.Step(2);
        const std::vector<Instance*> balloons = game.harness.Instances(KR(obj_balloon));
        ASSERT_EQ(balloons.size(), 1u);
        Instance* balloon = balloons[0];
        Instance* hero = game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        const double bx = Var(balloon, kv_x), by = Var(balloon, kv_y);
        const auto inBasket = [&] {
            return kb_collision_rectangle(nullptr, nullptr, bx - 24, by, bx + 24, by + 8, KR(obj_pelko), 0, 0) >= 0 &&
                   CTheGame::Slot(hero, KSLOT(jumpnow)) == 0;
        };
        if (p.overTheStart) {
            EXPECT_LE(std::fabs(Var(hero, kv_x) - bx), 16) << "over the hero's start";
            EXPECT_GE(by - 8, View(kv_view_yview)) << "in the view on arrival";
            // Up through its floor with a held jump, and down into it.
            game.harness.Key(game.harness.StepsRun(), kKeyShift, true);
            game.harness.Step(25);
            game.harness.Key(game.harness.StepsRun(), kKeyShift, false);
            EXPECT_TRUE(stepUntil(inBasket, 90)) << "the jump lands in the basket";
        } else {
            SetVar(hero, kv_x, bx);
            SetVar(hero, kv_y, by + 8 - 32);
            SetVar(hero, kv_vspeed, 0);
            EXPECT_TRUE(stepUntil(inBasket, 30)) << "stands in the basket";
        }
        ASSERT_TRUE(inBasket());
        Tap(game, kKeyCtrl);
        EXPECT_TRUE(stepUntil([&] { return CurrentRoom() == KR(rmMapScreen); }, 600)) << "flown back to the map";
        game.harness.Step(60); // the map's arrival: its fade and its save
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
