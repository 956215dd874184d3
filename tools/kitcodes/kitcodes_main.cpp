// kitcodes LIST OUTPUT --manifest MANIFEST... --sources SOURCE...: writes the
// game's code table, its rows numbered by the manifest, once every code the
// list names is numbered and defined once in the sources and every code they
// define is listed; otherwise names each fault and fails, which stops the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KitCodes.h"
#include "Manifest.h"

namespace {

bool ReadAll(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kitcodes LIST OUTPUT --manifest MANIFEST... --sources SOURCE...\n");
        return 2;
    }
    std::vector<std::string> errors, manifests, sources;
    std::vector<std::string>* into = nullptr;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--manifest") into = &manifests;
        else if (arg == "--sources") into = &sources;
        else if (into != nullptr) into->push_back(arg);
        else errors.push_back("unexpected argument " + arg);
    }
    std::vector<ManifestFile> files;
    for (const std::string& path : manifests) {
        ManifestFile f{std::filesystem::path(path).filename().string(), ""};
        if (!ReadAll(path, f.text)) errors.push_back("cannot read " + path);
        files.push_back(f);
    }
    Manifest m;
    if (errors.empty()) Manifest_Read(files, m, errors);
    std::vector<KitRow> numbering;
    for (const ManifestCode& c : m.codes) numbering.push_back({c.number, c.name, c.key});

    const std::string listName = std::filesystem::path(argv[1]).filename().string();
    std::vector<KitCode> listed, definitions;
    std::string text;
    if (!ReadAll(argv[1], text)) errors.push_back(std::string("cannot read ") + argv[1]);
    else KitCodes_ReadList(text, listName, listed, errors);
    for (const std::string& path : sources) {
        if (!ReadAll(path, text)) errors.push_back("cannot read " + path);
        else KitCodes_ScanSource(text, path, definitions, errors);
    }
    if (errors.empty()) KitCodes_Check(numbering, listed, definitions, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "kitcodes: %s\n", e.c_str());
    if (!errors.empty()) return 1;

    const std::string table = KitCodes_WriteTable(numbering, definitions, listName);
    // Left alone when unchanged, so the game is not rebuilt for nothing.
    std::string old;
    if (ReadAll(argv[2], old) && old == table) return 0;
    std::ofstream out(argv[2], std::ios::binary);
    out << table;
    if (!out) {
        std::fprintf(stderr, "kitcodes: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
