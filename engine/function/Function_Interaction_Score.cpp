// The high-score builtins of the interaction group. The window that would
// show the table, and its styling, show nothing on this platform.
#include <cstdio>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "function/Function_Interaction.h"
#include "graphics/Text_Draw.h"
#include "io/IO_Main.h"
#include "run/Run_Score.h"
#include "run/Run_State.h"

using namespace input_detail;

namespace {

// A name argument gives its text, or no name.
const char* NameArg(int32_t argc, const Value* args, int32_t i) {
    // Null stands for a missing argument, one that is not a string, and a string without text
    // alike.
    if (i >= argc || args[i].kind != VALUE_STRING) return nullptr;
    return static_cast<const char*>(args[i].ref);
}

} // namespace

INPUT_BUILTIN(F_HighscoreShow) {
    SetReal(result, 0.0);
    IO_Clear();
}

INPUT_BUILTIN(F_HighscoreShowExt) {
    SetReal(result, 0.0);
    IO_Clear();
}

INPUT_BUILTIN(F_HighscoreSetBackground) { SetReal(result, 0.0); }
INPUT_BUILTIN(F_HighscoreSetBorder) { SetReal(result, 0.0); }
INPUT_BUILTIN(F_HighscoreSetColors) { SetReal(result, 0.0); }

INPUT_BUILTIN(F_HighscoreSetFont) {
    SetReal(result, 0.0);
    DebugConsole->Output("Function F_HighscoreSetFont has no implementation.\n\n");
}

INPUT_BUILTIN(F_HighscoreSetStrings) {
    SetReal(result, 0.0);
    // Only the second of the three arguments is used.
    Highscore_SetPlaceholder(NameArg(argc, args, 1));
}

INPUT_BUILTIN(F_HighscoreClear) {
    SetReal(result, 0.0);
    Highscore_Clear();
}

INPUT_BUILTIN(F_HighscoreAdd) {
    SetReal(result, 0.0);
    Highscore_Add(NameArg(argc, args, 0), IntArg(argc, args, 1));
}

INPUT_BUILTIN(F_HighscoreAddCurrent) {
    SetReal(result, 0.0);
    // The entry is made from the running score under a fixed name, so no argument is read.
    Highscore_Add("DEFAULT", g_RunState.score);
    IO_Clear();
}

INPUT_BUILTIN(F_HighscoreValue) { SetReal(result, Highscore_Value(IntArg(argc, args, 0))); }

INPUT_BUILTIN(F_HighscoreName) { SetString(result, Highscore_Name(IntArg(argc, args, 0))); }

INPUT_BUILTIN(F_DrawHighscore) {
    SetReal(result, 0.0);
    int32_t x = IntArg(argc, args, 0);
    int32_t y = IntArg(argc, args, 1);
    // The width is taken from the unrounded corners and rounded once: 0.4 and 1.6 give 1, where
    // rounding each corner first would give 2.
    int32_t w = ToInt(RealArg(argc, args, 2) - RealArg(argc, args, 0));
    // The row step is a tenth of the height, rounded: from 100 to 345 it is 24.5, which becomes
    // 24.
    int32_t dy = ToInt((RealArg(argc, args, 3) - RealArg(argc, args, 1)) / 10.0);
    for (int32_t place = 1; place <= HIGHSCORE_PLACES; ++place) {
        // A place without a name still gets its score drawn and its row advanced.
        if (const char* name = Highscore_Name(place)) Text_Draw(float(x), float(y), name, -1, -1);
        // Room for the longest 32-bit number, 11 characters with its sign, and the terminator.
        char score[16];
        std::snprintf(score, sizeof score, "%d", Highscore_Value(place));
        // The score is right-aligned: its own width is taken off the right edge, so the digits of
        // all rows end at x + w.
        Text_Draw(float(x + w - Text_StringWidth(score, -1, -1)), float(y), score, -1, -1);
        y += dy;
    }
}
