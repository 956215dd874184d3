// A script of the game: native code, container bytecode, or text.
#pragma once

#include <cstdint>

struct CompiledCodeEntry;
struct ContainerView;
class CCode;

class CScript {
public:
    explicit CScript(const char* name);
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Reads an SCPT record at offset: {name, code-entry index or code text}.
    bool Load(const ContainerView& container, uint32_t offset);
    bool Prepare();
    const char* GetSourceText() const;
    CCode* GetCode() const { return m_code; }
    const char* GetName() const { return m_name; }

    void* m_stream = nullptr;                   // scrambled text; this game's data holds none
    CCode* m_code = nullptr;
    const CompiledCodeEntry* m_native = nullptr;
    char* m_text = nullptr;                     // memory-manager copy of the source text
    int32_t m_index = -1;                       // code-entry index
    const char* m_name;                         // in the container
};
