// What a container does with the values it drops when it is emptied: the
// numbering is the one callers pass to Hash::Clear and Hash::Delete.
#pragma once

#include <cassert>
#include <type_traits>

#include "base/MemoryManager.h"

enum ContainerValueMode : int {
    CONTAINER_KEEP_VALUES = 0,   // values belong to someone else
    CONTAINER_DELETE_VALUES = 1, // values are objects the container owns
    CONTAINER_FREE_VALUES = 2,   // values are memory-manager blocks it owns
};

template <typename T>
void Container_DisposeValue(T* value, int mode) {
    if (value == nullptr) return;
    if (mode == CONTAINER_DELETE_VALUES) {
        if constexpr (std::is_void_v<T>) {
            assert(!"an untyped value cannot be destroyed as an object");
        } else {
            delete value;
        }
    } else if (mode == CONTAINER_FREE_VALUES) {
        MEM_FREE(const_cast<std::remove_const_t<T>*>(value));
    }
}
