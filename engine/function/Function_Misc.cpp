/*
 * Lets game code raise events, read and write variables by name, and reach the debug output, the
 * process priority, the window and the clipboard. InitMiscFunctions enters each handler in the
 * function table under its script name and argument count, and also calls the registration of the
 * date builtins and, unless the steam option is set, of the external ones. The variable handlers
 * are thin: GetByName and SetByName turn the name into an id and the indexes into one element
 * index, then go to the global table or to self. Separately, Debug_EnableErrorHook points the
 * global check hook at Debug_CheckHook, which turns a failed check into an error report.
 */
#include "function/Function_Misc.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "function/Function_Date.h"
#include "function/Function_External.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_UTF8.h"
#include "io/IO_Window.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

using namespace math_detail;

// Starts as a function that does nothing, so a check can call the hook without a null test before
// Debug_EnableErrorHook has run.
PhysicsCheckHook g_PhysicsCheckHook = [](bool, const char16_t*) {};

#define MISC_BUILTIN(name)                                                                                   \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace {

// Counts a terminating NUL, so the report text itself holds at most 1023 bytes.
constexpr int32_t kCheckTextSize = 1024;
std::string s_checkTrailer;

// ---------------------------------------------------------------- events

MISC_BUILTIN(F_EventPerform) {
    PerformInstanceEvent(self, other, RoundArg(Arg(argc, args, 0).real), RoundArg(Arg(argc, args, 1).real));
}

// User events are numbered from 10 within EVENT_OTHER, so event_user(3) performs number 13.
MISC_BUILTIN(F_EventUser) { PerformInstanceEvent(self, other, EVENT_OTHER, RoundArg(Arg(argc, args, 0).real) + 10); }

// The first argument names the object whose event is run; the instance it runs on is still self.
MISC_BUILTIN(F_EventPerformObject) {
    if (self == nullptr) return;
    PerformEvent(self, other, RoundArg(Arg(argc, args, 0).real), RoundArg(Arg(argc, args, 1).real),
                 RoundArg(Arg(argc, args, 2).real));
}

// The current event as the parent of the running handler's object has it,
// found through the parent chain.
MISC_BUILTIN(F_EventInherited) {
    // Starts from the object whose handler is running, not from the object of self. A handler that
    // was itself reached by inheritance therefore goes on to the next parent up instead of finding
    // itself again.
    GameObject* object = Object_GetByIndex(g_CurrentEvent.object);
    if (object == nullptr || self == nullptr) return;
    // An object without a valid parent has nothing to inherit, and the call does nothing.
    if (Object_GetByIndex(object->m_parent) == nullptr) return;
    PerformEvent(self, other, object->m_parent, g_CurrentEvent.type, g_CurrentEvent.number);
}

// ---------------------------------------------------------------- variables by name

constexpr int32_t kIndexLimit = 32000;

// The element index of the arguments from first on (dimensions of them);
// false, after reporting, for an index out of range.
bool ElementIndex(int32_t argc, const Value* args, int32_t first, int32_t dimensions, int32_t* index) {
    // Unused dimensions stay 0 and pass the range tests. With no dimensions the index is 0.
    int32_t i = dimensions > 0 ? RoundArg(Arg(argc, args, first).real) : 0;
    int32_t j = dimensions > 1 ? RoundArg(Arg(argc, args, first + 1).real) : 0;
    // Each index is tested by itself before they are combined, because afterwards a column that is
    // too large would look like an element of a later row. index is written only on success.
    if (i >= kIndexLimit || j >= kIndexLimit) {
        Code_Error_Report("Array index >= 32000", false);
        return false;
    }
    // Below 0 would address another row's elements or the whole value.
    if (i < 0 || j < 0) {
        Code_Error_Report("Array index < 0", false);
        return false;
    }
    *index = dimensions > 1 ? i * ARRAY_ROW_STRIDE + j : i;
    return true;
}

int32_t IdOf(int32_t argc, const Value* args) {
    const char* name = TextOf(Arg(argc, args, 0));
    return Code_Variable_GetId(name != nullptr ? name : "");
}

// dimensions is how many index arguments follow the name: 0, 1 or 2. An index out of range returns
// before result is touched, so it keeps what the caller put there.
void GetByName(Value* result, int32_t argc, const Value* args, Instance* self, bool global, int32_t dimensions) {
    int32_t id = IdOf(argc, args);
    int32_t index = 0;
    if (!ElementIndex(argc, args, 1, dimensions, &index)) return;
    // Old contents are released and replaced by a plain real that holds no reference, so the
    // lookup below starts from a value that owns nothing. The arguments have been evaluated by
    // then.
    Value_Free(result);
    *result = Value{VALUE_REAL, nullptr, 0};
    bool read = global ? Variable_Global_Get(id, index, result) : Variable_GetValue(self, id, index, result);
    // A variable that is not there, or an element beyond its array, reads as 0.
    if (!read) SetReal(result, 0);
}

