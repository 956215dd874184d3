#include "platform/shell32/Shell32_Open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace {

Shell32_Spawner s_spawner = Shell32_SpawnProcess;

} // namespace

Shell32_Spawner Shell32_SetSpawner(Shell32_Spawner spawner) {
    Shell32_Spawner old = s_spawner;
    s_spawner = spawner != nullptr ? spawner : Shell32_SpawnProcess;
    return old;
}

bool Shell32_SpawnProcess(const char* const* argv) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // The opener returns at once; its exit status is of no interest, but the
    // child must not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool Shell32_Open(const char* target) {
    const char* argv[] = {"xdg-open", target, nullptr};
    return s_spawner(argv);
}
