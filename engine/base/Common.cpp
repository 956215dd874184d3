/*
 * Provides the frame clock and its waits, two pseudo-random generators and two text helpers. Time
 * is read through g_clock, and Timing_Init records the frequency and start count that
 * Timing_GetMicroseconds, and through it Timing_Wait, measure against. The generators keep
 * separate states, so drawing from one never shifts the other's sequence. Clock, pump and
 * generator states are plain globals changed without locks.
 */
#include "base/Common.h"

#include <cstring>
#include <ctime>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"

// ---------------------------------------------------------------------------
// Clock

namespace {

bool SystemFrequency(int64_t* countsPerSecond) {
    *countsPerSecond = 1000000000;
    return true;
}

// Counts nanoseconds, matching the frequency above. The monotonic clock does not jump when the
// date or time is set.
int64_t SystemCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint32_t SystemTickCount() {
    // The cast keeps the low 32 bits, so the tick wraps after about 49.7 days.
    return static_cast<uint32_t>(SystemCounter() / 1000000);
}

void SystemSleep(uint32_t milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    // When a signal interrupts it, nanosleep stores the time left in ts, so the loop sleeps only
    // the remainder.
    while (nanosleep(&ts, &ts) != 0) {}
}

void NoPump() {}

TimingClock g_clock = {SystemFrequency, SystemCounter, SystemTickCount, SystemSleep};
TimingMessagePump g_pump = NoPump;
int64_t g_frequency = 0; // 0: no counter, the millisecond tick is used
int64_t g_startCount = 0;

constexpr int64_t kMaxWait = 3000000;

} // namespace

TimingClock Timing_SystemClock() {
    return {SystemFrequency, SystemCounter, SystemTickCount, SystemSleep};
}

TimingClock Timing_SetClock(const TimingClock* clock) {
    TimingClock old = g_clock;
    // g_frequency and g_startCount still belong to the old clock until Timing_Init runs again.
    g_clock = clock != nullptr ? *clock : Timing_SystemClock();
    return old;
}

TimingMessagePump Timing_SetMessagePump(TimingMessagePump pump) {
    TimingMessagePump old = g_pump;
    g_pump = pump != nullptr ? pump : NoPump;
    return old;
}

void Timing_Init() {
    int64_t frequency = 0;
    // A frequency of 0 is refused even on success, because 0 marks the tick fallback and would
    // otherwise be a divisor.
    if (g_clock.queryFrequency(&frequency) && frequency > 0) {
        g_frequency = frequency;
        g_startCount = g_clock.queryCounter();
    } else {
        g_frequency = 0;
        g_startCount = static_cast<int64_t>(g_clock.tickCount()) * 1000;
    }
}

int64_t Timing_GetMicroseconds() {
    if (g_frequency == 0) {
        // Widened before the product: a 32-bit one wraps every 71 minutes.
        return static_cast<int64_t>(g_clock.tickCount()) * 1000 - g_startCount;
    }
    // Split so the scaling cannot overflow on long runs; same value as
    // elapsed * 1,000,000 / frequency.
    int64_t elapsed = g_clock.queryCounter() - g_startCount;
    // At 3,000,000 counts a second, 7,500,000 counts give whole 2 and rest 1,500,000, so 2,500,000
    // microseconds. With a nanosecond counter, multiplying first would overflow after about two
    // and a half hours.
    int64_t whole = elapsed / g_frequency;
    int64_t rest = elapsed % g_frequency;
    return whole * 1000000 + rest * 1000000 / g_frequency;
}

int64_t Timing_GetStartCount() { return g_startCount; }

void Timing_Wait(int64_t microseconds) {
    if (microseconds <= 0) return;
    if (microseconds > kMaxWait) microseconds = kMaxWait;
    int64_t start = Timing_GetMicroseconds();
    // Sleeping can overrun, so about the last millisecond is left to the spin: a wait of 16,000
    // sleeps 15 ms. Waits under 2,000 only spin.
    if (microseconds >= 2000) g_clock.sleepMilliseconds(static_cast<uint32_t>((microseconds - 1000) / 1000));
    for (;;) {
        g_pump();
        int64_t now = Timing_GetMicroseconds();
        // A clock that steps back, as when the tick wraps, ends the wait instead of prolonging it.
        if (now < start || now >= start + microseconds) break;
    }
}

void Timing_Sleep(int64_t microseconds) { Timing_Wait(microseconds); }

// ---------------------------------------------------------------------------
// Random generators

namespace {

// The words form a ring and index is the current place in it. The seed is kept only so that it can
// be reported.
struct RandomState {
    uint32_t words[16];
    uint32_t index;
    uint32_t seed;
};

// Each masked 15-bit word feeds the next step: seed 0 gives 38, then 162. CLibRand_Next differs in
// carrying its full 32-bit state forward.
constexpr RandomState SeededState(uint32_t seed) {
    RandomState state{};
    state.seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : state.words) {
        // Only bits 16..30 survive the mask, so the signed shift of the
        // original arithmetic changes nothing.
        x = ((x * 214013u + 2531011u) >> 16) & 0x7FFFu;
        word = x;
    }
    state.index = 0;
    return state;
}

