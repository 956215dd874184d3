// An object event's handler (or a time-line moment's): its code.
#pragma once

#include <cstdint>

#include "code/Code_CompiledTable.h"

class CCode;
struct ContainerView;
struct Instance;

class CEvent {
public:
    CEvent() = default;
    virtual ~CEvent() = default; // the code is left to its owner
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads the action list at offset (see Code_ActionList.h).
    bool Load(const ContainerView& container, uint32_t offset);
    bool Compile();
    bool Execute(Instance* self, Instance* other);
    // The compiled row Execute calls straight, without the executor; null
    // when it goes through the executor.
    CompiledEventFunction DirectRow() const;
    void Clear() {}

    CCode* m_code = nullptr;
    const char* m_text = ""; // the code text inside the container
};
