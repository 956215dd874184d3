// The run state: what the run loop and the builtin variables share about the
// game being played (current room, pending room request, score, lives and
// health with their captions, the event being run), and the room-request
// codes.
#pragma once

#include <cstdint>

class Room;

// Room requests: -1 none, a room index (0 or more), or one of these.
enum RoomRequest : int32_t {
    ROOM_REQUEST_NONE = -1,
    ROOM_REQUEST_END = -100,
    ROOM_REQUEST_RESTART = -200,
    ROOM_REQUEST_LOAD = -300,
    ROOM_REQUEST_ABORT = -400,
};

constexpr const char RUN_CAPTION_SCORE[] = "Score: '";
constexpr const char RUN_CAPTION_LIVES[] = "Lives: ";
constexpr const char RUN_CAPTION_HEALTH[] = "Health: ";

struct RunState {
    bool running = false;
    bool paused = false;
    int32_t roomRequest = ROOM_REQUEST_NONE;
    int32_t room = 0;
    int32_t stepCounter = 0;
    bool drawEnabled = true;
    int32_t fps = 0;
    int64_t deltaTime = 0;      // microseconds between the starts of the last two steps
    int64_t frameTime = 0;      // microseconds of the last frame's measured total; 0 unknown
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool showScore = true;
    bool showLives = false;
    bool showHealth = false;
    bool captionShown = false;
    char* captionScore = nullptr; // memory-manager texts, null for none
    char* captionLives = nullptr;
    char* captionHealth = nullptr;
    int32_t cursorSprite = -1;
    int32_t transitionKind = 0;
    int32_t transitionSteps = 1;
    int32_t viewCurrent = 0;
    int32_t eventType = 0;
    int32_t eventNumber = 0;
    int32_t eventObject = -1;
    int32_t eventAction = 0;
    int32_t eventDepth = 0;
    int32_t asyncLoad = -1;     // ds_map of the asynchronous result being delivered
    uint32_t displayAA = 0;     // multisample levels of the adapter, as a bit set
};

extern RunState g_RunState;

// The running state of the current room, or null. The object layer keeps the
// one pointer (as the instance list it runs over); this is its room view.
Room* Run_CurrentRoom();
void Run_SetCurrentRoom(Room* room);

// Every field back to its initial value; captions freed and set again.
void Run_State_Reset();
// Captions freed; the other fields as they are.
void Run_State_Free();
// Replaces an owned caption text by a copy (null or "" leaves none).
void Run_State_SetText(char** slot, const char* text);
