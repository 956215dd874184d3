// The pipe network: the signal that floods the pipe pieces a cell a step and
// bumps the blocks it meets, the pieces' shapes, the block bumper, the arrows
// that the signal turns and that steer the pipe traveller, the disco balls
// it switches, and the creation codes of every room's pieces, arrows and
// disco balls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "OpeningRoomsKit.h"

namespace {

double Slot(Instance* i, int32_t slot) { return CTheGame::Slot(i, slot); }
double Frame(Instance* i) { return Var(i, kv_image_index); }

// Open ground 24 cells wide, the still hero in the top-left corner, with the
// test's cells drawn in from row 2: n a pipe piece, q a coin block, s a
// signal blocker, a an activation block.
std::vector<std::string> NetRows(const std::vector<std::string>& cells) {
    std::vector<std::string> rows = OpenGroundRows();
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            if (cells[r][c] != '.') rows[r + 2][c] = cells[r][c];
    return rows;
}
const std::map<char, std::string> kNet = {
    {'n', "obj_pipenet"}, {'q', "obj_block_coin"}, {'s', "obj_signalblocker"}, {'a', "obj_block_pipenet"}};

Instance* At(CEnemyRoom& room, const std::string& object, double x, double y) {
    for (Instance* i : room.All(object))
        if (Var(i, kv_x) == x && Var(i, kv_y) == y) return i;
    return nullptr;
}
Instance* PieceAt(CEnemyRoom& room, int32_t col, int32_t row) { return At(room, "obj_pipenet", col * 16, (row + 2) * 16); }

// ------------------------------------------------------------ the flood

// A signal on the first piece of a line lights it and its neighbour at once,
// then one more piece a step; each stays lit for 12 steps, in which it
// takes no signal back, and goes dark in the same order. At the junction the
// signal runs into both arms in the same step.
TEST(PipeNetwork, ASignalFloodsTheNetworkACellAStepAndEachPieceStaysLit12Steps) {
    CEnemyRoom room(NetRows({"..nnnnn.", "......n.", "....nnnn"}), kNet);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    // The line runs along row 0 from column 2 to 6, down to row 2, where it
    // branches left to column 4 and right to column 7.
    const std::vector<std::pair<int32_t, int32_t>> cells = {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1},
                                                            {6, 2}, {5, 2}, {7, 2}, {4, 2}};
    const std::vector<int32_t> litAt = {1, 1, 2, 3, 4, 5, 6, 7, 7, 8};
    std::vector<Instance*> pieces;
    for (const auto& [c, r] : cells) pieces.push_back(PieceAt(room, c, r));
    for (Instance* p : pieces) ASSERT_NE(p, nullptr);
    std::vector<double> unlit;
    for (Instance* p : pieces) unlit.push_back(Frame(p));

    room.Make("obj_pipenet_activator", 32, 32);
    std::vector<int32_t> lit(pieces.size(), -1), dark(pieces.size(), -1);
    for (int32_t t = 1; t <= 30; ++t) {
        room.Step();
        for (size_t k = 0; k < pieces.size(); ++k) {
            const double f = Frame(pieces[k]);
            if (f == unlit[k] + 6 && lit[k] < 0) lit[k] = t;
            if (f == unlit[k] && lit[k] > 0 && dark[k] < 0) dark[k] = t;
            if (f == unlit[k] + 6) {
                EXPECT_NE(Slot(pieces[k], KSLOT(ready)), 0) << "it keeps its own signal";
            }
        }
    }
    EXPECT_EQ(lit, litAt);
    std::vector<int32_t> darkAt;
    for (int32_t t : litAt) darkAt.push_back(t + 12);
    EXPECT_EQ(dark, darkAt) << "lit once, for 12 steps";
    EXPECT_EQ(room.Count("obj_pipenet_activator"), 0u) << "every signal lives 2 steps";
}

