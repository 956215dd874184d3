// Writer of the object chunk (OBJT): one record per object with its flags,
// physics settings, shape points and event lists by type, each event an
// action list (see code/Code_ActionList.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Runner_Layout.h"

class CFormBuilder;

struct FormAction {
    int32_t codeIndex = 0;
    bool hasText = false; // the word is the offset of text instead
    std::string text;
};

struct FormObjectEvent {
    int32_t subType = 0;
    std::vector<FormAction> actions; // empty: an event without code
};

struct FormObject {
    bool present = true; // false: the list entry is 0
    std::string name;
    uint32_t spriteWord = 0xFFFFFFFFu; // as stored: -1 none, bit 31 the marker
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -100;
    int32_t mask = -1;
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t collisionGroup = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> vertices;
    // Event types 0 to 11; records are written in the order given.
    std::vector<FormObjectEvent> events[12];
};

// The record layout follows the container's format version: the physics
// block from version 6, friction, awake and kinematic from version 9.
void FormKit_WriteOBJT(CFormBuilder& builder, const std::vector<FormObject>& objects,
                       uint8_t version = GEN8_CURRENT_VERSION);
