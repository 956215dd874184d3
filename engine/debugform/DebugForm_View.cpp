/*
 * Puts the debug form's model on screen in system windows and turns their mouse, wheel and key
 * messages into calls on it. DebugView_Present drives the drawing: it makes, retitles, reads back
 * and redraws the windows the model marks visible and drops the others. Rendering goes into a
 * DebugCanvas over one shared pixel buffer, which Blit converts into the window's surface.
 * DebugView_WindowProc works the other way: it finds the window's number in the handle table and
 * hit-tests against the layout the renderer draws. Closing the main window is just noted there and
 * carried out by the next DebugView_Present.
 */
#include "debugform/DebugForm_View.h"

#include <SDL.h>

#include <vector>

#include "debugform/DebugForm.h"
#include "graphics/Text_Draw.h"
#include "platform/win32/Win32Window.h"

namespace {

constexpr const char kClassName[] = "ZBKestrelonDebugWindow";
// The main window takes the slot after the info windows, so one table and one number range cover
// both kinds.
constexpr int32_t kMain = DEBUG_WINDOW_COUNT;
constexpr int32_t kGlyphImageWidth = 256, kGlyphImageHeight = 128;
// The main window is made at this size each time; just the left and top of its stored placement
// are used.
constexpr int32_t kMainWidth = 300, kMainHeight = 400;
constexpr int32_t VK_SHIFT_KEY = 16, VK_CONTROL_KEY = 17, VK_DELETE_KEY = 0x2E, VK_INSERT_KEY = 0x2D, VK_RETURN_KEY = 13;
// F5 to F9 have consecutive codes, which the key handling relies on.
constexpr int32_t VK_F5_KEY = 0x74;

// Indexed by window number, kMain last; null while that window does not exist.
HWND s_handles[DEBUG_WINDOW_COUNT + 1] = {};
// Set by the main window's WM_CLOSE and consumed by the next DebugView_Present, so the form is not
// destroyed while its own window procedure is still running.
bool s_closeRequested = false;
// Scratch pixels shared by the windows; their content lasts for one Blit.
std::vector<uint32_t> s_pixels;

// One alpha byte per pixel, drawn at the first call and kept from then on.
const std::vector<uint8_t>& GlyphImage() {
    static std::vector<uint8_t> alpha;
    if (alpha.empty()) {
        alpha.resize(size_t(kGlyphImageWidth) * kGlyphImageHeight);
        Text_DrawDefaultFontImage(alpha.data(), kGlyphImageWidth, kGlyphImageHeight);
    }
    return alpha;
}

// Right and bottom are exclusive. The rectangle is cut to the canvas first, so one partly or
// wholly outside is fine, and an inverted one draws nothing.
void FillRect(DebugCanvas* c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > c->width) x2 = c->width;
    if (y2 > c->height) y2 = c->height;
    for (int32_t y = y1; y < y2; ++y)
        for (int32_t x = x1; x < x2; ++x) c->pixels[size_t(y) * size_t(c->pitch) + size_t(x)] = colour;
}

// Empty slots hold null, hence the test that keeps a null window from matching one. A message that
// arrives before Make has stored the handle also gives -1 and ends in the default procedure.
int32_t NumberOf(HWND window) {
    for (int32_t i = 0; i <= kMain; ++i)
        if (s_handles[i] == window && window != nullptr) return i;
    return -1;
}

// Again before each window: the window layer forgets its classes when it shuts down.
void Register() {
    WNDCLASSEX wc{};
    // Without CS_DBLCLKS a window class gets no WM_LBUTTONDBLCLK, which the info windows need.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DebugView_WindowProc;
    wc.lpszClassName = kClassName;
    Win32_RegisterClassEx(&wc);
}

// Draws the canvas into the system window's surface.
void Blit(HWND window, void (*render)(DebugCanvas*, const void*), const void* what) {
    SDL_Window* sdl = Win32_GetSDLWindow(window);
    SDL_Surface* surface = sdl != nullptr ? SDL_GetWindowSurface(sdl) : nullptr;
    if (surface == nullptr) return;
    // assign both fits the buffer to the surface and wipes what the previous window left in it.
    s_pixels.assign(size_t(surface->w) * size_t(surface->h), DEBUG_VIEW_BACK);
    DebugCanvas canvas{s_pixels.data(), surface->w, surface->h, surface->w};
    render(&canvas, what);
    // The surface may have another pixel format and row length than the canvas. SDL counts pitch
    // in bytes, hence width * 4, while a DebugCanvas counts it in pixels.
    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, s_pixels.data(), surface->w * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(sdl);
}

