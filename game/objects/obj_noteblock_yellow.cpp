// The yellow note block: launches the hero 11.5 pixels a step with the jump
// key down, 5 without.
#include "Game.h"

KIT_EVENT(obj_noteblock_yellow, Create, 0) { Block_Create(self, other, 0.15); }

KIT_EVENT(obj_noteblock_yellow, Alarm, 2) { NoteBlock_Pressed(self, other); }

KIT_EVENT(obj_noteblock_yellow, Alarm, 1) { NoteBlock_Rest(self, other); }

KIT_EVENT(obj_noteblock_yellow, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_noteblock_yellow, Step, 0) { NoteBlock_Step(self, other, true); }
