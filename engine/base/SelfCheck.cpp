/*
 * Allocates, enlarges and frees one block to prove the allocator's size rules; no other engine
 * block may be live, since it ends by expecting a count of zero.
 */
#include "base/SelfCheck.h"

#include <cstring>

#include "base/MemoryManager.h"

const char* Engine_SelfCheck() {
    MemoryManager_Init();
    void* p = MEM_ALLOC(100, true);
    if (p == nullptr || MemoryManager::GetSize(p) != 100) return "allocation";
    void* q = MEM_REALLOC(p, 50);
    if (q != p) return "reallocation never shrinks";
    q = MEM_REALLOC(p, 200);
    if (MemoryManager::GetSize(q) != 200) return "reallocation grows";
    MEM_FREE(q);
    if (MemoryManager::BlockCount() != 0) return "block count";
    return nullptr;
}
