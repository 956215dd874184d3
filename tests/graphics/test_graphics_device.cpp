// Device creation and its fallbacks, adapters and display modes, resets,
// the workaround switches and the display operations, over the recording device.
#include <cstring>

#include "GraphicsTestSupport.h"

using namespace gfxtest;

namespace {

// Tests here start the graphics layer through Init, then judge it by its traces: the interface
// log, which holds CreateDevice, the device's own call log, the console text and the g_Graphics
// fields. Settings such as D3D9_RecordingConfig, the display system and the switches are prepared
// before Init when creation itself is under test. Where later calls matter, a test first stores
// the size of the device log as a mark and looks at what came after it.
class DeviceTest : public GraphicsFixture {
protected:
    // Scans the whole log without stopping early, so a later match replaces an earlier one and a
    // retry hides the first attempt. Gives null when the name never occurs. The pointer leads into
    // the log, so read it before the log is cleared.
    const D3D9Call* LastInterfaceCall(const std::string& name) {
        const D3D9Call* found = nullptr;
        for (const D3D9Call& c : D3D9_RecordingInterfaceLog()) {
            if (c.name == name) found = &c;
        }
        return found;
    }
    // Tells a creation that worked at once (1) from one that went through the fallback (2) or
    // never reached the device (0).
    int32_t InterfaceCount(const std::string& name) {
        int32_t n = 0;
        for (const D3D9Call& c : D3D9_RecordingInterfaceLog()) n += c.name == name ? 1 : 0;
        return n;
    }
    // True when the lines appear in the console in this order.
    bool InOrder(const std::vector<std::string>& lines) {
        size_t at = 0;
        for (const std::string& line : lines) {
            // The search starts where the previous match ended, so other console text may stand
            // between two lines but their order is fixed.
            at = console.text.find(line, at);
            if (at == std::string::npos) {
                // The caller sees just false, so the missing line is named here.
                ADD_FAILURE() << "missing or out of order: " << line;
                return false;
            }
            // Stepping past the match stops one occurrence of a text from satisfying two entries
            // of the list.
            at += line.size();
        }
        return true;
    }
};

TEST_F(DeviceTest, CreationTracesEachStepAndStartsTheDevice) {
    ASSERT_TRUE(Init(640, 480, 0));
    EXPECT_TRUE(InOrder({"Create D3D9 interface\n", "Enumerate Adapters\n", "Selected Resolution: 640x480\n",
                         "Get Current Desktop Display Mode\n", "Prepare to create device\n",
                         "Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, Hardware vertex processing\n",
                         "Creating screen render target\n", "Get Device Caps\n", "Graphics initialisation end...\n"}));
    // The default adapter description must not trigger the manual clear workaround;
    // AdapterWorkarounds covers the ones that do.
    EXPECT_FALSE(console.Has("Switching to manual clears"));
    const D3D9Call* create = LastInterfaceCall("CreateDevice");
    ASSERT_NE(create, nullptr);
    // Argument 3 of CreateDevice is the behaviour flags: 0x40 asks for hardware vertex processing
    // and 0x02 preserves the FPU state. The software path gives 0x22 instead.
    EXPECT_EQ(create->args[3], 0x42u);
    // A single call shows that the first set of parameters was accepted and the D16 retry never
    // ran.
    EXPECT_EQ(InterfaceCount("CreateDevice"), 1);
    const D3DPRESENT_PARAMETERS& p = Device()->PresentParameters();
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(g_Graphics.texturePool, D3DPOOL_MANAGED);
    // The mask holds the sample counts 2 and 4. ResetWithAntialiasTheAdapterCannotDo depends on
    // this: there 4 samples go through while 8 falls back to none.
    EXPECT_EQ(g_Graphics.multiSampleMask, 2u | 4u);
    EXPECT_EQ(g_Graphics.simultaneousTargets, 4);
    // A width of -1 means no new size is waiting. Reset puts it back to -1 after it has used a
    // pending size.
    EXPECT_EQ(g_Graphics.pending.width, -1);
    ASSERT_NE(g_Graphics.screenTexture, nullptr);
    EXPECT_EQ(g_Graphics.screenTexture->Width(), 640);
    EXPECT_EQ(g_Graphics.screenTexture->Height(), 480);
    EXPECT_EQ(g_Graphics.defaultView.width, 640);
    EXPECT_EQ(Device()->State().viewport.Width, 640u);
    EXPECT_TRUE(SameMatrix(g_Matrices.m[MATRIX_WORLD], Graphics::IdentityMatrix()));
    EXPECT_TRUE(Display_GetShaderSupport());
}

// Turns on four flags together and follows each to its effect. The requested 640x480 loses to the
// desktop size because of the full screen flag.
TEST_F(DeviceTest, StartUpFlags) {
    ASSERT_TRUE(Init(640, 480, GR_FLAG_VSYNC | GR_FLAG_INTERPOLATE | GR_FLAG_KEEPASPECT | GR_FLAG_FULLSCREEN));
    // Vertical sync changes the interval from IMMEDIATE, which start-up without the flag uses, to
    // DEFAULT.
    EXPECT_EQ(Device()->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(Device()->PresentParameters().Windowed, 0);
    EXPECT_TRUE(console.Has("Selected Resolution: 1920x1080\n")); // full screen takes the desktop
    EXPECT_TRUE(g_Graphics.keepAspect);
    EXPECT_TRUE(g_Graphics.fullScreen);
    for (uint8_t stage : g_DrawState.interpolation) EXPECT_EQ(stage, 1);
    // The stored setting alone would not prove much, so the filter is also read back from the
    // device for stage 0.
    EXPECT_EQ(SamplerState(0, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
}

TEST_F(DeviceTest, RequestIsCappedByTheMainDisplay) {
    display = CFixedDisplaySystem::Single(1366, 768, 32);
    // The size of the screen texture is set apart from the size passed to Init. Both ask for
    // 1920x1080 here, more than the display has.
    Graphics_SetScreenTextureSize(1920, 1080);
    ASSERT_TRUE(Init(1920, 1080));
    // Width and height are both cut to the display: 1920 becomes 1366 and 1080 becomes 768.
    EXPECT_EQ(Device()->PresentParameters().BackBufferWidth, 1366u);
    EXPECT_EQ(Device()->PresentParameters().BackBufferHeight, 768u);
    EXPECT_EQ(g_Graphics.screen.width, 1366);
}

// The desktop depth is checked before the device is made, so start-up ends with one message box, a
// null device and no CreateDevice call.
TEST_F(DeviceTest, A24BitDesktopStopsStartUp) {
    display = CFixedDisplaySystem::Single(1920, 1080, 24);
    EXPECT_FALSE(Init());
    EXPECT_EQ(g_Graphics.device, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in "
                                        "your display properties and run again.");
    EXPECT_EQ(InterfaceCount("CreateDevice"), 0);
}

// Software vertex processing can be asked for in two ways, and both must give the same flags: pass
// 0 uses the start-up flag, pass 1 the display switch with no flag.
TEST_F(DeviceTest, SoftwareVertexProcessing) {
    for (int way = 0; way < 2; ++way) {
        Graphics_ShutdownAll();
        // The log and the console outlive a shutdown, so they are emptied to keep the first pass
        // from satisfying the checks of the second.
        D3D9_RecordingInterfaceLog().clear();
        console.text.clear();
        Graphics_SetScreenTextureSize(640, 480);
        // Set after the shutdown and before Init, because the choice is made while the device is
        // being created.
        if (way == 1) Display_SetSoftwareSwitch(true);
        ASSERT_TRUE(Init(640, 480, way == 0 ? uint32_t{GR_FLAG_SOFTWARE} : 0u));
        // 0x22 has the software bit 0x20 in place of the hardware bit 0x40; the 0x02 bit stays.
        EXPECT_EQ(LastInterfaceCall("CreateDevice")->args[3], 0x22u) << way;
        EXPECT_TRUE(console.Has("SwapEffect=Copy, Software vertex processing\n")) << way;
    }
}

// One refused creation is not an error for the caller. The second attempt lowers three things
// together: a D16 depth buffer, the Discard swap effect and software vertex processing.
TEST_F(DeviceTest, FailedCreationRetriesWithD16AndDiscard) {
    D3D9_RecordingConfig().createDeviceFailures = 1;
    ASSERT_TRUE(Init());
    // The refused call is logged as well, so one failure and one success make two.
    EXPECT_EQ(InterfaceCount("CreateDevice"), 2);
    const D3D9Call* retry = LastInterfaceCall("CreateDevice");
    EXPECT_EQ(retry->args[3], 0x22u);
    EXPECT_EQ(retry->args[4], static_cast<uint64_t>(D3DFMT_D16));
    EXPECT_EQ(retry->args[5], D3DSWAPEFFECT_DISCARD);
    EXPECT_TRUE(console.Has("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n"));
}

TEST_F(DeviceTest, NoDeviceAtAllEndsTheProcess) {
    // The threadsafe style starts the test program afresh for the child process instead of
    // carrying on from a plain fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two failures use up both the first attempt and the D16 retry, after which Init ends the
    // process with code 1. The statement runs in a child process, so neither the exit nor the
    // changed configuration reaches this one.
    EXPECT_EXIT(
        {
            D3D9_RecordingConfig().createDeviceFailures = 2;
            Init();
        },
        ::testing::ExitedWithCode(1), "");
}

// A single refused render target is enough to end the process: unlike device creation, the screen
// texture gets no second attempt with lower demands.
TEST_F(DeviceTest, NoScreenTextureEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            D3D9_RecordingConfig().renderTargetFailures = 1;
            Init();
        },
        ::testing::ExitedWithCode(1), "");
}

// An unreadable desktop mode makes Init return false after one message, in contrast to a refused
// device, which ends the process.
TEST_F(DeviceTest, UnreadableDisplayModeFailsCreation) {
    D3D9_RecordingConfig().failDisplayMode = true;
    EXPECT_FALSE(Init());
    EXPECT_EQ(g_Graphics.device, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Failed to retrieve display mode.");
}

TEST_F(DeviceTest, TheWindowManagerSelectsTheExtendedInterface) {
    // Must come before Init, since the choice between the plain and the extended interface is made
    // when the interface is created.
    D3D9_SetDwmAvailable(true);
    ASSERT_TRUE(Init());
    EXPECT_TRUE(InOrder({"Enable DwmEnableMMCSS\n", "Create D3D9Ex interface\n"}));
    EXPECT_NE(g_Graphics.d3dEx, nullptr);
    // Direct3D 9Ex devices do not support the managed pool, so textures have to use the default
    // pool here.
    EXPECT_EQ(g_Graphics.texturePool, D3DPOOL_DEFAULT);
    // Switched off again so that the extended interface is not selected for whatever runs next.
    D3D9_SetDwmAvailable(false);
}

// The workarounds depend on the adapter's description: the word Intel is found in any letter case
// and also in the middle of the text. The vanilla switch keeps them off even on such an adapter.
TEST_F(DeviceTest, AdapterWorkarounds) {
    struct Case {
        const char* description;
        bool vanilla;
        // One expected value serves both manualClears and oneBatchPerBuffer, because the two are
        // switched together.
        bool manual;
    } cases[] = {
        {"Intel(R) HD Graphics 4000", false, true}, {"Mobile iNtEl chipset", false, true},
        {"NVIDIA GeForce GTX", false, false},       {"Intel(R) HD Graphics 4000", true, false},
    };
    for (const Case& c : cases) {
        // The description is read during start-up, so every case needs a shutdown and a fresh
        // Init.
        Graphics_ShutdownAll();
        console.text.clear();
        D3D9_RecordingConfig().adapters[0].description = c.description;
        Graphics_SetScreenTextureSize(640, 480);
        Display_SetVanillaSwitch(c.vanilla);
        ASSERT_TRUE(Init());
        EXPECT_EQ(g_Graphics.manualClears, c.manual) << c.description;
        EXPECT_EQ(g_Graphics.oneBatchPerBuffer, c.manual) << c.description;
        EXPECT_EQ(console.Has("Switching to manual clears\n"), c.manual) << c.description;
    }
    Graphics_ShutdownAll();
    // No Init follows the shutdown here: the switch sets both workarounds by itself, whatever the
    // adapter is called.
    Display_SetIntelSwitch(true);
    EXPECT_TRUE(g_Graphics.manualClears);
    EXPECT_TRUE(g_Graphics.oneBatchPerBuffer);
}

// Builds a setup with one ordinary adapter, one subordinate, one without hardware support and one
// whose display settings cannot be read, then checks the rows that start-up makes of them.
TEST_F(DeviceTest, AdapterTable) {
    display.displays.push_back(display.displays[0]);
    display.displays.push_back(display.displays[0]);
    // The second display starts at x 1920, right of the first, and is 768 wide by 1024 high. Being
    // higher than wide is what gives its row the portrait flag.
    display.displays[1].current = DisplaySettings{1920, 0, 768, 1024, 32, 60};
    display.displays[1].modes.push_back(DisplaySettings{0, 0, 800, 600, 24, 60}); // not 16 or 32 bits
    display.displays[2].currentReadable = false;
    // Taken by reference, so that the changes below reach the configuration itself before Init
    // reads it.
    auto& adapters = D3D9_RecordingConfig().adapters;
    adapters.resize(4);
    adapters[1].adaptersInGroup = 0; // a subordinate of adapter 0
    adapters[1].masterOrdinal = 0;
    adapters[2].hal = false;         // dropped; the next one takes its row
    ASSERT_TRUE(Init());
    // Four adapters less the dropped one leave three. The test stops here on a mismatch because
    // rows up to index 2 are read below.
    ASSERT_EQ(g_Graphics.adapterCount, 3);
    const DisplayAdapter* rows = g_Graphics.adapters;
    EXPECT_EQ(rows[0].ordinal, 0u);
    EXPECT_EQ(rows[1].ordinal, 1u);
    // A row index is not an adapter ordinal: with ordinal 2 dropped, ordinal 3 sits in row 2. Code
    // that needs the device's number must take it from the row.
    EXPECT_EQ(rows[2].ordinal, 3u);
    EXPECT_EQ(rows[0].modeCount, 16u);
    // Still 16, the same as the first display: the 24-bit mode added above was not counted.
    EXPECT_EQ(rows[1].modeCount, 16u);
    EXPECT_EQ(rows[1].flags, ADAPTER_PORTRAIT | ADAPTER_SUBORDINATE);
    // The link runs both ways inside the table: the subordinate points at its master, and the
    // master starts the chain with nextSubordinate.
    EXPECT_EQ(rows[1].master, &rows[0]);
    EXPECT_EQ(rows[0].nextSubordinate, &rows[1]);
    EXPECT_EQ(rows[1].desktopX, 1920);
    EXPECT_STREQ(rows[0].description, "Recording adapter");
    EXPECT_EQ(rows[0].deviceNameWide[4], u'D');
    EXPECT_EQ(rows[0].monitor, 1);
    // The third display's settings could not be read.
    EXPECT_EQ(rows[2].desktopWidth, 640);
    EXPECT_EQ(rows[2].desktopHeight, 480);
    EXPECT_EQ(rows[2].desktopBits, 8);
    EXPECT_EQ(rows[2].desktopFrequency, 60);
}

TEST_F(DeviceTest, FindMode) {
    ASSERT_TRUE(Init());
    // 800x600 is too small for 1000x700, so the search goes on to 1024x768, which holds both
    // dimensions.
    DisplayMode m = Display_FindMode(1000, 700);
    EXPECT_EQ(m.width, 1024);
    EXPECT_EQ(m.height, 768);
    m = Display_FindMode(2000, 1200); // nothing fits: the closest area, 32 bits on a tie
    EXPECT_EQ(m.width, 1920);
    EXPECT_EQ(m.bitsPerPixel, 32);
    m = Display_FindMode(0, 0);
    EXPECT_EQ(m.width, 640);
    // With no modes to choose from, the result still names the adapter but has width 0, which is
    // how a caller can notice that nothing was found.
    g_Graphics.adapters[0].modeCount = 0;
    m = Display_FindMode(640, 480);
    EXPECT_EQ(m.adapterOrdinal, 0u);
    EXPECT_EQ(m.width, 0);
}

TEST_F(DeviceTest, ResetRebuildsTheScreenAndReappliesTheSettings) {
    // The hook is a lambda without captures, so its counter has to be static. It is zeroed by a
    // separate statement because a static keeps its value if the test is repeated in one process.
    static int s_surfacesFreed;
    s_surfacesFreed = 0;
    g_GraphicsHooks.freeAllSurfaces = [] { ++s_surfacesFreed; };
    ASSERT_TRUE(Init(640, 480, GR_FLAG_INTERPOLATE));
    EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    // Drops the start-up text, parts of which could otherwise satisfy the ordered list below.
    console.text.clear();
    size_t mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::Reset());
    EXPECT_EQ(s_surfacesFreed, 1);
    EXPECT_TRUE(InOrder({"Free all surfaces\n", "Graphics::Reset()\n", "--Reset Begin\n", "Restore Target\n", "Check Display Mode\n",
                         "Free Screen Texture\n", "Toggle Fullscreen/windowed mode settings\n", "Execute Reset()\n",
                         "WindowedMode: Setup window prefs\n", "Recreate screen texture\n", "--Reset End\n",
                         "Graphics::Clear()\n", "D3D Settings Init\n"}));
    // One call means the first attempt succeeded; a failed attempt would be followed by a second.
    EXPECT_EQ(CallsNamed(Device(), "Reset", mark).size(), 1u);
    EXPECT_NE(g_Graphics.screenTexture, nullptr);
    // This test installs no windowResizable hook, so the window gets the fixed style.
    // PendingSizeResizesTheWindowCentred shows the other case.
    EXPECT_EQ(g_Graphics.windowStyle, WINDOW_STYLE_FIXED);
    // The device forgot its states in the reset; the settings reach it again.
    EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    // Stage 7 is the last one, so the filter was sent again for the far end of the range as well
    // as for stage 0.
    EXPECT_EQ(SamplerState(7, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 0u);
}

// An unsupported sample count does not make the reset fail; it turns antialiasing off. Of 8, 4 and
// 3, just 4 reaches the device. Multisampling in Direct3D 9 needs the Discard swap effect, which
// is why Copy goes with 0 and Discard with 4.
TEST_F(DeviceTest, ResetWithAntialiasTheAdapterCannotDo) {
    ASSERT_TRUE(Init());
    struct Case {
        int32_t samples;
        uint64_t multiSample, swap;
    } cases[] = {{8, 0, D3DSWAPEFFECT_COPY}, {4, 4, D3DSWAPEFFECT_DISCARD}, {3, 0, D3DSWAPEFFECT_COPY}};
    for (const Case& c : cases) {
        Display_SetAntialias(c.samples);
        // Marked after the setting was changed, so the one Reset counted below belongs to the
        // explicit call.
        size_t mark = Device()->Calls().size();
        ASSERT_TRUE(Graphics::Reset());
        auto resets = CallsNamed(Device(), "Reset", mark);
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(resets[0]->args[2], c.multiSample) << c.samples;
        EXPECT_EQ(resets[0]->args[3], c.swap) << c.samples;
    }
}

TEST_F(DeviceTest, ResetThatFailsTwice) {
    ASSERT_TRUE(Init());
    // Enough for both attempts Reset makes: the one with the normal parameters and the one with
    // the changed swap effect.
    D3D9_RecordingConfig().resetFailures = 2;
    size_t mark = Device()->Calls().size();
    EXPECT_FALSE(Graphics::Reset());
    auto resets = CallsNamed(Device(), "Reset", mark);
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_EQ(resets[1]->args[3], D3DSWAPEFFECT_DISCARD);
    // 8876086C is D3DERR_INVALIDCALL, printed as the result of the first attempt.
    EXPECT_TRUE(InOrder({"Reset() Failed: 8876086C\n", "Change SWAP+Multisample type effect, try Reset() again\n"}));
    EXPECT_FALSE(console.Has("--Reset End"));
    // With one failure the second attempt succeeds and Reset reports true. It also shows that an
    // earlier failed reset does not block a later one.
    D3D9_RecordingConfig().resetFailures = 1;
    EXPECT_TRUE(Graphics::Reset());
}

// A size left in pending is applied by the next Reset to the window, the back buffer and the
// screen texture, and is then cleared.
TEST_F(DeviceTest, PendingSizeResizesTheWindowCentred) {
    struct Placement {
        uint32_t style;
        int32_t x, y, w, h;
        bool keep;
    };
    static std::vector<Placement> s_placements;
    s_placements.clear();
    g_GraphicsHooks.placeWindow = [](uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h, bool keep) {
        s_placements.push_back(Placement{style, x, y, w, h, keep});
    };
    g_GraphicsHooks.windowResizable = [] { return true; };
    ASSERT_TRUE(Init());
    g_Graphics.pending = GraphicsSize{800, 600};
    size_t mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::Reset());
    ASSERT_EQ(s_placements.size(), 1u);
    EXPECT_EQ(s_placements[0].style, WINDOW_STYLE_RESIZABLE);
    // Centred on the 1920x1080 desktop: (1920 - 800) / 2 = 560 across and (1080 - 600) / 2 = 240
    // down.
    EXPECT_EQ(s_placements[0].x, 560);
    EXPECT_EQ(s_placements[0].y, 240);
    EXPECT_EQ(s_placements[0].w, 800);
    EXPECT_EQ(s_placements[0].h, 600);
    EXPECT_FALSE(s_placements[0].keep);
    auto resets = CallsNamed(Device(), "Reset", mark);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]->args[0], 800u);
    EXPECT_EQ(resets[0]->args[1], 600u);
    EXPECT_EQ(g_Graphics.screenTexture->Width(), 800);
    EXPECT_EQ(g_Graphics.screenTextureSize.width, 800);
    EXPECT_EQ(g_Graphics.defaultView.height, 600);
    EXPECT_EQ(g_Graphics.backBuffer.width, 800);
    EXPECT_EQ(g_Graphics.screen.width, 640) << "the room's own screen size stays; the texture holds it scaled";
    EXPECT_EQ(g_Graphics.pending.width, -1);
}

