#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "MotionTestSupport.h"
#include "buffer/IBuffer.h"
#include "motion/Motion_Instance.h"
#include "motion/Motion_Step.h"
#include "save/SaveGame.h"

namespace {

using MotionStepTest = MotionTest;

TEST_F(MotionStepTest, FrictionLandsOnSinglePrecisionSteps) {
    Instance* inst = MakeInstance();
    Instance_SetSpeed(inst, 5.0f);
    inst->friction = 0.3f;
    float expected = 5.0f;
    for (int step = 0; step < 16; ++step) {
        expected = expected - 0.3f;
        Instance_ApplyFrictionGravity(inst);
        ASSERT_EQ(inst->Speed(), expected) << "step " << step;
        // hspeed comes through the cosine and snaps to a whole number when close.
        ASSERT_EQ(inst->hspeed, static_cast<float>(Motion_Snap(expected)));
    }
    Instance_ApplyFrictionGravity(inst); // 0.2 would turn negative: stops
    EXPECT_EQ(inst->Speed(), 0.0f);
    Instance_ApplyFrictionGravity(inst);
    EXPECT_EQ(inst->Speed(), 0.0f);

    Instance_SetSpeed(inst, 0.5f);
    inst->friction = 1;
    Instance_ApplyFrictionGravity(inst);
    EXPECT_EQ(inst->Speed(), 0.0f);
    EXPECT_EQ(inst->hspeed, 0.0f);

    Instance_SetDirection(inst, 180);
    Instance_SetSpeed(inst, -2.0f); // a negative speed moves towards zero too
    inst->friction = 0.5f;
    Instance_ApplyFrictionGravity(inst);
    EXPECT_EQ(inst->Speed(), -1.5f);
}

TEST_F(MotionStepTest, GravityAccumulatesDownwards) {
    Instance* inst = MakeInstance();
    inst->gravity = 0.5f;
    inst->gravity_direction = 270;
    for (int step = 1; step <= 10; ++step) {
        Instance_ApplyFrictionGravity(inst);
        ASSERT_EQ(inst->vspeed, 0.5f * float(step));
        ASSERT_LT(std::fabs(inst->hspeed), 1e-6f);
        ASSERT_EQ(inst->Direction(), 270.0f);
        ASSERT_EQ(inst->Speed(), 0.5f * float(step));
    }
    Instance_AddMotion(inst, 0, 3); // a push to the right on top
    EXPECT_FLOAT_EQ(inst->hspeed, 3.0f); // plus the cosine's residue of the gravity steps
    EXPECT_LT(inst->Direction(), 360.0f);
    EXPECT_GT(inst->Direction(), 270.0f);
}

// The motion formulas written out plainly, trigonometry every time: the
// engine's shortcuts must give the same floats, bit for bit.
void PlainDirectionSpeed(double h, double v, float* direction, float* speed) {
    double d;
    if (h != 0) {
        double a = std::atan2(v, h) * 180.0 / MOTION_PI;
        d = a <= 0 ? -a : 360.0 - a;
    } else {
        d = v > 0 ? 270.0 : v < 0 ? 90.0 : 0.0;
    }
    *direction = static_cast<float>(std::fmod(Motion_Snap(d), 360.0));
    *speed = static_cast<float>(Motion_Snap(std::sqrt(v * v + h * h)));
}

void PlainAddMotion(float* h, float* v, float direction, float amount) {
    double r = double(direction) * MOTION_PI / 180.0;
    *h = static_cast<float>(*h + std::cos(r) * amount);
    *v = static_cast<float>(*v - std::sin(r) * amount);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MotionStepTest, GravityAndSpeedsGiveThePlainFormulasFloatsBitForBit) {
    Instance* inst = MakeInstance();
    std::mt19937 random(2101988);
    std::uniform_real_distribution<float> any(-50.0f, 50.0f);
    std::uniform_int_distribution<int> pick(0, 7);
    const float directions[] = {270, 90, 0, 180, 269.99f, 45, -90, 360};
    const float tiny[] = {1e-7f, -1e-7f, 1e-9f, -1e-12f, 1e-20f, -1.8e-16f, 3e-30f, 0.0f};
    for (int round = 0; round < 4000; ++round) {
        // Near-vertical motions (the gravity case), any motions, and edges.
        float h = round % 3 == 0 ? any(random) : tiny[pick(random)] * (round % 2 ? 1.0f : any(random));
        float v = round % 5 == 0 ? tiny[pick(random)] : any(random);
        if (round % 97 == 0) v = INFINITY;
        if (round % 89 == 0) h = -INFINITY;
        float dir = round % 4 == 0 ? any(random) * 10 : directions[pick(random)];
        float amount = any(random) / 10;

        inst->hspeed = h;
        inst->vspeed = v;
        inst->gravity = amount;
        inst->gravity_direction = dir;
        float ph = h, pv = v, pd, ps;
        PlainAddMotion(&ph, &pv, dir, amount);
        PlainDirectionSpeed(ph, pv, &pd, &ps);
        Instance_ApplyFrictionGravity(inst);
        ASSERT_TRUE(SameBits(inst->hspeed, ph) && SameBits(inst->vspeed, pv)) << round;
        ASSERT_TRUE(SameBits(inst->Direction(), pd)) << round << ": " << inst->Direction() << " vs " << pd;
        ASSERT_TRUE(SameBits(inst->Speed(), ps)) << round;

        // Speed set from a direction goes through the same cosine and sine.
        Instance_SetDirection(inst, dir);
        Instance_SetSpeed(inst, amount + 1);
        double r = double(inst->Direction()) * MOTION_PI / 180.0;
        double s = inst->Speed();
        ASSERT_TRUE(SameBits(inst->hspeed, float(Motion_Snap(s * std::cos(r))))) << round;
        ASSERT_TRUE(SameBits(inst->vspeed, float(Motion_Snap(-s * std::sin(r))))) << round;
    }
}

TEST_F(MotionStepTest, TheStepsMoveIsTheRoundedDoubleSumsBitForBit) {
    Instance* moved = MakeInstance();
    Instance* set = MakeInstance();
    std::mt19937 random(2101988);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    const float edges[] = {0.0f, -0.0f, 1e-30f, -1e-38f, 16777216.0f, 3e38f, INFINITY, -INFINITY, NAN};
    for (int round = 0; round < 3000; ++round) {
        auto pick = [&](int k) { return round % k == 0 ? edges[random() % std::size(edges)] : any(random); };
        float x = pick(3), y = pick(5), h = pick(7), v = pick(4);
        if (round % 11 == 0) h = x * 1e-9f; // the sum rounds
        if (round % 13 == 0) v = -y;        // the sum is +0 from -y
        for (Instance* inst : {moved, set}) {
            inst->SetPosition(x, y);
            inst->hspeed = h;
            inst->vspeed = v;
            inst->BoundingBox();
        }
        moved->MoveByComponents();
        set->SetPosition(float(double(x) + double(h)), float(double(y) + double(v)));
        ASSERT_TRUE(SameBits(moved->x, set->x) && SameBits(moved->y, set->y)) << round;
        ASSERT_EQ(moved->bbox_dirty, set->bbox_dirty) << round;
    }
}

TEST_F(MotionStepTest, FrictionOrGravityIsAnyOfTheTwoUnequalToZero) {
    Instance* inst = MakeInstance();
    const float values[] = {0.0f, -0.0f, 1e-45f, -1.0f, 0.5f, INFINITY, NAN};
    for (float f : values)
        for (float g : values) {
            inst->friction = f;
            inst->gravity = g;
            EXPECT_EQ(inst->HasFrictionOrGravity(), f != 0 || g != 0) << f << " " << g;
            EXPECT_EQ(inst->HasFriction(), f != 0) << f;
        }
}

class PathFollowTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        ASSERT_TRUE(LoadPaths({MakeFormPath("line", {{0, 0, 100}, {100, 0, 100}})}));
    }
    // Steps until the path reports an end (at most limit steps); the steps taken.
    int StepsToEnd(Instance* inst, int limit = 10) {
        for (int i = 1; i <= limit; ++i)
            if (Instance_StepPath(inst)) return i;
        return -1;
    }
};

