// vortane-manifest OUTPUT CODE_LIST MANIFEST... [--glyph-font TTF] [--rooms ROOM_FILE...]
//                  [--shaders FRAGMENT_FILE...]:
// reads, merges and checks the manifest files, checks the code list against
// the numbering they give, and writes the game's container with generated
// art and sound. Each room file (ROOM.txt, named after its room) adds
// formkit room lines to its room; the sprite fonts' glyphs are drawn from
// the TrueType file. Every sprite a player sees and every background must
// have one painter of its own (Manifest_Art.h). Each fragment file (SHADER.fsh, named after its shader)
// is that shader's GLSL fragment stage. Names every fault and fails, which
// stops the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FormKit.h"
#include "KitCodes.h"
#include "Manifest.h"
#include "Manifest_Art.h"
#include "Manifest_Container.h"

namespace {

bool ReadAll(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int Fail(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) std::fprintf(stderr, "vortane-manifest: %s\n", e.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vortane-manifest OUTPUT CODE_LIST MANIFEST... [--glyph-font TTF] [--rooms ROOM_FILE...] "
                             "[--shaders FRAGMENT_FILE...]\n");
        return 2;
    }
    std::vector<ManifestFile> files;
    std::vector<std::string> roomFiles, shaderFiles, errors;
    std::vector<std::string>* listed = nullptr; // the file list being read, after its switch
    std::string glyphFont;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--glyph-font" && i + 1 < argc) {
            glyphFont = argv[++i];
            continue;
        }
        if (arg == "--rooms" || arg == "--shaders") {
            listed = arg == "--rooms" ? &roomFiles : &shaderFiles;
            continue;
        }
        if (listed != nullptr) {
            listed->push_back(arg);
            continue;
        }
        ManifestFile f;
        f.name = std::filesystem::path(arg).filename().string();
        if (!ReadAll(arg, f.text)) errors.push_back("cannot read " + arg);
        files.push_back(f);
    }
    if (!errors.empty()) return Fail(errors);
    Manifest m;
    if (!Manifest_Read(files, m, errors)) return Fail(errors);
    Art_CheckPainters(m, errors); // no fallback art reaches a player
    if (!errors.empty()) return Fail(errors);

    std::string list;
    if (!ReadAll(argv[2], list)) return Fail({std::string("cannot read ") + argv[2]});
    const std::string listName = std::filesystem::path(argv[2]).filename().string();
    ManifestBuild build;
    build.glyphFont = glyphFont;
    if (!Manifest_ListedCodes(m, list, listName, build.listedCodes, errors)) return Fail(errors);

    for (const std::string& path : roomFiles) {
        const std::string room = std::filesystem::path(path).stem().string();
        if (m.Find("room", room) < 0) {
            errors.push_back(path + ": the manifest has no room " + room);
            continue;
        }
        if (!ReadAll(path, build.roomTexts[room])) errors.push_back("cannot read " + path);
    }
    for (const std::string& path : shaderFiles) {
        const std::string shader = std::filesystem::path(path).stem().string();
        if (m.Find("shader", shader) < 0) {
            errors.push_back(path + ": the manifest has no shader " + shader);
            continue;
        }
        if (!ReadAll(path, build.shaderFragments[shader])) errors.push_back("cannot read " + path);
    }
    if (!errors.empty()) return Fail(errors);

    try {
        std::vector<uint8_t> bytes = Manifest_BuildContainer(m, build);
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return Fail({std::string("cannot write ") + argv[1]});
    } catch (const FormKitError& e) {
        return Fail({e.what()});
    }
    return 0;
}
