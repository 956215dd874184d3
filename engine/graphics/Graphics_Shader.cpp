/*
 * Loads shader records from the container, compiles their GLSL pairs into device programs and
 * sends uniform values to the one in use. Switching takes two steps: Shader_Select notes the
 * choice, and Shader_Apply flushes the batch, sets the program and uploads matrices and lights.
 * Uniform handles are positions in the table that Shader_BuildUniformTable makes for a program.
 * The setters all end in Send, which resolves a handle against s_current, so a shader must be
 * applied before its values are set. Shader_Init installs the chunk reader and the graphics hooks,
 * and Shader_End removes them.
 */
#include "graphics/Graphics_Shader.h"

#include <algorithm>
#include <set>

#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "object/Object_Event.h"
#include "platform/d3d9/D3D9_Common.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"

// Starts all zero, with lighting off and the lights disabled. UploadLights reads it when a shader
// is applied.
LightTable g_LightTable{};

namespace {

// Record layout: name, type, eight texts, attribute count, then the attribute names.
constexpr uint32_t SHDR_NAME = 0;
constexpr uint32_t SHDR_TYPE = 4;
constexpr uint32_t SHDR_TEXTS = 8;
// Eight 4-byte text references starting at 8 end at 8 + 32 = 40; the count takes 4 more, so the
// attribute names begin at 44.
constexpr uint32_t SHDR_ATTRIBUTE_COUNT = 40;
constexpr uint32_t SHDR_ATTRIBUTES = 44;

// Also stands in when there is no device. It must not be empty, because a non-empty error text is
// what makes Shader_SetProgram refuse a shader.
constexpr const char* COMPILE_FAILED = "D3DXCompile failed - result\n";

// The position in this list is the shader's id. The list owns the shaders until Shader_DeleteAll.
std::vector<CShader*> s_shaders; // null rows stand for missing records
// s_selected is the shader asked for and s_current the one last applied; s_pending is true while
// the two differ.
CShader* s_selected = nullptr;
CShader* s_current = nullptr;
bool s_pending = false;

// Reports a shader's error text as fatal, with the shader as the place.
void ReportFatal(const CShader* shader) {
    // The report takes its place from g_CurrentEvent, so the shader is written there for the
    // length of the call and the running event put back afterwards. shaderName borrows the
    // shader's own string, which must outlive the report.
    CurrentEvent saved = g_CurrentEvent;
    g_CurrentEvent.type = -1;
    g_CurrentEvent.shaderName = shader->name.c_str();
    g_CurrentEvent.fragmentShader = shader->fragmentError;
    Code_Error_Report(shader->errorText.c_str(), true);
    g_CurrentEvent = saved;
}

// The names of the uniforms a GLSL text declares.
std::set<std::string> DeclaredUniforms(const std::string& text) {
    CProgramTable table;
    D3D9_ScanUniforms(text.c_str(), &table);
    std::set<std::string> names;
    for (const D3DXCONSTANT_DESC& c : table.constants) names.insert(c.Name);
    return names;
}

// Returns a table position. The vertex entries come first in the table, so a uniform declared in
// both stages is found as its vertex entry. The caller must have checked that a program exists.
int32_t Find(const CShader* shader, const std::string& name, bool samplersOnly) {
    const std::vector<ShaderUniform>& uniforms = shader->program->uniforms;
    for (size_t i = 0; i < uniforms.size(); ++i) {
        if (samplersOnly && uniforms[i].registerSet != D3DXRS_SAMPLER) continue;
        if (uniforms[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

// "_" + name first (the name compilers give a declared uniform), then the name.
int32_t Lookup(const CShader* shader, const char* name, bool samplersOnly) {
    if (shader == nullptr || shader->program == nullptr || name == nullptr) return -1;
    // A request for "tint" tries "_tint" and then "tint", so the prefixed name wins if both exist.
    int32_t found = Find(shader, std::string("_") + name, samplersOnly);
    return found >= 0 ? found : Find(shader, name, samplersOnly);
}

// A handle means something only together with the shader it was looked up in; the same number
// names another uniform, or none, in another shader. Between Shader_Select and Shader_Apply this
// is still the previous shader.
const ShaderUniform* CurrentUniform(int32_t uniform) {
    if (s_current == nullptr || s_current->program == nullptr || uniform < 0 ||
        static_cast<size_t>(uniform) >= s_current->program->uniforms.size()) {
        return nullptr;
    }
    return &s_current->program->uniforms[static_cast<size_t>(uniform)];
}

// Values to a uniform's registers in the uniform's own register file: four
// values a register for float and integer uniforms, one for boolean ones.
// Never more registers than the uniform has, so its neighbours keep theirs.
bool Send(int32_t uniform, const std::vector<double>& values) {
    // The uniform's register set decides how the values are sent, not the setter that was called,
    // so integers given to a float uniform arrive as floats. Doubles carry both int32 and float
    // values exactly on the way.
    const ShaderUniform* u = CurrentUniform(uniform);
    IDirect3DDevice9* device = g_Graphics.device;
    if (u == nullptr || device == nullptr) return false;
    uint32_t start = u->registerIndex;
    bool vertex = u->isVertex != 0;
    if (u->registerSet == D3DXRS_FLOAT4) {
        // Whole registers only: 10 values make 2 registers and the last two values are dropped. 16
        // values for a uniform of 3 registers send the first 12.
        uint32_t registers = std::min<uint32_t>(static_cast<uint32_t>(values.size() / 4), u->registerCount);
        if (registers == 0) return false;
        std::vector<float> data(values.begin(), values.begin() + registers * 4);
        HRESULT hr = vertex ? device->SetVertexShaderConstantF(start, data.data(), registers)
                            : device->SetPixelShaderConstantF(start, data.data(), registers);
        return !D3D_FAILED(hr);
    }
    if (u->registerSet == D3DXRS_INT4) {
        uint32_t registers = std::min<uint32_t>(static_cast<uint32_t>(values.size() / 4), u->registerCount);
        if (registers == 0) return false;
        std::vector<int32_t> data(registers * 4);
        // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int32_t>(values[i]);
        HRESULT hr = vertex ? device->SetVertexShaderConstantI(start, data.data(), registers)
                            : device->SetPixelShaderConstantI(start, data.data(), registers);
        return !D3D_FAILED(hr);
    }
    if (u->registerSet == D3DXRS_BOOL) {
        // The setters for single values pass four values even for one boolean; the register count
        // cuts off the padding.
        uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(values.size()), u->registerCount);
        if (count == 0) return false;
        std::vector<int32_t> data(count);
        for (size_t i = 0; i < data.size(); ++i) data[i] = values[i] != 0 ? 1 : 0;
        HRESULT hr = vertex ? device->SetVertexShaderConstantB(start, data.data(), count)
                            : device->SetPixelShaderConstantB(start, data.data(), count);
        return !D3D_FAILED(hr);
    }
    return false; // samplers take texture stages, not values
}

// count values (1..4), the rest 0, as one 4-vector.
template <typename T>
std::vector<double> Vector4(int32_t count, const T* values) {
    // Send drops incomplete registers, so a single value must be padded to four or it would never
    // be sent. A count above 4 is cut to 4.
    std::vector<double> v(4, 0.0);
    for (int32_t i = 0; i < std::clamp(count, 0, 4); ++i) v[static_cast<size_t>(i)] = static_cast<double>(values[i]);
    return v;
}

// data must hold vectors * perVector values. Null data or a count of 0 or less gives an empty
// list, which Send answers with false.
template <typename T>
std::vector<double> Vectors(int32_t vectors, int32_t perVector, const T* data) {
    if (vectors <= 0 || data == nullptr) return {};
    size_t n = static_cast<size_t>(vectors) * static_cast<size_t>(perVector);
    return std::vector<double>(data, data + n);
}

void* CurrentShaderHook() { return s_current; }
// Changes the program on the device only; s_current and the selection stay as they are.
void SetShaderHook(void* shader) { Shader_SetProgram(static_cast<CShader*>(shader)); }

// Sends the whole set again when a matrix changes while a shader is in use, so matrices must point
// to MATRIX_COUNT matrices in MatrixSet order. With no shader in use nothing is lost, as
// Shader_Apply sends the set itself.
void MatricesChanged(const float* matrices) {
    if (s_current != nullptr && s_current->matrices >= 0) Shader_SetUniformMatrix(s_current->matrices, MATRIX_COUNT, matrices);
}

// s must be s_current, since the setters look the handles up there. A handle of -1 means the
// shader doesn't have that uniform.
void UploadLights(const CShader* s) {
    const LightTable& l = g_LightTable;
    if (s->ambientColour >= 0) {
        float ambient[4];
        // The lowest byte becomes component 0: 0xFF8000 gives 0, 128 / 255 = 0.50, 1 and 0.
        for (int32_t i = 0; i < 4; ++i) ambient[i] = static_cast<float>((l.ambientColour >> (8 * i)) & 0xFF) / 255.0f;
        Shader_SetUniformF(s->ambientColour, 4, ambient);
    }
    if (s->lightsDirection >= 0) Shader_SetUniformFArray(s->lightsDirection, 8, &l.direction[0][0]);
    if (s->lightsPosRange >= 0) {
        float posRange[8][4];
        for (int32_t i = 0; i < 8; ++i) {
            // A light whose enabled value is 0 goes up as four zeros, so the shader sees it with
            // no range. The colours and directions are sent unchanged.
            for (int32_t j = 0; j < 4; ++j) posRange[i][j] = l.posRange[i][j] * l.enabled[i];
        }
        Shader_SetUniformFArray(s->lightsPosRange, 8, &posRange[0][0]);
    }
    if (s->lightsColour >= 0) Shader_SetUniformFArray(s->lightsColour, 8, &l.colour[0][0]);
    if (s->lightingEnabled >= 0) {
        int32_t on = l.lightingEnabled != 0 ? 1 : 0;
        Shader_SetUniformB(s->lightingEnabled, 1, &on);
    }
}

} // namespace

void CShaderProgram::Destroy() {
    if (program != nullptr) program->Release();
    // Cleared so that a second call doesn't release the program again.
    program = nullptr;
    uniforms.clear();
}

// Adds the shader to the list without compiling it; its index is the length of the list before the
// call. Null names and texts become empty strings.
CShader* Shader_Create(const char* name, int32_t type, const char* const texts[SHADER_TEXT_COUNT], int32_t attributeCount,
                       const char* const* attributes) {
    auto* shader = new CShader();
    shader->index = static_cast<int32_t>(s_shaders.size());
    shader->name = name != nullptr ? name : ""; // as long as the name, however long
    shader->type = type;
    for (int32_t i = 0; i < SHADER_TEXT_COUNT; ++i) {
        if (texts != nullptr && texts[i] != nullptr) shader->texts[i] = texts[i];
    }
    for (int32_t i = 0; i < attributeCount && attributes != nullptr; ++i) {
        shader->attributes.emplace_back(attributes[i] != nullptr ? attributes[i] : "");
    }
    s_shaders.push_back(shader);
    return shader;
}

bool Shader_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    // The ids start from 0 again, so the shaders of an earlier load have to go first.
    Shader_DeleteAll();
    std::vector<uint32_t> records;
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &records)) return false;
    CWadReader whole(container);
    for (uint32_t record : records) {
        if (record == 0) {
            // The empty row keeps the ids of the following shaders equal to their record numbers.
            s_shaders.push_back(nullptr);
            continue;
        }
        const char* name = nullptr;
        int32_t type = 0;
        const char* texts[SHADER_TEXT_COUNT] = {};
        uint32_t attributeCount = 0;
        // Order matters: the fixed part is checked before it is read, and the attribute count is
        // read before the names it covers are checked. The size is computed in 64 bits, because a
        // count of 0x40000000 times 4 would wrap to 0 in 32.
        if (!whole.Check(record, SHDR_ATTRIBUTES, "shader record") || !whole.String(record + SHDR_NAME, &name) ||
            !whole.I32(record + SHDR_TYPE, &type) || !whole.U32(record + SHDR_ATTRIBUTE_COUNT, &attributeCount) ||
            !whole.Check(record + SHDR_ATTRIBUTES, uint64_t(attributeCount) * 4, "shader attribute names")) {
            return false;
        }
        for (uint32_t i = 0; i < SHADER_TEXT_COUNT; ++i) {
            if (!whole.String(record + SHDR_TEXTS + 4 * i, &texts[i])) return false;
        }
        std::vector<const char*> attributes(attributeCount);
        for (uint32_t i = 0; i < attributeCount; ++i) {
            if (!whole.String(record + SHDR_ATTRIBUTES + 4 * i, &attributes[i])) return false;
        }
        CShader* shader = Shader_Create(name, type, texts, static_cast<int32_t>(attributeCount), attributes.data());
        // A shader that doesn't compile doesn't stop the load. If Shader_Compile left no text, as
        // with an empty GLSL source, one is set here so that using the shader later is reported.
        if (!Shader_Compile(shader) && shader->errorText.empty()) {
            DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                 shader->name.c_str());
            shader->errorText = "Invalid shader";
        }
    }
    return true;
}

