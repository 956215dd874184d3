// The "Shaders.." group's shader builtins; texture_set_stage and the texel
// sizes close the group from the texture table.
#include <cmath>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"

namespace {

// Stores a plain number as a builtin's result, clearing the reference field along with the kind.
// The builtins below call it first with their failure value, so an early return on a bad argument
// still leaves a defined result; those that have an answer overwrite it at the end. The
// set-uniform builtins then share one path: check the arguments, bring the device up to the
// selected shader, convert the doubles and pass them to the matching setter.
void SetReal(Value* result, double x) {
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// Returns void so that a builtin can report and leave in one statement, as in return Fail(...).
void Fail(const char* text) { Code_Error_Report(text, false); }

// Used for handles and uniform indices. Under the default rounding mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN fails both comparisons and, like a number outside
// the int32 range, becomes -1.
int32_t Round(double x) {
    double r = std::nearbyint(x);
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : -1;
}

// Used for integer uniform values: the fraction is dropped towards zero, so -3.7 gives -3, and
// what does not fit is clamped, because casting it would be undefined.
int32_t Truncate(double x) {
    // The bound lies one beyond INT32_MIN since -2147483648.9 still truncates into range. The
    // negated test also catches NaN, which ends up as INT32_MIN.
    if (!(x > -2147483649.0)) return INT32_MIN;
    if (!(x < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// The shader a handle names; null (after the error) for none.
CShader* Handle(const Value& v) {
    CShader* shader = Shader_Get(Round(v.real));
    if (shader == nullptr) Fail("Illegal shader handle");
    return shader;
}

// The set-uniform builtins send to the shader they mean: the one selected.
void PrepareUpload() {
    // Geometry already batched belongs to the old uniform values, so it has to go out before any
    // of them changes.
    Graphics_FlushBatch();
    // A selection may still be waiting for its apply. The setters work on the current shader, so
    // without this step the values would go to the one applied before.
    if (Shader_ApplyPending()) Shader_Apply();
}

// Covers the uniform index in args[0] as well as the values after it.
bool AllReal(int32_t argc, const Value* args) {
    for (int32_t i = 0; i < argc; ++i) {
        if (!args[i].IsReal()) return false;
    }
    return true;
}

// The first row of an array argument; empty for an array without rows.
std::vector<double> FirstRow(const Value& v) {
    const ValueArray* a = v.Array();
    std::vector<double> out;
    if (a == nullptr || a->rowCount <= 0 || a->rows[0].length <= 0) return out;
    for (int32_t i = 0; i < a->rows[0].length; ++i) {
        const Value& item = a->rows[0].items[i];
        // An item that is not a number becomes 0 instead of being skipped, so the later items keep
        // their places in their vectors: 1, "a", 3 is read as 1, 0, 3.
        out.push_back(item.IsReal() ? item.real : 0.0);
    }
    return out;
}

void F_ShaderSet(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    if (argc != 1) return Fail("shader_set: Illegal argument count");
    if (!args[0].IsReal()) return Fail("Illegal argument type");
    // -1 means no shader and has to be tested before Handle, which treats its argument as a shader
    // to look up.
    if (Round(args[0].real) == -1) {
        Shader_Select(nullptr);
    } else {
        CShader* shader = Handle(args[0]);
        if (shader == nullptr) return;
        Shader_Select(shader);
    }
    // Applies at once when the selection left something pending, so the device does not wait for
    // the next draw.
    if (Shader_ApplyPending()) Shader_Apply();
}

void F_ShaderReset(Value* result, Instance*, Instance*, int32_t argc, Value*) {
    SetReal(result, -1);
    if (argc != 0) return Fail("shader_set: Illegal argument count");
    // Sends out what was batched under the old shader before the selection is dropped.
    Graphics_FlushBatch();
    Shader_Select(nullptr);
    if (Shader_ApplyPending()) Shader_Apply();
}

// Shared body of the two name lookups. The result stays -1 through each failed check and is
// replaced only once the shader is found, by whatever the chosen search returns.
void Lookup(Value* result, int32_t argc, Value* args, const char* countError, bool sampler) {
    SetReal(result, -1);
    if (argc != 2) return Fail(countError);
    if (!args[0].IsReal() || !args[1].IsString()) return Fail("Illegal argument type");
    CShader* shader = Handle(args[0]);
    if (shader == nullptr) return;
    const char* name = args[1].Str() != nullptr ? args[1].Str() : "";
    SetReal(result, sampler ? Shader_FindSampler(shader, name) : Shader_FindUniform(shader, name));
}

void F_ShaderGetUniform(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    Lookup(result, argc, args, "shader_get_uniform: Illegal argument count", false);
}

void F_ShaderGetSamplerIndex(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    Lookup(result, argc, args, "shader_get_sampler_index: Illegal argument count", true);
}

void F_ShaderSetUniformI(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    // One uniform index plus one to four components. The builtin is registered with
    // FUNCTION_ARGS_ANY, so the count is checked here, which also keeps the writes to values[4] in
    // bounds.
    if (argc < 2 || argc > 5) return Fail("shader_set_uniform_i: Illegal argument count");
    if (!AllReal(argc, args)) return Fail("Illegal argument type");
    PrepareUpload();
    int32_t values[4] = {};
    // Arguments shift down by one past the uniform index: (u, 3.9, 7) fills values with 3, 7, 0, 0
    // and is sent with a count of 2.
    for (int32_t i = 1; i < argc; ++i) values[i - 1] = Truncate(args[i].real);
    Shader_SetUniformI(Round(args[0].real), argc - 1, values);
}

void F_ShaderSetUniformF(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    if (argc < 2 || argc > 5) return Fail("shader_set_uniform_f: Illegal argument count");
    if (!AllReal(argc, args)) return Fail("Illegal argument type");
    PrepareUpload();
    float values[4] = {};
    // Same shift as in the integer form, but the components are narrowed to float and keep their
    // fractions.
    for (int32_t i = 1; i < argc; ++i) values[i - 1] = static_cast<float>(args[i].real);
    Shader_SetUniformF(Round(args[0].real), argc - 1, values);
}

// The first row of the array, cut to whole 4-vectors; empty after the error.
std::vector<double> VectorRow(int32_t argc, Value* args) {
    if (argc != 2 || !args[0].IsReal() || !args[1].IsArray()) {
        Fail("Illegal argument type");
        return {};
    }
    PrepareUpload();
    std::vector<double> row = FirstRow(args[1]);
    // Integer division drops an incomplete last vector: 10 numbers become 8, and 3 become none,
    // which is reported as an illegal count.
    row.resize(row.size() / 4 * 4);
    if (row.empty()) Fail("Illegal array count");
    return row;
}

void F_ShaderSetUniformIArray(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    std::vector<double> row = VectorRow(argc, args);
    // VectorRow has already reported the reason. Past this point it has also proved that args[0]
    // exists and is a number.
    if (row.empty()) return;
    std::vector<int32_t> data(row.size());
    for (size_t i = 0; i < row.size(); ++i) data[i] = Truncate(row[i]);
    // The setter counts 4-vectors, not numbers, so 8 items are sent as 2.
    Shader_SetUniformIArray(Round(args[0].real), static_cast<int32_t>(data.size() / 4), data.data());
}

void F_ShaderSetUniformFArray(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    std::vector<double> row = VectorRow(argc, args);
    if (row.empty()) return;
    std::vector<float> data(row.begin(), row.end());
    Shader_SetUniformFArray(Round(args[0].real), static_cast<int32_t>(data.size() / 4), data.data());
}

void F_ShaderSetUniformMatrix(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    if (argc != 1 || !args[0].IsReal()) return Fail("Illegal argument type");
    PrepareUpload();
    D3DMATRIX world;
    // Takes the world matrix as it stands at this call; the uniform does not follow later changes
    // until the builtin is called again.
    Graphics::GetMatrix(MATRIX_WORLD, &world);
    Shader_SetUniformMatrix(Round(args[0].real), 1, &world.m[0][0]);
}

void F_ShaderSetUniformMatrixArray(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, -1);
    if (argc != 2) return Fail("shader_set_uniform_matrix: Illegal argument count");
    if (!args[0].IsReal() || !args[1].IsArray()) return Fail("Illegal argument type");
    PrepareUpload();
    std::vector<double> row = FirstRow(args[1]);
    if (row.size() < 16) return Fail("Illegal array count");
    // Only whole matrices are kept: 40 numbers give 32, sent as 2 matrices. The check above
    // guarantees at least one.
    std::vector<float> data(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(row.size() / 16 * 16));
    Shader_SetUniformMatrix(Round(args[0].real), static_cast<int32_t>(data.size() / 16), data.data());
}

void F_ShaderIsCompiled(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    SetReal(result, 0);
    if (argc != 1) return Fail("shader_set: Illegal argument count");
    if (!args[0].IsReal()) return Fail("Illegal argument type");
    CShader* shader = Handle(args[0]);
    // An empty error text is what counts as compiled. An illegal handle leaves the 0 set at the
    // start.
    if (shader != nullptr) SetReal(result, shader->errorText.empty() ? 1 : 0);
}

void F_ShadersAreSupported(Value* result, Instance*, Instance*, int32_t argc, Value*) {
    SetReal(result, 0);
    if (argc != 0) return Fail("shaders_are_supported: Illegal argument count");
    SetReal(result, Display_GetShaderSupport() ? 1 : 0);
}

} // namespace

// The last column is the argument count. The two scalar setters take a variable number of
// components, so they are registered with FUNCTION_ARGS_ANY and check the count themselves.
void InitShaderFunctions() {
    Code_Function_Add("shader_set", F_ShaderSet, 1);
    Code_Function_Add("shader_reset", F_ShaderReset, 0);
    Code_Function_Add("shader_get_uniform", F_ShaderGetUniform, 2);
    Code_Function_Add("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2);
    Code_Function_Add("shader_set_uniform_i", F_ShaderSetUniformI, FUNCTION_ARGS_ANY);
    Code_Function_Add("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2);
    Code_Function_Add("shader_set_uniform_f", F_ShaderSetUniformF, FUNCTION_ARGS_ANY);
    Code_Function_Add("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2);
    Code_Function_Add("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1);
    Code_Function_Add("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2);
    Code_Function_Add("shader_is_compiled", F_ShaderIsCompiled, 1);
    Code_Function_Add("shaders_are_supported", F_ShadersAreSupported, 0);
    Texture_RegisterFunctions();
}
