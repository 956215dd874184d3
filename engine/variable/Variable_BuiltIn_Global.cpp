// The variables that belong to no instance: script arguments, the run
// state, the current room with its layers and views, input, score, lives and
// health, the clock and the last error.
#include <cstring>
#include <ctime>
#include <utility>
#include <string>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "io/IO_Main.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_RoomOrder.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_BuiltIn_Internal.h"

namespace {
constexpr int32_t EVENT_OTHER = 7;
constexpr int32_t EVENT_OTHER_NO_MORE_LIVES = 6;
constexpr int32_t EVENT_OTHER_NO_MORE_HEALTH = 9;
constexpr int32_t NOONE = -4;

// Rounds the double directly, without the detour through single precision; halves go to even, so
// assigning 2.5 to score stores 2. NaN and values beyond 32 bits become INT32_MIN.
int32_t RealInt(const Value* in) { return BuiltIn_RealToInt(in->real); }
// True when the rounded value is at least 1: 0.5 rounds to 0 and counts as off, 0.51 rounds to 1
// and counts as on, and negative values are off.
bool FlagHalf(const Value* in) { return BuiltIn_RealToInt(in->real) >= 1; }
Room* Current() { return Run_CurrentRoom(); }

// Makes a getter that ignores the instance and the index. The expression is evaluated anew at each
// read, so the result follows the live engine state.
#define GET(name, expr)                                  \
    bool GV_##name(Instance*, int32_t, Value* out) {     \
        BuiltIn_SetReal(out, double(expr));              \
        return true;                                     \
    }
// The statement sees the assigned value as in. It must not contain a comma outside parentheses,
// because the preprocessor would take that as another macro argument.
#define SET(name, stmt)                                  \
    bool SV_##name(Instance*, int32_t, Value* in) {      \
        stmt;                                            \
        return true;                                     \
    }
// A null text is allowed here: BuiltIn_SetText turns it into the empty string, which is how a room
// without a caption reads.
#define TEXT_GET(name, expr)                             \
    bool GV_##name(Instance*, int32_t, Value* out) {     \
        BuiltIn_SetText(out, expr);                      \
        return true;                                     \
    }

// ---- arguments

GET(ArgumentRelative, Argument_Relative ? 1 : 0)

bool GV_Argument(Instance*, int32_t index, Value* out) {
    // Argument_Count is how many arguments the script received, ARGUMENT_COUNT the size of the
    // array; both limits apply. With two arguments passed, index 1 is read and index 2 is an
    // error.
    if (index < 0 || index >= Argument_Count || index >= ARGUMENT_COUNT) {
        static const char kMessage[] = "illegal access of argument, argument is not provided to script";
        // A debugger watch only learns of the error; the game goes on.
        if (g_ErrorsSuppressed) {
            // g_LastCompileError owns its text, so the old one is released and the literal is
            // copied instead of being pointed to.
            MEM_FREE(g_LastCompileError);
            g_LastCompileError = Code_CopyText(kMessage);
            g_CompileErrorPending = 1;
        } else {
            Code_Error_Report(kMessage, true);
        }
        // If the error report returns, the read still counts as handled and yields 0, so out is
        // never left with its earlier content.
        BuiltIn_SetReal(out, 0);
        return true;
    }
    Value_Free(out);
    Value_Copy(out, &Argument[index]);
    return true;
}
bool SV_Argument(Instance*, int32_t index, Value* in) {
    // Unlike the getter, a write does not look at Argument_Count, so a slot the script was not
    // given can be filled. An index outside the array lands in argument 0.
    Value& slot = Argument[index >= 0 && index < ARGUMENT_COUNT ? index : 0];
    // The temporary starts as a plain real, so Value_Copy gets a valid destination rather than
    // stray bytes.
    Value copy{VALUE_REAL, nullptr, 0};
    Value_Copy(&copy, in); // in may be the slot itself
    Value_Free(&slot);
    // A plain struct assignment hands whatever the copy holds to the slot. The copy must not be
    // freed afterwards, or the slot would point at released memory.
    slot = copy;
    return true;
}

