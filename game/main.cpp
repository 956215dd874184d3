// The program's entry. Until the runner's start-up exists, it runs the
// engine's self-check and reports it.
#include <cstdio>

#include "base/SelfCheck.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    const char* failure = Engine_SelfCheck();
    if (failure != nullptr) {
        std::fprintf(stderr, "vortane: engine self-check failed: %s\n", failure);
        return 1;
    }
    std::printf("vortane: engine self-check passed\n");
    return 0;
}
