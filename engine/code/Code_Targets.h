// The instance targets of "with", instance commands and variable access:
// the special values below, an object index (0..99,999), or an instance id.
#pragma once

#include <cstdint>

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;
constexpr int32_t TARGET_LOCAL = -7;
constexpr int32_t TARGET_INSTANCE_ID = 100000;