// Reset frees and rebuilds the screen texture, so a frame that is already open has to be pointed
// at the new surface. The stack entry made by BeginFrame must survive, or EndFrame could not
// return to the back buffer.
TEST_F(DeviceTest, ResetInsideAFrameKeepsDrawingToTheNewScreen) {
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Graphics::BeginFrame());
    ASSERT_TRUE(Graphics::Reset());
    EXPECT_EQ(Device()->RenderTarget(0), g_Graphics.screenTexture->renderSurface);
    EXPECT_EQ(Graphics_RenderTargetDepth(), 1);
    ASSERT_TRUE(Graphics::EndFrame(true));
    EXPECT_EQ(Device()->RenderTarget(0), Device()->BackBuffer());
}

TEST_F(DeviceTest, FrameBeginResetsADeviceThatAsksForIt) {
    ASSERT_TRUE(Init());
    D3D9_RecordingConfig().cooperativeLevel = D3DERR_DEVICELOST; // plain interface: frames go on
    size_t mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::BeginFrame());
    EXPECT_TRUE(CallsNamed(Device(), "Reset", mark).empty());
    // Closes the frame without presenting. The next BeginFrame has to open a new frame, since a
    // nested call does not start another scene.
    Graphics::EndFrame(false);
    // Unlike DEVICELOST, this state says that the device can be reset now, so BeginFrame does it
    // and carries on with the rebuilt screen texture.
    D3D9_RecordingConfig().cooperativeLevel = D3DERR_DEVICENOTRESET;
    mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::BeginFrame());
    EXPECT_EQ(CallsNamed(Device(), "Reset", mark).size(), 1u);
    EXPECT_EQ(Device()->RenderTarget(0), g_Graphics.screenTexture->renderSurface);
    Graphics::EndFrame(false);
}