// Serves argument0, argument1 and so on, with N fixed at compile time. The index selects an
// element inside that argument, not another argument, and Argument_Count is not consulted.
template <int N>
bool GV_ArgumentN(Instance*, int32_t index, Value* out) {
    // Gives out a valid number before the element lookup, in case the lookup leaves it alone.
    BuiltIn_SetReal(out, 0);
    Value_GetArrayElement(out, &Argument[N], index);
    return true;
}
// The write counterpart: it stores one element into Argument[N] at the index, where SV_Argument
// replaces a whole slot.
template <int N>
bool SV_ArgumentN(Instance*, int32_t index, Value* in) {
    Value_SetArrayElement(&Argument[N], in, index);
    return true;
}

GET(ArgumentCount, Argument_Count)
GET(DebugMode, (g_GameHeader.debuggerDisabled & 1) == 0 ? 1 : 0)

// ---- run state

GET(Room, g_RunState.room)
SET(Room, Command_RoomGoto(RealInt(in)))
GET(RoomFirst, RoomOrder_First())
GET(RoomLast, RoomOrder_Last())
GET(TransitionKind, g_RunState.transitionKind)
bool SV_TransitionKind(Instance*, int32_t, Value*) {
    DebugConsole->Output("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
                         "SV_TransitionKind() .\n");
    // The assigned value is not looked at, so transition_kind reads 0 after any write, whatever
    // the game asked for.
    g_RunState.transitionKind = 0;
    return true;
}
// The setter keeps the step count at 1 or more: 0, negative numbers and NaN (which rounds to
// INT32_MIN) are all stored as 1.
GET(TransitionSteps, g_RunState.transitionSteps)
SET(TransitionSteps, { int32_t v = RealInt(in); g_RunState.transitionSteps = v > 0 ? v : 1; })
GET(Score, g_RunState.score)
SET(Score, g_RunState.score = RealInt(in))
GET(Lives, g_RunState.lives)
bool SV_Lives(Instance*, int32_t, Value* in) {
    // The old count is needed to tell a crossing from a value that was already at or below zero.
    int32_t old = g_RunState.lives;
    g_RunState.lives = RealInt(in);
    // Fires on the step from positive to zero or less: 1 to 0 raises the event, 3 to 2 and 0 to -1
    // do not. The new count is stored first, so handlers that read lives see it, and a handler may
    // raise it again.
    if (old > 0 && g_RunState.lives <= 0) g_CommandEventHooks.performEventAll(EVENT_OTHER, EVENT_OTHER_NO_MORE_LIVES);
    return true;
}
GET(Health, g_RunState.health)
bool SV_Health(Instance*, int32_t, Value* in) {
    double old = g_RunState.health;
    // Health is stored unrounded, unlike lives: going from 1 to 0.4 raises no event, while the
    // same write to lives would round to 0 and raise one.
    g_RunState.health = in->real;
    if (old > 0 && g_RunState.health <= 0) g_CommandEventHooks.performEventAll(EVENT_OTHER, EVENT_OTHER_NO_MORE_HEALTH);
    return true;
}
GET(GameId, g_GameHeader.gameId)
TEXT_GET(GameGuid, "")
TEXT_GET(WorkingDirectory, Variable_WorkingDirectory())
TEXT_GET(TempDirectory, g_BuiltInVariableHooks.tempDirectory())
TEXT_GET(ProgramDirectory, g_BuiltInVariableHooks.programDirectory())
GET(InstanceCount, Current() != nullptr ? Current()->active.count : 0)
bool GV_InstanceId(Instance*, int32_t index, Value* out) {
    // Stays the answer when there is no room or the index is outside 0 to count - 1.
    int32_t id = NOONE;
    if (Current() != nullptr && index >= 0 && index < Current()->active.count) {
        Instance* inst = Current()->active.head;
        // The active instances form a linked list, so index i costs i steps from the head; a loop
        // over all indices grows with the square of the count. The null test ends the walk if the
        // list is shorter than its count.
        for (int32_t i = 0; i < index && inst != nullptr; ++i) inst = inst->next;
        if (inst != nullptr) id = inst->id;
    }
    BuiltIn_SetReal(out, id);
    return true;
}

