// The picture coins: a coin is booked once at the hero's touch, flips,
// shows its picture for a second and goes in sparkles; a coin booked before
// is gone when its room starts, each placed coin being the one its room's
// code says. The ghost pictures fade in, drift off and set off the next
// picture from the same point until the seventh.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

void SetCoins(const std::vector<double>& taken) {
    for (size_t i = 0; i < taken.size(); ++i) Kit_ArraySet(Kit_Global(gvar_vcoin), 0, int32_t(i), CLocal(taken[i]).Get());
}

// Enters the room after a new game's reset, as play does, so that the
// picture-coin flags exist when the coins' room starts; as from the room
// before it, so no level banner freezes it.
bool EnterAfterANewGame(CTheGame& game, int32_t room, const std::vector<double>& taken) {
    if (!game.Start()) return false;
    NewGame(game);
    SetCoins(taken);
    SetGlobal(gvar_pelkostart, 1);
    kb_room_goto(nullptr, nullptr, room);
    game.harness.Step(1);
    return CurrentRoom() == room;
}

// The touch books the coin once: its two sounds, 1000 points and its flag,
// then the flip; touching it while it flips or shows its picture does
// nothing more. The picture shows for 60 steps, then two sparkles and the
// coin is gone.
TEST(PictureCoin, TheTouchBooksItOnceThenItFlipsShowsItsPictureAndGoes) {
    std::vector<std::string> rows(10, std::string(24, '.'));
    rows[2][2] = 'p';
    rows[6][10] = 'v';
    CEnemyRoom room(rows, {{'v', "obj_vcoin"}});
    ASSERT_TRUE(EnterAfterANewGame(room.game, room.game.manifest.Find("room", "rmEnemyTest"), {0, 0, 0, 0, 0, 0, 0}))
        << room.game.harness.Error();
    Instance* coin = room.First("obj_vcoin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Var(coin, kv_image_speed), 0);
    SetSlot(coin, KSLOT(picnum), 5);
    Instance* hero = room.Hero();
    SetVar(hero, kv_gravity, 0);
    Instance* controller = room.game.First(kr_obj_persistent);
    const double score = KV_OF(controller, score);
    room.Step(3);
    EXPECT_EQ(CTheGame::Element(gvar_vcoin, 5), 0) << "not touched yet";

    SetVar(hero, kv_x, 160);
    SetVar(hero, kv_y, 96);
    room.Step(1);
    EXPECT_EQ(room.Plays("snd_ruvelin"), 1);
    EXPECT_EQ(room.Plays("snd_lucky"), 1);
    EXPECT_TRUE(room.PlainPlays("snd_ruvelin") && room.PlainPlays("snd_lucky"));
    EXPECT_EQ(double(KV_OF(controller, score)), score + 1000);
    EXPECT_EQ(CTheGame::Element(gvar_vcoin, 5), 1);
    EXPECT_NEAR(Var(coin, kv_image_speed), 0.15, 1e-6);

    int32_t flip = 0;
    while (Var(coin, kv_sprite_index) == KR(spr_vcoin_flip) && flip < 200) {
        room.Step(1);
        ++flip;
    }
    ASSERT_EQ(Var(coin, kv_sprite_index), KR(spr_vcoin));
    EXPECT_EQ(Var(coin, kv_image_index), 5) << "its own picture";
    EXPECT_EQ(Var(coin, kv_image_speed), 0);
    // Set in the step's animation pass, counted down in its alarm pass.
    EXPECT_EQ(Var(coin, kv_alarm, 0), 59);
    room.Step(58);
    EXPECT_EQ(room.Plays("snd_ruvelin"), 1) << "touched all along, booked once";
    EXPECT_EQ(double(KV_OF(controller, score)), score + 1000);
    ASSERT_EQ(room.Count("obj_vcoin"), 1u);
    room.Step(1);
    EXPECT_EQ(room.Count("obj_vcoin"), 0u);
    std::multiset<std::pair<double, double>> sparkles;
    for (Instance* s : room.All("obj_sparkletrail")) sparkles.insert({Var(s, kv_xstart), Var(s, kv_ystart)});
    EXPECT_EQ(sparkles, (std::multiset<std::pair<double, double>>{{160 + 4, 96 - 4}, {160 + 12, 96 - 4}}));
    EXPECT_TRUE(room.game.dialogs.dialogs.empty()) << room.game.dialogs.dialogs.front().text;
}

// Each placed coin is the coin its room's code says, where the room puts
// it; a room entered with that coin already taken has no coin.
TEST(PictureCoin, EachRoomsCoinIsItsOwnAndIsGoneOnceTaken) {
    const struct {
        const char* room;
        double picnum, x, y;
    } coins[] = {
        {"rmCelestialPlains", 1, 1408, 352},     {"rmSapphireShrineB", 2, 688, 64}, {"rmKaleidoscopeNetworkB", 3, 912, 304},
        {"rmEmeraldShrineB", 4, 720, 48},        {"rmRubyShrineB", 5, 64, 48},      {"rmPalaceOfLuminosityB", 6, 944, 352},
    };
    for (const auto& c : coins) {
        for (bool taken : {false, true}) {
            SCOPED_TRACE(std::string(c.room) + (taken ? ", its coin taken" : ""));
            CTheGame game;
            std::vector<double> flags(7, 1);
            flags[size_t(c.picnum)] = taken ? 1 : 0;
            ASSERT_TRUE(EnterAfterANewGame(game, game.manifest.Find("room", c.room), flags)) << game.harness.Error();
            const std::vector<Instance*> found = game.harness.Instances(KR(obj_vcoin));
            ASSERT_EQ(found.size(), taken ? 0u : 1u);
            if (taken) continue;
            EXPECT_EQ(CTheGame::Slot(found[0], KSLOT(picnum)), c.picnum);
            EXPECT_EQ(Var(found[0], kv_x), c.x);
            EXPECT_EQ(Var(found[0], kv_y), c.y);
            EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
        }
    }
}

// Booked at the touch: leaving the room while it flips keeps it taken, and
// the coin is not there when the room is entered again.
TEST(PictureCoin, LeavingDuringTheFlipKeepsItTaken) {
    CTheGame game;
    game.AddRoom("rmElsewhere", {"....", "...."}, 16, {});
    game.SetCode("kls_Object_obj_pelko_Step_0", [](Instance*, Instance*) {});
    const int32_t plains = game.manifest.Find("room", "rmCelestialPlains");
    ASSERT_TRUE(EnterAfterANewGame(game, plains, std::vector<double>(7, 0))) << game.harness.Error();
    ASSERT_EQ(game.harness.Instances(KR(obj_vcoin)).size(), 1u);
    kb_instance_create(nullptr, nullptr, 1408, 352, KR(obj_pelko));
    game.harness.Step(1);
    EXPECT_EQ(CTheGame::Element(gvar_vcoin, 1), 1);
    Instance* coin = game.First(kr_obj_vcoin);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Var(coin, kv_sprite_index), KR(spr_vcoin_flip)) << "still flipping";

    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmElsewhere"));
    game.harness.Step(1);
    kb_room_goto(nullptr, nullptr, plains);
    game.harness.Step(1);
    ASSERT_EQ(CurrentRoom(), plains);
    EXPECT_TRUE(game.harness.Instances(KR(obj_vcoin)).empty());
    EXPECT_EQ(Plays(game, "snd_ruvelin"), 1);
}

