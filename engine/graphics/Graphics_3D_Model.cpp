/*
 * Keeps 3D models as lists of drawing commands and turns them into vertex recordings when they are
 * drawn. The d3d_model builtins look a model up by its index in s_models and append commands, or
 * fill it from a text file. Draw looks for a recording made with the same texture argument; if
 * there is none, it sets a new recorder on the primitive builder and replays the commands through
 * the Prim3D functions, so later draws reuse the result. The builtins, the file code and Replay
 * have to agree on which fields of a command are integers, and Model_IsIntegerField holds that
 * rule.
 */
#include "graphics/Graphics_3D_Model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code/Code_Error.h"
#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "function/Function_Math_Internal.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/GraphicsRecorder.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "graphics/Graphics_Texture.h"
#include "io/LoadSave.h"

using graphics_args::TextureArg;
using namespace math_detail;

namespace {

// Owns the models. The position in this table is the id a script holds, so entries are never
// moved; a destroyed model leaves a null that the next create fills.
std::vector<C3DModel*> s_models;

// True for the kinds that carry no colour of their own and so are painted in the current drawing
// colour. The shapes are tested as a range, which needs MODEL_BLOCK to MODEL_FLOOR to stay
// together in the enumeration.
bool TakesDrawingColour(int32_t kind) {
    return kind == MODEL_VERTEX || kind == MODEL_VERTEX_TEXTURE || kind == MODEL_VERTEX_NORMAL ||
           kind == MODEL_VERTEX_NORMAL_TEXTURE || (kind >= MODEL_BLOCK && kind <= MODEL_FLOOR);
}

// Null when the value names no texture index.
DeviceTexture* DeviceTextureOf(double texture) {
    int32_t index = Texture_ValueToIndex(texture);
    return index >= 0 ? Texture_GetDeviceTexture(index) : nullptr;
}

// Runs one stored command through the builder. The texture comes from the draw call and not from
// the command, which is why one model can be drawn with different textures.
void Replay(const ModelCommand& c, double texture) {
    // Both helpers read the raw field, so each case must ask for the member that Append and
    // ReadText wrote for it.
    auto f = [&](int32_t i) { return c.values[i].f; };
    auto colour = [&](int32_t i) { return static_cast<uint32_t>(c.values[i].i); };
    switch (c.kind) {
    // The primitive kind is stored as a float, so it is rounded back to an integer here.
    case MODEL_PRIMITIVE_BEGIN: Prim3D_Begin(RoundArg(f(0)), texture); break;
    case MODEL_PRIMITIVE_END: Prim3D_End(); break;
    case MODEL_VERTEX: Prim3D_Vertex(f(0), f(1), f(2)); break;
    case MODEL_VERTEX_COLOUR: Prim3D_VertexColour(f(0), f(1), f(2), colour(3), f(4)); break;
    case MODEL_VERTEX_TEXTURE: Prim3D_VertexTexture(f(0), f(1), f(2), f(3), f(4)); break;
    case MODEL_VERTEX_TEXTURE_COLOUR: Prim3D_VertexTextureColour(f(0), f(1), f(2), f(3), f(4), colour(5), f(6)); break;
    case MODEL_VERTEX_NORMAL: Prim3D_VertexNormal(f(0), f(1), f(2), f(3), f(4), f(5)); break;
    case MODEL_VERTEX_NORMAL_COLOUR:
        Prim3D_VertexNormalColour(f(0), f(1), f(2), f(3), f(4), f(5), colour(6), f(7));
        break;
    case MODEL_VERTEX_NORMAL_TEXTURE: Prim3D_VertexNormalTexture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)); break;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
        Prim3D_VertexNormalTextureColour(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), colour(8), f(9));
        break;
    case MODEL_BLOCK: Prim3D_Block(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    case MODEL_CYLINDER:
    case MODEL_CONE: {
        // Only the low byte decides: 1 or 2 means closed, 0 or 256 means open.
        bool closed = (c.values[8].i & 0xFF) != 0;
        // Cylinder and cone take identical parameters, so the call is chosen once and the field
        // order is written once.
        auto shape = c.kind == MODEL_CYLINDER ? Prim3D_Cylinder : Prim3D_Cone;
        shape(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), closed, c.values[9].i);
        break;
    }
    case MODEL_ELLIPSOID: Prim3D_Ellipsoid(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), c.values[8].i); break;
    case MODEL_WALL: Prim3D_Wall(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    case MODEL_FLOOR: Prim3D_Floor(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    // A kind read from a file is not checked on loading; an unknown one ends here and draws
    // nothing.
    default: break;
    }
}

