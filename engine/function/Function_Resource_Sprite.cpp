// The sprite family of the resource builtins.
#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_ReadBack.h"
#include "function/Function_Resource_Internal.h"
#include "object/Object_Instance.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Runtime.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

// Script-callable builtins for sprites: they read properties, change settings, make sprites from
// files, the screen or surfaces, and save frames as PNG images. Many lookups go through SpriteOf,
// which tests the index before fetching, and the getters built on SpriteProperty answer -1 when it
// finds nothing. Settings go through SpriteSetting, which edits the sprite first and then marks
// the boxes of the room's instances that show it. Screen and surface captures arrive as heap
// bitmaps, which CreateSprite and AddFrame take over and delete. Several handlers pick an argument
// layout from argc, because the call forms place their flags differently.
CSprite* SpriteOf(int32_t argc, const Value* args) {
    int32_t index = IntArg(argc, args, 0);
    return Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
}

template <typename Get>
void SpriteProperty(Value* result, int32_t argc, const Value* args, Get get) {
    // Stands as the answer when SpriteOf returns null. An x origin of -1 reads the same, so
    // F_SpriteExists is the way to tell the two apart.
    SetReal(result, -1);
    if (CSprite* s = SpriteOf(argc, args)) SetReal(result, get(*s));
}

// Instances of the current room showing the sprite recompute their boxes at
// their next use; those that only use it as a mask are left alone.
void MarkInstanceBoxes(int32_t sprite) {
    RoomInstances* room = Instance_CurrentRoom();
    // Without a current room there are no instance lists to walk; the setting itself has been
    // applied by then.
    if (room == nullptr) return;
    // Deactivated instances are walked as well: one that becomes active again later would
    // otherwise still carry a box worked out from the old setting.
    for (InstanceList* list : {&room->active, &room->deactivated}) {
        for (Instance* inst = list->head; inst != nullptr; inst = inst->next) {
            if (inst->sprite_index == sprite) inst->MarkBoxDirty();
        }
    }
}

// A setting of an existing sprite, then its instances' boxes marked.
template <typename Edit>
void SpriteSetting(int32_t argc, const Value* args, Edit edit) {
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) return;
    edit(*s);
    // Instances refer to their sprite by index, so the index is passed on and not the pointer. The
    // marking follows every edit, even one that stores the value already there.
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
    // Unlike the settings below, which pass over a missing sprite quietly, this one reports it.
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) {
        Code_Error_Report("Trying to set the collision mask of non-existing sprite.", false);
        return;
    }
    s->SetPrecise(true);
    // Arguments 3 to 6 fill the box by position, so changing the member order of SpriteBox would
    // change what each argument means without any compile error.
    SpriteBox box{IntArg(argc, args, 3), IntArg(argc, args, 4), IntArg(argc, args, 5), IntArg(argc, args, 6)};
    // Argument 8 is read as a signed number and then reinterpreted, so -1 arrives as 4294967295.
    s->CollisionMask(FlagArg(argc, args, 1), IntArg(argc, args, 2), box, IntArg(argc, args, 7),
                     static_cast<uint32_t>(IntArg(argc, args, 8)));
}