// Constant-initialised, so draws made during static construction already
// see the start-of-process seed.
constinit RandomState g_random = SeededState(0);
constinit uint32_t g_cRandState = 1;

void RandomGlobalsSetUp() { Random_Init(); }
EngineGlobalsPlug g_randomRow(ENGINE_GLOBALS_RANDOM_SEED, RandomGlobalsSetUp, nullptr);

} // namespace

uint32_t Random_SetSeed(uint32_t seed) {
    g_random = SeededState(seed);
    return seed;
}

uint32_t Random_GetSeed() { return g_random.seed; }

void Random_Init() { Random_SetSeed(0); }

// Each draw rewrites two words, the current one and the one before it in the ring, and returns the
// latter. The index steps back by one, from 0 to 15, and the masks with 15 do the wrapping.
uint32_t Random_Next() {
    uint32_t* s = g_random.words;
    uint32_t i = g_random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    uint32_t d = a ^ ((a & 0xFED22169u) << 5);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_random.index = i;
    return s[i];
}

double Random_Real(double x) {
    // Dividing by 2^32 keeps r below 1 even for the largest draw. A draw is used up even when x is
    // 0.
    double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

int32_t Random_Int(int32_t n) {
    if (n == 0) return 0;
    // Negated as unsigned, so the lowest int32_t becomes 2147483648 without overflow. For n = -5
    // the result is 0 to 4.
    uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return static_cast<int32_t>(Random_Next() % range);
}

void CLibRand_Seed(uint32_t seed) { g_cRandState = seed; }

int CLibRand_Next() {
    // The whole state is kept and only 15 bits are given out; from state 1 the first result is 41.
    g_cRandState = g_cRandState * 214013u + 2531011u;
    return static_cast<int>((g_cRandState >> 16) & 0x7FFFu);
}

// ---------------------------------------------------------------------------
// Text

namespace {

bool PointsInto(const char* p, const char* block, size_t size) {
    return block != nullptr && p >= block && p < block + size;
}

} // namespace

char* String_Concat(char* reuse, const char* s1, const char* s2, const char* s3, const char* s4,
                    const char* s5, const char* s6, const char* s7, const char* s8, const char* s9,
                    const char* s10) {
    const char* inputs[] = {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10};
    const char* parts[10];
    size_t lengths[10];
    int count = 0;
    size_t total = 0;
    for (const char* s : inputs) {
        if (s == nullptr || s[0] == '\0') continue;
        parts[count] = s;
        lengths[count] = std::strlen(s);
        total += lengths[count];
        ++count;
    }
    if (count == 0) return nullptr;

    // Writing the parts in place would overwrite text of `reuse` that a later
    // part still has to read, so any part inside `reuse` other than a leading
    // `reuse` itself makes the result go to a fresh block.
    size_t reuseSize = MemoryManager::GetSize(reuse);
    bool fresh = false;
    for (int k = 0; k < count; ++k) {
        // Joining "x" and then `reuse` needs a fresh block, since writing "x" first would destroy
        // the text still to be read.
        if (PointsInto(parts[k], reuse, reuseSize) && !(k == 0 && parts[k] == reuse)) fresh = true;
    }
    char* result;
    if (fresh) {
        result = static_cast<char*>(MEM_ALLOC(total + 1, false));
    } else {
        result = static_cast<char*>(MEM_REALLOC(reuse, total + 1));
        // The reallocation may have moved the block, which would leave the leading part pointing
        // at the old address.
        if (parts[0] == reuse) parts[0] = result;
    }
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
        // A leading `reuse` is already in place and is not copied onto itself.
        if (parts[k] != result + at) std::memcpy(result + at, parts[k], lengths[k]);
        at += lengths[k];
    }
    result[at] = '\0';
    // Freed only now, because parts inside `reuse` were read up to the last copy.
    if (fresh) MEM_FREE(reuse);
    return result;
}

// The result is never longer than the input, so write cannot overtake read and no second buffer is
// needed.
int32_t Text_HashToNewline(char* text) {
    if (text == nullptr) return 0;
    const char* read = text;
    char* write = text;
    int32_t count = 0;
    bool afterBackslash = false;
    while (*read != '\0') {
        unsigned char lead = static_cast<unsigned char>(*read);
        if (lead == '#') {
            ++read;
            if (afterBackslash) {
                // The backslash was already written and counted, so it is overwritten and count
                // stays: "a\#b" becomes "a#b", 3 characters.
                write[-1] = '#';
            } else {
                *write++ = '\r';
                ++count;
            }
            // Cleared so that one backslash covers one "#": "\##" gives "#" and then a carriage
            // return.
            afterBackslash = false;
            continue;
        }
        afterBackslash = lead == '\\';
        // Stepped by the lead byte as the UTF-8 reader does; a sequence cut
        // short by the terminator ends there.
        int bytes = lead < 0x80 ? 1 : (lead & 0x20) == 0 ? 2 : 3;
        for (int k = 0; k < bytes && *read != '\0'; ++k) *write++ = *read++;
        ++count;
    }
    *write = '\0';
    return count;
}

void Common_Free() {}
