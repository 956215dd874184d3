/*
 * Implements the action_* functions that game code calls by name. InitActionFunctions registers
 * each handler with its argument count; a handler reads args, usually acts on the instance self,
 * and the question actions answer through result. action_set_relative writes the shared flag
 * Argument_Relative, which later actions read, mostly through Rel, so the order of those calls
 * matters. Much of the work is passed to the Command_, Instance_ and Motion_ functions, so the
 * code here is chiefly about reading arguments, guarding against a missing instance or resource,
 * and choosing the call.
 */
#include "function/Function_Action.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "background/Background_Main.h"
#include "background/Background_Runtime.h"
#include "background/CBackground.h"
#include "base/Common.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Targets.h"
#include "code/Code_Text.h"
#include "function/Function_Action_Internal.h"
#include "graphics/Text_Draw.h"
#include "io/IO_Main.h"
#include "io/LoadSave.h"
#include "motion/Motion_Instance.h"
#include "motion/Motion_Potential.h"
#include "motion/Motion_Step.h"
#include "object/Object_Class.h"
#include "object/Object_Collision.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "run/Run_Loop.h"
#include "runner/Runner_RoomOrder.h"
#include "save/SaveGame.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_Platform.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Runtime.h"
#include "support/InputQuery.h"
#include "variable/Variable_Main.h"

using namespace action_detail;
using namespace game_detail;

