// The instance variables whose value is an instance field: what a read gives
// and what writing a real does. The variable table's getters and setters of
// these are made from this one list, and the game-code kit reaches the fields
// through it in place, so the two paths cannot differ.
#pragma once

#include <cstdint>

#include "motion/Motion_Instance.h"
#include "object/Object_Instance.h"
#include "variable/Variable_BuiltIn.h"

// An alarm index outside the alarms reads and writes alarm 0.
inline int32_t Variable_AlarmIndex(int32_t index) { return index >= 0 && index < INSTANCE_ALARM_COUNT ? index : 0; }

// RW(name, Name, read, write) and RO(name, Name, read), in the table's order:
// read is an expression of self (never null) and index, write a statement of
// self, index and v, the real written. A write stores a single where the
// field is one, and whatever else it changes follows (writing hspeed makes
// speed and direction follow; x moves the bounding box).
#define VARIABLE_INSTANCE_FIELDS(RW, RO)                                                                  \
    RW(x, X, self->x, self->SetPosition(float(v), self->y))                                               \
    RW(y, Y, self->y, self->SetPosition(self->x, float(v)))                                               \
    RW(xprevious, Xprevious, self->xprevious, self->xprevious = float(v))                                 \
    RW(yprevious, Yprevious, self->yprevious, self->yprevious = float(v))                                 \
    RW(xstart, Xstart, self->cold->xstart, self->cold->xstart = float(v))                                 \
    RW(ystart, Ystart, self->cold->ystart, self->cold->ystart = float(v))                                 \
    RW(hspeed, Hspeed, self->hspeed, Instance_SetHspeed(self, float(v)))                                  \
    RW(vspeed, Vspeed, self->vspeed, Instance_SetVspeed(self, float(v)))                                  \
    RW(direction, Direction, self->Direction(), Instance_SetDirection(self, float(v)))                    \
    RW(speed, Speed, self->Speed(), Instance_SetSpeed(self, float(v)))                                    \
    RW(friction, Friction, self->friction, self->friction = float(v))                                     \
    RW(gravity, Gravity, self->gravity, self->gravity = float(v))                                         \
    RW(gravity_direction, GravityDirection, self->gravity_direction, self->gravity_direction = float(v)) \
    RO(object_index, ObjectIndex, self->object_index)                                                     \
    RO(id, Id, self->id)                                                                                  \
    RW(alarm, Alarm, self->GetAlarm(Variable_AlarmIndex(index)),                                          \
       self->SetAlarm(Variable_AlarmIndex(index), BuiltIn_SingleToInt(v)))                                \
    RW(solid, Solid, self->solid ? 1 : 0, self->solid = BuiltIn_SingleToInt(v) != 0 ? 1 : 0)              \
    RW(visible, Visible, self->visible ? 1 : 0, self->visible = BuiltIn_SingleToInt(v) != 0 ? 1 : 0)      \
    RW(persistent, Persistent, self->persistent ? 1 : 0,                                                  \
       self->persistent = BuiltIn_SingleToInt(v) != 0 ? 1 : 0)                                            \
    RW(depth, Depth, self->depth, self->SetDepth(float(v)))                                               \
    RO(bbox_left, BboxLeft, self->BoundingBox()[0])                                                       \
    RO(bbox_right, BboxRight, self->BoundingBox()[2])                                                     \
    RO(bbox_top, BboxTop, self->BoundingBox()[1])                                                         \
    RO(bbox_bottom, BboxBottom, self->BoundingBox()[3])                                                   \
    RW(sprite_index, SpriteIndex, self->sprite_index, self->SetSprite(BuiltIn_SingleToInt(v)))            \
    RW(image_index, ImageIndex, self->image_index, self->image_index = float(v))                          \
    RO(image_number, ImageNumber, self->GetImageNumber())                                                 \
    RW(image_xscale, ImageXscale, self->cold->image_xscale, self->SetXScale(float(v)))                    \
    RW(image_yscale, ImageYscale, self->cold->image_yscale, self->SetYScale(float(v)))                    \
    RW(image_angle, ImageAngle, self->cold->image_angle, self->SetAngle(float(v)))                        \
    RW(image_alpha, ImageAlpha, self->image_alpha, self->image_alpha = float(v))                          \
    RW(image_blend, ImageBlend, self->cold->image_blend,                                                  \
       self->cold->image_blend = static_cast<uint32_t>(BuiltIn_SingleToInt(v)))                           \
    RW(image_speed, ImageSpeed, self->image_speed, self->image_speed = float(v))                          \
    RW(mask_index, MaskIndex, self->cold->mask_index, self->SetMask(BuiltIn_SingleToInt(v)))