// Leaving full screen in the middle of a frame closes the frame, resets once into a window and
// opens the frame again, so the caller's own EndFrame still has a partner.
TEST_F(DeviceTest, LeavingFullScreenResetsIntoAWindow) {
    ASSERT_TRUE(Init(640, 480, GR_FLAG_FULLSCREEN));
    ASSERT_TRUE(Graphics::BeginFrame());
    size_t mark = Device()->Calls().size();
    Display_LeaveFullscreen();
    EXPECT_FALSE(g_Graphics.fullScreen);
    auto resets = CallsNamed(Device(), "Reset", mark);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]->args[4], 1u); // windowed
    // The interrupted frame is not shown, as its picture is unfinished.
    EXPECT_EQ(CallsNamed(Device(), "Present", mark).size(), 0u);
    EXPECT_EQ(g_Graphics.frameDepth, 1); // the frame was begun again
    Graphics::EndFrame(false);
    mark = Device()->Calls().size();
    // Already in a window, so a second call does not touch the device.
    Display_LeaveFullscreen();
    EXPECT_TRUE(CallsNamed(Device(), "Reset", mark).empty());
}

TEST_F(DeviceTest, ScreenSizeIsCappedAndResetsTheView) {
    ASSERT_TRUE(Init());
    // Width and height are capped separately: 4000 is cut to the desktop's 1920 while 300 stays.
    Graphics::SetScreenSize(4000, 300);
    int32_t w = 0, h = 0;
    Graphics::GetScreenSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(g_Graphics.viewport.width, 1920);
    EXPECT_EQ(g_Graphics.view[2], 1920.0f);
    size_t mark = Device()->Calls().size();
    Graphics::SetScreenSize(1920, 300); // no change
    EXPECT_EQ(Device()->Calls().size(), mark);
}

