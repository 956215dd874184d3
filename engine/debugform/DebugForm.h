// The debug form of debug mode: the main window's frame statistics, the
// instance under the mouse and the watch expressions, and the info windows
// (globals, instances, console messages, and six windows of one instance's
// variables each), with their placement, visibility and watches kept in
// "Debug.ini" between runs. The form and its windows are a model of rows
// and flags; a view draws them (DebugForm_View) and feeds input back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;
struct Instance;
struct Value;

// The display form of a value: a string as it is; a real as "%d" when whole,
// else with the fewest of 2, 4, 6 or 8 decimals that hold it, else "%10.10f".
std::string Debug_FormatValue(const Value* value);

struct DebugRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Placed() const { return right > left; }
};

enum DebugWindowKind : int32_t {
    DEBUG_WINDOW_GLOBALS = 0,
    DEBUG_WINDOW_INSTANCES = 1,
    DEBUG_WINDOW_MESSAGES = 2,
    DEBUG_WINDOW_LOCALS_FIRST = 3,
    DEBUG_WINDOW_LOCALS_LAST = 8,
    DEBUG_WINDOW_COUNT = 9,
};

constexpr int32_t DEBUG_MESSAGE_MAX_CHARS = 4096;
constexpr int32_t DEBUG_LOCALS_BUILTIN_ROWS = 48;

class DebugWindow {
public:
    explicit DebugWindow(int32_t number);

    int32_t number;
    std::string section;  // its section in "Debug.ini"
    std::string caption;
    int32_t columnCount;
    std::vector<std::string> columns[3]; // one row per entry in each
    DebugRect placement;
    int32_t instanceId = -1; // locals windows: the instance shown
    int32_t selected = -1;
    int32_t anchor = -1;     // multi-select: where the selected range began (-1: the one row)
    int32_t firstRow = 0;    // the first row shown
    int32_t pageRows = 1;    // rows that fit the client area (Layout)
    bool visible = false;
    bool needsLayout = false;
    bool multiSelect = false;

    bool IsLocals() const { return number >= DEBUG_WINDOW_LOCALS_FIRST && number <= DEBUG_WINDOW_LOCALS_LAST; }
    int32_t RowCount() const { return static_cast<int32_t>(columns[0].size()); }
    // Sets the rows; a changed count marks the window for layout.
    void SetRows(int32_t column, std::vector<std::string> rows);
    // Placed at its stored placement, or without one beside the main window,
    // stepped by (8, 32) per window visible now; then shown.
    void Show(const DebugRect& mainWindow, int32_t visibleCount);
    void Hide() { visible = false; }
    // The column headings ("ID", "Object Name", "Sprite Name"), or null.
    const char* const* Headings() const;
    // Lists fitted to a client height: the page is the rows that fit.
    void Layout(int32_t clientHeight);
    // Keeps the first shown row within the rows, and the selection on the page.
    void Scroll(int32_t rows);
    // Wheel turns (forward above 0) move the selection by one row each,
    // upwards in the info windows.
    void Wheel(int32_t turns);
    void Select(int32_t row);
    // Multi-select windows: the range from where it began to row.
    void ExtendSelection(int32_t row);
    // The selected rows, first to last; none when first is -1.
    int32_t SelectionFirst() const;
    int32_t SelectionLast() const;
    bool IsSelected(int32_t row) const { return selected >= 0 && row >= SelectionFirst() && row <= SelectionLast(); }
    // "Visible" and the placement (all four of left, top, right, bottom).
    void LoadSettings(const IniFile& ini);
    void SaveSettings(IniFile* ini) const;
};

// Writes a window's placement into its section ("%d" each).
void Window_SaveRectToIni(IniFile* ini, const char* section, const DebugRect& rect);

