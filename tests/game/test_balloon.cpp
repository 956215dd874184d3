// The balloon lift: the hero standing in its basket boards it with Ctrl,
// not while jumping and not from beside it; the balloon then rises with its
// envelope, drawing the hero as he looked, and once out of the view sends
// the game to the world map, once.
#include <gtest/gtest.h>

#include "HeroTestKit.h"
#include "PipeTestKit.h"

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
    bool Start(double balloonX) {
        if (!level.StartStanding()) return false;
        balloon = MakeAt(level.game, "obj_balloon", balloonX, kBasketY);
        return balloon != nullptr;
    }
    static constexpr double kBasketY = 360;
    double Moving() const { return CTheGame::Slot(balloon, var_moving); }
    CHeroLevel level;
    Instance* balloon = nullptr;
};

TEST(Balloon, BoardsOnlyWhenTheHeroStandsInTheBasket) {
    const struct {
        const char* where;
        double balloonX;
        bool jumping, boards;
    } cases[] = {
        {"standing in the basket", 56, false, true},
        {"standing beside it", 120, false, false},
        {"jumping in the basket", 56, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        CBalloonLevel b;
        ASSERT_TRUE(b.Start(c.balloonX)) << b.level.game.harness.Error();
        b.level.Step(2);
        if (c.jumping) {
            b.level.Press(kKeyShift, 10);
            b.level.Step(3);
            ASSERT_NE(b.level.Slot(var_jumpnow), 0);
        }
        b.level.Press(kKeyCtrl);
        b.level.Step(2);
        EXPECT_EQ(b.Moving(), c.boards ? 1 : 0);
        EXPECT_EQ(b.level.Hero() == nullptr, c.boards);
        EXPECT_EQ(b.level.Plays("snd_byebye"), c.boards ? 1u : 0u);
        EXPECT_TRUE(b.level.game.dialogs.dialogs.empty());
    }
}

TEST(Balloon, RisesWithTheHeroAboardAndGoesToTheMapOnce) {
    CBalloonLevel b;
    ASSERT_TRUE(b.Start(56)) << b.level.game.harness.Error();
    Instance* top = b.level.game.First(kr_obj_balloon_top);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Var(top, kv_y), CBalloonLevel::kBasketY - 136);
    SetSlot(b.level.Hero(), var_direct, -1);
    const double heroX = Var(b.level.Hero(), kv_x);
    b.level.Press(kKeyCtrl);
    b.level.Step(2);
    ASSERT_EQ(b.Moving(), 1);
    EXPECT_EQ(CTheGame::Slot(b.balloon, var_drawx), heroX);
    EXPECT_EQ(CTheGame::Slot(b.balloon, var_drawdir), -1) << "drawn facing as he faced";
    EXPECT_EQ(b.level.game.harness.Instances(KR(obj_solidtop)).size(), 0u) << "the basket's floor is gone";
    EXPECT_EQ(b.level.game.harness.Instances(KR(obj_solid)).size(), 40u) << "and its walls: the ground is left";
    double fastest = 0;
    int64_t steps = 0;
    while (b.level.game.harness.Instances(KR(obj_balloon)).size() == 1 && steps < 400) {
        b.level.Step();
        ++steps;
        if (b.level.game.harness.Instances(KR(obj_balloon)).empty()) break;
        EXPECT_NEAR(Var(top, kv_y), Var(b.balloon, kv_y) - 136, 1e-3) << "the envelope follows";
        fastest = std::min(fastest, Var(b.balloon, kv_vspeed));
    }
    EXPECT_NEAR(fastest, -2, 1e-9) << "the climb holds at 2 a step";
    EXPECT_EQ(CTheGame::Slot(b.level.game.First(kr_obj_persistent), var_goto), KR(rmMapScreen));
    int64_t changes = 0;
    for (int32_t i = 0, now = CurrentRoom(); i < 60; ++i) {
        b.level.Step();
        if (CurrentRoom() != now) ++changes, now = CurrentRoom();
    }
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));
    EXPECT_EQ(changes, 1);
}

} // namespace
