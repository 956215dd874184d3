// Vertex formats built element by element with the builder's error texts,
// vertex buffers written through the typed writers, and their submission
// into the batch or, frozen, from their own device buffer; on the recording
// device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "platform/d3d9/D3D9_Common.h"
#include "shared/CallBuiltin.h"
#include "textures/TextureTestSupport.h"
#include "vertex/Vertex_Buffer.h"
#include "vertex/Vertex_Format.h"

namespace {

// Drives the vertex built-ins by name, as a script would, and then looks at the resulting format,
// the buffer's bytes or the calls recorded by the device. The order is fixed: a format is begun,
// given elements and ended to get its id; a buffer is created, begun with that id, filled and
// ended; then it is submitted, with or without freezing first. Error text collects in one console
// shared by the whole test. Reported, Fatal and Quiet each empty it, so every check sees only what
// came after the previous one.
class VertexTest : public texturetest::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        g_ShowErrors = 0;
        // The function table is global, so it is emptied before the two vertex sets are
        // registered.
        Code_Function_Free();
        InitVertexFormatFunctions();
        InitVertexBufferFunctions();
        Vertex_Init();
        ASSERT_TRUE(Init(64, 48));
    }
    void TearDown() override {
        Vertex_Shutdown();
        Code_Function_Free();
        // The error flags are global and would otherwise carry a failure over into the next test.
        g_ErrorAbort = 0;
        g_ErrorOccurred = 0;
        // The capture console is a member of the fixture, so the global pointer must not outlive
        // it.
        OutputConsole = savedOutput;
        TextureFixture::TearDown();
    }
    double Call(const char* name, std::vector<double> args = {}) { return CallBuiltinReal(name, std::move(args)); }
    // Whether the text was reported, fatal or not, since the last look; a
    // fatal error is let go of.
    bool Reported(const std::string& text, bool fatal = false) {
        // Severity has to match both ways: an ordinary error fails the check if it came out as
        // fatal, and the reverse.
        bool found = errors.Has(text) && errors.Has("FATAL ERROR") == fatal;
        errors.text.clear();
        g_ErrorAbort = 0;
        return found;
    }
    bool Fatal(const std::string& text) { return Reported(text, true); }
    bool Quiet() {
        bool quiet = errors.text.empty();
        // Emptied even when the check fails, so unexpected text is not counted again by a later
        // check.
        errors.text.clear();
        return quiet;
    }
    // position (2 floats), colour, texcoord.
    int32_t PositionColourTexcoord() {
        Call("vertex_format_begin");
        Call("vertex_format_add_position");
        Call("vertex_format_add_colour");
        Call("vertex_format_add_textcoord");
        return int32_t(Call("vertex_format_end"));
    }
    // The offset is in bytes and is not checked against the buffer's size. The bytes are copied
    // out because an offset need not suit the alignment of T. The buffer must exist and not be
    // frozen, since freezing leaves its data pointer null.
    template <typename T>
    T At(int32_t buffer, int32_t offset) {
        T value;
        std::memcpy(&value, VertexBuffer_Get(buffer)->data + offset, sizeof value);
        return value;
    }

    gfxtest::CaptureConsole errors;
    tagIConsole* savedOutput = nullptr;
};

TEST_F(VertexTest, APositionColourTexcoordFormatHasItsOffsetsStrideAndDeclaration) {
    int32_t id = PositionColourTexcoord();
    // The first format gets 16777216, which is 2 to the power 24, and small numbers such as 5 are
    // not format ids.
    EXPECT_EQ(id, 16777216);
    const CVertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->count, 3);
    EXPECT_EQ(f->elements[0].offset, 0);
    EXPECT_EQ(f->elements[1].offset, 8);
    EXPECT_EQ(f->elements[2].offset, 12);
    // Two floats take bytes 0 to 7, the colour 8 to 11 and two more floats 12 to 19, giving 20
    // bytes per vertex.
    EXPECT_EQ(f->stride, 20);
    EXPECT_EQ(f->mask, 7u);
    // The cast gives null unless the device made its in-memory kind of declaration, whose elements
    // can be read back.
    auto* declaration = dynamic_cast<CMemoryVertexDeclaration*>(f->declaration);
    ASSERT_NE(declaration, nullptr);
    const std::vector<D3DVERTEXELEMENT9>& e = declaration->Elements();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Type, D3DDECLTYPE_FLOAT2);
    EXPECT_EQ(e[0].Usage, D3DDECLUSAGE_POSITION);
    EXPECT_EQ(e[1].Type, D3DDECLTYPE_D3DCOLOR);
    EXPECT_EQ(e[1].Usage, D3DDECLUSAGE_COLOR);
    EXPECT_EQ(e[1].Offset, 8);
    EXPECT_EQ(e[2].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(VertexFormat_Get(id + 1), nullptr);
    EXPECT_EQ(VertexFormat_Get(5), nullptr);
    EXPECT_TRUE(Quiet());
}

