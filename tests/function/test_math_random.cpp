/*
 * Checks the random builtins by prediction: a test seeds the generator, draws the raw numbers
 * itself, seeds again with the same value and compares the builtin's result with one computed from
 * those draws. This fixes how many raw draws a call takes and in what order, not just the range of
 * its results. Other tests sample many draws to see that the whole range is reached, and randomize
 * is tested on a scripted clock that is put back afterwards.
 */
#include <set>

#include "MathTestSupport.h"

namespace {

using namespace mathtest;

class MathRandom : public MathFixture {};

// The 63-bit number the integer draws are taken from.
uint64_t Draw63() {
    // The two draws stand in separate statements because their order matters: the first supplies
    // the low 32 bits, the second the upper 31. Masking off its top bit keeps the number
    // non-negative as an int64_t.
    uint64_t low = Random_Next();
    uint64_t high = Random_Next() & 0x7FFFFFFFu;
    return (high << 32) | low;
}

TEST_F(MathRandom, SeedIsKeptAsUnsigned32Bits) {
    // The seed is truncated towards zero and then wrapped to 32 bits: -2.5 becomes -2 and reads
    // back as 4294967294, and 4294967301 is 2^32 + 5 and reads back as 5.
    struct {
        double seed;
        double read;
    } cases[] = {{5, 5}, {-1, 4294967295.0}, {4294967301.0, 5}, {7.9, 7}, {-2.5, 4294967294.0}};
    for (auto& c : cases) {
        EXPECT_EQ(CallReal(F_RandomSetSeed, {Real(c.seed)}), 0);
        EXPECT_EQ(CallReal(F_RandomGetSeed, {}), c.read) << c.seed;
        CallReal(F_Random, {Real(1)});
        EXPECT_EQ(CallReal(F_RandomGetSeed, {}), c.read) << "draws leave the seed alone";
    }
}

TEST_F(MathRandom, IntegerDrawsUseTheWide63BitNumber) {
    // 2.7 becomes 3.7 and truncates to 3, so the draws are 0 to 2; -0.5 becomes -1.5 and truncates
    // to -1, so the draw is always 0. The last row needs a bound wider than 32 bits.
    struct {
        double n;
        int64_t modulus; // the bound moved one step away from zero, truncated
    } cases[] = {{10, 11}, {-3, -4}, {2.7, 3}, {0, 1}, {-0.5, -1}, {4000000000.0, 4000000001}};
    for (auto& c : cases) {
        Random_SetSeed(1234);
        uint64_t r = Draw63();
        // The remainder is taken on magnitudes and the sign added afterwards, so a bound of -3
        // gives 0 down to -3.
        int64_t magnitude = c.modulus < 0 ? -c.modulus : c.modulus;
        int64_t expected = static_cast<int64_t>(r % static_cast<uint64_t>(magnitude));
        if (c.modulus < 0) expected = -expected;
        Random_SetSeed(1234);
        EXPECT_EQ(CallReal(F_IRandom, {Real(c.n)}), static_cast<double>(expected)) << c.n;
    }
    Random_SetSeed(99);
    uint64_t r = Draw63();
    Random_SetSeed(99);
    EXPECT_EQ(Math_IRandom(-3), -static_cast<int32_t>(r % 4));

    // irandom_range: base is the smaller bound, the span counts both ends.
    Random_SetSeed(77);
    r = Draw63();
    Random_SetSeed(77);
    EXPECT_EQ(CallReal(F_IRandomRange, {Real(6), Real(1)}), 1 + static_cast<double>(r % 6));
}

TEST_F(MathRandom, IntegerDrawsCoverTheirWholeRange) {
    std::set<double> irandomNeg, range, fractional;
    // With six possible values, the chance that 400 draws miss one is negligible. Comparing whole
    // sets also catches a value outside the range.
    for (int i = 0; i < 400; ++i) {
        irandomNeg.insert(CallReal(F_IRandom, {Real(-3)}));
        range.insert(CallReal(F_IRandomRange, {Real(6), Real(1)}));
        fractional.insert(CallReal(F_IRandom, {Real(2.7)}));
        EXPECT_EQ(CallReal(F_IRandom, {Real(0)}), 0);
    }
    EXPECT_EQ(irandomNeg, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(range, (std::set<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fractional, (std::set<double>{0, 1, 2}));
}

TEST_F(MathRandom, RealDraws) {
    Random_SetSeed(3);
    uint32_t d = Random_Next();
    Random_SetSeed(3);
    // One raw draw, scaled by 2^-32, gives a fraction from 0 up to but not including 1. The
    // swapped bounds 5 and 2 become base 2 and span 3. The comparison is exact, so the order of
    // the multiplications matters.
    EXPECT_EQ(CallReal(F_RandomRange, {Real(5), Real(2)}), 2 + d * (1.0 / 4294967296.0) * 3);
    Random_SetSeed(3);
    EXPECT_EQ(CallReal(F_Random, {Real(10)}), d * (1.0 / 4294967296.0) * 10);
    Random_SetSeed(3);
    EXPECT_EQ(Math_Random(10), d * (1.0 / 4294967296.0) * 10);
    for (int i = 0; i < 200; ++i) {
        double x = CallReal(F_Random, {Real(10)});
        EXPECT_TRUE(x >= 0 && x < 10) << x;
    }
}

TEST_F(MathRandom, ChooseCopiesOneArgument) {
    Random_SetSeed(11);
    uint32_t pick = Random_Next() % 3;
    const char* texts[] = {"a", "b", "c"};
    Random_SetSeed(11);
    EXPECT_EQ(CallText(F_Choose, {Text("a"), Text("b"), Text("c")}), texts[pick]);

    Value a = Text("a"), b = Text("b"), c = Text("c");
    Value* pointers[] = {&a, &b, &c};
    Random_SetSeed(11);
    Math_Choose(&result, 3, pointers);
    ASSERT_TRUE(result.IsString());
    EXPECT_STREQ(result.Str(), texts[pick]);
    EXPECT_NE(result.ref, pointers[pick]->ref); // a copy, not the argument's block
    for (Value* v : pointers) Value_Free(v);

    // With no arguments there is nothing to take the remainder by, so both forms give the real 0.
    EXPECT_EQ(CallReal(F_Choose, {}), 0);
    Math_Choose(&result, 0, nullptr);
    EXPECT_TRUE(result.IsReal());
    EXPECT_EQ(result.real, 0);
}

// A clock whose counter the test sets.
int64_t g_counter = 0;
// One million counts per second makes each count one microsecond.
bool Frequency(int64_t* f) {
    *f = 1000000;
    return true;
}
int64_t Counter() { return g_counter; }
uint32_t Tick() { return 0; }
void Sleep(uint32_t) {}

TEST_F(MathRandom, RandomizeMixesTheClock) {
    TimingClock scripted{Frequency, Counter, Tick, Sleep};
    // Timing_SetClock returns the clock it replaces, which has to be kept for the end of the test.
    TimingClock saved = Timing_SetClock(&scripted);
    g_counter = 0x123456789ABLL;
    Timing_Init();
    // Moved on after Timing_Init, so the elapsed time is exactly 5000 microseconds.
    g_counter += 5000;

    uint64_t t = 5000 + 0x123456789ABULL; // microseconds since start plus the start count
    uint32_t low = static_cast<uint32_t>(t), high = static_cast<uint32_t>(t >> 32);
    // Here t is 0x12345679D33, so high is 0x123 and low is 0x45679D33. Their sum 0x45679E56,
    // combined with 0x4567 and 0x9D330000, gives 0xD854DB31. The top bit is set, so the builtin
    // returns a negative number while Random_GetSeed gives the unsigned one.
    uint32_t seed = (high + low) ^ ((t >> 16) & 0xFFFF) ^ (low << 16);
    EXPECT_EQ(CallReal(F_Randomize, {}), static_cast<double>(static_cast<int32_t>(seed)));
    EXPECT_EQ(Random_GetSeed(), seed);

    // Without this, later tests in the same process would run on a counter that never moves.
    Timing_SetClock(&saved);
    Timing_Init();
}

} // namespace