RESOURCE_BUILTIN(F_SpriteSetOffset) {
    // The callable reads arguments 1 and 2 only once the sprite has been found; it runs before
    // SpriteSetting returns, so capturing by reference is enough.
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

RESOURCE_BUILTIN(F_SpriteSetAlphaFromSprite) {
    CSprite* s = SpriteOf(argc, args);
    int32_t source = IntArg(argc, args, 1);
    // Both sprites must exist or nothing happens, with no report. The existence test has to come
    // before the dereference of Sprite_Get.
    if (s != nullptr && Sprite_Exists(source)) s->AlphaFromSprite(*Sprite_Get(source));
}

// ---------------------------------------------------------------- making sprites

RESOURCE_BUILTIN(F_SpriteAdd) {
    SetReal(result, 0);
    const char* file = TextArg(argc, args, 0);
    int32_t frames = IntArg(argc, args, 1);
    // Up to six arguments select the short form. Its flags at 2 and 3 fill the places that 3 and 4
    // have in the long form, the long form's flags at 2 and 5 are fixed to false, and the two
    // closing numbers move from 6 and 7 to 4 and 5. A call with seven arguments already takes the
    // long form.
    if (argc <= 6) {
        SetReal(result, Sprite_Add(file, frames, false, FlagFromHalf(argc, args, 2), FlagArg(argc, args, 3), false,
                                   IntArg(argc, args, 4), IntArg(argc, args, 5)));
        return;
    }
    SetReal(result, Sprite_Add(file, frames, FlagFromHalf(argc, args, 2), FlagFromHalf(argc, args, 3),
                               FlagArg(argc, args, 4), FlagArg(argc, args, 5), IntArg(argc, args, 6),
                               IntArg(argc, args, 7)));
}

RESOURCE_BUILTIN(F_SpriteAddAlpha) {
    // Arguments have the same places and kinds as in the short form of F_SpriteAdd, but here the
    // layout does not depend on argc.
    SetReal(result, Sprite_AddAlpha(TextArg(argc, args, 0), IntArg(argc, args, 1), FlagFromHalf(argc, args, 2),
                                    FlagArg(argc, args, 3), IntArg(argc, args, 4), IntArg(argc, args, 5)));
}

// ---------------------------------------------------------------- replacing, copying, deleting

namespace {

// The 7- and 9-argument forms: a file name, every other argument a real.
bool ReplaceKindsOk(int32_t argc, const Value* args) {
    for (int32_t i = 0; i < argc; ++i) {
        // One comparison rejects both mistakes: a string anywhere but position 1, and anything but
        // a string at position 1. For a real at position 1 it compares true with false and fails;
        // for a real at position 0 it compares false with false and goes on.
        if ((i == 1) != args[i].IsString()) return false;
    }
    return true;
}

} // namespace

RESOURCE_BUILTIN(F_SpriteReplace) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    // Existence, count and kinds are checked in that order and the first failure ends the call. A
    // call with eight arguments on a missing sprite therefore reports only the missing sprite.
    if (!Sprite_Exists(index)) {
        Code_Error_Report("Trying to replace non-existing sprite.", false);
        return;
    }
    if (argc != 7 && argc != 9) {
        Code_Error_Report("sprite_replace: illegal argument count", false);
        return;
    }
    if (!ReplaceKindsOk(argc, args)) {
        Code_Error_Report("sprite_replace: illegal argument type", false);
        return;
    }
    const char* file = TextArg(argc, args, 1);
    int32_t frames = IntArg(argc, args, 2);
    // In the 7-argument form, flags 3 and 4 fill the places that 4 and 5 have in the 9-argument
    // form, and the flags around them are fixed to true, where the short form of F_SpriteAdd fixes
    // them to false. The closing numbers are at 5 and 6 instead of 7 and 8.
    bool ok = argc == 7 ? Sprite_Replace(index, file, frames, true, FlagArg(argc, args, 3), FlagArg(argc, args, 4),
                                         true, IntArg(argc, args, 5), IntArg(argc, args, 6))
                        : Sprite_Replace(index, file, frames, FlagFromHalf(argc, args, 3), FlagFromHalf(argc, args, 4),
                                         FlagArg(argc, args, 5), FlagArg(argc, args, 6), IntArg(argc, args, 7),
                                         IntArg(argc, args, 8));
    SetBool(result, ok);
}

RESOURCE_BUILTIN(F_SpriteReplaceAlpha) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Sprite_Exists(index)) {
        Code_Error_Report("Trying to replace non-existing sprite.", false);
        return;
    }
    // The same run of values as in F_SpriteAddAlpha, one place later because the sprite index
    // comes first.
    SetBool(result, Sprite_ReplaceAlpha(index, TextArg(argc, args, 1), IntArg(argc, args, 2),
                                        FlagFromHalf(argc, args, 3), FlagArg(argc, args, 4), IntArg(argc, args, 5),
                                        IntArg(argc, args, 6)));
}

RESOURCE_BUILTIN(F_SpriteDuplicate) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Sprite_Exists(index)) {
        Code_Error_Report("Trying to duplicate non-existing sprite.", false);
        return;
    }
    SetReal(result, Sprite_Duplicate(index));
}

RESOURCE_BUILTIN(F_SpriteAssign) {
    // As with paths, the verdict is left to Sprite_Assign, so one message stands for any reason it
    // returns false.
    if (!Sprite_Assign(IntArg(argc, args, 0), IntArg(argc, args, 1))) {
        Code_Error_Report("Error assigning a sprite.", false);
    }
}

RESOURCE_BUILTIN(F_SpriteMerge) {
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) {
        Code_Error_Report("Trying to merge to non-existing sprite.", false);
        return;
    }
    // The source is looked at only after the target was found, so a call with two missing sprites
    // reports just the target.
    int32_t source = IntArg(argc, args, 1);
    if (!Sprite_Exists(source)) {
        Code_Error_Report("Trying to merge from non-existing sprite.", false);
        return;
    }
    s->Merge(*Sprite_Get(source));
}

// ---------------------------------------------------------------- saving

namespace {

// The checks both saves make; the sprite, or null after a report.
CSprite* SpriteToSave(int32_t argc, const Value* args, int32_t fileArg) {
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) {
        Code_Error_Report("Trying to save non-existing sprite bitmap.", false);
        return nullptr;
    }
    // The file name sits at 2 for a single frame and at 1 for a strip, which has no frame number;
    // hence the parameter. Reading the first character relies on TextArg returning a non-null
    // string.
    if (*TextArg(argc, args, fileArg) == '\0') {
        Code_Error_Report("Trying to save sprite bitmap to empty image file name.", false);
        return nullptr;
    }
    return s;
}

