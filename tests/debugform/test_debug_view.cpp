// The debug windows on screen: lists drawn in the built-in glyph image, the
// selection, wheel and scrolling of the model, and the system windows made
// beside the game on a display (skipped where none can be had).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtinvars/BuiltInTestFixture.h"
#include "debugform/DebugForm.h"
#include "debugform/DebugForm_View.h"
#include "io/LoadSave.h"
#include "platform/win32/Win32Window.h"
#include "shared/XvfbDisplay.h"
#include "support/Support_FileM.h"

namespace {

// The initialiser runs before main, which puts the environment in place before the tests start.
// gtest takes ownership of the object, so nothing here deletes it.
const auto* const s_display = ::testing::AddGlobalTestEnvironment(new testdisplay::DisplayEnvironment);

// A pixel buffer with the DebugCanvas that draws into it. The pixels member has to stay declared
// before canvas, since canvas is initialised from its data pointer. Don't copy one: the copy's
// canvas would still point at the first one's pixels.
struct Canvas {
    std::vector<uint32_t> pixels;
    DebugCanvas canvas;
    // All pixels start at 0 and the pitch is the width, counted in pixels and not in bytes.
    Canvas(int32_t w, int32_t h) : pixels(size_t(w) * size_t(h), 0), canvas{pixels.data(), w, h, w} {}
    // There is no bounds check, so x and y have to lie within the canvas.
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(canvas.pitch) + size_t(x)]; }
    // Text pixels in a band of rows.
    int32_t TextIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        int32_t n = 0;
        // The right and bottom edges are left out, so neighbouring bands share no pixel. Only
        // exact matches with the text colour count.
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) n += At(x, y) == DEBUG_VIEW_TEXT;
        return n;
    }
};

DebugWindow ThreeRows() {
    // Column 0 holds the names and column 1 the values; the same index in both makes one row.
    DebugWindow w(DEBUG_WINDOW_GLOBALS);
    w.SetRows(0, {"score", "lives", "health"});
    w.SetRows(1, {"10", "3", "100"});
    return w;
}

TEST(DebugView, RowsAreDrawnInTheirColumnsAndTheSelectionIsMarked) {
    DebugWindow w = ThreeRows();
    w.selected = 1;
    // At 200 wide the two columns take 100 pixels each, which is where the bands below are split.
    Canvas c(200, 60);
    DebugView_RenderWindow(w, &c.canvas);
    for (int32_t row = 0; row < 3; ++row) {
        const int32_t y = DEBUG_VIEW_TOP + row * DEBUG_VIEW_ROW_HEIGHT;
        // The limits are low on purpose: they prove that text was drawn without tying the test to
        // the shapes of the glyphs.
        EXPECT_GT(c.TextIn(0, y, 100, y + DEBUG_VIEW_ROW_HEIGHT), 10) << "name of row " << row;
        EXPECT_GT(c.TextIn(100, y, 200, y + DEBUG_VIEW_ROW_HEIGHT), 5) << "value of row " << row;
    }
    // The right edge lies beyond the short values, so the marked colour there shows that the
    // selection spans the full width.
    EXPECT_EQ(c.At(199, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 2), DEBUG_VIEW_SELECTED);
    EXPECT_EQ(c.At(199, DEBUG_VIEW_TOP + 2), DEBUG_VIEW_BACK);
    EXPECT_EQ(c.TextIn(0, DEBUG_VIEW_TOP + 3 * DEBUG_VIEW_ROW_HEIGHT, 200, 60), 0);
}

TEST(DebugView, TextIsClippedToTheCanvas) {
    Canvas c(20, 10);
    // The text starts left of and above the canvas and runs out on the right. Its last two
    // characters lie outside printable ASCII, and \xff is negative where char is signed, so the
    // glyph lookup has to cope with that too.
    DebugView_DrawText(&c.canvas, -5, -3, DEBUG_VIEW_TEXT, "WWWWWWWWWW\x7f\xff");
    EXPECT_GT(c.TextIn(0, 0, 20, 10), 0);
}