// The toolbar's and menu's commands.
enum DebugFormCommand : int32_t {
    DEBUG_COMMAND_RUN = 32771,
    DEBUG_COMMAND_PAUSE = 32772,
    DEBUG_COMMAND_STEP = 32773,
    DEBUG_COMMAND_RESTART = 32774,
    DEBUG_COMMAND_STOP = 32775,
    DEBUG_COMMAND_ADD_WATCH = 32776,
    DEBUG_COMMAND_DELETE_WATCH = 32777,
    DEBUG_COMMAND_CLEAR_WATCHES = 32778,
    DEBUG_COMMAND_CHANGE_WATCH = 32779,
    DEBUG_COMMAND_SHOW_GLOBALS = 32786,
    DEBUG_COMMAND_SHOW_LOCALS = 32787,
    DEBUG_COMMAND_SHOW_INSTANCES = 32788,
    DEBUG_COMMAND_SHOW_MESSAGES = 32789,
};

struct DebugWatch {
    std::string expression;
    std::string value;
};

class DebugForm {
public:
    // At game start in debug mode: the one form, made when none exists.
    static DebugForm* Create();
    static DebugForm* Get();
    // Saves "Debug.ini", destroys the windows and the form.
    static void Close();

    // Once per frame from the game step; the first call reads "Debug.ini".
    void Update();
    // One command; the game-control ones only while the game runs.
    void Command(int32_t command);

    // Watches.
    void AddWatch(const std::string& text);
    void ChangeWatch(int32_t index, const std::string& text);
    void DeleteWatch(int32_t index);
    void ClearWatches();
    // Wheel turns in the watch lists: a forward turn moves the selection down.
    void WheelWatches(int32_t turns);
    void EvaluateWatches();
    void RefreshWatchList();
    const std::vector<DebugWatch>& Watches() const { return m_watches; }

    // An instance id, or an object name (a text not starting with "0" that
    // reads as 0), shown in the given locals window, or in the one already
    // showing it, else the first hidden one, else the last. False when no
    // live instance of the room matches.
    bool ShowLocals(const char* text, DebugWindow* window = nullptr);
    void ShowWindow(int32_t number);
    // A row of an info window double-clicked: an instance shows its
    // variables; a variable of an instance or a global becomes a watch.
    void DoubleClickRow(int32_t number, int32_t row);

    // The "Display FPS" box: the overlay's frame-rate flag.
    static bool DisplayFPS();
    static void SetDisplayFPS(bool shown);

    DebugWindow& Window(int32_t number) { return *m_windows[number]; }
    int32_t CountOpenWindows() const;
    bool SettingsLoaded() const { return m_settingsLoaded; }
    bool Live() const { return m_live; }
    bool mainVisible = false;

    // The main window's lists and texts.
    std::vector<std::string> expressionRows, valueRows;
    int32_t watchSelected = -1;
    std::string roomSpeedText, fpsText, textureSwapsText, vertexBatchesText, instancesText, mouseText;
    DebugRect mainPlacement{20, 20, 320, 420};

    DebugForm(const DebugForm&) = delete;
    DebugForm& operator=(const DebugForm&) = delete;

private:
    DebugForm();
    ~DebugForm();
    void LoadSettings();
    void SaveSettings();
    void UpdateMouseLine();

    std::vector<DebugWatch> m_watches;
    DebugWindow* m_windows[DEBUG_WINDOW_COUNT];
    IniFile* m_settings = nullptr;
    Instance* m_evaluation = nullptr;
    bool m_settingsLoaded = false;
    bool m_live = false;
};

// Every console line while the form exists: inserted at the top of the
// messages window, newest first.
void DebugForm_AddMessage(const char* text);
// The text Ctrl+C copies from the messages window: the selected lines (at
// most DEBUG_CLIPBOARD_MAX_LINES), or every line when none is selected, in
// list order, each ending in a line feed.
constexpr int32_t DEBUG_CLIPBOARD_MAX_LINES = 512;
std::string DebugForm_MessagesClipboardText(const DebugWindow& messages);
// Info windows visible now (0 without a form).
int32_t Debug_CountOpenWindows();

// The fillers: the global builtins then every global; per live instance its
// id, object and sprite name; one instance's 48 builtins then its own
// variables (both emptied when the instance is gone).
void Debug_FillGlobals(DebugWindow* window, Instance* evaluation);
void Debug_FillInstances(DebugWindow* window);
void Debug_FillLocals(DebugWindow* window);

// Wiring: the game start, the game end and the per-frame update.
void DebugForm_CreateHook();
void DebugForm_CloseHook();
void DebugForm_UpdateHook();
