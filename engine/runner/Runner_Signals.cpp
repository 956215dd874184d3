#include "runner/Runner_Signals.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t s_signalled = 0;

void Note(int) { s_signalled = 1; }

} // namespace

void Runner_CatchSignals() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM}) {
        // A run started with the signal ignored (in the background) keeps it so.
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool Runner_TakeSignal() {
    if (s_signalled == 0) return false;
    s_signalled = 0;
    return true;
}
