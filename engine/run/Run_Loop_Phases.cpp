// The event phases as the step calls them. Kept apart from the loop so the
// dispatcher's hooks and the run state's are never in one unit.
#include "run/Run_Loop_Phases.h"

#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "run/Run_Events.h"

void RunPhase_BeginStep() { Run_StepEvents(1); }
void RunPhase_Alarms() { Run_AlarmEvents(); }
void RunPhase_Keyboard() { Run_KeyboardEvents(); }
void RunPhase_Joystick() { Run_JoystickEvents(); }
void RunPhase_Mouse() { Run_MouseEvents(); }
void RunPhase_Step() { Run_StepEvents(0); }
void RunPhase_Outside() { Run_OutsideEvents(); }
void RunPhase_Async() { Run_AsyncEvents(); }
void RunPhase_Collision() { Run_CollisionEvents(); }
void RunPhase_EndStep() { Run_StepEvents(2); }

void RunPhase_InstallRoomSource() {
    if (g_RunEventHooks.currentRoom == nullptr)
        g_RunEventHooks.currentRoom = [] { return static_cast<Room*>(Instance_CurrentRoom()); };
}