TEST_F(VertexTest, CustomUsagesMapToTheDeviceAndCountTheirIndex) {
    Call("vertex_format_begin");
    // Each row pairs the two script numbers with the Direct3D type, usage and usage index they
    // should give. The two texcoord rows show the index counting up: the first gets 0, the second
    // 1.
    const struct {
        int32_t kind, usage;
        uint8_t type, declUsage, index;
    } elements[] = {
        {4, 4, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 0},     {2, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
        {6, 5, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDWEIGHT, 0},  {1, 6, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {3, 8, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},      {3, 9, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
        {1, 10, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TESSFACTOR, 0},  {4, 11, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0},
        {1, 12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_FOG, 0},         {1, 13, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_DEPTH, 0},
        {1, 14, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_SAMPLE, 0},
    };
    for (const auto& e : elements) Call("vertex_format_add_custom", {double(e.kind), double(e.usage)});
    const CVertexFormat* f = VertexFormat_Get(int32_t(Call("vertex_format_end")));
    ASSERT_NE(f, nullptr);
    auto* declaration = dynamic_cast<CMemoryVertexDeclaration*>(f->declaration);
    ASSERT_NE(declaration, nullptr);
    // Compared first, and fatally, because the loop below indexes the declaration by the table's
    // length.
    ASSERT_EQ(declaration->Elements().size(), std::size(elements));
    for (size_t i = 0; i < std::size(elements); ++i) {
        const D3DVERTEXELEMENT9& d = declaration->Elements()[i];
        EXPECT_EQ(d.Type, elements[i].type) << i;
        EXPECT_EQ(d.Usage, elements[i].declUsage) << i;
        EXPECT_EQ(d.UsageIndex, elements[i].index) << i;
    }
    // One term per element in table order, 88 bytes in total: four bytes for each float, and four
    // for the packed bytes.
    EXPECT_EQ(f->stride, 16 + 8 + 4 + 4 + 12 + 12 + 4 + 16 + 4 + 4 + 4);
}

TEST_F(VertexTest, TheBuilderReportsItsMisuseAndAddsNothing) {
    Call("vertex_format_begin");
    // 32 elements is the most a format takes, so these all pass and the 33rd is refused by the
    // plain and custom adders alike.
    for (int i = 0; i < 32; ++i) Call("vertex_format_add_position");
    EXPECT_TRUE(Quiet());
    Call("vertex_format_add_position");
    EXPECT_TRUE(Reported("vertex_format_add_position(): Too many elements"));
    Call("vertex_format_add_custom", {1, 1});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): Too many elements"));
    EXPECT_EQ(VertexFormat_Building()->count, 32);
    Call("vertex_format_begin");
    // A refused begin leaves the open format as it was, so the end below still closes the one with
    // 32 elements.
    EXPECT_TRUE(Reported("vertex_format_begin(): Can't start a new format, still creating another one."));
    EXPECT_EQ(Call("vertex_format_end"), 16777216);
    // 32 positions of two floats each: 32 times 8 bytes.
    EXPECT_EQ(VertexFormat_Get(16777216)->stride, 256);

    // No format is open at this point. The first three cases report exactly that, while the last
    // two show that a wrong argument count is reported all the same.
    const struct {
        const char* name;
        std::vector<double> args;
        const char* text;
    } cases[] = {
        {"vertex_format_end", {}, "vertex_format_end(): Can't end format, you haven't started one yet."},
        {"vertex_format_add_normal", {}, "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_add_custom", {1, 1}, "vertex_format_add_custom(): haven't started a new format."},
        {"vertex_format_add_colour", {1}, "vertex_format_add_colour(): Illegal argument count"},
        {"vertex_format_begin", {1}, "vertex_format_begin(): Illegal argument count"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.name, c.args), -1) << c.name;
        EXPECT_TRUE(Reported(c.text)) << c.text;
    }
    Call("vertex_format_begin");
    // Kind 7 and usage 15 are each one past the highest number in the table of the previous test.
    // Neither call may add an element.
    Call("vertex_format_add_custom", {7, 1});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal types"));
    Call("vertex_format_add_custom", {1, 15});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal usage"));
    EXPECT_EQ(VertexFormat_Building()->count, 0);
    // A text argument is reported and the call goes on to its other checks.
    std::vector<Value> args = {Value{VALUE_REAL, nullptr, 1}, Value{VALUE_REAL, nullptr, 2}};
    args[1].kind = VALUE_STRING;
    args[1].ref = nullptr;
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("vertex_format_add_custom", &id));
    Value result{VALUE_REAL, nullptr, 0};
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, 2, args.data());
    // Looks without emptying the console, since the next line still has to find the second message
    // in the same text.
    EXPECT_TRUE(errors.Has("vertex_format_add_custom(): incorrect formats."));
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal usage"));
}

