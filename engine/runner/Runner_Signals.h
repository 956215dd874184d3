// Ctrl-C and SIGTERM, caught from the program's first instruction on, so a
// signal that comes while the game is still loading ends the run as a quit
// does instead of killing it. The handler only notes the signal; the run
// hands it on as the session's end between frames (SDL's own handlers stay
// off, so this holds whether SDL has started or not).
#pragma once

// Installs the handlers; the programs call it first thing.
void Runner_CatchSignals();
// True once for each signal that came since the last call.
bool Runner_TakeSignal();
