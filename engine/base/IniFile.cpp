/*
 * Turns INI text into linked lists of sections and keys, answers lookups on them and writes them
 * back as text. Text comes from the named file or from a string; Parse walks it once with a shared
 * position and line counter, copies out names and values, then frees it. New entries go to the
 * front of their list and searches stop at the first match, which is how a later duplicate hides
 * an earlier one. Edits only change the lists and raise the dirty flag; the file is written when
 * Flush runs.
 */
#include "base/IniFile.h"

#include <cstdlib>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/LoadSave.h"

namespace {

// The extra byte holds the terminator and also keeps the request above zero, so an empty text
// still gets a block of its own instead of the null the allocator returns for size 0.
char* CopyBytes(const char* bytes, size_t length) {
    char* block = static_cast<char*>(MEM_ALLOC(length + 1, false));
    if (length > 0) std::memcpy(block, bytes, length);
    block[length] = '\0';
    return block;
}

// Null becomes an empty block, so names and values stored through here can go straight to strlen
// and strcmp.
char* CopyText(const char* text) { return text != nullptr ? CopyBytes(text, std::strlen(text)) : CopyBytes("", 0); }

bool SameName(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Comment starters count as blanks: a blank run may hold a comment.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';'; }

void FreeKey(IniKey* key) {
    MEM_FREE(key->key);
    MEM_FREE(key->value);
    MEM_FREE(key);
}

// Frees the keys along with the section. The caller must unlink the section first, since its next
// pointer is lost here.
void FreeSection(IniSection* section) {
    for (IniKey* key = section->keys; key != nullptr;) {
        IniKey* next = key->next;
        FreeKey(key);
        key = next;
    }
    MEM_FREE(section->name);
    MEM_FREE(section);
}

// Takes over the name block without copying it. The cleared allocation leaves next and keys null,
// so the section starts unlinked and empty.
IniSection* NewSection(char* name) {
    IniSection* section = static_cast<IniSection*>(MEM_ALLOC(sizeof(IniSection), true));
    section->name = name;
    return section;
}

IniKey* NewKey(char* key, char* value) {
    IniKey* entry = static_cast<IniKey*>(MEM_ALLOC(sizeof(IniKey), true));
    entry->key = key;
    entry->value = value;
    return entry;
}

} // namespace

// A null name leaves m_fileName null, which later marks the INI as having no file to read or
// write. With log the text is loaded early so it can be printed, and Parse then uses that text
// instead of reading again.
IniFile::IniFile(const char* fileName, bool log) {
    if (fileName == nullptr) return;
    m_fileName = CopyText(fileName);
    if (log && LoadFile()) DebugConsole->Output("%s file contents: %s\n", m_fileName, m_text);
    Parse();
}

IniFile::~IniFile() {
    for (IniSection* section = m_sections; section != nullptr;) {
        IniSection* next = section->next;
        FreeSection(section);
        section = next;
    }
    m_sections = nullptr;
    MEM_FREE(m_fileName);
    FreeText();
}

bool IniFile::LoadFile() {
    if (m_fileName == nullptr) return false;
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadGameFile(m_fileName, &size);
    if (data == nullptr) return false;
    // The old text is dropped only after the read has succeeded, so a failed load leaves it in
    // place.
    FreeText();
    // One byte more, so the text can be logged as it stands.
    m_text = static_cast<char*>(MEM_REALLOC(data, static_cast<size_t>(size) + 1));
    m_text[size] = '\0';
    m_textLength = size;
    return true;
}

void IniFile::FreeText() {
    MEM_FREE(m_text);
    m_text = nullptr;
    m_textLength = 0;
}

// Sections already held stay; those parsed from the text go in front of them and win lookups. A
// null text parses as an empty one.
bool IniFile::OpenFromString(const char* text) {
    FreeText();
    m_text = CopyText(text);
    m_textLength = static_cast<int32_t>(std::strlen(m_text));
    return Parse();
}

