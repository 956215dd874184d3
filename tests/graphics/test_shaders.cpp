// The shader table, its uniform lookups, selection and apply, the setters and
// the "Shaders.." builtins over the recording device, which reflects the
// uniforms a text declares without compiling it.
#include <string>
#include <cstring>

#include "GraphicsTestSupport.h"
#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_Shader.h"
#include "FormKit.h"
#include "FormKit_Shaders.h"
#include "object/Object_Event.h"
#include "runner/Runner_Wad.h"

using namespace gfxtest;

namespace {

// The three uniforms give the tests fixed sizes to check against: five mat4 take 20 registers at
// one per matrix row. Since "shared" is also declared in the fragment text, the program lists it
// twice.
const char* kVertex =
    "attribute vec3 in_Position;\n"
    "uniform mat4 kl_Matrices[5];\n"
    "uniform vec4 shared;\n"
    "uniform vec4 offset;\n"
    "void main() { gl_Position = kl_Matrices[4] * vec4(in_Position, 1.0) + offset + shared; }\n";
// Seven uniforms, of which two are samplers, so kl_BaseTexture gets texture unit 0 and mask unit
// 1. The others each serve a case: an underscored name, an integer vector, a boolean and an array
// of three registers. Reordering the samplers or adding a uniform changes the expected numbers
// below.
const char* kFragment =
    "uniform sampler2D kl_BaseTexture;\n"
    "uniform sampler2D mask;\n"
    "uniform vec4 shared;\n"
    "uniform vec4 _blurSize;\n"
    "uniform ivec2 steps;\n"
    "uniform bool flip;\n"
    "uniform vec4 weights[3];\n"
    "void main() { gl_FragColor = texture2D(kl_BaseTexture, vec2(0.0)); }\n";

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

class ShaderTest : public GraphicsFixture {
protected:
    // The console is saved after the base set-up and put back before the base tear-down, so the
    // two fixtures nest. The function table is emptied before the shader builtins are registered,
    // so Call looks names up in a table filled from there. Init comes last, once the event and
    // shader state exist.
    void SetUp() override {
        GraphicsFixture::SetUp();
        savedErrorConsole = OutputConsole;
        OutputConsole = &errorConsole;
        Event_Init();
        Shader_Init();
        savedShowErrors = g_ShowErrors;
        g_ShowErrors = 0;
        // Cleared here and again in TearDown, so an abort raised by one test cannot carry over
        // into the next.
        g_ErrorAbort = 0;
        Code_Function_Free();
        InitShaderFunctions();
        ASSERT_TRUE(Init());
    }
    void TearDown() override {
        Shader_End();
        Code_Function_Free();
        Event_End();
        g_ShowErrors = savedShowErrors;
        OutputConsole = savedErrorConsole;
        g_ErrorAbort = 0;
        MEM_FREE(g_LastErrorText);
        // Call frees this pointer before each builtin, so it must be null rather than dangling
        // when the next test starts.
        g_LastErrorText = nullptr;
        GraphicsFixture::TearDown();
    }
    // Fills only the two GLSL slots and leaves the other texts null. The result of the compile is
    // not checked here; a test that depends on a program asserts it or reads it through the
    // returned shader.
    CShader* Make(const char* vertex = kVertex, const char* fragment = kFragment, const char* name = "sh_test") {
        const char* texts[SHADER_TEXT_COUNT] = {};
        texts[SHADER_TEXT_GLSL_VERTEX] = vertex;
        texts[SHADER_TEXT_GLSL_FRAGMENT] = fragment;
        CShader* shader = Shader_Create(name, 1, texts, 0, nullptr);
        Shader_Compile(shader);
        return shader;
    }
    // Calls a builtin by name; the error text it reported, or "".
    std::string Call(const char* name, std::vector<Value> args, double* result = nullptr) {
        // Dropping the previous message first means that whatever is returned below was reported
        // by this call alone. The text is returned as a std::string copy, so it outlives the free
        // done by the next Call.
        MEM_FREE(g_LastErrorText);
        g_LastErrorText = nullptr;
        int32_t id;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        // A value no test expects, so a builtin that leaves its result unset shows up as 12345
        // instead of passing for 0, 1 or -1.
        Value out = Real(12345);
        Code_Function_Get(id)->handler(&out, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        if (result != nullptr) *result = out.real;
        return g_LastErrorText != nullptr ? g_LastErrorText : "";
    }
    // The value borrows the literal instead of owning a copy, so it must not be handed to
    // Value_Free.
    static Value Text(const char* text) {
        Value v{VALUE_STRING, nullptr, 0};
        v.ref = const_cast<char*>(text); // read only by the builtins
        return v;
    }
    // A one-row array of n values 1, 2, 3 ...; freed by the fixture.
    Value Row(int32_t n) {
        // Starts as a plain real and becomes an array with the first element stored. Filling runs
        // from the last index down: Row(6) stores 6 at index 5 first and ends with 1 at index 0.
        Value v{VALUE_REAL, nullptr, 0};
        for (int32_t i = n - 1; i >= 0; --i) {
            Value item = Real(i + 1);
            Value_SetArrayElement(&v, &item, i);
        }
        // The kept value and the returned one refer to the same array, so a caller must not free
        // what it gets.
        arrays.push_back(v);
        return v;
    }
    // Taken before an action and passed to CallsNamed as the starting point, so that only the
    // calls recorded after it are counted.
    size_t CallCount() { return Device()->Calls().size(); }

    uint8_t savedShowErrors = 1;
    // Receives what is written through OutputConsole. It is separate from the base fixture's
    // console, which the loader test reads.
    CaptureConsole errorConsole;
    tagIConsole* savedErrorConsole = nullptr;
    std::vector<Value> arrays;

    // GoogleTest destroys the fixture after TearDown, so the arrays stay valid for the whole test
    // body and tear-down.
    ~ShaderTest() override {
        for (Value& v : arrays) Value_Free(&v);
    }
};

// A lookup for "blurSize" has to reach the uniform declared as "_blurSize", and the full spelling
// must give the same index. For a name declared by both stages the vertex entry wins, which
// follows from vertex uniforms standing first in the list.
TEST_F(ShaderTest, VertexUniformsComeFirstAndLookupsTryTheUnderscoredNameFirst) {
    CShader* s = Make();
    ASSERT_NE(s->program, nullptr);
    const auto& u = s->program->uniforms;
    // "shared" is declared by both stages and listed for each.
    std::vector<std::string> vertexNames, fragmentNames;
    for (const ShaderUniform& x : u) (x.isVertex ? vertexNames : fragmentNames).push_back(x.name);
    EXPECT_EQ(vertexNames, (std::vector<std::string>{"kl_Matrices", "shared", "offset"}));
    EXPECT_EQ(fragmentNames.size(), 7u);
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < u.size(); ++i) EXPECT_FALSE(!u[i].isVertex && u[i + 1].isVertex) << "vertex first";

