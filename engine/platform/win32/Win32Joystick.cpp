/*
 * Answers joystick position and capability queries by polling SDL2 devices on demand. Both queries
 * go through one helper that starts the joystick subsystem at first need, refreshes SDL's state,
 * drops a handle whose device has gone and opens the slot again; small converters then turn axes
 * and hat into the caller's units. The open handles and the start-up result are shared state, held
 * without a lock. Shutdown closes the handles before stopping the subsystem and resets both, so a
 * later query starts afresh.
 */
#include "platform/win32/Win32Joystick.h"

#include <SDL.h>

#include <cstring>

namespace {

constexpr uint32_t kJoystickSlots = 16;

// A failed start is remembered, so polling does not retry it until shutdown puts this back to
// Unknown.
enum class Support { Unknown, Started, Failed };
Support s_support = Support::Unknown;
SDL_Joystick* s_open[kJoystickSlots];

bool Started() {
    if (s_support == Support::Unknown)
        s_support = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 ? Support::Started : Support::Failed;
    return s_support == Support::Started;
}

// The joystick behind an id, opened on first use and again after it was
// unplugged; null when there is none.
MMRESULT Open(uint32_t id, SDL_Joystick** out) {
    *out = nullptr;
    if (!Started()) return MMSYSERR_NODRIVER;
    if (id >= kJoystickSlots) return MMSYSERR_INVALPARAM;
    // Refreshes SDL's view of the devices, so the attached check below and the caller's reads see
    // the present state without an event loop.
    SDL_JoystickUpdate();
    SDL_Joystick*& slot = s_open[id];
    if (slot != nullptr && !SDL_JoystickGetAttached(slot)) {
        SDL_JoystickClose(slot);
        slot = nullptr;
    }
    if (slot == nullptr) {
        if (static_cast<int>(id) >= SDL_NumJoysticks()) return JOYERR_UNPLUGGED;
        slot = SDL_JoystickOpen(static_cast<int>(id));
        if (slot == nullptr) return JOYERR_UNPLUGGED;
    }
    *out = slot;
    return JOYERR_NOERROR;
}

// Shifts SDL's signed range to unsigned: -32768 gives 0, 0 gives 32768 and 32767 gives 65535. An
// axis the device lacks reads as centred.
uint32_t Axis(SDL_Joystick* joystick, int axis) {
    if (axis >= SDL_JoystickNumAxes(joystick)) return 32767; // centred
    return static_cast<uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

uint32_t PointOfView(SDL_Joystick* joystick) {
    if (SDL_JoystickNumHats(joystick) < 1) return JOY_POVCENTERED;
    switch (SDL_JoystickGetHat(joystick, 0)) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
    }
}

} // namespace

MMRESULT Win32_JoyGetPosEx(uint32_t id, JOYINFOEX* info) {
    if (info == nullptr) return MMSYSERR_INVALPARAM;
    SDL_Joystick* joystick;
    MMRESULT result = Open(id, &joystick);
    if (result != JOYERR_NOERROR) return result;
    uint32_t flags = info->dwFlags;
    if (flags & JOY_RETURNX) info->dwXpos = Axis(joystick, 0);
    if (flags & JOY_RETURNY) info->dwYpos = Axis(joystick, 1);
    if (flags & JOY_RETURNZ) info->dwZpos = Axis(joystick, 2);
    if (flags & JOY_RETURNR) info->dwRpos = Axis(joystick, 3);
    if (flags & JOY_RETURNU) info->dwUpos = Axis(joystick, 4);
    if (flags & JOY_RETURNV) info->dwVpos = Axis(joystick, 5);
    if (flags & JOY_RETURNPOV) info->dwPOV = PointOfView(joystick);
    if (flags & JOY_RETURNBUTTONS) {
        int count = SDL_JoystickNumButtons(joystick);
        // With the first and third buttons down, dwButtons becomes 5 and dwButtonNumber 2. Buttons
        // past the 32nd have no bit and are not counted.
        info->dwButtons = 0;
        info->dwButtonNumber = 0;
        for (int b = 0; b < count && b < 32; ++b) {
            if (SDL_JoystickGetButton(joystick, b)) {
                info->dwButtons |= 1u << b;
                ++info->dwButtonNumber;
            }
        }
    }
    return JOYERR_NOERROR;
}

MMRESULT Win32_JoyGetDevCaps(uint32_t id, JOYCAPS* caps) {
    if (caps == nullptr) return MMSYSERR_INVALPARAM;
    SDL_Joystick* joystick;
    MMRESULT result = Open(id, &joystick);
    if (result != JOYERR_NOERROR) return result;
    // The zeroed name buffer supplies the terminator, because strncpy copies at most 31 characters
    // and adds none to a longer name.
    std::memset(caps, 0, sizeof(*caps));
    const char* name = SDL_JoystickName(joystick);
    std::strncpy(caps->szPname, name != nullptr ? name : "", MAXPNAMELEN - 1);
    int axes = SDL_JoystickNumAxes(joystick);
    int buttons = SDL_JoystickNumButtons(joystick);
    // The counts are clamped because SDL reports a failure as a negative number, which would turn
    // huge as unsigned.
    caps->wNumAxes = static_cast<uint32_t>(axes < 0 ? 0 : axes > 6 ? 6 : axes);
    caps->wNumButtons = static_cast<uint32_t>(buttons < 0 ? 0 : buttons > 32 ? 32 : buttons);
    caps->wMaxAxes = 6;
    caps->wMaxButtons = 32;
    if (axes > 2) caps->wCaps |= JOYCAPS_HASZ;
    if (axes > 3) caps->wCaps |= JOYCAPS_HASR;
    if (axes > 4) caps->wCaps |= JOYCAPS_HASU;
    if (axes > 5) caps->wCaps |= JOYCAPS_HASV;
    if (SDL_JoystickNumHats(joystick) > 0) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return JOYERR_NOERROR;
}

void Win32_JoystickShutdown() {
    for (SDL_Joystick*& slot : s_open) {
        if (slot != nullptr) SDL_JoystickClose(slot);
        slot = nullptr;
    }
    if (s_support == Support::Started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    s_support = Support::Unknown;
}
