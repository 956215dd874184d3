// Collision questions of one instance against a point, a rectangle, an
// ellipse, a line or another instance: bounding boxes first, the sprite's
// mask only for precise requests on precise masks. On top of them the
// room-level finders and the free-place questions.
#pragma once

#include <cstdint>

#include "sprite/CSprite.h"

struct Instance;

bool Instance_CollisionPoint(Instance* inst, double px, double py, bool precise);
bool Instance_CollisionRectangle(Instance* inst, double x1, double y1, double x2, double y2, bool precise);
// The ellipse inscribed in the rectangle.
bool Instance_CollisionEllipse(Instance* inst, double x1, double y1, double x2, double y2, bool precise);
bool Instance_CollisionLine(Instance* inst, double x1, double y1, double x2, double y2, bool precise);
// Never for the same instance or a deleted one; deactivation is not looked at.
bool Instance_CollisionInstance(Instance* inst, Instance* other, bool precise);

// Inside the ellipse inscribed in rect (integer centre and radii); a zero
// radius holds no point.
bool Ellipse_ContainsPoint(const SpriteBox& rect, double px, double py);

// The first live instance of target (all -3, an object index with its
// descendants, or an instance id) that the shape meets; notme skips self.
Instance* Collision_FindPoint(Instance* self, double x, double y, int32_t target, bool precise, bool notme);
Instance* Collision_FindRectangle(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                                 bool precise, bool notme);
Instance* Collision_FindEllipse(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                               bool precise, bool notme);
Instance* Collision_FindLine(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                            bool precise, bool notme);

Instance* Instance_AtPosition(double x, double y, int32_t target);
bool Position_Meeting(double x, double y, int32_t target);
// Self is tried at (x, y) and put back where it was.
Instance* Instance_Place(Instance* self, double x, double y, int32_t target);
bool Place_Meeting(Instance* self, int32_t target, double x, double y);
bool Place_Free(Instance* self, double x, double y);
bool Place_Empty(Instance* self, double x, double y);
bool Place_FreeFor(Instance* self, double x, double y, int32_t target, bool all);

// The queries find their candidates through grids (the default), or walk
// every instance of the target as the comparison does.
void Collision_UseQueryGrids(bool use);
