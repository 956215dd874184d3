/*
 * Keeps the state behind an in-game debug panel: text lines on the running game, watch
 * expressions, and sub-windows for globals, instances, messages and the locals of chosen
 * instances. One form exists at a time, made by the create hook and saved and deleted by the close
 * hook. The update hook refreshes the form and then hands it to the view. The first Update loads
 * the settings, and later ones rebuild the texts, watches and visible windows from the current
 * room. Windows hold plain columns of strings plus scroll and selection state, so the view needs
 * no game data to draw them.
 */
#include "debugform/DebugForm.h"
#include "debugform/DebugForm_View.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "profiler/Profiler.h"
#include "room/Room_Class.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "support/InputQuery.h"
#include "runner/Kestrelon.h"
#include "sprite/Sprite_Main.h"
#include "variable/Variable_Main.h"

namespace {

// Set by Create and cleared by Close; null means no form is open, and the functions outside the
// class then drop messages and count no windows.
DebugForm* s_form = nullptr;

constexpr const char kFormSection[] = "DebugForm";
constexpr const char kSettingsFile[] = "Debug.ini";
constexpr int32_t kCtrl = 17;

// Rows appear in this order ahead of the instance's own variables. The list must fill the declared
// size: a missing name would leave a null pointer at the end, from which Debug_FillLocals would
// build a string.
const char* const kLocalsBuiltins[DEBUG_LOCALS_BUILTIN_ROWS] = {
    "x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity", "gravity_direction", "id",
    "object_index", "sprite_index", "image_index", "image_angle", "image_speed", "image_alpha", "mask_index",
    "solid", "visible", "persistent", "depth", "path_index", "path_position", "path_orientation", "path_scale",
    "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_bullet", "phy_fixed_rotation", "phy_active",
    "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_dynamic", "phy_kinematic", "phy_sleeping",
    "phy_collision_points", "phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y",
};

const char* const kGlobalBuiltins[] = {
    "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
    "keyboard_lastchar", "keyboard_string", "score", "lives", "health", "room", "room_width", "room_height",
    "room_speed", "room_persistent", "cursor_sprite", "working_directory", "temp_directory", "program_directory",
    "secure_mode", "error_occurred", "error_last",
};

// The tolerance is absolute, so it absorbs the rounding error of products such as 0.29 * 100 but
// becomes stricter in relative terms as x grows.
bool NearWhole(double x) { return std::fabs(x - std::nearbyint(x)) < 1e-12; }

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 511 characters, which matters where object or variable names go into it.
std::string Printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A builtin read through the variable table; "" when it has no such row.
std::string BuiltinText(Instance* self, const char* name) {
    int32_t id = Variable_FindBuiltIn(name);
    Value value{VALUE_REAL, nullptr, 0};
    if (id < 0 || !Variable_GetValue(self, id, -1, &value)) return Debug_FormatValue(&value);
    std::string text = Debug_FormatValue(&value);
    // The text is already a separate copy, so the value read can be released before returning.
    Value_Free(&value);
    return text;
}

// Gives 0 for an unknown name, a failed read or a value that is not a number, so callers can
// compare the result without a check.
double BuiltinReal(Instance* self, const char* name) {
    int32_t id = Variable_FindBuiltIn(name);
    Value value{VALUE_REAL, nullptr, 0};
    if (id < 0 || !Variable_GetValue(self, id, -1, &value)) return 0;
    double real = value.IsReal() ? value.real : 0;
    Value_Free(&value);
    return real;
}

// The rows of a variable list in the order it keeps them.
void ListRows(CVariableList* list, std::vector<std::string>* names, std::vector<std::string>* values) {
    if (list == nullptr) return;
    for (CVariableNode* node = list->m_all; node != nullptr; node = node->nextAll) {
        names->push_back(Code_Variable_GetName(node->id));
        values->push_back(Debug_FormatValue(&node->value));
    }
}

// Walks the room's active list, passing over entries that are no longer live. Null covers both no
// room and an instance that is gone, so a window should keep the id and look it up each time, not
// keep the pointer.
Instance* FindLive(int32_t id) {
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return nullptr;
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next)
        if (inst->IsLive() && inst->id == id) return inst;
    return nullptr;
}