bool Shader_Compile(CShader* shader) {
    if (shader == nullptr) return false;
    const std::string& vertex = shader->texts[SHADER_TEXT_GLSL_VERTEX];
    const std::string& fragment = shader->texts[SHADER_TEXT_GLSL_FRAGMENT];
    if (vertex.empty() || fragment.empty()) return false;
    // The old program goes before the new one is tried, so after a failed compile the shader has
    // none. With an empty source the function has already returned and the old program stays.
    delete shader->program;
    shader->program = nullptr;
    shader->fragmentError = false;
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) {
        shader->errorText = COMPILE_FAILED;
        return false;
    }
    IDirect3DShaderProgram9* program = nullptr;
    std::string vertexMessages, fragmentMessages;
    HRESULT hr = device->CreateShaderProgram(vertex.c_str(), fragment.c_str(), &program, &vertexMessages, &fragmentMessages);
    // Any message is an error, even beside a program that was made.
    if (!vertexMessages.empty() || !fragmentMessages.empty() || D3D_FAILED(hr) || program == nullptr) {
        // The device may hand out a program together with messages; it is refused, so its
        // reference is given back here.
        if (program != nullptr) program->Release();
        // Vertex messages come first when both stages have some. A vertex error is kept in
        // errorText for Shader_SetProgram to report on use, while a fragment error is reported as
        // fatal at once.
        if (!vertexMessages.empty()) {
            shader->errorText = vertexMessages;
            DebugConsole->Output("Error in vertex shader \"%s\":\n\n %s\n", shader->name.c_str(), vertexMessages.c_str());
        } else if (!fragmentMessages.empty()) {
            shader->errorText = fragmentMessages;
            shader->fragmentError = true;
            DebugConsole->Output("Error in fragment shader \"%s\"\n\n %s\n", shader->name.c_str(), fragmentMessages.c_str());
            ReportFatal(shader);
        } else {
            shader->errorText = COMPILE_FAILED;
        }
        return false;
    }
    // Shader_SetProgram refuses a shader with any error text, so a successful compile has to
    // remove the old one.
    shader->errorText.clear();
    shader->program = new CShaderProgram();
    shader->program->program = program;
    // Has to come after the program is stored, because the table is read from it.
    Shader_BuildUniformTable(shader);
    return true;
}

