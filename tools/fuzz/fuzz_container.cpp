// Feeds arbitrary bytes to the container reader as the program reads them:
// every module's reader, the prepare steps and the rooms instantiated. Any
// container must be read or refused, never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "code/Code_Error.h"
#include "runner/Runner_Form.h"
#include "shared/ContainerRead.h"

namespace {

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};

SilentConsole s_silent;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    DebugConsole = &s_silent;
    OutputConsole = &s_silent;
    ReadWholeContainer(data, static_cast<uint32_t>(size));
    return 0;
}
