// The sea under the whole world map, its waves moving.
#include "Game.h"

KIT_EVENT(obj_worldwater, Create, 0) { KV(image_speed) = 0.15; }

KIT_EVENT(obj_worldwater, Draw, 0) { KB(draw_sprite_tiled, KR(spr_worldwater), -1, 0, 0); }