TEST(DebugView, TheInstancesWindowHeadsItsColumnsAndRowsStartBelow) {
    DebugWindow w(DEBUG_WINDOW_INSTANCES);
    w.SetRows(0, {"100001"});
    w.SetRows(1, {"obj_pelko"});
    w.SetRows(2, {"spr_pelko"});
    Canvas c(300, 40);
    DebugView_RenderWindow(w, &c.canvas);
    EXPECT_GT(c.TextIn(0, DEBUG_VIEW_TOP, 100, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT), 5); // "ID"
    // The heading line is no row and gives -1. The first row lies one line below it, and the line
    // after the last row gives -1 again.
    EXPECT_EQ(DebugView_RowAt(w, DEBUG_VIEW_TOP + 2), -1);
    EXPECT_EQ(DebugView_RowAt(w, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 2), 0);
    EXPECT_EQ(DebugView_RowAt(w, DEBUG_VIEW_TOP + 2 * DEBUG_VIEW_ROW_HEIGHT + 2), -1);
}

TEST(DebugView, ALongTextIsKeptToItsColumn) {
    DebugWindow w(DEBUG_WINDOW_INSTANCES);
    w.SetRows(0, {"100001"});
    w.SetRows(1, {"obj_a_name_far_longer_than_its_column_is_wide"});
    // The third column is left empty, so any text pixel found there has run over from the second.
    w.SetRows(2, {""});
    Canvas c(300, 40);
    DebugView_RenderWindow(w, &c.canvas);
    const int32_t y = DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT;
    // In 300 pixels the three columns are 100 wide each. The second one has to hold plenty of text
    // up to 200, and nothing may follow after that.
    EXPECT_GT(c.TextIn(104, y, 200, y + DEBUG_VIEW_ROW_HEIGHT), 50);
    EXPECT_EQ(c.TextIn(200, y, 300, y + DEBUG_VIEW_ROW_HEIGHT), 0);
}

TEST(DebugView, TheWheelMovesTheSelectionUpInInfoWindowsAndScrollsToKeepItShown) {
    DebugWindow w(DEBUG_WINDOW_GLOBALS);
    std::vector<std::string> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(std::to_string(i));
    w.SetRows(0, rows);
    EXPECT_TRUE(w.needsLayout);
    // The height leaves room for five rows below the top margin, which sets the page size that
    // Select and Wheel scroll by.
    w.Layout(DEBUG_VIEW_TOP + 5 * DEBUG_VIEW_ROW_HEIGHT);
    EXPECT_EQ(w.pageRows, 5);
    w.Select(10);
    // Row 10 becomes the last of the five rows shown: 10 - 5 + 1 = 6.
    EXPECT_EQ(w.firstRow, 6);
    w.Wheel(1); // forward: up
    EXPECT_EQ(w.selected, 9);
    // From row 9 this would reach row 39, so it is held at 19, and the view follows to 19 - 5 + 1
    // = 15.
    w.Wheel(-30); // clamped to the last row
    EXPECT_EQ(w.selected, 19);
    EXPECT_EQ(w.firstRow, 15);
    // Scrolling stops where the last page is full, at 20 - 5 = 15, and on the way back at 0.
    w.Scroll(100);
    EXPECT_EQ(w.firstRow, 15);
    w.Scroll(-100);
    EXPECT_EQ(w.firstRow, 0);
}

TEST(DebugView, CtrlCCopiesTheSelectedMessageOrAll) {
    DebugWindow w(DEBUG_WINDOW_MESSAGES);
    w.SetRows(0, {"newest", "older"});
    // With no row selected, the copy takes all the lines, each ended by a newline.
    EXPECT_EQ(DebugForm_MessagesClipboardText(w), "newest\nolder\n");
    w.selected = 1;
    EXPECT_EQ(DebugForm_MessagesClipboardText(w), "older\n");
}