void SetByName(int32_t argc, Value* args, Instance* self, bool global, int32_t dimensions) {
    int32_t id = IdOf(argc, args);
    int32_t index = 0;
    // The value follows the name and the indexes. With two dimensions it is args[3], so at least
    // four arguments are needed, and a shorter call stores nothing.
    if (!ElementIndex(argc, args, 1, dimensions, &index) || argc < dimensions + 2) return;
    Value* value = &args[dimensions + 1];
    if (global) Variable_Global_Set(id, index, value);
    else Variable_SetValue(self, id, index, value);
}

MISC_BUILTIN(F_VariableGlobalExists) {
    int32_t id = IdOf(argc, args);
    SetReal(result, Variable_Globals != nullptr && Variable_Globals->Find(id) != nullptr ? 1 : 0);
}
// The number passed at the end of these calls must agree with the argument count in
// InitMiscFunctions: a getter takes the name and its indexes, a setter one more for the value.
MISC_BUILTIN(F_VariableGlobalGet) { GetByName(result, argc, args, self, true, 0); }
MISC_BUILTIN(F_VariableGlobalArrayGet) { GetByName(result, argc, args, self, true, 1); }
MISC_BUILTIN(F_VariableGlobalArray2Get) { GetByName(result, argc, args, self, true, 2); }
MISC_BUILTIN(F_VariableGlobalSet) { SetByName(argc, args, self, true, 0); }
MISC_BUILTIN(F_VariableGlobalArraySet) { SetByName(argc, args, self, true, 1); }
MISC_BUILTIN(F_VariableGlobalArray2Set) { SetByName(argc, args, self, true, 2); }

// Builtin variable names exist on every instance.
MISC_BUILTIN(F_VariableLocalExists) {
    int32_t id = IdOf(argc, args);
    // Ids below VARIABLE_ID_LIST answer 1 without looking at self, even when it is null. For the
    // others each pointer is tested before the next is followed.
    bool exists = id < VARIABLE_ID_LIST || (self != nullptr && self->cold->variables != nullptr && self->cold->variables->Find(id));
    SetReal(result, exists ? 1 : 0);
}
MISC_BUILTIN(F_VariableLocalGet) { GetByName(result, argc, args, self, false, 0); }
MISC_BUILTIN(F_VariableLocalArrayGet) { GetByName(result, argc, args, self, false, 1); }
MISC_BUILTIN(F_VariableLocalArray2Get) { GetByName(result, argc, args, self, false, 2); }
MISC_BUILTIN(F_VariableLocalSet) { SetByName(argc, args, self, false, 0); }
MISC_BUILTIN(F_VariableLocalArraySet) { SetByName(argc, args, self, false, 1); }
MISC_BUILTIN(F_VariableLocalArray2Set) { SetByName(argc, args, self, false, 2); }

// ---------------------------------------------------------------- debug, window, clipboard

MISC_BUILTIN(F_ShowDebugMessage) {
    const char* text = TextOf(Arg(argc, args, 0));
    // The text goes in as an argument and not as the format, so percent signs in it are printed as
    // they are.
    OutputConsole->Output("%s\n", text != nullptr ? text : "");
}

MISC_BUILTIN(F_ShowDebugOverlay) {
    if (argc != 1 || args[0].kind != VALUE_REAL) return;
    // Values above 0.5 count as true. Only the visible bit changes and the other overlay flags are
    // kept.
    if (args[0].real > 0.5) g_RunnerOptions.debugOverlayFlags |= DEBUG_OVERLAY_VISIBLE;
    else g_RunnerOptions.debugOverlayFlags &= ~DEBUG_OVERLAY_VISIBLE;
}

// Raising the priority needs privileges the game rarely has; the request
// then fails and everything goes on as before.
MISC_BUILTIN(F_SetProgramPriority) {
    // Process id 0 means the calling process.
    setpriority(PRIO_PROCESS, 0, Misc_PriorityNice(RoundArg(Arg(argc, args, 0).real)));
}

MISC_BUILTIN(F_SetApplicationTitle) {
    if (argc < 1 || !args[0].IsString()) return;
    HWND window = Window_GetHandle();
    if (window != nullptr) Win32_SetWindowText(window, args[0].Str() != nullptr ? args[0].Str() : "");
}

MISC_BUILTIN(F_ClipboardHasText) { SetReal(result, Win32_HasClipboardText() ? 1 : 0); }