// ---- the current room

#define ROOM_GET(name, expr) GET(name, Current() != nullptr ? double(Current()->expr) : 0.0)
// The statement reaches the current room as r. Without a room the assignment is dropped and still
// reported as handled, matching ROOM_GET, which then reads 0.
#define ROOM_SET(name, stmt) SET(name, if (Current() != nullptr) { Room* r = Current(); stmt; })

ROOM_GET(RoomWidth, width)
ROOM_GET(RoomHeight, height)
TEXT_GET(RoomCaption, Current() != nullptr ? Current()->caption : nullptr)
bool SV_RoomCaption(Instance*, int32_t, Value* in) {
    Room* r = Current();
    if (r == nullptr) return true;
    const char* text = BuiltIn_TextOf(in);
    // A value that is not a string removes the caption, which then reads back as the empty string.
    if (text == nullptr) {
        if (r->caption != nullptr) MEM_FREE(r->caption);
        r->caption = nullptr;
        return true;
    }
    size_t n = std::strlen(text) + 1;
    // Here n already includes the terminator, so a block of exactly n bytes is large enough.
    // memmove is used because the text may be this very buffer.
    if (r->caption != nullptr && MemoryManager::GetSize(r->caption) >= n) {
        std::memmove(r->caption, text, n);
        return true;
    }
    char* block = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(block, text, n);
    // The old caption is released after the copy, since the text may point into it.
    if (r->caption != nullptr) MEM_FREE(r->caption);
    r->caption = block;
    return true;
}
ROOM_GET(RoomSpeed, speed)
bool SV_RoomSpeed(Instance*, int32_t, Value* in) {
    int32_t v = RealInt(in);
    // The test works on the rounded value: 0.5 becomes 0 and is refused, 0.6 becomes 1 and is
    // accepted. A refused write leaves the room's speed as it was.
    if (v < 1) {
        Code_Error_Report("Trying to set the room speed to a value <= 0.", false);
        return true;
    }
    if (Current() != nullptr) Current()->speed = v;
    return true;
}
// Flags in this group are normalised to 0 or 1 on reading and writing. The background colour
// passes through a signed conversion first, so a number above 2147483647 does not survive; it
// becomes INT32_MIN before the cast to unsigned.
ROOM_GET(RoomPersistent, persistent ? 1 : 0)
ROOM_SET(RoomPersistent, r->persistent = FlagHalf(in) ? 1 : 0)
ROOM_GET(BackgroundColor, colour)
ROOM_SET(BackgroundColor, r->colour = static_cast<uint32_t>(RealInt(in)))
ROOM_GET(BackgroundShowcolor, showColour ? 1 : 0)
ROOM_SET(BackgroundShowcolor, r->showColour = FlagHalf(in) ? 1 : 0)

int32_t Layer(int32_t index) { return index >= 0 && index < ROOM_BACKGROUND_COUNT ? index : 0; }
// Like Layer, sends an index outside the array to element 0 instead of reporting it. A write with
// a wrong index therefore changes view 0, or background layer 0.
int32_t ViewOf(int32_t index) { return index >= 0 && index < ROOM_VIEW_COUNT ? index : 0; }

// Array variables of a layer (background) or a view of the current room.
#define ARRAY_VAR(name, member, Pick, field, getExpr, setExpr)                             \
    bool GV_##name(Instance*, int32_t index, Value* out) {                                 \
        Room* r = Current();                                                               \
        if (r == nullptr) {                                                                \
            BuiltIn_SetReal(out, 0);                                                       \
            return true;                                                                   \
        }                                                                                  \
        auto& item = r->member[Pick(index)];                                               \
        BuiltIn_SetReal(out, double(getExpr));                                             \
        return true;                                                                       \
    }                                                                                      \
    bool SV_##name(Instance*, int32_t index, Value* in) {                                  \
        if (Current() != nullptr) Current()->member[Pick(index)].field = setExpr;          \
        return true;                                                                       \
    }