// A piece takes its shape from the pieces around it when it is made.
TEST(PipeNetwork, APieceTakesItsShapeFromItsNeighboursWhenMade) {
    struct ShapeCase {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> neighbours; // cell offsets
        double frame;
    };
    const ShapeCase cases[] = {
        {"alone", {}, 0},
        {"sides only", {{-1, 0}, {1, 0}}, 0},
        {"above and below", {{0, -1}, {0, 1}}, 1},
        {"below only", {{0, 1}}, 1},
        {"above, right and below", {{0, -1}, {1, 0}, {0, 1}}, 4},
        {"above and left", {{0, -1}, {-1, 0}}, 5},
        {"above and both sides", {{0, -1}, {-1, 0}, {1, 0}}, 4},
        {"below and right", {{0, 1}, {1, 0}}, 2},
        {"below and left", {{0, 1}, {-1, 0}}, 3},
        {"diagonals only", {{1, 1}, {-1, -1}}, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        for (const auto& [dx, dy] : c.neighbours) room.Make("obj_pipenet", 160 + dx * 16, 64 + dy * 16);
        Instance* piece = room.Make("obj_pipenet", 160, 64);
        EXPECT_EQ(Frame(piece), c.frame);
        EXPECT_EQ(Var(piece, kv_image_speed), 0);
        EXPECT_EQ(Slot(piece, KSLOT(ready)), 0);
    }
}

// ------------------------------------------------------------ blocks

// The signal bumps a block that may be bumped, with snd_bump and the coin
// due at the bump's top; never a signal blocker, nor a block already
// bumped. The bumper that a shell leaves bumps signal blockers too.
TEST(PipeNetwork, SignalsAndBumpersBumpTheBlocksTheyTouch) {
    for (const char* bumper : {"obj_pipenet_activator", "obj_blockbumper"}) {
        SCOPED_TRACE(bumper);
        const bool signal = std::string(bumper) == "obj_pipenet_activator";
        CEnemyRoom room(NetRows({"..q.....s"}), kNet);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* coinBlock = room.First("obj_block_coin");
        Instance* blocker = room.First("obj_signalblocker");
        room.Make(bumper, 32, 32);
        room.Make(bumper, 128, 32);
        room.Step();
        EXPECT_EQ(Var(coinBlock, kv_vspeed), -2);
        EXPECT_EQ(Slot(coinBlock, KSLOT(ready)), 1);
        EXPECT_EQ(Var(blocker, kv_vspeed), signal ? 0 : -2);
        EXPECT_EQ(room.Plays("snd_bump"), signal ? 1 : 2);
        EXPECT_TRUE(room.PlainPlays("snd_bump"));
        room.Make(bumper, 32, 32);
        room.Step();
        EXPECT_EQ(room.Plays("snd_bump"), signal ? 1 : 2) << "a rising block is not bumped again";
        const double coins = CTheGame::Global(gvar_coins);
        room.Step(10);
        EXPECT_EQ(CTheGame::Global(gvar_coins), coins + 1) << "its coin at the top of the bump";
        EXPECT_EQ(room.Count(bumper), 0u) << "gone after 2 steps";
    }
}

// The hero bumps the activation block; its signal, made as the block lands,
// runs into the line of pieces beside it.
TEST(PipeNetwork, TheActivationBlockSendsItsSignalIntoThePipes) {
    CEnemyRoom room(NetRows({"..annn"}), kNet);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* block = room.First("obj_block_pipenet");
    Instance* hero = room.Hero();
    SetVar(hero, kv_x, Var(block, kv_x) + 8);
    SetVar(hero, kv_y, Var(block, kv_y) + 11);
    room.Step();
    SetVar(hero, kv_x, 16);
    SetVar(hero, kv_y, 16);
    std::vector<int32_t> litAt(3, -1);
    for (int32_t t = 2; t <= 20; ++t) {
        room.Step();
        for (int32_t k = 0; k < 3; ++k)
            if (Frame(PieceAt(room, 3 + k, 0)) >= 6 && litAt[size_t(k)] < 0) litAt[size_t(k)] = t;
    }
    EXPECT_EQ(room.Plays("snd_magic"), 1);
    EXPECT_EQ(litAt, (std::vector<int32_t>{8, 9, 10})) << "from the landing 7 steps after the bump";
    EXPECT_EQ(Var(block, kv_vspeed), 0) << "its own signal does not bump it";
}

// ------------------------------------------------------------ pipe arrows

// A signal whose box ends on the right at the column, at the height.
void SignalWithRightEdgeAt(CEnemyRoom& room, double right, double y) {
    Instance* signal = room.Make("obj_pipenet_activator", 0, y);
    SetVar(signal, kv_x, right - Var(signal, kv_bbox_right));
    ASSERT_EQ(Var(signal, kv_bbox_right), right);
}

// A signal in the square around the arrow turns it counter-clockwise 5
// degrees a step to the next way it may rest in: a quarter turn takes 18
// steps, over closed ways longer; with every way closed it never stops.
TEST(PipeNetwork, ASignalTurnsTheArrowToItsNextOpenWay) {
    struct TurnCase {
        const char* what;
        double start;
        std::vector<int32_t> closed; // slots
        double rests;                // -1: never
        int32_t steps;
    };
    const TurnCase cases[] = {
        {"all open", 0, {}, 90, 18},
        {"up and down closed", 0, {KSLOT(up), KSLOT(down)}, 180, 36},
        {"from down round to right", 270, {}, 0, 18},
        {"only right open", 0, {KSLOT(up), KSLOT(down), KSLOT(left)}, 0, 72},
        {"all closed", 0, {KSLOT(up), KSLOT(down), KSLOT(left), KSLOT(right)}, -1, 0},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* arrow = room.Make("obj_pipearrow", 160, 96);
        SetVar(arrow, kv_direction, c.start);
        SetSlot(arrow, KSLOT(imgangle), c.start); // as its room start sets it
        for (int32_t slot : c.closed) SetSlot(arrow, slot, 0);
        SignalWithRightEdgeAt(room, 160 - 16, 96 - 16); // its box just meets the square
        int32_t turning = 0;
        for (int32_t t = 0; t < 100 && (t == 0 || Slot(arrow, KSLOT(active)) == 1); ++t) {
            room.Step();
            if (Slot(arrow, KSLOT(active)) == 1) {
                ++turning;
                EXPECT_EQ(Var(arrow, kv_direction), c.start) << "it hands out its old way while turning";
            }
        }
        if (c.rests < 0) {
            EXPECT_EQ(Slot(arrow, KSLOT(active)), 1) << "still turning";
            continue;
        }
        EXPECT_EQ(Var(arrow, kv_direction), c.rests);
        EXPECT_EQ(Slot(arrow, KSLOT(imgangle)), c.rests);
        EXPECT_EQ(turning, c.steps);
    }
}

// A signal just outside the square leaves the arrow at rest.
TEST(PipeNetwork, ASignalOutsideTheSquareLeavesTheArrow) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* arrow = room.Make("obj_pipearrow", 160, 96);
    SignalWithRightEdgeAt(room, 160 - 17, 96 - 16);
    room.Step(3);
    EXPECT_EQ(Slot(arrow, KSLOT(active)), 0);
    EXPECT_EQ(Slot(arrow, KSLOT(imgangle)), 0);
}

