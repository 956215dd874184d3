/*
 * Plays Ogg streams on OpenAL sources from a small set of worker threads, each serving every n-th
 * channel. The main thread posts a command byte into a channel record under the worker's lock. The
 * worker copies the commands at the start of a pass, then opens, refills or releases streams with
 * the lock free, so decoding does not hold up the game. The playing and busy flags carry the
 * outcome back, and COggAudio::Tick hands a voice back once both are 0. COggAudio::Init must come
 * first, since it creates the workers; their threads start later, when GetStreamer first needs
 * them.
 */
#include "sound/Audio_Ogg.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <AL/al.h>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "sound/Audio_Main.h"

namespace {

COggStreamer* s_workers = nullptr;
int32_t s_workerCount = 0;
// Init rounds this up to a multiple of the worker count, so it can exceed the number of channels
// asked for.
int32_t s_channelTotal = 0;
int32_t s_musicChannel = -1;
// Points into the channel array of the worker that serves the music channel. It stays null until
// GetStreamer has that worker running, and Quit clears it because the array goes with the workers.
SOggChannel* s_musicRecord = nullptr;
std::atomic<bool> s_handPaced{false};

} // namespace

// ---------------------------------------------------------------- SOggChannel

void SOggChannel::Init(uint32_t alSource) {
    source = alSource;
    // Takes any error left by earlier calls, so that the check after alGenBuffers reports only its
    // own.
    Audio_CheckALError("SOggChannel before alGenBuffers");
    alGenBuffers(OGG_QUEUE_BUFFERS, buffers);
    Audio_CheckALError("SOggChannel alGenBuffers");
    buffersMade = 1;
}

// OpenAL refuses to delete a buffer still queued on a source, so streams must be released before
// their records go; the quitting worker does that in StopAllChannels.
SOggChannel::~SOggChannel() {
    if (buffersMade) alDeleteBuffers(OGG_QUEUE_BUFFERS, buffers);
}

// ---------------------------------------------------------------- COggStreamer

bool COggStreamer::Start(int32_t first, int32_t stride, int32_t count) {
    channelCount = count;
    channels = new SOggChannel[count];
    messagePending = 0;
    quit = 0;
    firstChannel = first;
    decodeBuffer = static_cast<char*>(MEM_ALLOC(OGG_DECODE_BYTES, false));
    for (int32_t i = 0; i < count; ++i) {
        channels[i].Init(Audio_Source(first + i * stride));
        channels[i].globalNumber = first + i * stride;
    }
    snapshot = static_cast<uint8_t*>(MEM_ALLOC(size_t(count), true));
    lock = new CMutex("OggMutex");
    if (!thread.Start(ThreadMain, this)) {
        Audio_Log("Error %d creating ogg thread\n", thread.LastError());
        FreeResources();
        return false;
    }
    started = 1;
    return true;
}

// Joins the thread before freeing, since the worker uses the lock, records and decode buffer until
// its last pass ends. Does nothing when the worker is not running, so the destructor may call it
// again.
void COggStreamer::Stop() {
    if (!started) return;
    lock->Lock();
    quit = 1;
    lock->Unlock();
    AskHandPass(); // a hand-paced worker waits for a pass, which then reads the quit
    thread.Join();
    FreeResources();
    started = 0;
}

void COggStreamer::FreeResources() {
    delete lock;
    lock = nullptr;
    delete[] channels;
    channels = nullptr;
    MEM_FREE(decodeBuffer);
    decodeBuffer = nullptr;
    MEM_FREE(snapshot);
    snapshot = nullptr;
}

// Overwrites whatever command still waits, so the latest request wins. Both flags go to 1 here
// rather than in the worker; otherwise Tick could take the voice back before the worker had seen
// the start.
void COggStreamer::Play(int32_t local, AudioSound* sound, bool loop) {
    lock->Lock();
    SOggChannel& c = channels[local];
    c.command = loop ? (OGG_COMMAND_START | OGG_COMMAND_LOOP) : OGG_COMMAND_START;
    c.pendingSound = sound;
    c.playing = 1;
    c.busy = 1;
    lock->Unlock();
}

