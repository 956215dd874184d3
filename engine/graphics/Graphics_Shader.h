// Shaders: the container's SHDR records, compiled once at load from their
// GLSL texts into one device program each, with a table of the program's
// uniforms. The game selects a shader; the selection reaches the device at
// the next apply, which also uploads the built-in uniforms (matrices, lights,
// base-texture sampler).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_ContainerView.h"

class IDirect3DShaderProgram9;

enum : int32_t {
    SHADER_TEXT_GLSLES_VERTEX = 0,
    SHADER_TEXT_GLSLES_FRAGMENT = 1,
    SHADER_TEXT_GLSL_VERTEX = 2,
    SHADER_TEXT_GLSL_FRAGMENT = 3,
    SHADER_TEXT_HLSL9_VERTEX = 4,
    SHADER_TEXT_HLSL9_FRAGMENT = 5,
    SHADER_TEXT_COUNT = 8,
};

// One row of a program's uniform table; the last six fields are the
// reflected description. The register index is where the device keeps the
// uniform's values; the set says which register file (D3DXREGISTER_SET).
struct ShaderUniform {
    std::string name;
    uint32_t handle;   // the constant's index in the program's reflection
    uint8_t isVertex;  // declared by the vertex text
    uint32_t registerSet;
    uint32_t registerIndex;
    uint32_t registerCount;
    uint32_t parameterClass;
    uint32_t type;
    uint32_t bytes;
    uint32_t columns;
    uint32_t elements;
};

// Both stages live in one linked device program here.
class CShaderProgram {
public:
    ~CShaderProgram() { Destroy(); }
    void Destroy();

    IDirect3DShaderProgram9* program = nullptr;
    std::vector<ShaderUniform> uniforms; // vertex uniforms first, then fragment ones
};

class CShader {
public:
    ~CShader() { delete program; }

    int32_t index = 0;
    std::string name;
    int32_t type = 0;
    std::string texts[SHADER_TEXT_COUNT]; // empty for none
    std::string errorText;                // empty when compiled
    bool hasError = false;
    bool fragmentError = false;
    std::vector<std::string> attributes;
    CShaderProgram* program = nullptr;
    // Built-in uniforms: the sampler's register and the uniform indices; -1 when not declared.
    int32_t baseTexture = -1;
    int32_t matrices = -1;
    int32_t lightsDirection = -1;
    int32_t lightsPosRange = -1;
    int32_t lightsColour = -1;
    int32_t ambientColour = -1;
    int32_t lightingEnabled = -1;
};

// The light state that applying a shader uploads; 3D drawing keeps it.
struct LightTable {
    float posRange[8][4];
    float enabled[8];
    float colour[8][4];
    float direction[8][4];
    uint32_t ambientColour; // engine colour, alpha on top
    uint8_t lightingEnabled;
};
extern LightTable g_LightTable;

CShader* Shader_Create(const char* name, int32_t type, const char* const texts[SHADER_TEXT_COUNT], int32_t attributeCount,
                       const char* const* attributes);
// The SHDR chunk reader.
bool Shader_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
bool Shader_Compile(CShader* shader);
void Shader_BuildUniformTable(CShader* shader);
int32_t Shader_FindUniform(const CShader* shader, const char* name);
int32_t Shader_FindSampler(const CShader* shader, const char* name);
void Shader_Select(CShader* shader);
void Shader_Apply();
void Shader_SetProgram(CShader* shader);
bool Shader_ApplyPending();

int32_t Shader_Count();
CShader* Shader_Get(int32_t id);
CShader* Shader_GetSelected();
CShader* Shader_GetCurrent();
// Every shader freed; nothing selected.
void Shader_DeleteAll();

// The setters work on the current shader's uniform at index.
bool Shader_SetUniformB(int32_t uniform, int32_t count, const int32_t* values);
bool Shader_SetUniformI(int32_t uniform, int32_t count, const int32_t* values);
bool Shader_SetUniformF(int32_t uniform, int32_t count, const float* values);
bool Shader_SetUniformIArray(int32_t uniform, int32_t vectors, const int32_t* data);
bool Shader_SetUniformFArray(int32_t uniform, int32_t vectors, const float* data);
bool Shader_SetUniformMatrix(int32_t uniform, int32_t matrices, const float* data);

// The "Shaders.." group's shader and texture builtins.
void InitShaderFunctions();

// Installs the SHDR reader and the device's shader hooks; End frees the
// table and takes them out.
void Shader_Init();
void Shader_End();