// The traveller passing the arrow's middle, within 3 pixels across and
// between 13 and 19 pixels above it, is set on the arrow and sent its way;
// just outside that window he goes on as he was. He moves a pixel to the
// right before the arrow meets him.
TEST(PipeNetwork, AnArrowSteersTheTravellerPassingItsMiddle) {
    struct SteerCase {
        double dx, dy;
        bool steered;
    };
    const SteerCase cases[] = {{0, -16, true},  {2.5, -14, true},  {-2.5, -18.5, true}, {3, -16, false},
                               {-3, -16, false}, {0, -13, false}, {0, -19, false}};
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* arrow = room.Make("obj_pipearrow", 160, 96);
        SetVar(arrow, kv_direction, 90);
        Instance* traveller = room.Make("obj_warppelko", 160 + c.dx - 1, 96 + c.dy);
        SetVar(traveller, kv_direction, 0);
        ASSERT_EQ(Var(traveller, kv_speed), 1);
        room.Step();
        if (c.steered) {
            EXPECT_EQ(Var(traveller, kv_direction), 90);
            EXPECT_EQ(Var(traveller, kv_x), 160);
            EXPECT_EQ(Var(traveller, kv_y), 80);
        } else {
            EXPECT_EQ(Var(traveller, kv_direction), 0);
            EXPECT_EQ(Var(traveller, kv_x), 160 + c.dx);
        }
    }
}

// ------------------------------------------------------------ disco balls

