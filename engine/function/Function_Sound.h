// The sound builtin group: the legacy sound builtins, the CD builtins with
// the media-control pass-through, and the audio builtins of the new system.
// The handlers are thin: most neither set a default result nor look at
// argument counts or kinds (a missing argument reads as 0), and those whose
// result is untouched leave it as the caller passed it.
#pragma once

// Registers the group's builtins in their fixed order.
void InitSoundFunctions();
