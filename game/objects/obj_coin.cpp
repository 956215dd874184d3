// A coin placed in a level: collected by touch, or knocked out as a popping
// coin by a block bumped from below it.
#include "Game.h"

KIT_EVENT(obj_coin, Create, 0) { KV(image_speed) = 0.15; }

KIT_EVENT(obj_coin, Collision, 0) { Coin_Collect(self, other); }

KIT_EVENT(obj_coin, Collision, 142) { Coin_KnockOut(self, other, -1); }
