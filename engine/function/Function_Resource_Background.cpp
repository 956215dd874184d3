// The background family of the resource builtins.
#include <vector>

#include "background/Background_Main.h"
#include "background/Background_Runtime.h"
#include "code/Code_Error.h"
#include "function/Function_Resource_Internal.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_ReadBack.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

// Turns script calls on backgrounds into calls on the background store, reading arguments through
// the shared converters and leaving answers in result. Property getters go through
// BackgroundProperty, which stores -1 first and replaces it with what get returns once
// Background_Get finds the index. Handlers that delete, duplicate or replace test the index first,
// and report and leave 0 when it names nothing. The screen and surface handlers own the captured
// bitmap until CreateBackground has copied it into a new slot and deleted it.
template <typename Get>
void BackgroundProperty(Value* result, int32_t argc, const Value* args, Get get) {
    SetReal(result, -1);
    if (CBackground* b = Background_Get(IntArg(argc, args, 0))) SetReal(result, get(*b));
}

} // namespace

RESOURCE_BUILTIN(F_BackgroundName) { SetText(result, Background_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_BackgroundExists) { SetBool(result, Background_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_BackgroundGetWidth) {
    BackgroundProperty(result, argc, args, [](const CBackground& b) { return b.GetWidth(); });
}
RESOURCE_BUILTIN(F_BackgroundGetHeight) {
    BackgroundProperty(result, argc, args, [](const CBackground& b) { return b.GetHeight(); });
}
// The flag becomes 1 or 0, so the -1 preset by BackgroundProperty stays distinct as the answer for
// a missing background.
RESOURCE_BUILTIN(F_BackgroundGetTransparent) {
    BackgroundProperty(result, argc, args, [](const CBackground& b) { return b.GetTransparent() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_BackgroundGetSmooth) {
    BackgroundProperty(result, argc, args, [](const CBackground& b) { return b.GetSmooth() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_BackgroundGetPreload) {
    BackgroundProperty(result, argc, args, [](const CBackground& b) { return b.GetPreload() ? 1 : 0; });
}

RESOURCE_BUILTIN(F_BackgroundDelete) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    // An index that names nothing is reported here; a deletion that Background_Delete itself turns
    // down gives 0 without a report from this handler.
    if (!Background_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing background.", false);
        return;
    }
    SetBool(result, Background_Delete(index));
}

RESOURCE_BUILTIN(F_BackgroundDuplicate) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Background_Exists(index)) {
        Code_Error_Report("Trying to duplicate non-existing background.", false);
        return;
    }
    SetReal(result, Background_Duplicate(index));
}

RESOURCE_BUILTIN(F_BackgroundAssign) {
    if (!Background_Assign(IntArg(argc, args, 0), IntArg(argc, args, 1))) {
        Code_Error_Report("Error assigning a background.", false);
    }
}

RESOURCE_BUILTIN(F_BackgroundSetAlphaFromBackground) {
    CBackground* b = Background_Get(IntArg(argc, args, 0));
    CBackground* source = Background_Get(IntArg(argc, args, 1));
    if (b != nullptr && source != nullptr) b->AlphaFromBackground(*source);
}

// The flag arguments past the registered count: false, and preload true.
RESOURCE_BUILTIN(F_BackgroundCreateColor) {
    int32_t index = Background_AddSlot();
    // The index is stored before the slot is filled, so it is the answer whatever CreateColour
    // does. A call with three arguments has no argument 3 and gets preload true.
    SetReal(result, index);
    Background_Get(index)->CreateColour(IntArg(argc, args, 0), IntArg(argc, args, 1),
                                        static_cast<uint32_t>(IntArg(argc, args, 2)), FlagOr(argc, args, 3, true));
}

RESOURCE_BUILTIN(F_BackgroundCreateGradient) {
    int32_t index = Background_AddSlot();
    SetReal(result, index);
    Background_Get(index)->CreateGradient(IntArg(argc, args, 0), IntArg(argc, args, 1),
                                          static_cast<uint32_t>(IntArg(argc, args, 2)),
                                          static_cast<uint32_t>(IntArg(argc, args, 3)), IntArg(argc, args, 4),
                                          FlagOr(argc, args, 5, true));
}

RESOURCE_BUILTIN(F_BackgroundAdd) {
    SetReal(result, 0);
    // Arguments 1 and 2 count as true from 0.5 on, while argument 3 goes through FlagArg and needs
    // more than 0.5: a value of exactly 0.5 is true for the first two and false for the last.
    SetReal(result, Background_Add(TextArg(argc, args, 0), FlagFromHalf(argc, args, 1), FlagFromHalf(argc, args, 2),
                                   FlagOr(argc, args, 3, true)));
}

RESOURCE_BUILTIN(F_BackgroundAddAlpha) {
    SetReal(result, 0);
    // Alpha files are never smoothed: the flag goes through as the preload one.
    SetReal(result, Background_AddAlpha(TextArg(argc, args, 0), FlagFromHalf(argc, args, 1)));
}

RESOURCE_BUILTIN(F_BackgroundReplace) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Background_Exists(index)) {
        Code_Error_Report("Trying to replace non-existing background.", false);
        return;
    }
    // The background keeps its index, so the answer is success as 1 or 0; the file and flags sit
    // one argument later than in F_BackgroundAdd.
    SetBool(result, Background_Replace(index, TextArg(argc, args, 1), FlagFromHalf(argc, args, 2),
                                       FlagFromHalf(argc, args, 3), FlagOr(argc, args, 4, true)));
}

RESOURCE_BUILTIN(F_BackgroundReplaceAlpha) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Background_Exists(index)) {
        Code_Error_Report("Trying to replace non-existing background.", false);
        return;
    }
    SetBool(result, Background_ReplaceAlpha(index, TextArg(argc, args, 1), FlagFromHalf(argc, args, 2)));
}