TEST_F(PathFollowTest, FollowsRelativeToTheStartAndReadsNoSpeed) {
    Instance* inst = MakeInstance(10, 10);
    Instance_StartPath(inst, 0, 25, 1, 0, true, PATH_END_STOP);
    EXPECT_FALSE(Instance_StepPath(inst));
    EXPECT_EQ(inst->path_position, 0.25f);
    EXPECT_EQ(inst->x, 35.0f);
    EXPECT_EQ(inst->y, 10.0f);
    EXPECT_EQ(inst->Speed(), 0.0f);
    EXPECT_EQ(inst->hspeed, 0.0f);
    EXPECT_EQ(inst->vspeed, 0.0f);
    EXPECT_EQ(inst->Direction(), 0.0f);
}

struct EndCase {
    const char* label;
    int32_t action;
    float position;    // right after the end
    int32_t pathIndex; // right after the end
    float speed;
    float x;           // right after the end, then one step later
    float xNext;
};

TEST_F(PathFollowTest, EachEndAction) {
    const EndCase cases[] = {
        {"stop", PATH_END_STOP, 1, -1, 25, 110, 110},
        {"restart", PATH_END_RESTART, 0, 0, 25, 10, 35},
        {"continue", PATH_END_CONTINUE, 0, 0, 25, 110, 135},
        {"reverse", PATH_END_REVERSE, 1, 0, -25, 110, 85},
        {"unknown", 9, 1, -1, 25, 110, 110},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        Instance* inst = MakeInstance(10, 10);
        Instance_StartPath(inst, 0, 25, 1, 0, true, c.action);
        ASSERT_EQ(StepsToEnd(inst), 4);
        EXPECT_EQ(inst->path_position, c.position);
        EXPECT_EQ(inst->path_index, c.pathIndex);
        EXPECT_EQ(inst->cold->path_speed, c.speed);
        EXPECT_EQ(inst->x, c.x);
        Instance_StepPath(inst);
        EXPECT_EQ(inst->x, c.xNext);
        EXPECT_EQ(inst->y, 10.0f);
    }
}