TEST_F(VertexTest, WritersFillTheVertexInFormatOrderAndRefuseWhatDoesNotFit) {
    Call("vertex_format_begin");
    // The colour lies at offset 0, the texcoords at 4 and 12, and the stride is 20. The offsets
    // read back below follow from this.
    Call("vertex_format_add_colour");
    Call("vertex_format_add_textcoord");
    Call("vertex_format_add_textcoord");
    int32_t format = int32_t(Call("vertex_format_end"));
    int32_t b = int32_t(Call("vertex_create_buffer"));
    EXPECT_EQ(Call("vertex_begin", {double(b), double(format)}), 0);
    // Script colours keep red in the low byte and the device wants it third, so 255 becomes
    // 0x00FF0000. The alpha of 2 is cut to 1 and fills the top byte, giving 0xFFFF0000.
    Call("vertex_colour", {double(b), 255, 2}); // c_red, alpha above 1
    Call("vertex_texcoord", {double(b), 0.25, 0.5});
    // The second call goes to the second texcoord because the first is already taken, and it
    // completes the vertex.
    Call("vertex_texcoord", {double(b), 0.75, 1});
    // Starts the second vertex at byte 20. The packed value is stored just as given, with no
    // reordering.
    Call("vertex_argb", {double(b), double(0x80FF0000u)});
    EXPECT_TRUE(Quiet());
    // The second vertex has its colour but no texcoords yet, so another colour has nowhere to go.
    Call("vertex_argb", {double(b), 0});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"));
    Call("vertex_position", {double(b), 1, 2});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n"));
    const CVertexBuffer* buffer = VertexBuffer_Get(b);
    EXPECT_EQ(buffer->vertexCount, 1);
    // Only finished vertices count as written: the second colour is already in memory at byte 20,
    // but the total stays at 20.
    EXPECT_EQ(buffer->written, 20);
    EXPECT_EQ(At<uint32_t>(b, 0), 0xFFFF0000u);
    EXPECT_EQ(At<float>(b, 4), 0.25f);
    EXPECT_EQ(At<float>(b, 12), 0.75f);
    EXPECT_EQ(At<float>(b, 16), 1.0f);
    EXPECT_EQ(At<uint32_t>(b, 20), 0x80FF0000u);

    // The second vertex still lacks both texcoords, so the buffer cannot be ended.
    Call("vertex_end", {double(b)});
    EXPECT_TRUE(Fatal("vertex_end: Must finish writing vertex before end."));
    Call("vertex_colour", {double(b), 0}); // the arguments are checked before the buffer
    EXPECT_TRUE(Fatal("VERTEX BUILDER: Illegal argument count"));
    Call("vertex_texcoord", {99, 0, 0});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: Illegal vertex buffer specified."));
    Call("vertex_begin", {double(b), 5});
    EXPECT_TRUE(Fatal("vertex_create_buffer: Illegal vertex format specified"));
    int32_t fresh = int32_t(Call("vertex_create_buffer"));
    // A new buffer has no format until it is begun, so there is no element to write to.
    Call("vertex_texcoord", {double(fresh), 0, 0});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer"));
}