HWND Make(int32_t number, const char* caption, const DebugRect& at) {
    Register();
    HWND window = Win32_CreateWindowEx(0, kClassName, caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, at.left, at.top,
                                       at.right - at.left, at.bottom - at.top);
    // Stored even when creation failed: the slot is then null, and the next DebugView_Present
    // tries again.
    s_handles[number] = window;
    return window;
}

// Clearing the slot makes a second call do nothing, so DebugView_Present can call this on each
// pass for a window that stays hidden.
void Drop(int32_t number) {
    if (s_handles[number] != nullptr) Win32_DestroyWindow(s_handles[number]);
    s_handles[number] = nullptr;
}

// The system window's place, as the window manager left it, kept for "Debug.ini".
void ReadBack(HWND window, DebugRect* placement) {
    RECT r{};
    // An empty rectangle is ignored and the last good placement stays.
    if (Win32_GetWindowRect(window, &r) && r.right > r.left) *placement = {r.left, r.top, r.right, r.bottom};
}

DebugForm* FormOf(int32_t number) { return number >= 0 ? DebugForm::Get() : nullptr; }

// Text kept to its column: drawn into the part of the canvas from left to right.
void DrawClipped(DebugCanvas* canvas, int32_t left, int32_t right, int32_t y, const char* text) {
    if (left < 0) left = 0;
    if (right > canvas->width) right = canvas->width;
    if (right <= left) return;
    // The column is a canvas of its own: its pixel pointer is moved right by left and the pitch
    // stays that of the full canvas. DebugView_DrawText's clipping at the canvas width then cuts
    // the text at the column's edge. The clamps above keep the pointer and the width within the
    // real canvas.
    DebugCanvas column{canvas->pixels + left, right - left, canvas->height, canvas->pitch};
    DebugView_DrawText(&column, 0, y, DEBUG_VIEW_TEXT, text);
}

// Each character has four bytes: x and y in the glyph image, then width and height. A code outside
// the font's range takes the cell of '?'.
const uint8_t* Cell(unsigned code) {
    if (code < TEXT_DEFAULT_FIRST || code > TEXT_DEFAULT_LAST) code = '?';
    return Text_DefaultFontCells() + (code - TEXT_DEFAULT_FIRST) * 4;
}

// Adds up the same cell widths DebugView_DrawText advances by, so a button sized from it fits its
// caption. Keep the two in step.
int32_t TextWidth(const char* text) {
    int32_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) width += Cell(static_cast<unsigned char>(*p))[2];
    return width;
}

// The toolbar's buttons, then the menu's entries that have none.
const struct {
    int32_t command;
    const char* caption;
} kButtons[] = {
    {DEBUG_COMMAND_RUN, "Run"},
    {DEBUG_COMMAND_PAUSE, "Pause"},
    {DEBUG_COMMAND_STEP, "Step"},
    {DEBUG_COMMAND_RESTART, "Restart"},
    {DEBUG_COMMAND_STOP, "Stop"},
    {DEBUG_COMMAND_ADD_WATCH, "Add Watch"},
    {DEBUG_COMMAND_CHANGE_WATCH, "Change Watch"},
    {DEBUG_COMMAND_DELETE_WATCH, "Delete Watch"},
    {DEBUG_COMMAND_CLEAR_WATCHES, "Clear Watches"},
    {DEBUG_COMMAND_SHOW_GLOBALS, "Show Global Variables"},
    {DEBUG_COMMAND_SHOW_LOCALS, "Show Instance Variables"},
    {DEBUG_COMMAND_SHOW_INSTANCES, "Show Instances"},
    {DEBUG_COMMAND_SHOW_MESSAGES, "Show Messages"},
};
// With rows 14 high a button is 16 high, which leaves one pixel above and below its caption's row.
constexpr int32_t kButtonGap = 2, kButtonPad = 4, kButtonHeight = DEBUG_VIEW_ROW_HEIGHT + 2;
constexpr int32_t kBoxSize = 9;

} // namespace

