/*
 * Turns one script record into something that can run. Load keeps the name and either a code-entry
 * index or a copy of the text, and Prepare relies on those to pick a native entry, indexed code or
 * freshly compiled text.
 */
#include "script/Script_Class.h"

#include <cstdio>
#include <string>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Text.h"

CScript::CScript(const char* name) : m_name(name) {}

// m_name points into the container and m_native is only looked up, so neither is released here.
CScript::~CScript() {
    delete m_code;
    MEM_FREE(m_text);
}

bool CScript::Load(const ContainerView& container, uint32_t offset) {
    uint32_t nameOffset = 0;
    uint32_t codeWord = 0;
    if (!container.ReadU32(offset, &nameOffset) || !container.ReadU32(offset + 4, &codeWord)) return false;
    // Offset 0 is an accepted nameless script; a nonzero offset without a string fails the load.
    m_name = nameOffset != 0 ? container.String(nameOffset) : nullptr;
    if (nameOffset != 0 && m_name == nullptr) return false;

    if (Code_FromIndices()) {
        m_index = static_cast<int32_t>(codeWord);
    } else if (codeWord != 0 && codeWord != UINT32_MAX) { // -1, as in indexed code, is a script without code
        const char* text = container.String(codeWord);
        if (text == nullptr) return false;
        m_text = Code_CopyText(text);
    }
    return true;
}

const char* CScript::GetSourceText() const { return m_text != nullptr ? m_text : ""; }

// Only compiling text can fail here; the other two branches return true whatever the lookup gave.
bool CScript::Prepare() {
    if (CompiledCode_IsNative()) {
        m_native = CompiledCode_Get(m_index);
        return true;
    }
    if (Code_FromIndices()) {
        m_code = CCode::CCodeFromIndex(m_index, false);
        return true;
    }
    m_code = new CCode(GetSourceText(), false);
    std::string name = "Script.";
    name += m_name != nullptr ? m_name : "";
    return m_code->Compile(name.c_str());
}