void COggStreamer::SetPaused(int32_t local, bool paused) {
    lock->Lock();
    SOggChannel& c = channels[local];
    // Only a start not yet picked up can carry the pause bit. Once the worker has taken it,
    // pausing acts on the source itself, in COggAudio::PauseSound.
    if (c.command & OGG_COMMAND_START) {
        c.command = paused ? (c.command | OGG_COMMAND_PAUSE) : (c.command & ~OGG_COMMAND_PAUSE);
    }
    lock->Unlock();
}

// Replaces a waiting start, which is then never carried out. busy stays 1 until the worker has let
// go of the source, even though playing is already 0.
void COggStreamer::StopChannel(int32_t local) {
    lock->Lock();
    SOggChannel& c = channels[local];
    c.command = OGG_COMMAND_STOP;
    c.playing = 0;
    c.busy = 1;
    lock->Unlock();
}

void COggStreamer::PrintMessages() {
    lock->Lock();
    if (messagePending) {
        Audio_Log("(%d): ", firstChannel);
        Audio_Log("%s", message);
        message[0] = '\0';
        messagePending = 0;
    }
    lock->Unlock();
}

// Gathers worker text for PrintMessages to log from the main thread. A line is cut at 255
// characters, and what does not fit in message is dropped: with 2000 bytes used, 47 more fit. It
// takes the lock itself, so the worker calls it from the unlocked part of a pass.
void COggStreamer::AddMessage(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lock->Lock();
    messagePending = 1;
    size_t used = std::strlen(message);
    size_t room = sizeof message - 1 - used;
    std::strncat(message, line, room);
    lock->Unlock();
}

void COggStreamer::ThreadMain(CThread* thread) { static_cast<COggStreamer*>(thread->Argument())->Run(); }

void COggStreamer::AskHandPass() {
    handPassesOwed.fetch_add(1);
    // Wakes both kinds of waiter: the worker waiting for the count to leave 0 and RunHandPass
    // waiting for it to return there.
    handPassesOwed.notify_all();
}

void COggStreamer::RunHandPass() {
    AskHandPass();
    // wait returns when the count differs from the value read, so the loop reads it again until no
    // pass is owed.
    for (int32_t owed; (owed = handPassesOwed.load()) > 0;) handPassesOwed.wait(owed);
}

// One pass copies the commands, carries them out, publishes busy and then sleeps or waits. A quit
// is acted on after the copy, releasing the open streams before the thread ends.
void COggStreamer::Run() {
    for (;;) {
        while (s_handPaced && handPassesOwed.load() == 0) handPassesOwed.wait(0);
        // Read before the commands are taken, so a request arriving mid-pass is not counted as met
        // by a pass that may have missed its commands.
        const bool handPass = handPassesOwed.load() > 0;
        const int64_t t0 = Timing_GetMicroseconds();
        lock->Lock();
        const bool quitting = quit != 0;
        for (int32_t i = 0; i < channelCount; ++i) {
            SOggChannel& c = channels[i];
            snapshot[i] = c.command;
            // Clearing the command while copying it means that one found here at the end of the
            // pass was posted since, which keeps the channel busy.
            c.command = 0;
            // Taken under the lock because Play may replace pendingSound at any time afterwards;
            // the rest of the pass uses currentSound.
            if (snapshot[i] & OGG_COMMAND_START) c.currentSound = c.pendingSound;
        }
        lock->Unlock();
        if (quitting) {
            StopAllChannels();
            return;
        }
        for (int32_t i = 0; i < channelCount; ++i) {
            SOggChannel* c = &channels[i];
            const uint8_t s = snapshot[i];
            if (s == 0 && c->state == OGG_IDLE) continue;
            const bool start = (s & OGG_COMMAND_START) != 0;
            // A start also releases the old stream, so a stop overwritten by a new Play still ends
            // the earlier sound. playing is left alone here: Play has set it to 1 for the new
            // stream, or StopChannel has set it to 0.
            if ((start || s == OGG_COMMAND_STOP) && c->state != OGG_IDLE) ReleaseStream(c);
            if (start) {
                StartStream(c, (s & OGG_COMMAND_LOOP) != 0);
                if (c->state != OGG_IDLE && (s & OGG_COMMAND_PAUSE)) alSourcePause(c->source);
            } else if (c->state != OGG_IDLE) {
                ServiceStream(c, c->state == OGG_LOOPING);
            }
        }
        // What the main thread may take back: a channel is busy while it holds
        // a stream or a command not yet carried out.
        lock->Lock();
        for (int32_t i = 0; i < channelCount; ++i) {
            SOggChannel& c = channels[i];
            c.busy = (c.state != OGG_IDLE || c.command != 0) ? 1 : 0;
        }
        lock->Unlock();
        if (handPass) {
            handPassesOwed.fetch_sub(1);
            handPassesOwed.notify_all();
            continue;
        }
        // Whole milliseconds, rounded down: a pass of 5400 microseconds counts as 5 and is
        // followed by a sleep of 11. A pass of 16 ms or more goes straight on to the next.
        const int64_t elapsed = static_cast<int64_t>(double(Timing_GetMicroseconds() - t0) * 0.001);
        if (OGG_PERIOD_MS - elapsed > 0) CThread::Sleep(static_cast<uint32_t>(OGG_PERIOD_MS - elapsed));
    }
}

