/*
 * Checks the engine's timing, random draws and string helpers against results worked out
 * independently. The timing tests install functions that all work on one shared g_fake, whose time
 * moves by set amounts, so sleeps and deadlines can be compared exactly. The random tests run a
 * second generator beside the engine's from the same seed, and the two agree only while both have
 * made the same number of draws. The string tests pass in blocks from the memory manager, since
 * the helpers may rewrite, replace or free them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/Common.h"
#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "base/VCL.h"

namespace {

// ---------------------------------------------------------------------------
// A scripted clock: the counter moves only when read (one spin step) or slept.

struct FakeClock {
    bool hasCounter = true;
    // At this rate one count is 0.1 µs, so a test can set times finer than the microseconds
    // reported.
    int64_t frequency = 10000000; // counts per second
    int64_t counter = 0;
    int64_t spinStep = 0;         // counts added by every counter read
    uint32_t ticks = 0;
    uint32_t tickStep = 0;        // milliseconds added by every tick read
    // Counter and tick reads are both counted, so 0 shows that a call never looked at the clock.
    int64_t reads = 0;
    int pumps = 0;
    std::vector<uint32_t> sleeps;
    // Runs inside a wait, where a test can disturb the clock between two of the wait's readings.
    void (*onPump)() = nullptr;
};
FakeClock g_fake;

bool FakeFrequency(int64_t* f) {
    *f = g_fake.frequency;
    return g_fake.hasCounter;
}
// Returns the count from before the step is added, so a read takes effect for the next reader:
// with a step of 10, successive reads are 10 counts apart.
int64_t FakeCounter() {
    ++g_fake.reads;
    int64_t now = g_fake.counter;
    g_fake.counter += g_fake.spinStep;
    return now;
}
uint32_t FakeTicks() {
    ++g_fake.reads;
    uint32_t now = g_fake.ticks;
    g_fake.ticks += g_fake.tickStep;
    return now;
}
// Moves both time sources by the same length, whichever one is in use: 15 ms adds 150,000 counts
// at the default frequency and 15 ticks.
void FakeSleep(uint32_t ms) {
    g_fake.sleeps.push_back(ms);
    g_fake.counter += static_cast<int64_t>(ms) * g_fake.frequency / 1000;
    g_fake.ticks += ms;
}
void FakePump() {
    ++g_fake.pumps;
    if (g_fake.onPump != nullptr) g_fake.onPump();
}

class TimingTest : public ::testing::Test {
protected:
    // Leaves Timing_Init to the tests, since they set the frequency and the starting count first
    // and the start is taken there.
    void SetUp() override {
        g_fake = FakeClock{};
        TimingClock clock{FakeFrequency, FakeCounter, FakeTicks, FakeSleep};
        Timing_SetClock(&clock);
        Timing_SetMessagePump(FakePump);
    }
    void TearDown() override {
        Timing_SetClock(nullptr);
        Timing_SetMessagePump(nullptr);
    }
    // Starts the clock at an arbitrary count, 1 µs per spin read.
    void StartSpinning() {
        g_fake.counter = 987654321;
        // 10,000,000 / 1,000,000 gives 10 counts per read.
        g_fake.spinStep = g_fake.frequency / 1000000;
        Timing_Init();
    }
};

TEST_F(TimingTest, MicrosecondsScaleTheCounterFromTheStart) {
    g_fake.counter = 123456789;
    Timing_Init();
    EXPECT_EQ(Timing_GetStartCount(), 123456789);
    g_fake.counter += 25000000 + 7; // 2.5 s and 0.7 µs
    // 25,000,007 counts at 10 per microsecond are 2,500,000.7, and the fraction is dropped.
    EXPECT_EQ(Timing_GetMicroseconds(), 2500000);
}

TEST_F(TimingTest, LongRunsDoNotOverflowTheScaling) {
    g_fake.frequency = 1000000000;
    Timing_Init();
    const int64_t thirtyDays = 30LL * 24 * 3600;
    // This is about 2.6e15 counts. Multiplying by 1,000,000 before dividing by the frequency would
    // pass the 64-bit limit of about 9.2e18. The extra 1999 counts are 1.999 µs and add 1.
    g_fake.counter += thirtyDays * 1000000000 + 1999;
    EXPECT_EQ(Timing_GetMicroseconds(), thirtyDays * 1000000 + 1);
}

TEST_F(TimingTest, WithoutACounterTheTickIsUsed) {
    g_fake.hasCounter = false;
    g_fake.ticks = 5000000; // past the point where ticks * 1000 leaves 32 bits
    Timing_Init();
    // Ticks are milliseconds, so the start is 5,000,000 * 1000 microseconds, above the 32-bit
    // limit of 4,294,967,295.
    EXPECT_EQ(Timing_GetStartCount(), 5000000000LL);
    g_fake.ticks += 1234;
    EXPECT_EQ(Timing_GetMicroseconds(), 1234000);
}

TEST_F(TimingTest, WaitSleepsCoarselyThenSpinsToTheDeadline) {
    struct Case {
        int64_t request;
        std::vector<uint32_t> sleeps;
        int64_t waited; // the effective length
    };
    // The coarse sleep is the whole milliseconds less one, and is left out when that is 0: 16667
    // gives 16 - 1 = 15, and 1999 gives 1 - 1 = 0. Requests above 3,000,000 µs are cut to that,
    // hence 2999. The last request would become 0 if it were narrowed to 32 bits.
    const Case cases[] = {
        {16667, {15}, 16667},
        {1500, {}, 1500},
        {1999, {}, 1999},
        {2000, {1}, 2000},
        {5000000, {2999}, 3000000},
        {int64_t{1} << 32, {2999}, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Every case starts from the same count, but the recorded sleeps and pumps remain from the
        // case before and are cleared separately.
        StartSpinning();
        g_fake.sleeps.clear();
        g_fake.pumps = 0;
        int64_t before = Timing_GetMicroseconds() + 1; // the wait's own first reading
        Timing_Wait(c.request);
        int64_t after = Timing_GetMicroseconds() - 1;  // the wait's last reading
        EXPECT_EQ(g_fake.sleeps, c.sleeps);
        EXPECT_GE(g_fake.pumps, 1);
        EXPECT_EQ(after - before, c.waited); // stops at the first reading past the deadline
    }
}

TEST_F(TimingTest, SleepIsTheSameWait) {
    StartSpinning();
    Timing_Sleep(16667);
    EXPECT_EQ(g_fake.sleeps, std::vector<uint32_t>{15});
}

TEST_F(TimingTest, EmptyRequestsReturnAtOnce) {
    StartSpinning();
    // INT64_MIN is included because negating it, or subtracting from it, would overflow.
    for (int64_t request : {int64_t{0}, int64_t{-5}, INT64_MIN}) {
        g_fake.reads = 0;
        Timing_Wait(request);
        EXPECT_EQ(g_fake.reads, 0);
        EXPECT_EQ(g_fake.pumps, 0);
        EXPECT_TRUE(g_fake.sleeps.empty());
    }
}

TEST_F(TimingTest, WaitStopsWhenTheClockGoesBackwards) {
    StartSpinning();
    // Sets the clock back 1000 seconds during the wait. A wait that looked only for its deadline
    // would then spin through all that time; the single pump shows it gave up at the next reading.
    g_fake.onPump = [] { g_fake.counter -= 1000 * g_fake.frequency; };
    Timing_Wait(1500);
    EXPECT_EQ(g_fake.pumps, 1);
}

TEST_F(TimingTest, WithoutAPumpTheWaitStillEnds) {
    StartSpinning();
    // Setting a pump returns the one it replaces, here the one from SetUp.
    EXPECT_EQ(Timing_SetMessagePump(nullptr), &FakePump);
    Timing_Wait(100);
    EXPECT_EQ(g_fake.pumps, 0);
}

TEST(TimingSystemClock, ReadsMonotonicTime) {
    // A null clock selects the system's own, so the test can expect only an order between
    // readings, not exact values.
    Timing_SetClock(nullptr);
    Timing_Init();
    int64_t a = Timing_GetMicroseconds();
    int64_t b = Timing_GetMicroseconds();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}

// ---------------------------------------------------------------------------
// WELL512 as published (Lomont's form, with the mask applied after the
// shift), seeded the engine's way.

struct ReferenceWell {
    uint32_t state[16];
    unsigned index = 0;

    // Each output, 15 bits wide, becomes the whole state for the next word; the upper bits of the
    // product are not carried on.
    explicit ReferenceWell(uint32_t seed) {
        int32_t x = static_cast<int32_t>(seed);
        for (uint32_t& word : state) {
            // The product is formed unsigned so that it wraps without signed overflow, and the
            // mask removes the sign bits the shift brings in. For seed 0, 2531011 >> 16 is 38;
            // then 38 * 214013 + 2531011 = 10663505, which gives 162.
            x = (static_cast<int32_t>(static_cast<uint32_t>(x) * 214013u + 2531011u) >> 16) & 0x7FFF;
            word = static_cast<uint32_t>(x);
        }
    }
    // The sixteen words form a ring. A draw rewrites the word at index, steps back one place and
    // rewrites that word too, which is also the result.
    uint32_t Next() {
        uint32_t a = state[index];
        uint32_t c = state[(index + 13) & 15];
        uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
        c = state[(index + 9) & 15];
        c ^= (c >> 11);
        a = state[index] = b ^ c;
        uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
        // Adding 15 modulo 16 steps back by one, from 0 round to 15.
        index = (index + 15) & 15;
        a = state[index];
        state[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
        return state[index];
    }
};

TEST(Random, DrawsMatchThePublishedGenerator) {
    // The seeds include values with the top bit set, which turn negative in the seeding. A
    // thousand draws go round the sixteen words more than sixty times.
    for (uint32_t seed : {0u, 1u, 2101988u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        ReferenceWell reference(seed);
        EXPECT_EQ(Random_SetSeed(seed), seed);
        for (int k = 0; k < 1000; ++k) ASSERT_EQ(Random_Next(), reference.Next()) << "draw " << k;
    }
}

TEST(Random, SeedingFillsTheStateFromTheSmallGenerator) {
    // Seed 0 fills the words 38, 162, ...: the first word is the small
    // generator's first output, each next one derived from the last word.
    ReferenceWell reference(0);
    EXPECT_EQ(reference.state[0], 38u);
    EXPECT_EQ(reference.state[1], 162u);
    Random_SetSeed(0);
    EXPECT_EQ(Random_Next(), ReferenceWell(0).Next());
}

TEST(Random, TheSameSeedRepeatsTheSequence) {
    Random_SetSeed(77);
    std::vector<uint32_t> first;
    // Forty draws pass round the sixteen-word state more than twice, so words already rewritten
    // are compared too.
    for (int k = 0; k < 40; ++k) first.push_back(Random_Next());
    Random_SetSeed(12345);
    Random_Next();
    Random_SetSeed(77); // the index starts over too
    for (int k = 0; k < 40; ++k) EXPECT_EQ(Random_Next(), first[k]);
    Random_SetSeed(78);
    EXPECT_NE(Random_Next(), first[0]);
}

TEST(Random, TheSeedIsKept) {
    Random_SetSeed(5);
    Random_Next();
    EXPECT_EQ(Random_GetSeed(), 5u);
    EXPECT_EQ(Random_GetSeed(), 5u);
    // The seed is kept as an unsigned value, so -1 reads back as 4294967295.
    Random_SetSeed(static_cast<uint32_t>(-1));
    EXPECT_EQ(Random_GetSeed(), 4294967295u);
}

TEST(Random, StartsSeededWithZero) {
    Random_SetSeed(99);
    Random_Init();
    EXPECT_EQ(Random_GetSeed(), 0u);
    EXPECT_EQ(Random_Next(), ReferenceWell(0).Next());

    // The engine globals reseed through their random row.
    EngineGlobalsEntry row = EngineGlobals_Get(ENGINE_GLOBALS_RANDOM_SEED);
    ASSERT_NE(row.setUp, nullptr);
    // Moves the seed away from 0 again, so that the 0 below can come only from the row's setUp.
    Random_SetSeed(99);
    row.setUp();
    EXPECT_EQ(Random_GetSeed(), 0u);
}

TEST(Random, IntegerDrawsUseTheMagnitudeOfTheRange) {
    for (int32_t n : {6, -6, 1, -1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(n);
        ReferenceWell reference(31);
        Random_SetSeed(31);
        // Negating as unsigned gives INT32_MIN its magnitude, 2147483648, which int32_t cannot
        // hold. The remainder is at most 2147483647, so the result still fits.
        uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
        for (int k = 0; k < 200; ++k) {
            int32_t v = Random_Int(n);
            ASSERT_GE(v, 0);
            ASSERT_EQ(static_cast<uint32_t>(v), reference.Next() % range);
        }
    }
}

TEST(Random, IntegerDrawOfZeroIsZeroAndDrawsNothing) {
    Random_SetSeed(8);
    EXPECT_EQ(Random_Int(0), 0);
    // The next draw is still the first of the sequence, so the zero request used none up.
    EXPECT_EQ(Random_Next(), ReferenceWell(8).Next());
}

TEST(Random, RealDrawsScaleTheDrawIntoTheRange) {
    ReferenceWell reference(3);
    Random_SetSeed(3);
    for (double x : {1.0, 10.0, -2.5, 0.0}) {
        // Dividing by 2^32 keeps the unit below 1 even for the largest draw, 4294967295, so a
        // positive x is never reached.
        double unit = reference.Next() / 4294967296.0;
        double r = Random_Real(x);
        EXPECT_EQ(r, unit * x);
        if (x > 0) {
            EXPECT_GE(r, 0.0);
            EXPECT_LT(r, x);
        }
    }
}

TEST(CLibRand, FollowsTheRuntimeSequence) {
    CLibRand_Seed(1);
    const int fromOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int expected : fromOne) EXPECT_EQ(CLibRand_Next(), expected);
    CLibRand_Seed(0);
    EXPECT_EQ(CLibRand_Next(), 38);
    // Seed 0 gives 38 here as in the seeding above, but then 7719 instead of 162: this generator
    // carries its full 32-bit state forward, not just the 15-bit output.
    EXPECT_EQ(CLibRand_Next(), 7719);
    CLibRand_Seed(2101988);
    uint32_t state = 2101988;
    for (int k = 0; k < 100; ++k) {
        state = state * 214013u + 2531011u;
        int v = CLibRand_Next();
        ASSERT_EQ(v, static_cast<int>((state >> 16) & 0x7FFF));
        ASSERT_LE(v, CLIBRAND_MAX);
    }
}

// ---------------------------------------------------------------------------
// Text

char* Block(const char* text) {
    // The copy includes the terminator and is a memory-manager block, because the helpers may
    // write into it or free it, which a literal does not allow.
    auto* block = static_cast<char*>(MEM_ALLOC(std::strlen(text) + 1, false));
    std::memcpy(block, text, std::strlen(text) + 1);
    return block;
}

TEST(TextHashToNewline, RewritesInPlaceAndCountsCharacters) {
    struct Case {
        const char* in;
        const char* out;
        int32_t count;
    };
    // A hash becomes a carriage return unless a backslash stands before it, which is then dropped.
    // In the fifth case the second of two backslashes does this and the first stays. The count is
    // of characters after rewriting: a multi-byte UTF-8 sequence is one, even when cut short.
    const Case cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"##", "\r\r", 2},
        {"\\##", "#\r", 2},
        {"\\\\#", "\\#", 2},
        {"a\\b", "a\\b", 3},
        {"", "", 0},
        {"\xC3\xA9#\xE2\x82\xAC", "\xC3\xA9\r\xE2\x82\xAC", 3},
        {"x\xC3", "x\xC3", 2},       // cut short by the terminator
        {"\xE2\x82", "\xE2\x82", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char* text = Block(c.in);
        EXPECT_EQ(Text_HashToNewline(text), c.count);
        EXPECT_STREQ(text, c.out);
        MEM_FREE(text);
    }
    EXPECT_EQ(Text_HashToNewline(nullptr), 0);
}

TEST(StringConcat, NothingToJoinGivesNullAndKeepsTheBuffer) {
    char* reuse = Block("keep");
    // Null and empty parts count as nothing. The buffer is not taken over in this case, so the
    // caller still has to free it.
    EXPECT_EQ(String_Concat(reuse, nullptr, "", nullptr, ""), nullptr);
    EXPECT_STREQ(reuse, "keep");
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    MEM_FREE(reuse);
}

TEST(StringConcat, JoinsIntoAnEngineBlock) {
    char* joined = String_Concat(nullptr, "a", nullptr, "bc", "", "d", "e", "f", "g", "h", "ij");
    EXPECT_STREQ(joined, "abcdefghij");
    EXPECT_TRUE(MemoryManager::IsBlock(joined));
    MEM_FREE(joined);
}

TEST(StringConcat, InputsMayBeTheReusedBuffer) {
    struct Case {
        int reuseAt;   // where the buffer appears among the inputs, -1 nowhere
        const char* other;
        const char* expected;
    };
    const Case cases[] = {
        {0, "def", "abcdef"},
        {1, "x", "xabc"},
        {-1, "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        int64_t blocks = MemoryManager::BlockCount();
        char* buffer = Block("abc");
        const char* first = c.reuseAt == 0 ? buffer : c.other;
        // With -1 the buffer is not among the inputs at all, yet the call must still take it over;
        // the block count below shows this.
        const char* second = c.reuseAt == 1 ? buffer : c.reuseAt == 0 ? c.other : nullptr;
        char* joined = String_Concat(buffer, first, second);
        EXPECT_STREQ(joined, c.expected);
        MEM_FREE(joined);
        EXPECT_EQ(MemoryManager::BlockCount(), blocks); // the old block is not leaked
    }

    // Several parts of one large buffer, including one inside it.
    char* buffer = static_cast<char*>(MEM_ALLOC(64, true));
    // The result needs 14 bytes and would fit in this 64-byte block, but writing it there directly
    // would overwrite "hello" before the later parts are read.
    std::strcpy(buffer, "hello");
    char* joined = String_Concat(buffer, buffer + 3, buffer, "!", buffer);
    EXPECT_STREQ(joined, "lohello!hello");
    MEM_FREE(joined);
}

TEST(StringTrim, DropsBlanksControlsAndHighBytes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Bytes up to the space and from 0x80 upwards go from both ends, and blanks inside stay. Both
    // bytes of a two-byte UTF-8 letter are high, so such a letter disappears from the edge.
    const Case cases[] = {
        {"  abc  ", "abc"},
        {"   ", ""},
        {"", ""},
        {"\xC3\xA9" "5", "5"},
        {"\t\n x\x01\r", "x"},
        {"a b", "a b"},
        {"\x80z\xFF", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char* holder = nullptr;
        String_Trim(&holder, c.in);
        // Text that trims away to nothing leaves an empty string in the holder, not null; null
        // comes from a null input, as the next test shows.
        ASSERT_NE(holder, nullptr);
        EXPECT_STREQ(holder, c.out);
        MEM_FREE(holder);
    }
}

TEST(StringTrim, ReplacesTheHoldersString) {
    int64_t blocks = MemoryManager::BlockCount();
    char* holder = Block("  old ");
    // The input is the block about to be replaced, so it has to be read before it is freed.
    String_Trim(&holder, holder); // its own text
    EXPECT_STREQ(holder, "old");
    String_Trim(&holder, nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

TEST(StringWide, WidensAndNarrowsByteForByte) {
    char16_t* wide = String_ToWide("A\xC3\xA9");
    ASSERT_NE(wide, nullptr);
    // Three bytes and the terminator make four units of two bytes. The UTF-8 letter is not
    // decoded: 0xC3 and 0xA9 become a unit each.
    EXPECT_EQ(MemoryManager::GetSize(wide), 8u);
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], 0xC3);
    EXPECT_EQ(wide[2], 0xA9);
    EXPECT_EQ(wide[3], 0);

    // Narrowing keeps the low byte of a unit: 0x0141 becomes 0x41, which is 'A', and 0x20AC
    // becomes 0xAC.
    const char16_t units[] = {0x0141, u'B', 0x20AC, 0};
    char* narrow = String_FromWide(units);
    EXPECT_EQ(MemoryManager::GetSize(narrow), 4u);
    EXPECT_STREQ(narrow, "AB\xAC");
    MEM_FREE(narrow);

    // Units below 256 lose nothing, so widened text comes back byte for byte.
    narrow = String_FromWide(wide);
    EXPECT_STREQ(narrow, "A\xC3\xA9");
    MEM_FREE(narrow);
    MEM_FREE(wide);

    EXPECT_EQ(String_ToWide(nullptr), nullptr);
    EXPECT_EQ(String_FromWide(nullptr), nullptr);
}

} // namespace