TEST(DebugView, RowsThatDoNotFitGetAScrollBarWhoseThumbFollowsTheFirstRowShown) {
    DebugWindow w(DEBUG_WINDOW_GLOBALS);
    std::vector<std::string> rows;
    // Eighteen rows against a page of five, so the list needs a bar.
    for (int i = 0; i < 18; ++i) rows.push_back("row " + std::to_string(i));
    w.SetRows(0, rows);
    const int32_t height = DEBUG_VIEW_TOP + 5 * DEBUG_VIEW_ROW_HEIGHT;
    w.Layout(height);
    DebugScrollBar bar{};
    ASSERT_TRUE(DebugView_ScrollBar(w, 200, height, &bar));
    EXPECT_EQ(bar.left, 200 - DEBUG_VIEW_SCROLL_WIDTH);
    EXPECT_EQ(bar.thumbTop, DEBUG_VIEW_TOP);
    // The thumb's share of a 70 pixel track is the page over the row count plus two. In whole
    // numbers 70 * 5 / 20 gives 17.
    EXPECT_EQ(bar.thumbBottom - bar.thumbTop, 70 * 5 / 20); // five rows shown of 18 + 2
    Canvas c(200, height);
    DebugView_RenderWindow(w, &c.canvas);
    EXPECT_EQ(c.At(195, DEBUG_VIEW_TOP + 2), DEBUG_VIEW_THUMB);
    // Near the foot of the bar the thumb is out of reach while the list stands at its top, so the
    // other colour shows.
    EXPECT_EQ(c.At(195, height - 2), DEBUG_VIEW_BUTTON);
    // The first row becomes 10, within the limit of 18 - 5 = 13, and the thumb moves down by 70 *
    // 10 / 20 = 35 pixels.
    w.Scroll(10);
    ASSERT_TRUE(DebugView_ScrollBar(w, 200, height, &bar));
    EXPECT_EQ(bar.thumbTop, DEBUG_VIEW_TOP + 70 * 10 / 20);
    // Rows that fit have none.
    EXPECT_FALSE(DebugView_ScrollBar(ThreeRows(), 200, height, &bar));
}

TEST(DebugView, TheMessagesWindowSelectsARangeThatTheWheelMovesAndCtrlCCopies) {
    DebugWindow w(DEBUG_WINDOW_MESSAGES);
    w.SetRows(0, {"e", "d", "c", "b", "a"});
    w.Layout(DEBUG_VIEW_TOP + 5 * DEBUG_VIEW_ROW_HEIGHT);
    w.Select(3);
    // The selection is extended upwards from row 3, yet first and last still come out in ascending
    // order, and the copy runs from top to bottom.
    w.ExtendSelection(1);
    EXPECT_EQ(w.SelectionFirst(), 1);
    EXPECT_EQ(w.SelectionLast(), 3);
    EXPECT_EQ(DebugForm_MessagesClipboardText(w), "d\nc\nb\n");
    Canvas c(100, DEBUG_VIEW_TOP + 5 * DEBUG_VIEW_ROW_HEIGHT);
    DebugView_RenderWindow(w, &c.canvas);
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(c.At(99, DEBUG_VIEW_TOP + row * DEBUG_VIEW_ROW_HEIGHT + 2),
                  row >= 1 && row <= 3 ? DEBUG_VIEW_SELECTED : DEBUG_VIEW_BACK) << row;
    // The range 1 to 3 moves as a block and keeps its three rows. It stops at 2 to 4, because row
    // 4 is the last one.
    w.Wheel(-5); // backwards: down, held at the last row
    EXPECT_EQ(w.SelectionFirst(), 2);
    EXPECT_EQ(w.SelectionLast(), 4);
    w.Wheel(1);
    EXPECT_EQ(w.SelectionFirst(), 1);
    EXPECT_EQ(w.SelectionLast(), 3);
    // A plain click selects one row again; other windows select single rows.
    w.Select(0);
    EXPECT_EQ(DebugForm_MessagesClipboardText(w), "e\n");
    DebugWindow globals = ThreeRows();
    globals.Select(0);
    // Only the messages window keeps a range. Here the call just moves the single selection to row
    // 2.
    globals.ExtendSelection(2);
    EXPECT_EQ(globals.SelectionFirst(), 2);
    EXPECT_EQ(globals.SelectionLast(), 2);
}

