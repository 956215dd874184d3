// The extension packages of the container's "EXTN" chunk: packages hold
// files, files hold the functions scripts reach by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CExtensionPackage;

enum ExtensionFileKind : int32_t {
    EXTENSION_FILE_LIBRARY = 1,
    EXTENSION_FILE_SCRIPT = 2,
    EXTENSION_FILE_PLACEHOLDER = 4,
};

// A library function's kind that means the C calling convention.
constexpr int32_t EXTENSION_KIND_CDECL = 12;
// Argument kinds beyond the first 16 are not kept.
constexpr int32_t EXTENSION_MAX_KINDS = 16;

struct CExtensionFunction {
    std::string name;         // what scripts call it by
    std::string externalName; // what the library exports
    int32_t kind = 0;         // a library function's calling convention
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t argKinds[EXTENSION_MAX_KINDS] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}; // 1 text
    int32_t resultKind = 2;   // 1 text
    const CExtensionPackage* package = nullptr; // set at preparation
};

struct CExtensionFile {
    std::string fileName; // a library's, beside the game file
    std::string initFunction;
    std::string finalFunction;
    int32_t kind = 0;
    std::vector<CExtensionFunction> functions;
};

struct CExtensionPackage {
    std::string name;
    std::string tag;
    std::vector<CExtensionFile> files;
};