// The next line of a model file: after any run of CR, LF and NUL, up to the
// next of them or the end. False at the end of the data.
bool NextLine(const char* data, int32_t size, int32_t* at, std::string* line) {
    // Treating all three alike makes CR LF count as one break and drops blank lines:
    // "100\r\n\r\n2\n" gives "100" and then "2".
    auto isBreak = [](char ch) { return ch == '\r' || ch == '\n' || ch == '\0'; };
    int32_t i = *at;
    while (i < size && isBreak(data[i])) ++i;
    if (i >= size) {
        *at = i;
        // line keeps its former text in this case, so callers must go by the return value.
        return false;
    }
    int32_t start = i;
    while (i < size && !isBreak(data[i])) ++i;
    line->assign(data + start, static_cast<size_t>(i - start));
    *at = i;
    return true;
}

} // namespace

// Says which fields, counted from 0, hold an integer: colours, the closed flag and step counts. In
// a coloured vertex x, y, z are 0 to 2, so its colour is 3. A new kind with an integer field must
// be added here, or it would be stored and saved as a float and then misread by Replay.
bool Model_IsIntegerField(int32_t kind, int32_t field) {
    switch (kind) {
    case MODEL_VERTEX_COLOUR: return field == 3;
    case MODEL_VERTEX_TEXTURE_COLOUR: return field == 5;
    case MODEL_VERTEX_NORMAL_COLOUR: return field == 6;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR: return field == 8;
    case MODEL_CYLINDER:
    case MODEL_CONE: return field == 8 || field == 9;
    case MODEL_ELLIPSOID: return field == 8;
    default: return false;
    }
}

// ---------------------------------------------------------------- C3DModel

C3DModel::~C3DModel() { Clear(); }

void C3DModel::AddCommand(const ModelCommand& command) {
    // Grows by doubling from 16: 16, 32, 64 and so on. After Clear the capacity normally starts
    // over from 16.
    if (m_commands.size() == m_commands.capacity()) m_commands.reserve(m_commands.empty() ? 16 : 2 * m_commands.size());
    m_commands.push_back(command);
}

// Drops the commands and the recordings made from them together, since a recording without its
// commands would go on showing the old model.
void C3DModel::Clear() {
    m_commands.clear();
    m_commands.shrink_to_fit();
    while (m_head != nullptr) {
        // Read before the delete, as the link lives inside the recorder being freed.
        CGraphicsRecorder* next = m_head->next;
        // The builder must not keep pointing at a recorder that is about to be freed.
        if (Prim3D_GetRecorder() == m_head) Prim3D_SetRecorder(nullptr);
        delete m_head;
        m_head = next;
    }
    // m_head is already null after the loop; a stale tail would make the next Draw link through
    // freed memory.
    m_tail = nullptr;
}

int32_t C3DModel::RecordingCount() const {
    int32_t n = 0;
    // Walks the list, which holds one recording for each texture argument drawn since the last
    // Clear.
    for (const CGraphicsRecorder* r = m_head; r != nullptr; r = r->next) ++n;
    return n;
}

bool C3DModel::WriteFile(const char* name) const {
    // The first line is the version, the second the number of commands, then follows one line per
    // command. ReadText accepts only the version 100, so a change of MODEL_FILE_VERSION needs a
    // change there as well.
    std::string text = std::to_string(MODEL_FILE_VERSION) + "\n" + std::to_string(m_commands.size()) + "\n";
    // Enough for the longest finite float: a space, a sign, 39 digits, the point and 4 decimals
    // make 46 characters.
    char number[64];
    for (const ModelCommand& c : m_commands) {
        text += std::to_string(c.kind);
        for (int32_t i = 0; i < MODEL_COMMAND_VALUES; ++i) {
            // Integers are written in the same float notation as the rest, because the reader
            // scans every value with %f. A 24-bit colour such as 16777215 still fits a float
            // exactly.
            double value = Model_IsIntegerField(c.kind, i) ? static_cast<float>(c.values[i].i) : c.values[i].f;
            // Four decimals are kept, so 0.00001 is saved as 0.0000.
            std::snprintf(number, sizeof number, " %10.4f", value);
            text += number;
        }
        text += "\n";
    }
    // The save call takes its size as int32, so a longer text is refused before the cast could cut
    // it.
    if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
    return LoadSave_WriteSaveFile(name, text.data(), static_cast<int32_t>(text.size()));
}

