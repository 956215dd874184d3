// The variables that live on an instance, and four read-only values
// registered with them.
#include <cmath>

#include "motion/Motion_Instance.h"
#include "object/Object_Instance.h"
#include "physics/Physics_Variables.h"
#include "run/Run_State.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_BuiltIn_Internal.h"
#include "variable/Variable_InstanceFields.h"

namespace {
// Instance fields set through this lose what a float cannot hold: 16777217 is stored as 16777216.
float Single(const Value* in) { return static_cast<float>(in->real); }
// Rounds first, with halves to even, so 0.5 is off and 1 or more is on.
bool FlagHalf(const Value* in) { return BuiltIn_RealToInt(in->real) >= 1; }

// Without an instance a read gives 0 and a write changes nothing.
#define SELF_GET(name, expr)                                  \
    bool GV_##name(Instance* self, int32_t, Value* out) {     \
        BuiltIn_SetReal(out, self != nullptr ? double(expr) : 0.0); \
        return true;                                          \
    }
// The statement may use self freely, as it sits behind the null test; the assigned value is
// available as in.
#define SELF_SET(name, stmt)                                  \
    bool SV_##name(Instance* self, int32_t, Value* in) {      \
        if (self != nullptr) { stmt; }                        \
        return true;                                          \
    }
// A field read as it is and stored as a single.
#define SINGLE_FIELD(name, field)   \
    SELF_GET(name, self->field)     \
    SELF_SET(name, self->field = Single(in))

// The field variables, from their list.
#define FIELD_GET(name, Name, read)                                             \
    bool GV_##Name(Instance* self, [[maybe_unused]] int32_t index, Value* out) { \
        BuiltIn_SetReal(out, self != nullptr ? double(read) : 0.0);             \
        return true;                                                            \
    }
// Builds the getter through FIELD_GET and adds a setter. The write code from the list sees self,
// the index and the assigned number as v, still in double precision, so any narrowing is up to the
// list entry.
#define FIELD_RW(name, Name, read, write)                                          \
    FIELD_GET(name, Name, read)                                                    \
    bool SV_##Name(Instance* self, [[maybe_unused]] int32_t index, Value* in) {    \
        if (self != nullptr) {                                                     \
            const double v = in->real;                                             \
            write;                                                                 \
        }                                                                          \
        return true;                                                               \
    }
// The list calls its first argument for variables that can be written and its second for read-only
// ones. Both macros must be defined before this line, and a variable in the list gets its
// accessors here without further code.
VARIABLE_INSTANCE_FIELDS(FIELD_RW, FIELD_GET)
#undef FIELD_RW
#undef FIELD_GET

SELF_GET(ImageSingle, self->image_speed != 0 ? -1.0f : self->image_index)
bool SV_ImageSingle(Instance* self, int32_t, Value* in) {
    if (self == nullptr) return true;
    float v = Single(in);
    // A negative value starts the animation and leaves image_index alone; any other value freezes
    // the instance on that image. Writing 3 gives index 3 at speed 0 and reads back 3; writing -1
    // gives speed 1 and reads back -1, as does any speed other than 0.
    if (v < 0) {
        self->image_speed = 1;
    } else {
        self->image_index = v;
        self->image_speed = 0;
    }
    return true;
}

// Size and origin of the instance's sprite, scaled; 0 without a sprite.
enum SpriteMeasure { SPRITE_WIDTH, SPRITE_HEIGHT, SPRITE_XOFFSET, SPRITE_YOFFSET };
double SpriteMeasureOf(Instance* self, SpriteMeasure which) {
    int32_t w = 0, h = 0, xo = 0, yo = 0;
    // The instance is tested before its sprite_index is passed on. A sprite the hook does not know
    // gives 0 for all four measures.
    if (self == nullptr || !g_BuiltInVariableHooks.spriteSize(self->sprite_index, &w, &h, &xo, &yo)) return 0;
    switch (which) {
    // The sign of the scale is kept: a sprite 32 wide at image_xscale -2 measures -64. Multiplying
    // in double keeps fractions, so 5 at scale 0.5 is 2.5.
    case SPRITE_WIDTH: return w * double(self->cold->image_xscale);
    case SPRITE_HEIGHT: return h * double(self->cold->image_yscale);
    case SPRITE_XOFFSET: return xo * double(self->cold->image_xscale);
    default: return yo * double(self->cold->image_yscale);
    }
}
// Needs no null test of its own, because SpriteMeasureOf accepts a missing instance.
#define SPRITE_GET(name, which)                              \
    bool GV_##name(Instance* self, int32_t, Value* out) {    \
        BuiltIn_SetReal(out, SpriteMeasureOf(self, which));  \
        return true;                                         \
    }
SPRITE_GET(SpriteWidth, SPRITE_WIDTH)
SPRITE_GET(SpriteHeight, SPRITE_HEIGHT)
SPRITE_GET(SpriteXoffset, SPRITE_XOFFSET)
SPRITE_GET(SpriteYoffset, SPRITE_YOFFSET)

