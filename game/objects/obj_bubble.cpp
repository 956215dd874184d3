// The swimming hero's breath: a bubble that wiggles upward along its path,
// over and over, until it reaches the surface or touches a wall.
#include "Game.h"

namespace {
constexpr double kPathContinue = 2; // at the path's end, start it again from here
}

KIT_EVENT(obj_bubble, Create, 0) {
    KV(image_alpha) = 0.8;
    KB(path_start, KR(pth_bubbles), 1, kPathContinue, 0);
}

// Out of the water once no water meets the strip at its top.
KIT_EVENT(obj_bubble, Step, 0) {
    if (!Kit_True(KB(collision_rectangle, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_top) + 1, KR(obj_swim),
                     0.0, 0.0)))
        KB(instance_destroy);
}

KIT_EVENT(obj_bubble, Collision, 7) { KB(instance_destroy); }