// Fills the model from text made by WriteFile. Whatever it held is gone even if this fails. Only a
// wrong or absent version line gives false; a text that ends after the version is an empty model.
bool C3DModel::ReadText(const char* data, int32_t size) {
    Clear();
    int32_t at = 0;
    std::string line;
    if (!NextLine(data, size, &at, &line) || line != "100") return false;
    if (!NextLine(data, size, &at, &line)) return true;
    // The announced count only limits the commands read: the file's own
    // lines decide how many there are, so a false count allocates nothing.
    const int32_t announced = std::atoi(line.c_str());
    int32_t kind = 0;
    float v[MODEL_COMMAND_VALUES] = {};
    // Ends at the announced count or at the end of the text, whichever comes first. Further lines
    // are ignored, and a count that is no number reads as 0 and gives an empty model.
    for (int32_t n = 0; n < announced && NextLine(data, size, &at, &line); ++n) {
        // Numbers a line lacks keep the previous line's values.
        std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &kind, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7], &v[8], &v[9]);
        ModelCommand c{kind, {}};
        for (int32_t i = 0; i < MODEL_COMMAND_VALUES; ++i) {
            if (Model_IsIntegerField(kind, i)) {
                // Turns the float notation back into the integer member, so 16777215.0000 is again
                // the colour 16777215.
                c.values[i].i = TruncArg(v[i]);
            } else {
                c.values[i].f = v[i];
            }
        }
        AddCommand(c);
    }
    return true;
}

// Clears before reading, so a file that cannot be opened also leaves an empty model.
bool C3DModel::ReadFile(const char* path) {
    Clear();
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    if (data == nullptr) return false;
    bool ok = ReadText(reinterpret_cast<const char*>(data), size);
    // The commands hold copies of the numbers, so the buffer can go as soon as the text is parsed.
    MEM_FREE(data);
    return ok;
}

// Draws the model at an offset. The first draw with a texture argument replays all commands into a
// new recording; later ones reuse it and at most recolour it. The texture argument is compared as
// an exact double.
void C3DModel::Draw(float x, float y, float z, double texture) {
    CGraphicsRecorder* recording = m_head;
    while (recording != nullptr && recording->textureArgument != texture) recording = recording->next;
    const uint32_t current = Prim3D_DrawingColour();
    if (recording != nullptr) {
        // A recording is repainted only if some vertex took the drawing colour and that colour has
        // changed since. Vertices with their own colour have a different mark in their colour
        // bits.
        if (recording->recordedColour != RECORDER_NO_DRAWING_COLOUR && recording->recordedColour != current) {
            recording->Recolour(current);
        }
    } else {
        recording = new CGraphicsRecorder(current, texture, texture == -1.0 ? nullptr : DeviceTextureOf(texture));
        // Linked into the list before the replay, so from here on Clear frees it.
        recording->prev = m_tail;
        if (m_tail != nullptr) {
            m_tail->next = recording;
        } else {
            m_head = recording;
        }
        m_tail = recording;
        // Remembered and put back after the replay, so drawing this model while another recorder
        // is set does not detach that one.
        CGraphicsRecorder* outer = Prim3D_GetRecorder();
        Prim3D_SetRecorder(recording);
        bool tookColour = false;
        for (const ModelCommand& c : m_commands) {
            Replay(c, texture);
            tookColour = tookColour || TakesDrawingColour(c.kind);
        }
        // Tells later draws that the drawing colour has no effect on this recording, so they skip
        // Recolour.
        if (!tookColour) recording->recordedColour = RECORDER_NO_DRAWING_COLOUR;
        Prim3D_SetRecorder(outer);
    }
    // Runs with the outer recorder back in place. The offset is given only here and is not part of
    // the recording, so one recording serves every position.
    recording->Draw(x, y, z);
}

// ---------------------------------------------------------------- the table

int32_t C3DModel_Create() {
    // Takes the lowest free entry first: with models 0, 1 and 2 and 1 destroyed, the next create
    // returns 1 again.
    for (size_t i = 0; i < s_models.size(); ++i) {
        if (s_models[i] == nullptr) {
            s_models[i] = new C3DModel();
            return static_cast<int32_t>(i);
        }
    }
    if (s_models.size() == s_models.capacity()) s_models.reserve(s_models.size() + 16);
    s_models.push_back(new C3DModel());
    return static_cast<int32_t>(s_models.size() - 1);
}

// Null for a negative index, one past the end, and a destroyed model alike, so callers have one
// test to make.
C3DModel* Model_Get(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= s_models.size()) return nullptr;
    return s_models[static_cast<size_t>(index)];
}