TEST(DebugView, CtrlCCopiesAtMost512SelectedLines) {
    DebugWindow w(DEBUG_WINDOW_MESSAGES);
    std::vector<std::string> rows;
    for (int i = 0; i < 600; ++i) rows.push_back(std::to_string(i));
    w.SetRows(0, rows);
    w.Select(0);
    // All 600 rows are selected, but the copy stops after 512 lines. The rows hold their own
    // index, so the last line copied is "511".
    w.ExtendSelection(599);
    std::string text = DebugForm_MessagesClipboardText(w);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 512);
    EXPECT_EQ(text.substr(text.size() - 4), "511\n");
    // The limit applies to a selection. With none, all 600 lines are copied.
    w.selected = -1;
    text = DebugForm_MessagesClipboardText(w);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 600) << "all lines when none is selected";
}

TEST(DebugView, TheMainWindowsButtonsLieInRowsAtItsFootWithinTheWindow) {
    const int32_t width = 300, height = 400;
    const std::vector<DebugButton> buttons = DebugView_MainButtons(width, height);
    std::vector<std::string> captions;
    for (const DebugButton& b : buttons) captions.push_back(b.caption);
    // The order counts as well as the captions, as the list is compared entry by entry.
    EXPECT_EQ(captions, (std::vector<std::string>{"Run", "Pause", "Step", "Restart", "Stop", "Add Watch",
                                                  "Change Watch", "Delete Watch", "Clear Watches",
                                                  "Show Global Variables", "Show Instance Variables",
                                                  "Show Instances", "Show Messages"}));
    EXPECT_EQ(buttons.front().command, DEBUG_COMMAND_RUN);
    EXPECT_EQ(buttons.back().command, DEBUG_COMMAND_SHOW_MESSAGES);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DebugButton& a = buttons[i];
        EXPECT_GE(a.left, 0) << a.caption;
        EXPECT_LE(a.right, width) << a.caption;
        EXPECT_LE(a.bottom, height) << a.caption;
        // The buttons keep to the lower half, which leaves the upper part free for the statistics
        // and watches.
        EXPECT_GT(a.top, height / 2) << a.caption;
        // Each pair is checked once. Two rectangles are apart when one ends before the other
        // begins on either axis, and touching edges count as apart.
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const DebugButton& b = buttons[j];
            bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << a.caption << " and " << b.caption;
        }
    }
}

TEST(DebugView, TheDisplayFPSBoxShowsTheOverlaysFrameRateFlag) {
    DebugForm* form = DebugForm::Create();
    // The box starts at half the width, 300 / 2 = 150, on the second line; four pixels in from its
    // corner is the spot that the tick fills.
    const int32_t boxX = 150 + 4, boxY = DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 1 + 4; // the box's middle
    EXPECT_TRUE(DebugView_InDisplayFPSBox(300, boxX, boxY));
    // Neither a point on the same line but far to the left nor one a line higher at the same x may
    // count as the box.
    EXPECT_FALSE(DebugView_InDisplayFPSBox(300, 20, boxY));
    EXPECT_FALSE(DebugView_InDisplayFPSBox(300, boxX, DEBUG_VIEW_TOP + 2));
    // Both states are drawn on a fresh canvas, so the second pass cannot see pixels left by the
    // first.
    for (bool shown : {true, false}) {
        DebugForm::SetDisplayFPS(shown);
        Canvas c(300, 400);
        DebugView_RenderMain(*form, &c.canvas);
        EXPECT_EQ(c.At(boxX, boxY), shown ? DEBUG_VIEW_TEXT : DEBUG_VIEW_BACK) << shown;
        EXPECT_GT(c.TextIn(boxX + 10, boxY - 6, 300, boxY + 8), 10) << "the box's label";
    }
    // This test has no fixture to close the form, and a form left open would be handed to the next
    // test that calls Create.
    DebugForm::Close();
}

