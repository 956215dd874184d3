// Ctrl-C and SIGTERM, caught from the program's first instruction on, so a
// signal that comes while the game is still loading ends the run as a quit
// does instead of killing it. Each becomes the session's end as SDL reports
// it (SDL's own handlers stay off, so this holds whether SDL has started or
// not): put in SDL's queue once its events run, else taken by the run.
#pragma once

// Installs the handlers; the programs call it first thing.
void Runner_CatchSignals();
// True once for each signal that came before SDL's events ran.
bool Runner_TakeSignal();