void Shader_BuildUniformTable(CShader* shader) {
    if (shader == nullptr || shader->program == nullptr) return;
    CShaderProgram* p = shader->program;
    p->uniforms.clear();
    // One linked program reflects each uniform once; the texts tell which
    // stage declares it, and one declared by both is listed for each.
    std::set<std::string> inVertex = DeclaredUniforms(shader->texts[SHADER_TEXT_GLSL_VERTEX]);
    std::set<std::string> inFragment = DeclaredUniforms(shader->texts[SHADER_TEXT_GLSL_FRAGMENT]);
    uint32_t count = p->program->GetConstantCount();
    // Pass 0 lists the vertex uniforms and pass 1 the fragment uniforms. One declared in both
    // texts gets two entries with the same registers, and one found in neither is listed in pass
    // 0, so no reflected uniform is dropped.
    for (int32_t pass = 0; pass < 2; ++pass) {
        bool vertex = pass == 0;
        for (uint32_t i = 0; i < count; ++i) {
            D3DXCONSTANT_DESC d;
            if (D3D_FAILED(p->program->GetConstantDesc(i, &d))) continue;
            bool declaredHere = vertex ? inVertex.count(d.Name) != 0 || inFragment.count(d.Name) == 0
                                       : inFragment.count(d.Name) != 0;
            if (!declaredHere) continue;
            p->uniforms.push_back(ShaderUniform{d.Name, i, static_cast<uint8_t>(vertex ? 1 : 0), d.RegisterSet, d.RegisterIndex,
                                                d.RegisterCount, d.Class, d.Type, d.Bytes, d.Columns, d.Elements});
        }
    }
    // baseTexture is a texture stage, whereas the handles below are table positions; in both cases
    // -1 means the shader has none.
    shader->baseTexture = -1;
    int32_t sampler = Shader_FindSampler(shader, "kl_BaseTexture");
    if (sampler >= 0) shader->baseTexture = sampler;
    shader->matrices = Shader_FindUniform(shader, "kl_Matrices");
    shader->lightsDirection = Shader_FindUniform(shader, "kl_Lights_Direction");
    shader->lightsPosRange = Shader_FindUniform(shader, "kl_Lights_PosRange");
    shader->lightsColour = Shader_FindUniform(shader, "kl_Lights_Colour");
    shader->ambientColour = Shader_FindUniform(shader, "kl_AmbientColour");
    shader->lightingEnabled = Shader_FindUniform(shader, "kl_LightingEnabled");
}