// Turns a null name into an empty one, because callers pass the result to strcmp and to a %s
// format.
const char* ObjectName(int32_t index) {
    const char* name = Object_GetName(index);
    return name != nullptr ? name : "";
}

// Matches the exact lower-case word that SaveSettings writes; "True" or "1" counts as false.
bool ReadsTrue(const IniFile& ini, const char* section, const char* key) {
    const char* text = ini.ReadString(section, key, nullptr);
    return text != nullptr && std::strcmp(text, "true") == 0;
}

} // namespace

// Strings are shown as they are and numbers in the shortest form that fits them; a null value or
// any other kind gives an empty text.
std::string Debug_FormatValue(const Value* value) {
    if (value == nullptr) return "";
    if (value->IsString()) return value->Str() != nullptr ? value->Str() : "";
    if (!value->IsReal()) return "";
    const double x = value->real;
    if (NearWhole(x)) return Printf("%d", static_cast<int32_t>(std::nearbyint(x)));
    static const struct {
        double scale;
        const char* format;
    } kForms[] = {{100.0, "%.2f"}, {10000.0, "%.4f"}, {1000000.0, "%.6f"}, {100000000.0, "%.8f"}};
    // Takes the first scale that makes x whole: 0.5 * 100 is 50, giving "0.50", while 0.125 fails
    // at 12.5 and passes at 1250, giving "0.1250". One third fits none and falls through to ten
    // decimals.
    for (const auto& form : kForms)
        if (NearWhole(x * form.scale)) return Printf(form.format, x);
    return Printf("%10.10f", x);
}

// ---------------------------------------------------------------- windows

DebugWindow::DebugWindow(int32_t n) : number(n) {
    // Both tables are indexed by the window number, so their order must follow the numbers of the
    // fixed windows. A locals window gets its caption later, when ShowLocals gives it an instance.
    static const char* const kSections[] = {"GlobalsWindow", "InstancesWindow", "MessagesWindow"};
    static const char* const kCaptions[] = {"Globals", "Instances", "Messages"};
    if (IsLocals()) {
        section = Printf("LocalsWindow%d", n);
        columnCount = 2;
    } else {
        section = kSections[n];
        caption = kCaptions[n];
        columnCount = n == DEBUG_WINDOW_INSTANCES ? 3 : (n == DEBUG_WINDOW_MESSAGES ? 1 : 2);
    }
    multiSelect = n == DEBUG_WINDOW_MESSAGES;
}

void DebugWindow::SetRows(int32_t column, std::vector<std::string> rows) {
    // Column 0 stands for the row count, so it must be compared before it is replaced. New text in
    // the same number of rows needs no new layout.
    if (column == 0 && rows.size() != columns[0].size()) needsLayout = true;
    columns[column] = std::move(rows);
}

// A window already open is left as it is, so a caller may repeat the call. One with a placement,
// from the settings or an earlier showing, returns to it.
void DebugWindow::Show(const DebugRect& mainWindow, int32_t visibleCount) {
    if (visible) return;
    if (!placement.Placed()) {
        // Cascades from the main window: with none open the offset is 8 right and 32 down, with
        // one open 16 and 64, so the title bars stay apart.
        const int32_t n = visibleCount + 1;
        const int32_t width = 320, height = 240;
        placement.left = mainWindow.left + 8 * n;
        placement.top = mainWindow.top + 32 * n;
        placement.right = placement.left + width;
        placement.bottom = placement.top + height;
    }
    visible = true;
    needsLayout = true;
}

const char* const* DebugWindow::Headings() const {
    static const char* const kInstances[3] = {"ID", "Object Name", "Sprite Name"};
    return number == DEBUG_WINDOW_INSTANCES ? kInstances : nullptr;
}

