// The event phases of the step, one call each.
#pragma once

void RunPhase_BeginStep();
void RunPhase_Alarms();
void RunPhase_Keyboard();
void RunPhase_Joystick();
void RunPhase_Mouse();
void RunPhase_Step();
void RunPhase_Outside();
void RunPhase_Async();
void RunPhase_Collision();
void RunPhase_EndStep();
// Lets the phases find the current room unless something else already does.
void RunPhase_InstallRoomSource();