int32_t Shader_FindUniform(const CShader* shader, const char* name) { return Lookup(shader, name, false); }

// Returns the sampler's register, which is the texture stage to bind to, and not a table position
// as Shader_FindUniform does.
int32_t Shader_FindSampler(const CShader* shader, const char* name) {
    int32_t found = Lookup(shader, name, true);
    return found >= 0 ? static_cast<int32_t>(shader->program->uniforms[static_cast<size_t>(found)].registerIndex) : -1;
}

// Does no device work. Going from A to B and back to A before a draw clears s_pending again, so
// the round trip costs no flush.
void Shader_Select(CShader* shader) {
    if (shader == s_selected) return;
    s_selected = shader;
    s_pending = s_selected != s_current;
}

// Only tells whether a switch is waiting; the switch itself is made by Shader_Apply.
bool Shader_ApplyPending() { return s_pending; }

void Shader_Apply() {
    // The batch was collected for the previous shader, so it has to be drawn before the program
    // changes.
    Graphics_FlushBatch();
    // Set before the uploads below, because the setters resolve their handles through s_current.
    s_current = s_selected;
    s_pending = false;
    Shader_SetProgram(s_current);
    if (s_current == nullptr) {
        g_DrawState.baseTextureStage = 0;
        return;
    }
    // The five matrices lie one after another, so the address of the first element covers all 80
    // floats, or 20 registers.
    if (s_current->matrices >= 0) Shader_SetUniformMatrix(s_current->matrices, MATRIX_COUNT, &g_Matrices.m[0].m[0][0]);
    // A shader without a base-texture sampler still draws its images from stage 0.
    g_DrawState.baseTextureStage = std::max(s_current->baseTexture, 0);
    UploadLights(s_current);
}

