#include "runner/Runner_Signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <thread>

namespace {

int s_pipe[2] = {-1, -1};
std::atomic<bool> s_pending{false};

// Only what is safe in a handler: a byte down the pipe.
void Note(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(s_pipe[1], &byte, 1);
    errno = saved;
}

// Hands each signal on: into SDL's queue once SDL's events run, so every
// message pump (a modal wait's too) sees the session end as SDL would report
// it; before that to the run, which takes it between frames.
void HandOn() {
    char byte = 0;
    for (;;) {
        ssize_t n = read(s_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || SDL_PushEvent(&quit) != 1) s_pending = true;
    }
}

} // namespace

void Runner_CatchSignals() {
    if (s_pipe[0] >= 0 || pipe2(s_pipe, O_CLOEXEC) != 0) return;
    std::thread(HandOn).detach();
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

bool Runner_TakeSignal() { return s_pending.exchange(false); }
