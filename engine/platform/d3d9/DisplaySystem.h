// Displays and their modes: SDL2's when its video is up, otherwise a fixed
// list standing in for one 1920 x 1080 desktop. Tests install their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplaySettings {
    int32_t x = 0, y = 0;      // desktop position
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 0;
    int32_t frequency = 0;
};

// Field bits of a mode change, with the display-settings numbering.
enum : uint32_t {
    DISPLAY_FIELD_BITSPERPEL = 0x00040000,
    DISPLAY_FIELD_PELSWIDTH = 0x00080000,
    DISPLAY_FIELD_PELSHEIGHT = 0x00100000,
    DISPLAY_FIELD_DISPLAYFREQUENCY = 0x00400000,
};
enum : uint32_t { DISPLAY_CHANGE_TEST = 2 };
// Results of a mode change: 0 done, else failed.
enum : int32_t { DISPLAY_CHANGE_SUCCESSFUL = 0, DISPLAY_CHANGE_FAILED = -1, DISPLAY_CHANGE_BADMODE = -2 };

class IDisplaySystem {
public:
    virtual ~IDisplaySystem() = default;
    virtual int32_t DisplayCount() = 0;
    virtual std::string DeviceName(int32_t display) = 0;
    // False when the current settings cannot be read.
    virtual bool GetCurrent(int32_t display, DisplaySettings* out) = 0;
    // Mode numbers 0, 1, 2 ... until false.
    virtual bool EnumMode(int32_t display, int32_t modeNumber, DisplaySettings* out) = 0;
    // Changes (or with DISPLAY_CHANGE_TEST only tests) the main display's mode;
    // only the fields named in the mask are given.
    virtual int32_t ChangeMode(const DisplaySettings& mode, uint32_t fields, uint32_t flags) = 0;
    virtual bool GetCursorPos(int32_t* x, int32_t* y) = 0;
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
};

// The system in use; null goes back to choosing SDL2's or the fixed one.
void DisplaySystem_Set(IDisplaySystem* system);
IDisplaySystem* DisplaySystem_Get();

// A scripted set of displays: a list of modes and a current setting per display.
class CFixedDisplaySystem : public IDisplaySystem {
public:
    struct Display {
        std::string name;
        DisplaySettings current;
        bool currentReadable = true;
        std::vector<DisplaySettings> modes;
    };
    std::vector<Display> displays;
    int32_t cursorX = 0, cursorY = 0;
    std::vector<DisplaySettings> changes; // every successful, non-test change

    // One 1920 x 1080, 32-bit, 60 Hz desktop with the common 16- and 32-bit modes.
    static CFixedDisplaySystem Standard();
    // One desktop of the given size and depth whose only mode is itself.
    static CFixedDisplaySystem Single(int32_t width, int32_t height, int32_t bits, int32_t frequency = 60);

    int32_t DisplayCount() override { return static_cast<int32_t>(displays.size()); }
    std::string DeviceName(int32_t display) override;
    bool GetCurrent(int32_t display, DisplaySettings* out) override;
    bool EnumMode(int32_t display, int32_t modeNumber, DisplaySettings* out) override;
    int32_t ChangeMode(const DisplaySettings& mode, uint32_t fields, uint32_t flags) override;
    bool GetCursorPos(int32_t* x, int32_t* y) override;
    void SetCursorPos(int32_t x, int32_t y) override;
};