void DebugView_DrawText(DebugCanvas* canvas, int32_t x, int32_t y, uint32_t colour, const char* text) {
    const std::vector<uint8_t>& alpha = GlyphImage();
    const uint8_t* cells = Text_DefaultFontCells();
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned code = static_cast<unsigned char>(*p);
        if (code < TEXT_DEFAULT_FIRST || code > TEXT_DEFAULT_LAST) code = '?';
        const uint8_t* cell = cells + (code - TEXT_DEFAULT_FIRST) * 4;
        // A space draws nothing and just moves x on.
        if (code != ' ') {
            for (int32_t gy = 0; gy < cell[3]; ++gy) {
                const int32_t py = y + gy, sy = cell[1] + gy;
                // Clipping is done per pixel, so text may start left of or above the canvas and
                // still show its visible part.
                if (py < 0 || py >= canvas->height || sy >= kGlyphImageHeight) continue;
                for (int32_t gx = 0; gx < cell[2]; ++gx) {
                    const int32_t px = x + gx, sx = cell[0] + gx;
                    if (px < 0 || px >= canvas->width || sx >= kGlyphImageWidth) continue;
                    // Coverage is cut at half: a pixel is either set to the full colour or left as
                    // it is, with no blending.
                    if (alpha[size_t(sy) * kGlyphImageWidth + size_t(sx)] >= 128)
                        canvas->pixels[size_t(py) * size_t(canvas->pitch) + size_t(px)] = colour;
                }
            }
        }
        x += cell[2];
    }
}

// Answers false, with bar left untouched, when the rows fit or no list area is left. Example:
// height 200, no headings, 100 rows, first row 50. The top is 4 and 196 / 14 = 14 rows show; the
// range is 102, so the thumb starts at 4 + 196 * 50 / 102 = 100, is 196 * 14 / 102 = 26 high and
// ends at 126.
bool DebugView_ScrollBar(const DebugWindow& window, int32_t width, int32_t height, DebugScrollBar* bar) {
    const int32_t top = DEBUG_VIEW_TOP + (window.Headings() != nullptr ? DEBUG_VIEW_ROW_HEIGHT : 0);
    const int32_t shown = (height - top) / DEBUG_VIEW_ROW_HEIGHT;
    if (window.RowCount() <= shown || height <= top) return false;
    // 64 bits keep track * firstRow from overflowing on very long lists.
    const int64_t range = window.RowCount() + 2, track = height - top;
    bar->left = width - DEBUG_VIEW_SCROLL_WIDTH;
    bar->top = top;
    bar->bottom = height;
    bar->thumbTop = top + static_cast<int32_t>(track * window.firstRow / range);
    int32_t thumb = static_cast<int32_t>(track * (shown > 0 ? shown : 1) / range);
    // A long list would shrink the thumb to nothing, so it keeps 6 pixels and is cut at the foot
    // of the track if that pushes it past.
    if (thumb < 6) thumb = 6;
    bar->thumbBottom = bar->thumbTop + thumb > height ? height : bar->thumbTop + thumb;
    return true;
}

void DebugView_RenderWindow(const DebugWindow& window, DebugCanvas* canvas) {
    FillRect(canvas, 0, 0, canvas->width, canvas->height, DEBUG_VIEW_BACK);
    DebugScrollBar bar{};
    const bool scrolls = DebugView_ScrollBar(window, canvas->width, canvas->height, &bar);
    // The columns share what the scroll bar leaves, so neither text nor the selection runs under
    // it.
    const int32_t listWidth = scrolls ? bar.left : canvas->width;
    const int32_t columnWidth = listWidth / window.columnCount;
    int32_t y = DEBUG_VIEW_TOP;
    if (const char* const* headings = window.Headings()) {
        for (int32_t c = 0; c < window.columnCount; ++c)
            DrawClipped(canvas, 4 + c * columnWidth, (c + 1) * columnWidth, y, headings[c]);
        y += DEBUG_VIEW_ROW_HEIGHT;
    }
    // The last row may be only partly visible; the canvas cuts it off.
    for (int32_t row = window.firstRow; row < window.RowCount() && y < canvas->height; ++row) {
        if (window.IsSelected(row)) FillRect(canvas, 0, y - 1, listWidth, y + DEBUG_VIEW_ROW_HEIGHT - 1, DEBUG_VIEW_SELECTED);
        for (int32_t c = 0; c < window.columnCount; ++c) {
            const std::vector<std::string>& column = window.columns[c];
            // RowCount goes by the first column. The others may be shorter, and their missing
            // cells stay blank.
            if (size_t(row) < column.size())
                DrawClipped(canvas, 4 + c * columnWidth, (c + 1) * columnWidth, y, column[size_t(row)].c_str());
        }
        y += DEBUG_VIEW_ROW_HEIGHT;
    }
    if (scrolls) {
        FillRect(canvas, bar.left, bar.top, canvas->width, bar.bottom, DEBUG_VIEW_BUTTON);
        FillRect(canvas, bar.left + 1, bar.thumbTop, canvas->width - 1, bar.thumbBottom, DEBUG_VIEW_THUMB);
    }
}

