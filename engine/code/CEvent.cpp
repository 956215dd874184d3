/*
 * Turns the first entry of an event's action list into a CCode and runs it. Load takes the code by
 * index or builds it from text, and Compile has work only in the text case. Execute prefers a
 * direct row and falls back to the checked executor. An empty list leaves m_code null, which
 * Compile and Execute both take as success.
 */
#include "code/CEvent.h"

#include <cstdio>
#include <string>

#include "code/CCode.h"
#include "code/CEvent_Run.h"
#include "code/Code_ActionList.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "variable/Variable_Main.h"

bool CEvent::Load(const ContainerView& container, uint32_t offset) {
    uint32_t count = 0;
    uint32_t word = 0;
    if (!container.ReadU32(offset, &count)) return false;
    if (count == 0) return true;
    // The first word follows the count: a list at offset 100 has it at 104.
    if (!container.ReadU32(offset + ACTION_LIST_HEADER_BYTES, &word)) return false;

    if (Code_FromIndices()) {
        m_text = "";
        m_code = CCode::CCodeFromIndex(static_cast<int32_t>(word), false);
        return true;
    }
    // String gives null for offset 0, so a zero word is turned into empty text here instead of
    // failing the load.
    const char* text = word != 0 ? container.String(word) : "";
    if (text == nullptr) return false;
    m_text = text;
    m_code = new CCode(m_text, false);
    return true;
}

bool CEvent::Compile() {
    // Code taken by index has no text to compile.
    if (Code_FromIndices() || m_code == nullptr) return true;

    ErrorPlace place;
    g_ErrorHooks.getPlace(&place);
    std::string name = "Object.";
    name += g_ErrorHooks.objectName(place.objectIndex);
    name += ".";
    name += g_ErrorHooks.eventShortName(place.eventType, place.eventNumber);
    name += ".";
    name += std::to_string(place.actionIndex);
    if (m_code->Compile(name.c_str())) return true;

    std::string text = "COMPILATION ERROR in code action\n";
    if (g_LastCompileError != nullptr) text += g_LastCompileError;
    Code_Error_Report(text.c_str(), true);
    return false;
}

CompiledEventFunction CEvent::DirectRow() const {
    return m_code != nullptr && m_code->m_native != nullptr ? Code_DirectRow(m_code) : nullptr;
}

bool CEvent::Execute(Instance* self, Instance* other) {
    if (m_code == nullptr) return true; // an empty action list
    if (CompiledEventFunction row = DirectRow()) {
        CEvent_RunRow(row, self, other);
        return true;
    }
    return CEvent_RunChecked(m_code, self, other);
}
