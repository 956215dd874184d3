// The vertex format builtins (registered with the shaders) and the vertex
// buffer builtins (registered with the buffers). Format builder misuse is
// reported and ignored; vertex buffer misuse is a fatal error.
#include <cmath>
#include <cstring>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"
#include "graphics/Draw_Colour.h"
#include "graphics/Graphics_Texture.h"
#include "vertex/Vertex_Buffer.h"
#include "vertex/Vertex_Format.h"

namespace {

// Gives each builtin the same signature. The two instance parameters are unnamed because none of
// these functions depends on the calling instance.
#define BUILTIN(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::SetReal;

// The range is tested before the cast, since converting a double that does not fit is undefined in
// C++. NaN fails both comparisons and gives 0 too; -3.9 gives -3.
int32_t Trunc(double v) { return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0; }

// An empty argument list passes, so builtins without arguments can use the same check.
bool AllReal(int32_t argc, const Value* args) {
    for (int32_t i = 0; i < argc; ++i)
        if (!args[i].IsReal()) return false;
    return true;
}

void Report(const std::string& text) { Code_Error_Report(text.c_str(), false); }

// ---------------------------------------------------------------- formats

// The builder checks shared by the add builtins; true when the element may be added.
bool MayAdd(const char* name, int32_t argc, int32_t wanted) {
    const std::string prefix = std::string(name) + "(): ";
    if (argc != wanted) {
        Report(prefix + "Illegal argument count");
        return false;
    }
    if (VertexFormat_Building() == nullptr) {
        Report(prefix + "haven't started a new format.");
        return false;
    }
    // The next bit is shifted once per element, so it reaches 0 after 32 of them. That is also the
    // capacity of the element array.
    if (VertexFormat_NextBit() == 0) {
        Report(prefix + "Too many elements");
        return false;
    }
    return true;
}

// Relies on MayAdd having passed: there must be a format under construction and a bit left. The
// bit moves on so that each element has its own place in the format's mask.
void Add(int32_t kind, int32_t usage) {
    VertexFormat_AddElement(VertexFormat_Building(), kind, usage, VertexFormat_NextBit());
    VertexFormat_SetNextBit(VertexFormat_NextBit() << 1);
}

void AddFixed(Value* result, int32_t argc, const char* name, int32_t kind, int32_t usage) {
    // The result is -1 whether or not the element is added; only vertex_format_end returns
    // something useful, the id.
    SetReal(result, -1);
    if (MayAdd(name, argc, 0)) Add(kind, usage);
}

BUILTIN(F_VertexFormatBegin) {
    (void)args;
    SetReal(result, -1);
    if (argc != 0) {
        Report("vertex_format_begin(): Illegal argument count");
        return;
    }
    // Only one format can be under construction, and starting another would lose the pointer to
    // it.
    if (VertexFormat_Building() != nullptr) {
        Report("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    VertexFormat_SetBuilding(new CVertexFormat());
    // Bits are numbered per format, so each new one starts again from the lowest.
    VertexFormat_SetNextBit(1);
}

// The two numbers in these calls are the element kind and usage from Vertex_Format.h: 2 and 1 mean
// two floats used as a position, 5 and 2 a packed colour used as a colour.
BUILTIN(F_VertexFormatAddPosition) { (void)args, AddFixed(result, argc, "vertex_format_add_position", 2, 1); }
BUILTIN(F_VertexFormatAddPosition3D) { (void)args, AddFixed(result, argc, "vertex_format_add_position_3d", 3, 1); }
BUILTIN(F_VertexFormatAddNormal) { (void)args, AddFixed(result, argc, "vertex_format_add_normal", 3, 3); }
BUILTIN(F_VertexFormatAddColour) { (void)args, AddFixed(result, argc, "vertex_format_add_colour", 5, 2); }
BUILTIN(F_VertexFormatAddTextcoord) { (void)args, AddFixed(result, argc, "vertex_format_add_textcoord", 2, 4); }

BUILTIN(F_VertexFormatAddCustom) {
    SetReal(result, -1);
    if (argc != 2) {
        Report("vertex_format_add_custom(): Illegal argument count");
        return;
    }
    // This check reports without returning. An argument that is not a real is read as 0 below,
    // which the kind or usage range test then refuses with a second report.
    if (!AllReal(argc, args)) Report("vertex_format_add_custom(): incorrect formats.");
    // The count is already known to be right here, so this call matters for the builder's state: a
    // format begun and a bit left.
    if (!MayAdd("vertex_format_add_custom", argc, 2)) return;
    int32_t kind = args[0].IsReal() ? Trunc(args[0].real) : 0;
    int32_t usage = args[1].IsReal() ? Trunc(args[1].real) : 0;
    if (kind < VERTEX_KIND_FLOAT1 || kind > VERTEX_KIND_UBYTE4) {
        Report("vertex_format_add_custom(): illegal types");
        return;
    }
    if (usage < VERTEX_USAGE_POSITION || usage > VERTEX_USAGE_LAST) {
        Report("vertex_format_add_custom(): illegal usage");
        return;
    }
    Add(kind, usage);
}

BUILTIN(F_VertexFormatEnd) {
    (void)args;
    SetReal(result, -1);
    if (argc != 0) {
        Report("vertex_format_end(): Illegal argument count");
        return;
    }
    CVertexFormat* format = VertexFormat_Building();
    if (format == nullptr) {
        Report("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    // The builder lets go before the table takes the format, so VertexFormat_FreeAll deletes it
    // once and a new vertex_format_begin is allowed.
    VertexFormat_SetBuilding(nullptr);
    VertexFormat_Register(format);
    VertexFormat_Finish(format);
    // The id was assigned by VertexFormat_Register; it is what vertex_begin expects as its second
    // argument.
    SetReal(result, format->id);
}

// ---------------------------------------------------------------- buffers

void Fatal(const char* text) { Code_Error_Report(text, true); }

// The argument checks of a buffer builtin: count, then every argument a real.
bool Checked(const char* name, int32_t argc, const Value* args, int32_t wanted) {
    if (argc != wanted) {
        Fatal((std::string(name) + ": Illegal argument count").c_str());
        return false;
    }
    // Checked after the count, so callers may read the real field of each wanted argument once
    // this returns true.
    if (!AllReal(argc, args)) {
        Fatal((std::string(name) + ": Illegal argument type").c_str());
        return false;
    }
    return true;
}

// A buffer that exists and is not frozen; null with the error reported.
CVertexBuffer* Writable(const char* name, double id) {
    CVertexBuffer* buffer = VertexBuffer_Get(Trunc(id));
    // Freezing frees the data block, so a frozen buffer has nowhere to write and is refused like a
    // missing one.
    if (buffer == nullptr || buffer->frozen) {
        Fatal((std::string(name) + ": Illegal vertex buffer specified.").c_str());
        return nullptr;
    }
    return buffer;
}

BUILTIN(F_VertexCreateBuffer) {
    SetReal(result, -1);
    // 32768 bytes is only the starting size, room for 1365 vertices of 24 bytes; Reserve enlarges
    // the block as vertices are added.
    if (Checked("vertex_create_buffer", argc, args, 0)) SetReal(result, VertexBuffer_Add(32768));
}

BUILTIN(F_VertexCreateBufferExt) {
    SetReal(result, -1);
    if (!Checked("vertex_create_buffer", argc, args, 1)) return;
    int32_t size = Trunc(args[0].real);
    // Small, zero and negative sizes are raised to 256 bytes, so the allocation size is never
    // negative.
    SetReal(result, VertexBuffer_Add(size < 256 ? 256 : size));
}

BUILTIN(F_VertexDeleteBuffer) {
    SetReal(result, -1);
    if (!Checked("vertex_delete_buffer", argc, args, 1)) return;
    // Goes to the table directly instead of through Writable, so a frozen buffer can be deleted as
    // well.
    if (!VertexBuffer_Delete(Trunc(args[0].real))) Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

BUILTIN(F_VertexBegin) {
    SetReal(result, 0);
    if (!Checked("vertex_begin", argc, args, 2)) return;
    CVertexBuffer* buffer = Writable("vertex_begin", args[0].real);
    if (buffer == nullptr) return;
    CVertexFormat* format = VertexFormat_Get(Trunc(args[1].real));
    if (format == nullptr) {
        Fatal("vertex_create_buffer: Illegal vertex format specified");
        return;
    }
    // Starting again rewinds the buffer but keeps its block and capacity, so refilling it with the
    // same amount of data needs no new allocation.
    buffer->writing = format;
    buffer->writtenMask = 0;
    buffer->written = 0;
    buffer->vertexCount = 0;
}

BUILTIN(F_VertexEnd) {
    SetReal(result, 0);
    if (!Checked("vertex_end", argc, args, 1)) return;
    CVertexBuffer* buffer = Writable("vertex_end", args[0].real);
    if (buffer == nullptr) return;
    // A mask other than 0 means some elements of the current vertex are written and others are
    // not. GetElement clears it when a vertex is complete, so ending is possible only between
    // vertices.
    if (buffer->writtenMask != 0) {
        Fatal("vertex_end: Must finish writing vertex before end.");
        return;
    }
    // Setting format is what lets vertex_submit accept the buffer, and clearing writing makes the
    // writers refuse it until the next vertex_begin.
    buffer->format = buffer->writing;
    buffer->writing = nullptr;
}

// The writers' shared steps: checks, room for a new vertex, and the element's place.
uint8_t* Element(int32_t argc, const Value* args, int32_t wanted, int32_t usage, int32_t kind) {
    // The wanted count includes the buffer id in the first argument, so a writer of three floats
    // asks for four.
    if (!Checked("VERTEX BUILDER", argc, args, wanted)) return nullptr;
    CVertexBuffer* buffer = Writable("VERTEX BUILDER", args[0].real);
    if (buffer == nullptr) return nullptr;
    if (buffer->writing == nullptr) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    // Room is made only at the first element, for the whole vertex, so the later ones always fit.
    // The block may move here, which is why the place is asked for afterwards and must not be kept
    // across calls.
    if (buffer->writtenMask == 0) buffer->Reserve();
    return buffer->GetElement(usage, kind);
}

void StoreFloats(uint8_t* place, const Value* args, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The values start after the buffer id. Each double is narrowed to the 32-bit float the
        // device format holds.
        float f = static_cast<float>(args[1 + i].real);
        std::memcpy(place + 4 * i, &f, 4);
    }
}

void WriteFloats(Value* result, int32_t argc, const Value* args, int32_t usage, int32_t kind, int32_t count) {
    SetReal(result, 0);
    // A null place means the error was already reported, and nothing is stored. The count must
    // agree with the kind, as three floats do with the 12 bytes of VERTEX_KIND_FLOAT3, or the
    // store would run into the next element.
    if (uint8_t* place = Element(argc, args, count + 1, usage, kind)) StoreFloats(place, args, count);
}

void StoreWord(uint8_t* place, uint32_t word) { std::memcpy(place, &word, 4); }

// Elements are found by usage and kind, so a script may write position, colour and texture
// coordinate of a vertex in any order.
BUILTIN(F_VertexPosition) { WriteFloats(result, argc, args, VERTEX_USAGE_POSITION, VERTEX_KIND_FLOAT2, 2); }
BUILTIN(F_VertexPosition3D) { WriteFloats(result, argc, args, VERTEX_USAGE_POSITION, VERTEX_KIND_FLOAT3, 3); }
BUILTIN(F_VertexTexcoord) { WriteFloats(result, argc, args, VERTEX_USAGE_TEXCOORD, VERTEX_KIND_FLOAT2, 2); }
BUILTIN(F_VertexNormal) { WriteFloats(result, argc, args, VERTEX_USAGE_NORMAL, VERTEX_KIND_FLOAT3, 3); }
// Usage 0 matches by kind alone and takes the first unwritten element. With a float2 position and
// a float2 texture coordinate, the first vertex_float2 fills offset 0, and the second fills offset
// 8 and completes the vertex.
BUILTIN(F_VertexFloat1) { WriteFloats(result, argc, args, 0, VERTEX_KIND_FLOAT1, 1); }
BUILTIN(F_VertexFloat2) { WriteFloats(result, argc, args, 0, VERTEX_KIND_FLOAT2, 2); }
BUILTIN(F_VertexFloat3) { WriteFloats(result, argc, args, 0, VERTEX_KIND_FLOAT3, 3); }
BUILTIN(F_VertexFloat4) { WriteFloats(result, argc, args, 0, VERTEX_KIND_FLOAT4, 4); }

BUILTIN(F_VertexColour) {
    SetReal(result, 0);
    uint8_t* place = Element(argc, args, 3, VERTEX_USAGE_COLOUR, VERTEX_KIND_COLOUR);
    if (place == nullptr) return;
    // Alpha comes as 0 to 1 and is cut, not rounded: 0.5 gives 127.5 and so 127.
    double alpha = std::trunc(args[2].real * 255.0);
    // Clamped before the cast, so an alpha of 2 gives 255 and an alpha of -1 gives 0 instead of
    // wrapping.
    uint32_t alphaByte = alpha >= 256.0 ? 255u : alpha < 0.0 ? 0u : static_cast<uint32_t>(alpha);
    StoreWord(place, Colour_ToDevice(static_cast<uint32_t>(Trunc(args[1].real)), alphaByte));
}

BUILTIN(F_VertexArgb) {
    SetReal(result, 0);
    if (uint8_t* place = Element(argc, args, 2, VERTEX_USAGE_COLOUR, VERTEX_KIND_COLOUR)) {
        // Goes through 64 bits because a colour with high alpha exceeds the signed 32-bit range,
        // where Trunc would return 0. 4294967295 stays 0xFFFFFFFF, and -1 gives the same word.
        StoreWord(place, static_cast<uint32_t>(static_cast<int64_t>(std::trunc(args[1].real))));
    }
}

BUILTIN(F_VertexUbyte4) {
    SetReal(result, 0);
    uint8_t* place = Element(argc, args, 5, 0, VERTEX_KIND_UBYTE4);
    if (place == nullptr) return;
    // Only the low eight bits are kept, so values wrap instead of clamping: 256 becomes 0 and -1
    // becomes 255. The four bytes are stored in argument order.
    for (int32_t i = 0; i < 4; ++i) place[i] = static_cast<uint8_t>(Trunc(args[1 + i].real) & 0xFF);
}

BUILTIN(F_VertexSubmit) {
    SetReal(result, -1);
    if (!Checked("vertex_submit", argc, args, 3)) return;
    // Looked up without Writable, because a frozen buffer may still be submitted.
    CVertexBuffer* buffer = VertexBuffer_Get(Trunc(args[0].real));
    if (buffer == nullptr) {
        Fatal("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    // The format stays null until the first vertex_end, and VertexBuffer_Submit reads its stride
    // without a check of its own when the buffer is not frozen.
    if (buffer->format == nullptr) {
        Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    int32_t kind = Trunc(args[1].real);
    // A primitive type outside the 32-bit range was turned into 0 above and is refused here too.
    if (kind < 1 || kind > 5) {
        Fatal("vertex_submit: Primitive type error.");
        return;
    }
    // An index, a page entry's handle or -1; a value that is none of them draws untextured.
    int32_t texture = Texture_ValueToIndex(args[2].real);
    // A negative index is not looked up; the null texture is passed on and means none.
    VertexBuffer_Submit(buffer, kind, texture >= 0 ? Texture_GetDeviceTexture(texture) : nullptr);
}

BUILTIN(F_VertexFreeze) {
    SetReal(result, -1);
    if (!Checked("vertex_freeze", argc, args, 1)) return;
    // Freezing is permanent: nothing clears the flag, so a second vertex_freeze or a later
    // vertex_begin on this buffer is a fatal error.
    if (CVertexBuffer* buffer = Writable("vertex_freeze", args[0].real)) buffer->Freeze();
}

} // namespace

void InitVertexFormatFunctions() {
    // The last field is the argument count, and each function tests the same number itself, so the
    // two must be changed together.
    static const BuiltinRow rows[] = {
        {"vertex_format_begin", F_VertexFormatBegin, 0},
        {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
        {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0},
        {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
        {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
        {"vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0},
        {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
        {"vertex_format_end", F_VertexFormatEnd, 0},
    };
    Code_Function_AddRows(rows);
}

void InitVertexBufferFunctions() {
    // For the writers the count includes the buffer id: vertex_position_3d has 4, the id and three
    // coordinates. It must match what the function passes to Checked or Element.
    static const BuiltinRow rows[] = {
        {"vertex_create_buffer", F_VertexCreateBuffer, 0},
        {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1},
        {"vertex_delete_buffer", F_VertexDeleteBuffer, 1},
        {"vertex_begin", F_VertexBegin, 2},
        {"vertex_end", F_VertexEnd, 1},
        {"vertex_position", F_VertexPosition, 3},
        {"vertex_position_3d", F_VertexPosition3D, 4},
        {"vertex_colour", F_VertexColour, 3},
        {"vertex_argb", F_VertexArgb, 2},
        {"vertex_texcoord", F_VertexTexcoord, 3},
        {"vertex_normal", F_VertexNormal, 4},
        {"vertex_float1", F_VertexFloat1, 2},
        {"vertex_float2", F_VertexFloat2, 3},
        {"vertex_float3", F_VertexFloat3, 4},
        {"vertex_float4", F_VertexFloat4, 5},
        {"vertex_ubyte4", F_VertexUbyte4, 5},
        {"vertex_submit", F_VertexSubmit, 3},
        {"vertex_freeze", F_VertexFreeze, 1},
    };
    Code_Function_AddRows(rows);
}
