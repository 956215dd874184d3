// The plain note block: launches the hero 9 pixels a step with the jump key
// down, 5 without.
#include "Game.h"

KIT_EVENT(obj_noteblock, Create, 0) { Block_Create(self, other, 0.15); }

KIT_EVENT(obj_noteblock, Alarm, 2) { NoteBlock_Pressed(self, other); }

KIT_EVENT(obj_noteblock, Alarm, 1) { NoteBlock_Rest(self, other); }

KIT_EVENT(obj_noteblock, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_noteblock, Step, 0) { NoteBlock_Step(self, other, false); }
