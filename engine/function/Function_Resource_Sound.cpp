// The sound, font and script families of the resource builtins.
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/VM_Exec.h"
#include "font/CFontKL.h"
#include "font/Font_Main.h"
#include "function/Function_Resource_Internal.h"
#include "option/Option_Main.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "variable/Variable_Main.h"

using namespace math_detail;
using namespace resource_detail;

// ---------------------------------------------------------------- sounds
// Legacy-only handlers do nothing at all, their result included, while the
// game uses the new audio system.

namespace {
// Script-callable builtins for sounds, fonts and scripts. The handlers that load, replace or drop
// legacy sounds ask NewAudio first and return before touching the result, while the name,
// existence, kind and preload queries answer under either audio system. Font handlers that create,
// replace or delete check the indices they are given and report a missing one before calling into
// the font code, except F_FontAdd, which has no index to check. Running a script copies the
// caller's values into a local array, swaps the global argument count around the call and hands
// back a copy of the script's result.
bool NewAudio() { return g_GameOptions.newAudio != 0; }
} // namespace

RESOURCE_BUILTIN(F_SoundName) {
    // The name belongs to this handler, unlike the font and script names below, which are passed
    // on without a free. It may be released only after SetText has finished with it. The free is
    // reached for a null name too.
    char* name = Sound_GetName(IntArg(argc, args, 0));
    SetText(result, name != nullptr ? name : "");
    MEM_FREE(name);
}