    int32_t shared = Shader_FindUniform(s, "shared");
    ASSERT_GE(shared, 0);
    EXPECT_EQ(u[size_t(shared)].isVertex, 1) << "the vertex one is found";
    int32_t blur = Shader_FindUniform(s, "blurSize");
    ASSERT_GE(blur, 0);
    EXPECT_EQ(u[size_t(blur)].name, "_blurSize");
    EXPECT_EQ(Shader_FindUniform(s, "_blurSize"), blur);
    EXPECT_EQ(Shader_FindUniform(s, "missing"), -1);
    EXPECT_EQ(Shader_FindUniform(s, std::string(3000, 'a').c_str()), -1) << "a name of any length";

    // The result is a texture unit, not an index into the uniform list: kl_BaseTexture is unit 0
    // although three vertex uniforms stand before it.
    EXPECT_EQ(Shader_FindSampler(s, "kl_BaseTexture"), 0);
    EXPECT_EQ(Shader_FindSampler(s, "mask"), 1) << "samplers take texture units in order";
    EXPECT_EQ(Shader_FindSampler(s, "offset"), -1) << "not a sampler";
    EXPECT_EQ(s->baseTexture, 0);
    // The shader keeps the indices of the built-in uniforms it declares, and -1 for one that it
    // does not, such as the lights colour here.
    EXPECT_EQ(s->matrices, Shader_FindUniform(s, "kl_Matrices"));
    EXPECT_EQ(s->lightsColour, -1);