void DebugWindow::Layout(int32_t clientHeight) {
    constexpr int32_t kRowHeight = 14, kTop = 4;
    // A heading takes the place of one row: a client height of 240 gives (240 - 4) / 14 = 16 rows,
    // or 15 with headings. At least one row is kept so that paging and selection still work in a
    // tiny window.
    int32_t rows = (clientHeight - kTop) / kRowHeight - (Headings() != nullptr ? 1 : 0);
    pageRows = rows < 1 ? 1 : rows;
    needsLayout = false;
    // A move of zero just clamps firstRow again, since a taller page may leave it too far down.
    Scroll(0);
}

void DebugWindow::Scroll(int32_t rows) {
    firstRow += rows;
    // The upper limit goes first because it is negative when the rows fit on one page: 5 rows on a
    // page of 16 give -11, which the next check turns into 0.
    if (firstRow > RowCount() - pageRows) firstRow = RowCount() - pageRows;
    if (firstRow < 0) firstRow = 0;
}

// Makes a single selection, dropping any range, and clamps the row into the list. The view scrolls
// just far enough to show it: with a page of 10 from row 0, selecting row 12 makes firstRow 3.
void DebugWindow::Select(int32_t row) {
    anchor = -1;
    if (RowCount() == 0) {
        selected = -1;
        return;
    }
    selected = row < 0 ? 0 : (row >= RowCount() ? RowCount() - 1 : row);
    if (selected < firstRow) firstRow = selected;
    if (selected >= firstRow + pageRows) firstRow = selected - pageRows + 1;
    Scroll(0);
}

void DebugWindow::ExtendSelection(int32_t row) {
    if (!multiSelect || selected < 0 || RowCount() == 0) {
        Select(row);
        return;
    }
    // The fixed end is saved first because Select clears the anchor. From row 3, extending to 7
    // gives 3 to 7, and extending again to 5 gives 3 to 5, not 7 to 5.
    const int32_t from = anchor >= 0 ? anchor : selected;
    Select(row);
    anchor = from;
}

// The anchor may lie on either side of the selected row, so this and SelectionLast put the two
// ends in order; both give -1 with no selection.
int32_t DebugWindow::SelectionFirst() const {
    if (selected < 0) return -1;
    return anchor >= 0 && anchor < selected ? anchor : selected;
}

int32_t DebugWindow::SelectionLast() const {
    if (selected < 0) return -1;
    // An unset anchor is -1 and so is never greater than a valid selection.
    return anchor > selected ? anchor : selected;
}

void DebugWindow::Wheel(int32_t turns) {
    // A selected range moves whole, kept within the rows.
    if (multiSelect && anchor >= 0 && selected >= 0) {
        int32_t first = SelectionFirst(), last = SelectionLast();
        // Positive turns move up. For a range of rows 2 to 4, three turns ask for -3, which would
        // put the first row at -1, so the move becomes -2 and the range ends at 0 to 2 with its
        // length kept.
        int32_t move = -turns;
        if (first + move < 0) move = -first;
        if (last + move >= RowCount()) move = RowCount() - 1 - last;
        const int32_t from = anchor + move;
        Select(selected + move);
        anchor = from;
        return;
    }
    Select((selected < 0 ? 0 : selected) - turns);
}

void DebugWindow::LoadSettings(const IniFile& ini) {
    const char* s = section.c_str();
    // Sets the flag but does not clear it, so the caller must start from false to learn what the
    // file said.
    if (ReadsTrue(ini, s, "Visible")) visible = true;
    const char* edges[4] = {ini.ReadString(s, "left", nullptr), ini.ReadString(s, "top", nullptr),
                            ini.ReadString(s, "right", nullptr), ini.ReadString(s, "bottom", nullptr)};
    // A placement is taken whole or not at all: one missing edge leaves the window unplaced, and
    // Show then picks a spot.
    for (const char* e : edges)
        if (e == nullptr) return;
    placement = {std::atoi(edges[0]), std::atoi(edges[1]), std::atoi(edges[2]), std::atoi(edges[3])};
}