// In these shorthands the read expression sees the chosen element as item, and the write
// expression sees the assigned value as in.
#define LAYER_FLAG(name, field) ARRAY_VAR(name, backgrounds, Layer, field, item.field ? 1 : 0, FlagHalf(in) ? 1 : 0)
// Storage in single precision shows on reading: 0.1 comes back as about 0.1000000015.
#define LAYER_SINGLE(name, field) ARRAY_VAR(name, backgrounds, Layer, field, item.field, static_cast<float>(in->real))
// Whole numbers with halves to even: 10.5 is stored as 10 and 11.5 as 12.
#define VIEW_INT(name, field) ARRAY_VAR(name, views, ViewOf, field, item.field, RealInt(in))

// background_blend, at the end of this group, is stored unsigned and read back signed: -1 is kept
// as 4294967295 and reads as -1 again. The index is rounded to a whole number, while position,
// scale, speed and alpha stay single precision.
LAYER_FLAG(BackgroundVisible, visible)
LAYER_FLAG(BackgroundForeground, foreground)
LAYER_FLAG(BackgroundHtiled, htiled)
LAYER_FLAG(BackgroundVtiled, vtiled)
ARRAY_VAR(BackgroundIndex, backgrounds, Layer, index, item.index, RealInt(in))
LAYER_SINGLE(BackgroundX, x)
LAYER_SINGLE(BackgroundY, y)
LAYER_SINGLE(BackgroundXscale, xscale)
LAYER_SINGLE(BackgroundYscale, yscale)
LAYER_SINGLE(BackgroundHspeed, hspeed)
LAYER_SINGLE(BackgroundVspeed, vspeed)
LAYER_SINGLE(BackgroundAlpha, alpha)
ARRAY_VAR(BackgroundBlend, backgrounds, Layer, blend, static_cast<int32_t>(item.blend),
          static_cast<uint32_t>(RealInt(in)))

// Size of the layer's background image; 0 when it does not exist.
double LayerImageSize(int32_t index, bool height) {
    int32_t w = 0, h = 0;
    Room* r = Current();
    // This hook may be unset, so it is tested before the call; the entries of
    // g_BuiltInVariableHooks have defaults and are called directly.
    if (r == nullptr || g_RoomHooks.backgroundSize == nullptr) return 0;
    // The hook is asked about the background the layer shows, not about the layer's own number.
    if (!g_RoomHooks.backgroundSize(r->backgrounds[Layer(index)].index, &w, &h)) return 0;
    return height ? h : w;
}
// The image's size as the hook gives it; the layer's xscale and yscale are not applied.
bool GV_BackgroundWidth(Instance*, int32_t index, Value* out) {
    BuiltIn_SetReal(out, LayerImageSize(index, false));
    return true;
}
bool GV_BackgroundHeight(Instance*, int32_t index, Value* out) {
    BuiltIn_SetReal(out, LayerImageSize(index, true));
    return true;
}

// view_enabled is one switch for the whole room, while view_visible belongs to a single view. The
// remaining view fields are whole numbers, apart from the angle, which keeps a single-precision
// fraction.
ROOM_GET(ViewEnabled, viewsEnabled ? 1 : 0)
ROOM_SET(ViewEnabled, r->viewsEnabled = FlagHalf(in) ? 1 : 0)
GET(ViewCurrent, g_RunState.viewCurrent)
ARRAY_VAR(ViewVisible, views, ViewOf, visible, item.visible ? 1 : 0, FlagHalf(in) ? 1 : 0)
VIEW_INT(ViewXview, xview)
VIEW_INT(ViewYview, yview)
VIEW_INT(ViewWview, wview)
VIEW_INT(ViewHview, hview)
VIEW_INT(ViewXport, xport)
VIEW_INT(ViewYport, yport)
VIEW_INT(ViewWport, wport)
VIEW_INT(ViewHport, hport)
VIEW_INT(ViewHborder, hborder)
VIEW_INT(ViewVborder, vborder)
VIEW_INT(ViewHspeed, hspeed)
VIEW_INT(ViewVspeed, vspeed)
VIEW_INT(ViewObject, object)
VIEW_INT(ViewSurfaceId, surfaceId)
ARRAY_VAR(ViewAngle, views, ViewOf, angle, item.angle, static_cast<float>(in->real))

// ---- input