TEST_F(VertexTest, TheGeneralWritersTakeTheFirstUnwrittenElementOfTheirKind) {
    Call("vertex_format_begin");
    // The elements start at 0, 12, 24, 28, 44 and 48. Position, normal and the last custom element
    // are all three floats, so kind alone does not tell them apart.
    Call("vertex_format_add_position_3d");
    Call("vertex_format_add_normal");
    Call("vertex_format_add_custom", {1, 12});
    Call("vertex_format_add_custom", {4, 5});
    Call("vertex_format_add_custom", {6, 6});
    Call("vertex_format_add_custom", {3, 9});
    int32_t format = int32_t(Call("vertex_format_end"));
    int32_t b = int32_t(Call("vertex_create_buffer"));
    Call("vertex_begin", {double(b), double(format)});
    Call("vertex_float3", {double(b), 7, 8, 9});    // the position: the first kind-3 element
    Call("vertex_normal", {double(b), 0, 0, 1});
    Call("vertex_float1", {double(b), 0.5});
    Call("vertex_float4", {double(b), 1, 2, 3, 4});
    // Each number keeps its low byte: 263 becomes 7 and -1 becomes 255. The first one goes to the
    // lowest address, so the word reads 0xFF07FF01.
    Call("vertex_ubyte4", {double(b), 1, 255, 256 + 7, -1});
    // The position was filled by the general three-float writer, and the named writer finds the
    // same element already used.
    Call("vertex_position_3d", {double(b), 1, 1, 1});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"));
    // Position and normal are both written by now, so the first free three-float element is the
    // last one. This completes the vertex.
    Call("vertex_float3", {double(b), 4, 5, 6});    // the binormal
    EXPECT_TRUE(Quiet());
    EXPECT_EQ(VertexBuffer_Get(b)->vertexCount, 1);
    EXPECT_EQ(At<float>(b, 0), 7.0f);
    EXPECT_EQ(At<float>(b, 20), 1.0f);
    EXPECT_EQ(At<float>(b, 24), 0.5f);
    // The fourth float of the element at 28 lies 12 bytes in, at 40.
    EXPECT_EQ(At<float>(b, 40), 4.0f);
    EXPECT_EQ(At<uint32_t>(b, 44), 0xFF07FF01u);
    EXPECT_EQ(At<float>(b, 48), 4.0f);
    EXPECT_EQ(VertexFormat_Get(format)->stride, 60);
}

TEST_F(VertexTest, BuffersGrowAtAVertexAndTheirIdsAreReused) {
    int32_t format = PositionColourTexcoord();
    int32_t small = int32_t(Call("vertex_create_buffer_ext", {10}));
    // Requests below 256 bytes, negative ones included, are raised to 256.
    EXPECT_EQ(VertexBuffer_Get(small)->capacity, 256);
    EXPECT_EQ(VertexBuffer_Get(int32_t(Call("vertex_create_buffer_ext", {-5})))->capacity, 256);
    EXPECT_EQ(VertexBuffer_Get(int32_t(Call("vertex_create_buffer")))->capacity, 32768);
    Call("vertex_begin", {double(small), double(format)});
    for (int i = 0; i < 12; ++i) {
        Call("vertex_position", {double(small), double(i), 0});
        Call("vertex_colour", {double(small), 0, 1});
        Call("vertex_texcoord", {double(small), 0, 0});
    }
    EXPECT_EQ(VertexBuffer_Get(small)->capacity, 256); // 12 vertices of 20 bytes fit, a 13th does not
    // Room is made when a vertex starts: the 13th would end at byte 260. The buffer grows by half
    // its size plus one vertex, from 256 to 404.
    Call("vertex_position", {double(small), 12, 0});
    EXPECT_EQ(VertexBuffer_Get(small)->capacity, 256 + 128 + 20);
    EXPECT_EQ(At<float>(small, 11 * 20), 11.0f) << "the contents are kept";
    EXPECT_TRUE(Quiet());

    EXPECT_EQ(Call("vertex_delete_buffer", {double(small)}), -1);
    EXPECT_EQ(VertexBuffer_Get(small), nullptr);
    // The freed slot is used before any new one, so an id kept after deletion may later name a
    // different buffer.
    EXPECT_EQ(Call("vertex_create_buffer"), small);
    Call("vertex_delete_buffer", {77});
    EXPECT_TRUE(Fatal("vertex_delete_buffer: Invalid vertex buffer specified"));
    // Three buffers exist, with ids 0 to 2, so these forty take 3 to 42 and the next one gets 43.
    for (int i = 0; i < 40; ++i) Call("vertex_create_buffer");
    EXPECT_EQ(Call("vertex_create_buffer"), 43) << "the table doubles past 32";
}

