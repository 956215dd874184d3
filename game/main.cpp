// The program's entry: the engine with the game's compiled code. It opens a
// window when a display is there, and runs on the headless device otherwise.
#include "game_codetable.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DisplaySystem.h"
#include "platform/dialog/DialogProvider.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"

int main(int argc, char** argv) {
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
    Runner_SetCommandLineFromArgs(argc, argv);
    return Kestrelon_Main(g_CommandLine, nullptr);
}
