// What the device layer needs from modules built beside it (the vertex
// batcher, textures, surfaces, shaders, the window, the debug overlay).
// Each hook is null until its module installs it: the batcher and the
// texture table when the runner's wiring starts them (start-up checks
// them), the window's when the window is made; surfaces, shaders and the
// overlay are optional, skipped or stood in for as the comment says while
// their module is absent.
#pragma once

#include <cstdint>

struct DeviceTexture;

struct GraphicsHooks {
    // Vertex batcher. flushBatch draws the open batch and ends with
    // RenderStateCache::Flush; null: only the cache is flushed.
    void (*flushBatch)();
    // Opens room for count vertices of a type; null: the manual clear draws
    // its quad straight from memory.
    void* (*allocVertices)(int32_t type, DeviceTexture* texture, int32_t vertexSize, int32_t count);
    void (*endFrameBuffers)();
    void (*batchForgetTexture)(DeviceTexture* texture); // the texture is being freed
    void (*setLastFormat)(uint32_t format);              // a fixed-function format was set outside the batch

    // Textures: empties the texture table at device start.
    void (*clearTextureTable)();
    // Surfaces: frees every surface (before a reset).
    void (*freeAllSurfaces)();

    // Shaders: the one on the device (null: none), and putting one there.
    void* (*currentShader)();
    void (*setShader)(void* shader);
    // The five matrices (view, projection, world, world-view, world-view-projection)
    // after any of them changed.
    void (*matricesChanged)(const float* matrices);

    // Window.
    void (*getClientSize)(int32_t* width, int32_t* height);
    void (*showWindow)();  // one show and update pass
    void (*pumpMessages)();
    void (*setWindowStyle)(uint32_t style);
    // Sizes the client area and places the window (its top-left at x, y
    // unless keepPosition); style is the one last set.
    void (*placeWindow)(uint32_t style, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight, bool keepPosition);
    void (*setScreenOffset)(int32_t x, int32_t y); // the screen image's offset in the window
    void (*setSharedFullscreen)(bool fullScreen);   // byte 0 of the shared section
    bool (*windowActive)();                         // byte 1 of the shared section; null: active
    uint32_t (*windowColour)();                     // engine colour behind the screen image; null: black
    bool (*windowResizable)();                      // general settings allow resizing
    const char* (*gameName)();                      // caption of the error boxes

    // Debug overlay and profiler.
    void (*overlayBegin)();
    void (*overlayEnd)();
    void (*profilerStart)();
    void (*profilerFrameBegin)();
    void (*profilerFrameEnd)();
    // The marker every text drawing call opens and closes; null: unmarked.
    void (*profilerBeginMarker)(uint32_t colour, const char* name);
    void (*profilerEndMarker)();
    void (*printFrameStatistics)();
    void (*loadDebugFont)();    // the debug text texture, "font.png"
    void (*releaseDebugFont)();
};
extern GraphicsHooks g_GraphicsHooks;
// Back to every hook null.
void Graphics_ResetHooks();