// A ghost picture fades in by 0.05 a step from its second step to 0.7 and
// stays there; it starts drifting at 2 px a step on its 20th step. A
// picture coin's ghost sets off the next picture from the same point (on
// the 34th step: the alarm set by the drift's alarm is counted in the same
// step), so frame 0 leads to frames 1 to 6 and no more; a ghost of frame 6
// or of another sprite sets off none. Each goes once outside the room.
TEST(PictureCoin, TheGhostPicturesFollowOneAnotherOutOfOnePoint) {
    const struct {
        const char* sprite;
        double frame;
        int32_t ghosts;
    } cases[] = {{"spr_vcoin", 0, 7}, {"spr_vcoin", 4, 3}, {"spr_vcoin", 6, 1}, {"spr_spkeys", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " frame " + std::to_string(int(c.frame)));
        CTheGame game;
        game.AddRoom("rmGhosts", std::vector<std::string>(15, std::string(27, '.')), 16, {});
        ASSERT_TRUE(game.StartIn("rmGhosts")) << game.harness.Error();
        Instance* first =
            Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 200, 120, KR(obj_vcoin_fake))));
        ASSERT_NE(first, nullptr);
        SetVar(first, kv_sprite_index, game.manifest.Find("sprite", c.sprite));
        SetVar(first, kv_image_index, c.frame);
        EXPECT_EQ(Var(first, kv_image_alpha), 0);

        std::map<int32_t, std::pair<int32_t, double>> seen; // id: step made, frame
        seen[first->id] = {0, c.frame};
        for (int32_t step = 1; step <= 400; ++step) {
            game.harness.Step(1);
            if (step <= 20 && Instance_FindById(first->id) != nullptr) {
                const double alpha = step < 2 ? 0 : std::min(0.7, 0.05 * (step - 1));
                ASSERT_NEAR(Var(first, kv_image_alpha), alpha, 1e-4) << "step " << step;
                ASSERT_EQ(Var(first, kv_speed), step < 20 ? 0 : 2) << "step " << step;
            }
            for (Instance* ghost : game.harness.Instances(KR(obj_vcoin_fake))) {
                if (seen.count(ghost->id)) continue;
                seen[ghost->id] = {step, Var(ghost, kv_image_index)};
                EXPECT_EQ(Var(ghost, kv_xstart), 200);
                EXPECT_EQ(Var(ghost, kv_ystart), 120);
            }
        }
        ASSERT_EQ(int32_t(seen.size()), c.ghosts);
        int32_t n = 0;
        for (const auto& [id, made] : seen) {
            EXPECT_EQ(made.first, 34 * n) << "ghost " << n;
            EXPECT_EQ(made.second, c.frame + n) << "ghost " << n;
            ++n;
        }
        EXPECT_TRUE(game.harness.Instances(KR(obj_vcoin_fake)).empty()) << "all drifted out of the room";
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

} // namespace