// The window layer gives the second press of a double click as such only to
// the windows whose class asks for it (the debug windows'); the game's
// window keeps every press.
std::vector<std::pair<HWND, UINT>> s_clicks;
// Messages other than the two kinds of press are answered with 0 and not recorded.
LRESULT RecordClicks(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) s_clicks.push_back({window, message});
    return 0;
}

TEST(DebugViewClicks, ASecondPressIsADoubleClickOnlyWhereTheClassAsksForIt) {
    // The events are made by hand, so this test needs no display.
    Win32_SetHeadless(true);
    WNDCLASSEX plain{}, doubled{};
    plain.lpfnWndProc = doubled.lpfnWndProc = RecordClicks;
    plain.lpszClassName = "ClicksPlain";
    doubled.lpszClassName = "ClicksDoubled";
    // This style is the one difference between the two classes apart from the name.
    doubled.style = CS_DBLCLKS;
    ASSERT_NE(Win32_RegisterClassEx(&plain), 0);
    ASSERT_NE(Win32_RegisterClassEx(&doubled), 0);
    s_clicks.clear();
    for (const char* name : {"ClicksPlain", "ClicksDoubled"}) {
        HWND window = Win32_CreateWindowEx(0, name, name, 0, 0, 0, 100, 100);
        ASSERT_NE(window, nullptr);
        Win32_ShowWindow(window, SW_SHOW); // the focused window takes the presses
        // SDL counts the presses of one quick run. In the window that asks for double clicks the
        // second and fourth arrive as double clicks, while the first and third stay plain.
        for (uint8_t clicks : {1, 2, 3, 4}) {
            SDL_Event event{};
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.clicks = clicks;
            Win32_TranslateSDLEvent(event);
        }
    }
    MSG msg;
    while (Win32_PeekMessage(&msg, true)) Win32_DispatchMessage(&msg);
    std::vector<UINT> messages;
    for (const auto& [window, message] : s_clicks) messages.push_back(message);
    // The first four entries come from the plain window and the last four from the other one.
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                           WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    Win32_Shutdown();
}

// ---------------------------------------------------------------- on a display