void DebugWindow::SaveSettings(IniFile* ini) const {
    ini->WriteString(section.c_str(), "Visible", visible ? "true" : "false");
    if (!visible) return;
    Window_SaveRectToIni(ini, section.c_str(), placement);
    // ShowLocals reads this back as text at the next load to find the instance again; the other
    // windows have none and write -1.
    ini->WriteString(section.c_str(), "InstanceID", Printf("%d", IsLocals() ? instanceId : -1).c_str());
}

void Window_SaveRectToIni(IniFile* ini, const char* section, const DebugRect& rect) {
    ini->WriteString(section, "left", Printf("%d", rect.left).c_str());
    ini->WriteString(section, "top", Printf("%d", rect.top).c_str());
    ini->WriteString(section, "right", Printf("%d", rect.right).c_str());
    ini->WriteString(section, "bottom", Printf("%d", rect.bottom).c_str());
}

// The evaluation instance serves as self for the builtin reads, since globals belong to no
// instance in the room. Names and values are pushed in pairs so that the columns line up.
void Debug_FillGlobals(DebugWindow* window, Instance* evaluation) {
    std::vector<std::string> names, values;
    for (const char* name : kGlobalBuiltins) {
        names.push_back(name);
        values.push_back(BuiltinText(evaluation, name));
    }
    ListRows(Variable_Globals, &names, &values);
    window->SetRows(0, std::move(names));
    window->SetRows(1, std::move(values));
}

// The id has to stay in column 0, because DoubleClickRow passes that text to ShowLocals.
void Debug_FillInstances(DebugWindow* window) {
    std::vector<std::string> ids, objects, sprites;
    if (Room* room = Run_CurrentRoom()) {
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
            if (!inst->IsLive()) continue;
            ids.push_back(Printf("%d", inst->id));
            objects.push_back(ObjectName(inst->object_index));
            const char* sprite = Sprite_GetName(inst->sprite_index);
            sprites.push_back(sprite != nullptr ? sprite : "");
        }
    }
    window->SetRows(0, std::move(ids));
    window->SetRows(1, std::move(objects));
    window->SetRows(2, std::move(sprites));
}

void Debug_FillLocals(DebugWindow* window) {
    std::vector<std::string> names, values;
    // When the instance has gone, both columns are set empty, while the window stays open with its
    // old caption.
    if (Instance* inst = FindLive(window->instanceId)) {
        for (const char* name : kLocalsBuiltins) {
            names.push_back(name);
            values.push_back(BuiltinText(inst, name));
        }
        ListRows(inst->cold->variables, &names, &values);
    }
    window->SetRows(0, std::move(names));
    window->SetRows(1, std::move(values));
}

// ---------------------------------------------------------------- the form

DebugForm::DebugForm() {
    for (int32_t i = 0; i < DEBUG_WINDOW_COUNT; ++i) m_windows[i] = new DebugWindow(i);
    // The file object is made here, but its values are not applied until the first Update calls
    // LoadSettings.
    m_settings = new IniFile(kSettingsFile, false);
}

DebugForm::~DebugForm() {
    for (DebugWindow*& w : m_windows) {
        delete w;
        w = nullptr;
    }
    delete m_settings;
    delete m_evaluation;
}

DebugForm* DebugForm::Create() {
    if (s_form == nullptr) {
        s_form = new DebugForm();
        s_form->mainVisible = true;
    }
    return s_form;
}

DebugForm* DebugForm::Get() { return s_form; }

// Clears the pause, so the game is not left waiting with no form to resume it. The view goes
// before the form it presents, and s_form is cleared before the delete so that no message can
// reach a dying form.
void DebugForm::Close() {
    DebugForm* form = s_form;
    if (form == nullptr) return;
    form->m_live = false;
    g_RunState.paused = false;
    // Without this check, a form closed before its first Update would write its defaults over the
    // saved layout and watches.
    if (form->m_settingsLoaded) form->SaveSettings();
    DebugView_Destroy();
    s_form = nullptr;
    delete form;
}

