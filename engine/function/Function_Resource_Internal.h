// What the resource builtin families share: the handler shape, argument
// conversions, and the handlers the registration table names.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"

// Gives the resource handlers one signature and one way to read arguments and store answers. A
// handler gets its arguments in args with their count in argc, converts them by position through
// the inline helpers, and writes its answer to result. The helpers also accept a position past the
// count, giving 0, false, "" or a chosen default, so a handler need not test argc itself. They
// differ in rounding and in whether exactly 0.5 counts as true, so swapping one for another
// changes what scripts get.
struct Instance;

// Declarations here and definitions in the .cpp files both expand this, so a change of the
// signature reaches both at once. The unused marks are there because many handlers leave some
// parameters alone; F_ObjectEventAdd uses none of them.
#define RESOURCE_BUILTIN(name)                                                                                 \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace resource_detail {

// Argument i rounded halves to even; a missing argument reads 0.
inline int32_t IntArg(int32_t argc, const Value* args, int32_t i) {
    return math_detail::RoundArg(math_detail::RealArg(argc, args, i));
}
// Differs from IntArg only in dropping the fraction, so the two can pick different indices for the
// same argument: 2.7 is 3 through IntArg and 2 here.
inline int32_t TruncIntArg(int32_t argc, const Value* args, int32_t i) {
    return math_detail::TruncArg(math_detail::RealArg(argc, args, i));
}
// Narrows the script's number to float, so large values lose digits: 16777217 becomes 16777216.
inline float FloatArg(int32_t argc, const Value* args, int32_t i) {
    return static_cast<float>(math_detail::RealArg(argc, args, i));
}
// True above 0.5; a missing argument is false.
inline bool FlagArg(int32_t argc, const Value* args, int32_t i) { return math_detail::RealArg(argc, args, i) > 0.5; }
// True from 0.5 on.
inline bool FlagFromHalf(int32_t argc, const Value* args, int32_t i) {
    // Differs from FlagArg at exactly 0.5, which is true here and false there.
    return math_detail::RealArg(argc, args, i) >= 0.5;
}
// A flag the registration of one generation does not supply: missing gives
// the default rather than whatever lies past the arguments.
inline bool FlagOr(int32_t argc, const Value* args, int32_t i, bool missing) {
    // With three arguments, position 3 fails 3 < 3 and gives missing; with four, the supplied
    // value decides, so an explicit 0 stays false even where missing is true.
    return i < argc ? FlagArg(argc, args, i) : missing;
}
// The text of a string argument; "" for a missing one or another kind.
inline const char* TextArg(int32_t argc, const Value* args, int32_t i) {
    // The result is never null, so callers may read its first character untested. It may be a
    // literal and must not be freed.
    const char* t = math_detail::TextOf(math_detail::Arg(argc, args, i));
    return t != nullptr ? t : "";
}
// Scripts get truth values as the reals 1 and 0; no separate boolean kind is stored.
inline void SetBool(Value* result, bool b) { math_detail::SetReal(result, b ? 1.0 : 0.0); }

} // namespace resource_detail

// Enough for the pointers below, but a file that deletes such a bitmap needs the full class, or
// its destructor may not run.
class CBitmap32;
// The region of the screen or of a surface as a new bitmap (ARGB, top row
// first), clipped to what is there; null when no image can be taken. The
// caller deletes it.
CBitmap32* Resource_ScreenImage(int32_t x, int32_t y, int32_t width, int32_t height);
// Takes the surface first, so the region's arguments sit one place later than for the screen.
CBitmap32* Resource_SurfaceImage(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);

// Writes text to the general console when there is one.
void Resource_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sprites.
RESOURCE_BUILTIN(F_SpriteName);
RESOURCE_BUILTIN(F_SpriteExists);
RESOURCE_BUILTIN(F_SpriteGetNumber);
RESOURCE_BUILTIN(F_SpriteGetWidth);
RESOURCE_BUILTIN(F_SpriteGetHeight);
RESOURCE_BUILTIN(F_SpriteGetTransparent);
RESOURCE_BUILTIN(F_SpriteGetSmooth);
RESOURCE_BUILTIN(F_SpriteGetPreload);
RESOURCE_BUILTIN(F_SpriteGetXOffset);
RESOURCE_BUILTIN(F_SpriteGetYOffset);
RESOURCE_BUILTIN(F_SpriteGetBBoxMode);
RESOURCE_BUILTIN(F_SpriteGetBBoxLeft);
RESOURCE_BUILTIN(F_SpriteGetBBoxRight);
RESOURCE_BUILTIN(F_SpriteGetBBoxTop);
RESOURCE_BUILTIN(F_SpriteGetBBoxBottom);
RESOURCE_BUILTIN(F_SpriteGetPrecise);
RESOURCE_BUILTIN(F_SpriteCollisionMask);
RESOURCE_BUILTIN(F_SpriteSetOffset);
RESOURCE_BUILTIN(F_SpriteSetBBoxMode);
RESOURCE_BUILTIN(F_SpriteSetBBox);
RESOURCE_BUILTIN(F_SpriteSetPrecise);
RESOURCE_BUILTIN(F_SpriteSetAlphaFromSprite);
RESOURCE_BUILTIN(F_SpriteAdd);
RESOURCE_BUILTIN(F_SpriteCreateFromScreen);
RESOURCE_BUILTIN(F_SpriteAddFromScreen);
RESOURCE_BUILTIN(F_SpriteCreateFromSurface);
RESOURCE_BUILTIN(F_SpriteAddFromSurface);
RESOURCE_BUILTIN(F_SpriteReplace);
RESOURCE_BUILTIN(F_SpriteAddAlpha);
RESOURCE_BUILTIN(F_SpriteReplaceAlpha);
RESOURCE_BUILTIN(F_SpriteSaveStrip);
RESOURCE_BUILTIN(F_SpriteDelete);
RESOURCE_BUILTIN(F_SpriteDuplicate);
RESOURCE_BUILTIN(F_SpriteAssign);
RESOURCE_BUILTIN(F_SpriteMerge);
RESOURCE_BUILTIN(F_SpriteSave);

