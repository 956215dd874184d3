// A climbable vine piece, one cell of a vine grown from a block.
#include "Game.h"

KIT_EVENT(obj_vine, Create, 0) { KV(image_speed) = 0.15; }