bool GV_MouseX(Instance*, int32_t, Value* out) {
    // The hook delivers both coordinates at once and the unused one is dropped. Starting from 0
    // gives a defined result even if a hook writes nothing.
    double x = 0, y = 0;
    g_BuiltInVariableHooks.mouseRoom(&x, &y);
    BuiltIn_SetReal(out, x);
    return true;
}
bool GV_MouseY(Instance*, int32_t, Value* out) {
    double x = 0, y = 0;
    g_BuiltInVariableHooks.mouseRoom(&x, &y);
    BuiltIn_SetReal(out, y);
    return true;
}
GET(MouseButton, IO_GetCurrentButton(0))
SET(MouseButton, IO_SetCurrentButton(RealInt(in), 0))
GET(MouseLastbutton, IO_GetLastButton(0))
SET(MouseLastbutton, IO_SetLastButton(RealInt(in), 0))
GET(KeyboardKey, IO_GetCurrentKey())
SET(KeyboardKey, IO_SetCurrentKey(RealInt(in)))
GET(KeyboardLastkey, IO_GetLastKey())
SET(KeyboardLastkey, IO_SetLastKey(RealInt(in)))

// The first character of UTF-8 text as one UTF-16 unit (characters beyond
// it keep their low 16 bits, as the input state holds only one unit).
uint16_t FirstCharacter(const unsigned char* s) {
    uint32_t c = s[0];
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) falls through to 0 and is taken as it is.
    int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Strips the length marker: for C3 A9 the mask is 0x1F and leaves 3, and the loop then makes
    // (3 << 6) | 0x29 = 0xE9.
    if (more > 0) c &= 0x3Fu >> more;
    // Stops at the first byte that is not a continuation, which includes the terminator, so a
    // truncated character never leads past the end of the text.
    for (int i = 1; i <= more && (s[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (s[i] & 0x3F);
    // U+1F600 keeps just 0xF600.
    return static_cast<uint16_t>(c);
}
// The buffer needs four bytes: up to three for the character, and the terminator. Values must fit
// 16 bits, as there is no four-byte form. 0x20AC is written as E2 82 AC, and 0 gives an empty
// string.
void EncodeUtf8(uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        out[1] = 0;
    } else if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        out[2] = 0;
    } else {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        out[3] = 0;
    }
}
bool GV_KeyboardLastchar(Instance*, int32_t, Value* out) {
    char text[4];
    EncodeUtf8(IO_GetLastChar(), text);
    BuiltIn_SetText(out, text);
    return true;
}
bool SV_KeyboardLastchar(Instance*, int32_t, Value* in) {
    const char* text = BuiltIn_TextOf(in);
    // An empty string or a value that is not a string is ignored, so the last character cannot be
    // cleared this way.
    if (text != nullptr && *text != 0) IO_SetLastChar(FirstCharacter(reinterpret_cast<const unsigned char*>(text)));
    return true;
}
TEXT_GET(KeyboardString, IO_GetKeyboardString())
bool SV_KeyboardString(Instance*, int32_t, Value* in) {
    const char* text = BuiltIn_TextOf(in);
    // Here, by contrast, a value that is not a string empties the keyboard string.
    IO_SetKeyboardString(text != nullptr ? text : "");
    return true;
}
// Of the three show_ setters below, show_score alone also sets captionShown, and it does so even
// when the score is being switched off.
GET(CursorSprite, g_RunState.cursorSprite)
SET(CursorSprite, g_RunState.cursorSprite = RealInt(in))
GET(ShowScore, g_RunState.showScore ? 1 : 0)
SET(ShowScore, { g_RunState.showScore = FlagHalf(in); g_RunState.captionShown = true; })
GET(ShowLives, g_RunState.showLives ? 1 : 0)
SET(ShowLives, g_RunState.showLives = FlagHalf(in))
GET(ShowHealth, g_RunState.showHealth ? 1 : 0)
SET(ShowHealth, g_RunState.showHealth = FlagHalf(in))
TEXT_GET(CaptionScore, g_RunState.captionScore)
SET(CaptionScore, Run_State_SetText(&g_RunState.captionScore, BuiltIn_TextOf(in)))
TEXT_GET(CaptionLives, g_RunState.captionLives)
SET(CaptionLives, Run_State_SetText(&g_RunState.captionLives, BuiltIn_TextOf(in)))
TEXT_GET(CaptionHealth, g_RunState.captionHealth)
SET(CaptionHealth, Run_State_SetText(&g_RunState.captionHealth, BuiltIn_TextOf(in)))