TEST_F(DeviceTest, ShowWindowActsOnceAndPresentShowsIt) {
    static int s_shows;
    s_shows = 0;
    g_GraphicsHooks.showWindow = [] { ++s_shows; };
    ASSERT_TRUE(Init());
    EXPECT_TRUE(Display_Present());
    // The one-time work of showing the window calls the hook ten times during a single Present.
    // After that Display_ShowWindow returns false and the count stands still.
    EXPECT_EQ(s_shows, 10);
    EXPECT_FALSE(Display_ShowWindow());
    EXPECT_EQ(s_shows, 10);
}

TEST_F(DeviceTest, ShaderSupportNeedsVersion2) {
    // Version 1.4 is below the required 2.0, yet Init still succeeds: missing shaders are reported
    // and do not stop start-up.
    D3D9_RecordingConfig().adapters[0].pixelShaderVersion = D3DPS_VERSION(1, 4);
    ASSERT_TRUE(Init());
    EXPECT_FALSE(Display_GetShaderSupport());
}

// None of these calls needs a device, so there is no Init. They go to the display system, where a
// mode change leaves a record in display.changes.
TEST_F(DeviceTest, DisplayModeOperations) {
    EXPECT_EQ(Display_GetWidth(), 1920);
    EXPECT_EQ(Display_GetHeight(), 1080);
    EXPECT_EQ(Display_GetFrequency(), 60);
    EXPECT_EQ(Display_GetColourDepth(), 32);
    EXPECT_TRUE(Display_TestMode(800, 600, 60, 16));
    // Testing a mode must leave the display alone, so no change may be recorded.
    EXPECT_TRUE(display.changes.empty());
    EXPECT_FALSE(Display_TestMode(801, 600, 0, 0));
    EXPECT_TRUE(Display_SetSize(1280, 720));
    ASSERT_EQ(display.changes.size(), 1u);
    EXPECT_EQ(display.changes[0].width, 1280);
    EXPECT_EQ(display.changes[0].bitsPerPixel, 32); // fields not given stay as they are
    EXPECT_TRUE(Display_SetColourDepth(16));
    EXPECT_FALSE(Display_SetFrequency(75));
    display.displays[0].currentReadable = false;
    // When the current settings cannot be read, the getters answer -1.
    EXPECT_EQ(Display_GetFrequency(), -1);
    EXPECT_EQ(Display_GetColourDepth(), -1);

    Display_MouseSet(10, 20);
    EXPECT_EQ(Display_MouseGetX(), 10);
    EXPECT_EQ(Display_MouseGetY(), 20);
    g_GraphicsHooks.windowActive = [] { return false; };
    Display_MouseSet(30, 40);
    // The second position was ignored because the window is not active, so the cursor keeps the
    // first one.
    EXPECT_EQ(Display_MouseGetX(), 10);
}

