/*
 * Owns the table of paths, fills it from the PATH chunk and gives access to it by index or name. A
 * static object registers the chunk reader and its reset function, and Path_Find is installed as
 * the constant lookup for path names. Path_Init and Path_Shutdown bracket that lookup, saving the
 * earlier one and putting it back.
 */
#include "path/Path_Main.h"

#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "path/CPath.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/ResourceTable.h"

namespace {

ResourceTable<CPath> s_paths;
ConstantLookupFn s_previousLookup = nullptr;
bool s_started = false;

bool ReadPaths(const ContainerView& c, uint32_t payload, uint32_t size) { return Path_Load(c, payload, size); }

void ResetPaths() {
    Path_DeleteAll();
    Code_Constant_SetLookup(CONSTANT_LOOKUP_PATH, Path_Find);
}

// The constructor runs during static initialisation, so the reader is registered without an
// explicit call.
struct Registration {
    Registration() { Runner_SetChunkReader(WAD_PASS_WALK, "PATH", ReadPaths, ResetPaths); }
} s_registration;

} // namespace

void Path_Init() {
    Path_DeleteAll();
    ConstantLookupFn old = Code_Constant_SetLookup(CONSTANT_LOOKUP_PATH, Path_Find);
    // Saved only on the first start: a repeated Path_Init would get Path_Find itself back and lose
    // the lookup that Path_Shutdown must restore.
    if (!s_started) s_previousLookup = old;
    s_started = true;
}

void Path_DeleteAll() { s_paths.DeleteAll(); }

void Path_Shutdown() {
    Path_DeleteAll();
    if (s_started) Code_Constant_SetLookup(CONSTANT_LOOKUP_PATH, s_previousLookup);
    s_started = false;
}

bool Path_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("PATH");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    s_paths.Reset(static_cast<int32_t>(records.size()));
    CWadReader whole = chunk.Whole();
    for (size_t i = 0; i < records.size(); ++i) {
        uint32_t at = records[i];
        // A zero offset leaves its slot unfilled, so the records after it keep their indexes.
        if (at == 0) continue;
        const char* name = nullptr;
        if (!whole.Check(at, PATH_RECORD_HEADER_BYTES, "a path record") || !whole.String(at, &name)) return false;
        auto* path = new CPath();
        if (!path->LoadFromChunk(container, at)) {
            // Until Fill hands it to the table, the new path belongs to this function. Paths
            // filled before a failure stay in the table.
            delete path;
            return false;
        }
        s_paths.Fill(static_cast<int32_t>(i), path, name);
    }
    return true;
}

int32_t Path_Count() { return s_paths.count; }
bool Path_Exists(int32_t index) { return s_paths.Exists(index); }
CPath* Path_Get(int32_t index) { return s_paths.Get(index); }
const char* Path_GetName(int32_t index) { return s_paths.GetName(index); }
int32_t Path_Find(const char* text) { return s_paths.Find(text); }

int32_t Path_Add() {
    // The callback changes nothing, so the path keeps its constructed state: straight, closed,
    // precision 4 and no points.
    return s_paths.Add(PATH_NEW_NAME_PREFIX, [](CPath*) { return true; });
}

int32_t Path_Duplicate(int32_t source) {
    CPath* from = Path_Get(source);
    if (from == nullptr) return -1;
    // The table holds pointers to separately allocated paths, so from stays valid even if adding a
    // slot moves the table's array. The copy gets a new name, not the source's.
    return s_paths.Add(PATH_NEW_NAME_PREFIX, [from](CPath* path) {
        path->Assign(*from);
        return true;
    });
}

bool Path_Assign(int32_t index, int32_t source) {
    CPath* from = Path_Get(source);
    if (from == nullptr || !s_paths.InRange(index)) return false;
    if (index == source) {
        Code_Error_Report("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    // The source must exist, but the target index need only be in range: an empty slot receives a
    // new path here.
    if (s_paths.objects[index] == nullptr) s_paths.objects[index] = new CPath();
    s_paths.objects[index]->Assign(*from);
    return true;
}

bool Path_Delete(int32_t index) { return s_paths.Delete(index); }