class DebugWindowsOnDisplay : public bvtest::BuiltInTest {
protected:
    void SetUp() override {
        BuiltInTest::SetUp();
        // Headless mode has to be off before the video check, or no display would be looked for.
        Win32_SetHeadless(false);
        // Skipping here leaves SetUp early and the test body does not run, but gtest still calls
        // TearDown.
        if (!Win32_VideoAvailable()) GTEST_SKIP() << "no display can be had";
        File_Init();
        LoadSave_Init();
        // A save area of the test's own: the tests run as parallel processes,
        // and one removing its "Debug.ini" must not take another's.
        m_gameName = std::string("DebugViewTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        File_SetGameName(m_gameName.c_str());
    }
    void TearDown() override {
        DebugForm::Close();
        // After a skip no game name was set, so the save directory is checked before a path is
        // built from it.
        if (File_GetSaveDirectory() != nullptr) std::remove(LoadSave_SavePath("Debug.ini").c_str());
        LoadSave_Free();
        File_Free();
        Win32_Shutdown();
        // Other tests in the same process expect to run without a display.
        Win32_SetHeadless(true);
        BuiltInTest::TearDown();
    }
    // Handles the messages waiting in the queue until none is left. It is needed after
    // Win32_PostMessage, which only queues; the tests that use Win32_SendMessage check the result
    // straight after the call.
    static void Pump() {
        MSG msg;
        while (Win32_PeekMessage(&msg, true)) {
            Win32_TranslateMessage(&msg);
            Win32_DispatchMessage(&msg);
        }
    }
    std::string m_gameName;
};

TEST_F(DebugWindowsOnDisplay, ShownWindowsGetSystemWindowsAndClosingOneHidesIt) {
    Add(MakeObject());
    DebugForm* form = DebugForm::Create();
    // The hook brings the system windows in line with the form: it makes one for each window that
    // is shown and takes away those of hidden ones.
    DebugForm_UpdateHook();
    // DEBUG_WINDOW_COUNT, one past the list windows, stands for the main window.
    HWND main = DebugView_Handle(DEBUG_WINDOW_COUNT);
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_GetSDLWindow(main)), "Kestrelon Debugger");
    EXPECT_EQ(DebugView_Handle(DEBUG_WINDOW_INSTANCES), nullptr);

    // The command only marks the window as shown; its system window comes with the next hook.
    form->Command(DEBUG_COMMAND_SHOW_INSTANCES);
    DebugForm_UpdateHook();
    HWND instances = DebugView_Handle(DEBUG_WINDOW_INSTANCES);
    ASSERT_NE(instances, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_GetSDLWindow(instances)), "Instances");
    EXPECT_EQ(form->Window(DEBUG_WINDOW_INSTANCES).RowCount(), 1);

    Win32_PostMessage(instances, WM_CLOSE, 0, 0);
    Pump();
    // Closing hides the window in the model at once, while the handle lasts until the next hook.
    EXPECT_FALSE(form->Window(DEBUG_WINDOW_INSTANCES).visible);
    DebugForm_UpdateHook();
    EXPECT_EQ(DebugView_Handle(DEBUG_WINDOW_INSTANCES), nullptr);

    // Closing the main window closes the form at the next update.
    Win32_PostMessage(main, WM_CLOSE, 0, 0);
    Pump();
    DebugForm_UpdateHook();
    EXPECT_EQ(DebugForm::Get(), nullptr);
    EXPECT_EQ(DebugView_Handle(DEBUG_WINDOW_COUNT), nullptr);
}

TEST_F(DebugWindowsOnDisplay, AClickSelectsARowAndTheDeleteKeyDeletesTheSelectedWatch) {
    DebugForm* form = DebugForm::Create();
    DebugForm_UpdateHook();
    form->AddWatch("1");
    form->AddWatch("2");
    HWND main = DebugView_Handle(DEBUG_WINDOW_COUNT);
    ASSERT_NE(main, nullptr);
    // The watches start below the six statistic lines.
    const int32_t secondWatch = DEBUG_VIEW_TOP + 7 * DEBUG_VIEW_ROW_HEIGHT + 2;
    Win32_SendMessage(main, WM_LBUTTONDOWN, 0, Win32_MakeLParam(10, uint32_t(secondWatch)));
    EXPECT_EQ(form->watchSelected, 1);
    // 0x2E is the virtual key code of the Delete key. It acts on the watch selected by the click,
    // so "1" has to remain.
    Win32_SendMessage(main, WM_KEYDOWN, 0x2E, 1);
    ASSERT_EQ(form->Watches().size(), 1u);
    EXPECT_EQ(form->Watches()[0].expression, "1");
}

TEST_F(DebugWindowsOnDisplay, DoubleClickingAnInstanceShowsItsVariables) {
    Instance* i = Add(MakeObject());
    DebugForm* form = DebugForm::Create();
    // The command comes before the first hook, so a single update makes both the main and the
    // instances window.
    form->Command(DEBUG_COMMAND_SHOW_INSTANCES);
    DebugForm_UpdateHook();
    HWND instances = DebugView_Handle(DEBUG_WINDOW_INSTANCES);
    ASSERT_NE(instances, nullptr);
    // The first row lies below the headings.
    const int32_t firstRow = DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 2;
    // The message is sent without a plain press before it, so the double click has to select the
    // row by itself as well as open it.
    Win32_SendMessage(instances, WM_LBUTTONDBLCLK, 0, Win32_MakeLParam(10, uint32_t(firstRow)));
    EXPECT_EQ(form->Window(DEBUG_WINDOW_INSTANCES).selected, 0);
    EXPECT_TRUE(form->Window(DEBUG_WINDOW_LOCALS_FIRST).visible);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_FIRST).instanceId, i->id);
    DebugForm_UpdateHook();
    EXPECT_NE(DebugView_Handle(DEBUG_WINDOW_LOCALS_FIRST), nullptr);
}

