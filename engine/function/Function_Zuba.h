// The platform-services builtin group: device and system queries, virtual
// keys, URLs, encodings and digests, the pause event, and the maker-service
// rows that answer fixed results here. Its constants and read-only OS
// variables, its per-frame step and the deferred script-call drain.
#pragma once

#include <cstdint>

// Registers the group's 178 rows in their fixed order.
void InitZubaFunctions();
// The Windows 8 group: 33 rows that say the service is not there.
void InitWin8Functions();
// The platform constants (os_*, device_*, browser_*, ...).
void InitZubaConstants();
// os_type, os_device, os_version, os_browser, browser_width, browser_height.
void InitOSVariables();

// Once per frame: the achievement posting step, then the pause-event step.
void Zuba_Tick();
// Once per step, first in the asynchronous phase.
void Zuba_RunQueuedScriptCalls();
// Start and shutdown: the pause flags, the GUI size and the achievement
// cache as at start; shutdown first writes the cache file of a registered
// group.
void Zuba_Reset();
void Zuba_Shutdown();

// The game window lost activation to another program.
void Zuba_RaisePauseEvent();
bool Zuba_IsPaused();

// The GUI size the game set; false while it follows the window.
bool Zuba_GuiSize(int32_t* width, int32_t* height);

// The ds_queue of deferred script calls, -1 for none.
extern int32_t g_ScriptCallbackQueue;
