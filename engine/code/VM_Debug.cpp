/*
 * Decides where running bytecode pauses for a debugger, and maps code offsets back to source
 * lines. A step request or an armed breakpoint raises g_VMWatching, which has the executor ask
 * VM_StepWord about each word. To pause, that call answers a stop word in place of the real one;
 * VM_Break then waits and runs the real instruction itself, so the bytecode stays unaltered.
 * Breakpoints are keyed by a code buffer's handle, given on first use, and a byte offset.
 */
#include "code/VM_Debug.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "code/VM_Exec.h"

VMDebugHooks g_VMDebugHooks = {nullptr, nullptr, nullptr};
bool g_VMWatching = false;

namespace {

struct Breakpoint {
    uint32_t handle; // 0: a free entry
    int32_t offset;
};

Breakpoint s_breakpoints[VM_BREAKPOINT_COUNT];
bool s_armed = false;
int32_t s_used = 0;
uint32_t s_nextHandle = 0;
std::unordered_map<uint32_t, ValueArray*> s_arrays;
uint32_t s_nextArray = 0;

// pending waits for the source or line to change; stopNext stops at the next word asked about. At
// most one of them is set.
struct StepState {
    bool pending = false;
    bool stopNext = false;
    const char* source = nullptr;
    int32_t line = -1;
};
StepState s_step;

// Whether the executor must ask VM_StepWord about each word.
void Rewatch() { g_VMWatching = s_step.pending || s_step.stopNext || (s_armed && s_used > 0); }
// The word executed is a stop put in place of the real instruction.
bool s_injected = false;

// The line the context's program counter is on, -1 without a debug table.
int32_t LineAt(const VMContext* c) {
    DebugInfoEntry entry;
    if (!DebugInfo_FindEntry(c->debugTable, c->pc, &entry)) return -1;
    return DebugInfo_GetSourceLine(&entry, c->source, nullptr);
}

bool IsBreakpoint(uint32_t handle, int32_t offset) {
    for (const Breakpoint& b : s_breakpoints) {
        if (b.handle == handle && b.offset == offset) return true;
    }
    return false;
}

} // namespace

uint32_t VM_CodeHandle(VMBuffer* code) {
    if (code == nullptr) return 0;
    // 0 means no handle, so a counter that wraps to 0 is stepped once more, to 1.
    if (code->m_handle == 0) code->m_handle = ++s_nextHandle != 0 ? s_nextHandle : ++s_nextHandle;
    return code->m_handle;
}

uint32_t VM_CodeLocation(VMBuffer* code) {
    uint32_t handle = VM_CodeHandle(code);
    // A handle too large for the bits above the shift gives 0 rather than a clipped location. If
    // the shift were 20, handle 3 would give 0x300000 and handle 4096 would give 0.
    return handle < (1u << (32 - VM_LOCATION_SHIFT)) ? handle << VM_LOCATION_SHIFT : 0;
}

uint32_t VM_ArrayHandle(ValueArray* array) {
    if (array == nullptr) return 0;
    if (array->debugHandle == 0) {
        array->debugHandle = ++s_nextArray != 0 ? s_nextArray : ++s_nextArray;
        // The map holds a bare pointer, so VM_ForgetArray has to be called before the array is
        // freed, or VM_FindArray would return a dangling one.
        s_arrays[array->debugHandle] = array;
    }
    return array->debugHandle;
}

ValueArray* VM_FindArray(uint32_t handle) {
    auto it = s_arrays.find(handle);
    return it != s_arrays.end() ? it->second : nullptr;
}

void VM_ForgetArray(uint32_t handle) { s_arrays.erase(handle); }