SELF_GET(PathIndex, self->path_index)
SELF_GET(PathPosition, self->path_position)
SELF_SET(PathPosition, Instance_SetPathPosition(self, Single(in)))
SELF_GET(PathPositionprevious, self->path_positionprevious)
SELF_SET(PathPositionprevious, Instance_SetPathPositionPrevious(self, Single(in)))
SELF_GET(PathSpeed, self->cold->path_speed)
SELF_SET(PathSpeed, Instance_SetPathSpeed(self, Single(in)))
SINGLE_FIELD(PathScale, cold->path_scale)
SINGLE_FIELD(PathOrientation, cold->path_orientation)
SELF_GET(PathEndaction, self->cold->path_endaction)
SELF_SET(PathEndaction, self->cold->path_endaction = BuiltIn_SingleToInt(in->real))

SELF_GET(TimelineIndex, self->cold->timeline_index)
SELF_SET(TimelineIndex, self->cold->timeline_index = BuiltIn_SingleToInt(in->real))
SINGLE_FIELD(TimelinePosition, cold->timeline_position)
SINGLE_FIELD(TimelineSpeed, cold->timeline_speed)
SELF_GET(TimelineRunning, self->timeline_running ? 1 : 0)
SELF_SET(TimelineRunning, self->timeline_running = FlagHalf(in) ? 1 : 0)
SELF_GET(TimelineLoop, self->cold->timeline_loop ? 1 : 0)
SELF_SET(TimelineLoop, self->cold->timeline_loop = FlagHalf(in) ? 1 : 0)

#define STATE_GET(name, expr)                             \
    bool GV_##name(Instance*, int32_t, Value* out) {      \
        BuiltIn_SetReal(out, double(expr));               \
        return true;                                      \
    }
STATE_GET(AsyncLoad, g_RunState.asyncLoad)
STATE_GET(DisplayAa, g_RunState.displayAA)
STATE_GET(DeltaTime, g_RunState.deltaTime)
STATE_GET(WebglEnabled, 1)

} // namespace

// RW needs both accessors to exist; RO passes a null setter and marks the row as not writable.
#define RW(text, name) Variable_AddBuiltIn(text, GV_##name, SV_##name, true)
#define RO(text, name) Variable_AddBuiltIn(text, GV_##name, nullptr, false)

// These rows come before the global ones. Their order is fixed, so a name added in the middle
// would move the rows after it.
void InitInstanceVariables() {
    RW("x", X);
    RW("y", Y);
    RW("xprevious", Xprevious);
    RW("yprevious", Yprevious);
    RW("xstart", Xstart);
    RW("ystart", Ystart);
    RW("hspeed", Hspeed);
    RW("vspeed", Vspeed);
    RW("direction", Direction);
    RW("speed", Speed);
    RW("friction", Friction);
    RW("gravity", Gravity);
    RW("gravity_direction", GravityDirection);
    RO("object_index", ObjectIndex);
    RO("id", Id);
    RW("alarm", Alarm);
    RW("solid", Solid);
    RW("visible", Visible);
    RW("persistent", Persistent);
    RW("depth", Depth);
    RO("bbox_left", BboxLeft);
    RO("bbox_right", BboxRight);
    RO("bbox_top", BboxTop);
    RO("bbox_bottom", BboxBottom);
    RW("sprite_index", SpriteIndex);
    RW("image_index", ImageIndex);
    RW("image_single", ImageSingle);
    RO("image_number", ImageNumber);
    // The four sprite measures are worked out at each read from the sprite and the image scale;
    // nothing is stored for them, so they have no setter.
    RO("sprite_width", SpriteWidth);
    RO("sprite_height", SpriteHeight);
    RO("sprite_xoffset", SpriteXoffset);
    RO("sprite_yoffset", SpriteYoffset);
    RW("image_xscale", ImageXscale);
    RW("image_yscale", ImageYscale);
    RW("image_angle", ImageAngle);
    RW("image_alpha", ImageAlpha);
    RW("image_blend", ImageBlend);
    RW("image_speed", ImageSpeed);
    RW("mask_index", MaskIndex);
    RO("path_index", PathIndex);
    // Position, previous position and speed are written through the Instance_SetPath functions,
    // while path_scale and path_orientation are stored straight into the instance.
    RW("path_position", PathPosition);
    RW("path_positionprevious", PathPositionprevious);
    RW("path_speed", PathSpeed);
    RW("path_scale", PathScale);
    RW("path_orientation", PathOrientation);
    // Like timeline_index, rounded to single precision before it becomes an integer, so 0.50000001
    // ends up as 0 and not 1.
    RW("path_endaction", PathEndaction);
    RW("timeline_index", TimelineIndex);
    RW("timeline_position", TimelinePosition);
    RW("timeline_speed", TimelineSpeed);
    RW("timeline_running", TimelineRunning);
    RW("timeline_loop", TimelineLoop);
    // Reads the run state and ignores the instance, as display_aa and delta_time below do; it
    // gives the same answer with no instance at all.
    RO("async_load", AsyncLoad);
    // Starts at 0, so the loop registers nothing if the call leaves the count alone.
    int32_t physicsCount = 0;
    const PhysicsVariableRow* physics = Physics_VariableRows(&physicsCount);
    // The physics rows bring their own names and accessors and take their place between async_load
    // and display_aa. Changing how many there are moves the rows that follow, including the global
    // list.
    for (int32_t i = 0; i < physicsCount; ++i)
        Variable_AddBuiltIn(physics[i].name, physics[i].getter, physics[i].setter, true);
    RO("display_aa", DisplayAa);
    RO("delta_time", DeltaTime);
    // A constant 1, independent of any state.
    RO("webgl_enabled", WebglEnabled);
}
