// The sprite family of the resource builtins.
#include "code/Code_Error.h"
#include "function/Function_Resource_Internal.h"
#include "object/Object_Instance.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

CSprite* SpriteOf(int32_t argc, const Value* args) {
    int32_t index = IntArg(argc, args, 0);
    return Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
}

template <typename Get>
void SpriteProperty(Value* result, int32_t argc, const Value* args, Get get) {
    SetReal(result, -1);
    if (CSprite* s = SpriteOf(argc, args)) SetReal(result, get(*s));
}

// Instances of the current room showing the sprite recompute their boxes at
// their next use; those that only use it as a mask are left alone.
void MarkInstanceBoxes(int32_t sprite) {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    for (InstanceList* list : {&room->active, &room->deactivated}) {
        for (Instance* inst = list->head; inst != nullptr; inst = inst->next) {
            if (inst->sprite_index == sprite) inst->bbox_dirty = 1;
        }
    }
}

// A setting of an existing sprite, then its instances' boxes marked.
template <typename Edit>
void SpriteSetting(int32_t argc, const Value* args, Edit edit) {
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) return;
    edit(*s);
    MarkInstanceBoxes(IntArg(argc, args, 0));
}

} // namespace

RESOURCE_BUILTIN(F_SpriteName) { SetText(result, Sprite_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_SpriteExists) { SetBool(result, Sprite_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_SpriteGetNumber) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetNumber(); });
}
RESOURCE_BUILTIN(F_SpriteGetWidth) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetWidth(); });
}
RESOURCE_BUILTIN(F_SpriteGetHeight) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetHeight(); });
}
RESOURCE_BUILTIN(F_SpriteGetTransparent) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetTransparent() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_SpriteGetSmooth) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetSmooth() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_SpriteGetPreload) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetPreload() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_SpriteGetPrecise) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetPrecise() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_SpriteGetXOffset) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetXOrigin(); });
}
RESOURCE_BUILTIN(F_SpriteGetYOffset) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetYOrigin(); });
}
RESOURCE_BUILTIN(F_SpriteGetBBoxMode) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetBBoxMode(); });
}
RESOURCE_BUILTIN(F_SpriteGetBBoxLeft) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetBBox().left; });
}
RESOURCE_BUILTIN(F_SpriteGetBBoxRight) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetBBox().right; });
}
RESOURCE_BUILTIN(F_SpriteGetBBoxTop) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetBBox().top; });
}
RESOURCE_BUILTIN(F_SpriteGetBBoxBottom) {
    SpriteProperty(result, argc, args, [](const CSprite& s) { return s.GetBBox().bottom; });
}

RESOURCE_BUILTIN(F_SpriteCollisionMask) {
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) {
        Code_Error_Report("Trying to set the collision mask of non-existing sprite.", false);
        return;
    }
    s->SetPrecise(true);
    SpriteBox box{IntArg(argc, args, 3), IntArg(argc, args, 4), IntArg(argc, args, 5), IntArg(argc, args, 6)};
    s->CollisionMask(FlagArg(argc, args, 1), IntArg(argc, args, 2), box, IntArg(argc, args, 7),
                     static_cast<uint32_t>(IntArg(argc, args, 8)));
}

RESOURCE_BUILTIN(F_SpriteSetOffset) {
    SpriteSetting(argc, args, [&](CSprite& s) { s.SetOrigin(IntArg(argc, args, 1), IntArg(argc, args, 2)); });
}
RESOURCE_BUILTIN(F_SpriteSetBBoxMode) {
    SpriteSetting(argc, args, [&](CSprite& s) { s.SetBBoxMode(IntArg(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_SpriteSetBBox) {
    SpriteSetting(argc, args, [&](CSprite& s) {
        s.SetBBox(IntArg(argc, args, 1), IntArg(argc, args, 2), IntArg(argc, args, 3), IntArg(argc, args, 4));
    });
}
RESOURCE_BUILTIN(F_SpriteSetPrecise) {
    SpriteSetting(argc, args, [&](CSprite& s) { s.SetPrecise(FlagFromHalf(argc, args, 1)); });
}

RESOURCE_BUILTIN(F_SpriteDelete) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Sprite_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing sprite.", false);
        return;
    }
    SetBool(result, Sprite_Delete(index));
}

// ---------------------------------------------------------------- not built yet

#define RESOURCE_PENDING(handler, name)        \
    RESOURCE_BUILTIN(handler) {                \
        SetReal(result, 0);                    \
        Resource_Log("%s not implemented\n", name); \
    }

RESOURCE_PENDING(F_SpriteSetAlphaFromSprite, "sprite_set_alpha_from_sprite")
RESOURCE_PENDING(F_SpriteAdd, "sprite_add")
RESOURCE_PENDING(F_SpriteCreateFromScreen, "sprite_create_from_screen")
RESOURCE_PENDING(F_SpriteAddFromScreen, "sprite_add_from_screen")
RESOURCE_PENDING(F_SpriteCreateFromSurface, "sprite_create_from_surface")
RESOURCE_PENDING(F_SpriteAddFromSurface, "sprite_add_from_surface")
RESOURCE_PENDING(F_SpriteReplace, "sprite_replace")
RESOURCE_PENDING(F_SpriteAddAlpha, "sprite_add_alpha")
RESOURCE_PENDING(F_SpriteReplaceAlpha, "sprite_replace_alpha")
RESOURCE_PENDING(F_SpriteSaveStrip, "sprite_save_strip")
RESOURCE_PENDING(F_SpriteDuplicate, "sprite_duplicate")
RESOURCE_PENDING(F_SpriteAssign, "sprite_assign")
RESOURCE_PENDING(F_SpriteMerge, "sprite_merge")
RESOURCE_PENDING(F_SpriteSave, "sprite_save")