// ARGB words as the R, G, B, A bytes of a PNG row, at column x of a row
// rowWidth pixels wide.
void PutRGBA(std::vector<uint8_t>* out, int32_t rowWidth, int32_t x, int32_t y, const uint32_t* pixels,
             int32_t width) {
    for (int32_t i = 0; i < width; ++i) {
        uint32_t p = pixels[i];
        // Rows are packed without padding, four bytes a pixel. In a strip 96 pixels wide, column
        // 32 of row 2 starts at byte (2 * 96 + 32) * 4 = 896. The products are taken in size_t so
        // a large image does not overflow 32 bits. The buffer must already have its full size, as
        // nothing here grows it.
        uint8_t* o = out->data() + (size_t(y) * size_t(rowWidth) + size_t(x + i)) * 4;
        // The word 0x80FF4020 is stored as the bytes FF, 40, 20, 80: each cast keeps the low eight
        // bits after the shift, and alpha moves from the top of the word to the last byte.
        o[0] = uint8_t(p >> 16);
        o[1] = uint8_t(p >> 8);
        o[2] = uint8_t(p);
        o[3] = uint8_t(p >> 24);
    }
}

// Whether frame bitmap b is the sprite's full size.
bool FullFrame(const CBitmap32* b, const CSprite& s) {
    // The null test must come first. The sizes have to match exactly because both saves step
    // through the pixels using the sprite's width and height; a smaller bitmap would be read past
    // its end and a different width would shear the rows.
    return b != nullptr && b->IsValid() && b->GetWidth() == s.GetWidth() && b->GetHeight() == s.GetHeight();
}

} // namespace

RESOURCE_BUILTIN(F_SpriteSave) {
    CSprite* s = SpriteToSave(argc, args, 2);
    if (s == nullptr) return;
    // The result may be null, so it goes through FullFrame before any use. A failure there is only
    // logged, while a missing sprite or an empty file name is reported as an error.
    const CBitmap32* b = s->GetBitmap(IntArg(argc, args, 1));
    if (!FullFrame(b, *s)) {
        Resource_Log("sprite_save() failed - no bitmap data available\n");
        return;
    }
    int32_t w = s->GetWidth(), h = s->GetHeight();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    // Row y of the source starts y * w pixels in, which holds because FullFrame has shown the
    // bitmap to be w wide.
    for (int32_t y = 0; y < h; ++y) PutRGBA(&rgba, w, 0, y, b->Pixels() + size_t(y) * size_t(w), w);
    write_png_file(TextArg(argc, args, 2), rgba.data(), w, h);
}

