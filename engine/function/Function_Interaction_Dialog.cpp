// The message, question and prompt builtins of the interaction group, over
// the dialog queue.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "function/Function_Interaction.h"
#include "io/IO_Main.h"
#include "support/InputQuery.h"

using namespace input_detail;

namespace {

// The index is tested first, so a missing argument is not read.
bool IsString(int32_t argc, const Value* args, int32_t i) { return i < argc && args[i].kind == VALUE_STRING; }

const char* StringArg(int32_t argc, const Value* args, int32_t i) {
    return IsString(argc, args, i) && args[i].ref != nullptr ? static_cast<const char*>(args[i].ref) : "";
}

// The second character of format picks the type passed on, which must match what snprintf expects:
// "%d" gets the rounded integer, other formats the double. With x = 2.5, "%d" gives "2" and "%.2f"
// gives "2.50". Longer output is cut to 63 characters.
std::string Printed(const char* format, double x) {
    char text[64];
    if (format[1] == 'd') {
        std::snprintf(text, sizeof text, format, ToInt(x));
    } else {
        std::snprintf(text, sizeof text, format, x);
    }
    return text;
}

// A string argument with its "#" signs as line breaks; false for a string
// without text. A number is printed with numberFormat, or with "%d" when
// it is whole and wholeAsInteger is set.
bool TextArg(int32_t argc, const Value* args, int32_t i, const char* numberFormat, bool wholeAsInteger,
             std::string* out) {
    if (IsString(argc, args, i)) {
        // The callers return at once on false, so no dialog opens for such a string.
        if (args[i].ref == nullptr) return false;
        std::string copy = static_cast<const char*>(args[i].ref);
        // The text is changed in place and may get shorter, so the string is then cut to its first
        // terminator.
        Text_HashToNewline(copy.data());
        copy.resize(std::strlen(copy.c_str()));
        *out = copy;
        return true;
    }
    double x = RealArg(argc, args, i);
    // With wholeAsInteger, 3.0 prints as "3" and 3.5 as "3.50"; without it, 3.0 prints as "3.00".
    bool whole = wholeAsInteger && x == std::nearbyint(x);
    *out = Printed(whole ? "%d" : numberFormat, x);
    return true;
}

bool MessageText(int32_t argc, const Value* args, std::string* out) { return TextArg(argc, args, 0, "%.2f", true, out); }

} // namespace

INPUT_BUILTIN(F_ShowMessage) {
    // Set before the text is looked at, so a message without text answers 1 as well.
    SetReal(result, 1.0);
    std::string text;
    if (!MessageText(argc, args, &text)) return;
    // The hook is optional. It runs before the dialog opens, and only when there is something to
    // show.
    if (g_ErrorHooks.leaveFullscreen != nullptr) g_ErrorHooks.leaveFullscreen();
    Dialog_GetProvider()->ShowMessage(text.c_str(), InputQuery_GetCaption());
    // Clears the input once the dialog has returned, so that keys and clicks from before it do not
    // carry over into the game.
    IO_Clear();
}

INPUT_BUILTIN(F_ShowMessageAsync) {
    SetReal(result, 1.0);
    std::string text;
    if (!MessageText(argc, args, &text)) return;
    // Replaces the 1 set above with the value of the asynchronous request.
    SetReal(result, InputQuery_ShowMessageAsync(InputQuery_GetCaption(), text.c_str()));
    IO_Clear();
}

INPUT_BUILTIN(F_ShowQuestion) {
    SetReal(result, InputQuery_ShowQuestion(InputQuery_GetCaption(), StringArg(argc, args, 0)) ? 1.0 : 0.0);
    IO_Clear();
}

INPUT_BUILTIN(F_ShowQuestionAsync) {
    SetReal(result, InputQuery_ShowQuestionAsync(InputQuery_GetCaption(), StringArg(argc, args, 0)));
    IO_Clear();
}

INPUT_BUILTIN(F_GetString) {
    // The empty string is the answer for a cancelled prompt; it is replaced only when the query
    // returns true.
    SetString(result, "");
    std::string initial;
    // The default is shown with two decimals even when it is whole: 5 appears as "5.00".
    if (!TextArg(argc, args, 1, "%.2f", false, &initial)) return;
    std::string answer;
    if (InputQuery_GetString(InputQuery_GetCaption(), StringArg(argc, args, 0), initial.c_str(), &answer)) {
        SetString(result, answer.c_str());
    }
    IO_Clear();
}

INPUT_BUILTIN(F_GetInteger) {
    // A text default counts as 0 when the prompt is cancelled.
    SetReal(result, IsString(argc, args, 1) ? 0.0 : ToInt(RealArg(argc, args, 1)));
    std::string initial;
    // The number is rounded as in the result set above, so the prompt shows the value that a
    // cancel returns: 2.7 appears as "3" and gives 3.
    if (!TextArg(argc, args, 1, "%d", false, &initial)) return;
    std::string answer;
    if (InputQuery_GetString(InputQuery_GetCaption(), StringArg(argc, args, 0), initial.c_str(), &answer)) {
        SetReal(result, InputQuery_Number(answer.c_str()));
    }
    IO_Clear();
}

INPUT_BUILTIN(F_GetStringAsync) {
    SetReal(result, 0.0);
    std::string initial;
    if (!TextArg(argc, args, 1, "%d", false, &initial)) return;
    SetReal(result, InputQuery_GetStringAsync(InputQuery_GetCaption(), StringArg(argc, args, 0), initial.c_str()));
}

// Both asynchronous prompts make the same request; a numeric default is printed as an integer in
// either case.
INPUT_BUILTIN(F_GetIntegerAsync) { F_GetStringAsync(result, self, other, argc, args); }

INPUT_BUILTIN(F_GetLoginAsync) {
    // Exactly two strings are required; otherwise no request is made and result is not written.
    if (argc != 2 || !IsString(argc, args, 0) || !IsString(argc, args, 1)) return;
    SetReal(result, InputQuery_GetLoginAsync(StringArg(argc, args, 0), StringArg(argc, args, 1)));
}

INPUT_BUILTIN(F_ShowError) {
    SetReal(result, 0.0);
    // The second argument is a flag: 0.5 and above is true, and a missing one is false.
    Code_Error_Report(StringArg(argc, args, 0), RealArg(argc, args, 1) >= 0.5);
}
