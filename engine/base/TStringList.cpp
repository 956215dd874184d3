/*
 * Keeps one copy of a text and a chain of nodes pointing into it, so SetText must run before Add,
 * and Clear ends both together.
 */
#include "base/TStringList.h"

#include <cassert>
#include <cstring>

#include "base/MemoryManager.h"

char16_t* TStringList::SetText(const char16_t* text, int32_t length) {
    Clear();
    if (length < 0) length = 0;
    // The extra cleared unit terminates the copy, so text itself needs no 0 at its end.
    buffer = static_cast<char16_t*>(MEM_ALLOC(sizeof(char16_t) * (static_cast<size_t>(length) + 1), true));
    if (length > 0) std::memcpy(buffer, text, sizeof(char16_t) * static_cast<size_t>(length));
    return buffer;
}

void TStringList::Add(char16_t* line) {
    // Nodes only borrow their text, so a line from elsewhere could outlive or dangle from this
    // list.
    assert(buffer != nullptr && line >= buffer && line < buffer + MemoryManager::GetSize(buffer) / sizeof(char16_t));
    auto* n = static_cast<TStringListNode*>(MEM_ALLOC(sizeof(TStringListNode), true));
    n->text = line;
    if (last != nullptr) last->next = n;
    else first = n;
    last = n;
    ++count;
}

void TStringList::Clear() {
    for (TStringListNode* n = first; n != nullptr;) {
        TStringListNode* next = n->next;
        MEM_FREE(n);
        n = next;
    }
    first = last = nullptr;
    count = 0;
    MEM_FREE(buffer);
    buffer = nullptr;
}