void DebugForm::LoadSettings() {
    m_settingsLoaded = true;
    m_live = true;
    if (m_evaluation == nullptr) m_evaluation = new Instance(0, 0, 0, 0, false);
    const IniFile& ini = *m_settings;
    const char* fps = ini.ReadString(kFormSection, "FPSVisible", nullptr);
    if (fps != nullptr && std::strcmp(fps, "false") == 0) SetDisplayFPS(false);
    for (DebugWindow* w : m_windows) {
        bool shown = false;
        // The two swaps borrow the window's flag to receive the saved one, then put the old state
        // back. Show returns at once for a window already visible, and CountOpenWindows would
        // count it too early, so the flag must not stay set here.
        std::swap(shown, w->visible);
        w->LoadSettings(ini);
        std::swap(shown, w->visible);
        if (!shown) continue;
        if (w->IsLocals()) {
            // The saved window is passed in so that the locals return to the same slot and
            // placement. If the instance is not found, the window stays hidden.
            ShowLocals(ini.ReadString(w->section.c_str(), "InstanceID", ""), w);
        } else {
            w->Show(mainPlacement, CountOpenWindows());
        }
    }
    int32_t count = ini.ReadInt(kFormSection, "NumWatches", 0);
    for (int32_t i = 0; i < count; ++i) {
        const char* text = ini.ReadString(kFormSection, Printf("Watch%d", i).c_str(), nullptr);
        if (text != nullptr) m_watches.push_back({text, ""});
    }
}

// Empty watches are skipped and the rest numbered without gaps: "x", "" and "y" become Watch0 and
// Watch1 with NumWatches 2. The count is written after the loop because it is known only then.
void DebugForm::SaveSettings() {
    IniFile* ini = m_settings;
    ini->WriteString(kFormSection, "FPSVisible", DisplayFPS() ? "true" : "false");
    int32_t n = 0;
    for (const DebugWatch& w : m_watches) {
        if (w.expression.empty()) continue;
        ini->WriteString(kFormSection, Printf("Watch%d", n++).c_str(), w.expression.c_str());
    }
    ini->WriteString(kFormSection, "NumWatches", Printf("%d", n).c_str());
    for (const DebugWindow* w : m_windows) w->SaveSettings(ini);
    // Flush hands back a memory block that is not used here and has to be freed.
    MEM_FREE(ini->Flush());
}

void DebugForm::Update() {
    if (!m_settingsLoaded) LoadSettings();
    // This check also guards UpdateMouseLine, which uses the room without testing it.
    if (Run_CurrentRoom() == nullptr) return;
    if (m_live) {
        roomSpeedText = Printf("Room Speed: %d", g_RunState.fps);
        fpsText = Printf("FPS: %d", static_cast<int32_t>(Profiler_Stats().realFps));
        textureSwapsText = Printf("Num Tex Swaps: %d", g_GraphicsCounters.textureSwaps);
        vertexBatchesText = Printf("Num Vertex Batches: %d", g_GraphicsCounters.drawCalls);
        instancesText = Printf("inst: %d", Run_CurrentRoom()->active.count);
        UpdateMouseLine();
        EvaluateWatches();
    }
    for (DebugWindow* w : m_windows) {
        if (!w->visible) continue;
        // The messages window is not filled here, as DebugForm_AddMessage puts its rows in when
        // they arrive.
        if (w->number == DEBUG_WINDOW_GLOBALS) Debug_FillGlobals(w, m_evaluation);
        else if (w->number == DEBUG_WINDOW_INSTANCES) Debug_FillInstances(w);
        else if (w->IsLocals()) Debug_FillLocals(w);
    }
}