int32_t VM_AddBreakpoint(uint32_t handle, int32_t offset) {
    if (handle == 0) return VM_BREAKPOINT_COUNT;
    int32_t free = VM_BREAKPOINT_COUNT;
    // The scan goes on past a free entry because the same breakpoint may sit further along; adding
    // it again returns its existing index. With no match and no free entry the result is
    // VM_BREAKPOINT_COUNT.
    for (int32_t i = 0; i < VM_BREAKPOINT_COUNT; ++i) {
        if (s_breakpoints[i].handle == handle && s_breakpoints[i].offset == offset) return i;
        if (s_breakpoints[i].handle == 0 && free == VM_BREAKPOINT_COUNT) free = i;
    }
    if (free < VM_BREAKPOINT_COUNT) {
        s_breakpoints[free] = {handle, offset};
        ++s_used;
        Rewatch();
    }
    return free;
}

int32_t VM_RemoveBreakpoint(uint32_t handle, int32_t offset) {
    for (int32_t i = 0; i < VM_BREAKPOINT_COUNT; ++i) {
        if (handle != 0 && s_breakpoints[i].handle == handle && s_breakpoints[i].offset == offset) {
            s_breakpoints[i] = {0, 0};
            --s_used;
            Rewatch();
            return i;
        }
    }
    return VM_BREAKPOINT_COUNT;
}

void VM_ClearBreakpoints() {
    for (Breakpoint& b : s_breakpoints) b = {0, 0};
    s_used = 0;
    Rewatch();
}

void VM_ArmBreakpoints() {
    s_armed = true;
    Rewatch();
}
void VM_DisarmBreakpoints() {
    s_armed = false;
    Rewatch();
}

void VM_StepInstruction() {
    s_step.stopNext = true;
    s_step.pending = false;
    Rewatch();
}

void VM_StepLine() {
    s_step.stopNext = false;
    s_step.pending = true;
    // The starting point VM_StepWord compares with. The source is compared by pointer, so entering
    // code with another source text ends the step even on an equal line number.
    s_step.source = g_VMContext != nullptr ? g_VMContext->source : nullptr;
    s_step.line = g_VMContext != nullptr ? LineAt(g_VMContext) : -1;
    Rewatch();
}

void VM_Resume() {
    s_step = StepState{};
    Rewatch();
}

uint32_t VM_StepWord(VMContext* c, uint32_t word) {
    if (s_step.pending && (c->source != s_step.source || LineAt(c) != s_step.line)) {
        s_step.pending = false;
        s_step.stopNext = true;
    }
    // A line step that has just ended comes through here too, so it stops at this very word,
    // before the new line runs.
    if (s_step.stopNext) {
        s_step.stopNext = false;
        Rewatch();
        s_injected = true;
        return VM_STEP_WORD;
    }
    if (s_armed && s_used > 0 && IsBreakpoint(VM_CodeHandle(c->code), c->pc)) {
        s_injected = true;
        return VM_BREAK_WORD;
    }
    return word;
}

uint8_t* VM_Break(uint32_t word, uint8_t* sp, const uint8_t* operand, VMContext* c, bool fromDispatch) {
    int16_t field = int16_t(word & 0xFFFF);
    if (field == -1) {
        // The stack grows down, so framePointer - sp is the number of bytes on it. The index is
        // read without being popped.
        if (c->framePointer - sp < 4) return VM_Error(c, "Stack underflow in %s", c->name), sp;
        int32_t index;
        std::memcpy(&index, sp, sizeof index);
        if (index < 0) VM_Error(c, "Array index must be +'ve");
        else if (index >= VM_ARRAY_INDEX_LIMIT) VM_Error(c, "Array index must be < %d", VM_ARRAY_INDEX_LIMIT);
        return sp;
    }
    if (field != 0) return sp;
    (void)operand;
    // A stop word that is really in the code pauses and runs on after it.
    bool injected = s_injected && fromDispatch;
    s_injected = false;
    // pc is already past the stop word; moving it back puts it on the pending instruction, whose
    // line a VM_StepLine made during the pause then records.
    if (injected) c->pc -= 4;
    // Breakpoints stay off through the wait and the replayed instruction, including any code that
    // instruction runs in turn.
    bool armed = s_armed;
    VM_DisarmBreakpoints();
    if (g_VMDebugHooks.serverRunning != nullptr && g_VMDebugHooks.serverRunning() &&
        g_VMDebugHooks.waitWhilePaused != nullptr) {
        g_VMDebugHooks.waitWhilePaused();
    }
    if (injected) {
        // The real instruction; a stop word there only pauses again.
        uint32_t real;
        // The stop word was only VM_StepWord's answer, so the code still holds the real
        // instruction at pc.
        std::memcpy(&real, c->codeWords + c->pc, sizeof real);
        const uint8_t* realOperand = c->codeWords + c->pc + 4;
        c->pc += 4;
        g_VMContext = c;
        sp = VM_ExecuteInstruction(real, sp, realOperand, c);
    }
    if (armed) VM_ArmBreakpoints();
    return sp;
}

