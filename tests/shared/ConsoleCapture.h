// A console that keeps everything written to it, for tests that check log
// and error texts.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "code/Code_Error.h"

class TestConsoleCapture : public tagIConsole {
public:
    void Output(const char* format, ...) override {
        if (format == nullptr) return;
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (n <= 0) return;
        std::string piece(static_cast<size_t>(n), '\0');
        va_start(args, format);
        std::vsnprintf(piece.data(), piece.size() + 1, format, args);
        va_end(args);
        text += piece;
    }
    bool Has(const std::string& part) const { return text.find(part) != std::string::npos; }
    std::string text;
};
