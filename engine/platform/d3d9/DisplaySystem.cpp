/*
 * Answers questions about displays, their modes and the cursor, either from SDL2 or from a list
 * held in memory. DisplaySystem_Get chooses on each call: an installed system first, then SDL2
 * when its video is up and it reports a display, otherwise the fixed list. The answer can
 * therefore change once SDL2 starts, so ask again rather than keep the pointer. The fixed system
 * carries out mode changes on its own data, while the SDL2 one only tests them.
 */
#include "platform/d3d9/DisplaySystem.h"

#include <SDL2/SDL.h>

namespace {

// SDL2's displays. The desktop reports 32-bit colour where SDL says 24.
class CSDLDisplaySystem : public IDisplaySystem {
public:
    static int32_t Bits(uint32_t format) {
        // SDL counts the colour bits of a format, so a 32-bit pixel with an unused byte gives 24.
        // Mapping it to 32 lets a request for 32 bits match in ChangeMode; 16 passes through
        // unchanged.
        int32_t bits = static_cast<int32_t>(SDL_BITSPERPIXEL(format));
        return bits == 24 ? 32 : bits;
    }
    int32_t DisplayCount() override {
        int n = SDL_GetNumVideoDisplays();
        // SDL reports failure as a negative number. Turning it into 0 makes DisplaySystem_Get fall
        // back to the fixed list.
        return n > 0 ? n : 0;
    }
    std::string DeviceName(int32_t display) override {
        const char* name = SDL_GetDisplayName(display);
        // A std::string must not be built from null, which SDL returns for a display it does not
        // know.
        return name != nullptr ? name : "";
    }
    bool GetCurrent(int32_t display, DisplaySettings* out) override {
        SDL_DisplayMode mode;
        SDL_Rect bounds;
        // The size comes from the mode and the position from the bounds, so both reads must
        // succeed before out is written.
        if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
        *out = DisplaySettings{bounds.x, bounds.y, mode.w, mode.h, Bits(mode.format), mode.refresh_rate};
        return true;
    }
    bool EnumMode(int32_t display, int32_t modeNumber, DisplaySettings* out) override {
        SDL_DisplayMode mode;
        // SDL's refusal of a number past its last mode is what ends a caller's enumeration.
        if (modeNumber < 0 || SDL_GetDisplayMode(display, modeNumber, &mode) != 0) return false;
        *out = DisplaySettings{0, 0, mode.w, mode.h, Bits(mode.format), mode.refresh_rate};
        return true;
    }
    // The desktop's mode is not ours to change here: a test answers whether
    // the mode exists, a change reports that it was not made.
    int32_t ChangeMode(const DisplaySettings& wanted, uint32_t fields, uint32_t flags) override {
        if ((flags & DISPLAY_CHANGE_TEST) == 0) return DISPLAY_CHANGE_FAILED;
        DisplaySettings mode;
        for (int32_t i = 0; EnumMode(0, i, &mode); ++i) {
            // A field missing from the mask matches anything: asking only for 1280 by 720 accepts
            // that size at whatever depth and rate. The fixed system instead fills such fields
            // from its current mode.
            if ((fields & DISPLAY_FIELD_PELSWIDTH) && mode.width != wanted.width) continue;
            if ((fields & DISPLAY_FIELD_PELSHEIGHT) && mode.height != wanted.height) continue;
            if ((fields & DISPLAY_FIELD_BITSPERPEL) && mode.bitsPerPixel != wanted.bitsPerPixel) continue;
            if ((fields & DISPLAY_FIELD_DISPLAYFREQUENCY) && mode.frequency != wanted.frequency) continue;
            return DISPLAY_CHANGE_SUCCESSFUL;
        }
        return DISPLAY_CHANGE_BADMODE;
    }
    bool GetCursorPos(int32_t* x, int32_t* y) override {
        int cx = 0, cy = 0;
        SDL_GetGlobalMouseState(&cx, &cy);
        *x = cx;
        *y = cy;
        return true;
    }
    void SetCursorPos(int32_t x, int32_t y) override { SDL_WarpMouseGlobal(x, y); }
};

CSDLDisplaySystem g_sdlSystem;
// One shared, changeable object: a mode or cursor position set through it is seen by later
// callers.
CFixedDisplaySystem g_fixedSystem = CFixedDisplaySystem::Standard();
IDisplaySystem* g_installed = nullptr;

} // namespace

