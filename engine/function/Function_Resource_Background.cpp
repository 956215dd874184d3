// The background family of the resource builtins.
#include "background/Background_Main.h"
#include "code/Code_Error.h"
#include "function/Function_Resource_Internal.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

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

// ---------------------------------------------------------------- not built yet

#define RESOURCE_PENDING(handler, name)             \
    RESOURCE_BUILTIN(handler) {                     \
        SetReal(result, 0);                         \
        Resource_Log("%s not implemented\n", name); \
    }

RESOURCE_PENDING(F_BackgroundSetAlphaFromBackground, "background_set_alpha_from_background")
RESOURCE_PENDING(F_BackgroundCreateColor, "background_create_color")
RESOURCE_PENDING(F_BackgroundReplace, "background_replace")
RESOURCE_PENDING(F_BackgroundCreateFromScreen, "background_create_from_screen")
RESOURCE_PENDING(F_BackgroundCreateFromSurface, "background_create_from_surface")
RESOURCE_PENDING(F_BackgroundCreateGradient, "background_create_gradient")
RESOURCE_PENDING(F_BackgroundAdd, "background_add")
RESOURCE_PENDING(F_BackgroundAddAlpha, "background_add_alpha")
RESOURCE_PENDING(F_BackgroundReplaceAlpha, "background_replace_alpha")
RESOURCE_PENDING(F_BackgroundSave, "background_save")