namespace {

// With the relative flag set, the argument (in single precision) is added to
// the current value; otherwise it replaces it.
float Rel(float current, const Value* args, int32_t i) {
    // With a current value of 10, an argument of 5 gives 15 when relative and 5 when not.
    float x = static_cast<float>(Real(args, i));
    return Argument_Relative != 0 ? current + x : x;
}
// Without an instance a relative position counts from 0, so the creation actions can still run.
float RelX(const Instance* self, const Value* args, int32_t i) { return Rel(self != nullptr ? self->x : 0, args, i); }
float RelY(const Instance* self, const Value* args, int32_t i) { return Rel(self != nullptr ? self->y : 0, args, i); }

// action_move's directions, by the position of a "1" in its text; 4 stops.
constexpr float kMoveDirections[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

// An instance made for a creation action: speed then direction before its
// create event when motion is given.
void CreateObject(int32_t object, float x, float y, const float* speed = nullptr, const float* direction = nullptr) {
    // Without motion the plain create command does the whole job. The rest of this function
    // repeats the steps by hand because speed and direction must be set between adding the
    // instance and running its create event.
    if (speed == nullptr) {
        Command_InstanceCreate(object, x, y);
        return;
    }
    RoomInstances* room = Instance_CurrentRoom();
    if (!Object_Exists(object)) {
        Code_Error_Report((COMMAND_NO_OBJECT_CREATE + std::to_string(object)).c_str(), false);
        return;
    }
    if (room == nullptr) return;
    Instance* inst = Room_AddInstance(room, x, y, object);
    // The physics body is made before the create event, so code in that event can already use it.
    if (auto* current = static_cast<Room*>(room); current->physicsWorld != nullptr && g_RoomHooks.createBody != nullptr)
        g_RoomHooks.createBody(current->physicsWorld, inst);
    Instance_SetSpeed(inst, *speed);
    Instance_SetDirection(inst, *direction);
    g_CommandEventHooks.performEvent(inst, inst, EVENT_CREATE, 0);
    // Set only after the create event has returned, so code that runs during the event still sees
    // the instance as not yet created.
    inst->created = 1;
}

// ---------------------------------------------------------------- motion

GAME_BUILTIN(F_ActionNothing) {}

// Stored as 1 or 0. Which arguments the flag affects is up to each handler: positions usually
// follow it, while the speeds of action_move_point and action_path do not.
GAME_BUILTIN(F_ActionSetRelative) { Argument_Relative = Flag(args, 0) ? 1 : 0; }

GAME_BUILTIN(F_ActionMove) {
    const char* directions = TextOf(args, 0);
    // The text holds one character per direction of a 3 x 3 grid, so any other length is reported
    // and nothing moves.
    if (std::strlen(directions) != 9) {
        Code_Error_Report(ACTION_WRONG_MOVE, false);
        return;
    }
    // The search for a "1" must come before the random draw below, whose loop would not end
    // without one. The speed is left alone in that case too.
    if (self == nullptr || std::strchr(directions, '1') == nullptr) return;
    Instance_SetSpeed(self, Rel(self->Speed(), args, 1));
    // Draws again until it hits an allowed direction, which gives each of them the same chance:
    // "000100100" ends at position 3 (180 degrees) or 6 (135 degrees).
    int32_t k = Random_Int(9);
    while (directions[k] != '1') k = Random_Int(9);
    // The centre of the grid means stop, so it overrides the speed set above.
    if (k == 4) {
        Instance_SetDirection(self, 0);
        Instance_SetSpeed(self, 0);
    } else {
        Instance_SetDirection(self, kMoveDirections[k]);
    }
}

GAME_BUILTIN(F_ActionSetMotion) {
    if (self == nullptr) return;
    float direction = static_cast<float>(Real(args, 0)), speed = static_cast<float>(Real(args, 1));
    if (Argument_Relative != 0) {
        // Relative motion is added to the current motion as a whole, instead of adding to
        // direction and speed one by one.
        Instance_AddMotion(self, direction, speed);
    } else {
        Instance_SetDirection(self, direction);
        Instance_SetSpeed(self, speed);
    }
}

GAME_BUILTIN(F_ActionSetHspeed) {
    if (self != nullptr) Instance_SetHspeed(self, Rel(self->hspeed, args, 0));
}
GAME_BUILTIN(F_ActionSetVspeed) {
    if (self != nullptr) Instance_SetVspeed(self, Rel(self->vspeed, args, 0));
}
GAME_BUILTIN(F_ActionSetGravity) {
    if (self == nullptr) return;
    // One flag covers both values: when relative, the direction is added to as well as the
    // strength.
    self->gravity_direction = Rel(self->gravity_direction, args, 0);
    self->gravity = Rel(self->gravity, args, 1);
}
GAME_BUILTIN(F_ActionSetFriction) {
    if (self != nullptr) self->friction = Rel(self->friction, args, 0);
}
GAME_BUILTIN(F_ActionMovePoint) {
    if (self != nullptr)
        Command_MoveTowardsPoint(self, RelX(self, args, 0), RelY(self, args, 1), static_cast<float>(Real(args, 2)));
}
GAME_BUILTIN(F_ActionMoveTo) {
    if (self != nullptr) self->SetPosition(RelX(self, args, 0), RelY(self, args, 1));
}
GAME_BUILTIN(F_ActionMoveStart) {
    // Goes back to the start position stored with the instance and ignores the relative flag.
    if (self != nullptr) self->SetPosition(self->cold->xstart, self->cold->ystart);
}
GAME_BUILTIN(F_ActionMoveRandom) { MoveRandom(self, Rounded(args, 0), Rounded(args, 1), 99); }
GAME_BUILTIN(F_ActionSnap) {
    if (self != nullptr) Command_MoveSnap(self, static_cast<float>(Real(args, 0)), static_cast<float>(Real(args, 1)));
}
GAME_BUILTIN(F_ActionWrap) {
    int32_t how = Rounded(args, 0);
    // 0 turns on the first of the two flags, 1 the second and 2 both; any other number turns on
    // neither.
    if (self != nullptr) Command_MoveWrap(self, how == 0 || how == 2, how == 1 || how == 2);
}
GAME_BUILTIN(F_ActionReverseXdir) {
    if (self != nullptr) Instance_SetHspeed(self, -self->hspeed);
}
GAME_BUILTIN(F_ActionReverseYdir) {
    if (self != nullptr) Instance_SetVspeed(self, -self->vspeed);
}
GAME_BUILTIN(F_ActionMoveContact) {
    if (self != nullptr)
        Command_MoveContact(self, static_cast<float>(Real(args, 0)), static_cast<float>(Real(args, 1)), Flag(args, 2));
}
GAME_BUILTIN(F_ActionBounce) {
    // The second flag needs a value of exactly 1, unlike the first, which goes through Flag.
    if (self != nullptr) Command_MoveBounce(self, Flag(args, 0), Real(args, 1) == 1);
}
GAME_BUILTIN(F_ActionPath) {
    if (self != nullptr)
        Instance_StartPath(self, Rounded(args, 0), static_cast<float>(Real(args, 1)), 1.0f, 0.0f, !Flag(args, 3),
                           Rounded(args, 2));
}
GAME_BUILTIN(F_ActionPathEnd) {
    // Ending a path uses the same call as starting one, with -1 in place of a path index and a
    // speed of 0.
    if (self != nullptr) Instance_StartPath(self, -1, 0, 1.0f, 0.0f, false, 0);
}
GAME_BUILTIN(F_ActionPathPosition) {
    if (self != nullptr) Instance_SetPathPosition(self, Rel(self->path_position, args, 0));
}
GAME_BUILTIN(F_ActionPathSpeed) {
    if (self != nullptr) Instance_SetPathSpeed(self, Rel(self->cold->path_speed, args, 0));
}

GAME_BUILTIN(F_ActionLinearStep) {
    if (self != nullptr)
        Motion_LinearStep(self, RelX(self, args, 0), RelY(self, args, 1), Real(args, 2), TARGET_ALL, Flag(args, 3));
}
GAME_BUILTIN(F_ActionPotentialStep) {
    if (self != nullptr)
        Motion_PotentialStep(self, RelX(self, args, 0), RelY(self, args, 1), Real(args, 2), TARGET_ALL, Flag(args, 3));
}

// ---------------------------------------------------------------- instances and sprites

GAME_BUILTIN(F_ActionKillObject) {
    // The result is written before the destroy call, so it is set whatever that call does to the
    // instance.
    SetReal(result, 0);
    Command_InstanceDestroy(self);
}
GAME_BUILTIN(F_ActionCreateObject) { CreateObject(Rounded(args, 0), RelX(self, args, 1), RelY(self, args, 2)); }
GAME_BUILTIN(F_ActionCreateObjectMotion) {
    // The motion values ignore the relative flag; only the position follows it.
    float speed = static_cast<float>(Real(args, 3)), direction = static_cast<float>(Real(args, 4));
    CreateObject(Rounded(args, 0), RelX(self, args, 1), RelY(self, args, 2), &speed, &direction);
}
GAME_BUILTIN(F_ActionCreateObjectRandom) {
    bool any = false;
    // At least one of the four objects must exist, or the redraw loop below would run forever.
    // Each slot that exists has the same chance, so an object named in two slots is picked twice
    // as often as one named once.
    for (int32_t i = 0; i < 4; ++i) any = any || Object_Exists(Rounded(args, i));
    if (!any) return;
    int32_t pick = Random_Int(4);
    while (!Object_Exists(Rounded(args, pick))) pick = Random_Int(4);
    // The first four arguments are the candidates, so the position is in 4 and 5.
    CreateObject(Rounded(args, pick), RelX(self, args, 4), RelY(self, args, 5));
}
GAME_BUILTIN(F_ActionChangeObject) { Command_InstanceChange(self, Rounded(args, 0), Flag(args, 1)); }
GAME_BUILTIN(F_ActionKillPosition) { Command_PositionDestroy(RelX(self, args, 0), RelY(self, args, 1)); }
GAME_BUILTIN(F_ActionSetSprite) {
    Command_InstanceSetSprite(self, Rounded(args, 0));
    float scale = static_cast<float>(Real(args, 1));
    // A scale of 0 or less keeps the instance's present scale and changes only the sprite.
    if (self != nullptr && scale > 0) {
        self->SetXScale(scale);
        self->SetYScale(scale);
    }
}
GAME_BUILTIN(F_ActionSpriteSet) {
    Command_InstanceSetSprite(self, Rounded(args, 0));
    if (self == nullptr) return;
    // A negative frame, such as -1, keeps the current one; the animation speed below is replaced
    // in either case.
    if (Real(args, 1) >= 0) self->image_index = static_cast<float>(Real(args, 1));
    self->image_speed = static_cast<float>(Real(args, 2));
}
GAME_BUILTIN(F_ActionSpriteTransform) {
    if (self == nullptr) return;
    self->SetXScale(static_cast<float>(Real(args, 0)));
    self->SetYScale(static_cast<float>(Real(args, 1)));
    self->SetAngle(static_cast<float>(Real(args, 2)));
    int32_t mirror = Rounded(args, 3);
    // Mirroring negates the scale just stored, so it has to come after the scales are set. 1 flips
    // x, 2 flips y and 3 both: scales 2 and 1 with mirror 3 end as -2 and -1.
    if (mirror == 1 || mirror == 3) self->SetXScale(-self->cold->image_xscale);
    if (mirror == 2 || mirror == 3) self->SetYScale(-self->cold->image_yscale);
}
GAME_BUILTIN(F_ActionSpriteColour) {
    if (self == nullptr) return;
    self->cold->image_blend = static_cast<uint32_t>(Rounded(args, 0));
    self->image_alpha = static_cast<float>(Real(args, 1));
}

// ---------------------------------------------------------------- sounds

GAME_BUILTIN(F_ActionSound) {
    int32_t index = Rounded(args, 0);
    bool loop = Flag(args, 1);
    // Two audio systems are served. The newer one splits streamed sounds, played as music, from
    // simple ones and ignores an unknown index silently; the older one reports it as an error.
    if (Audio_NewSystemActive()) {
        AudioSound* sound = Audio_GetSound(index);
        if (sound == nullptr) return;
        if (sound->streamed) Audio_PlayMusic(index, loop);
        else Audio_PlaySimpleSound(index, 1, loop ? 1 : 0);
        return;
    }
    // Returns before the lookup, so a missing sound is not reported while the older system is off.
    if (Sound_LegacyOff()) return;
    if (Sound_Get(index) == nullptr) {
        Code_Error_Report(ACTION_NO_SOUND_PLAY, false);
        return;
    }
    Sound_Play(index, loop);
}
GAME_BUILTIN(F_ActionEndSound) {
    int32_t index = Rounded(args, 0);
    if (Audio_NewSystemActive()) {
        AudioSound* sound = Audio_GetSound(index);
        if (sound == nullptr) return;
        // The music call takes no index: asking to end any streamed sound stops whatever music is
        // playing.
        if (sound->streamed) Audio_StopMusic();
        else Audio_StopSound(index);
        return;
    }
    if (Sound_LegacyOff()) return;
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Code_Error_Report(ACTION_NO_SOUND_STOP, false);
        return;
    }
    SoundPlatform_Stop(sound->fileName, sound->GetSampleId());
}
GAME_BUILTIN(F_ActionIfSound) {
    int32_t index = Rounded(args, 0);
    if (Audio_NewSystemActive()) {
        SetReal(result, Audio_IsPlaying(index));
        return;
    }
    CSound* sound = Sound_Get(index);
    // A sound that does not exist counts as not playing and is not reported, unlike in the play
    // and stop actions.
    SetReal(result, sound != nullptr && SoundPlatform_IsPlaying(sound->fileName, sound->GetSampleId()));
}

// ---------------------------------------------------------------- rooms, timing and the game

GAME_BUILTIN(F_ActionAnotherRoom) { Command_RoomGoto(Rounded(args, 0)); }
GAME_BUILTIN(F_ActionCurrentRoom) { Command_RoomRestart(); }
GAME_BUILTIN(F_ActionPreviousRoom) { Command_RoomGotoPrevious(); }
GAME_BUILTIN(F_ActionNextRoom) { Command_RoomGotoNext(); }
GAME_BUILTIN(F_ActionIfPreviousRoom) {
    int32_t n = g_RoomOrder.GetLength();
    // Compares with the first entry of the room order only. An empty order gives false, and a
    // current room that is not in the order gives true here and in the next-room question.
    SetReal(result, n > 0 && g_RoomOrder[0] != g_RunState.room);
}
GAME_BUILTIN(F_ActionIfNextRoom) {
    int32_t n = g_RoomOrder.GetLength();
    SetReal(result, n > 0 && g_RoomOrder[n - 1] != g_RunState.room);
}

GAME_BUILTIN(F_ActionSetAlarm) {
    int32_t steps = Rounded(args, 0), n = Rounded(args, 1);
    // The alarm number is checked here because it comes straight from game code.
    if (self == nullptr || n < 0 || n >= INSTANCE_ALARM_COUNT) return;
    int32_t now = self->GetAlarm(n);
    // Relative adds only to an alarm that is 0 or more. With 10 steps left, 5 gives 15; with the
    // alarm at -1 it is simply set to 5.
    self->SetAlarm(n, Argument_Relative != 0 && now >= 0 ? now + steps : steps);
}
GAME_BUILTIN(F_ActionSetTimeline) {
    if (self == nullptr) return;
    self->cold->timeline_index = Rounded(args, 0);
    self->cold->timeline_position = static_cast<float>(Rounded(args, 1));
    // Choosing a timeline also starts it; action_timeline_set can choose one and leave it stopped.
    self->timeline_running = 1;
}
GAME_BUILTIN(F_ActionSetTimelinePosition) {
    if (self == nullptr) return;
    // Only the argument is rounded. A current position of 2.5 moved by 1 becomes 3.5.
    auto position = static_cast<float>(Rounded(args, 0));
    self->cold->timeline_position = Argument_Relative != 0 ? self->cold->timeline_position + position : position;
}
GAME_BUILTIN(F_ActionSetTimelineSpeed) {
    if (self != nullptr) self->cold->timeline_speed = Rel(self->cold->timeline_speed, args, 0);
}
GAME_BUILTIN(F_ActionTimelineSet) {
    if (self == nullptr) return;
    self->cold->timeline_index = Rounded(args, 0);
    self->cold->timeline_position = static_cast<float>(Rounded(args, 1));
    // The tests differ: 0 starts the timeline and any other number leaves it stopped, while
    // looping needs exactly 1.
    self->timeline_running = Rounded(args, 2) == 0 ? 1 : 0;
    self->cold->timeline_loop = Rounded(args, 3) == 1 ? 1 : 0;
}
GAME_BUILTIN(F_ActionTimelineStart) {
    if (self != nullptr) self->timeline_running = 1;
}
GAME_BUILTIN(F_ActionTimelinePause) {
    if (self != nullptr) self->timeline_running = 0;
}
GAME_BUILTIN(F_ActionTimelineStop) {
    if (self == nullptr) return;
    // Stopping rewinds to the start, which is what sets it apart from pausing.
    self->cold->timeline_position = 0;
    self->timeline_running = 0;
}

GAME_BUILTIN(F_ActionMessage) {
    SetReal(result, 1);
    char number[64];
    char* text = nullptr;
    if (args[0].IsString()) {
        // Works on a copy because the hash conversion edits the text in place, and the argument
        // belongs to the caller.
        text = Code_CopyText(args[0].Str());
        if (text != nullptr) Text_HashToNewline(text);
    } else {
        // Numbers are shown in exponent form here, while action_draw_variable uses
        // Action_FormatNumber.
        Action_FormatMessageNumber(Real(args, 0), number, sizeof number);
        text = Code_CopyText(number);
    }
    if (text != nullptr) ShowMessage(text);
    MEM_FREE(text);
    IO_Clear();
}
GAME_BUILTIN(F_ActionShowInfo) { IO_Clear(); }
GAME_BUILTIN(F_ActionSleep) {
    // Draws and ends the frame first, so the screen shows the present state during the wait, then
    // begins a new frame for the code that runs after it. Each hook may be unset.
    if (Flag(args, 1)) {
        if (g_RunLoopHooks.drawScreen != nullptr) g_RunLoopHooks.drawScreen();
        if (g_RunLoopHooks.endFrame != nullptr) g_RunLoopHooks.endFrame(true);
        if (g_RunLoopHooks.beginFrame != nullptr) g_RunLoopHooks.beginFrame();
    }
    // The argument is multiplied by 1000 and rounded to a whole number: 25 passes 25000.
    Timing_Wait(static_cast<int64_t>(std::nearbyint(Real(args, 0) * 1000.0)));
}
// Videos play nowhere on this platform: the player shows nothing and succeeds.
bool PlayVideo([[maybe_unused]] const char* file, [[maybe_unused]] bool fullScreen, [[maybe_unused]] bool loop) {
    return true;
}
GAME_BUILTIN(F_ActionShowVideo) {
    // The two options are tested in opposite ways: a value below 1 asks for full screen, a value
    // above 0 for looping.
    if (!PlayVideo(TextOf(args, 0), Rounded(args, 1) < 1, Rounded(args, 2) > 0))
        Code_Error_Report(ACTION_NO_VIDEO, false);
    IO_Clear();
}
GAME_BUILTIN(F_ActionEndGame) { Command_GameEnd(); }
GAME_BUILTIN(F_ActionRestartGame) { Command_GameRestart(); }
GAME_BUILTIN(F_ActionSaveGame) { SaveGame_ToFile(TextOf(args, 0)); }
GAME_BUILTIN(F_ActionLoadGame) { GameLoad_QueueFile(TextOf(args, 0)); }

// The checks of every replace action: the resource and then the file exist.
bool CanReplace(bool exists, const char* file) {
    // The resource is checked first, so when both are missing only that error is reported. Callers
    // also rely on this check before they use the pointer from their Get call.
    if (!exists) {
        Code_Error_Report(ACTION_NO_RESOURCE, false);
        return false;
    }
    if (LoadSave_FindGameFile(file).empty()) {
        Code_Error_Report(ACTION_NO_FILE, false);
        return false;
    }
    return true;
}
// The images come from the file as sprite_replace and background_replace
// load them; the resource keeps its own flags and origin.
GAME_BUILTIN(F_ActionReplaceSprite) {
    const int32_t index = Rounded(args, 0);
    const char* file = TextOf(args, 1);
    if (!CanReplace(Sprite_Exists(index), file)) return;
    const CSprite* s = Sprite_Get(index);
    // The old sprite's settings are read as arguments, before the replacement runs; s should not
    // be used after this call, as the sprite behind it may be gone.
    Sprite_Replace(index, file, Rounded(args, 2), s->GetPrecise(), s->GetTransparent(), s->GetSmooth(),
                   s->GetPreload(), s->GetXOrigin(), s->GetYOrigin());
}
GAME_BUILTIN(F_ActionReplaceBackground) {
    const int32_t index = Rounded(args, 0);
    const char* file = TextOf(args, 1);
    if (!CanReplace(Background_Exists(index), file)) return;
    const CBackground* b = Background_Get(index);
    Background_Replace(index, file, b->GetTransparent(), b->GetSmooth(), b->GetPreload());
}
GAME_BUILTIN(F_ActionReplaceSound) {
    int32_t index = Rounded(args, 0);
    const char* file = TextOf(args, 1);
    if (!CanReplace(Sound_Exists(index), file)) return;
    const CSound* sound = Sound_Get(index);
    // Only the file changes: the kind and the preload flag are carried over from the sound being
    // replaced.
    Sound_Replace(index, file, sound->kind, sound->preload);
}

// ---------------------------------------------------------------- questions

GAME_BUILTIN(F_ActionIfEmpty) {
    float x = RelX(self, args, 0), y = RelY(self, args, 1);
    // A nonzero third argument asks Place_Empty, 0 asks Place_Free.
    SetReal(result, Rounded(args, 2) != 0 ? Place_Empty(self, x, y) : Place_Free(self, x, y));
}
GAME_BUILTIN(F_ActionIfCollision) {
    float x = RelX(self, args, 0), y = RelY(self, args, 1);
    // The exact opposite of F_ActionIfEmpty for the same arguments, so a change to one has to be
    // made in both.
    SetReal(result, !(Rounded(args, 2) != 0 ? Place_Empty(self, x, y) : Place_Free(self, x, y)));
}
GAME_BUILTIN(F_ActionIf) {
    // The old contents are released and replaced by a plain 0 before the copy, so no pointer to
    // freed text is left in result. The argument itself becomes the answer, not a 0 or 1 made from
    // it.
    Value_Free(result);
    *result = Value{VALUE_REAL, nullptr, 0.0};
    Value_Copy(result, &args[0]);
}
GAME_BUILTIN(F_ActionIfNumber) {
    SetReal(result, Compare(Command_InstanceNumber(Rounded(args, 0)), Real(args, 1), Rounded(args, 2)));
}
GAME_BUILTIN(F_ActionIfObject) {
    SetReal(result, Place_Meeting(self, Rounded(args, 0), RelX(self, args, 1), RelY(self, args, 2)));
}
GAME_BUILTIN(F_ActionIfQuestion) {
    // Copied because the hash conversion edits the text in place; if no copy can be made, the
    // question is shown empty.
    char* text = Code_CopyText(TextOf(args, 0));
    if (text != nullptr) Text_HashToNewline(text);
    SetReal(result, InputQuery_ShowQuestion("", text != nullptr ? text : ""));
    MEM_FREE(text);
    IO_Clear();
}
GAME_BUILTIN(F_ActionIfDice) {
    double sides = Real(args, 0);
    // Six sides draw from a range of 6000 and succeed at 1000 or less, about one time in six.
    // Scaling by 1000 lets fractional sides such as 2.5 work. With one side or fewer the answer is
    // true and no random number is drawn.
    SetReal(result, sides <= 1 || Random_Int(static_cast<int32_t>(std::nearbyint(sides * 1000))) <= 1000);
}
// Buttons 1 to 3 of device 0: held, or released this step; any other: none held.
GAME_BUILTIN(F_ActionIfMouse) {
    int32_t button = Rounded(args, 0);
    if (button >= 1 && button <= IO_MOUSE_BUTTONS) {
        SetReal(result, IO_MouseButtonDown(button, 0) || IO_MouseButtonReleased(button, 0));
        return;
    }
    bool none = true;
    for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b) none = none && !IO_MouseButtonDown(b, 0);
    SetReal(result, none);
}
GAME_BUILTIN(F_ActionIfAligned) {
    // Compares with the nearest multiple of snap and allows 0.001 for rounding: at snap 16, 48 is
    // aligned, while 50 is 2 away from 48 and is not. A snap of 0 or less counts as aligned, which
    // also avoids dividing by zero.
    auto aligned = [](double at, double snap) { return !(snap > 0) || std::fabs(at - snap * std::nearbyint(at / snap)) <= 0.001; };
    SetReal(result, self != nullptr && aligned(self->x, Real(args, 0)) && aligned(self->y, Real(args, 1)));
}
// The script gets copies of the five arguments; its result is the action's.
// A run of its code that fails leaves the error's text, which is reported; a
// missing script runs nothing and says nothing.
GAME_BUILTIN(F_ActionExecuteScript) {
    int32_t index = Rounded(args, 0);
    // args + 1 skips the script index, so the script's first argument is the action's second.
    if (Script_Execute(index, self, other, 5, result, args + 1)) return;
    const CScript* script = Script_Get(index);
    if (script != nullptr && script->GetCode() != nullptr && g_LastCompileError != nullptr)
        Code_Error_Report(g_LastCompileError, false);
}
GAME_BUILTIN(F_ActionInherited) {
    // Starts from the object whose event is running, not from the instance's own object. Starting
    // from the instance would find the same parent again when an inherited event calls this action
    // itself.
    GameObject* object = Object_GetByIndex(g_RunState.eventObject);
    if (self == nullptr || object == nullptr || !Object_Exists(object->m_parent)) return;
    PerformEvent(self, other, object->m_parent, g_RunState.eventType, g_RunState.eventNumber);
}
GAME_BUILTIN(F_ActionIfVariable) {
    // Set first, so a comparison that cannot be made answers false after the error is reported.
    SetReal(result, 0);
    const Value& a = args[0];
    const Value& b = args[1];
    // Nothing is converted: a number against a text is an error, and so are two arrays.
    if (a.Kind() != b.Kind() || a.IsArray()) {
        Code_Error_Report(ACTION_CANNOT_COMPARE, false);
        return;
    }
    double difference = 0;
    // Texts are compared byte by byte, and a null text counts as empty. Only the sign of the
    // difference matters below.
    if (a.IsString()) difference = std::strcmp(a.Str() != nullptr ? a.Str() : "", b.Str() != nullptr ? b.Str() : "");
    else difference = a.real - b.real;
    switch (Rounded(args, 2)) {
    case 1: SetReal(result, difference < 0); break;
    case 2: SetReal(result, difference > 0); break;
    case 3: SetReal(result, difference <= 0); break;
    case 4: SetReal(result, difference >= 0); break;
    // Any other operator number means equal. Numbers are compared directly because the difference
    // of two equal infinities is not a number and would fail a test against 0.
    default: SetReal(result, a.IsString() ? difference == 0 : a.real == b.real); break;
    }
}