TEST_F(PathFollowTest, StopLeavesNoMotionBehind) {
    // Three steps of a third land a hair short of the end, so the stop's last
    // move is far below the snapping tolerance.
    Instance* inst = MakeInstance();
    Instance_StartPath(inst, 0, 100.0f / 3, 1, 0, true, PATH_END_STOP);
    ASSERT_EQ(StepsToEnd(inst), 4);
    EXPECT_EQ(inst->x, 100.0f);
    EXPECT_EQ(inst->path_index, -1);
    EXPECT_EQ(inst->Speed(), 0.0f);
    EXPECT_EQ(inst->hspeed, 0.0f);
    EXPECT_EQ(inst->vspeed, 0.0f);
}

TEST_F(PathFollowTest, ReverseReflectsPastEitherEnd) {
    Instance* inst = MakeInstance();
    Instance_StartPath(inst, 0, 40, 1, 0, true, PATH_END_REVERSE);
    ASSERT_EQ(StepsToEnd(inst), 3); // 0.4, 0.8, 1.2
    EXPECT_FLOAT_EQ(inst->path_position, 0.8f);
    EXPECT_EQ(inst->cold->path_speed, -40.0f);
    ASSERT_EQ(StepsToEnd(inst), 2); // 0.4, then 0.0 reflects to 0
    EXPECT_GE(inst->path_position, 0.0f);
    EXPECT_EQ(inst->cold->path_speed, 40.0f);
}

TEST_F(PathFollowTest, StartingRules) {
    Instance* inst = MakeInstance(5, 5);
    Instance_StartPath(inst, 3, 10, 1, 0, true, 0); // no such path
    EXPECT_EQ(inst->path_index, -1);
    Instance_StartPath(inst, 0, 10, -1, 0, true, 0);
    EXPECT_EQ(inst->path_index, -1);
    EXPECT_FALSE(Instance_StepPath(inst));

    // Speed 0 reaches the end at once but never reports it.
    Instance_StartPath(inst, 0, 0, 1, 0, true, PATH_END_STOP);
    EXPECT_EQ(StepsToEnd(inst), -1);
    EXPECT_EQ(inst->path_index, 0);

    // Absolute with a negative speed: placed on the last point, then offset
    // by (last - first) from there.
    Instance_StartPath(inst, 0, -25, 1, 0, false, PATH_END_STOP);
    EXPECT_EQ(inst->x, 100.0f);
    EXPECT_EQ(inst->y, 0.0f);
    EXPECT_EQ(inst->path_position, 1.0f);
    Instance_StepPath(inst);
    EXPECT_EQ(inst->path_position, 0.75f);
    EXPECT_EQ(inst->x, 175.0f);
    EXPECT_EQ(StepsToEnd(inst), 3);
    EXPECT_EQ(inst->path_position, 1.0f); // stop puts 1 at either end
    EXPECT_EQ(inst->path_index, -1);

    Instance_StartPath(inst, -1, 10, 1, 0, true, 0);
    EXPECT_EQ(inst->path_index, -1);
}