// Backgrounds.
RESOURCE_BUILTIN(F_BackgroundName);
RESOURCE_BUILTIN(F_BackgroundExists);
RESOURCE_BUILTIN(F_BackgroundGetWidth);
RESOURCE_BUILTIN(F_BackgroundGetHeight);
RESOURCE_BUILTIN(F_BackgroundGetTransparent);
RESOURCE_BUILTIN(F_BackgroundGetSmooth);
RESOURCE_BUILTIN(F_BackgroundGetPreload);
// The background to change comes first, then the one its alpha is taken from.
RESOURCE_BUILTIN(F_BackgroundSetAlphaFromBackground);
RESOURCE_BUILTIN(F_BackgroundCreateColor);
RESOURCE_BUILTIN(F_BackgroundReplace);
// Takes four region values, the remove and smooth flags and, in a seven-argument call, preload.
RESOURCE_BUILTIN(F_BackgroundCreateFromScreen);
RESOURCE_BUILTIN(F_BackgroundCreateFromSurface);
RESOURCE_BUILTIN(F_BackgroundCreateGradient);
RESOURCE_BUILTIN(F_BackgroundAdd);
RESOURCE_BUILTIN(F_BackgroundAddAlpha);
RESOURCE_BUILTIN(F_BackgroundReplaceAlpha);
RESOURCE_BUILTIN(F_BackgroundDelete);
RESOURCE_BUILTIN(F_BackgroundDuplicate);
RESOURCE_BUILTIN(F_BackgroundAssign);
// Leaves result alone; a failure before the write shows as an error report or a console line.
RESOURCE_BUILTIN(F_BackgroundSave);

// Sounds, fonts and scripts.
RESOURCE_BUILTIN(F_SoundName);
RESOURCE_BUILTIN(F_SoundExists);
RESOURCE_BUILTIN(F_SoundGetKind);
RESOURCE_BUILTIN(F_SoundGetPreload);
RESOURCE_BUILTIN(F_SoundDiscard);
RESOURCE_BUILTIN(F_SoundRestore);
RESOURCE_BUILTIN(F_SoundAdd);
RESOURCE_BUILTIN(F_SoundReplace);
RESOURCE_BUILTIN(F_SoundDelete);
RESOURCE_BUILTIN(F_FontName);
RESOURCE_BUILTIN(F_FontExists);
RESOURCE_BUILTIN(F_FontGetFontname);
RESOURCE_BUILTIN(F_FontGetSize);
RESOURCE_BUILTIN(F_FontGetBold);
RESOURCE_BUILTIN(F_FontGetItalic);
RESOURCE_BUILTIN(F_FontGetFirst);
RESOURCE_BUILTIN(F_FontGetLast);
RESOURCE_BUILTIN(F_FontAdd);
RESOURCE_BUILTIN(F_FontReplace);
RESOURCE_BUILTIN(F_FontAddSprite);
RESOURCE_BUILTIN(F_FontAddSpriteExt);
RESOURCE_BUILTIN(F_FontReplaceSprite);
RESOURCE_BUILTIN(F_FontReplaceSpriteExt);
RESOURCE_BUILTIN(F_FontDelete);
RESOURCE_BUILTIN(F_ScriptName);
RESOURCE_BUILTIN(F_ScriptExists);
RESOURCE_BUILTIN(F_ScriptGetText);
RESOURCE_BUILTIN(F_ScriptExecute);