TEST_F(DebugWindowsOnDisplay, TheMainWindowsButtonsAndBoxGiveTheirCommands) {
    DebugForm* form = DebugForm::Create();
    DebugForm_UpdateHook();
    HWND main = DebugView_Handle(DEBUG_WINDOW_COUNT);
    ASSERT_NE(main, nullptr);
    RECT client{};
    // The buttons are laid out from the window's real client size, so the test has to use the same
    // size to hit them.
    ASSERT_TRUE(Win32_GetClientRect(main, &client));
    auto click = [&](int32_t x, int32_t y) {
        Win32_SendMessage(main, WM_LBUTTONDOWN, 0, Win32_MakeLParam(uint32_t(x), uint32_t(y)));
    };
    auto press = [&](int32_t command) {
        // Looks the button up by its command and clicks its middle, so the test does not depend on
        // the layout.
        for (const DebugButton& b : DebugView_MainButtons(client.right, client.bottom))
            if (b.command == command) click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    };
    form->AddWatch("1");
    press(DEBUG_COMMAND_CLEAR_WATCHES);
    EXPECT_TRUE(form->Watches().empty());
    press(DEBUG_COMMAND_SHOW_GLOBALS);
    EXPECT_TRUE(form->Window(DEBUG_WINDOW_GLOBALS).visible);
    press(DEBUG_COMMAND_SHOW_MESSAGES);
    EXPECT_TRUE(form->Window(DEBUG_WINDOW_MESSAGES).visible);
    // A known start value, so that the first click has to switch the display off and the second
    // one on again.
    DebugForm::SetDisplayFPS(true);
    click(client.right / 2 + 4, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 5);
    EXPECT_FALSE(DebugForm::DisplayFPS());
    click(client.right / 2 + 4, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 5);
    EXPECT_TRUE(DebugForm::DisplayFPS());
}

TEST_F(DebugWindowsOnDisplay, AClickOnTheScrollBarBelowItsThumbMovesAPage) {
    DebugForm* form = DebugForm::Create();
    form->Command(DEBUG_COMMAND_SHOW_GLOBALS);
    DebugForm_UpdateHook();
    HWND globals = DebugView_Handle(DEBUG_WINDOW_GLOBALS);
    ASSERT_NE(globals, nullptr);
    DebugForm_UpdateHook(); // laid out at its client size
    RECT client{};
    ASSERT_TRUE(Win32_GetClientRect(globals, &client));
    DebugWindow& w = form->Window(DEBUG_WINDOW_GLOBALS);
    DebugScrollBar bar{};
    // The rest of the test needs more rows than fit; if there are too few, the message tells how
    // many there were.
    ASSERT_TRUE(DebugView_ScrollBar(w, client.right, client.bottom, &bar)) << w.RowCount() << " rows";
    // Three pixels from the right edge lies within the bar, and two from the bottom is below the
    // thumb while the list stands at its top.
    Win32_SendMessage(globals, WM_LBUTTONDOWN, 0, Win32_MakeLParam(uint32_t(client.right - 3), uint32_t(client.bottom - 2)));
    EXPECT_GT(w.firstRow, 0);
    EXPECT_EQ(w.selected, -1) << "the click selects nothing";
    // The thumb has moved down, so the top of the bar now lies above it. The click goes back one
    // page, which returns the list to its first row.
    Win32_SendMessage(globals, WM_LBUTTONDOWN, 0, Win32_MakeLParam(uint32_t(client.right - 3), uint32_t(bar.top + 1)));
    EXPECT_EQ(w.firstRow, 0);
}

} // namespace