bool IniFile::Parse() {
    if (m_text == nullptr && !LoadFile()) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_text);
    // Skips a UTF-8 byte order mark, which would otherwise be read as part of the text.
    m_position = m_textLength > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    m_line = 0;

    // Whatever stands before the first header belongs to no section.
    IniSection* current = ParseSection();
    if (current != nullptr) {
        current->next = m_sections;
        m_sections = current;
    }
    while (!AtEnd()) {
        // A null key does not mean the end: it may be a header, handled below, or a key dropped
        // for having no value on its line, after which the loop goes on from the new position.
        if (IniKey* key = ParseKey()) {
            if (current == nullptr) {
                FreeKey(key);
                continue;
            }
            key->next = current->keys;
            current->keys = key;
        } else if (!AtEnd() && m_text[m_position] == '[') {
            if (IniSection* section = ParseSection()) {
                section->next = m_sections;
                m_sections = section;
                current = section;
            }
        }
    }
    // With the text gone, another Parse reads the file again, or returns false when there is no
    // file name.
    FreeText();
    return true;
}

void IniFile::SkipBlanks() {
    // Counts "\r\n" as one line end. ParseKey compares m_line before and after a blank run, so
    // line ends skipped here must be counted.
    auto passLineEnd = [this] {
        if (m_text[m_position] == '\r' && m_position + 1 < m_textLength && m_text[m_position + 1] == '\n') ++m_position;
        ++m_position;
        ++m_line;
    };
    while (!AtEnd() && IsBlank(m_text[m_position])) {
        char c = m_text[m_position];
        if (c == '#' || c == ';') {
            while (!AtEnd() && m_text[m_position] != '\r' && m_text[m_position] != '\n') ++m_position;
            if (!AtEnd()) passLineEnd();
        } else if (c == '\r' || c == '\n') {
            passLineEnd();
        } else {
            ++m_position;
        }
    }
}

IniSection* IniFile::ParseSection() {
    SkipBlanks();
    while (!AtEnd() && m_text[m_position] != '[') ++m_position;
    if (AtEnd()) return nullptr;
    int32_t start = ++m_position;
    while (!AtEnd() && m_text[m_position] != ']') ++m_position;
    if (AtEnd()) return nullptr; // a header that never closes ends the text
    // The name is taken as it stands between the brackets, blanks included: "[ a ]" gives " a ".
    IniSection* section = NewSection(CopyBytes(m_text + start, static_cast<size_t>(m_position - start)));
    ++m_position;
    return section;
}

// For "speed = 12 ; px" the key is cut back to "speed" and the value stops at ';' and is trimmed
// to "12". Null means no key was made, and the position may still have moved.
IniKey* IniFile::ParseKey() {
    SkipBlanks();
    if (AtEnd() || m_text[m_position] == '[') return nullptr;
    int32_t start = m_position;
    while (!AtEnd() && m_text[m_position] != '=') ++m_position;
    if (AtEnd()) return nullptr;
    int32_t keyEnd = m_position;
    while (keyEnd > start && IsBlank(m_text[keyEnd - 1])) --keyEnd;
    ++m_position;

    // A value must stand on the line of its '='.
    int32_t line = m_line;
    SkipBlanks();
    // In "a=" followed by "b=1" on the next line, the blank run crosses the line end, so a is
    // dropped and the next call starts at b. An "a=" that ends the text crosses none and gets an
    // empty value.
    if (m_line != line) return nullptr;

    int32_t valueStart = m_position;
    int32_t valueEnd;
    char quote = AtEnd() ? '\0' : m_text[m_position];
    // Quotes let a value hold '#' and ';': "x;y" in quotes gives x;y. A missing closing quote ends
    // the value at the line end, and whatever follows the closing quote on that line is skipped.
    if (quote == '"' || quote == '\'') {
        valueStart = ++m_position;
        while (!AtEnd() && m_text[m_position] != quote && m_text[m_position] != '\r' && m_text[m_position] != '\n') {
            ++m_position;
        }
        valueEnd = m_position;
        while (!AtEnd() && m_text[m_position] != '\r' && m_text[m_position] != '\n') ++m_position;
    } else {
        while (!AtEnd() && std::strchr("\r\n#;", m_text[m_position]) == nullptr) ++m_position;
        valueEnd = m_position;
    }
    while (valueEnd > valueStart && (m_text[valueEnd - 1] == ' ' || m_text[valueEnd - 1] == '\t')) --valueEnd;

    return NewKey(CopyBytes(m_text + start, static_cast<size_t>(keyEnd - start)),
                  CopyBytes(m_text + valueStart, static_cast<size_t>(valueEnd - valueStart)));
}