// ---- clock, events and errors

GET(Fps, g_RunState.fps)
GET(FpsReal, g_RunState.frameTime > 0 ? 1000000.0 / double(g_RunState.frameTime) : 0.0)
GET(CurrentTime, Timing_GetMicroseconds() / 1000)

std::tm Now() {
    // The clock is asked at each read, so a script reading hour and minute one after the other can
    // straddle a change: 10 from 10:59, then 0 from 11:00.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}
// The C library counts years from 1900 and months from 0, hence the offsets: 124 reads as 2024 and
// January as 1. The weekday stays as it is, with Sunday as 0.
GET(CurrentYear, Now().tm_year + 1900)
GET(CurrentMonth, Now().tm_mon + 1)
GET(CurrentDay, Now().tm_mday)
GET(CurrentWeekday, Now().tm_wday)
GET(CurrentHour, Now().tm_hour)
GET(CurrentMinute, Now().tm_min)
GET(CurrentSecond, Now().tm_sec)

GET(EventType, g_RunState.eventType)
GET(EventNumber, g_RunState.eventNumber)
GET(EventObject, g_RunState.eventObject)
GET(EventAction, g_RunState.eventAction)
GET(SecureMode, 0)
GET(ErrorOccurred, g_ErrorOccurred ? 1 : 0)
SET(ErrorOccurred, g_ErrorOccurred = in->real >= 0.5 ? 1 : 0)
TEXT_GET(ErrorLast, g_LastErrorText)
bool SV_ErrorLast(Instance*, int32_t, Value* in) {
    const char* text = BuiltIn_TextOf(in);
    // A value that is not a string drops the stored error text; error_last then reads as the empty
    // string.
    if (text == nullptr) {
        if (g_LastErrorText != nullptr) MEM_FREE(g_LastErrorText);
        g_LastErrorText = nullptr;
        return true;
    }
    size_t n = std::strlen(text) + 1;
    if (g_LastErrorText == nullptr || MemoryManager::GetSize(g_LastErrorText) < n) {
        char* block = static_cast<char*>(MEM_ALLOC(n, false));
        std::memcpy(block, text, n);
        // Released after the copy, because the new text may point into the old block.
        if (g_LastErrorText != nullptr) MEM_FREE(g_LastErrorText);
        g_LastErrorText = block;
    } else {
        std::memmove(g_LastErrorText, text, n);
    }
    return true;
}

template <int... N>
void AddArgumentN(std::integer_sequence<int, N...>) {
    (Variable_AddBuiltIn(("argument" + std::to_string(N)).c_str(), GV_ArgumentN<N>, SV_ArgumentN<N>, true), ...);
}
} // namespace

// Pastes the accessor names together, so a variable whose getter or setter is not defined fails to
// compile.
#define RW(text, name) Variable_AddBuiltIn(text, GV_##name, SV_##name, true)
#define RO(text, name) Variable_AddBuiltIn(text, GV_##name, nullptr, false)