TEST_F(VertexTest, SubmittingCopiesIntoTheBatchAndAFrozenBufferDrawsItsOwn) {
    int32_t format = PositionColourTexcoord();
    int32_t b = int32_t(Call("vertex_create_buffer"));
    Call("vertex_begin", {double(b), double(format)});
    Call("vertex_end", {double(b)});
    // Remembers the length of the call log, so that later checks count only what is recorded from
    // here on.
    size_t mark = Device()->Calls().size();
    Call("vertex_submit", {double(b), 4, -1});
    Graphics::FlushBatch();
    EXPECT_TRUE(Draws(mark).empty()) << "an empty buffer draws nothing";

    // An ended buffer may be begun again and filled afresh.
    Call("vertex_begin", {double(b), double(format)});
    for (int i = 0; i < 6; ++i) {
        Call("vertex_position", {double(b), double(i), double(i * 2)});
        Call("vertex_colour", {double(b), 0xFFFFFF, 1});
        Call("vertex_texcoord", {double(b), 0, 1});
    }
    Call("vertex_end", {double(b)});
    mark = Device()->Calls().size();
    EXPECT_EQ(Call("vertex_submit", {double(b), 4, -1}), -1);
    // Submitting only adds the vertices to the batch; the draw reaches the device when the batch
    // is flushed.
    Graphics::FlushBatch();
    auto draws = Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[0], 4u); // a triangle list
    // Six vertices in a triangle list make 6 / 3 = 2 triangles.
    EXPECT_EQ(draws[0]->args[2], 2u); // of two triangles
    EXPECT_FALSE(CallsNamed(Device(), "SetVertexDeclaration", mark).empty());

    // 6 is the number of a triangle fan in Direct3D 9, and submit refuses it.
    Call("vertex_submit", {double(b), 6, -1});
    EXPECT_TRUE(Fatal("vertex_submit: Primitive type error."));
    int32_t unfinished = int32_t(Call("vertex_create_buffer"));
    Call("vertex_submit", {double(unfinished), 4, -1});
    EXPECT_TRUE(Fatal("vertex_submit: Must finish with vertex_end() before submitting."));

    // Freezing moves the vertices into a device buffer of their own and lets go of the copy in
    // memory.
    EXPECT_EQ(Call("vertex_freeze", {double(b)}), -1);
    EXPECT_TRUE(VertexBuffer_Get(b)->frozen);
    EXPECT_EQ(VertexBuffer_Get(b)->data, nullptr);
    mark = Device()->Calls().size();
    // There is no flush here: a frozen buffer bypasses the batch, and each submit issues its own
    // draw.
    for (int frame = 0; frame < 2; ++frame) Call("vertex_submit", {double(b), 5, -1});
    draws = Draws(mark);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->args[0], 5u);
    // In a strip each vertex after the second adds a triangle, so six vertices make four.
    EXPECT_EQ(draws[0]->args[2], 4u); // a strip of six vertices
    EXPECT_TRUE(CallsNamed(Device(), "Lock", mark).empty()) << "no copy per submit";

    // Once frozen, a buffer can be submitted and deleted, but begin, the writers and a second
    // freeze all refuse it.
    Call("vertex_begin", {double(b), double(format)});
    EXPECT_TRUE(Fatal("vertex_begin: Illegal vertex buffer specified."));
    Call("vertex_freeze", {double(b)});
    EXPECT_TRUE(Fatal("vertex_freeze: Illegal vertex buffer specified."));
    Call("vertex_position", {double(b), 0, 0});
    EXPECT_TRUE(Fatal("VERTEX BUILDER: Illegal vertex buffer specified."));
    EXPECT_EQ(Call("vertex_delete_buffer", {double(b)}), -1);
    EXPECT_TRUE(Quiet());
}

} // namespace
