// Drawing the room: views that follow an instance move, each visible view
// draws the room into its port (or its surface), then the GUI pass and the
// cursor sprite cover the whole screen image.
#pragma once

#include <cstdint>

struct RoomDrawRect {
    float left, top, right, bottom;
};

// What room drawing reaches in modules this build may lack (surfaces, the
// view mouse regions, the GUI size, particles); all optional: null entries
// are skipped, or stood in for as the comment says.
struct RoomDrawHooks {
    // Surfaces: the device texture of a live surface, null when none.
    struct DeviceTexture* (*surfaceTexture)(int32_t surface);
    // The view mouse regions.
    void (*removeViewMouseRegion)(int32_t view);
    void (*setViewMouseRegion)(int32_t view, int32_t xport, int32_t yport, int32_t wport, int32_t hport,
                               int32_t xview, int32_t yview, int32_t wview, int32_t hview, float angle,
                               int32_t surface);
    // The GUI size the game set; false (or null) when none is set.
    bool (*guiSize)(int32_t* width, int32_t* height);
    // The mouse in window client coordinates; null: (0, 0).
    void (*windowMouse)(int32_t* x, int32_t* y);
    // Particle systems drawn by depth: the largest depth below `below` of a
    // system with automatic drawing (-1e9 when none), and drawing those at one depth.
    float (*nextParticleDepth)(float below);
    void (*drawParticles)(float depth);
};
extern RoomDrawHooks g_RoomDrawHooks;

constexpr float ROOM_DRAW_NO_PARTICLES = -1e9f;

void Screen_Redraw();
void Room_UpdateViews();
void Room_DrawView(const RoomDrawRect& cull);
void Room_SetupScreen();
void Window_MouseToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y);
// The port-to-screen scale the last view update found.
void Room_GetPortScale(float* x, float* y);

// Puts the redraw into the run loop and room start; Shutdown takes it out
// and empties the hooks and the transition table.
void RoomDraw_Init();
void RoomDraw_Shutdown();