// The ball's beam is made one step on, after the creation code: a light of
// its colour on the ball's middle, shaped as a triangle the detectors see,
// at the ball's angle, with a glow of its colour over the ball.
TEST(PipeNetwork, ADiscoBallMakesABeamOfItsColourAndAGlow) {
    const std::vector<std::pair<double, const char*>> colours = {
        {0, "obj_light_red"}, {1, "obj_light_green"}, {2, "obj_light_blue"}, {5, "obj_light_blue"}};
    for (const auto& [frame, light] : colours) {
        SCOPED_TRACE(light);
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* ball = room.Make("obj_discoball", 160, 48);
        EXPECT_EQ(Slot(ball, KSLOT(mylight)), -4);
        SetVar(ball, kv_image_index, frame);
        SetVar(ball, kv_direction, 30);
        room.Step();
        Instance* beam = Instance_FindById(int32_t(Slot(ball, KSLOT(mylight))));
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->object_index, room.Object(light));
        EXPECT_EQ(Var(beam, kv_x), 168);
        EXPECT_EQ(Var(beam, kv_y), 56);
        EXPECT_EQ(Var(beam, kv_mask_index), room.game.manifest.Find("sprite", "spr_trianglemask"));
        EXPECT_EQ(Slot(beam, KSLOT(lightmask)), room.game.manifest.Find("sprite", "spr_triangledark"));
        EXPECT_EQ(Var(beam, kv_image_angle), 30);
        Instance* glow = Instance_FindById(int32_t(Slot(ball, KSLOT(morelight))));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->object_index, KR(obj_lightsource));
        EXPECT_EQ(Var(glow, kv_x), 168);
        EXPECT_EQ(Var(glow, kv_y), 48);
        EXPECT_EQ(Slot(glow, KSLOT(lightmask)), room.game.manifest.Find("sprite", "spr_smallerdark"));
        EXPECT_EQ(Var(glow, kv_image_blend), Var(beam, kv_image_blend));
        room.Step(20);
        EXPECT_EQ(Var(beam, kv_image_angle), 30) << "an ball that is off stays still";
        EXPECT_EQ(Slot(ball, KSLOT(anim)), 0);
    }
}

// A signal switches the ball on in 12 steps, however many arrive at once;
// on, its beam turns by mult a step and it spins a phase every 7 steps; the
// next signal switches it off again, and signals while it switches change
// nothing.
TEST(PipeNetwork, SignalsSwitchADiscoBallOnAndOff) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* ball = room.Make("obj_discoball", 160, 48);
    SetSlot(ball, KSLOT(mult), -3);
    room.Step();
    Instance* beam = Instance_FindById(int32_t(Slot(ball, KSLOT(mylight))));
    ASSERT_NE(beam, nullptr);
    for (int32_t k = 0; k < 3; ++k) room.Make("obj_pipenet_activator", 160, 48);
    room.Step();
    EXPECT_EQ(Slot(ball, KSLOT(active)), 3);
    room.Make("obj_pipenet_activator", 160, 48);
    room.Step(11);
    EXPECT_EQ(Slot(ball, KSLOT(active)), 3) << "ignored while switching";
    room.Step();
    EXPECT_EQ(Slot(ball, KSLOT(active)), 1) << "on 12 steps after the signal";
    EXPECT_EQ(Var(beam, kv_image_angle), -3) << "turning from that step";
    std::vector<double> angles, phases;
    for (int32_t t = 0; t < 15; ++t) {
        room.Step();
        angles.push_back(Var(beam, kv_image_angle));
        phases.push_back(Slot(ball, KSLOT(anim)));
    }
    for (size_t t = 0; t < angles.size(); ++t) EXPECT_EQ(angles[t], -3.0 * double(t + 2)) << t;
    std::vector<double> changes;
    for (size_t t = 1; t < phases.size(); ++t)
        if (phases[t] != phases[t - 1]) changes.push_back(double(t));
    ASSERT_EQ(changes.size(), 2u) << "a phase every 7 steps";
    EXPECT_EQ(changes[1] - changes[0], 7);

    room.Make("obj_pipenet_activator", 160, 48);
    room.Step();
    EXPECT_EQ(Slot(ball, KSLOT(active)), 2);
    room.Step(12);
    EXPECT_EQ(Slot(ball, KSLOT(active)), 0) << "off 12 steps after the signal";
    const double stopped = Var(beam, kv_image_angle);
    room.Step(5);
    EXPECT_EQ(Var(beam, kv_image_angle), stopped);
}

// ------------------------------------------------------------ creation codes

struct CodedValues {
    const char* room;
    int32_t x, y;
    std::vector<std::pair<std::function<double(Instance*)>, double>> values;
};

// Entered, each room's placed instance of the object at (x, y) has the
// values its creation code sets.
void ExpectCoded(CTheGame& game, const char* object, const std::vector<CodedValues>& table) {
    const int32_t index = game.manifest.Find("object", object);
    for (const CodedValues& c : table) {
        SCOPED_TRACE(testing::Message() << object << " in " << c.room << " at " << c.x << "," << c.y);
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", c.room));
        game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), game.manifest.Find("room", c.room));
        Instance* found = nullptr;
        for (Instance* i : game.harness.Instances(index))
            if (Var(i, kv_xstart) == c.x && Var(i, kv_ystart) == c.y) found = i;
        ASSERT_NE(found, nullptr);
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(c.values[k].first(found), c.values[k].second) << k;
    }
}

