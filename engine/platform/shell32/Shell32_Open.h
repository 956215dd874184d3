// Opening a document or URL with the desktop's opener, xdg-open, started
// with an argument vector and never through a shell.
#pragma once

// Starts a program from a null-terminated argument vector (argv[0] searched
// on PATH); false when it could not be started. Tests put their own in.
using Shell32_Spawner = bool (*)(const char* const* argv);
Shell32_Spawner Shell32_SetSpawner(Shell32_Spawner spawner);
// The default: posix_spawnp, with the child reaped on its own thread.
bool Shell32_SpawnProcess(const char* const* argv);

// Hands target to xdg-open as its one argument; false when it did not start.
bool Shell32_Open(const char* target);
