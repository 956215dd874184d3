// Where a wall on the right meets the ceiling: only the ceiling's corner shape.
#include "Game.h"

KIT_EVENT(obj_walltriangle_ir, Create, 0) { KB(instance_create, KV(x), KV(y), KR(obj_islope_sr)); }