bool COggStreamer::OpenFile(SOggChannel* channel) {
    const char* path = channel->currentSound->streamedPath;
    FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) {
        AddMessage("Could not open Ogg file %s\n", path != nullptr ? path : "");
        return false;
    }
    int error = ov_open(f, &channel->decoder, nullptr, 0);
    if (error != 0) {
        // The decoder takes over the file only when ov_open succeeds, and ov_clear closes it then;
        // after a failure it must be closed here.
        std::fclose(f);
        AddMessage("ov_open error %d\n", error);
        return false;
    }
    return true;
}

bool COggStreamer::OpenMemory(SOggChannel* channel) {
    // The memory source sits in the channel record beside the decoder, so it lasts as long as the
    // stream that reads from it.
    channel->memory.sound = channel->currentSound;
    int error = Audio_OpenOggMemory(&channel->decoder, &channel->memory);
    if (error != 0) {
        AddMessage("ov_open_callbacks error %d\n", error);
        return false;
    }
    return true;
}

void COggStreamer::StartStream(SOggChannel* channel, bool loop) {
    AudioSound* sound = channel->currentSound;
    const bool opened = sound != nullptr && (sound->streamed ? OpenFile(channel) : OpenMemory(channel));
    if (!opened) {
        // Without a stream the state stays idle, so the end of the pass clears busy too and Tick
        // can release the voice.
        channel->playing = 0;
        return;
    }
    channel->state = loop ? OGG_LOOPING : OGG_PLAYING;
    // FillBuffer takes the channel count and rate from info, so this must come before the first
    // fill.
    channel->info = ov_info(&channel->decoder, -1);
    // A source holding a single attached buffer refuses queued ones, so whatever it played before
    // is detached first.
    alSourcei(channel->source, AL_BUFFER, 0);
    if (ALenum e = alGetError()) AddMessage("AL Error %x detaching buffer", e);
    // Looping is done by rewinding the decoder. A source that looped by itself would repeat its
    // queue and not report buffers as processed, leaving nothing to refill.
    alSourcei(channel->source, AL_LOOPING, 0);
    if (ALenum e = alGetError()) AddMessage("AL Error %x set looping to false", e);
    // Two buffers start it at once; the passes after fill the rest of the queue.
    if (FillBuffer(channel, channel->buffers[0], loop) > 0) {
        const int32_t queued = FillBuffer(channel, channel->buffers[1], loop) > 0 ? 2 : 1;
        alSourceQueueBuffers(channel->source, queued, channel->buffers);
        alSourcePlay(channel->source);
        channel->spareCount = 0;
        // With two buffers queued the other 14 become spare. When the second fill gave nothing,
        // buffers[1] is spare as well, and the next pass finds the end of the data through TopUp.
        for (int32_t i = queued; i < OGG_QUEUE_BUFFERS; ++i) channel->spare[channel->spareCount++] = channel->buffers[i];
        NotePeak(channel);
    } else {
        ReleaseStream(channel);
        channel->playing = 0;
    }
}

