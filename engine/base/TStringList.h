// The lines of one text being measured or drawn: a chain of nodes pointing
// into one buffer of 16-bit characters whose line ends were overwritten by 0.
#pragma once

#include <cstdint>

struct TStringListNode {
    TStringListNode* next;
    char16_t* text; // the line's first character, inside the list's buffer
};

class TStringList {
public:
    TStringList() = default;
    ~TStringList() { Clear(); }
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    // Empties the list and takes a 0-terminated copy of the text as its
    // buffer, which the caller then cuts into lines.
    char16_t* SetText(const char16_t* text, int32_t length);
    // Appends a line starting at the given character of the buffer.
    void Add(char16_t* line);
    // Frees the nodes and the buffer.
    void Clear();

    int32_t Count() const { return count; }

    int32_t count = 0;
    TStringListNode* first = nullptr;
    TStringListNode* last = nullptr;
    char16_t* buffer = nullptr;
};
