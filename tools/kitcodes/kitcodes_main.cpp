// kitcodes LIST OUTPUT SOURCE...: writes the game's code table from its code
// list, once every listed code is defined in the sources at its row and
// every kls_ function they define is listed; otherwise names each fault and
// fails, which stops the build.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "KitCodes.h"

namespace {

bool ReadAll(const char* path, std::string& text) {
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
        std::fprintf(stderr, "usage: kitcodes LIST OUTPUT SOURCE...\n");
        return 2;
    }
    std::vector<std::string> errors;
    std::vector<KitCode> rows, definitions;
    std::string text;
    if (!ReadAll(argv[1], text)) {
        std::fprintf(stderr, "kitcodes: cannot read %s\n", argv[1]);
        return 1;
    }
    KitCodes_ReadList(text, argv[1], rows, errors);
    for (int i = 3; i < argc; ++i) {
        if (!ReadAll(argv[i], text)) {
            errors.push_back(std::string("cannot read ") + argv[i]);
            continue;
        }
        KitCodes_ScanSource(text, argv[i], definitions, errors);
    }
    if (errors.empty()) KitCodes_Check(rows, definitions, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "kitcodes: %s\n", e.c_str());
    if (!errors.empty()) return 1;

    const std::string table = KitCodes_WriteTable(rows, argv[1]);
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