bool DebugInfo_FindEntry(const VMBuffer* table, int32_t offset, DebugInfoEntry* out) {
    if (table == nullptr || table->m_data == nullptr) return false;
    int32_t count = table->m_size / int32_t(sizeof(DebugInfoEntry));
    bool found = false;
    for (int32_t i = 0; i < count; ++i) {
        DebugInfoEntry e;
        std::memcpy(&e, table->m_data + size_t(i) * sizeof e, sizeof e);
        // Relies on entries in rising codeOffset order; the last one not beyond offset wins. With
        // entries at 0, 8 and 20, offset 12 finds the one at 8.
        if (e.codeOffset > offset) break;
        *out = e;
        found = true;
    }
    return found;
}

int32_t DebugInfo_GetSourceLine(const DebugInfoEntry* entry, const char* text, char** name) {
    if (name != nullptr) *name = nullptr;
    if (entry == nullptr || text == nullptr) return -1;
    int32_t length = int32_t(std::strlen(text));
    int32_t p = entry->textPosition;
    // A position past the end counts as the last character; an empty text makes p -1 and so has no
    // line.
    if (p > length - 1) p = length - 1;
    if (p < 0) return -1;
    static const char kDirective[] = "#line ";
    const int32_t directiveLength = int32_t(sizeof kDirective - 1);
    int32_t newlines = 0;
    // Walks back counting line ends until a directive. On the second line below "#line f 10",
    // newlines is 2 and the result is 10 + 2 - 1 = 11.
    for (int32_t i = p; i > 0; --i) {
        if (text[i] != '\n') continue;
        if (std::strncmp(text + i + 1, kDirective, size_t(directiveLength)) != 0) {
            ++newlines;
            continue;
        }
        const char* at = text + i + 1 + directiveLength;
        const char* end = at;
        while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') ++end;
        if (name != nullptr) {
            // The caller owns this block and has to free it.
            size_t n = size_t(end - at);
            *name = static_cast<char*>(MEM_ALLOC(n + 1, false));
            std::memcpy(*name, at, n);
            (*name)[n] = '\0';
        }
        while (*end == ' ' || *end == '\t') ++end;
        return int32_t(std::strtol(end, nullptr, 10)) + newlines - 1;
    }
    return newlines + 1;
}

const char* DebugInfo_GetSourceLineText(const DebugInfoEntry* entry, const char* text) {
    // Shared by all calls: the next call overwrites the text returned before, and a line is cut at
    // 255 characters.
    static char s_line[256];
    if (entry == nullptr || text == nullptr) return "<unknown source line>";
    int32_t length = int32_t(std::strlen(text));
    int32_t p = entry->textPosition < length ? entry->textPosition : length;
    if (p < 0) p = 0;
    int32_t start = p;
    while (start > 0 && text[start - 1] != '\n') --start;
    int32_t n = 0;
    while (text[start + n] != '\0' && text[start + n] != '\r' && text[start + n] != '\n' && n < 255) ++n;
    std::memcpy(s_line, text + start, size_t(n));
    s_line[n] = '\0';
    return s_line;
}
