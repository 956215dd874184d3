// The time-line table, filled from the container's TMLN chunk. Names point
// at their texts inside the container. Time lines cannot be made at run
// time; a deletion empties its slot only, so no other index moves and
// instances running another time line keep it.
#pragma once

#include <cstdint>

class CTimeLine;
struct ContainerView;

// Destroys any table and makes an empty one; installs the time-line-name
// lookup of the constants.
void TimeLine_Init();
// The table destroyed and the constants' lookup put back.
void TimeLine_Shutdown();

// The TMLN chunk reader. False when the list or a record lies outside the
// container (Wad_Error() says where).
bool TimeLine_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Compiles every time line's moments; false at the first failure.
bool TimeLine_Prepare();

int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
// The name, or "<undefined>" when the time line does not exist.
const char* TimeLine_GetName(int32_t index);
// The lowest existing index named text exactly; -1 when none.
int32_t TimeLine_Find(const char* text);
// Null out of range or for an empty slot.
CTimeLine* TimeLine_Get(int32_t index);
// Always -1: nothing is added.
int32_t TimeLine_Add();
// False when the time line does not exist.
bool TimeLine_Delete(int32_t index);