RESOURCE_BUILTIN(F_BackgroundSave) {
    CBackground* b = Background_Get(IntArg(argc, args, 0));
    if (b == nullptr) {
        Code_Error_Report("Trying to save non-existing background bitmap.", false);
        return;
    }
    const char* file = TextArg(argc, args, 1);
    if (*file == '\0') {
        Code_Error_Report("Trying to save background bitmap to empty image file name.", false);
        return;
    }
    const CBitmap32* bitmap = b->GetBitmap();
    // The copy below runs over the background's width times height, so a bitmap of another size
    // would be read past its end or with its rows out of step. The null test has to come first for
    // the calls after it.
    if (bitmap == nullptr || !bitmap->IsValid() || bitmap->GetWidth() != b->GetWidth() ||
        bitmap->GetHeight() != b->GetHeight()) {
        Resource_Log("background_save() failed - no bitmap data available\n");
        return;
    }
    size_t n = size_t(b->GetWidth()) * size_t(b->GetHeight());
    std::vector<uint8_t> rgba(n * 4);
    for (size_t i = 0; i < n; ++i) {
        // A pixel is packed as ARGB and the PNG writer is given red, green, blue, alpha bytes:
        // 0x80112233 becomes 11 22 33 80.
        uint32_t p = bitmap->Pixels()[i];
        rgba[i * 4] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    write_png_file(file, rgba.data(), b->GetWidth(), b->GetHeight());
}

// ---------------------------------------------------------------- the screen and surfaces

namespace {

// A new slot made from the image; its index, whether or not there was one.
int32_t CreateBackground(CBitmap32* image, bool removeBackground, bool smooth, bool preload, bool keepAlpha) {
    int32_t index = Background_AddSlot();
    if (image != nullptr) {
        // CreateFromImage must be done with the pixels when it returns, because the image is
        // deleted right after.
        Background_Get(index)->CreateFromImage(image->Pixels(), image->GetWidth(), image->GetHeight(),
                                               removeBackground, smooth, preload, keepAlpha);
        delete image;
    }
    return index;
}

} // namespace

RESOURCE_BUILTIN(F_BackgroundCreateFromScreen) {
    // The image is taken before a slot is added; a null image still yields a new slot, left
    // unfilled, and its index.
    CBitmap32* image = Resource_ScreenImage(IntArg(argc, args, 0), IntArg(argc, args, 1), IntArg(argc, args, 2),
                                            IntArg(argc, args, 3));
    bool removeBackground = FlagArg(argc, args, 4);
    // Seven arguments mean preload was supplied, and then alpha is not kept. With six,
    // removeBackground false gives keepAlpha true, and removeBackground true gives false.
    bool older = argc > 6;
    SetReal(result, CreateBackground(image, removeBackground, FlagArg(argc, args, 5), FlagOr(argc, args, 6, false),
                                     older ? false : !removeBackground));
}

RESOURCE_BUILTIN(F_BackgroundCreateFromSurface) {
    CBitmap32* image = Resource_SurfaceImage(IntArg(argc, args, 0), IntArg(argc, args, 1), IntArg(argc, args, 2),
                                             IntArg(argc, args, 3), IntArg(argc, args, 4));
    bool removeBackground = FlagArg(argc, args, 5);
    // Alpha is kept exactly when background removal is off, with no test of the argument count.
    SetReal(result, CreateBackground(image, removeBackground, FlagArg(argc, args, 6), FlagOr(argc, args, 7, true),
                                     !removeBackground));
}