IniSection* IniFile::FindSection(const char* name) const {
    for (IniSection* section = m_sections; section != nullptr; section = section->next) {
        if (SameName(section->name, name)) return section;
    }
    return nullptr;
}

// Searches only the first section that matches. If [a] appears twice, keys found only in the
// earlier one are not seen.
IniKey* IniFile::FindKey(const char* section, const char* key) const {
    IniSection* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (IniKey* entry = found->keys; entry != nullptr; entry = entry->next) {
        if (SameName(entry->key, key)) return entry;
    }
    return nullptr;
}

// The pointer belongs to the entry and lasts only until that entry is rewritten or deleted, or the
// IniFile is destroyed.
const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) const {
    IniKey* entry = FindKey(section, key);
    return entry != nullptr ? entry->value : defaultValue;
}

// The default covers a missing key only. A value without leading digits gives 0, and "12px" gives
// 12.
int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    IniKey* entry = FindKey(section, key);
    return entry != nullptr ? std::atoi(entry->value) : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
    // Set before the command check, so the flush command writes the file even when no entry has
    // changed.
    m_dirty = 1;
    // This section name is reserved for commands: nothing is stored under it, and the result is
    // true whatever the key and value, even if the write fails.
    if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 && value != nullptr &&
            std::strcmp(value, "NOW") == 0) {
            MEM_FREE(Flush());
        }
        return true;
    }
    if (section == nullptr || key == nullptr) return false;

    IniKey* entry = FindKey(section, key);
    if (entry == nullptr) {
        IniSection* found = FindSection(section);
        if (found == nullptr) {
            found = NewSection(CopyText(section));
            found->next = m_sections;
            m_sections = found;
        }
        // The null value is only a placeholder until the shared code below stores the copy, for
        // new and existing entries alike.
        entry = NewKey(CopyText(key), nullptr);
        entry->next = found->keys;
        found->keys = entry;
    }
    MEM_FREE(entry->value);
    entry->value = CopyText(value);
    return true;
}

// Removes the first match only, so an older duplicate in the same section becomes visible again.
// Walking the address of each link lets the head and later entries be unlinked the same way.
bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* found = FindSection(section);
    if (found == nullptr) return false;
    for (IniKey** link = &found->keys; *link != nullptr; link = &(*link)->next) {
        if (SameName((*link)->key, key)) {
            IniKey* entry = *link;
            *link = entry->next;
            FreeKey(entry);
            m_dirty = 1;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    for (IniSection** link = &m_sections; *link != nullptr; link = &(*link)->next) {
        if (SameName((*link)->name, section)) {
            IniSection* found = *link;
            *link = found->next;
            FreeSection(found);
            m_dirty = 1;
            return true;
        }
    }
    return false;
}

// Measures first, then fills one block, so both passes must count the same characters. The caller
// frees the result.
char* IniFile::Flush() {
    size_t length = 0;
    for (IniSection* section = m_sections; section != nullptr; section = section->next) {
        // The 4 covers the brackets and "\r\n"; the 3 per key covers '=' and "\r\n". Section a
        // holding b=1 takes 5 + 5 = 10 bytes, plus the terminator.
        length += std::strlen(section->name) + 4;
        for (IniKey* key = section->keys; key != nullptr; key = key->next) {
            length += std::strlen(key->key) + std::strlen(key->value) + 3;
        }
    }
    char* text = static_cast<char*>(MEM_ALLOC(length + 1, false));
    char* at = text;
    auto put = [&at](const char* s) {
        size_t n = std::strlen(s);
        std::memcpy(at, s, n);
        at += n;
    };
    for (IniSection* section = m_sections; section != nullptr; section = section->next) {
        put("[");
        put(section->name);
        put("]\r\n");
        for (IniKey* key = section->keys; key != nullptr; key = key->next) {
            put(key->key);
            put("=");
            put(key->value);
            put("\r\n");
        }
    }
    *at = '\0';

    // A write that fails keeps the changes pending for the next flush.
    if (m_dirty && m_fileName != nullptr) {
        if (LoadSave_WriteSaveFile(m_fileName, text, static_cast<int32_t>(length))) m_dirty = 0;
    } else {
        // Without a file name there is nothing to write, so returning the text settles the
        // changes.
        m_dirty = 0;
    }
    return text;
}