// The pointer is borrowed. The caller keeps the system alive while it is installed and passes null
// before destroying it.
void DisplaySystem_Set(IDisplaySystem* system) { g_installed = system; }

IDisplaySystem* DisplaySystem_Get() {
    if (g_installed != nullptr) return g_installed;
    // SDL_WasInit is asked first, so displays are not counted before video has started.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && g_sdlSystem.DisplayCount() > 0) return &g_sdlSystem;
    return &g_fixedSystem;
}

CFixedDisplaySystem CFixedDisplaySystem::Standard() {
    CFixedDisplaySystem system;
    Display display;
    display.name = "\\\\.\\DISPLAY1";
    display.current = DisplaySettings{0, 0, 1920, 1080, 32, 60};
    static const int32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720},
                                       {1280, 800}, {1366, 768}, {1600, 900}, {1920, 1080}};
    // Eight sizes at two depths make 16 modes. Numbers 0 to 7 are 16-bit and 8 to 15 are 32-bit,
    // so the current setting is mode 15.
    for (int32_t bits : {16, 32}) {
        for (const auto& size : sizes) display.modes.push_back(DisplaySettings{0, 0, size[0], size[1], bits, 60});
    }
    system.displays.push_back(display);
    return system;
}

CFixedDisplaySystem CFixedDisplaySystem::Single(int32_t width, int32_t height, int32_t bits, int32_t frequency) {
    CFixedDisplaySystem system;
    Display display;
    display.name = "\\\\.\\DISPLAY1";
    display.current = DisplaySettings{0, 0, width, height, bits, frequency};
    display.modes.push_back(display.current);
    system.displays.push_back(display);
    return system;
}

std::string CFixedDisplaySystem::DeviceName(int32_t display) {
    if (display < 0 || display >= DisplayCount()) return "";
    return displays[display].name;
}

bool CFixedDisplaySystem::GetCurrent(int32_t display, DisplaySettings* out) {
    if (display < 0 || display >= DisplayCount() || !displays[display].currentReadable) return false;
    *out = displays[display].current;
    return true;
}

bool CFixedDisplaySystem::EnumMode(int32_t display, int32_t modeNumber, DisplaySettings* out) {
    if (display < 0 || display >= DisplayCount()) return false;
    const auto& modes = displays[display].modes;
    if (modeNumber < 0 || modeNumber >= static_cast<int32_t>(modes.size())) return false;
    *out = modes[modeNumber];
    return true;
}

int32_t CFixedDisplaySystem::ChangeMode(const DisplaySettings& wanted, uint32_t fields, uint32_t flags) {
    if (displays.empty()) return DISPLAY_CHANGE_FAILED;
    // Fields not in the mask keep their current values, and the whole result must then be in the
    // list. From the standard 1920 by 1080, asking for a width of 1280 alone looks for 1280 by
    // 1080 and gives DISPLAY_CHANGE_BADMODE.
    DisplaySettings target = displays[0].current;
    if (fields & DISPLAY_FIELD_PELSWIDTH) target.width = wanted.width;
    if (fields & DISPLAY_FIELD_PELSHEIGHT) target.height = wanted.height;
    if (fields & DISPLAY_FIELD_BITSPERPEL) target.bitsPerPixel = wanted.bitsPerPixel;
    if (fields & DISPLAY_FIELD_DISPLAYFREQUENCY) target.frequency = wanted.frequency;
    for (const DisplaySettings& mode : displays[0].modes) {
        if (mode.width == target.width && mode.height == target.height &&
            mode.bitsPerPixel == target.bitsPerPixel && mode.frequency == target.frequency) {
            if ((flags & DISPLAY_CHANGE_TEST) == 0) {
                // The target, not the list entry, is stored, so the display keeps its desktop
                // position.
                displays[0].current = target;
                changes.push_back(target);
            }
            return DISPLAY_CHANGE_SUCCESSFUL;
        }
    }
    return DISPLAY_CHANGE_BADMODE;
}

bool CFixedDisplaySystem::GetCursorPos(int32_t* x, int32_t* y) {
    *x = cursorX;
    *y = cursorY;
    return true;
}

void CFixedDisplaySystem::SetCursorPos(int32_t x, int32_t y) {
    cursorX = x;
    cursorY = y;
}