TEST_F(PathFollowTest, OrientationAndScale) {
    Instance* inst = MakeInstance();
    Instance_StartPath(inst, 0, 50, 2, 90, true, PATH_END_STOP);
    Instance_StepPath(inst);
    // A scale of 2 halves the fraction per step: 0.25 of the path, doubled
    // and turned to point up.
    EXPECT_EQ(inst->path_position, 0.25f);
    EXPECT_NEAR(inst->x, 0.0, 1e-4);
    EXPECT_NEAR(inst->y, -50.0, 1e-4);
    EXPECT_EQ(inst->Direction(), 90.0f);
}

TEST_F(PathFollowTest, ZeroScaleWithoutSpeedKeepsANumber) {
    Instance* inst = MakeInstance(3, 4);
    Instance_StartPath(inst, 0, 0, 0, 0, true, PATH_END_RESTART);
    Instance_StepPath(inst);
    EXPECT_FALSE(std::isnan(inst->path_position));
    EXPECT_FALSE(std::isnan(inst->x));
    EXPECT_EQ(inst->x, 3.0f);
}

// Direction and speed are worked out when read; the same operations with
// them worked out at every write must leave the same bits everywhere.
class LazyMotionTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        ASSERT_TRUE(LoadPaths({MakeFormPath("line", {{0, 0, 100}, {100, 0, 100}}),
                               MakeFormPath("loop", {{0, 0, 100}, {60, -20, 50}, {90, 40, 150}, {10, 70, 100}}, 1, true)}));
    }
    void TearDown() override {
        Instance_SetEagerMotion(false);
        MotionTest::TearDown();
    }

    using Row = std::array<float, 6>; // direction, speed, hspeed, vspeed, x, y

    // A random run of writes, motion steps, path steps, reads, copies and
    // saved-and-loaded instances; a row after every operation, read from a
    // copy so that the instance itself is left as unread as it was.
    std::vector<Row> Run(uint32_t seed, bool eager, int* staleRows) {
        Instance_SetEagerMotion(eager);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> any(-40.0f, 40.0f);
        const float edges[] = {0.0f, -0.0f, 1e-7f, -1e-9f, 3e-30f, 0.5f, -2.5f, 4.0f, 90.0f, 270.0f, 1e-5f, -0.00004f};
        auto value = [&] {
            int k = int(random() % 3);
            return k == 0 ? edges[random() % std::size(edges)] : any(random) * (k == 1 ? 1.0f : 1e-3f);
        };
        Instance* inst = MakeInstance(value(), value());
        Instance* spare = MakeInstance();
        Instance* probe = MakeInstance();
        std::vector<Row> rows;
        *staleRows = 0;
        for (int op = 0; op < 3000; ++op) {
            switch (random() % 12) {
            case 0: Instance_SetHspeed(inst, random() % 4 == 0 ? inst->hspeed : value()); break;
            case 1: Instance_SetVspeed(inst, random() % 4 == 0 ? inst->vspeed : value()); break;
            case 2: Instance_SetDirection(inst, value() * 10); break;
            case 3: Instance_SetSpeed(inst, value()); break;
            case 4: Instance_AddMotion(inst, value() * 10, value()); break;
            case 5:
                inst->friction = random() % 2 ? 0.0f : std::fabs(value()) / 10;
                inst->gravity = random() % 3 ? value() / 10 : 0.0f;
                inst->gravity_direction = random() % 2 ? 270.0f : value() * 10;
                break;
            case 6:
                Instance_StartPath(inst, int32_t(random() % 3) - 1, value(), random() % 4 ? 1.0f : 0.5f, value() * 5,
                                   random() % 2 != 0, int32_t(random() % 4));
                break;
            case 7: {
                // Steps as the motion phase takes them, read or not.
                for (int n = int(random() % 6) + 1; n > 0; --n) {
                    Instance_ApplyFrictionGravity(inst);
                    Instance_StepPath(inst);
                    inst->SetPosition(float(double(inst->x) + inst->hspeed), float(double(inst->y) + inst->vspeed));
                }
                break;
            }
            case 8: (void)(random() % 2 ? inst->Direction() : inst->Speed()); break;
            case 9:
                spare->CopyFrom(*inst, true);
                std::swap(inst, spare);
                break;
            case 10: {
                IBuffer b(256, eBuffer_Grow, 1);
                Instance_SaveToBuffer(inst, &b);
                b.Seek(eBuffer_SeekStart, 0);
                Instance_LoadFromBuffer(spare, &b);
                std::swap(inst, spare);
                break;
            }
            default:
                if (random() % 2) inst->SetPosition(value(), value());
                break;
            }
            *staleRows += inst->MotionStale();
            probe->CopyFrom(*inst, true);
            rows.push_back({probe->Direction(), probe->Speed(), inst->hspeed, inst->vspeed, inst->x, inst->y});
        }
        return rows;
    }
};