void DebugForm::Command(int32_t command) {
    const char* const prompt = "Please type in the expression";
    std::string text;
    switch (command) {
    case DEBUG_COMMAND_RUN:
        if (g_RunState.running && g_RunState.paused) Run_Start();
        break;
    case DEBUG_COMMAND_PAUSE:
        if (g_RunState.running && !g_RunState.paused) Run_Pause();
        break;
    case DEBUG_COMMAND_STEP:
        if (g_RunState.running) Run_DebugStep();
        break;
    case DEBUG_COMMAND_RESTART:
        if (!g_RunState.running) break;
        mainVisible = false;
        g_RunState.roomRequest = ROOM_REQUEST_RESTART;
        // A paused game gets one tick at once, with the pause lifted, after the request is set. If
        // that tick stops the run, the game is ended from here.
        if (g_RunState.paused) {
            g_RunState.paused = false;
            Run_Tick();
            if (!g_RunState.running) EndGame();
        }
        break;
    case DEBUG_COMMAND_STOP:
        if (g_RunState.running) Run_Stop();
        break;
    case DEBUG_COMMAND_ADD_WATCH:
        if (InputQuery_GetString("Provide an expression", prompt, "", &text)) AddWatch(text);
        break;
    case DEBUG_COMMAND_CHANGE_WATCH:
        if (watchSelected < 0 || watchSelected >= static_cast<int32_t>(m_watches.size())) break;
        text = m_watches[static_cast<size_t>(watchSelected)].expression;
        if (InputQuery_GetString("Provide an expression.", prompt, text.c_str(), &text)) ChangeWatch(watchSelected, text);
        break;
    // DeleteWatch checks the index itself, so the command does nothing when no watch is selected.
    case DEBUG_COMMAND_DELETE_WATCH: DeleteWatch(watchSelected); break;
    case DEBUG_COMMAND_CLEAR_WATCHES: ClearWatches(); break;
    case DEBUG_COMMAND_SHOW_GLOBALS: ShowWindow(DEBUG_WINDOW_GLOBALS); break;
    case DEBUG_COMMAND_SHOW_INSTANCES: ShowWindow(DEBUG_WINDOW_INSTANCES); break;
    case DEBUG_COMMAND_SHOW_MESSAGES: ShowWindow(DEBUG_WINDOW_MESSAGES); break;
    case DEBUG_COMMAND_SHOW_LOCALS:
        if (InputQuery_GetString("Showing Local Variables.", "Please provide the instance id or object name.", "",
                                 &text))
            ShowLocals(text.c_str());
        break;
    default: break;
    }
}

void DebugForm::UpdateMouseLine() {
    mouseText = "mouse id: ";
    Room* room = Run_CurrentRoom();
    const double x = Window_GetMouseRoomX(0), y = Window_GetMouseRoomY(0);
    // The first live instance in list order under the mouse wins, even where several overlap.
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
        if (!inst->IsLive() || !Instance_CollisionPoint(inst, x, y, true)) continue;
        mouseText += Printf("%d", inst->id);
        // Holding Ctrl and a mouse button repeats this on each update, but ShowLocals finds the
        // window already showing that id, so no further windows open.
        if (BuiltinReal(m_evaluation, "mouse_button") > 0 && IO_KeyDown(kCtrl))
            ShowLocals(Printf("%d", inst->id).c_str());
        return;
    }
}

void DebugForm::AddWatch(const std::string& text) {
    m_watches.push_back({text, ""});
    // Updating at once gives the new watch its value without waiting for the next hook call. With
    // no room, the watch is stored but not yet evaluated or listed.
    Update();
}

void DebugForm::ChangeWatch(int32_t index, const std::string& text) {
    if (index < 0 || index >= static_cast<int32_t>(m_watches.size())) return;
    m_watches[static_cast<size_t>(index)].expression = text;
    Update();
}

void DebugForm::DeleteWatch(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_watches.size())) return;
    m_watches.erase(m_watches.begin() + index);
    // The other watches keep their last values, so just the displayed rows and the selection need
    // to follow.
    RefreshWatchList();
}

void DebugForm::WheelWatches(int32_t turns) {
    const int32_t count = static_cast<int32_t>(m_watches.size());
    if (count == 0) return;
    int32_t row = (watchSelected < 0 ? 0 : watchSelected) + turns;
    // Positive turns move down here, and with no selection counting starts from row 0.
    watchSelected = row < 0 ? 0 : (row >= count ? count - 1 : row);
}