// Paths and time lines.
RESOURCE_BUILTIN(F_PathName);
RESOURCE_BUILTIN(F_PathExists);
RESOURCE_BUILTIN(F_PathGetLength);
RESOURCE_BUILTIN(F_PathGetKind);
RESOURCE_BUILTIN(F_PathGetClosed);
RESOURCE_BUILTIN(F_PathGetPrecision);
RESOURCE_BUILTIN(F_PathGetNumber);
RESOURCE_BUILTIN(F_PathGetPointX);
RESOURCE_BUILTIN(F_PathGetPointY);
RESOURCE_BUILTIN(F_PathGetPointSpeed);
RESOURCE_BUILTIN(F_PathGetX);
RESOURCE_BUILTIN(F_PathGetY);
RESOURCE_BUILTIN(F_PathGetSpeed);
RESOURCE_BUILTIN(F_PathSetKind);
RESOURCE_BUILTIN(F_PathSetClosed);
RESOURCE_BUILTIN(F_PathSetPrecision);
RESOURCE_BUILTIN(F_PathAdd);
RESOURCE_BUILTIN(F_PathDuplicate);
RESOURCE_BUILTIN(F_PathAssign);
RESOURCE_BUILTIN(F_PathAppend);
RESOURCE_BUILTIN(F_PathDelete);
RESOURCE_BUILTIN(F_PathAddPoint);
RESOURCE_BUILTIN(F_PathInsertPoint);
RESOURCE_BUILTIN(F_PathChangePoint);
RESOURCE_BUILTIN(F_PathDeletePoint);
RESOURCE_BUILTIN(F_PathClearPoints);
RESOURCE_BUILTIN(F_PathReverse);
RESOURCE_BUILTIN(F_PathMirror);
RESOURCE_BUILTIN(F_PathFlip);
RESOURCE_BUILTIN(F_PathRotate);
RESOURCE_BUILTIN(F_PathRescale);
RESOURCE_BUILTIN(F_PathShift);
RESOURCE_BUILTIN(F_TimeLineName);
RESOURCE_BUILTIN(F_TimeLineExists);
RESOURCE_BUILTIN(F_TimeLineAdd);
RESOURCE_BUILTIN(F_TimeLineDelete);
RESOURCE_BUILTIN(F_TimeLineMomentClear);
RESOURCE_BUILTIN(F_TimeLineMomentAdd);

// Objects and rooms.
RESOURCE_BUILTIN(F_ObjectName);
RESOURCE_BUILTIN(F_ObjectExists);
RESOURCE_BUILTIN(F_ObjectGetSprite);
RESOURCE_BUILTIN(F_ObjectGetSolid);
RESOURCE_BUILTIN(F_ObjectGetVisible);
RESOURCE_BUILTIN(F_ObjectGetDepth);
RESOURCE_BUILTIN(F_ObjectGetPersistent);
RESOURCE_BUILTIN(F_ObjectGetMask);
RESOURCE_BUILTIN(F_ObjectGetParent);
RESOURCE_BUILTIN(F_ObjectGetPhysics);
// Answers -1 for a missing object, 1 when argument 1 is found up the parent chain, and 0
// otherwise.
RESOURCE_BUILTIN(F_ObjectIsAncestor);
RESOURCE_BUILTIN(F_ObjectSetSprite);
RESOURCE_BUILTIN(F_ObjectSetSolid);
RESOURCE_BUILTIN(F_ObjectSetVisible);
RESOURCE_BUILTIN(F_ObjectSetDepth);
RESOURCE_BUILTIN(F_ObjectSetPersistent);
RESOURCE_BUILTIN(F_ObjectSetMask);
// A negative parent detaches the object; a missing parent, or one that would close a cycle, is
// reported and changes nothing.
RESOURCE_BUILTIN(F_ObjectSetParent);
RESOURCE_BUILTIN(F_ObjectAdd);
RESOURCE_BUILTIN(F_ObjectDelete);
RESOURCE_BUILTIN(F_ObjectEventClear);
RESOURCE_BUILTIN(F_ObjectEventAdd);
RESOURCE_BUILTIN(F_RoomName);
RESOURCE_BUILTIN(F_RoomExists);
RESOURCE_BUILTIN(F_RoomSetWidth);
RESOURCE_BUILTIN(F_RoomSetHeight);
RESOURCE_BUILTIN(F_RoomSetCaption);
RESOURCE_BUILTIN(F_RoomSetPersistent);
RESOURCE_BUILTIN(F_RoomSetCode);
RESOURCE_BUILTIN(F_RoomSetBackgroundColor);
// Twelve arguments: room, layer, two flags, background index, position, two tiling flags, two
// speeds and alpha.
RESOURCE_BUILTIN(F_RoomSetBackground);
// Sixteen arguments: room, view, a visible flag and thirteen integers.
RESOURCE_BUILTIN(F_RoomSetView);
RESOURCE_BUILTIN(F_RoomSetViewEnabled);
RESOURCE_BUILTIN(F_RoomAdd);
RESOURCE_BUILTIN(F_RoomDuplicate);
RESOURCE_BUILTIN(F_RoomAssign);
RESOURCE_BUILTIN(F_RoomInstanceAdd);
RESOURCE_BUILTIN(F_RoomInstanceClear);
RESOURCE_BUILTIN(F_RoomTileAdd);
// Takes the nine arguments of F_RoomTileAdd, then two scales and an alpha.
RESOURCE_BUILTIN(F_RoomTileAddExt);
RESOURCE_BUILTIN(F_RoomTileClear);