    // Created without texts and never compiled, so its program is null and both lookups must
    // answer -1 without reading it.
    CShader* bare = Shader_Create("sh_bare", 1, nullptr, 0, nullptr);
    EXPECT_EQ(Shader_FindUniform(bare, "offset"), -1) << "no program";
    EXPECT_EQ(Shader_FindSampler(bare, "mask"), -1);
}

TEST_F(ShaderTest, ALongNameIsKeptWhole) {
    std::string name(5000, 'n');
    CShader* s = Make(kVertex, kFragment, name.c_str());
    EXPECT_EQ(s->name, name);
}

TEST_F(ShaderTest, ApplyUploadsTheMatricesOnlyWhenTheShaderChanges) {
    CShader* s = Make();
    size_t from = CallCount();
    EXPECT_EQ(Call("shader_set", {Real(s->index)}), "");
    EXPECT_EQ(Shader_GetCurrent(), s);
    EXPECT_EQ(Device()->Program(), s->program->program);
    auto uploads = CallsNamed(Device(), "SetVertexShaderConstantF", from);
    ASSERT_EQ(uploads.size(), 1u);
    const ShaderUniform& m = s->program->uniforms[size_t(s->matrices)];
    // The arguments are the first register and the register count: 5 matrices of 4 registers make
    // 20.
    EXPECT_EQ(uploads[0]->args, (std::vector<uint64_t>{m.registerIndex, 20}));
    // Matrix 4 starts 4 * 4 = 16 registers after the first, so this shows that the last matrix of
    // the array arrived too.
    EXPECT_EQ(Device()->State().floatRegisters[m.registerIndex + 16][0], g_Matrices.m[4].m[0][0]);

    from = CallCount();
    Call("shader_set", {Real(s->index)});
    EXPECT_EQ(CallsNamed(Device(), "SetVertexShaderConstantF", from).size(), 0u) << "already current";
    EXPECT_EQ(CallsNamed(Device(), "SetShaderProgram", from).size(), 0u);

    // The reset forgets the current shader, so setting the same one again counts as a change and
    // uploads the matrices once more.
    Call("shader_reset", {});
    EXPECT_EQ(Device()->Program(), nullptr);
    from = CallCount();
    Call("shader_set", {Real(s->index)});
    EXPECT_EQ(CallsNamed(Device(), "SetVertexShaderConstantF", from).size(), 1u) << "after a reset";

    // A matrix change re-sends them to the current shader.
    from = CallCount();
    Graphics::SetMatrix(MATRIX_WORLD, Graphics::TranslationMatrix(3, 4, 0));
    EXPECT_EQ(CallsNamed(Device(), "SetVertexShaderConstantF", from).size(), 1u);
    // A handle of -1 selects no shader and has the effect of a reset, whereas an unused index is
    // reported as an illegal handle.
    Call("shader_set", {Real(-1)});
    EXPECT_EQ(Shader_GetCurrent(), nullptr);
}

TEST_F(ShaderTest, TheBaseTextureStageFollowsTheShadersSampler) {
    // The base texture is declared second, so it lands on unit 1 and the drawing state has to
    // follow it there.
    const char* fragment = "uniform sampler2D other;\nuniform sampler2D kl_BaseTexture;\nvoid main() {}\n";
    CShader* s = Make(kVertex, fragment);
    Call("shader_set", {Real(s->index)});
    EXPECT_EQ(g_DrawState.baseTextureStage, 1);
    Call("shader_reset", {});
    EXPECT_EQ(g_DrawState.baseTextureStage, 0);
    CShader* none = Make(kVertex, "void main() {}\n");
    Call("shader_set", {Real(none->index)});
    EXPECT_EQ(g_DrawState.baseTextureStage, 0) << "no sampler: stage 0";
}

TEST_F(ShaderTest, AUniformSetByNameReachesItsRegisters) {
    CShader* s = Make();
    Call("shader_set", {Real(s->index)});
    // Builtins return reals, so uniform handles are kept as doubles. Starting from -1, the value
    // that stands for not found, keeps a failed lookup from looking like uniform 0.
    double offset = -1, steps = -1, flip = -1;
    Call("shader_get_uniform", {Real(s->index), Text("offset")}, &offset);
    Call("shader_get_uniform", {Real(s->index), Text("steps")}, &steps);
    Call("shader_get_uniform", {Real(s->index), Text("flip")}, &flip);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(Call("shader_set_uniform_f", {Real(offset), Real(0.25), Real(-2)}), "");
    const ShaderUniform& o = s->program->uniforms[size_t(offset)];
    const float* reg = Device()->State().floatRegisters[o.registerIndex];
    EXPECT_EQ(reg[0], 0.25f);
    EXPECT_EQ(reg[1], -2.0f);
    EXPECT_EQ(reg[2], 0.0f) << "missing values are 0";

    // The setter follows the uniform's own type: integers truncated, booleans set.
    Call("shader_set_uniform_f", {Real(steps), Real(2.75), Real(-3.5)});
    const int32_t* ireg = Device()->State().intRegisters[s->program->uniforms[size_t(steps)].registerIndex];
    EXPECT_EQ(ireg[0], 2);
    EXPECT_EQ(ireg[1], -3);
    Call("shader_set_uniform_i", {Real(flip), Real(1)});
    EXPECT_EQ(Device()->State().boolRegisters[s->program->uniforms[size_t(flip)].registerIndex], 1);
}

TEST_F(ShaderTest, ArrayCountsAndArgumentCounts) {
    CShader* s = Make();
    Call("shader_set", {Real(s->index)});
    double weights = -1, offset = -1;
    Call("shader_get_uniform", {Real(s->index), Text("weights")}, &weights);
    Call("shader_get_uniform", {Real(s->index), Text("offset")}, &offset);
    // The cases run against weights, a vec4[3]. Six floats hold one whole vec4, so one register is
    // sent and the last two values are left out; two floats do not fill one. Twenty would make
    // five registers but are cut to three. Fifteen values are one short of a 4x4 matrix.
    struct Case {
        const char* builtin;
        int32_t values;
        const char* error;
        uint32_t registers; // sent; 0 for none
    } cases[] = {
        {"shader_set_uniform_f_array", 6, "", 1},
        {"shader_set_uniform_f_array", 2, "Illegal array count", 0},
        {"shader_set_uniform_i_array", 3, "Illegal array count", 0},
        {"shader_set_uniform_f_array", 20, "", 3}, // held to the uniform's three registers
        {"shader_set_uniform_matrix_array", 15, "Illegal array count", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " of " + std::to_string(c.values));
        size_t from = CallCount();
        std::string error = Call(c.builtin, {Real(weights), Row(c.values)});
        if (*c.error == 0) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        // The pixel shader call is the one to look for because weights is declared in the fragment
        // text.
        auto sent = CallsNamed(Device(), "SetPixelShaderConstantF", from);
        if (c.registers == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]->args[1], c.registers);
        }
    }
    // The plain setters take one to four values after the handle, so five values and none are both
    // refused.
    std::string error = Call("shader_set_uniform_f", {Real(offset), Real(1), Real(2), Real(3), Real(4), Real(5)});
    EXPECT_NE(error.find("shader_set_uniform_f: Illegal argument count"), std::string::npos) << error;
    error = Call("shader_set_uniform_i", {Real(offset)});
    EXPECT_NE(error.find("shader_set_uniform_i: Illegal argument count"), std::string::npos) << error;
    // The array form reports its argument count under the shorter name, without "_array".
    error = Call("shader_set_uniform_matrix_array", {Real(offset)});
    EXPECT_NE(error.find("shader_set_uniform_matrix: Illegal argument count"), std::string::npos) << error;
    // The count is right here, but a plain number stands where an array is needed, so the type is
    // reported instead.
    error = Call("shader_set_uniform_f_array", {Real(offset), Real(1)});
    EXPECT_NE(error.find("Illegal argument type"), std::string::npos) << error;
}

