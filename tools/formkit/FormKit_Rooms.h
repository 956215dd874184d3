// Writer of the room chunk (ROOM): one record per room with its eight
// background layers, eight views, placed instances and tiles (layout in
// room/Room_Layout.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "room/Room_Layout.h"
#include "runner/Runner_Layout.h"

class CFormBuilder;

// A creation code: a code index (-1 none), or source text.
struct FormRoomCode {
    int32_t codeIndex = -1;
    bool hasText = false;
    std::string text;
};

struct FormRoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct FormRoomView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

struct FormRoomInstance {
    int32_t x = 0, y = 0;
    int32_t objectIndex = 0;
    int32_t id = 0;
    FormRoomCode code;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
    float rotation = 0;
};

struct FormRoomTile {
    int32_t x = 0, y = 0;
    int32_t background = 0;
    int32_t left = 0, top = 0, width = 16, height = 16;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
};

struct FormRoom {
    bool present = true; // false: the list entry is 0
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    FormRoomCode code;
    bool viewsEnabled = false;
    FormRoomBackground backgrounds[ROOM_LAYER_COUNT];
    FormRoomView views[ROOM_LAYER_COUNT];
    std::vector<FormRoomInstance> instances;
    std::vector<FormRoomTile> tiles;
    bool physics = false;
    int32_t worldTop = 0, worldLeft = 0, worldRight = 0, worldBottom = 0;
    float gravityX = 0, gravityY = 10;
    float pixelsToMetres = 0.1f;
};

// The record holds the physics fields from format version 6 on; an older
// version refuses a room that asks for physics.
void FormKit_WriteROOM(CFormBuilder& builder, const std::vector<FormRoom>& rooms,
                       uint8_t version = GEN8_CURRENT_VERSION);
