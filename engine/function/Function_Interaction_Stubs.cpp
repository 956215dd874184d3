// The interaction builtins this platform does not provide (splash screens,
// styled messages, menus, colour and folder pickers), the file-name dialogs
// and the registration of the whole group.
#include <unistd.h>

#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Interaction.h"
#include "io/IO_Main.h"
#include "io/LoadSave.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "support/InputQuery.h"

using namespace input_detail;

namespace {

// The line goes in as an argument, not as the format, so a percent sign in it would print as it
// stands.
void Say(const char* line) { DebugConsole->Output("%s", line); }

bool AllStrings(int32_t argc, const Value* args, int32_t expected) {
    // The count must match exactly; extra arguments fail just as missing ones do.
    if (argc != expected) return false;
    for (int32_t i = 0; i < argc; ++i) {
        if (args[i].kind != VALUE_STRING) return false;
    }
    return true;
}

// Unlike StringArg in the dialog half, a string without text stays null here, and the file dialog
// code handles null itself. The caller must have checked the index and the kind, as AllStrings
// does.
const char* Str(const Value* args, int32_t i) {
    return args[i].ref != nullptr ? static_cast<const char*>(args[i].ref) : nullptr;
}

// The name's last component has no extension: the default one is added.
std::string WithExtension(const std::string& path, const std::string& extension) {
    // The search starts after the last slash of either kind, so a dot in a folder name does not
    // count. With "txt", "/a.b/game" becomes "/a.b/game.txt", while "/a.b/game.dat" stays as it
    // is.
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    // Any dot in the last component counts as an extension, even a leading or trailing one.
    return dot == std::string::npos && !extension.empty() ? path + "." + extension : path;
}

void FileNameBuiltin(Value* result, int32_t argc, Value* args, int32_t expected, bool save) {
    // The empty string answers for wrong arguments and for a cancelled or refused pick; only a
    // picked path replaces it.
    SetString(result, "");
    if (AllStrings(argc, args, expected)) {
        std::string path;
        // The two-argument builtins have no folder or title, so null is passed and their arguments
        // beyond the second are not read.
        bool picked = save ? FileDialog_Save(Str(args, 0), Str(args, 1), expected == 4 ? Str(args, 2) : nullptr,
                                             expected == 4 ? Str(args, 3) : nullptr, &path)
                           : FileDialog_Open(Str(args, 0), Str(args, 1), expected == 4 ? Str(args, 2) : nullptr,
                                             expected == 4 ? Str(args, 3) : nullptr, &path);
        if (picked) {
            // The path is passed to the load/save code under the kind of dialog it came from,
            // before the game gets it.
            if (save) {
                LoadSave_AddSaveDialogPath(path.c_str());
            } else {
                LoadSave_AddOpenDialogPath(path.c_str());
            }
            SetString(result, path.c_str());
        }
    }
    // Runs on every way through, also when no dialog was opened.
    IO_Clear();
}

bool RunFileDialog(bool save, const char* filter, const char* name, const char* folder, const char* title,
                   std::string* path) {
    FileDialogRequest request;
    // Parsing sets the save flag, the filters and the default extension; the lines below fill in
    // the remaining fields.
    FileDialog_ParseFilter(filter, save, &request);
    // Null texts become empty ones, since a std::string must not be assigned a null pointer.
    request.defaultName = name != nullptr ? name : "";
    request.folder = folder != nullptr ? folder : "";
    request.title = title != nullptr ? title : "";
    // The two modes want opposite checks: opening needs an existing file, while saving needs an
    // existing folder and asks before it replaces a file.
    request.fileMustExist = !save;
    request.folderMustExist = save;
    request.confirmReplace = save;
    // Whatever folder the player browses to, the current one stays.
    std::string current = Kernel32_GetCurrentDirectory();
    std::string picked;
    // A provider that reports success with an empty path is treated like a cancel.
    bool ok = Dialog_GetProvider()->PickFile(request, &picked) && !picked.empty();
    // The conditions run from left to right, so the folder is changed only when the old one is
    // known and the dialog has moved away from it. A failure is logged and the pick still goes on.
    if (!current.empty() && Kernel32_GetCurrentDirectory() != current && chdir(current.c_str()) != 0) {
        DebugConsole->Output("Could not return to the folder %s\n", current.c_str());
    }
    if (!ok) return false;
    // Added before the full path is built, so the tests work on the name that the caller will get.
    if (save) picked = WithExtension(picked, request.defaultExtension);
    // This comes after the return to the old folder, because a relative path is resolved against
    // the current one.
    std::string full = Kernel32_GetFullPathName(picked.c_str());
    uint32_t attributes = Kernel32_GetFileAttributes(full.c_str());
    // The provider's answer is tested again here: a missing file or a folder is refused for
    // opening.
    if (!save && (attributes == FILE_ATTR_INVALID || (attributes & FILE_ATTR_DIRECTORY) != 0)) return false;
    if (save) {
        // The folder is what stands before the last slash: "/home/a/s.sav" gives "/home/a". For
        // "/s.sav" the slash is at 0 and the part before it would be empty, so the root is used.
        size_t slash = full.find_last_of('/');
        std::string parent = slash == std::string::npos || slash == 0 ? "/" : full.substr(0, slash);
        uint32_t folderAttributes = Kernel32_GetFileAttributes(parent.c_str());
        // The file itself may be missing when saving, but its parent must exist and be a folder.
        if (folderAttributes == FILE_ATTR_INVALID || (folderAttributes & FILE_ATTR_DIRECTORY) == 0) return false;
    }
    *path = picked;
    // The caller gets the path as picked, with any added extension, and not the absolute form used
    // for the tests. On each false return above, path is left untouched.
    return true;
}

} // namespace