TEST_F(LazyMotionTest, ReadsGiveTheBitsOfDirectionAndSpeedWorkedOutAtEveryWrite) {
    const char* names[] = {"direction", "speed", "hspeed", "vspeed", "x", "y"};
    for (uint32_t seed : {21u, 4040u, 777777u}) {
        SCOPED_TRACE(seed);
        int staleEager = 0, staleLazy = 0;
        std::vector<Row> eager = Run(seed, true, &staleEager);
        Room_ClearActiveInstances(&room);
        std::vector<Row> lazy = Run(seed, false, &staleLazy);
        Room_ClearActiveInstances(&room);
        EXPECT_EQ(staleEager, 0);
        EXPECT_GT(staleLazy, 300) << "the lazy run left too few instances unread";
        ASSERT_EQ(eager.size(), lazy.size());
        for (size_t i = 0; i < eager.size(); ++i)
            for (size_t k = 0; k < 6; ++k)
                ASSERT_TRUE(SameBits(eager[i][k], lazy[i][k]))
                    << "after operation " << i << ", " << names[k] << ": " << eager[i][k] << " vs " << lazy[i][k];
    }
}

TEST_F(LazyMotionTest, AWrittenDirectionOrSpeedIsKeptNotWorkedOutAgain) {
    Instance* inst = MakeInstance();
    Instance_SetHspeed(inst, 3);
    Instance_SetVspeed(inst, -4); // direction 53.13..., speed 5, both unread
    ASSERT_TRUE(inst->MotionStale());
    // 1e-3 turns hspeed and vspeed by less than their float steps, so that
    // working direction out again from them would not give 1e-3 back.
    Instance_SetDirection(inst, 1e-3f);
    EXPECT_FALSE(inst->MotionStale());
    EXPECT_EQ(inst->Direction(), 1e-3f);
    EXPECT_EQ(inst->Speed(), 5.0f);
    float d, s;
    Motion_DirectionSpeed(inst->hspeed, inst->vspeed, &d, &s);
    EXPECT_NE(d, 1e-3f) << "the case would not show a recomputation";
    // Saved and loaded, or copied, it still reads as written.
    Instance* loaded = MakeInstance();
    Instance* copy = MakeInstance();
    IBuffer b(256, eBuffer_Grow, 1);
    Instance_SaveToBuffer(inst, &b);
    b.Seek(eBuffer_SeekStart, 0);
    Instance_LoadFromBuffer(loaded, &b);
    copy->CopyFrom(*inst, true);
    for (Instance* other : {loaded, copy}) {
        EXPECT_EQ(other->Direction(), 1e-3f);
        EXPECT_EQ(other->Speed(), 5.0f);
    }

    Instance_SetVspeed(inst, 2);
    inst->StoreSpeed(7); // direction as it reads now, from (5, 2)
    Motion_DirectionSpeed(inst->hspeed, 2, &d, &s);
    EXPECT_EQ(inst->Direction(), d);
    EXPECT_EQ(inst->Speed(), 7.0f);
}

} // namespace