// Runs after the instance list, in a fixed order; inserting a name in the middle would shift the
// rows behind it.
void InitGlobalVariables() {
    RO("argument_relative", ArgumentRelative);
    RW("argument", Argument);
    // Expands to one registration per argument in rising order: argument0, argument1 and onwards.
    // The names are built in temporary strings, so the table has to keep its own copies.
    AddArgumentN(std::make_integer_sequence<int, ARGUMENT_COUNT>{});
    RO("argument_count", ArgumentCount);
    RO("debug_mode", DebugMode);
    RW("room", Room);
    RO("room_first", RoomFirst);
    RO("room_last", RoomLast);
    RW("transition_kind", TransitionKind);
    RW("transition_steps", TransitionSteps);
    RW("score", Score);
    RW("lives", Lives);
    RW("health", Health);
    RO("game_id", GameId);
    RO("game_guid", GameGuid);
    RO("working_directory", WorkingDirectory);
    RO("temp_directory", TempDirectory);
    RO("program_directory", ProgramDirectory);
    RO("instance_count", InstanceCount);
    // Indexed from 0 to instance_count - 1; other indices read as noone (-4).
    RO("instance_id", InstanceId);

    RO("room_width", RoomWidth);
    RO("room_height", RoomHeight);
    RW("room_caption", RoomCaption);
    RW("room_speed", RoomSpeed);
    RW("room_persistent", RoomPersistent);
    RW("background_color", BackgroundColor);
    RW("background_showcolor", BackgroundShowcolor);
    RW("background_visible", BackgroundVisible);
    RW("background_foreground", BackgroundForeground);
    RW("background_htiled", BackgroundHtiled);
    RW("background_vtiled", BackgroundVtiled);
    RW("background_index", BackgroundIndex);
    RW("background_x", BackgroundX);
    RW("background_y", BackgroundY);
    RW("background_xscale", BackgroundXscale);
    RW("background_yscale", BackgroundYscale);
    RW("background_hspeed", BackgroundHspeed);
    RW("background_vspeed", BackgroundVspeed);
    RW("background_alpha", BackgroundAlpha);
    RO("background_width", BackgroundWidth);
    RO("background_height", BackgroundHeight);
    RW("background_blend", BackgroundBlend);
    RW("view_enabled", ViewEnabled);
    RO("view_current", ViewCurrent);
    RW("view_visible", ViewVisible);
    RW("view_xview", ViewXview);
    RW("view_yview", ViewYview);
    RW("view_wview", ViewWview);
    RW("view_hview", ViewHview);
    RW("view_xport", ViewXport);
    RW("view_yport", ViewYport);
    RW("view_wport", ViewWport);
    RW("view_hport", ViewHport);
    RW("view_hborder", ViewHborder);
    RW("view_vborder", ViewVborder);
    RW("view_hspeed", ViewHspeed);
    RW("view_vspeed", ViewVspeed);
    RW("view_object", ViewObject);
    RW("view_surface_id", ViewSurfaceId);
    RW("view_angle", ViewAngle);

    RO("mouse_x", MouseX);
    RO("mouse_y", MouseY);
    RW("mouse_button", MouseButton);
    RW("mouse_lastbutton", MouseLastbutton);
    RW("keyboard_key", KeyboardKey);
    RW("keyboard_lastkey", KeyboardLastkey);
    RW("keyboard_lastchar", KeyboardLastchar);
    RW("keyboard_string", KeyboardString);
    RW("cursor_sprite", CursorSprite);
    RW("show_score", ShowScore);
    RW("show_lives", ShowLives);
    RW("show_health", ShowHealth);
    RW("caption_score", CaptionScore);
    RW("caption_lives", CaptionLives);
    RW("caption_health", CaptionHealth);
    RO("fps", Fps);
    // Derived from the frame time in microseconds: 20000 gives 50. A frame time of 0 reads as 0
    // instead of dividing by it.
    RO("fps_real", FpsReal);
    // In milliseconds: 2500000 microseconds read as 2500.
    RO("current_time", CurrentTime);
    RO("current_year", CurrentYear);
    RO("current_month", CurrentMonth);
    RO("current_day", CurrentDay);
    RO("current_weekday", CurrentWeekday);
    RO("current_hour", CurrentHour);
    RO("current_minute", CurrentMinute);
    RO("current_second", CurrentSecond);
    RO("event_type", EventType);
    RO("event_number", EventNumber);
    RO("event_object", EventObject);
    RO("event_action", EventAction);
    RO("secure_mode", SecureMode);
    // The setter compares with 0.5 without rounding, so exactly 0.5 switches this on, whereas the
    // FlagHalf variables treat 0.5 as off.
    RW("error_occurred", ErrorOccurred);
    RW("error_last", ErrorLast);

    // Called without a null test, so a replaced hook table must fill this entry too. Rows it adds
    // come after the ones above.
    g_BuiltInVariableHooks.registerOSVariables();
}
