// The 32-bit hash that identifies map keys: the CRC-32 register (reflected
// polynomial 0xEDB88320) started at all ones and never inverted at the end.
#pragma once

#include <cstdint>

void CRC32_BuildTable();
// Hash of a NUL-terminated text, the NUL excluded; null hashes like "".
uint32_t CRC32_HashString(const char* text);
// Hash of length bytes; a length of 0 or less gives 0xFFFFFFFF.
uint32_t CRC32_HashBytes(const void* data, int32_t length);
