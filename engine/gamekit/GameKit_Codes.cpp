/*
 * Collects the link records that registrar objects hand in, then passes them, with the slot layout
 * and the code table, to the runner. GameKit_SetLayout has to come before GameKit_Install, which
 * checks the rows, binds slots and links through GameKit_InstallLinks, and sets the table last. A
 * single registry holds both what was registered and what is installed, so GameKit_Uninstall can
 * drop the installed part and a later install can rebuild it.
 */
#include "gamekit/GameKit_Codes.h"

#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Native.h"
#include "gamekit/GameKit.h"
#include "object/Object_Instance.h"

namespace {

struct Registry {
    std::vector<VariableLinkRecord*> variables;
    std::vector<FunctionLinkRecord*> functions;
    std::vector<ResourceLinkRecord*> resources;
    std::vector<CKitSlotRecord*> slots;
    const CKitSlotList* slotList = nullptr;
    int32_t globalCount = 0;

    // As installed; the lists end with a null pointer.
    const CompiledCodeEntry* table = nullptr;
    int32_t tableSize = 0;
    std::vector<VariableLinkRecord*> variableList;
    std::vector<FunctionLinkRecord*> functionList;
    std::vector<ResourceLinkRecord*> resourceList;
    CompiledLinks links{};
};

// Link records register while the program starts, in any order of files.
Registry& Kit() {
    // Built on the first call, so a registrar running before this file's own statics still finds a
    // live registry.
    static Registry registry;
    return registry;
}

template <typename T>
void AddOnce(std::vector<T*>& list, T* record) {
    // Compares addresses, not names: two separate records with the same name both stay.
    for (T* r : list)
        if (r == record) return;
    list.push_back(record);
}

} // namespace

CLinkRegistrar::CLinkRegistrar(CKitSlotRecord* record) { GameKit_AddSlot(record); }
CLinkRegistrar::CLinkRegistrar(VariableLinkRecord* record) { GameKit_AddVariable(record); }
CLinkRegistrar::CLinkRegistrar(FunctionLinkRecord* record) { GameKit_AddFunction(record); }
CLinkRegistrar::CLinkRegistrar(ResourceLinkRecord* record) { GameKit_AddResource(record); }

void GameKit_AddVariable(VariableLinkRecord* record) { AddOnce(Kit().variables, record); }
void GameKit_AddFunction(FunctionLinkRecord* record) { AddOnce(Kit().functions, record); }
void GameKit_AddResource(ResourceLinkRecord* record) { AddOnce(Kit().resources, record); }

void GameKit_AddSlot(CKitSlotRecord* record) { AddOnce(Kit().slots, record); }

// The slot number is the name's position: with "hp", "coins", a record named "coins" gets 1. A
// miss returns -1 and leaves record.slot unchanged.
int32_t Kit_BindSlot(CKitSlotRecord& record) {
    const CKitSlotList& list = *record.list;
    for (int32_t i = 0; i < list.count; ++i)
        if (std::strcmp(list.names[i], record.name) == 0) return record.slot = i;
    return -1;
}

const char* GameKit_MissingSlot(const CKitSlotList& slots) {
    for (int32_t i = 0; i < slots.count; ++i)
        for (int32_t j = 0; j < i; ++j)
            if (std::strcmp(slots.names[i], slots.names[j]) == 0) return slots.names[i];
    // Matches lists by address, so records written against another list are skipped. The check
    // also binds: records passed before a miss keep their new numbers.
    for (CKitSlotRecord* r : Kit().slots)
        if (r->list == &slots && Kit_BindSlot(*r) < 0) return r->name;
    return nullptr;
}

void GameKit_SetLayout(const CKitSlotList& slots, int32_t globalCount) {
    // Keeps only the address, so the list must outlive later installs.
    Kit().slotList = &slots;
    Kit().globalCount = globalCount > 0 ? globalCount : 0;
}

bool GameKit_Install(const CompiledCodeEntry* rows, int32_t count) {
    if (rows == nullptr || count < 0) count = 0;
    for (int32_t i = 0; i < count; ++i) {
        const bool named = rows[i].name != nullptr && rows[i].name[0] != 0;
        // Name and function must be both present or both absent; a KIT_NO_CODE row gives false on
        // each side and passes.
        if (named != (rows[i].function != nullptr)) {
            DebugConsole->Output("Compiled code row %d has %s\n", static_cast<int>(i),
                                 named ? "a name but no function" : "a function but no name");
            return false;
        }
    }
    static const CKitSlotList kNoSlots{nullptr, 0};
    Registry& k = Kit();
    // Runs before the table is touched, so a refused slot leaves the previous table in place.
    if (!GameKit_InstallLinks(k.slotList != nullptr ? *k.slotList : kNoSlots, k.globalCount)) return false;
    k.table = count > 0 ? rows : nullptr;
    k.tableSize = count;
    CompiledCode_SetTable(k.table, k.tableSize);
    return true;
}

bool GameKit_InstallLinks(const CKitSlotList& slots, int32_t globalCount) {
    if (const char* missing = GameKit_MissingSlot(slots)) {
        DebugConsole->Output("The code names slot %s, which the slot list lacks or names twice\n", missing);
        return false;
    }
    Registry& k = Kit();
    // Works on copies so the closing null never enters the registered lists, where later records
    // would land behind it.
    k.variableList = k.variables;
    k.variableList.push_back(nullptr);
    k.functionList = k.functions;
    k.functionList.push_back(nullptr);
    k.resourceList = k.resources;
    k.resourceList.push_back(nullptr);
    // Taken after the last push_back, since growing a vector can move its data.
    k.links = {k.variableList.data(), k.functionList.data(), globalCount > 0 ? globalCount : 0, k.resourceList.data()};
    Runner_SetCompiledLinks(&k.links);
    Instance_SetSlotCount(slots.count);
    return true;
}

void GameKit_Uninstall() {
    Registry& k = Kit();
    CompiledCode_SetTable(nullptr, 0);
    Runner_SetCompiledLinks(nullptr);
    Instance_SetSlotCount(0);
    k.table = nullptr;
    k.tableSize = 0;
    k.variableList.clear();
    k.functionList.clear();
    k.resourceList.clear();
}

const CompiledCodeEntry* GameKit_Table() { return Kit().table; }
int32_t GameKit_TableSize() { return Kit().tableSize; }
FunctionLinkRecord* const* GameKit_FunctionLinks() {
    return Kit().functionList.empty() ? nullptr : Kit().functionList.data();
}

void GameKit_RefuseUnboundFunctions() { VM_RefuseUnboundFunctions(GameKit_FunctionLinks()); }