// Decodes one buffer's worth and returns its bytes, 0 meaning that nothing was uploaded. ov_read
// may give less than asked, hence the loop. A looping stream carries on across its end within the
// same buffer: with 20000 bytes of sound, a fill takes all 20000, rewinds and adds 12768 from the
// start, so no gap is heard. A read error discards the piece, and callers treat the 0 as the end
// of the data.
int32_t COggStreamer::FillBuffer(SOggChannel* channel, uint32_t buffer, bool loop) {
    int32_t total = 0;
    // A looping stream that yields nothing after a rewind has no samples at
    // all; it ends rather than rewinding for ever.
    bool sinceRewind = true;
    while (total < OGG_DECODE_BYTES) {
        int bitstream = 0;
        long n = ov_read(&channel->decoder, decodeBuffer + total, OGG_DECODE_BYTES - total, &bitstream);
        if (n > 0) {
            total += static_cast<int32_t>(n);
            sinceRewind = true;
        } else if (n < 0) {
            AddMessage("ov_read error: %d\n", static_cast<int32_t>(n));
            return 0;
        } else {
            if (!loop || !sinceRewind) break;
            int error = ov_raw_seek(&channel->decoder, 0);
            if (error != 0) {
                AddMessage("ov_raw_seek error %d\n", error);
                break;
            }
            sinceRewind = false;
        }
    }
    if (total > 0) {
        const int32_t slot = int32_t(std::find(channel->buffers, channel->buffers + OGG_QUEUE_BUFFERS, buffer) - channel->buffers);
        // Samples are 16 bits wide, so total / 2 counts them over both channels. The peak is kept
        // per buffer slot, for NotePeak to pick out those on the source.
        if (slot < OGG_QUEUE_BUFFERS)
            channel->bufferPeaks[slot] = Audio_PeakOf(reinterpret_cast<const int16_t*>(decodeBuffer), size_t(total / 2));
        const ALenum format = channel->info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(buffer, format, decodeBuffer, total, static_cast<ALsizei>(channel->info->rate));
    }
    return total;
}

// Moves played buffers to the spare list, refills them and then looks at the source. A paused
// source is not AL_STOPPED, so it is topped up but stays paused.
void COggStreamer::ServiceStream(SOggChannel* channel, bool loop) {
    ALint processed = 0;
    alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
        if (buffer != 0 && channel->spareCount < OGG_QUEUE_BUFFERS) channel->spare[channel->spareCount++] = buffer;
    }
    ALuint fresh[OGG_QUEUE_BUFFERS] = {};
    const int32_t freshCount = TopUp(channel, loop, fresh);
    NotePeak(channel);
    ALint state = 0;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return;
    // Draining alone is not the end: when the last data was queued in this very pass, the fresh
    // buffers have yet to be heard and Restart plays them.
    if (channel->state == OGG_DRAINING && freshCount == 0) {
        ReleaseStream(channel);
        channel->playing = 0;
        return;
    }
    Restart(channel, fresh, freshCount, loop);
}

// Fills the buffers off the source and queues them, in order, until the data
// ends (the channel then drains); fresh, when given, gets those queued. The
// count queued.
int32_t COggStreamer::TopUp(SOggChannel* channel, bool loop, ALuint* fresh) {
    int32_t count = 0;
    while (channel->state != OGG_DRAINING && channel->spareCount > 0) {
        // The buffer leaves the spare list only after a successful fill, so one that got no data
        // remains spare. Each buffer queued uses up one spare, so fresh never needs more than
        // OGG_QUEUE_BUFFERS entries.
        const ALuint buffer = channel->spare[channel->spareCount - 1];
        if (FillBuffer(channel, buffer, loop) == 0) {
            channel->state = OGG_DRAINING;
            break;
        }
        --channel->spareCount;
        alSourceQueueBuffers(channel->source, 1, &buffer);
        if (fresh != nullptr) fresh[count] = buffer;
        ++count;
    }
    return count;
}

