// The Ogg streaming workers. Streamed sounds (a file beside the program) and
// compressed sounds (Ogg data in memory) are decoded in pieces of at most
// 32 KB into a queue of buffers on each channel's source: about three
// seconds of 44.1 kHz stereo, so a worker held up for a second by a busy
// machine finds the source still playing. A stream starts on two buffers
// and each pass of its worker refills the played ones and tops up the rest.
// Channel c is source c; worker c mod 4 serves it, waking every 16 ms. The
// main thread posts commands and reads back whether a channel still plays.
#pragma once

#include <atomic>
#include <cstdint>

#include <tremor/ivorbisfile.h>

#include "base/Array.h"
#include "base/Mutex.h"
#include "base/Thread.h"
#include "sound/Audio_Sound.h"

struct AudioVoice;

constexpr int32_t OGG_WORKERS = 4;
constexpr int32_t OGG_PERIOD_MS = 16;
constexpr int32_t OGG_DECODE_BYTES = 32768;
constexpr int32_t OGG_QUEUE_BUFFERS = 16; // 16 x 8192 stereo frames: 2.97 s at 44.1 kHz
constexpr int32_t OGG_MESSAGE_BYTES = 2048;

// Command bits posted by the main thread.
constexpr uint8_t OGG_COMMAND_START = 1;
constexpr uint8_t OGG_COMMAND_LOOP = 2;
constexpr uint8_t OGG_COMMAND_PAUSE = 4;
constexpr uint8_t OGG_COMMAND_STOP = 8;

enum OggChannelState : int32_t {
    OGG_IDLE = 0,
    OGG_PLAYING = 1,
    OGG_LOOPING = 2,
    OGG_DRAINING = 3, // the data has ended; the source plays out
};

struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;
    void Init(uint32_t alSource);

    // Worker side.
    OggVorbis_File decoder{};
    vorbis_info* info = nullptr;
    uint32_t buffers[OGG_QUEUE_BUFFERS] = {};
    uint32_t spare[OGG_QUEUE_BUFFERS] = {}; // the buffers off the source
    int32_t spareCount = 0;
    float bufferPeaks[OGG_QUEUE_BUFFERS] = {}; // the loudest sample of each, 0 to 1
    uint32_t source = 0;
    int32_t globalNumber = -1;
    AudioSound* currentSound = nullptr;
    OggMemorySource memory;
    int32_t state = OGG_IDLE;
    uint8_t buffersMade = 0;
    // Shared with the main thread.
    std::atomic<uint8_t> playing{0};
    std::atomic<uint8_t> busy{0};    // a stream is open or a command waits
    std::atomic<float> peak{0.0f};   // the loudest sample queued on the source
    uint8_t command = 0;             // under the lock
    AudioSound* pendingSound = nullptr; // under the lock
};

class COggStreamer {
public:
    COggStreamer() = default;
    ~COggStreamer() { Stop(); }
    COggStreamer(const COggStreamer&) = delete;
    COggStreamer& operator=(const COggStreamer&) = delete;

    bool Start(int32_t first, int32_t stride, int32_t count);
    void Stop();
    bool Started() const { return started != 0; }

    // Main thread, each under the lock.
    void Play(int32_t local, AudioSound* sound, bool loop);
    void SetPaused(int32_t local, bool paused);
    void StopChannel(int32_t local);
    void PrintMessages();
    // Hand pacing (COggAudio::SetHandPaced): one pass more is asked for;
    // RunHandPass also waits until the worker has made it.
    void AskHandPass();
    void RunHandPass();

    SOggChannel* Channel(int32_t local) { return &channels[local]; }
    int32_t ChannelCount() const { return channelCount; }

private:
    static void ThreadMain(CThread* thread);
    void Run();
    void StartStream(SOggChannel* channel, bool loop);
    void ServiceStream(SOggChannel* channel, bool loop);
    void Restart(SOggChannel* channel, const uint32_t* fresh, int32_t freshCount, bool loop);
    int32_t TopUp(SOggChannel* channel, bool loop, uint32_t* fresh);
    static void NotePeak(SOggChannel* channel);
    int32_t FillBuffer(SOggChannel* channel, uint32_t buffer, bool loop);
    void ReleaseStream(SOggChannel* channel);
    void StopAllChannels();
    bool OpenFile(SOggChannel* channel);
    bool OpenMemory(SOggChannel* channel);
    void AddMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FreeResources();

    char message[OGG_MESSAGE_BYTES] = {};
    uint8_t messagePending = 0;
    uint8_t quit = 0;
    uint8_t started = 0;
    SOggChannel* channels = nullptr;
    int32_t channelCount = 0;
    int32_t firstChannel = -1;
    char* decodeBuffer = nullptr;
    uint8_t* snapshot = nullptr;
    CMutex* lock = nullptr;
    CThread thread;
    std::atomic<int32_t> handPassesOwed{0}; // passes COggAudio::RunPass asked for
};

class COggAudio {
public:
    static void Init(int32_t workers, int32_t channels, int32_t musicChannel);
    static bool PlaySound(int32_t channel, AudioSound* sound, bool loop);
    static void StopSound(int32_t channel);
    static void PauseSound(int32_t channel);
    static void ResumeSound(int32_t channel);
    static void Tick(cARRAY_CLASS<AudioVoice>& pool, AudioVoice* musicVoice);
    static void Quit();
    static float GetSoundLength(AudioSound*) { return 0.0f; }
    // The loudest sample queued on the channel's source, 0 to 1.
    static float ChannelPeak(int32_t channel);
    // The worker of a channel, started first when it is not yet; null when it cannot start.
    static COggStreamer* GetStreamer(int32_t channel, int32_t* local);
    // Started workers (tests look at them).
    static bool WorkerStarted(int32_t worker);
    // Tests pace the workers by hand: while on, a worker makes a pass only
    // when RunPass asks for one and is held up in between, so what the
    // streams hold at each point of a mix is the test's, not the machine's.
    static void SetHandPaced(bool on);
    // Every started worker makes one pass; back once all have.
    static void RunPass();
};