TEST(PipeNetwork, EveryRoomsPipeArrowAndDiscoBallCodesSetTheirTablesValues) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    // A level is entered from a game under way: its switch pieces read the
    // switches' states that a new game sets.
    NewGame(game);
    const auto frame = [](Instance* i) { return Var(i, kv_image_index); };
    const auto direction = [](Instance* i) { return Var(i, kv_direction); };
    const auto drawn = [](Instance* i) { return Slot(i, KSLOT(imgangle)); };
    const auto visible = [](Instance* i) { return Var(i, kv_visible); };
    const auto active = [](Instance* i) { return Slot(i, KSLOT(active)); };
    const auto mult = [](Instance* i) { return Slot(i, KSLOT(mult)); };
    auto slot = [](int32_t s) { return [s](Instance* i) { return Slot(i, s); }; };

    struct Piece {
        const char* room;
        int32_t x, y;
        double frame;
    };
    const Piece pieces[] = {
        {"rmAuroraHeights", 560, 336, 1},        {"rmAuroraHeights", 896, 256, 1},
        {"rmAuroraHeights", 1152, 256, 1},       {"rmAuroraHeights", 1136, 192, 1},
        {"rmAuroraHeights", 1280, 256, 1},       {"rmSapphireShrineB", 32, 176, 1},
        {"rmSapphireShrineB", 752, 320, 1},      {"rmSapphireShrineB", 1232, 288, 1},
        {"rmSpectralAnalysisB", 1312, 240, 5},   {"rmSpectralAnalysisB", 672, 176, 1},
        {"rmSpectralAnalysisB", 672, 256, 1},    {"rmChromaticWavesB", 336, 272, 1},
        {"rmChromaticWavesB", 512, 240, 3},      {"rmChromaticWavesB", 816, 256, 3},
        {"rmChromaticWavesB", 1152, 160, 3},     {"rmChromaticWavesB", 1120, 128, 4},
        {"rmChromaticWavesB", 832, 336, 2},      {"rmKaleidoscopeNetworkB", 464, 144, 2},
        {"rmKaleidoscopeNetworkB", 688, 368, 4}, {"rmKaleidoscopeNetworkB", 720, 304, 2},
        {"rmEmeraldShrine", 480, 128, 4},        {"rmEmeraldShrine", 480, 80, 4},
        {"rmPalaceOfLuminosityC", 1392, 128, 1}, {"rmPalaceOfLuminosityC", 1456, 128, 1},
        {"rmPalaceOfLuminosityC", 1456, 208, 1},
    };
    std::vector<CodedValues> pipeTable;
    for (const Piece& p : pieces) pipeTable.push_back({p.room, p.x, p.y, {{frame, p.frame}}});
    ASSERT_EQ(pipeTable.size(), 25u);
    ExpectCoded(game, "obj_pipenet", pipeTable);

    // Arrows: direction, the four ways (1 open) and whether drawn.
    struct Arrow {
        const char* room;
        int32_t x, y;
        double direction, up, down, left, right, visible;
    };
    const Arrow arrows[] = {
        {"rmKiloByteBurg", 1200, 192, 90, 1, 0, 1, 1, 1},
        {"rmChromaticWavesB", 1424, 176, 270, 1, 1, 1, 1, 0},
        {"rmKaleidoscopeNetwork", 400, 160, 90, 1, 0, 1, 1, 1},
        {"rmKaleidoscopeNetworkB", 192, 224, 90, 1, 0, 1, 0, 1},
        {"rmKaleidoscopeNetworkB", 192, 192, 90, 1, 0, 0, 1, 1},
        {"rmKaleidoscopeNetworkB", 464, 256, 0, 1, 0, 0, 1, 1},
        {"rmKaleidoscopeNetworkB", 464, 352, 90, 1, 0, 1, 0, 1},
        {"rmKaleidoscopeNetworkB", 720, 128, 270, 0, 1, 0, 1, 1},
        {"rmKaleidoscopeNetworkB", 720, 384, 180, 0, 0, 1, 1, 1},
        {"rmKaleidoscopeNetworkB", 944, 256, 90, 1, 0, 1, 1, 1},
        {"rmKaleidoscopeNetworkB", 1264, 256, 270, 0, 1, 1, 1, 1},
        {"rmEmeraldShrineB", 272, 112, 270, 0, 1, 0, 1, 1},
        {"rmEmeraldShrineB", 320, 384, 0, 0, 0, 1, 1, 1},
        {"rmEmeraldShrineC", 352, 208, 270, 1, 1, 1, 1, 1},
        {"rmEmeraldShrineC", 880, 272, 270, 1, 1, 1, 1, 1},
        {"rmPalaceOfLuminosityB", 704, 384, 90, 1, 0, 0, 1, 1},
    };
    std::vector<CodedValues> arrowTable;
    for (const Arrow& a : arrows)
        arrowTable.push_back({a.room,
                              a.x,
                              a.y,
                              {{direction, a.direction},
                               {drawn, a.direction},
                               {slot(KSLOT(up)), a.up},
                               {slot(KSLOT(down)), a.down},
                               {slot(KSLOT(left)), a.left},
                               {slot(KSLOT(right)), a.right},
                               {visible, a.visible}}});
    ASSERT_EQ(arrowTable.size(), 16u);
    ExpectCoded(game, "obj_pipearrow", arrowTable);

    // Disco balls: colour, direction, active, mult ("-" in the table is the
    // create event's 0, 0, 0, 1).
    struct Ball {
        const char* room;
        int32_t x, y;
        double frame, direction, active, mult;
    };
    const Ball balls[] = {
        {"rmKiloByteBar", 96, 128, 0, 0, 1, -1},        {"rmKiloByteBar", 624, 128, 1, 0, 1, 2},
        {"rmKiloByteBar", 432, 96, 0, 270, 1, -3},      {"rmKiloByteBar", 192, 112, 2, 180, 1, 1},
        {"rmKiloByteBar", 288, 96, 1, 90, 1, 2},        {"rmKiloByteBar", 528, 112, 2, 0, 1, 1},
        {"rmSpectralAnalysis", 352, 160, 1, 0, 1, 1},   {"rmSpectralAnalysisB", 640, 224, 1, 270, 0, -1},
        {"rmSpectralAnalysisB", 928, 208, 0, 0, 0, -2}, {"rmSpectralAnalysisB", 1056, 208, 1, 0, 0, 2},
        {"rmSpectralAnalysisB", 1408, 272, 1, 0, 0, -3}, {"rmSpectralAnalysisB", 1312, 224, 2, 270, 0, 3},
        {"rmSpectralAnalysisC", 208, 48, 0, 0, 1, -2},  {"rmEmeraldShrine", 432, 144, 0, 0, 0, 2},
        {"rmEmeraldShrine", 496, 80, 2, 180, 0, 2},     {"rmEmeraldShrine", 560, 144, 1, 0, 0, -2},
        {"rmEmeraldShrine", 1360, 48, 2, 180, 0, 5},    {"rmEmeraldShrine", 1328, 64, 1, 180, 0, -5},
        {"rmEmeraldShrine", 1392, 64, 0, 180, 0, -5},   {"rmEmeraldShrine", 624, 224, 2, 0, 0, -2},
        {"rmEmeraldShrineB", 448, 64, 0, 180, 0, -2},   {"rmEmeraldShrineC", 752, 48, 0, 90, 0, -5},
        {"rmRuinsOfHue", 704, 176, 2, 90, 0, 3},        {"rmRuinsOfHue", 1344, 336, 0, 10, 0, 1},
        {"rmRuinsOfHue", 1376, 336, 2, 350, 0, 1},      {"rmVibrantBreach", 1024, 144, 1, 0, 0, 1},
        {"rmVibrantBreach", 1152, 256, 2, 0, 1, -1},    {"rmRubyShrineB", 400, 272, 0, 10, 0, 1},
        {"rmRubyShrineB", 432, 272, 1, 350, 0, 1},      {"rmRubyShrineB", 736, 256, 2, 10, 0, 1},
        {"rmRubyShrineB", 768, 256, 0, 350, 0, 1},      {"rmPalaceOfLuminosityC", 496, 288, 1, 0, 0, 2},
    };
    std::vector<CodedValues> ballTable;
    for (const Ball& b : balls)
        ballTable.push_back({b.room, b.x, b.y, {{frame, b.frame}, {direction, b.direction}, {active, b.active}, {mult, b.mult}}});
    ASSERT_EQ(ballTable.size(), 32u);
    ExpectCoded(game, "obj_discoball", ballTable);
}

} // namespace
