// The path table: one CPath and a copy of its name per index of the
// container's PATH chunk, grown by paths added or duplicated at run time; a
// deleted path leaves an empty slot whose index is not reused.
#pragma once

#include <cstdint>

class CPath;
struct ContainerView;

constexpr const char PATH_NEW_NAME_PREFIX[] = "__newpath";

// Empty table and the path-name lookup of the constants installed.
void Path_Init();
// Every path destroyed and the table emptied (the container walk does this
// before it reads PATH).
void Path_DeleteAll();
// Path_DeleteAll, and the constants' lookup put back.
void Path_Shutdown();

// The PATH chunk reader: the record list at payloadOffset. False when the
// list or a record lies outside the container (Wad_Error() says where).
bool Path_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);

int32_t Path_Count();
bool Path_Exists(int32_t index);
// Null out of range or for an empty slot.
CPath* Path_Get(int32_t index);
// The name, or "<undefined>" when the path does not exist.
const char* Path_GetName(int32_t index);
// The lowest existing index named text exactly; -1 when none.
int32_t Path_Find(const char* text);

// A new empty path (straight, closed, precision 4); its index.
int32_t Path_Add();
// A new path with source's settings and points; -1 when source does not exist.
int32_t Path_Duplicate(int32_t source);
// Makes index a copy of source; false when source does not exist, index is
// outside the table or is source itself (reported as a run-time error).
bool Path_Assign(int32_t index, int32_t source);
// False when the path does not exist.
bool Path_Delete(int32_t index);
