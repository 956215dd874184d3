// One recording of a model for one texture argument: the vertices its
// commands gave, split into triangle, line and point lists, and the device
// buffers they are drawn from.
#pragma once

#include <cstdint>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Batch.h"

// The recorded colour of a recording in which no vertex took the drawing colour.
constexpr uint32_t RECORDER_NO_DRAWING_COLOUR = 1u;

struct RecordedVertices {
    Vertex3D* data = nullptr; // memory-manager block
    int32_t count = 0;
    int32_t capacity = 0;
    DynamicVertexBuffer buffer = {}; // buffer.buffer null until the first draw
};

class CGraphicsRecorder {
public:
    CGraphicsRecorder(uint32_t recordedColour, double textureArgument, DeviceTexture* texture);
    ~CGraphicsRecorder();
    CGraphicsRecorder(const CGraphicsRecorder&) = delete;
    CGraphicsRecorder& operator=(const CGraphicsRecorder&) = delete;

    // Strips and fans are taken apart into lists; kinds other than 2 to 6 are points.
    void AddPrimitive(int32_t kind, int32_t count, const Vertex3D* vertices);
    // The vertices that took the drawing colour take this device colour.
    void Recolour(uint32_t colour);
    // Translated by (x, y, z) on top of the world transform.
    void Draw(float x, float y, float z);
    void ReleaseBuffers();

    CGraphicsRecorder* next = nullptr;
    CGraphicsRecorder* prev = nullptr;
    uint32_t recordedColour;
    double textureArgument;
    DeviceTexture* texture;
    RecordedVertices triangles, lines, points;
};