void Shader_SetProgram(CShader* shader) {
    IDirect3DDevice9* device = g_Graphics.device;
    // A shader with an error text is reported as fatal, and the device keeps the program it had.
    if (shader != nullptr && !shader->errorText.empty()) {
        ReportFatal(shader);
        return;
    }
    if (device == nullptr) return;
    // A null shader, or one without a program, passes null and so takes the current program off
    // the device.
    device->SetShaderProgram(shader != nullptr && shader->program != nullptr ? shader->program->program : nullptr);
}

int32_t Shader_Count() { return static_cast<int32_t>(s_shaders.size()); }

// Null means either an id outside the list or a record that was missing in the container, so
// callers can't tell the two apart.
CShader* Shader_Get(int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < s_shaders.size() ? s_shaders[static_cast<size_t>(id)] : nullptr;
}

CShader* Shader_GetSelected() { return s_selected; }
CShader* Shader_GetCurrent() { return s_current; }

void Shader_DeleteAll() {
    // The program is taken off the device before the shaders that own programs are deleted.
    if (s_current != nullptr && g_Graphics.device != nullptr) g_Graphics.device->SetShaderProgram(nullptr);
    for (CShader* s : s_shaders) delete s;
    s_shaders.clear();
    // Both would otherwise point at deleted shaders.
    s_selected = s_current = nullptr;
    s_pending = false;
    g_DrawState.baseTextureStage = 0;
}

