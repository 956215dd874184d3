// The game-data reply: what the debugger needs to show the game's code,
// objects, scripts, builtins, variables and strings by name.
#include <cstring>

#include "buffer/IBuffer.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_Function.h"
#include "code/Code_Variable.h"
#include "code/VM_Debug.h"
#include "debug/Debug_NetworkInterface.h"
#include "object/Object_Class.h"
#include "object/Object_Main.h"
#include "runner/Runner_Form.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "variable/Variable_Main.h"

namespace {

// Each tag spells its letters from the highest byte down: 0x56 is V, 0x45 is E, 0x52 is R and 0x5F
// is the underscore.
constexpr uint32_t kVersionTag = 0x5645525F; // "VER_"
constexpr uint32_t kCodeTag = 0x434F4445;    // "CODE"
constexpr uint32_t kObjectTag = 0x4F424A5F;  // "OBJ_"
constexpr uint32_t kScriptTag = 0x53435254;  // "SCRT"
constexpr uint32_t kFunctionTag = 0x46554E43; // "FUNC"
// Event lists go out without a type number, so an object must write exactly this many, empty ones
// as a count of 0: the reader knows the type only by position.
constexpr int32_t kObjectEventTypes = 11;

void U32(IBuffer* reply, uint32_t number) { VMDebug_WriteUInt32(reply, number); }

// Writes the count last into the place kept for it.
template <typename Body> void Counted(IBuffer* reply, Body body) {
    // The place is held in a local, so calls can nest, as the object list does for its event
    // types. The body must return the number of entries it wrote and leave the position behind the
    // last one.
    int32_t at = reply->GetPosition();
    U32(reply, 0);
    uint32_t count = body();
    int32_t end = reply->GetPosition();
    reply->Seek(eBuffer_SeekStart, at);
    U32(reply, count);
    reply->Seek(eBuffer_SeekStart, end);
}

// Compiled game code has no bytecode: it goes as no bytes at location 0.
uint32_t LocationOf(const CCode* code) { return code != nullptr ? VM_CodeLocation(code->m_bytecode) : 0; }

// The count comes from g_CodeListCount instead of being taken along the way, so it must equal the
// number of codes linked through m_next; otherwise the reader loses its place in every later
// section.
void WriteCodeList(IBuffer* reply) {
    U32(reply, kCodeTag);
    U32(reply, uint32_t(g_CodeListCount));
    for (const CCode* code = g_CodeListHead; code != nullptr; code = code->m_next) {
        U32(reply, uint32_t(code->m_codeIndex));
        VMDebug_WriteString(reply, code->m_name);
        const VMBuffer* bytes = code->m_bytecode;
        // A code without bytecode keeps its entry with length 0, because the count above includes
        // it.
        int32_t n = bytes != nullptr && bytes->m_data != nullptr ? bytes->m_size : 0;
        U32(reply, uint32_t(n));
        int32_t at = reply->GetPosition();
        if (n > 0) reply->SetBytes(bytes->m_data, n, 0, n, at);
        reply->Seek(eBuffer_SeekStart, at + n);
        Value zero{VALUE_REAL, nullptr, 0};
        // Pads the bytes to a whole word: n = 6 adds two zeros and the next entry starts 8 bytes
        // after the data began. The length sent stays 6, so the reader has to round up itself.
        for (int32_t pad = n; pad % 4 != 0; ++pad) reply->Write(eBuffer_U8, &zero);
    }
}

void WriteObjectList(IBuffer* reply) {
    U32(reply, kObjectTag);
    Counted(reply, [&] {
        uint32_t count = 0;
        // Without a table the section is still valid: its tag followed by a count of 0.
        if (g_ObjectTable == nullptr) return count;
        HashIterator<GameObject> it(g_ObjectTable);
        for (GameObject* obj = it.Next(); obj != nullptr; obj = it.Next(), ++count) {
            U32(reply, uint32_t(obj->m_index));
            U32(reply, obj->m_flags & (OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT));
            U32(reply, uint32_t(obj->m_sprite));
            U32(reply, uint32_t(obj->m_mask));
            U32(reply, uint32_t(obj->m_depth));
            U32(reply, uint32_t(obj->m_parent));
            VMDebug_WriteString(reply, obj->GetName());
            for (int32_t type = 0; type < kObjectEventTypes; ++type) {
                Counted(reply, [&] {
                    uint32_t handlers = 0;
                    for (int32_t sub = 0; sub < obj->m_events[type].count; ++sub) {
                        const CEvent* event = obj->GetEvent(type, sub);
                        // Empty slots are skipped, which is why each handler carries its own sub
                        // number.
                        if (event == nullptr) continue;
                        U32(reply, uint32_t(sub));
                        U32(reply, uint32_t(event->m_code->m_codeIndex));
                        U32(reply, LocationOf(event->m_code));
                        VMDebug_WriteString(reply, event->m_code->m_name);
                        ++handlers;
                    }
                    return handlers;
                });
            }
        }
        return count;
    });
}

void WriteScriptList(IBuffer* reply) {
    U32(reply, kScriptTag);
    Counted(reply, [&] {
        uint32_t count = 0;
        for (int32_t i = 0; i < g_ScriptCount; ++i) {
            const CScript* script = Script_Get(i);
            // Gaps and scripts with a negative index are left out, so the count can be below
            // g_ScriptCount and is known only after the loop.
            if (script == nullptr || script->m_index < 0) continue;
            U32(reply, uint32_t(script->m_index));
            U32(reply, LocationOf(script->GetCode()));
            VMDebug_WriteString(reply, script->GetName());
            ++count;
        }
        return count;
    });
}

// Writes four lists back to back: functions, builtin variables, named variables and strings. Only
// the first has a tag, so their order is part of the format. Functions are sent as bare names,
// numbered by their place in the list.
void WriteNameLists(IBuffer* reply) {
    U32(reply, kFunctionTag);
    U32(reply, uint32_t(Code_Function_Count));
    for (int32_t i = 0; i < Code_Function_Count; ++i) VMDebug_WriteString(reply, Code_Function_Rows[i].name);
    Counted(reply, [&] {
        uint32_t count = 0;
        for (int32_t i = 0; i < Variable_BuiltInCount; ++i) {
            if (Variable_BuiltIns[i].name == nullptr) continue;
            VMDebug_WriteString(reply, Variable_BuiltIns[i].name);
            ++count;
        }
        return count;
    });
    int32_t names = Code_Variable_Count();
    U32(reply, uint32_t(names));
    for (int32_t i = 0; i < names; ++i) {
        // Named variables are numbered from VARIABLE_ID_USER; the id sent is the one looked up
        // again from the name.
        const char* name = Code_Variable_GetName(VARIABLE_ID_USER + i);
        U32(reply, uint32_t(Code_Variable_GetId(name)));
        VMDebug_WriteString(reply, name);
    }
    // The bytecode names strings by their index in the table.
    int32_t strings = Runner_StringCount();
    U32(reply, 0);
    U32(reply, uint32_t(strings));
    for (int32_t i = 0; i < strings; ++i) {
        U32(reply, uint32_t(i));
        VMDebug_WriteString(reply, Runner_GetString(i));
    }
}

} // namespace

// Appends at the reply's current position, behind whatever head the caller wrote. The order of the
// calls is the layout the reader follows, so a new section changes what every later byte means.
void Debug_WriteGameData(IBuffer* reply) {
    U32(reply, kVersionTag);
    U32(reply, 1);
    WriteCodeList(reply);
    WriteObjectList(reply);
    WriteScriptList(reply);
    WriteNameLists(reply);
}