GAME_BUILTIN(F_ActionDrawVariable) {
    char number[64];
    std::string text;
    if (args[0].IsString()) {
        text = TextOf(args, 0);
        // Cut by bytes, so a multi-byte character that crosses the limit is split.
        if (text.size() > 1023) text.resize(1023);
    } else {
        Action_FormatNumber(Real(args, 0), number, sizeof number);
        text = number;
    }
    Text_Draw(RelX(self, args, 1), RelY(self, args, 2), text.c_str(), -1, -1);
}

} // namespace

// Handles shared by the particle actions; InitActionFunctions sets them to -1, meaning none made
// yet.
ActionParticles g_ActionParticles;

void Action_FormatNumber(double x, char* out, int32_t size) {
    // Whole numbers print without decimals, others padded to ten characters with two decimals: 3
    // gives "3", 2.5 gives "2.50" after six spaces. The bound keeps the cast to 32 bits in range;
    // a larger whole number takes the second form, so 5000000000 prints as "5000000000.00".
    if (x == std::nearbyint(x) && std::fabs(x) < 2147483648.0)
        std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int32_t>(x));
    else
        std::snprintf(out, static_cast<size_t>(size), "%10.2f", x);
}

void Action_FormatMessageNumber(double x, char* out, int32_t size) {
    char text[64];
    std::snprintf(text, sizeof text, "%e", x);
    // The exponent takes at least three digits ("3.000000e+000").
    char* e = std::strchr(text, 'e');
    // Only a two-digit exponent needs the extra zero; 1e100 already has three digits, and "inf"
    // contains no "e" at all.
    if (e != nullptr && (e[1] == '+' || e[1] == '-') && std::strlen(e + 2) == 2) {
        // Moves three bytes, the two digits and the terminator, one place right to make room for
        // the zero: "e+00" becomes "e+000".
        std::memmove(e + 3, e + 2, 3);
        e[2] = '0';
    }
    std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

void InitActionFunctions() {
    g_ActionParticles.system = -1;
    // Every slot starts at -1, as with the system above, so a real index of 0 is not mistaken for
    // an empty slot.
    for (int32_t i = 0; i < ACTION_PARTICLE_SLOTS; ++i) g_ActionParticles.types[i] = g_ActionParticles.emitters[i] = -1;

    // Each row gives the name, the handler and the argument count. The count must cover the
    // highest argument its handler reads: action_create_object_random reads 0 to 5 and so needs 6.
    // Both spellings of colour share one handler, and names bound to F_ActionNothing can still be
    // called but do nothing.
    static const BuiltinRow kRows[] = {
        {"action_path_old", F_ActionNothing, 3},
        {"action_draw_font", F_ActionNothing, 1},
        {"action_draw_font_old", F_ActionNothing, 6},
        {"action_fill_color", F_ActionNothing, 1},
        {"action_fill_colour", F_ActionNothing, 1},
        {"action_line_color", F_ActionNothing, 1},
        {"action_line_colour", F_ActionNothing, 1},
        {"action_highscore", F_ActionNothing, 0},
        {"action_set_relative", F_ActionSetRelative, 1},
        {"action_move", F_ActionMove, 2},
        {"action_set_motion", F_ActionSetMotion, 2},
        {"action_set_hspeed", F_ActionSetHspeed, 1},
        {"action_set_vspeed", F_ActionSetVspeed, 1},
        {"action_set_gravity", F_ActionSetGravity, 2},
        {"action_set_friction", F_ActionSetFriction, 1},
        {"action_move_point", F_ActionMovePoint, 3},
        {"action_move_to", F_ActionMoveTo, 2},
        {"action_move_start", F_ActionMoveStart, 0},
        {"action_move_random", F_ActionMoveRandom, 2},
        {"action_snap", F_ActionSnap, 2},
        {"action_wrap", F_ActionWrap, 1},
        {"action_reverse_xdir", F_ActionReverseXdir, 0},
        {"action_reverse_ydir", F_ActionReverseYdir, 0},
        {"action_move_contact", F_ActionMoveContact, 3},
        {"action_bounce", F_ActionBounce, 2},
        {"action_path", F_ActionPath, 4},
        {"action_path_end", F_ActionPathEnd, 0},
        {"action_path_position", F_ActionPathPosition, 1},
        {"action_path_speed", F_ActionPathSpeed, 1},
        {"action_linear_step", F_ActionLinearStep, 4},
        {"action_potential_step", F_ActionPotentialStep, 4},
        {"action_kill_object", F_ActionKillObject, 0},
        {"action_create_object", F_ActionCreateObject, 3},
        {"action_create_object_motion", F_ActionCreateObjectMotion, 5},
        {"action_create_object_random", F_ActionCreateObjectRandom, 6},
        {"action_change_object", F_ActionChangeObject, 2},
        {"action_kill_position", F_ActionKillPosition, 2},
        {"action_set_sprite", F_ActionSetSprite, 2},
        {"action_sprite_set", F_ActionSpriteSet, 3},
        {"action_sprite_transform", F_ActionSpriteTransform, 4},
        {"action_sprite_color", F_ActionSpriteColour, 2},
        {"action_sprite_colour", F_ActionSpriteColour, 2},
        {"action_sound", F_ActionSound, 2},
        {"action_end_sound", F_ActionEndSound, 1},
        {"action_if_sound", F_ActionIfSound, 1},
        {"action_another_room", F_ActionAnotherRoom, 2},
        {"action_current_room", F_ActionCurrentRoom, 1},
        {"action_previous_room", F_ActionPreviousRoom, 1},
        {"action_next_room", F_ActionNextRoom, 1},
        {"action_if_previous_room", F_ActionIfPreviousRoom, 0},
        {"action_if_next_room", F_ActionIfNextRoom, 0},
        {"action_set_alarm", F_ActionSetAlarm, 2},
        {"action_sleep", F_ActionSleep, 2},
        {"action_set_timeline", F_ActionSetTimeline, 2},
        {"action_set_timeline_position", F_ActionSetTimelinePosition, 1},
        {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1},
        {"action_timeline_set", F_ActionTimelineSet, 4},
        {"action_timeline_start", F_ActionTimelineStart, 0},
        {"action_timeline_pause", F_ActionTimelinePause, 0},
        {"action_timeline_stop", F_ActionTimelineStop, 0},
        {"action_message", F_ActionMessage, 1},
        {"action_show_info", F_ActionShowInfo, 0},
        {"action_show_video", F_ActionShowVideo, 3},
        {"action_end_game", F_ActionEndGame, 0},
        {"action_restart_game", F_ActionRestartGame, 0},
        {"action_save_game", F_ActionSaveGame, 1},
        {"action_load_game", F_ActionLoadGame, 1},
        {"action_replace_sprite", F_ActionReplaceSprite, 3},
        {"action_replace_sound", F_ActionReplaceSound, 2},
        {"action_replace_background", F_ActionReplaceBackground, 2},
        {"action_if_empty", F_ActionIfEmpty, 3},
        {"action_if_collision", F_ActionIfCollision, 3},
        {"action_if", F_ActionIf, 1},
        {"action_if_number", F_ActionIfNumber, 3},
        {"action_if_object", F_ActionIfObject, 3},
        {"action_if_question", F_ActionIfQuestion, 1},
        {"action_if_dice", F_ActionIfDice, 1},
        {"action_if_mouse", F_ActionIfMouse, 1},
        {"action_if_aligned", F_ActionIfAligned, 2},
        {"action_execute_script", F_ActionExecuteScript, 6},
        {"action_inherited", F_ActionInherited, 0},
        {"action_if_variable", F_ActionIfVariable, 3},
        {"action_draw_variable", F_ActionDrawVariable, 3},
    };
    Code_Function_AddRows(kRows);
    // The drawing actions are registered by a function of their own, so a new one does not belong
    // in the table above.
    InitActionDrawFunctions();
}
