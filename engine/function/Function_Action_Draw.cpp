// The action builtins' second half: score, lives and health, the caption
// settings, the shared particle system and its slots, CD, the window and the
// drawing actions.
#include <cmath>
#include <cstdio>
#include <string>

#include "background/Background_Main.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Action.h"
#include "function/Function_Action_Internal.h"
#include "function/Function_File.h"
#include "function/Function_Interaction.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Text_Draw.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "option/Option_Main.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Main.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_Score.h"
#include "run/Run_State.h"
#include "sound/CD_Audio.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"
#include "variable/Variable_Main.h"

using namespace action_detail;
using namespace game_detail;

namespace {

// Sub-event numbers raised under EVENT_OTHER when lives or health run out. They must match the
// numbers the event dispatch uses for those two events.
constexpr int32_t kNoMoreLives = 6;
constexpr int32_t kNoMoreHealth = 9;

// Drawing positions: offset by self's with the relative flag set.
float X(const Instance* self, const Value* args, int32_t i) {
    double x = Real(args, i);
    // The sum is made in double and narrowed to float once at the end. With no self there is
    // nothing to be relative to, so the value is taken as an absolute position even when the flag
    // is set.
    return static_cast<float>(Argument_Relative != 0 && self != nullptr ? x + self->x : x);
}
float Y(const Instance* self, const Value* args, int32_t i) {
    double y = Real(args, i);
    return static_cast<float>(Argument_Relative != 0 && self != nullptr ? y + self->y : y);
}

// ---------------------------------------------------------------- score, lives, health, caption

GAME_BUILTIN(F_ActionSetScore) {
    // The amount is rounded before it is added, so the score stays a whole number in both the
    // relative and the absolute form.
    int32_t n = Rounded(args, 0);
    g_RunState.score = Argument_Relative != 0 ? g_RunState.score + n : n;
}
// The current score is the left operand, argument 0 the right one, and argument 1 selects the
// comparison. The lives and health questions follow the same layout.
GAME_BUILTIN(F_ActionIfScore) { SetReal(result, Compare(g_RunState.score, Real(args, 0), Rounded(args, 1))); }
// Shared by the score and lives actions: arguments 0 and 1 are the position and argument 2 the
// caption. Caption and number are joined with nothing between them, so "Score: " with 50 draws
// "Score: 50", and any space has to be part of the caption.
void DrawCounter(Instance* self, const Value* args, int32_t value) {
    std::string text = TextOf(args, 2) + std::to_string(value);
    Text_Draw(X(self, args, 0), Y(self, args, 1), text.c_str(), -1, -1);
}
GAME_BUILTIN(F_ActionDrawScore) { DrawCounter(self, args, g_RunState.score); }

GAME_BUILTIN(F_ActionSetLife) {
    // The old count is kept because the event below depends on the change, not just on the new
    // value.
    int32_t old = g_RunState.lives, n = Rounded(args, 0);
    g_RunState.lives = Argument_Relative != 0 ? old + n : n;
    // Fires only on the step from positive to below 1. With 1 life, a relative -1 gives 0 and
    // raises the event; a second -1 gives -1 from an old value of 0 and raises nothing. The new
    // count is stored first, so event code sees it and may change it.
    if (old > 0 && g_RunState.lives < 1) g_CommandEventHooks.performEventAll(EVENT_OTHER, kNoMoreLives);
}
GAME_BUILTIN(F_ActionIfLife) { SetReal(result, Compare(g_RunState.lives, Real(args, 0), Rounded(args, 1))); }
GAME_BUILTIN(F_ActionDrawLife) { DrawCounter(self, args, g_RunState.lives); }

GAME_BUILTIN(F_ActionSetHealth) {
    double old = g_RunState.health;
    // Health is kept as a fraction, unlike score and lives, so it is not rounded here.
    g_RunState.health = Argument_Relative != 0 ? old + Real(args, 0) : Real(args, 0);
    // The same crossing test as for lives, but against 0 rather than 1: a health of 0.5 does not
    // yet raise the event, and further damage at or below 0 does not raise it again.
    if (old > 0 && g_RunState.health <= 0) g_CommandEventHooks.performEventAll(EVENT_OTHER, kNoMoreHealth);
}
GAME_BUILTIN(F_ActionIfHealth) { SetReal(result, Compare(g_RunState.health, Real(args, 0), Rounded(args, 1))); }

// The palette of the health bar actions (0xBBGGRR), black to aqua.
constexpr uint32_t kPalette[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000,
                                   0x800080, 0x808000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

GAME_BUILTIN(F_ActionDrawHealth) {
    // The two choices index the palette with different offsets, because the background list has
    // one entry before its colours and the bar list has two. Colour 10 of the palette, 0x0000FF,
    // is therefore background choice 11 but bar choice 12.
    int32_t back = Rounded(args, 4), bar = Rounded(args, 5);
    // Choice 1 is black, which is also the fallback, so the table is only consulted from 2 up. The
    // range test keeps the index within 1 to 15.
    uint32_t backColour = back >= 2 && back <= 16 ? kPalette[back - 1] : 0x000000;
    // Black stays in force for a bar choice outside 0 to 17, and for the low end of choice 1,
    // which runs from black through grey to white.
    uint32_t low = 0x000000, middle = 0x000000, high = 0x000000;
    if (bar == 0) {
        low = 0x0000FF;
        middle = 0x00FFFF;
        high = 0x00FF00;
    } else if (bar == 1) {
        middle = 0x808080;
        high = 0xFFFFFF;
    } else if (bar >= 2 && bar <= 17) {
        // A plain colour is given to all three stops, so the bar does not change hue as health
        // falls.
        low = middle = high = kPalette[bar - 2];
    }
    // Argument 4 is used twice: as the background colour above and here as the switch for drawing
    // a background at all, so choice 0 turns it off.
    Draw_Healthbar(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3),
                   static_cast<float>(g_RunState.health), backColour, low, middle, high, 0, Real(args, 4) >= 0.5,
                   true);
}

GAME_BUILTIN(F_ActionDrawLifeImages) {
    const CSprite* sprite = Sprite_Get(Rounded(args, 2));
    // A missing sprite is passed over without an error here, whereas action_draw_sprite reports
    // one.
    if (sprite == nullptr) return;
    float x = X(self, args, 0), y = Y(self, args, 1);
    // One copy per life, side by side at the sprite's width: 3 lives with a 16-pixel sprite at x
    // 10 are drawn at 10, 26 and 42. Zero or negative lives draw nothing.
    for (int32_t i = 0; i < g_RunState.lives; ++i)
        Sprite_Draw(sprite, 0, x + static_cast<float>(i * sprite->GetWidth()), y);
}
// The table in a 200-pixel square at the room's centre.
GAME_BUILTIN(F_ActionHighscoreShow) {
    const Room* room = Run_CurrentRoom();
    // Without a current room the centre falls back to 0, 0. In a 640 by 480 room the centre is
    // 320, 240 and the rectangle runs from 220, 140 to 420, 340.
    int32_t cx = room != nullptr ? room->width >> 1 : 0, cy = room != nullptr ? room->height >> 1 : 0;
    Value rectangle[4] = {{VALUE_REAL, nullptr, double(cx - 100)}, {VALUE_REAL, nullptr, double(cy - 100)},
                          {VALUE_REAL, nullptr, double(cx + 100)}, {VALUE_REAL, nullptr, double(cy + 100)}};
    // The builtin called below needs somewhere to write its result. A throwaway value keeps this
    // action from touching the caller's result.
    Value ignored{VALUE_REAL, nullptr, 0};
    F_DrawHighscore(&ignored, self, other, 4, rectangle);
}
GAME_BUILTIN(F_ActionHighscoreClear) { Highscore_Clear(); }

GAME_BUILTIN(F_ActionSetCaption) {
    // Arguments come in pairs, a show flag followed by its caption, for score, lives and health in
    // turn. A flag counts as on only when it rounds to exactly 1.
    g_RunState.captionShown = true;
    g_RunState.showScore = Rounded(args, 0) == 1;
    g_RunState.showLives = Rounded(args, 2) == 1;
    g_RunState.showHealth = Rounded(args, 4) == 1;
    // Str is read only from a string value; a number in a caption argument is handed on as a null
    // text.
    Run_State_SetText(&g_RunState.captionScore, args[1].IsString() ? args[1].Str() : nullptr);
    Run_State_SetText(&g_RunState.captionLives, args[3].IsString() ? args[3].Str() : nullptr);
    Run_State_SetText(&g_RunState.captionHealth, args[5].IsString() ? args[5].Str() : nullptr);
}

// ---------------------------------------------------------------- particles

ActionParticles& P() { return g_ActionParticles; }

// Makes the shared system on first use and returns the same one until it is destroyed, so scripts
// may set up types or emitters without creating a system first.
int32_t System() {
    if (P().system == -1) P().system = ParticleSystem_Create();
    return P().system;
}
// The slot of a rounded argument; null outside the 16 slots.
int32_t* Slot(int32_t* table, const Value* args, int32_t i) {
    // Rounding comes before the range test, so it is the rounded number that must lie in 0 to 15.
    // Callers have to handle the null.
    int32_t n = Rounded(args, i);
    return n >= 0 && n < ACTION_PARTICLE_SLOTS ? &table[n] : nullptr;
}
// The type in a slot, made when the slot is empty; -1 outside the slots.
int32_t TypeIn(const Value* args, int32_t i) {
    System();
    int32_t* slot = Slot(P().types, args, i);
    if (slot == nullptr) return -1;
    // The new type is stored in the slot, so later actions naming the same slot go on configuring
    // this type instead of making another.
    if (*slot == -1) *slot = ParticleType_Create();
    return *slot;
}
// The type a slot holds, without making one (the secondary types).
int32_t HeldType(const Value* args, int32_t i) {
    int32_t* slot = Slot(P().types, args, i);
    // An empty slot and a slot number out of range both come back as -1, so callers cannot tell
    // them apart.
    return slot != nullptr ? *slot : -1;
}

GAME_BUILTIN(F_ActionPartsystCreate) {
    // Ensures there is a system to reset: an existing one is cleared and reused under the same id.
    // Emptying both tables afterwards means the next action on a slot makes a new type or emitter.
    System();
    ParticleSystem_Clear(P().system);
    ParticleSystem_Depth(P().system, static_cast<float>(Rounded(args, 0)));
    for (int32_t i = 0; i < ACTION_PARTICLE_SLOTS; ++i) P().types[i] = P().emitters[i] = -1;
}
GAME_BUILTIN(F_ActionPartsystDestroy) {
    if (P().system != -1) ParticleSystem_Destroy(P().system);
    // Marks the system as gone so that the next call to System makes a new one.
    P().system = -1;
}
GAME_BUILTIN(F_ActionPartsystClear) {
    // With no system there are no particles to remove, so none is created just to be cleared. The
    // slot tables are left alone.
    if (P().system != -1) ParticleSystem_ClearParticles(P().system);
}
GAME_BUILTIN(F_ActionParttypeCreateOld) {
    int32_t type = TypeIn(args, 0);
    if (type < 0) return;
    ParticleType_Shape(type, Rounded(args, 1));
    // This older form has no argument for size growth, so it passes 0, and it sets the colours
    // itself. The newer form takes a sprite and a growth value and leaves colours to the colour
    // action.
    ParticleType_Size(type, static_cast<float>(Real(args, 2)), static_cast<float>(Real(args, 3)), 0, 0);
    ParticleType_Colour2(type, Rounded(args, 4), Rounded(args, 5));
}
GAME_BUILTIN(F_ActionParttypeCreate) {
    int32_t type = TypeIn(args, 0);
    if (type < 0) return;
    ParticleType_Shape(type, Rounded(args, 1));
    ParticleType_Sprite(type, Rounded(args, 2), true, false, false);
    ParticleType_Size(type, static_cast<float>(Real(args, 3)), static_cast<float>(Real(args, 4)),
                      static_cast<float>(Real(args, 5)), 0);
}
GAME_BUILTIN(F_ActionParttypeColour) {
    int32_t type = TypeIn(args, 0);
    if (type < 0) return;
    // Argument 1 picks how the two colours are used: 0 mixes between them, anything else passes
    // them as a two-colour range. The alpha pair is set in both cases.
    if (Rounded(args, 1) != 0) ParticleType_Colour2(type, Rounded(args, 2), Rounded(args, 3));
    else ParticleType_ColourMix(type, Rounded(args, 2), Rounded(args, 3));
    ParticleType_Alpha2(type, static_cast<float>(Real(args, 4)), static_cast<float>(Real(args, 5)));
}
GAME_BUILTIN(F_ActionParttypeLife) {
    int32_t type = TypeIn(args, 0);
    if (type >= 0) ParticleType_Life(type, Rounded(args, 1), Rounded(args, 2));
}
GAME_BUILTIN(F_ActionParttypeSpeed) {
    int32_t type = TypeIn(args, 0);
    if (type < 0) return;
    // Argument 5 is friction, a loss of speed, so it is negated to become the change in speed per
    // step: 0.2 is passed as -0.2.
    ParticleType_Speed(type, static_cast<float>(Real(args, 1)), static_cast<float>(Real(args, 2)),
                       static_cast<float>(-Real(args, 5)), 0);
    ParticleType_Direction(type, static_cast<float>(Real(args, 3)), static_cast<float>(Real(args, 4)), 0, 0);
}
GAME_BUILTIN(F_ActionParttypeGravity) {
    int32_t type = TypeIn(args, 0);
    if (type >= 0) ParticleType_Gravity(type, static_cast<float>(Real(args, 1)), static_cast<float>(Real(args, 2)));
}
GAME_BUILTIN(F_ActionParttypeSecondary) {
    int32_t type = TypeIn(args, 0);
    if (type < 0) return;
    // Arguments 1 and 2 are the slot and number for particles made at each step, 3 and 4 the same
    // for those made at death. The number goes before the type in these calls, the reverse of the
    // argument order.
    ParticleType_Step(type, Rounded(args, 2), HeldType(args, 1));
    ParticleType_Death(type, Rounded(args, 4), HeldType(args, 3));
}
GAME_BUILTIN(F_ActionPartemitCreate) {
    int32_t system = System();
    int32_t* slot = Slot(P().emitters, args, 0);
    if (slot == nullptr) return;
    // An emitter already in the slot is kept, so repeating the action only gives it a new region.
    // The region's shape is argument 1 but is passed after the four bounds.
    if (*slot == -1) *slot = ParticleEmitter_Create(system);
    ParticleEmitter_Region(system, *slot, static_cast<float>(Real(args, 2)), static_cast<float>(Real(args, 3)),
                           static_cast<float>(Real(args, 4)), static_cast<float>(Real(args, 5)), Rounded(args, 1), 0);
}
GAME_BUILTIN(F_ActionPartemitDestroy) {
    System();
    int32_t* slot = Slot(P().emitters, args, 0);
    // Destroying an empty or out-of-range slot is quietly ignored; only burst and stream report a
    // missing emitter.
    if (slot == nullptr || *slot == -1) return;
    ParticleEmitter_Destroy(P().system, *slot);
    *slot = -1;
}
// The emitter of the first argument's slot, or -1 after reporting an empty one.
int32_t Emitter(const Value* args) {
    // Guarantees a valid system id for burst and stream, which read it directly after this call.
    System();
    int32_t* slot = Slot(P().emitters, args, 0);
    if (slot == nullptr || *slot == -1) {
        Code_Error_Report(ACTION_NO_EMITTER, false);
        return -1;
    }
    return *slot;
}
GAME_BUILTIN(F_ActionPartemitBurst) {
    int32_t emitter = Emitter(args);
    // Emitter has already reported the error when it returns -1, so nothing more is done here. The
    // particle type is looked up without being made.
    if (emitter >= 0) ParticleEmitter_Burst(P().system, emitter, HeldType(args, 1), Rounded(args, 2));
}
GAME_BUILTIN(F_ActionPartemitStream) {
    int32_t emitter = Emitter(args);
    if (emitter >= 0) ParticleEmitter_Stream(P().system, emitter, HeldType(args, 1), Rounded(args, 2));
}

GAME_BUILTIN(F_ActionEffect) {
    // The first parameter is the inverse of argument 5: 0 gives true and 1 gives false. Only the
    // position is affected by the relative flag.
    Effect_Create(Real(args, 5) < 0.5, Rounded(args, 0), X(self, args, 1), Y(self, args, 2), Rounded(args, 3),
                  Rounded(args, 4));
}

// ---------------------------------------------------------------- CD

GAME_BUILTIN(F_ActionCdPlay) { CD_Play(Rounded(args, 0), Rounded(args, 1)); }
GAME_BUILTIN(F_ActionCdStop) { CD_Stop(); }
GAME_BUILTIN(F_ActionCdPause) { CD_Pause(); }
GAME_BUILTIN(F_ActionCdResume) { CD_Resume(); }
GAME_BUILTIN(F_ActionCdPresent) { SetReal(result, CD_Present()); }
GAME_BUILTIN(F_ActionCdPlaying) { SetReal(result, CD_Playing()); }

// ---------------------------------------------------------------- the window

GAME_BUILTIN(F_ActionSetCursor) {
    g_RunState.cursorSprite = Rounded(args, 0);
    bool show = Flag(args, 1);
    // The option and the window are set together so that they agree. The cursor sprite above is
    // stored independently of this flag, so it can be used with the window's own cursor hidden.
    g_GameOptions.showCursor = show;
    Window_SetCursor(show ? 0 : -1);
}
GAME_BUILTIN(F_ActionWebpage) {
    std::string folder = Kernel32_GetCurrentDirectory();
    if (!File_ShellOpen(TextOf(args, 0), "", folder.c_str())) Code_Error_Report(ACTION_NO_WEBPAGE, false);
}
GAME_BUILTIN(F_ActionFullscreen) {
    int32_t how = Rounded(args, 0);
    // 2 means full screen, 1 means windowed, and any other value toggles: with 0 while already
    // full screen, the second test is false and the window is restored.
    Window_SetFullscreen(how == 2 || (how != 1 && !Window_GetFullscreen()));
}

// ---------------------------------------------------------------- drawing

GAME_BUILTIN(F_ActionDrawSprite) {
    const CSprite* sprite = Sprite_Get(Rounded(args, 0));
    if (sprite == nullptr) {
        Code_Error_Report(ACTION_NO_DRAW_SPRITE, false);
        return;
    }
    double frame = Real(args, 3);
    // A negative frame stands for the instance's current image, or 0 when there is no self. The
    // result is floored below, so an image_index of 2.7 draws frame 2.
    if (frame < 0) frame = self != nullptr ? self->image_index : 0;
    Sprite_Draw(sprite, static_cast<int32_t>(std::floor(frame)), X(self, args, 1), Y(self, args, 2));
}
GAME_BUILTIN(F_ActionDrawBackground) {
    int32_t index = Rounded(args, 0);
    // Checked before anything is drawn, so an unknown background gives the error and no output.
    if (!Background_Exists(index)) {
        Code_Error_Report(ACTION_NO_DRAW_BACKGROUND, false);
        return;
    }
    float x = X(self, args, 1), y = Y(self, args, 2);
    const Room* room = Run_CurrentRoom();
    // Tiling needs the room's size as the area to fill. Without a current room the background is
    // drawn once, even when tiling was asked for.
    if (Flag(args, 3) && room != nullptr) {
        Background_DrawTiled(index, x, y, 1, 1, true, true, 0, 0, static_cast<float>(room->width),
                             static_cast<float>(room->height), 0xFFFFFF, 1);
    } else {
        Background_DrawExt(index, x, y, 1, 1, 0, 0xFFFFFF, 1);
    }
}
// The text is argument 0 here, so the position starts at argument 1, unlike the counter actions
// where the position comes first.
GAME_BUILTIN(F_ActionDrawText) { Text_Draw(X(self, args, 1), Y(self, args, 2), TextOf(args, 0), -1, -1); }
GAME_BUILTIN(F_ActionDrawTextTransformed) {
    Text_DrawTransformed(X(self, args, 1), Y(self, args, 2), TextOf(args, 0), -1, -1, static_cast<float>(Real(args, 3)),
                         static_cast<float>(Real(args, 4)), static_cast<float>(Real(args, 5)));
}
GAME_BUILTIN(F_ActionDrawRectangle) {
    // Both corners are offset by self's position, so the relative flag moves the shape without
    // resizing it: 0, 0, 32, 32 for an instance at 100, 50 covers 100, 50 to 132, 82. The other
    // two-point drawing actions work the same way.
    Draw_Rectangle(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3), Flag(args, 4));
}
GAME_BUILTIN(F_ActionDrawGradientHor) {
    auto left = static_cast<uint32_t>(Rounded(args, 4)), right = static_cast<uint32_t>(Rounded(args, 5));
    // The four colours go round the corners from the top left, so left, right, right, left gives
    // both ends of each side the same colour and blends across.
    Draw_RectangleColour(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3), left, right, right,
                         left, false);
}
GAME_BUILTIN(F_ActionDrawGradientVert) {
    auto top = static_cast<uint32_t>(Rounded(args, 4)), bottom = static_cast<uint32_t>(Rounded(args, 5));
    // In the same corner order, top, top, bottom, bottom blends downwards.
    Draw_RectangleColour(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3), top, top, bottom,
                         bottom, false);
}
GAME_BUILTIN(F_ActionDrawEllipse) {
    Draw_Ellipse(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3), Flag(args, 4));
}
GAME_BUILTIN(F_ActionDrawEllipseGradient) {
    Draw_EllipseColour(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3),
                       static_cast<uint32_t>(Rounded(args, 4)), static_cast<uint32_t>(Rounded(args, 5)), false);
}
GAME_BUILTIN(F_ActionDrawLine) { Draw_Line(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3)); }
GAME_BUILTIN(F_ActionDrawArrow) {
    // Argument 4 is a size rather than a position, so it is taken as given and is not offset by
    // the relative flag.
    Draw_Arrow(X(self, args, 0), Y(self, args, 1), X(self, args, 2), Y(self, args, 3), static_cast<float>(Real(args, 4)));
}
GAME_BUILTIN(F_ActionColour) { Draw_SetColour(static_cast<uint32_t>(Rounded(args, 0))); }
GAME_BUILTIN(F_ActionFont) {
    Text_SetFont(Rounded(args, 0));
    // Font and horizontal alignment are lasting text settings, so they also affect text drawn by
    // later actions.
    Text_SetHAlign(Rounded(args, 1));
}
GAME_BUILTIN(F_ActionSnapshot) { Command_ScreenSave(args[0].IsString() ? args[0].Str() : nullptr); }

} // namespace