// ---------------------------------------------------------------- setters

bool Shader_SetUniformB(int32_t uniform, int32_t count, const int32_t* values) {
    // As in the two setters below, up to four values fill one register. False means null values,
    // no shader in use, a handle outside its table, a sampler, or a refusal by the device.
    return values != nullptr && Send(uniform, Vector4(count, values));
}

bool Shader_SetUniformI(int32_t uniform, int32_t count, const int32_t* values) {
    return values != nullptr && Send(uniform, Vector4(count, values));
}

bool Shader_SetUniformF(int32_t uniform, int32_t count, const float* values) {
    return values != nullptr && Send(uniform, Vector4(count, values));
}

// vectors counts groups of four values, not single values: 8 reads 32 integers from data.
bool Shader_SetUniformIArray(int32_t uniform, int32_t vectors, const int32_t* data) {
    return Send(uniform, Vectors(vectors, 4, data));
}

bool Shader_SetUniformFArray(int32_t uniform, int32_t vectors, const float* data) {
    return Send(uniform, Vectors(vectors, 4, data));
}

// A matrix takes four registers. If the uniform has fewer registers than the matrices need, those
// at the end are left out.
bool Shader_SetUniformMatrix(int32_t uniform, int32_t matrices, const float* data) {
    return Send(uniform, Vectors(matrices, 16, data));
}

// ---------------------------------------------------------------- module

void Shader_Init() {
    // Must run before the container's chunks are walked, or the shader chunk finds no reader.
    // Shader_DeleteAll is registered beside it as the counterpart.
    Runner_SetChunkReader(WAD_PASS_WALK, "SHDR", Shader_Load, Shader_DeleteAll);
    g_GraphicsHooks.currentShader = CurrentShaderHook;
    g_GraphicsHooks.setShader = SetShaderHook;
    g_GraphicsHooks.matricesChanged = MatricesChanged;
}

void Shader_End() {
    Shader_DeleteAll();
    Runner_SetChunkReader(WAD_PASS_WALK, "SHDR", nullptr, nullptr);
    // A hook is cleared only if it still holds this module's function, so one installed by other
    // code since then stays.
    if (g_GraphicsHooks.currentShader == CurrentShaderHook) g_GraphicsHooks.currentShader = nullptr;
    if (g_GraphicsHooks.setShader == SetShaderHook) g_GraphicsHooks.setShader = nullptr;
    if (g_GraphicsHooks.matricesChanged == MatricesChanged) g_GraphicsHooks.matricesChanged = nullptr;
}