// Splits the filter at its bars, pairs up the parts and, for a save, derives the default
// extension. "Text|*.txt|All|*.*" gives the pairs (Text, *.txt) and (All, *.*), and for a save the
// extension "txt".
void FileDialog_ParseFilter(const char* filter, bool save, FileDialogRequest* request) {
    request->save = save;
    // Cleared first, so a request that is used again keeps nothing from an earlier filter.
    request->filters.clear();
    request->defaultExtension.clear();
    // A null filter is valid and leaves the request with no filters and no default extension.
    if (filter == nullptr) return;
    std::string text = filter;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        // Empty parts are kept, as dropping one would shift every later description and pattern.
        // The last part runs to the end of the text, so even an empty filter gives one part.
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // A last part without a partner is dropped: "A|*.a|B" gives the single pair (A, *.a).
    for (size_t i = 0; i + 1 < parts.size(); i += 2) request->filters.emplace_back(parts[i], parts[i + 1]);
    // Without a bar there is no pattern to take an extension from.
    if (!save || parts.size() < 2) return;
    // The first "." after the first "|" starts the default extension; the
    // dialog takes at most three characters of it.
    for (size_t i = 1; i < parts.size(); ++i) {
        // The scan starts at the second part, so a dot in the first description is ignored. Later
        // descriptions are searched as well as patterns.
        size_t dot = parts[i].find('.');
        if (dot == std::string::npos) continue;
        // The cut to three characters comes before the search for a stop: "*.jpeg" gives "jpe",
        // and "*.c;*.h" gives "c;*" and then "c". A dot at the very end gives an empty extension.
        std::string extension = parts[i].substr(dot + 1, 3);
        size_t stop = extension.find_first_of(";*?");
        // When no stop character is found, stop is npos and the whole piece is kept.
        request->defaultExtension = extension.substr(0, stop);
        // The first dot decides, even if it yields nothing: "*.*" leaves the extension empty and
        // later parts are not tried.
        return;
    }
}

bool FileDialog_Open(const char* filter, const char* name, const char* folder, const char* title, std::string* path) {
    // Folder, title and name may each be null; path is written only when true is returned.
    return RunFileDialog(false, filter, name, folder, title, path);
}

bool FileDialog_Save(const char* filter, const char* name, const char* folder, const char* title, std::string* path) {
    return RunFileDialog(true, filter, name, folder, title, path);
}

// The expected counts, 2 for the plain forms and 4 for the extended ones, must agree with the
// argument counts in the table of Interaction_Rows.
INPUT_BUILTIN(F_GetOpenFilename) { FileNameBuiltin(result, argc, args, 2, false); }
INPUT_BUILTIN(F_GetSaveFilename) { FileNameBuiltin(result, argc, args, 2, true); }
INPUT_BUILTIN(F_GetOpenFilenameExt) { FileNameBuiltin(result, argc, args, 4, false); }
INPUT_BUILTIN(F_GetSaveFilenameExt) { FileNameBuiltin(result, argc, args, 4, true); }

// The splash setters accept their values; nothing uses them.
INPUT_BUILTIN(F_SplashSetting) {}
// The splash screens show nothing here.
INPUT_BUILTIN(F_SplashShow) { IO_Clear(); }

// Only logs and clears the input; result is not written.
INPUT_BUILTIN(F_ShowInfo) {
    Say("show_info(str) not supported\n");
    IO_Clear();
}
INPUT_BUILTIN(F_LoadInfo) {
    SetReal(result, 0.0);
    Say("load_info(str) not supported\n");
}
// Answers 1, as F_ShowMessage does, though nothing is shown.
INPUT_BUILTIN(F_ShowMessageExt) {
    SetReal(result, 1.0);
    Say("show_message_ext(str,but1,but2,but3) not impleneted\n");
    IO_Clear();
}