// Flows the buttons left to right from the top, then moves the whole block down to the foot.
// Drawing and clicking both call this with the client size, so a button reacts where it is shown.
std::vector<DebugButton> DebugView_MainButtons(int32_t width, int32_t height) {
    std::vector<DebugButton> buttons;
    int32_t x = kButtonGap, y = 0;
    for (const auto& b : kButtons) {
        const int32_t w = TextWidth(b.caption) + 2 * kButtonPad;
        // The first test lets a button wider than the window still take the start of a row instead
        // of leaving an empty row before it.
        if (x > kButtonGap && x + w > width - kButtonGap) {
            x = kButtonGap;
            y += kButtonHeight + kButtonGap;
        }
        buttons.push_back({b.command, b.caption, x, y, x + w, y + kButtonHeight});
        x += w + kButtonGap;
    }
    // Puts the last row's bottom one gap above the foot. With height 400 and two rows, y is 18 and
    // the shift is 400 - 2 - 34 = 364: the rows start at 364 and 382, and the last ends at 398.
    const int32_t shift = height - kButtonGap - (y + kButtonHeight);
    for (DebugButton& b : buttons) {
        b.top += shift;
        b.bottom += shift;
    }
    return buttons;
}

bool DebugView_InDisplayFPSBox(int32_t width, int32_t x, int32_t y) {
    const int32_t top = DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT; // the "FPS: " line
    // The whole right half of the line reacts, caption included, not just the drawn square. At
    // width 300 that is x 150 to 299 and y 18 to 31.
    return x >= width / 2 && x < width && y >= top && y < top + DEBUG_VIEW_ROW_HEIGHT;
}

int32_t DebugView_RowAt(const DebugWindow& window, int32_t y) {
    int32_t top = DEBUG_VIEW_TOP + (window.Headings() != nullptr ? DEBUG_VIEW_ROW_HEIGHT : 0);
    // Needed before the division, which rounds towards zero and would put a y just above the list
    // on its first row. Past this test, with no headings and first row 10, y 33 gives 10 + 29 / 14
    // = row 12.
    if (y < top) return -1;
    int32_t row = window.firstRow + (y - top) / DEBUG_VIEW_ROW_HEIGHT;
    return row < window.RowCount() ? row : -1;
}

void DebugView_RenderMain(const DebugForm& form, DebugCanvas* canvas) {
    FillRect(canvas, 0, 0, canvas->width, canvas->height, DEBUG_VIEW_BACK);
    int32_t y = DEBUG_VIEW_TOP;
    // These six lines put the first watch at 4 + 6 * 14 = 88. The click handling in
    // DebugView_WindowProc subtracts the same 6, so a line added here must be counted there too.
    for (const std::string* line : {&form.roomSpeedText, &form.fpsText, &form.textureSwapsText,
                                    &form.vertexBatchesText, &form.instancesText, &form.mouseText}) {
        DebugView_DrawText(canvas, 4, y, DEBUG_VIEW_TEXT, line->c_str());
        y += DEBUG_VIEW_ROW_HEIGHT;
    }
    const int32_t half = canvas->width / 2;
    // The "Display FPS" box beside the frame-rate line.
    const int32_t boxTop = DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT + 1;
    // Nested squares: a 9 pixel one in the text colour, 7 of background inside it, and a 5 pixel
    // mark when the flag is on.
    FillRect(canvas, half, boxTop, half + kBoxSize, boxTop + kBoxSize, DEBUG_VIEW_TEXT);
    FillRect(canvas, half + 1, boxTop + 1, half + kBoxSize - 1, boxTop + kBoxSize - 1, DEBUG_VIEW_BACK);
    if (DebugForm::DisplayFPS())
        FillRect(canvas, half + 2, boxTop + 2, half + kBoxSize - 2, boxTop + kBoxSize - 2, DEBUG_VIEW_TEXT);
    DebugView_DrawText(canvas, half + kBoxSize + 4, DEBUG_VIEW_TOP + DEBUG_VIEW_ROW_HEIGHT, DEBUG_VIEW_TEXT,
                       "Display FPS");
    const std::vector<DebugButton> buttons = DebugView_MainButtons(canvas->width, canvas->height);
    // The first button lies in the topmost button row, so its top bounds the list. The loop below
    // draws whole rows only, and none reaches the buttons.
    const int32_t listBottom = buttons.empty() ? canvas->height : buttons.front().top - kButtonGap;
    for (size_t i = 0; i < form.expressionRows.size() && y + DEBUG_VIEW_ROW_HEIGHT <= listBottom; ++i) {
        if (static_cast<int32_t>(i) == form.watchSelected)
            FillRect(canvas, 0, y - 1, canvas->width, y + DEBUG_VIEW_ROW_HEIGHT - 1, DEBUG_VIEW_SELECTED);
        DrawClipped(canvas, 4, half - 2, y, form.expressionRows[i].c_str());
        // The value column may be shorter than the expressions. Values run on to the right edge,
        // while expressions are cut just before the middle.
        if (i < form.valueRows.size()) DebugView_DrawText(canvas, half, y, DEBUG_VIEW_TEXT, form.valueRows[i].c_str());
        y += DEBUG_VIEW_ROW_HEIGHT;
    }
    for (const DebugButton& b : buttons) {
        FillRect(canvas, b.left, b.top, b.right, b.bottom, DEBUG_VIEW_BUTTON);
        DebugView_DrawText(canvas, b.left + kButtonPad, b.top + 1, DEBUG_VIEW_TEXT, b.caption);
    }
}

