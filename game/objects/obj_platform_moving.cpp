// The moving platform: a one-way platform pushed back and forth by the
// direction markers it passes, carrying the hero who stands on it.
#include "Game.h"

KIT_EVENT(obj_platform_moving, Collision, 244) { Platform_Steer(self, other, 1, 0); }

KIT_EVENT(obj_platform_moving, Collision, 243) { Platform_Steer(self, other, -1, 0); }

KIT_EVENT(obj_platform_moving, Collision, 242) { Platform_Steer(self, other, 0, 1); }

KIT_EVENT(obj_platform_moving, Collision, 241) { Platform_Steer(self, other, 0, -1); }

KIT_EVENT(obj_platform_moving, Step, 2) { Platform_Carry(self, other, 48); }
