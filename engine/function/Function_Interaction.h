// The keyboard, mouse and joystick builtins of the interaction group. The
// keyboard and mouse ones read the game-side input state, so every builtin
// of a step sees the same state; the joystick ones ask the system at the
// call. Keys: 2 .. 255 one code, 0 no key (true when none qualifies), 1 any
// key. Buttons: 1 left, 2 right, 3 middle, 0 none, -1 any.
#pragma once

#include <cstdint>
#include <string>

#include "code/Code_Function.h"

struct FileDialogRequest;

struct Value;
struct Instance;

// Held now; also called by the compiled game code.
bool Keyboard_Check(int32_t key);
bool Keyboard_CheckPressed(int32_t key);
bool Keyboard_CheckReleased(int32_t key);
// result becomes real 1 or 0.
void Mouse_CheckButton(Value* result, int32_t button, int32_t device);
void Mouse_CheckButtonPressed(Value* result, int32_t button, int32_t device);
void Mouse_CheckButtonReleased(Value* result, int32_t button, int32_t device);
// The double-click setting; nothing on this platform reads it.
bool Mouse_DoubleClickEnabled();

#define INPUT_BUILTIN(name)                                                                         \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

INPUT_BUILTIN(F_KeyboardCheck);
INPUT_BUILTIN(F_KeyboardCheckPressed);
INPUT_BUILTIN(F_KeyboardCheckReleased);
INPUT_BUILTIN(F_KeyboardCheckDirect);
INPUT_BUILTIN(F_KeyboardClear);
INPUT_BUILTIN(F_KeyboardSetMap);
INPUT_BUILTIN(F_KeyboardGetMap);
INPUT_BUILTIN(F_KeyboardUnsetMap);
INPUT_BUILTIN(F_KeyboardKeyPress);
INPUT_BUILTIN(F_KeyboardKeyRelease);
INPUT_BUILTIN(F_KeyboardGetNumlock);
INPUT_BUILTIN(F_KeyboardSetNumlock);
INPUT_BUILTIN(F_KeyboardWait);
INPUT_BUILTIN(F_IOClear);
INPUT_BUILTIN(F_IOHandle);
INPUT_BUILTIN(F_MouseCheckButton);
INPUT_BUILTIN(F_MouseCheckButtonPressed);
INPUT_BUILTIN(F_MouseCheckButtonReleased);
INPUT_BUILTIN(F_MouseClear);
INPUT_BUILTIN(F_MouseWheelUp);
INPUT_BUILTIN(F_MouseWheelDown);
INPUT_BUILTIN(F_MouseWait);
INPUT_BUILTIN(F_DeviceMouseDbclickEnable);
INPUT_BUILTIN(F_JoystickExists);
INPUT_BUILTIN(F_JoystickName);
INPUT_BUILTIN(F_JoystickAxes);
INPUT_BUILTIN(F_JoystickButtons);
INPUT_BUILTIN(F_JoystickHasPov);
INPUT_BUILTIN(F_JoystickDirection);
INPUT_BUILTIN(F_JoystickCheckButton);
INPUT_BUILTIN(F_JoystickXpos);
INPUT_BUILTIN(F_JoystickYpos);
INPUT_BUILTIN(F_JoystickZpos);
INPUT_BUILTIN(F_JoystickRpos);
INPUT_BUILTIN(F_JoystickUpos);
INPUT_BUILTIN(F_JoystickVpos);
INPUT_BUILTIN(F_JoystickPov);

// The high-score builtins.
INPUT_BUILTIN(F_HighscoreShow);
INPUT_BUILTIN(F_HighscoreShowExt);
INPUT_BUILTIN(F_HighscoreSetBackground);
INPUT_BUILTIN(F_HighscoreSetBorder);
INPUT_BUILTIN(F_HighscoreSetFont);
INPUT_BUILTIN(F_HighscoreSetStrings);
INPUT_BUILTIN(F_HighscoreSetColors);
INPUT_BUILTIN(F_HighscoreClear);
INPUT_BUILTIN(F_HighscoreAdd);
INPUT_BUILTIN(F_HighscoreAddCurrent);
INPUT_BUILTIN(F_HighscoreValue);
INPUT_BUILTIN(F_HighscoreName);
INPUT_BUILTIN(F_DrawHighscore);

// The dialog builtins.
INPUT_BUILTIN(F_ShowMessage);
INPUT_BUILTIN(F_ShowMessageAsync);
INPUT_BUILTIN(F_ShowQuestion);
INPUT_BUILTIN(F_ShowQuestionAsync);
INPUT_BUILTIN(F_GetString);
INPUT_BUILTIN(F_GetInteger);
INPUT_BUILTIN(F_GetStringAsync);
INPUT_BUILTIN(F_GetIntegerAsync);
INPUT_BUILTIN(F_GetLoginAsync);
INPUT_BUILTIN(F_ShowError);

INPUT_BUILTIN(F_GetOpenFilename);
INPUT_BUILTIN(F_GetSaveFilename);
INPUT_BUILTIN(F_GetOpenFilenameExt);
INPUT_BUILTIN(F_GetSaveFilenameExt);

// The whole interaction group, in its registration order.
struct InteractionRow {
    const char* name;
    BuiltinHandler handler;
    int32_t argCount;
};
const InteractionRow* Interaction_Rows(int32_t* count);
// The dialog caption becomes the window caption, then the rows are registered.
void InitInteractionFunctions();

// The file-name dialogs: true with the path picked. The filter's "|"
// separated parts give (description, pattern) pairs; a save dialog adds the
// default extension to a name typed without one. A picked file that must
// exist and does not, or a save path whose folder is missing, is none.
void FileDialog_ParseFilter(const char* filter, bool save, FileDialogRequest* request);
bool FileDialog_Open(const char* filter, const char* name, const char* folder, const char* title, std::string* path);
bool FileDialog_Save(const char* filter, const char* name, const char* folder, const char* title, std::string* path);

// Shared by the two halves of the family.
namespace input_detail {
void SetReal(Value* result, double x);
void SetString(Value* result, const char* text);
// To the nearest integer, halves to even, clamped to 32 bits; NaN gives 0.
int32_t ToInt(double real);
// Argument i as an integer (halves to even); 0 when missing.
int32_t IntArg(int32_t argc, const Value* args, int32_t i);
double RealArg(int32_t argc, const Value* args, int32_t i);
} // namespace input_detail