void DebugView_Present(DebugForm* form) {
    // Comes before the other checks and returns at once: DebugForm::Close destroys the form, so
    // the pointer passed in must not be used after it.
    if (s_closeRequested) {
        s_closeRequested = false;
        DebugForm::Close();
        return;
    }
    if (form == nullptr || Win32_IsHeadless() || !Win32_VideoAvailable()) return;
    if (form->mainVisible) {
        if (s_handles[kMain] == nullptr) {
            DebugRect at = form->mainPlacement;
            at.right = at.left + kMainWidth;
            at.bottom = at.top + kMainHeight;
            Make(kMain, "Kestrelon Debugger", at);
        }
        // Null when creation failed; the window is then skipped for this pass.
        if (HWND w = s_handles[kMain]) {
            // Read on each pass, so a window the user has moved is saved where it now stands.
            ReadBack(w, &form->mainPlacement);
            Blit(w, [](DebugCanvas* c, const void* f) { DebugView_RenderMain(*static_cast<const DebugForm*>(f), c); },
                 form);
        }
    } else {
        Drop(kMain);
    }
    for (int32_t n = 0; n < DEBUG_WINDOW_COUNT; ++n) {
        DebugWindow& window = form->Window(n);
        if (!window.visible) {
            // Hide merely clears the visible flag; the system window goes here, on the next pass.
            Drop(n);
            continue;
        }
        HWND w = s_handles[n] != nullptr ? s_handles[n] : Make(n, window.caption.c_str(), window.placement);
        if (w == nullptr) continue;
        // The title is compared first, so an unchanged caption is not set again on each pass.
        if (Win32_GetWindowText(w) != window.caption) Win32_SetWindowText(w, window.caption.c_str());
        ReadBack(w, &window.placement);
        RECT client{};
        // Done before the drawing so that the page matches the current client height. WM_SIZE just
        // sets the flag that leads here.
        if (window.needsLayout && Win32_GetClientRect(w, &client)) window.Layout(client.bottom - client.top);
        Blit(w, [](DebugCanvas* c, const void* d) { DebugView_RenderWindow(*static_cast<const DebugWindow*>(d), c); },
             &window);
    }
}

// Leaves the model's visible flags alone: a later DebugView_Present with a form would make the
// windows again.
void DebugView_Destroy() {
    for (int32_t n = 0; n <= kMain; ++n) Drop(n);
}

HWND DebugView_Handle(int32_t number) { return number >= 0 && number <= kMain ? s_handles[number] : nullptr; }

