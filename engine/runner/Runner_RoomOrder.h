// The room order: the room indices of the general settings (GEN8), in game
// order. It drives the first room of the game and room_next / room_previous.
#pragma once

#include <cstdint>

#include "base/Array.h"

struct ContainerView;

extern cARRAY_STRUCTURE<int32_t> g_RoomOrder;

// Resizes the order to the stored count and copies the stored indices; their
// place in the payload depends on the format version (payload byte 1).
bool RoomOrder_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
int32_t RoomOrder_Count();
// -1 when the order is empty.
int32_t RoomOrder_First();
int32_t RoomOrder_Last();
// The neighbours of room in the order; -1 when the order has fewer than two
// entries or room has no such neighbour in it.
int32_t RoomOrder_Previous(int32_t room);
int32_t RoomOrder_Next(int32_t room);
void RoomOrder_Free();
