// The program's entry: the engine with the game's compiled code. It opens a
// window when a display is there, and runs on the headless device otherwise.
// --keys FILE plays a key file from the game's first step at the game's own
// pace, to watch a recorded road.
#include <cstdio>
#include <string>
#include <vector>

#include "KeyReplay.h"
#include "game_codetable.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DisplaySystem.h"
#include "platform/dialog/DialogProvider.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Signals.h"

int main(int argc, char** argv) {
    Runner_CatchSignals();
    std::vector<const char*> args = {argv[0]};
    const char* keys = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--keys") {
            args.push_back(argv[i]);
        } else if (i + 1 < argc) {
            keys = argv[++i];
        } else {
            std::fprintf(stderr, "vortane: --keys takes a key file\n");
            return 2;
        }
    }
    std::string error;
    if (keys != nullptr && !KeyReplay_Load(keys, &error)) {
        std::fprintf(stderr, "vortane: %s\n", error.c_str());
        return 2;
    }
    VortaneGame_Offer();
    static CSDLDialogProvider dialogs;
    if (Win32_VideoAvailable()) {
        D3D9_SetBackend(D3D9_BACKEND_WINDOW);
        Dialog_SetProvider(&dialogs);
    } else {
        Win32_SetHeadless(true);
        // No desktop: the game's own picture stands for one, so it keeps its size.
        static CFixedDisplaySystem desktop = CFixedDisplaySystem::Single(432, 240, 32);
        DisplaySystem_Set(&desktop);
        D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    }
    Runner_SetCommandLineFromArgs(int(args.size()), args.data());
    const KestrelonRunControl replay{-1, KeyReplay_Press, nullptr};
    return Kestrelon_Main(g_CommandLine, keys != nullptr ? &replay : nullptr);
}