RESOURCE_BUILTIN(F_SpriteSaveStrip) {
    CSprite* s = SpriteToSave(argc, args, 1);
    // A sprite without frames ends the call quietly, before any size is worked out from the count.
    if (s == nullptr || s->GetNumber() <= 0) return;
    int32_t n = s->GetNumber(), w = s->GetWidth(), h = s->GetHeight();
    // Every frame is checked before the buffer is made, so one unusable frame means no file is
    // written, not a strip with a gap.
    for (int32_t i = 0; i < n; ++i) {
        if (!FullFrame(s->GetBitmap(i), *s)) {
            Resource_Log("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
    }
    // Frames stand side by side: four frames of 32 by 16 give a strip 128 wide and a buffer of 128
    // * 16 * 4 = 8192 bytes.
    int32_t stripWidth = w * n;
    std::vector<uint8_t> rgba(size_t(stripWidth) * size_t(h) * 4);
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The frame
    // copies below then bring their own alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // opaque black
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t* pixels = s->GetBitmap(i)->Pixels();
        // Frame i begins at column i * w, so with 32-pixel frames, frame 2 begins at column 64.
        // The source advances by the frame's width and the target by the strip's.
        for (int32_t y = 0; y < h; ++y) PutRGBA(&rgba, stripWidth, i * w, y, pixels + size_t(y) * size_t(w), w);
    }
    write_png_file(TextArg(argc, args, 1), rgba.data(), stripWidth, h);
}

// ---------------------------------------------------------------- the screen and surfaces
// The generation shows in the count: the older forms carry precise,
// transparent and preload flags of their own; their add forms carry no flags,
// which read false.

namespace {

// Owns a captured bitmap until the end of the scope, so every way out of the function releases it.
// Deleting null does nothing, so a failed capture needs no special case. It must not be copied, as
// two holders would delete the same bitmap.
struct ImageHolder {
    CBitmap32* image;
    ~ImageHolder() { delete image; }
};

// A new sprite made from the image; its index, whether or not there was one.
int32_t CreateSprite(CBitmap32* image, bool precise, bool removeBackground, bool smooth, bool preload,
                     int32_t xorigin, int32_t yorigin, bool keepAlpha) {
    ImageHolder hold{image};
    // The sprite is added before the image is looked at, so a failed capture still yields an
    // index, with no bitmap put into the sprite. The image is deleted on return, so
    // CreateFromBitmap must not keep a pointer to it.
    int32_t index = Sprite_AddEmpty();
    if (image != nullptr) {
        Sprite_Get(index)->CreateFromBitmap(*image, precise, removeBackground, smooth, preload, xorigin, yorigin,
                                            keepAlpha);
    }
    return index;
}

// The capture has already been made when this runs, and the holder takes it before the sprite is
// looked up, so the return for a missing sprite releases it as well. A null image for an existing
// sprite adds nothing and is not reported.
void AddFrame(int32_t argc, const Value* args, CBitmap32* image, int32_t flagsAt) {
    ImageHolder hold{image};
    CSprite* s = SpriteOf(argc, args);
    if (s == nullptr) {
        Code_Error_Report("Trying to add to non-existing sprite.", false);
        return;
    }
    // Two flags are read, at flagsAt and the place after it. The last value passed on is the
    // inverse of the first, just as the short create forms derive keepAlpha.
    bool removeBackground = FlagArg(argc, args, flagsAt);
    if (image != nullptr) s->AddFrameFromBitmap(*image, removeBackground, FlagArg(argc, args, flagsAt + 1),
                                                !removeBackground);
}

} // namespace

RESOURCE_BUILTIN(F_SpriteCreateFromScreen) {
    // The first four arguments mean the same in both forms, so the capture is made before the form
    // is chosen.
    CBitmap32* image = Resource_ScreenImage(IntArg(argc, args, 0), IntArg(argc, args, 1), IntArg(argc, args, 2),
                                            IntArg(argc, args, 3));
    // With 8 arguments, number 4 is removeBackground, and precise and preload are fixed to true.
    // With 10, number 4 is precise, removeBackground moves to 5, and the origin moves from 6 and 7
    // to 8 and 9.
    if (argc <= 8) {
        bool removeBackground = FlagArg(argc, args, 4);
        SetReal(result, CreateSprite(image, true, removeBackground, FlagArg(argc, args, 5), true,
                                     IntArg(argc, args, 6), IntArg(argc, args, 7), !removeBackground));
        return;
    }
    // This form fixes keepAlpha to false whatever the flags say, while the long surface form fixes
    // it to true.
    SetReal(result, CreateSprite(image, FlagArg(argc, args, 4), FlagArg(argc, args, 5), FlagArg(argc, args, 6),
                                 FlagArg(argc, args, 7), IntArg(argc, args, 8), IntArg(argc, args, 9), false));
}

RESOURCE_BUILTIN(F_SpriteCreateFromSurface) {
    CBitmap32* image = Resource_SurfaceImage(IntArg(argc, args, 0), IntArg(argc, args, 1), IntArg(argc, args, 2),
                                             IntArg(argc, args, 3), IntArg(argc, args, 4));
    // One more argument than the screen builtin takes before its flags, so the limit is 9 instead
    // of 8 and every later position moves up by one. The short form here fixes preload to false,
    // where the screen one fixes it to true.
    if (argc <= 9) {
        bool removeBackground = FlagArg(argc, args, 5);
        SetReal(result, CreateSprite(image, true, removeBackground, FlagArg(argc, args, 6), false,
                                     IntArg(argc, args, 7), IntArg(argc, args, 8), !removeBackground));
        return;
    }
    SetReal(result, CreateSprite(image, FlagArg(argc, args, 5), FlagArg(argc, args, 6), FlagArg(argc, args, 7),
                                 FlagArg(argc, args, 8), IntArg(argc, args, 9), IntArg(argc, args, 10), true));
}

RESOURCE_BUILTIN(F_SpriteAddFromScreen) {
    // The sprite is argument 0 and the capture takes 1 to 4, so the flags start at 5. A call that
    // ends at argument 4 has both flags read false, and the inverse passed on by AddFrame is then
    // true.
    AddFrame(argc, args,
             Resource_ScreenImage(IntArg(argc, args, 1), IntArg(argc, args, 2), IntArg(argc, args, 3),
                                  IntArg(argc, args, 4)),
             5);
}

RESOURCE_BUILTIN(F_SpriteAddFromSurface) {
    // The capture takes five arguments here, 1 to 5, which moves the flags to 6 and 7.
    AddFrame(argc, args,
             Resource_SurfaceImage(IntArg(argc, args, 1), IntArg(argc, args, 2), IntArg(argc, args, 3),
                                   IntArg(argc, args, 4), IntArg(argc, args, 5)),
             6);
}