// The source ran dry before a refill. Playing a stopped source starts its
// queue again from the first buffer, so buffers it played out since this
// pass counted them are taken off first and refilled behind the fresh ones.
void COggStreamer::Restart(SOggChannel* channel, const ALuint* fresh, int32_t freshCount, bool loop) {
    ALint queued = 0;
    alGetSourcei(channel->source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        // On a stopped source all queued buffers count as processed, so each can be taken off, the
        // fresh ones included.
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
        const bool isFresh = std::find(fresh, fresh + freshCount, buffer) != fresh + freshCount;
        if (!isFresh && buffer != 0 && channel->spareCount < OGG_QUEUE_BUFFERS) channel->spare[channel->spareCount++] = buffer;
    }
    // The fresh buffers hold earlier data than anything TopUp decodes next, so they go back first
    // and in their own order.
    if (freshCount > 0) alSourceQueueBuffers(channel->source, freshCount, fresh);
    TopUp(channel, loop, nullptr);
    NotePeak(channel);
    ALint left = 0;
    alGetSourcei(channel->source, AL_BUFFERS_QUEUED, &left);
    if (left > 0) {
        alSourcePlay(channel->source);
    } else {
        ReleaseStream(channel);
        channel->playing = 0;
    }
}

// The loudest sample of the buffers on the source, for the mix's headroom.
void COggStreamer::NotePeak(SOggChannel* channel) {
    float loudest = 0.0f;
    for (int32_t i = 0; i < OGG_QUEUE_BUFFERS; ++i)
        if (std::find(channel->spare, channel->spare + channel->spareCount, channel->buffers[i]) ==
            channel->spare + channel->spareCount)
            loudest = std::max(loudest, channel->bufferPeaks[i]);
    channel->peak = loudest;
}

void COggStreamer::ReleaseStream(SOggChannel* channel) {
    if (channel->state == OGG_IDLE) return;
    // Stopping marks the whole queue as processed; without it, buffers still waiting to play could
    // not be unqueued.
    alSourceStop(channel->source);
    ALint queued = 0;
    alGetSourcei(channel->source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
    }
    ov_clear(&channel->decoder);
    // Only the stream's own state is reset. Callers clear playing themselves when the sound has
    // ended, because a release made for a new start must leave it at 1.
    channel->state = OGG_IDLE;
    channel->peak = 0.0f;
}

void COggStreamer::StopAllChannels() {
    for (int32_t i = 0; i < channelCount; ++i) {
        if (channels[i].state == OGG_IDLE) continue;
        ReleaseStream(&channels[i]);
        channels[i].playing = 0;
    }
}

// ---------------------------------------------------------------- COggAudio

void COggAudio::Init(int32_t workers, int32_t channels, int32_t musicChannel) {
    Quit();
    s_workerCount = workers;
    // Rounds up so that all workers serve equally many channels: 129 channels on 4 workers give 4
    // * 33 = 132.
    s_channelTotal = workers * ((channels + workers - 1) / workers);
    s_workers = new COggStreamer[workers];
    s_musicChannel = musicChannel;
    s_musicRecord = nullptr;
}

// Finds the worker by remainder and its local channel by division: with 4 workers, channel 130 is
// local channel 32 of worker 2. Returns null for a channel out of range, before Init, or when the
// thread cannot start; local may have been written even then.
COggStreamer* COggAudio::GetStreamer(int32_t channel, int32_t* local) {
    if (s_workers == nullptr || channel < 0 || channel >= s_channelTotal) return nullptr;
    const int32_t w = channel % s_workerCount;
    *local = channel / s_workerCount;
    COggStreamer& worker = s_workers[w];
    if (!worker.Started() && !worker.Start(w, s_workerCount, s_channelTotal / s_workerCount)) return nullptr;
    if (s_musicChannel >= 0 && s_musicChannel % s_workerCount == w) {
        s_musicRecord = worker.Channel(s_musicChannel / s_workerCount);
    }
    return &worker;
}

bool COggAudio::PlaySound(int32_t channel, AudioSound* sound, bool loop) {
    if (sound->streamed && sound->streamedPath == nullptr) {
        Audio_Log("COggAudio::PlaySound- could not find audio file for sound %s\n",
                  sound->fileName != nullptr ? sound->fileName : "");
        return false;
    }
    int32_t local = 0;
    COggStreamer* worker = GetStreamer(channel, &local);
    if (worker == nullptr) return false;
    worker->Play(local, sound, loop);
    return true;
}