TEST_F(ShaderTest, SettersRefuseBadIndicesAndNoShader) {
    CShader* s = Make();
    const float v[4] = {1, 2, 3, 4};
    // Must run before shader_set, since the setters act on the current shader and index 0 would be
    // valid once one is set.
    EXPECT_FALSE(Shader_SetUniformF(0, 4, v)) << "no current shader";
    Call("shader_set", {Real(s->index)});
    int32_t count = static_cast<int32_t>(s->program->uniforms.size());
    EXPECT_FALSE(Shader_SetUniformF(-1, 4, v));
    // The count itself is the first index past the end, which catches a bound check that is off by
    // one.
    EXPECT_FALSE(Shader_SetUniformF(count, 4, v));
    EXPECT_FALSE(Shader_SetUniformF(Shader_FindUniform(s, "mask"), 4, v)) << "a sampler takes no values";
    // The same values are accepted for a vec4, so the refusals above come from the index or the
    // uniform's type and not from the data.
    EXPECT_TRUE(Shader_SetUniformF(Shader_FindUniform(s, "offset"), 4, v));
}

TEST_F(ShaderTest, HandlesAndQuestions) {
    CShader* s = Make();
    double r = 0;
    // The test makes a single shader, so the index after it is unused.
    EXPECT_NE(Call("shader_set", {Real(s->index + 1)}).find("Illegal shader handle"), std::string::npos);
    EXPECT_NE(Call("shader_get_uniform", {Real(7), Text("offset")}, &r).find("Illegal shader handle"), std::string::npos);
    // On a bad handle the builtin still writes -1, so a script that goes on holds a handle that
    // the setters refuse.
    EXPECT_EQ(r, -1);
    EXPECT_NE(Call("shader_get_uniform", {Real(s->index), Real(1)}).find("Illegal argument type"), std::string::npos);
    EXPECT_NE(Call("shader_set", {}).find("shader_set: Illegal argument count"), std::string::npos);
    // The reset builtin reports a wrong argument count under the name shader_set.
    EXPECT_NE(Call("shader_reset", {Real(1)}).find("shader_set: Illegal argument count"), std::string::npos);
    EXPECT_EQ(Call("shader_is_compiled", {Real(s->index)}, &r), "");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Call("shaders_are_supported", {}, &r), "");
    EXPECT_EQ(r, 1);
    EXPECT_NE(Call("shaders_are_supported", {Real(0)}).find("shaders_are_supported: Illegal argument count"), std::string::npos);
}