MISC_BUILTIN(F_ClipboardGetText) {
    // Set first, so the script gets a string even when the clipboard holds no text.
    SetText(result, "");
    if (Win32_HasClipboardText()) SetText(result, Win32_GetClipboardText().c_str());
}

MISC_BUILTIN(F_ClipboardSetText) {
    const char* text = TextOf(Arg(argc, args, 0));
    Win32_SetClipboardText(text != nullptr ? text : "");
    if (text == nullptr || text[0] == '\0') SetReal(result, 0);
}

MISC_BUILTIN(F_WindowHandle) {
    // Scripts see the handle as a number. A real represents whole numbers exactly only up to 2 to
    // the 53rd power.
    SetReal(result, static_cast<double>(reinterpret_cast<uintptr_t>(Window_GetHandle())));
}

} // namespace

// Nice values run opposite to the script's scale: -20 is the most favoured and 19 the least.
// Priority 0 and anything outside -3 to 3 give the neutral 0.
int32_t Misc_PriorityNice(int32_t priority) {
    switch (priority) {
    case 3: return -20;      // real-time class, time-critical thread
    case 2: return -10 - 2;  // high class, highest thread
    case 1: return -1;       // normal class, above normal
    case -1: return 1;       // normal class, below normal
    case -2: return 2;       // normal class, lowest
    case -3: return 19;      // idle class, idle thread
    default: return 0;
    }
}

// Replaces the hook for the whole program; checks that fail from then on are reported.
void Debug_EnableErrorHook() {
    g_PhysicsCheckHook = Debug_CheckHook;
    s_checkTrailer.clear();
}

void Debug_CheckHook(bool holds, const char16_t* condition) {
    if (holds) return;
    std::string text;
    char unit[4];
    // Each 16-bit unit is encoded by itself and needs at most three bytes. A null condition leaves
    // the text empty, and the report is still made.
    for (const char16_t* p = condition; p != nullptr && *p != 0; ++p) {
        char* cursor = unit;
        UTF8_EncodeChar(&cursor, static_cast<uint16_t>(*p));
        text.append(unit, static_cast<size_t>(cursor - unit));
    }
    text += ' ';
    text += s_checkTrailer;
    // The limit counts bytes after encoding and includes the space and the trailer.
    if (text.size() > kCheckTextSize - 1) text.resize(kCheckTextSize - 1);
    Code_Error_Report(text.c_str(), false);
}

void InitMiscFunctions() {
    Code_Function_Add("event_inherited", F_EventInherited, 0);
    Code_Function_Add("event_perform", F_EventPerform, 2);
    Code_Function_Add("event_user", F_EventUser, 1);
    Code_Function_Add("event_perform_object", F_EventPerformObject, 3);
    // With the steam option set, the external builtins are not registered at all, so the option
    // has to be settled before this runs.
    if (!g_RunnerOptions.steam) AddExternalFunctions();
    Code_Function_Add("window_handle", F_WindowHandle, 0);
    Code_Function_Add("show_debug_message", F_ShowDebugMessage, 1);
    Code_Function_Add("show_debug_overlay", F_ShowDebugOverlay, 1);
    Code_Function_Add("set_program_priority", F_SetProgramPriority, 1);
    Code_Function_Add("set_application_title", F_SetApplicationTitle, 1);
    Code_Function_Add("variable_global_exists", F_VariableGlobalExists, 1);
    Code_Function_Add("variable_global_get", F_VariableGlobalGet, 1);
    Code_Function_Add("variable_global_array_get", F_VariableGlobalArrayGet, 2);
    Code_Function_Add("variable_global_array2_get", F_VariableGlobalArray2Get, 3);
    Code_Function_Add("variable_global_set", F_VariableGlobalSet, 2);
    Code_Function_Add("variable_global_array_set", F_VariableGlobalArraySet, 3);
    Code_Function_Add("variable_global_array2_set", F_VariableGlobalArray2Set, 4);
    Code_Function_Add("variable_local_exists", F_VariableLocalExists, 1);
    Code_Function_Add("variable_local_get", F_VariableLocalGet, 1);
    Code_Function_Add("variable_local_array_get", F_VariableLocalArrayGet, 2);
    Code_Function_Add("variable_local_array2_get", F_VariableLocalArray2Get, 3);
    Code_Function_Add("variable_local_set", F_VariableLocalSet, 2);
    Code_Function_Add("variable_local_array_set", F_VariableLocalArraySet, 3);
    Code_Function_Add("variable_local_array2_set", F_VariableLocalArray2Set, 4);
    Code_Function_Add("clipboard_has_text", F_ClipboardHasText, 0);
    Code_Function_Add("clipboard_set_text", F_ClipboardSetText, 1);
    Code_Function_Add("clipboard_get_text", F_ClipboardGetText, 0);
    InitDateFunctions();
}