TEST_F(DeviceTest, ErrorBoxUsesTheGameName) {
    g_GraphicsHooks.gameName = [] { return "Vortane"; };
    Display_ErrorBox("Something failed");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Something failed");
    EXPECT_EQ(dialogs.messages[0].caption, "Vortane");
}

// Shutdown has two steps. Display_Shutdown prints the statistics and frees the screen texture;
// Graphics::Shutdown then releases the device and the interface.
TEST_F(DeviceTest, ShutdownReleasesTheDevice) {
    static int s_stats;
    s_stats = 0;
    g_GraphicsHooks.printFrameStatistics = [] { ++s_stats; };
    ASSERT_TRUE(Init());
    ASSERT_NE(D3D9_LastRecordingDevice(), nullptr);
    Display_Shutdown();
    EXPECT_EQ(g_Graphics.screenTexture, nullptr);
    EXPECT_EQ(s_stats, 1);
    Graphics::Shutdown();
    EXPECT_EQ(D3D9_LastRecordingDevice(), nullptr); // the last reference went
    EXPECT_EQ(g_Graphics.d3d, nullptr);
}

// Float uniforms share one run of registers across both shader texts, numbered in order of
// declaration. Five mat4 take 5 * 4 = 20 registers from 0, tint gets 20 and amount 21. Samplers
// count separately from 0.
TEST_F(DeviceTest, RecordedProgramsListTheUniformsTheTextsDeclare) {
    ASSERT_TRUE(Init());
    IDirect3DShaderProgram9* program = nullptr;
    ASSERT_EQ(g_Graphics.device->CreateShaderProgram("uniform mat4 kl_Matrices[5];\nuniform highp vec4 tint;\nvoid main() {}",
                                                     "uniform sampler2D image;\nuniform vec4 tint;\nuniform float amount;", &program, nullptr, nullptr),
              D3D_OK);
    // Five declarations give four constants, because tint appears in both texts and is listed
    // once.
    ASSERT_EQ(program->GetConstantCount(), 4u);
    D3DXCONSTANT_DESC d;
    const struct {
        const char* name;
        uint32_t set, index, count;
    } expected[] = {{"kl_Matrices", D3DXRS_FLOAT4, 0, 20}, {"tint", D3DXRS_FLOAT4, 20, 1}, {"image", D3DXRS_SAMPLER, 0, 1},
                    {"amount", D3DXRS_FLOAT4, 21, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        program->GetConstantDesc(i, &d);
        EXPECT_EQ(d.Name, expected[i].name);
        EXPECT_EQ(d.RegisterSet, expected[i].set) << d.Name;
        EXPECT_EQ(d.RegisterIndex, expected[i].index) << d.Name;
        EXPECT_EQ(d.RegisterCount, expected[i].count) << d.Name;
    }
    program->Release();
}

TEST(TextConversion, Utf8ToWideAndBack) {
    char16_t wide[8];
    // The count includes the terminator: a, b, one unit for the two-byte character and the closing
    // zero make 4.
    EXPECT_EQ(Text_Utf8ToWide(wide, "ab\xC3\xA9", 8), 4);
    EXPECT_EQ(wide[2], u'\u00E9');
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(Text_Utf8ToWide(wide, "\xF0\x9F\x98\x80", 8), 3); // a surrogate pair
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    // 0xFF cannot begin a UTF-8 sequence. It becomes the replacement character and decoding goes
    // on with the z, giving 3 units with the terminator.
    EXPECT_EQ(Text_Utf8ToWide(wide, "\xFFz", 8), 3);
    EXPECT_EQ(wide[0], 0xFFFD);
    // Thirteen characters and a terminator need 14 units and there are 8. The result is 0 and the
    // buffer is left terminated at its start, not holding a cut-off text.
    EXPECT_EQ(Text_Utf8ToWide(wide, "too long text", 8), 0); // does not fit
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(Text_Utf8ToWide(wide, nullptr, 8), 1);

    char narrow[8];
    // 0x0142 does not fit in a byte. The narrow text keeps its low byte 0x42, which is the letter
    // B.
    const char16_t text[] = {u'A', 0x0142, u'c', 0};
    Text_WideToNarrow(narrow, text);
    EXPECT_STREQ(narrow, "ABc");
    Text_WideToNarrow(narrow, nullptr);
    EXPECT_STREQ(narrow, "");
}

} // namespace