bool Model_Destroy(int32_t index) {
    C3DModel* model = Model_Get(index);
    if (model == nullptr) return false;
    delete model;
    // The entry is emptied, not erased, because erasing would shift the ids of all later models. A
    // second destroy of the same id finds null and returns false.
    s_models[static_cast<size_t>(index)] = nullptr;
    return true;
}

// The number of entries, destroyed ones included; it is an upper bound for ids, not a count of
// living models.
int32_t Model_Count() { return static_cast<int32_t>(s_models.size()); }

void Model_FreeAll() {
    // Entries already destroyed are null, and deleting null does nothing. Ids start from 0 again
    // afterwards.
    for (C3DModel* model : s_models) delete model;
    s_models.clear();
    s_models.shrink_to_fit();
}

// ---------------------------------------------------------------- builtins

namespace {

#define MODEL_BUILTIN(name)                                                                                  \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

C3DModel* ModelArg(int32_t argc, const Value* args) { return Model_Get(RoundArg(RealArg(argc, args, 0))); }

// Appends a command of kind whose values are the arguments from 1 on; the
// integer fields are rounded, closed (field 8 of a cylinder or cone) is the flag.
void Append(int32_t kind, int32_t argc, const Value* args, int32_t values) {
    C3DModel* model = ModelArg(argc, args);
    // An unknown model id is passed over silently: no command and no error.
    if (model == nullptr) return;
    ModelCommand c{kind, {}};
    for (int32_t i = 0; i < values; ++i) {
        // Argument 0 is the model id, so field i comes from argument i + 1.
        double a = RealArg(argc, args, i + 1);
        // Must stand before the integer test, since field 8 is an integer field too. Merely
        // rounded, -1 would be stored as -1 and replay as closed; as a flag it is 0.
        if ((kind == MODEL_CYLINDER || kind == MODEL_CONE) && i == 8) {
            c.values[i].i = a >= 0.5 ? 1 : 0;
        } else if (Model_IsIntegerField(kind, i)) {
            c.values[i].i = RoundArg(a);
        } else {
            c.values[i].f = static_cast<float>(a);
        }
    }
    model->AddCommand(c);
}

MODEL_BUILTIN(F_D3DModelCreate) { SetReal(result, C3DModel_Create()); }
MODEL_BUILTIN(F_D3DModelDestroy) { Model_Destroy(RoundArg(RealArg(argc, args, 0))); }
MODEL_BUILTIN(F_D3DModelClear) {
    if (C3DModel* model = ModelArg(argc, args)) model->Clear();
}

// The result is -1 for unusable arguments, 0 if the file is not found, the model does not exist or
// the text is refused, and 1 on success.
MODEL_BUILTIN(F_D3DModelLoad) {
    SetReal(result, -1);
    if (argc < 2 || !args[0].IsReal() || TextOf(args[1]) == nullptr) return;
    const char* name = TextOf(args[1]);
    std::string path = LoadSave_FindGameFile(name);
    if (path.empty()) {
        SetReal(result, 0);
        DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        return;
    }
    C3DModel* model = ModelArg(argc, args);
    // A file that is no model leaves the model empty and says so.
    SetReal(result, model != nullptr && model->ReadFile(path.c_str()) ? 1 : 0);
}

// Answers like the load: -1 for unusable arguments, 0 if there is no such model or writing failed,
// 1 if it was written.
MODEL_BUILTIN(F_D3DModelSave) {
    SetReal(result, -1);
    if (argc < 2 || TextOf(args[1]) == nullptr) return;
    C3DModel* model = ModelArg(argc, args);
    SetReal(result, model != nullptr && model->WriteFile(TextOf(args[1])) ? 1 : 0);
}

MODEL_BUILTIN(F_D3DModelDraw) {
    C3DModel* model = ModelArg(argc, args);
    if (model == nullptr) return;
    model->Draw(static_cast<float>(RealArg(argc, args, 1)), static_cast<float>(RealArg(argc, args, 2)),
                static_cast<float>(RealArg(argc, args, 3)), TextureArg(argc, args, 4));
}

MODEL_BUILTIN(F_D3DModelPrimitiveBegin) {
    C3DModel* model = ModelArg(argc, args);
    if (model == nullptr) return;
    ModelCommand c{MODEL_PRIMITIVE_BEGIN, {}};
    // Does not go through Append, which would keep a fraction: the kind is no integer field, so it
    // is rounded first and then stored as a float.
    c.values[0].f = static_cast<float>(RoundArg(RealArg(argc, args, 1)));
    model->AddCommand(c);
}
// The last number is how many arguments after the model id are stored; an end stores none.
MODEL_BUILTIN(F_D3DModelPrimitiveEnd) { Append(MODEL_PRIMITIVE_END, argc, args, 0); }
MODEL_BUILTIN(F_D3DModelVertex) { Append(MODEL_VERTEX, argc, args, 3); }
MODEL_BUILTIN(F_D3DModelVertexColour) { Append(MODEL_VERTEX_COLOUR, argc, args, 5); }
MODEL_BUILTIN(F_D3DModelVertexTexture) { Append(MODEL_VERTEX_TEXTURE, argc, args, 5); }
MODEL_BUILTIN(F_D3DModelVertexTextureColour) { Append(MODEL_VERTEX_TEXTURE_COLOUR, argc, args, 7); }
MODEL_BUILTIN(F_D3DModelVertexNormal) { Append(MODEL_VERTEX_NORMAL, argc, args, 6); }
MODEL_BUILTIN(F_D3DModelVertexNormalColour) { Append(MODEL_VERTEX_NORMAL_COLOUR, argc, args, 8); }
MODEL_BUILTIN(F_D3DModelVertexNormalTexture) { Append(MODEL_VERTEX_NORMAL_TEXTURE, argc, args, 8); }
MODEL_BUILTIN(F_D3DModelVertexNormalTextureColour) { Append(MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, argc, args, 10); }
// Eight values: two corners and the two texture repeats. No texture is among them, as it is given
// when the model is drawn.
MODEL_BUILTIN(F_D3DModelBlock) { Append(MODEL_BLOCK, argc, args, 8); }
MODEL_BUILTIN(F_D3DModelCylinder) { Append(MODEL_CYLINDER, argc, args, 10); }
MODEL_BUILTIN(F_D3DModelCone) { Append(MODEL_CONE, argc, args, 10); }
MODEL_BUILTIN(F_D3DModelEllipsoid) { Append(MODEL_ELLIPSOID, argc, args, 9); }
MODEL_BUILTIN(F_D3DModelWall) { Append(MODEL_WALL, argc, args, 8); }
MODEL_BUILTIN(F_D3DModelFloor) { Append(MODEL_FLOOR, argc, args, 8); }

} // namespace