void COggAudio::StopSound(int32_t channel) {
    int32_t local = 0;
    if (COggStreamer* worker = GetStreamer(channel, &local)) worker->StopChannel(local);
}

// A source neither playing nor paused may belong to a stream whose start still waits, so the pause
// is added to that command and takes effect as the stream opens.
void COggAudio::PauseSound(int32_t channel) {
    ALint state = 0;
    alGetSourcei(Audio_Source(channel), AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourcePause(Audio_Source(channel));
    } else if (state != AL_PAUSED) {
        int32_t local = 0;
        if (COggStreamer* worker = GetStreamer(channel, &local)) worker->SetPaused(local, true);
    }
}

// The mirror of PauseSound: for a start not yet carried out, it takes the pause bit off again.
void COggAudio::ResumeSound(int32_t channel) {
    ALint state = 0;
    alGetSourcei(Audio_Source(channel), AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(Audio_Source(channel));
    } else if (state != AL_PLAYING) {
        int32_t local = 0;
        if (COggStreamer* worker = GetStreamer(channel, &local)) worker->SetPaused(local, false);
    }
}

void COggAudio::Tick(cARRAY_CLASS<AudioVoice>& pool, AudioVoice* musicVoice) {
    for (int32_t w = 0; w < s_workerCount; ++w) {
        COggStreamer& worker = s_workers[w];
        if (!worker.Started()) continue;
        worker.PrintMessages();
        for (int32_t i = 0; i < worker.ChannelCount(); ++i) {
            SOggChannel* c = worker.Channel(i);
            // Global numbers rise with i, so the first one past the pool ends this worker's share.
            if (c->globalNumber >= pool.GetLength()) break;
            AudioVoice* voice = pool[c->globalNumber];
            // As the music voice: handed back only once the worker let go of the source.
            if (voice != nullptr && voice->active && voice->streamed && c->playing == 0 && c->busy == 0) {
                Audio_ReleaseVoice(voice);
            }
        }
    }
    // The music voice waits until the worker has let go of its source, so a
    // queued plain track that starts there cannot be stopped by a late stop.
    if (musicVoice != nullptr && musicVoice->active && musicVoice->streamed && s_musicRecord != nullptr &&
        s_musicRecord->playing == 0 && s_musicRecord->busy == 0) {
        Audio_ReleaseVoice(musicVoice);
    }
}

// Also run at the start of Init, so a second Init begins with no workers left from the first.
void COggAudio::Quit() {
    delete[] s_workers; // each worker stops first
    s_workers = nullptr;
    s_workerCount = 0;
    s_channelTotal = 0;
    s_musicRecord = nullptr;
}

bool COggAudio::WorkerStarted(int32_t worker) {
    return s_workers != nullptr && worker >= 0 && worker < s_workerCount && s_workers[worker].Started();
}

// Reads the peak without starting a worker, unlike GetStreamer; a channel whose worker is not
// running gives 0. The value is atomic, so no lock is taken.
float COggAudio::ChannelPeak(int32_t channel) {
    if (s_workers == nullptr || channel < 0 || channel >= s_channelTotal) return 0.0f;
    COggStreamer& worker = s_workers[channel % s_workerCount];
    return worker.Started() ? worker.Channel(channel / s_workerCount)->peak.load() : 0.0f;
}

// Changing the flag does not wake a worker, as it waits on the count of owed passes; switching off
// therefore also asks for one pass.
void COggAudio::SetHandPaced(bool on) {
    s_handPaced = on;
    // Workers waiting for a hand pass go on with one and then keep their own time.
    if (!on)
        for (int32_t w = 0; w < s_workerCount; ++w)
            if (s_workers[w].Started()) s_workers[w].AskHandPass();
}

// Takes the workers one after another, waiting for each to finish before asking the next.
void COggAudio::RunPass() {
    for (int32_t w = 0; w < s_workerCount; ++w)
        if (s_workers[w].Started()) s_workers[w].RunHandPass();
}
