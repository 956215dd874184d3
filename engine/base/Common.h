// The microsecond clock that paces frames, the engine's random generator, the
// C run-time's small generator, string joining and the "#" line convention.
#pragma once

#include <cstdint>

// Where the clock reads time. The system clock is the default; tests install
// a scripted one so waits can be checked without depending on real time.
struct TimingClock {
    // False when there is no high-resolution counter; the clock then falls
    // back to the millisecond tick.
    bool (*queryFrequency)(int64_t* countsPerSecond);
    int64_t (*queryCounter)();
    uint32_t (*tickCount)(); // milliseconds, wrapping at 2^32
    void (*sleepMilliseconds)(uint32_t milliseconds);
};
// Installs a clock (null: the system clock) and gives back the one in use.
// Timing_Init should follow, so the start is read from the new clock.
TimingClock Timing_SetClock(const TimingClock* clock);
TimingClock Timing_SystemClock();

// Called while a wait spins; the window module installs its message pump.
using TimingMessagePump = void (*)();
// Installs a pump (null: one that does nothing) and gives back the old one.
TimingMessagePump Timing_SetMessagePump(TimingMessagePump pump);

void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetMicroseconds();
// The raw count Timing_Init recorded (counter units, or microseconds without
// a counter); the clock-based reseed mixes it in.
int64_t Timing_GetStartCount();
// Waits the given microseconds, at most 3,000,000; sleeps coarsely, then
// spins on the clock pumping messages. Zero or negative returns at once.
void Timing_Wait(int64_t microseconds);
// The frame pacer's sleep: the same wait.
void Timing_Sleep(int64_t microseconds);

// The engine's generator (WELL512). The process starts seeded with 0.
uint32_t Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed(); // the last seed given
uint32_t Random_Next();
// A real in [0, x).
double Random_Real(double x);
// 0 .. |n| - 1; n = 0 gives 0 and draws nothing.
int32_t Random_Int(int32_t n);
// Back to the start-of-process state (seeded with 0).
void Random_Init();

// The C run-time's generator the engine seeds at game load (seed * 214013 +
// 2531011, bits 16 to 30 of the state); its own, so every platform draws alike.
constexpr int CLIBRAND_MAX = 32767;
void CLibRand_Seed(uint32_t seed);
int CLibRand_Next(); // 0 .. CLIBRAND_MAX

// Joins the non-null, non-empty inputs in order into `reuse`, reallocated to
// fit (null gives a new block), and returns it; inputs may point into `reuse`.
// With nothing to join the result is null and `reuse` is left alone.
char* String_Concat(char* reuse, const char* s1, const char* s2 = nullptr, const char* s3 = nullptr,
                    const char* s4 = nullptr, const char* s5 = nullptr, const char* s6 = nullptr,
                    const char* s7 = nullptr, const char* s8 = nullptr, const char* s9 = nullptr,
                    const char* s10 = nullptr);

// In place: "#" becomes a carriage return (13) and "\#" a plain "#". Gives
// the number of characters of the result; null gives 0.
int32_t Text_HashToNewline(char* text);

// Shutdown hook; nothing to free.
void Common_Free();
