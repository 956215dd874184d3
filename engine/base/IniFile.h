// An INI text held as lists of sections and keys: read with tolerant rules,
// written back in one fixed form. Behind "options.ini", "Debug.ini" and the
// INI builtins.
#pragma once

#include <cstdint>

struct IniKey {
    IniKey* next;
    char* key;    // engine block
    char* value;  // engine block
};

struct IniSection {
    IniSection* next;
    IniKey* keys;  // newest first
    char* name;    // engine block
};

class IniFile {
public:
    // Keeps a copy of the name and, unless it is null, reads and parses the
    // file (save area first, then program folder); with log the contents go
    // to the general console. A missing file leaves the INI empty.
    IniFile(const char* fileName, bool log);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses a copy of the text.
    bool OpenFromString(const char* text);
    // Parses the loaded text, reading the file first when none is loaded.
    bool Parse();

    // Names compare byte for byte; the entry added or read last wins. A null
    // name stands for the empty one.
    IniSection* FindSection(const char* name) const;
    IniKey* FindKey(const char* section, const char* key) const;
    // The stored text itself, or the default.
    const char* ReadString(const char* section, const char* key, const char* defaultValue) const;
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // A new engine block with the whole INI as text; writes the file to its
    // save-area mapping first when anything changed.
    char* Flush();

    const char* FileName() const { return m_fileName; }
    bool Dirty() const { return m_dirty != 0; }
    IniSection* Sections() const { return m_sections; }

private:
    bool LoadFile();
    void FreeText();
    bool AtEnd() const { return m_position >= m_textLength; }
    void SkipBlanks();
    IniSection* ParseSection();
    IniKey* ParseKey();

    char* m_fileName = nullptr;     // null for a text opened from a string
    int32_t m_textLength = 0;
    IniSection* m_sections = nullptr; // newest first
    int32_t m_position = 0;
    char* m_text = nullptr;         // only while parsing
    int32_t m_line = 0;
    uint8_t m_dirty = 0;
};