LRESULT DebugView_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t number = NumberOf(window);
    DebugForm* form = FormOf(number);
    if (form == nullptr) return Win32_DefWindowProc(window, message, wParam, lParam);
    // The casts to 16 bits keep the sign: a low word of 0xFFFF is x = -1, not 65535.
    const int32_t x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    // One wheel notch is 120. A high word of 0xFF88 is -120 and gives -1; a turn of less than a
    // notch gives 0.
    const int32_t wheel = static_cast<int16_t>((wParam >> 16) & 0xFFFF) / 120;
    if (number == kMain) {
        switch (message) {
        // Returning 0 keeps the default procedure from destroying the window itself.
        case WM_CLOSE: s_closeRequested = true; return 0;
        case WM_LBUTTONDOWN: {
            RECT client{};
            Win32_GetClientRect(window, &client);
            for (const DebugButton& b : DebugView_MainButtons(client.right, client.bottom)) {
                if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
                    form->Command(b.command);
                    return 0;
                }
            }
            if (DebugView_InDisplayFPSBox(client.right, x, y)) {
                DebugForm::SetDisplayFPS(!DebugForm::DisplayFPS());
                return 0;
            }
            // Undoes DebugView_RenderMain's layout: y 88 gives 84 / 14 - 6 = watch 0, and y 87
            // gives -1, which is dropped along with rows past the last watch.
            int32_t row = (y - DEBUG_VIEW_TOP) / DEBUG_VIEW_ROW_HEIGHT - 6;
            if (row >= 0 && row < static_cast<int32_t>(form->Watches().size())) form->watchSelected = row;
            return 0;
        }
        case WM_MOUSEWHEEL: form->WheelWatches(-wheel); return 0;
        case WM_KEYDOWN: {
            // Bit 30 tells that the key was already down, so it is set on auto-repeat. Holding
            // Delete therefore removes one watch, not one after another.
            const bool repeat = (lParam & (1LL << 30)) != 0;
            const int32_t key = static_cast<int32_t>(wParam);
            // F5 to F9 map onto the consecutive commands from Run to Stop: F7 is 2 past F5 and
            // gives 32771 + 2, Step. Reordering those commands would change the keys.
            if (key == VK_DELETE_KEY && !repeat) form->Command(DEBUG_COMMAND_DELETE_WATCH);
            else if (key == VK_INSERT_KEY) form->Command(DEBUG_COMMAND_ADD_WATCH);
            else if (key == VK_RETURN_KEY) form->Command(DEBUG_COMMAND_CHANGE_WATCH);
            else if (key >= VK_F5_KEY && key <= VK_F5_KEY + 4) form->Command(DEBUG_COMMAND_RUN + (key - VK_F5_KEY));
            else if (key == 'G') form->Command(DEBUG_COMMAND_SHOW_GLOBALS);
            else if (key == 'I') form->Command(DEBUG_COMMAND_SHOW_INSTANCES);
            else if (key == 'M') form->Command(DEBUG_COMMAND_SHOW_MESSAGES);
            else if (key == 'L') form->Command(DEBUG_COMMAND_SHOW_LOCALS);
            return 0;
        }
        default: return Win32_DefWindowProc(window, message, wParam, lParam);
        }
    }
    DebugWindow& info = form->Window(number);
    switch (message) {
    // Closing an info window just hides it; its rows and settings stay in the model.
    case WM_CLOSE: info.Hide(); return 0;
    case WM_SIZE: info.needsLayout = true; return 0;
    case WM_LBUTTONDOWN: {
        // A click on the scroll bar's track above or below its thumb moves a page.
        RECT client{};
        DebugScrollBar bar{};
        if (Win32_GetClientRect(window, &client) && DebugView_ScrollBar(info, client.right, client.bottom, &bar) &&
            x >= bar.left && y >= bar.top) {
            // A page is the whole rows that fit the track. A click on the thumb itself moves
            // nothing, but is still taken here so that it selects no row.
            const int32_t page = (bar.bottom - bar.top) / DEBUG_VIEW_ROW_HEIGHT;
            if (y < bar.thumbTop) info.Scroll(-page);
            else if (y >= bar.thumbBottom) info.Scroll(page);
            return 0;
        }
        int32_t row = DebugView_RowAt(info, y);
        if (row < 0) return 0;
        // A negative key state means the key is down.
        if (Win32_GetKeyState(VK_SHIFT_KEY) < 0) info.ExtendSelection(row);
        else info.Select(row);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        int32_t row = DebugView_RowAt(info, y);
        if (row < 0) return 0;
        info.Select(row);
        form->DoubleClickRow(number, row);
        return 0;
    }
    case WM_MOUSEWHEEL: info.Wheel(wheel); return 0;
    case WM_KEYDOWN:
        // The key code is the capital letter whether or not Shift is held. Other info windows
        // ignore the keys.
        if (number == DEBUG_WINDOW_MESSAGES && wParam == 'C' && Win32_GetKeyState(VK_CONTROL_KEY) < 0)
            Win32_SetClipboardText(DebugForm_MessagesClipboardText(info).c_str());
        return 0;
    default: return Win32_DefWindowProc(window, message, wParam, lParam);
    }
}