void DebugForm::ClearWatches() {
    m_watches.clear();
    RefreshWatchList();
}

void DebugForm::EvaluateWatches() {
    if (m_evaluation == nullptr) m_evaluation = new Instance(0, 0, 0, 0, false);
    // The error globals are shared with the game's own code, so they are saved, silenced for the
    // watches and restored afterwards. An early return added between would leave the game's errors
    // suppressed.
    uint8_t showErrors = g_ShowErrors, suppressed = g_ErrorsSuppressed, pending = g_CompileErrorPending;
    g_ShowErrors = 0;
    g_ErrorsSuppressed = 1;
    for (DebugWatch& w : m_watches) {
        // Cleared for each watch, so that one broken expression does not make the following ones
        // fail.
        g_CompileErrorPending = 0;
        auto* code = new CCode(w.expression.c_str(), true);
        Value value{VALUE_REAL, nullptr, 0};
        // The flag is tested after compiling, so broken code is not run, and again after running,
        // to catch an error raised then. Each Update runs the expression anew, so one that changes
        // something changes it every time.
        bool ok = code->Compile("watch") && g_CompileErrorPending == 0 &&
                  Code_ExecuteForValue(m_evaluation, m_evaluation, code, &value) && g_CompileErrorPending == 0;
        delete code;
        w.value = ok ? Debug_FormatValue(&value) : "Unable to evaluate";
        Value_Free(&value);
    }
    g_ShowErrors = showErrors;
    g_ErrorsSuppressed = suppressed;
    g_CompileErrorPending = pending;
    RefreshWatchList();
}

void DebugForm::RefreshWatchList() {
    expressionRows.clear();
    valueRows.clear();
    for (const DebugWatch& w : m_watches) {
        expressionRows.push_back(w.expression);
        valueRows.push_back(w.value);
    }
    // A placeholder heading for an empty list; it has no partner in valueRows, so the two lists
    // differ in length in this case.
    if (m_watches.empty()) expressionRows.push_back("Expressions");
    // A selection past the end moves to the last watch, and becomes -1 when none are left.
    if (watchSelected >= static_cast<int32_t>(m_watches.size())) watchSelected = static_cast<int32_t>(m_watches.size()) - 1;
}

bool DebugForm::ShowLocals(const char* text, DebugWindow* window) {
    if (text == nullptr) return false;
    int32_t id = std::atoi(text);
    // atoi gives 0 for a text that does not start with a number, so the first character tells a
    // name from a real zero: "0" is id 0, "obj_wall" is a name. A name starting with digits, such
    // as "3dwall", is read as id 3.
    const bool byName = text[0] != '0' && id == 0;
    if (byName) id = -1;
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return false;
    Instance* found = nullptr;
    for (Instance* inst = room->active.head; inst != nullptr && found == nullptr; inst = inst->next) {
        if (!inst->IsLive()) continue;
        if (inst->id == id || (byName && std::strcmp(ObjectName(inst->object_index), text) == 0)) found = inst;
    }
    if (found == nullptr) return false;
    if (window == nullptr) {
        // Looks first for an open window on this instance, then for a hidden one; when all are
        // taken, the last locals window is given over to the new instance.
        for (int32_t n = DEBUG_WINDOW_LOCALS_FIRST; n <= DEBUG_WINDOW_LOCALS_LAST && window == nullptr; ++n)
            if (m_windows[n]->visible && m_windows[n]->instanceId == found->id) window = m_windows[n];
        for (int32_t n = DEBUG_WINDOW_LOCALS_FIRST; n <= DEBUG_WINDOW_LOCALS_LAST && window == nullptr; ++n)
            if (!m_windows[n]->visible) window = m_windows[n];
        if (window == nullptr) window = m_windows[DEBUG_WINDOW_LOCALS_LAST];
    }
    window->caption = Printf("Instance Var: %s (%d)", ObjectName(found->object_index), found->id);
    window->instanceId = found->id;
    Debug_FillLocals(window);
    window->Show(mainPlacement, CountOpenWindows());
    return true;
}