TEST_F(ShaderTest, SettingAShaderWithAnErrorIsFatalAndSetsNothing) {
    CShader* s = Make();
    // The recording device compiles nothing, so a failed compile is staged by hand: an error text
    // and no program. The pointer is nulled right after the delete so that nothing later reaches
    // the freed program.
    s->errorText = "0:3(1): error: syntax error";
    delete s->program;
    s->program = nullptr;
    double compiled = 1;
    Call("shader_is_compiled", {Real(s->index)}, &compiled);
    EXPECT_EQ(compiled, 0);
    size_t from = CallCount();
    std::string error = Call("shader_set", {Real(s->index)});
    EXPECT_NE(error.find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_test\n\n\n0:3(1): error: syntax error"),
              std::string::npos)
        << error;
    EXPECT_TRUE(CallsNamed(Device(), "SetShaderProgram", from).empty());
    EXPECT_EQ(g_CurrentEvent.type, 0) << "the place is the shader's only while it is reported";
}

TEST_F(ShaderTest, AShaderWithoutGlslTextsIsInvalid) {
    const char* texts[SHADER_TEXT_COUNT] = {};
    texts[SHADER_TEXT_HLSL9_VERTEX] = "float4 main() : POSITION { return 0; }";
    CShader* s = Shader_Create("sh_hlsl", 1, texts, 0, nullptr);
    // Compiling fails but leaves the error text empty; the "Invalid shader" text appears only when
    // the shader comes through Shader_Load, as the next test shows.
    EXPECT_FALSE(Shader_Compile(s));
    EXPECT_TRUE(s->errorText.empty()) << "the loader names it invalid";
}