void Model_RegisterFunctions() {
    // For the handlers built on Append the count is its number of values plus one for the model
    // id: a block stores 8 and takes 9.
    static const BuiltinRow rows[] = {
        {"d3d_model_create", F_D3DModelCreate, 0},
        {"d3d_model_destroy", F_D3DModelDestroy, 1},
        {"d3d_model_clear", F_D3DModelClear, 1},
        {"d3d_model_load", F_D3DModelLoad, 2},
        {"d3d_model_save", F_D3DModelSave, 2},
        {"d3d_model_draw", F_D3DModelDraw, 5},
        {"d3d_model_primitive_begin", F_D3DModelPrimitiveBegin, 2},
        {"d3d_model_primitive_end", F_D3DModelPrimitiveEnd, 1},
        {"d3d_model_vertex", F_D3DModelVertex, 4},
        {"d3d_model_vertex_color", F_D3DModelVertexColour, 6},
        {"d3d_model_vertex_colour", F_D3DModelVertexColour, 6},
        {"d3d_model_vertex_texture", F_D3DModelVertexTexture, 6},
        {"d3d_model_vertex_texture_color", F_D3DModelVertexTextureColour, 8},
        {"d3d_model_vertex_texture_colour", F_D3DModelVertexTextureColour, 8},
        {"d3d_model_vertex_normal", F_D3DModelVertexNormal, 7},
        {"d3d_model_vertex_normal_color", F_D3DModelVertexNormalColour, 9},
        {"d3d_model_vertex_normal_texture", F_D3DModelVertexNormalTexture, 9},
        {"d3d_model_vertex_normal_texture_color", F_D3DModelVertexNormalTextureColour, 11},
        {"d3d_model_vertex_normal_texture_colour", F_D3DModelVertexNormalTextureColour, 11},
        {"d3d_model_block", F_D3DModelBlock, 9},
        {"d3d_model_cylinder", F_D3DModelCylinder, 11},
        {"d3d_model_cone", F_D3DModelCone, 11},
        {"d3d_model_ellipsoid", F_D3DModelEllipsoid, 10},
        {"d3d_model_wall", F_D3DModelWall, 9},
        {"d3d_model_floor", F_D3DModelFloor, 9},
    };
    Code_Function_AddRows(rows);
}