// Defines a builtin that only logs its line: it neither writes result nor clears the input. The
// stubs of the second macro do both, since their callers expect an answer.
#define MESSAGE_STUB(name, line) \
    INPUT_BUILTIN(name) { Say(line); }
MESSAGE_STUB(F_MessageBackground, "message_background(back) not impleneted\n")
MESSAGE_STUB(F_MessageButton, "message_button(spr) not impleneted\n")
MESSAGE_STUB(F_MessageTextFont, "message_text_font(name,size,color,style) not impleneted\n")
MESSAGE_STUB(F_MessageButtonFont, "message_button_font(name,size,color,style) not impleneted\n")
MESSAGE_STUB(F_MessageInputFont, "message_input_font(name,size,color,style) not impleneted\n")
MESSAGE_STUB(F_MessageAlpha, "message_alpha(alpha) not impleneted\n")
MESSAGE_STUB(F_MessageMouseColor, "message_mouse_color(col) not impleneted\n")
MESSAGE_STUB(F_MessageInputColor, "message_input_color(col) not impleneted\n")
MESSAGE_STUB(F_MessagePosition, "message_position(x,y) not impleneted\n")
MESSAGE_STUB(F_MessageSize, "message_size(w,h)not impleneted\n")
MESSAGE_STUB(F_MessageCaption, "message_caption(show,str) not impleneted\n")
#undef MESSAGE_STUB

#define ANSWERING_STUB(name, line, answer) \
    INPUT_BUILTIN(name) {                  \
        answer;                            \
        Say(line);                         \
        IO_Clear();                        \
    }
ANSWERING_STUB(F_ShowMenu, "show_menu(str,default) not implemented.\n", SetReal(result, 0.0))
ANSWERING_STUB(F_ShowMenuPos, "show_menu_pos(X,Y,str,default) not implemented.\n", SetReal(result, 0.0))
ANSWERING_STUB(F_GetColor, "get_color(def) is not implemented\n", SetReal(result, 0.0))
ANSWERING_STUB(F_GetDirectory, "get_directory(dname) not implemented.\n", SetString(result, ""))
ANSWERING_STUB(F_GetDirectoryAlt, "get_directory_alt(capt,root) not implemented.\n", SetString(result, ""))
#undef ANSWERING_STUB