TEST_F(ShaderTest, TheReaderTakesEveryRecordFieldAndMarksShadersWithoutGlslInvalid) {
    // Three records cover a full shader, an absent one and one without GLSL. The absent record
    // must still use up index 1, so the last shader is found at index 2 and handles match
    // positions in the file.
    CFormBuilder builder;
    FormShader shift;
    shift.name = std::string(3000, 's'); // longer than any fixed name buffer
    shift.texts[FORM_SHADER_GLSL_VERTEX] = kVertex;
    shift.texts[FORM_SHADER_GLSL_FRAGMENT] = kFragment;
    // Slot 4 of the record is read back below as the HLSL9 vertex text.
    shift.texts[4] = "hlsl vertex";
    shift.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    FormShader missing;
    missing.present = false;
    FormShader hlslOnly;
    hlslOnly.name = "sh_hlsl";
    hlslOnly.texts[4] = "hlsl vertex";
    hlslOnly.texts[5] = "hlsl fragment";
    FormKit_WriteSHDR(builder, {shift, missing, hlslOnly});
    std::vector<uint8_t> bytes = builder.Build();
    // The view only points into the byte vector, so the vector must stay alive and unresized while
    // the view is in use. The size passed to the load runs from the payload to the end of the
    // container.
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    uint32_t payload = builder.PayloadOffset("SHDR");
    ASSERT_TRUE(Shader_Load(view, payload, static_cast<uint32_t>(bytes.size()) - payload)) << Wad_Error();

    ASSERT_EQ(Shader_Count(), 3);
    CShader* a = Shader_Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->name, shift.name);
    EXPECT_EQ(a->type, 1);
    EXPECT_EQ(a->texts[SHADER_TEXT_GLSL_VERTEX], kVertex);
    EXPECT_EQ(a->texts[SHADER_TEXT_HLSL9_VERTEX], "hlsl vertex");
    EXPECT_TRUE(a->texts[SHADER_TEXT_GLSLES_VERTEX].empty());
    EXPECT_EQ(a->attributes, shift.attributes);
    EXPECT_TRUE(a->errorText.empty());
    EXPECT_NE(a->program, nullptr);
    EXPECT_EQ(Shader_Get(1), nullptr) << "a missing record leaves its index empty";
    CShader* c = Shader_Get(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(c->errorText, "Invalid shader");
    // This message is looked for in the base fixture's console, not in errorConsole.
    EXPECT_NE(console.text.find("Invalid shader (is it marked as incompatible type for this target?) \"sh_hlsl\":\n"),
              std::string::npos);
}

TEST_F(ShaderTest, ARecordRunningPastTheContainerIsRefused) {
    CFormBuilder builder;
    FormShader s;
    s.name = "sh";
    s.attributes = {"in_Position"};
    FormKit_WriteSHDR(builder, {s});
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("SHDR");
    // The attribute count claims far more names than the container holds.
    uint32_t record = 0;
    // The record's position is read from the second word of the payload and counts from the start
    // of the container. Copying with memcpy avoids an unaligned read.
    std::memcpy(&record, bytes.data() + payload + 4, 4);
    // This is 1073741824 entries. Multiplied by four in 32 bits it wraps to 0, so a size check
    // built on such a product would let it through.
    const uint32_t huge = 0x40000000u;
    std::memcpy(bytes.data() + record + 40, &huge, 4);
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    // Cleared first so that the failure seen below comes from this load, and again at the end so
    // that later tests do not inherit it.
    Wad_ClearError();
    EXPECT_FALSE(Shader_Load(view, payload, static_cast<uint32_t>(bytes.size()) - payload));
    EXPECT_TRUE(Wad_Failed());
    Wad_ClearError();
}

} // namespace