// Asks Sound_ResourceExists, not the Sound_Exists that the legacy replace and delete use. There is
// no audio system test in front of it, so the two calls are not interchangeable here.
RESOURCE_BUILTIN(F_SoundExists) { SetBool(result, Sound_ResourceExists(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_SoundGetKind) { SetReal(result, Sound_GetKind(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_SoundGetPreload) { SetReal(result, Sound_GetPreload(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_SoundDiscard) {
    if (NewAudio()) return;
    if (CSound* sound = Sound_Get(IntArg(argc, args, 0))) sound->Discard();
}

RESOURCE_BUILTIN(F_SoundRestore) {
    if (NewAudio()) return;
    // A missing sound is skipped without a report, as in F_SoundDiscard.
    if (CSound* sound = Sound_Get(IntArg(argc, args, 0))) sound->Prepare();
}

RESOURCE_BUILTIN(F_SoundAdd) {
    if (NewAudio()) return;
    SetReal(result, Sound_Add(TextArg(argc, args, 0), IntArg(argc, args, 1), FlagFromHalf(argc, args, 2)));
}

RESOURCE_BUILTIN(F_SoundReplace) {
    if (NewAudio()) return;
    // This has to stay below the audio test: moved above it, the handler would alter the result
    // while the new audio system is in use.
    SetRealKind(result);
    int32_t index = IntArg(argc, args, 0);
    if (!Sound_Exists(index)) {
        Code_Error_Report("Trying to replace non-existing sound.", false);
        return;
    }
    // The same three values as in F_SoundAdd, each one place later because argument 0 names the
    // sound to replace.
    SetBool(result, Sound_Replace(index, TextArg(argc, args, 1), IntArg(argc, args, 2), FlagFromHalf(argc, args, 3)));
}

RESOURCE_BUILTIN(F_SoundDelete) {
    if (NewAudio()) return;
    SetRealKind(result);
    int32_t index = IntArg(argc, args, 0);
    if (!Sound_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing sound.", false);
        return;
    }
    SetBool(result, Sound_Delete(index));
}

// ---------------------------------------------------------------- fonts

RESOURCE_BUILTIN(F_FontName) { SetText(result, Font_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_FontExists) { SetBool(result, Font_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_FontGetFontname) {
    CFontKL* f = Font_Get(IntArg(argc, args, 0));
    // A missing font and a font without a name both give an empty text. The name comes from the
    // font object itself, where F_FontName asks Font_GetName by index.
    SetText(result, f != nullptr && f->GetName() != nullptr ? f->GetName() : "");
}

namespace {
// The getter is a template argument, so each function below must match this signature exactly;
// that is why the two flags are turned into 1 or 0 in wrappers. With -1 for a missing font,
// F_FontGetBold answers -1, 0 or 1.
template <int32_t (*Get)(const CFontKL&)>
void FontGetter(Value* result, int32_t argc, const Value* args) {
    CFontKL* f = Font_Get(IntArg(argc, args, 0));
    SetReal(result, f != nullptr ? Get(*f) : -1);
}
int32_t SizeOf(const CFontKL& f) { return f.GetSize(); }
int32_t BoldOf(const CFontKL& f) { return f.GetBold() ? 1 : 0; }
int32_t ItalicOf(const CFontKL& f) { return f.GetItalic() ? 1 : 0; }
int32_t FirstOf(const CFontKL& f) { return f.GetFirst(); }
int32_t LastOf(const CFontKL& f) { return f.GetLast(); }

// The checks both sprite replacements make; false when one failed.
bool CheckReplaceSprite(int32_t argc, const Value* args) {
    // The font is tested before the sprite and the first failure ends the checks, so a call makes
    // at most one report.
    if (!Font_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to replace non-existing font.", false);
        return false;
    }
    if (!Sprite_Exists(IntArg(argc, args, 1))) {
        Code_Error_Report("Trying to replace font from non-existing sprite.", false);
        return false;
    }
    return true;
}
} // namespace

RESOURCE_BUILTIN(F_FontGetSize) { FontGetter<SizeOf>(result, argc, args); }
RESOURCE_BUILTIN(F_FontGetBold) { FontGetter<BoldOf>(result, argc, args); }
RESOURCE_BUILTIN(F_FontGetItalic) { FontGetter<ItalicOf>(result, argc, args); }
RESOURCE_BUILTIN(F_FontGetFirst) { FontGetter<FirstOf>(result, argc, args); }
RESOURCE_BUILTIN(F_FontGetLast) { FontGetter<LastOf>(result, argc, args); }

RESOURCE_BUILTIN(F_FontAdd) {
    // Arguments 0 to 5 in order. F_FontReplace passes the same run of kinds one place later, after
    // the index of the font.
    SetReal(result, Font_Add(TextArg(argc, args, 0), IntArg(argc, args, 1), FlagFromHalf(argc, args, 2),
                             FlagFromHalf(argc, args, 3), IntArg(argc, args, 4), IntArg(argc, args, 5)));
}

RESOURCE_BUILTIN(F_FontAddSprite) {
    SetReal(result, 0);
    if (!Sprite_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to create font from non-existing sprite.", false);
        return;
    }
    SetReal(result, Font_AddSprite(IntArg(argc, args, 0), IntArg(argc, args, 1), FlagFromHalf(argc, args, 2),
                                   IntArg(argc, args, 3)));
}

RESOURCE_BUILTIN(F_FontAddSpriteExt) {
    SetReal(result, 0);
    if (!Sprite_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to create font from non-existing sprite.", false);
        return;
    }
    // Differs from F_FontAddSprite in argument 1 alone, which is text here and a whole number
    // there.
    SetReal(result, Font_AddSpriteExt(IntArg(argc, args, 0), TextArg(argc, args, 1), FlagFromHalf(argc, args, 2),
                                      IntArg(argc, args, 3)));
}

RESOURCE_BUILTIN(F_FontReplace) {
    SetReal(result, 0);
    if (!Font_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to replace non-existing font.", false);
        return;
    }
    SetBool(result, Font_Replace(IntArg(argc, args, 0), TextArg(argc, args, 1), IntArg(argc, args, 2),
                                 FlagFromHalf(argc, args, 3), FlagFromHalf(argc, args, 4), IntArg(argc, args, 5),
                                 IntArg(argc, args, 6)));
}

RESOURCE_BUILTIN(F_FontReplaceSprite) {
    SetReal(result, 0);
    // The check has already reported, so the handler just leaves, and the 0 stored above stays as
    // the answer.
    if (!CheckReplaceSprite(argc, args)) return;
    SetBool(result, Font_ReplaceSprite(IntArg(argc, args, 0), IntArg(argc, args, 1), IntArg(argc, args, 2),
                                       FlagFromHalf(argc, args, 3), IntArg(argc, args, 4)));
}

RESOURCE_BUILTIN(F_FontReplaceSpriteExt) {
    SetReal(result, 0);
    if (!CheckReplaceSprite(argc, args)) return;
    SetBool(result, Font_ReplaceSpriteExt(IntArg(argc, args, 0), IntArg(argc, args, 1), TextArg(argc, args, 2),
                                          FlagFromHalf(argc, args, 3), IntArg(argc, args, 4)));
}

RESOURCE_BUILTIN(F_FontDelete) {
    SetReal(result, 0);
    if (!Font_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to delete non-existing font.", false);
        return;
    }
    SetBool(result, Font_Delete(IntArg(argc, args, 0)));
}

// ---------------------------------------------------------------- scripts

RESOURCE_BUILTIN(F_ScriptName) { SetText(result, Script_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_ScriptExists) { SetBool(result, Script_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_ScriptGetText) {
    CScript* script = Script_Get(IntArg(argc, args, 0));
    SetText(result, script != nullptr ? script->GetSourceText() : "");
}

namespace {
constexpr int32_t SCRIPT_EXECUTE_VALUES = 16; // the index and up to 15 arguments
} // namespace

RESOURCE_BUILTIN(F_ScriptExecute) {
    // The count is tested first because the next operand reads args[0]. The kind test then keeps
    // any value that is not a real from being used as a script index. On failure the result is not
    // written.
    if (argc < 1 || !args[0].IsReal() || !Script_Exists(IntArg(argc, args, 0))) {
        Code_Error_Report("Trying to execute non-existing script.", false);
        return;
    }
    // With 20 arguments, used is 16 and count 15, so args[16] to args[19] are dropped without a
    // report. With the index alone, count is 0 and the copy loop does not run.
    int32_t used = argc < SCRIPT_EXECUTE_VALUES ? argc : SCRIPT_EXECUTE_VALUES;
    int32_t count = used - 1;
    // All 15 slots start zeroed because the cleanup at the end frees every slot, not just the
    // count that were filled.
    Value locals[SCRIPT_EXECUTE_VALUES - 1] = {};
    for (int32_t i = 0; i < count; ++i) Value_Copy(&locals[i], &args[i + 1]);

    // Argument_Count is global, so the old value is kept on this call's stack. A script called
    // with 3 arguments that executes another with 1 finds 3 again afterwards.
    int32_t savedCount = Argument_Count;
    Argument_Count = count;
    Value scriptResult{VALUE_REAL, nullptr, 0};
    Script_Execute(IntArg(argc, args, 0), self, other, count, &scriptResult, locals);
    Argument_Count = savedCount;

    // The flag is cleared before the report, so a later run does not pick up the same error.
    // Unlike the check at the top, this report does not end the handler: the result is still
    // copied and the values freed.
    if (g_CompileErrorPending) {
        g_CompileErrorPending = 0;
        Code_Error_Report(g_LastCompileError != nullptr ? g_LastCompileError : "", false);
    }
    // The copy has to come before the free, or the caller would receive a value that was already
    // released.
    SetCopy(result, &scriptResult);
    Value_Free(&scriptResult);
    for (Value& v : locals) Value_Free(&v);
}
