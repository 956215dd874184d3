// Window positions mapped into the room through the view mouse regions, with
// scaled windows and letterboxes, and room positions mapped into ports.
#include <gtest/gtest.h>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"

namespace {

// Feeds window positions through view regions and compares the room positions that come back. A
// region pairs a port rectangle on the screen with a view rectangle in the room and an angle. The
// path under test runs from client pixels, through window scaling and any letterbox bars, to
// screen pixels, then through the region that holds the point. Regions, window sizes and the mouse
// position are globals, which the fixture resets or restores around each test. A test has to put
// all of them in place before it asks for a position.
struct Region {
    int32_t portX, portY, portW, portH, viewX, viewY, viewW, viewH;
    float angle;
};

// One mapping to try: the regions by index, the window and back buffer sizes, the mouse in client
// pixels and the room position expected for it.
struct Case {
    const char* name;
    std::vector<Region> views;
    int32_t clientW, clientH, backW, backH;
    bool keepAspect;
    int32_t mouseX, mouseY;
    int32_t roomX, roomY;
};

class ViewMouse : public ::testing::Test {
protected:
    // Keeps the graphics globals that the tests overwrite, then clears the window settings so that
    // no region from an earlier test takes part.
    void SetUp() override {
        saved.keepAspect = g_Graphics.keepAspect;
        saved.windowClient = g_Graphics.windowClient;
        saved.backBuffer = g_Graphics.backBuffer;
        saved.screenTextureSize = g_Graphics.screenTextureSize;
        Window_ResetSettings();
    }
    void TearDown() override {
        Window_ResetSettings();
        g_Graphics.keepAspect = saved.keepAspect;
        g_Graphics.windowClient = saved.windowClient;
        g_Graphics.backBuffer = saved.backBuffer;
        g_Graphics.screenTextureSize = saved.screenTextureSize;
        // The mouse position is put back to the origin, not to a saved value.
        g_InputState.mouseX = g_InputState.mouseY = 0;
    }
    struct {
        bool keepAspect;
        GraphicsSize windowClient, backBuffer, screenTextureSize;
    } saved{};
};

// Letterboxed: an 800-wide client around a 640-wide screen leaves bars of 80, so 180 becomes 100,
// and the half-size view at 100 gives 100 / 2 + 100 = 150. Second view: 400 - 320 + 1000 = 1080.
// Turned: 400 lies 80 right of the centre (320, 240), and the quarter turn makes that 80 down,
// giving (320, 320).
TEST_F(ViewMouse, WindowPositionsMapThroughTheTopmostViewHoldingThem) {
    const Region half{0, 0, 640, 480, 0, 0, 320, 240, 0};
    const Region offset{0, 0, 640, 480, 100, 200, 320, 240, 0};
    const Region left{0, 0, 320, 480, 0, 0, 320, 480, 0}, right{320, 0, 320, 480, 1000, 0, 320, 480, 0};
    const Region turned{0, 0, 640, 480, 0, 0, 640, 480, 90};
    const Case cases[] = {
        {"no view, no room", {}, 640, 480, 640, 480, false, 100, 50, 100, 50},
        {"view at half size", {half}, 640, 480, 640, 480, false, 100, 50, 50, 25},
        {"window twice the screen", {half}, 1280, 960, 1280, 960, false, 100, 50, 25, 12}, // 12.5 to even
        {"letterboxed at the sides", {offset}, 800, 480, 800, 480, true, 180, 50, 150, 225},
        {"second view on the right", {left, right}, 640, 480, 640, 480, false, 400, 10, 1080, 10},
        {"outside the topmost view", {left, right}, 640, 480, 640, 480, false, 100, 10, 100, 10},
        {"turned a quarter", {turned}, 640, 480, 640, 480, false, 400, 240, 320, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows differ in their number of views, so regions left from the row before would still
        // catch the mouse.
        Window_ClearViewMouseRegions();
        for (size_t i = 0; i < c.views.size(); ++i) {
            const Region& r = c.views[i];
            Window_SetViewMouseRegion(int32_t(i), r.portX, r.portY, r.portW, r.portH, r.viewX, r.viewY, r.viewW, r.viewH,
                                      r.angle, -1);
        }
        g_Graphics.windowClient = GraphicsSize{c.clientW, c.clientH};
        g_Graphics.backBuffer = GraphicsSize{c.backW, c.backH};
        g_Graphics.keepAspect = c.keepAspect;
        Graphics_SetScreenTextureSize(640, 480);
        g_InputState.mouseX = c.mouseX;
        g_InputState.mouseY = c.mouseY;
        double x = 0, y = 0;
        Window_MouseRoom(&x, &y);
        // The results are doubles but already rounded: 12.5 arrives as 12.
        EXPECT_EQ(x, c.roomX);
        EXPECT_EQ(y, c.roomY);
        EXPECT_EQ(Window_GetMouseRoomX(0), c.roomX);
        EXPECT_EQ(Window_GetMouseRoomY(0), c.roomY);
    }
}

// The view starts at (100, 200), not at the origin, so a device that maps through it can be told
// from an index outside 0 to 4, which gives plain zeros.
TEST_F(ViewMouse, EveryMouseDeviceMapsThroughTheViewsAndOthersAreZero) {
    Window_SetViewMouseRegion(0, 0, 0, 640, 480, 100, 200, 320, 240, 0, -1);
    g_Graphics.windowClient = g_Graphics.backBuffer = GraphicsSize{640, 480};
    g_Graphics.keepAspect = false;
    Graphics_SetScreenTextureSize(640, 480);
    g_InputState.mouseX = 100;
    g_InputState.mouseY = 50;
    EXPECT_EQ(Window_GetMouseRoomX(0), 150);
    EXPECT_EQ(Window_GetMouseRoomY(0), 225);
    // The other devices never move from the client origin, which lies in the view.
    for (int32_t device = 1; device <= 4; ++device) {
        EXPECT_EQ(Window_GetMouseRoomX(device), 100) << device;
        EXPECT_EQ(Window_GetMouseRoomY(device), 200) << device;
    }
    for (int32_t device : {-1, 5}) {
        EXPECT_EQ(Window_GetMouseRoomX(device), 0) << device;
        EXPECT_EQ(Window_GetMouseRoomY(device), 0) << device;
    }
}

// Setting index 2 twice counts one region, and index 40 is not taken. Mapping back reverses the
// view's scale: (150 - 100) * 2 = 100 and (225 - 200) * 2 = 50.
TEST_F(ViewMouse, RegionsCountOnceAndRoomPositionsMapIntoPorts) {
    Window_SetViewMouseRegion(2, 0, 0, 640, 480, 100, 200, 320, 240, 0, -1);
    Window_SetViewMouseRegion(2, 0, 0, 640, 480, 100, 200, 320, 240, 0, -1);
    Window_SetViewMouseRegion(40, 0, 0, 640, 480, 100, 200, 320, 240, 0, -1);
    EXPECT_EQ(Window_ViewMouseRegionCount(), 1);
    int32_t x = 0, y = 0;
    Window_RoomToViewPort(2, 150, 225, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    Window_RoomToViewPort(5, 150.5f, 225, &x, &y); // inactive row: the position rounded
    EXPECT_EQ(x, 150);
    EXPECT_FALSE(Window_ViewMouseToRoom(5, 0, 0, &x, &y));
    Window_ClearViewMouseRegion(2);
    // Clearing an index that is already clear must not lower the count a second time.
    Window_ClearViewMouseRegion(2);
    EXPECT_EQ(Window_ViewMouseRegionCount(), 0);
}

// The top byte of the colour is dropped when it is stored, and the clear colour has 0xFF there
// instead. A null caption is stored as empty text, and cursor constants come back as given,
// negative or not.
TEST_F(ViewMouse, ColourCaptionAndCursorAsTheGameSetsThem) {
    EXPECT_STREQ(Window_GetCaption(), "");
    Window_SetColour(0x7F123456u);
    EXPECT_EQ(Window_GetColour(), 0x123456u);
    EXPECT_EQ(Window_GetClearColour(), 0xFF123456u);
    Window_SetCaption(nullptr);
    EXPECT_STREQ(Window_GetCaption(), "");
    Window_SetCaption("Vortane");
    EXPECT_STREQ(Window_GetCaption(), "Vortane");
    for (int32_t constant : {-20, -5, 7}) {
        Window_SetCursor(constant);
        EXPECT_EQ(Window_GetCursor(), constant);
    }
}

} // namespace