void DebugForm::ShowWindow(int32_t number) {
    if (number < 0 || number >= DEBUG_WINDOW_COUNT) return;
    m_windows[number]->Show(mainPlacement, CountOpenWindows());
}

void DebugForm::DoubleClickRow(int32_t number, int32_t row) {
    if (number < 0 || number >= DEBUG_WINDOW_COUNT) return;
    DebugWindow& w = *m_windows[number];
    if (row < 0 || row >= w.RowCount()) return;
    const std::string name = w.columns[0][size_t(row)];
    if (number == DEBUG_WINDOW_INSTANCES) ShowLocals(name.c_str());
    else if (w.IsLocals()) AddWatch(Printf("(%d).%s", w.instanceId, name.c_str()));
    else if (number == DEBUG_WINDOW_GLOBALS) AddWatch(name);
}

// The setting lives in the runner's overlay flags, not in the form, so a change made elsewhere
// shows here and is saved with the settings.
bool DebugForm::DisplayFPS() { return (g_RunnerOptions.debugOverlayFlags & PROFILER_OVERLAY_FPS) != 0; }

void DebugForm::SetDisplayFPS(bool shown) {
    if (shown) g_RunnerOptions.debugOverlayFlags |= PROFILER_OVERLAY_FPS;
    else g_RunnerOptions.debugOverlayFlags &= ~PROFILER_OVERLAY_FPS;
}

int32_t DebugForm::CountOpenWindows() const {
    int32_t n = 0;
    for (const DebugWindow* w : m_windows) n += w->visible ? 1 : 0;
    return n;
}

void DebugForm_AddMessage(const char* text) {
    if (s_form == nullptr || text == nullptr) return;
    DebugWindow& w = s_form->Window(DEBUG_WINDOW_MESSAGES);
    // strnlen stops at the limit, so a long text is cut without being read to its end.
    std::string line(text, strnlen(text, DEBUG_MESSAGE_MAX_CHARS));
    // A row is a line: the console's line end is not part of it.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The newest message goes to row 0. The insert bypasses SetRows, so needsLayout has to be set
    // by hand below.
    w.columns[0].insert(w.columns[0].begin(), std::move(line));
    // The selection stays on its lines, which the new one pushed down.
    if (w.selected >= 0) ++w.selected;
    if (w.anchor >= 0) ++w.anchor;
    w.needsLayout = true;
}

std::string DebugForm_MessagesClipboardText(const DebugWindow& messages) {
    const std::vector<std::string>& lines = messages.columns[0];
    // With no valid selection all lines are taken, and the line limit applies to a selected range
    // alone. An empty list makes last -1, so the loop does not run and the text is empty.
    int32_t first = 0, last = messages.RowCount() - 1;
    if (messages.selected >= 0 && messages.selected < messages.RowCount()) {
        first = messages.SelectionFirst();
        last = messages.SelectionLast();
        if (last >= messages.RowCount()) last = messages.RowCount() - 1;
        // The range counts both ends, so the limit keeps the first lines and drops those past it.
        if (last - first + 1 > DEBUG_CLIPBOARD_MAX_LINES) last = first + DEBUG_CLIPBOARD_MAX_LINES - 1;
    }
    std::string text;
    for (int32_t i = first; i <= last; ++i) text += lines[size_t(i)] + "\n";
    return text;
}

int32_t Debug_CountOpenWindows() { return s_form != nullptr ? s_form->CountOpenWindows() : 0; }

void DebugForm_CreateHook() { DebugForm::Create(); }

void DebugForm_CloseHook() { DebugForm::Close(); }

void DebugForm_UpdateHook() {
    if (DebugForm* form = DebugForm::Get()) form->Update();
    // Runs after the update so that the view gets this frame's texts, and is called with null when
    // no form is open.
    DebugView_Present(DebugForm::Get());
}