// Each row ties a script name to its handler and its argument count. The handlers index args
// without checking how many were passed, so a count must cover the highest index its handler
// reads: action_draw_health reads argument 5 and is registered with 6. The color and colour
// spellings share one handler.
void InitActionDrawFunctions() {
    static const BuiltinRow kRows[] = {
        {"action_set_score", F_ActionSetScore, 1},
        {"action_if_score", F_ActionIfScore, 2},
        {"action_draw_score", F_ActionDrawScore, 3},
        {"action_highscore_show", F_ActionHighscoreShow, 11},
        {"action_highscore_clear", F_ActionHighscoreClear, 0},
        {"action_set_life", F_ActionSetLife, 1},
        {"action_if_life", F_ActionIfLife, 2},
        {"action_draw_life", F_ActionDrawLife, 3},
        {"action_draw_life_images", F_ActionDrawLifeImages, 3},
        {"action_set_health", F_ActionSetHealth, 1},
        {"action_if_health", F_ActionIfHealth, 2},
        {"action_draw_health", F_ActionDrawHealth, 6},
        {"action_set_caption", F_ActionSetCaption, 6},
        {"action_partsyst_create", F_ActionPartsystCreate, 1},
        {"action_partsyst_destroy", F_ActionPartsystDestroy, 0},
        {"action_partsyst_clear", F_ActionPartsystClear, 0},
        {"action_parttype_create_old", F_ActionParttypeCreateOld, 6},
        {"action_parttype_create", F_ActionParttypeCreate, 6},
        {"action_parttype_color", F_ActionParttypeColour, 6},
        {"action_parttype_colour", F_ActionParttypeColour, 6},
        {"action_parttype_life", F_ActionParttypeLife, 3},
        {"action_parttype_speed", F_ActionParttypeSpeed, 6},
        {"action_parttype_gravity", F_ActionParttypeGravity, 3},
        {"action_parttype_secondary", F_ActionParttypeSecondary, 5},
        {"action_partemit_create", F_ActionPartemitCreate, 6},
        {"action_partemit_destroy", F_ActionPartemitDestroy, 1},
        {"action_partemit_burst", F_ActionPartemitBurst, 3},
        {"action_partemit_stream", F_ActionPartemitStream, 3},
        {"action_cd_play", F_ActionCdPlay, 2},
        {"action_cd_stop", F_ActionCdStop, 0},
        {"action_cd_pause", F_ActionCdPause, 0},
        {"action_cd_resume", F_ActionCdResume, 0},
        {"action_cd_present", F_ActionCdPresent, 0},
        {"action_cd_playing", F_ActionCdPlaying, 0},
        {"action_set_cursor", F_ActionSetCursor, 2},
        {"action_webpage", F_ActionWebpage, 1},
        {"action_draw_sprite", F_ActionDrawSprite, 4},
        {"action_draw_background", F_ActionDrawBackground, 4},
        {"action_draw_text", F_ActionDrawText, 3},
        {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6},
        {"action_draw_rectangle", F_ActionDrawRectangle, 5},
        {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6},
        {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6},
        {"action_draw_ellipse", F_ActionDrawEllipse, 5},
        {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6},
        {"action_draw_line", F_ActionDrawLine, 4},
        {"action_draw_arrow", F_ActionDrawArrow, 5},
        {"action_color", F_ActionColour, 1},
        {"action_colour", F_ActionColour, 1},
        {"action_font", F_ActionFont, 2},
        {"action_fullscreen", F_ActionFullscreen, 1},
        {"action_snapshot", F_ActionSnapshot, 1},
        {"action_effect", F_ActionEffect, 6},
    };
    Code_Function_AddRows(kRows);
}
