// How the process ends after a fatal error, whichever path raises it (a
// fatal run-time error, the error dialog's abort, a failed device, memory
// running out, a container the load refuses): one status, so a caller can
// tell a failed run from a normal end (0).
#pragma once

constexpr int FATAL_EXIT_CODE = 1;