const InteractionRow* Interaction_Rows(int32_t* count) {
    // The table is static because callers keep using the pointer after the return. Each row holds
    // the script name, the handler and the argument count, and several splash names share one
    // handler. A builtin that is missing here is not registered by InitInteractionFunctions.
    static const InteractionRow kRows[] = {
        {"splash_set_caption", F_SplashSetting, 1}, {"splash_set_fullscreen", F_SplashSetting, 1},
        {"splash_set_border", F_SplashSetting, 1}, {"splash_set_size", F_SplashSetting, 2},
        {"splash_set_adapt", F_SplashSetting, 1}, {"splash_set_top", F_SplashSetting, 1},
        {"splash_set_color", F_SplashSetting, 1}, {"splash_set_main", F_SplashSetting, 1},
        {"splash_set_scale", F_SplashSetting, 1}, {"splash_set_cursor", F_SplashSetting, 1},
        {"splash_set_interrupt", F_SplashSetting, 1}, {"splash_set_stop_key", F_SplashSetting, 1},
        {"splash_set_stop_mouse", F_SplashSetting, 1}, {"splash_show_video", F_SplashShow, 2},
        {"splash_show_image", F_SplashShow, 2}, {"splash_show_text", F_SplashShow, 2},
        {"show_image", F_SplashShow, 3}, {"show_video", F_SplashShow, 3}, {"show_text", F_SplashShow, 4},
        {"show_message", F_ShowMessage, 1}, {"show_question", F_ShowQuestion, 1},
        {"show_message_async", F_ShowMessageAsync, 1}, {"show_question_async", F_ShowQuestionAsync, 1},
        {"show_error", F_ShowError, 2}, {"show_info", F_ShowInfo, 0}, {"load_info", F_LoadInfo, 1},
        {"highscore_show", F_HighscoreShow, 1}, {"highscore_set_background", F_HighscoreSetBackground, 1},
        {"highscore_set_border", F_HighscoreSetBorder, 1}, {"highscore_set_font", F_HighscoreSetFont, 3},
        {"highscore_set_strings", F_HighscoreSetStrings, 3}, {"highscore_set_colors", F_HighscoreSetColors, 3},
        {"highscore_show_ext", F_HighscoreShowExt, 7}, {"highscore_clear", F_HighscoreClear, 0},
        {"highscore_add", F_HighscoreAdd, 2}, {"highscore_add_current", F_HighscoreAddCurrent, 0},
        {"highscore_value", F_HighscoreValue, 1}, {"highscore_name", F_HighscoreName, 1},
        {"draw_highscore", F_DrawHighscore, 4}, {"show_message_ext", F_ShowMessageExt, 4},
        {"message_background", F_MessageBackground, 1}, {"message_button", F_MessageButton, 1},
        {"message_alpha", F_MessageAlpha, 1}, {"message_text_font", F_MessageTextFont, 4},
        {"message_button_font", F_MessageButtonFont, 4}, {"message_input_font", F_MessageInputFont, 4},
        {"message_mouse_color", F_MessageMouseColor, 1}, {"message_input_color", F_MessageInputColor, 1},
        {"message_position", F_MessagePosition, 2}, {"message_size", F_MessageSize, 2},
        {"message_caption", F_MessageCaption, 2}, {"show_menu", F_ShowMenu, 2}, {"show_menu_pos", F_ShowMenuPos, 4},
        {"get_integer", F_GetInteger, 2}, {"get_integer_async", F_GetIntegerAsync, 2},
        {"get_string", F_GetString, 2}, {"get_string_async", F_GetStringAsync, 2},
        {"get_login_async", F_GetLoginAsync, 2}, {"get_color", F_GetColor, 1},
        {"get_open_filename", F_GetOpenFilename, 2}, {"get_save_filename", F_GetSaveFilename, 2},
        {"get_open_filename_ext", F_GetOpenFilenameExt, 4}, {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
        {"get_directory", F_GetDirectory, 1}, {"get_directory_alt", F_GetDirectoryAlt, 2},
        {"keyboard_get_numlock", F_KeyboardGetNumlock, 0}, {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
        {"keyboard_key_press", F_KeyboardKeyPress, 1}, {"keyboard_key_release", F_KeyboardKeyRelease, 1},
        {"keyboard_set_map", F_KeyboardSetMap, 2}, {"keyboard_get_map", F_KeyboardGetMap, 1},
        {"keyboard_unset_map", F_KeyboardUnsetMap, 0}, {"keyboard_check", F_KeyboardCheck, 1},
        {"keyboard_check_pressed", F_KeyboardCheckPressed, 1}, {"keyboard_check_released", F_KeyboardCheckReleased, 1},
        {"keyboard_check_direct", F_KeyboardCheckDirect, 1}, {"mouse_check_button", F_MouseCheckButton, 1},
        {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
        {"mouse_check_button_released", F_MouseCheckButtonReleased, 1}, {"mouse_wheel_up", F_MouseWheelUp, 0},
        {"mouse_wheel_down", F_MouseWheelDown, 0}, {"joystick_exists", F_JoystickExists, 1},
        {"joystick_direction", F_JoystickDirection, 1}, {"joystick_name", F_JoystickName, 1},
        {"joystick_axes", F_JoystickAxes, 1}, {"joystick_buttons", F_JoystickButtons, 1},
        {"joystick_has_pov", F_JoystickHasPov, 1}, {"joystick_check_button", F_JoystickCheckButton, 2},
        {"joystick_xpos", F_JoystickXpos, 1}, {"joystick_ypos", F_JoystickYpos, 1}, {"joystick_zpos", F_JoystickZpos, 1},
        {"joystick_rpos", F_JoystickRpos, 1}, {"joystick_upos", F_JoystickUpos, 1}, {"joystick_vpos", F_JoystickVpos, 1},
        {"joystick_pov", F_JoystickPov, 1}, {"keyboard_clear", F_KeyboardClear, 1}, {"mouse_clear", F_MouseClear, 1},
        {"io_clear", F_IOClear, 0}, {"io_handle", F_IOHandle, 0},
        {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0}, {"keyboard_wait", F_KeyboardWait, 0},
        {"mouse_wait", F_MouseWait, 0},
    };
    *count = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);
    // The count is computed from the array, so rows can be added or removed without updating a
    // number.
    return kRows;
}

void InitInteractionFunctions() {
    // The dialogs take their caption from here through InputQuery_GetCaption. The window caption
    // is read once, at this call, and is empty when no hook is set.
    InputQuery_SetCaption(g_ErrorHooks.windowCaption != nullptr ? g_ErrorHooks.windowCaption() : "");
    int32_t count = 0;
    const InteractionRow* rows = Interaction_Rows(&count);
    // Rows are registered in table order, so moving a row changes the order of registration.
    for (int32_t i = 0; i < count; ++i) Code_Function_Add(rows[i].name, rows[i].handler, rows[i].argCount);
}
