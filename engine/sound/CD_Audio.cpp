/*
 * Builds command strings for the CD device and turns its short text replies into numbers and
 * flags. Apart from MCI_Command, replies land in one static buffer, so an answer has to be
 * converted before the next command goes out. The time format is device state that outlives a
 * call: functions working in milliseconds switch it back to track, minute, second and frame form
 * before they return, and those that depend on that form set it themselves.
 */
#include "sound/CD_Audio.h"

#include <cstdio>
#include <cstring>

#include "platform/winmm/WinMM_MCI.h"

namespace {

// Overwritten by the next Send, so a pointer returned by Send must not be kept across another
// command.
char s_reply[20];
char s_command[256];

// The reply store is read as it stands after each command, whatever the code.
const char* Send(const char* command) {
    Win32_mciSendString(command, s_reply, sizeof s_reply);
    return s_reply;
}

template <typename... Args>
const char* SendFormatted(const char* format, Args... args) {
    std::snprintf(s_command, sizeof s_command, format, args...);
    return Send(s_command);
}

// Leading decimal digits; 0 when there are none.
int32_t Number(const char* text, size_t length = SIZE_MAX) {
    int32_t n = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops before a further digit could overflow: 214748363 may still take one, giving at
        // most 2147483639.
        if (n > (INT32_MAX - 9) / 10) break;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

void TimeFormatTmsf() { Send("set cdaudio time format tmsf wait"); }

// A number in a tt:mm:ss:ff reply: the two characters at at, when the reply reaches past them.
int32_t TmsfField(const char* reply, size_t at) {
    return std::strlen(reply) >= at + 2 ? Number(reply + at, 2) : 0;
}

} // namespace

void CD_Init() {
    // Closes any earlier opening first, so that the device starts afresh.
    Send("close cdaudio");
    Send("open cdaudio");
}

bool CD_Present() {
    Send("open cdaudio");
    return std::strcmp(Send("status cdaudio media present"), "true") == 0;
}

int32_t CD_Number() {
    Send("open cdaudio");
    return CD_Present() ? Number(Send("status cdaudio number of tracks")) : 0;
}

bool CD_Playing() {
    Send("open cdaudio");
    return CD_Present() && std::strcmp(Send("status cdaudio mode"), "playing") == 0;
}

bool CD_Paused() {
    Send("open cdaudio");
    if (!CD_Present()) return false;
    const char* mode = Send("status cdaudio mode");
    return std::strcmp(mode, "paused") == 0 || std::strcmp(mode, "stopped") == 0;
}

int32_t CD_Track() {
    Send("open cdaudio");
    TimeFormatTmsf();
    // In this format the reply starts with the track, so "05:01:30:00" gives 5.
    return CD_Present() ? Number(Send("status cdaudio position"), 2) : 0;
}

int32_t CD_Length() {
    Send("open cdaudio");
    Send("set cdaudio time format ms wait");
    // Converted to a number before the format is switched back, because that command reuses the
    // reply buffer.
    const int32_t length = CD_Present() ? Number(Send("status cdaudio length wait")) : 0;
    TimeFormatTmsf();
    return length;
}

int32_t CD_TrackLength(int32_t track) {
    Send("open cdaudio");
    // Leaves before the time format is touched, so nothing has to be restored.
    if (track < 1 || track > CD_Number()) return 0;
    Send("set cdaudio time format milliseconds wait");
    const int32_t length = CD_Present() ? Number(SendFormatted("status cdaudio length track %d", track)) : 0;
    TimeFormatTmsf();
    return length;
}

int32_t CD_Position() {
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    const int32_t position = CD_Present() ? Number(Send("status cdaudio position")) : 0;
    TimeFormatTmsf();
    return position;
}

int32_t CD_TrackPosition() {
    Send("open cdaudio");
    TimeFormatTmsf();
    if (!CD_Present()) return 0;
    const char* reply = Send("status cdaudio position");
    // Minutes start at character 3 and seconds at 6; frames are ignored. "02:03:45:10" gives
    // 180000 + 45000 = 225000.
    const int32_t minutes = TmsfField(reply, 3);
    const int32_t seconds = TmsfField(reply, 6);
    return minutes * 60000 + seconds * 1000;
}

void CD_Play(int32_t first, int32_t last) {
    if (!CD_Present()) return;
    TimeFormatTmsf();
    if (last < first) return;
    if (first < 1) first = 1;
    // A bare number in this time format names a track, and playback stops where the "to" track
    // begins, hence last + 1: tracks 2 to 4 of 10 become "from 2 to 5". When last is the final
    // track there is no next one, so the end is left out.
    if (last < CD_Number()) SendFormatted("play cdaudio from %d to %d", first, last + 1);
    else SendFormatted("play cdaudio from %d", first);
}

void CD_Stop() {
    if (CD_Present()) Send("stop cdaudio");
}

void CD_Pause() {
    if (CD_Present()) Send("pause cdaudio");
}

void CD_Resume() {
    if (CD_Present()) Send("play cdaudio");
}

void CD_SetPosition(int32_t milliseconds) {
    if (!CD_Present()) return;
    Send("set cdaudio time format milliseconds wait");
    // A playing disc goes on from the new place; otherwise only the position moves and the disc
    // stays silent.
    if (CD_Playing()) SendFormatted("play cdaudio from %d", milliseconds);
    else SendFormatted("seek cdaudio to %d", milliseconds);
    Send("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t milliseconds) {
    if (!CD_Present()) return;
    const int32_t track = CD_Track();
    if (track <= 0) return;
    // Whole seconds only: on track 2, 225500 gives 3 minutes and 45 seconds, sent as "2:3:45", and
    // the last 500 ms are dropped.
    const int32_t minutes = milliseconds / 60000;
    const int32_t seconds = (milliseconds - minutes * 60000) / 1000;
    char position[40];
    std::snprintf(position, sizeof position, "%d:%d:%d", track, minutes, seconds);
    TimeFormatTmsf();
    if (CD_Playing()) SendFormatted("play cdaudio from %s", position);
    else SendFormatted("seek cdaudio to %s", position);
    Send("set cdaudio time format tmsf");
}

void CD_OpenDoor() {
    Send("open cdaudio");
    Send("set cdaudio door open");
}

void CD_CloseDoor() {
    Send("open cdaudio");
    Send("set cdaudio door closed");
}

void MCI_Command(const char* command, char* reply, uint32_t size) {
    if (reply == nullptr || size == 0) return;
    std::memset(reply, 0, size);
    if (command == nullptr) return;
    // One byte is held back from the device, so the zeroed last byte still ends the text.
    Win32_mciSendString(command, reply, size - 1);
}
