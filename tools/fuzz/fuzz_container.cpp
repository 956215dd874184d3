// Feeds arbitrary bytes to the container reader: the header pass, then the
// full chunk walk. Any container must be read or refused, never crash.
#include <cstddef>
#include <cstdint>

#include "code/Code_Error.h"
#include "runner/Runner_Form.h"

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
    Runner_SetContainer(data, static_cast<uint32_t>(size));
    if (Runner_HeaderPass()) LoadGameData();
    Runner_Form_Free();
    return 0;
}
