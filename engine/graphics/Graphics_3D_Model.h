// 3D models: lists of drawing commands built by the d3d_model_* builtins or
// read from a text file, replayed once per texture into a recording and then
// drawn from its device buffers.
#pragma once

#include <cstdint>
#include <vector>

class CGraphicsRecorder;

enum : int32_t {
    MODEL_PRIMITIVE_BEGIN = 0,
    MODEL_PRIMITIVE_END = 1,
    MODEL_VERTEX = 2,
    MODEL_VERTEX_COLOUR = 3,
    MODEL_VERTEX_TEXTURE = 4,
    MODEL_VERTEX_TEXTURE_COLOUR = 5,
    MODEL_VERTEX_NORMAL = 6,
    MODEL_VERTEX_NORMAL_COLOUR = 7,
    MODEL_VERTEX_NORMAL_TEXTURE = 8,
    MODEL_VERTEX_NORMAL_TEXTURE_COLOUR = 9,
    MODEL_BLOCK = 10,
    MODEL_CYLINDER = 11,
    MODEL_CONE = 12,
    MODEL_ELLIPSOID = 13,
    MODEL_WALL = 14,
    MODEL_FLOOR = 15,
};

constexpr int32_t MODEL_COMMAND_VALUES = 10;
// The first line of a model file.
constexpr int32_t MODEL_FILE_VERSION = 100;

// Ten 32-bit values: floats, except the integer fields of IsIntegerField.
union ModelValue {
    float f;
    int32_t i;
};
struct ModelCommand {
    int32_t kind;
    ModelValue values[MODEL_COMMAND_VALUES];
};
// Whether value `field` of a command of `kind` holds an integer (a colour, closed, steps).
bool Model_IsIntegerField(int32_t kind, int32_t field);

class C3DModel {
public:
    C3DModel() = default;
    ~C3DModel();
    C3DModel(const C3DModel&) = delete;
    C3DModel& operator=(const C3DModel&) = delete;

    void AddCommand(const ModelCommand& command);
    void Clear();
    bool WriteFile(const char* path) const;
    // Parses a model file's text; false (and the model empty) unless its
    // first line is the version.
    bool ReadText(const char* data, int32_t size);
    bool ReadFile(const char* path);
    void Draw(float x, float y, float z, double texture);

    const std::vector<ModelCommand>& Commands() const { return m_commands; }
    int32_t RecordingCount() const;
    CGraphicsRecorder* FirstRecording() const { return m_head; }

private:
    std::vector<ModelCommand> m_commands;
    CGraphicsRecorder* m_head = nullptr;
    CGraphicsRecorder* m_tail = nullptr;
};

// The model table: an index names a model while its slot holds one.
int32_t C3DModel_Create();
C3DModel* Model_Get(int32_t index);
bool Model_Destroy(int32_t index);
int32_t Model_Count();
// Every model freed (their device buffers first): graphics shutdown and tests.
void Model_FreeAll();

// The 25 d3d_model_* builtins, in their order.
void Model_RegisterFunctions();
