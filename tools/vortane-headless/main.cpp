// vortane-headless [engine switches] --steps N [--keys FILE] [--png FILE]
//
// Runs N frames without pacing on the headless device, presses and releases
// keys on the steps a key file gives ("STEP KEY down|up" a line, KeyFile.h),
// prints the engine's log on standard output, writes the last presented
// picture as a PNG, says on standard error how many frames ran and were
// presented, and exits with the engine's exit code (0 when the steps ran out).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Headless.h"
#include "KeyReplay.h"
#include "game_codetable.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "base/MemoryManager.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_ReadBack.h"
#include "run/Run_Loop.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Signals.h"

namespace {

namespace fs = std::filesystem;

std::string s_pngPath;
bool s_pngWritten = false;
int64_t s_framesRun = 0;
int64_t s_framesPresented = 0;

// A file named on the command line that cannot serve.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "vortane-headless: %s\n", why.c_str());
    return 1;
}

int Usage(const char* why) {
    std::fprintf(stderr, "vortane-headless: %s\n", why);
    std::fprintf(stderr, "usage: vortane-headless [engine switches] --steps N [--keys FILE] [--png FILE]\n");
    return 2;
}

void BeforeFrame(int64_t frame) {
    s_framesRun = frame + 1;
    KeyReplay_Press(frame);
}

// The picture the last present showed.
void WriteLastPresented() {
    int32_t width = 0, height = 0;
    uint8_t* pixels = Graphics::ReadBackBufferPixels(&width, &height);
    if (pixels == nullptr) return;
    s_pngWritten = Headless_WritePng(s_pngPath.c_str(), uint32_t(width), uint32_t(height), pixels, width * 4);
    MEM_FREE(pixels);
}

void AfterLoop() {
    s_framesPresented = g_Graphics.framesPresented;
    if (!s_pngPath.empty() && g_Graphics.framesPresented > 0) WriteLastPresented();
}

} // namespace

int main(int argc, char** argv) {
    Runner_CatchSignals();
    int64_t steps = -1;
    const char* keysPath = nullptr;
    std::vector<const char*> engineArgs = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--steps" || a == "--keys" || a == "--png") {
            if (i + 1 >= argc) return Usage((a + " takes a value").c_str());
            const char* value = argv[++i];
            if (a == "--steps" && !Headless_ParseCount(value, &steps))
                return Usage("--steps takes a count of 0 or more");
            if (a == "--keys") keysPath = value;
            if (a == "--png") s_pngPath = value;
        } else {
            engineArgs.push_back(argv[i]);
        }
    }
    if (steps < 0) return Usage("--steps N is required");
    if (!s_pngPath.empty()) {
        // Known before the run, not found missing after it.
        const fs::path folder = fs::absolute(s_pngPath).parent_path();
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return Refuse("no folder " + folder.string() + " to write the PNG into");
    }
    if (keysPath != nullptr) {
        std::string error;
        if (!KeyReplay_CheckFile(keysPath, &error)) return Refuse(error);
        if (!KeyReplay_Load(keysPath, &error)) return Usage(error.c_str());
    }

    VortaneGame_Offer();
    Headless_ChooseDevice();
    Run_SetPacing(false);
    Runner_SetCommandLineFromArgs(int(engineArgs.size()), engineArgs.data());
    KestrelonRunControl control{steps, BeforeFrame, AfterLoop};
    int code = Kestrelon_Main(g_CommandLine, &control);
    std::fprintf(stderr, "vortane-headless: %lld frames run, %lld presented\n", static_cast<long long>(s_framesRun),
                 static_cast<long long>(s_framesPresented));
    if (!s_pngPath.empty() && !s_pngWritten && s_framesPresented > 0) {
        std::fprintf(stderr, "vortane-headless: no PNG written: %s could not be written\n", s_pngPath.c_str());
        return code != 0 ? code : 1;
    }
    if (!s_pngPath.empty() && !s_pngWritten) {
        std::fprintf(stderr, "vortane-headless: no PNG written: the graphics layer gave no frame\n");
    }
    return code;
}
