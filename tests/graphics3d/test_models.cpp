// Models: the command list, the model file, and the recordings they are
// drawn from, over the recording device.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Graphics3DTestSupport.h"
#include "base/MemoryManager.h"
#include "graphics/GraphicsRecorder.h"
#include "graphics/Graphics_Matrix.h"
#include "io/LoadSave.h"
#include "shared/GameFiles.h"
#include "shared/SavedVariable.h"
#include "shared/TestFolder.h"
#include "support/Support_FileM.h"

using namespace d3dtest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Drives the model functions by name, as a game would, and checks the stored commands, the text
// they save to and the vertices that reach the recording device. SetUp builds a private game
// folder and save area for each test, and TearDown undoes this in reverse. Models are made through
// Call, while Model_Get gives the tests the C3DModel behind an index. The last tests follow
// drawing, where the commands become a recording per texture that later draws reuse and recolour.
class Models : public D3DFixture {
protected:
    void SetUp() override {
        D3DFixture::SetUp();
        // The game folder is the current and program folder; the save area lies beside it.
        root = fs::canonical(TestFolder("models")).string();
        game = root + "/game";
        fs::create_directories(game);
        // Set before GameFiles_Start, so that the save area is already redirected when the file
        // layer starts. The save tests then write below the test's root and not in the user's own
        // data folder.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // Must be read before the next line changes the folder, as TearDown returns to it.
        savedCwd = fs::current_path();
        fs::current_path(game);
        GameFiles_Start("Vortane", game + "\\", game + "/");
    }
    void TearDown() override {
        GameFiles_End();
        fs::current_path(savedCwd);
        D3DFixture::TearDown();
    }

    // Builds a string argument in a block from MEM_ALLOC. Only the characters are copied, so the
    // extra byte must come from the allocation as the terminating NUL. Nothing here frees the
    // block, which goes along with the Value.
    Value Text(const std::string& s) {
        char* block = static_cast<char*>(MEM_ALLOC(s.size() + 1, true));
        std::memcpy(block, s.c_str(), s.size());
        return Value{VALUE_STRING, block, 0};
    }
    double CallReal(const char* name, std::vector<Value> args) {
        Value r = CallValues(name, std::move(args));
        // The number is taken out before Value_Free, which may clear the value.
        double real = r.real;
        Value_Free(&r);
        return real;
    }
    // Returns the saved bytes unchanged, as the stream is binary and line breaks count in the
    // comparisons. A file that could not be opened gives an empty string.
    std::string SaveFile(const std::string& name) {
        std::ifstream in(LoadSave_SavePath(name.c_str()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Compares two models field by field, including the fields a command does not use, since those
    // are written to the file as well.
    static void ExpectSameCommands(const C3DModel& a, const C3DModel& b) {
        // Guards the indexing below. A failure leaves only this helper, and the calling test goes
        // on.
        ASSERT_EQ(a.Commands().size(), b.Commands().size());
        for (size_t i = 0; i < a.Commands().size(); ++i) {
            const ModelCommand &x = a.Commands()[i], &y = b.Commands()[i];
            EXPECT_EQ(x.kind, y.kind) << i;
            for (int32_t f = 0; f < MODEL_COMMAND_VALUES; ++f) {
                // A field holds either an integer or a float, depending on the command's kind, so
                // it has to be read through the matching member.
                if (Model_IsIntegerField(x.kind, f)) {
                    EXPECT_EQ(x.values[f].i, y.values[f].i) << i << "." << f;
                } else {
                    // The file keeps four decimals, so a value may come back off by half of the
                    // last one, 0.00005.
                    EXPECT_NEAR(x.values[f].f, y.values[f].f, 5e-5) << i << "." << f;
                }
            }
        }
    }
    // A model with one of each kind of command.
    int32_t Sample() {
        int32_t m = int32_t(Call("d3d_model_create", {}));
        Call("d3d_model_primitive_begin", {double(m), 5});
        Call("d3d_model_vertex", {double(m), 1.5, -2.25, 3});
        Call("d3d_model_vertex_colour", {double(m), 0, 0, 0, 0xFFFFFF, 0.5});
        Call("d3d_model_vertex_texture", {double(m), 1, 2, 3, 0.125, 0.75});
        Call("d3d_model_vertex_texture_colour", {double(m), 1, 2, 3, 0.5, 0.5, 0x123456, 1});
        Call("d3d_model_vertex_normal", {double(m), 1, 2, 3, 0, 0, -1});
        // The function table lists this function under the _color spelling alone, unlike its
        // neighbours.
        Call("d3d_model_vertex_normal_color", {double(m), 1, 2, 3, 0, 1, 0, 0x00FF00, 0.25});
        Call("d3d_model_vertex_normal_texture", {double(m), 1, 2, 3, 1, 0, 0, 0.5, 1});
        Call("d3d_model_vertex_normal_texture_colour", {double(m), 1, 2, 3, 1, 0, 0, 0.5, 1, 0xFF0000, 1});
        Call("d3d_model_primitive_end", {double(m)});
        Call("d3d_model_block", {double(m), 0, 0, 0, 10, 10, 10, 1, 1});
        Call("d3d_model_cylinder", {double(m), 0, 0, 0, 10, 10, 10, 2, 1, 1, 24});
        // The 7.6 steps are a deliberate fraction: the round trip test expects the stored count to
        // be 8.
        Call("d3d_model_cone", {double(m), 0, 0, 0, 10, 10, 10, 1, 1, 0, 7.6});
        Call("d3d_model_ellipsoid", {double(m), 0, 0, 0, 10, 10, 10, 1, 1, 12});
        Call("d3d_model_wall", {double(m), 0, 0, 0, 10, 0, 10, 1, 1});
        Call("d3d_model_floor", {double(m), 0, 0, 0, 10, 10, 0, 4, 4});
        return m;
    }

    std::string root, game;
    fs::path savedCwd;
    SavedVariable xdg{"XDG_DATA_HOME"};
};

TEST_F(Models, SaveAndLoadRoundTrip) {
    int32_t m = Sample();
    const C3DModel& saved = *Model_Get(m);
    // Ten commands from primitive begin to primitive end, then six shapes. That puts the cylinder
    // at index 11 and the cone at 12.
    ASSERT_EQ(saved.Commands().size(), 16u);
    EXPECT_EQ(saved.Commands()[11].values[8].i, 1);  // closed
    EXPECT_EQ(saved.Commands()[11].values[9].i, 24); // steps
    EXPECT_EQ(saved.Commands()[12].values[9].i, 8);  // steps rounded
    EXPECT_EQ(CallReal("d3d_model_save", {Real(m), Text("shapes.d3d")}), 1);
    std::string text = SaveFile("shapes.d3d");
    // The file opens with 100, the line ReadText insists on, followed by the number of commands.
    EXPECT_EQ(text.substr(0, 7), "100\n16\n");
    // Integer fields are written like floats, so closed and steps appear as 1.0000 and 24.0000.
    // Each value is padded to ten characters after a space.
    EXPECT_NE(text.find("\n11     0.0000     0.0000     0.0000    10.0000    10.0000    10.0000     2.0000     1.0000     1.0000    24.0000\n"),
              std::string::npos)
        << text;
    // White is 16777215, which a float still holds exactly. With its decimals it is wider than ten
    // characters and pushes the rest of the line along.
    EXPECT_NE(text.find("\n3     0.0000     0.0000     0.0000 16777215.0000     0.5000     0.0000"), std::string::npos) << text;

    int32_t copy = int32_t(Call("d3d_model_create", {}));
    EXPECT_EQ(CallReal("d3d_model_load", {Real(copy), Text("shapes.d3d")}), 1);
    ExpectSameCommands(saved, *Model_Get(copy));
    EXPECT_EQ(Model_Get(copy)->Commands()[11].values[8].i, 1);
    EXPECT_EQ(Model_Get(copy)->Commands()[11].values[9].i, 24);
    EXPECT_TRUE(errors.text.empty()) << errors.text;
}

TEST_F(Models, FilesAreReadLineByLine) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::vector<int32_t> kinds;
    } cases[] = {
        {"no final line break", "100\r\n2\r\n2 1 2 3\r\n10 1 2 3 4 5 6 1 1", true, {2, 10}},
        {"blank lines and NULs between", "100\n\n\n2\0\n2 1 2 3\n\r\n14 1 2 3 4 5 6 1 1\n"s, true, {2, 14}},
        {"more commands announced than there are", "100\n1000000000\n2 1 2 3\n", true, {2}},
        {"fewer announced than there are", "100\n1\n2 1 2 3\n2 4 5 6\n", true, {2}},
        {"no count", "100\n", true, {}},
        {"not a model", "101\n1\n2 1 2 3\n", false, {}},
        {"version with more on its line", "100 \n1\n2 1 2 3\n", false, {}},
        {"empty", "", false, {}},
    };
    // One model serves all the cases, so what one case leaves behind would show up in the next.
    C3DModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives ReadText something to remove. The refused texts expect no commands at all, so the
        // old ones must go even when it returns false.
        model.AddCommand(ModelCommand{MODEL_VERTEX, {}});
        EXPECT_EQ(model.ReadText(c.text.data(), int32_t(c.text.size())), c.ok);
        ASSERT_EQ(model.Commands().size(), c.kinds.size());
        // The sizes were asserted equal just above, so both indexes stay in range.
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(model.Commands()[i].kind, c.kinds[i]);
        // The announced count reserves nothing by itself.
        EXPECT_LE(model.Commands().capacity(), 16u);
    }
    // The last line is read whole; numbers a line lacks keep the line before's.
    std::string text = "100\n3\n10 1 2 3 4 5 6 7 8\n14 9\n3 1 2 3 16777215.0000 0.5";
    ASSERT_TRUE(model.ReadText(text.data(), int32_t(text.size())));
    ASSERT_EQ(model.Commands().size(), 3u);
    EXPECT_EQ(model.Commands()[0].values[7].f, 8.0f);
    EXPECT_EQ(model.Commands()[1].values[0].f, 9.0f);
    // The second line gives only the value 9, so field 5 still holds the 6 read from the line
    // before.
    EXPECT_EQ(model.Commands()[1].values[5].f, 6.0f);
    EXPECT_EQ(model.Commands()[2].values[3].i, 16777215);
    EXPECT_EQ(model.Commands()[2].values[4].f, 0.5f);
}

TEST_F(Models, LoadFindsFilesAndSaysWhatItCouldNot) {
    int32_t m = int32_t(Call("d3d_model_create", {}));
    EXPECT_EQ(CallReal("d3d_model_load", {Real(m), Text("missing.d3d")}), 0);
    // A missing file returns 0 and is reported on the console, whereas the wrongly typed arguments
    // below return -1.
    EXPECT_NE(console.text.find("d3d_model_load - unable to find file missing.d3d\n"), std::string::npos) << console.text;
    EXPECT_EQ(CallReal("d3d_model_load", {Text("0"), Text("missing.d3d")}), -1);
    EXPECT_EQ(CallReal("d3d_model_load", {Real(m), Real(3)}), -1);
    EXPECT_EQ(CallReal("d3d_model_save", {Real(m), Real(3)}), -1);
    // Only index 0 exists here, so m + 5 names no model. The call fails with 0, not -1, because
    // the arguments have the right types.
    EXPECT_EQ(CallReal("d3d_model_save", {Real(m + 5), Text("x.d3d")}), 0);
    // A name that climbs out of the save area is refused.
    EXPECT_EQ(CallReal("d3d_model_save", {Real(m), Text("../outside.d3d")}), 0);

    // Files that came with the game are read from the program folder.
    std::ofstream(game + "/shipped.d3d") << "100\n1\n2 1 2 3\n";
    EXPECT_EQ(CallReal("d3d_model_load", {Real(m), Text("shipped.d3d")}), 1);
    EXPECT_EQ(Model_Get(m)->Commands().size(), 1u);
    // A file that is no model empties the model and is not taken for one.
    std::ofstream(game + "/notes.txt") << "hello\n";
    EXPECT_EQ(CallReal("d3d_model_load", {Real(m), Text("notes.txt")}), 0);
    EXPECT_TRUE(Model_Get(m)->Commands().empty());
}

TEST_F(Models, TheTableReusesEmptySlotsAndIgnoresOthers) {
    EXPECT_EQ(Call("d3d_model_create", {}), 0);
    EXPECT_EQ(Call("d3d_model_create", {}), 1);
    EXPECT_EQ(Call("d3d_model_create", {}), 2);
    Call("d3d_model_destroy", {1});
    EXPECT_EQ(Model_Get(1), nullptr);
    // The freed slot, a negative index and one past the end: each call has to pass over them
    // without touching the table.
    for (double bad : {1.0, -1.0, 3.0}) {
        Call("d3d_model_vertex", {bad, 1, 2, 3});
        Call("d3d_model_draw", {bad, 0, 0, 0, -1});
        Call("d3d_model_clear", {bad});
        Call("d3d_model_destroy", {bad});
    }
    EXPECT_EQ(Call("d3d_model_create", {}), 1);
    // Still three, as the new model took the freed slot 1 and no fourth was added.
    EXPECT_EQ(Model_Count(), 3);
    Call("d3d_model_vertex", {2.4, 1, 2, 3}); // the index rounded
    EXPECT_EQ(Model_Get(2)->Commands().size(), 1u);
    Call("d3d_model_clear", {2});
    EXPECT_TRUE(Model_Get(2)->Commands().empty());
}

TEST_F(Models, RecordingsRecolourWhatTookTheDrawingColour) {
    int32_t m = int32_t(Call("d3d_model_create", {}));
    Call("d3d_model_block", {double(m), 0, 0, 0, 1, 1, 1, 1, 1});
    Call("d3d_model_primitive_begin", {double(m), PR_TRIANGLELIST});
    for (int i = 0; i < 3; ++i) Call("d3d_model_vertex_colour", {double(m), double(i), 0, 0, 0x00FF00, 1});
    Call("d3d_model_primitive_end", {double(m)});

    // Colours are given with red in the lowest byte, so 0x0000FF is red and arrives at the device
    // as 0xFFFF0000.
    Draw_SetColour(0x0000FF);
    Call("d3d_model_draw", {double(m), 5, 6, 7, -1});
    auto first = Drawn3D();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, uint32_t{D3DPT_TRIANGLELIST});
    // The block's 36 vertices and the 3 of the list are both triangles, so they share one draw.
    // The explicitly coloured ones begin at index 36.
    ASSERT_EQ(first[0].v.size(), 39u);
    EXPECT_EQ(first[0].v[0].colour, 0xFFFF0000u);
    // Green with the lowest bit of red set, the mark of a vertex that brought its own colour.
    // Drawing colour vertices have the lowest bit of blue cleared instead, which is how
    // recolouring can tell them apart.
    EXPECT_EQ(first[0].v[36].colour, 0xFF01FF00u);
    // Drawn moved by (x, y, z), and the world put back afterwards.
    const D3DMATRIX& world = Device()->State().world;
    EXPECT_EQ(world.m[3][0], 0.0f);
    bool moved = false;
    for (const D3D9Call& c : Device()->Calls()) {
        // The arguments are the transform's kind and then the 16 matrix values. Value 12 is
        // m[3][0], the x translation, which equals the 5 passed to the draw.
        if (c.name == "SetTransform" && c.args[0] == D3DTS_WORLD && D3D9_BitsFloat(uint32_t(c.args[1 + 12])) == 5.0f) moved = true;
    }
    EXPECT_TRUE(moved);

    Draw_SetColour(0xFFFFFF);
    Call("d3d_model_draw", {double(m), 0, 0, 0, -1});
    auto second = Drawn3D();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].v[0].colour, 0xFFFFFFFEu);
    EXPECT_EQ(second[0].v[36].colour, 0xFF01FF00u);
    // The new colour went into the existing recording, and no second one was made.
    EXPECT_EQ(Model_Get(m)->RecordingCount(), 1);

    // Appending after the first draw keeps the old recording for that texture.
    Call("d3d_model_vertex", {double(m), 0, 0, 0});
    Call("d3d_model_draw", {double(m), 0, 0, 0, -1});
    EXPECT_EQ(Drawn3D()[0].v.size(), 39u);
    // Another texture, another recording.
    Call("d3d_model_draw", {double(m), 0, 0, 0, double(Page())});
    EXPECT_EQ(Model_Get(m)->RecordingCount(), 2);
}

TEST_F(Models, ExplicitlyColouredModelsNeverRecolour) {
    int32_t m = int32_t(Call("d3d_model_create", {}));
    Call("d3d_model_primitive_begin", {double(m), PR_LINESTRIP});
    for (int i = 0; i < 3; ++i) Call("d3d_model_vertex_colour", {double(m), double(i), 0, 0, 0x0000FF, 1});
    Call("d3d_model_primitive_end", {double(m)});
    Call("d3d_model_draw", {double(m), 0, 0, 0, -1});
    const CGraphicsRecorder* r = Model_Get(m)->FirstRecording();
    ASSERT_NE(r, nullptr);
    // No vertex took the drawing colour, so the recording names none and a later change of colour
    // has nothing to replace.
    EXPECT_EQ(r->recordedColour, RECORDER_NO_DRAWING_COLOUR);
    EXPECT_EQ(r->lines.count, 4); // the strip taken apart into two pairs
    auto lines = Drawn3D();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, uint32_t{D3DPT_LINELIST});
    Draw_SetColour(0x00FF00);
    Call("d3d_model_draw", {double(m), 0, 0, 0, -1});
    EXPECT_EQ(Drawn3D()[0].v[0].colour, 0xFFFF0000u); // red, its lowest bit set
}

TEST_F(Models, StripsAndFansAreTakenApartIntoTriangles) {
    // Used directly, without a model or a texture, to see the arrays that primitives are sorted
    // into.
    CGraphicsRecorder r(0, -1, nullptr);
    Vertex3D v[5] = {};
    for (int i = 0; i < 5; ++i) v[i].x = float(i);
    r.AddPrimitive(PR_TRIANGLESTRIP, 5, v);
    r.AddPrimitive(PR_TRIANGLEFAN, 4, v);
    r.AddPrimitive(PR_TRIANGLESTRIP, 2, v); // too short: nothing
    r.AddPrimitive(PR_LINESTRIP, 1, v);
    r.AddPrimitive(7, 2, v);                // any other kind: points
    // The strip gives 0 1 2, 3 2 1 and 2 3 4, its middle triangle reversed to keep the winding.
    // The fan adds 0 1 2 and 0 2 3, which makes 15 vertices.
    const float want[] = {0, 1, 2, 3, 2, 1, 2, 3, 4, 0, 1, 2, 0, 2, 3};
    ASSERT_EQ(r.triangles.count, 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(r.triangles.data[i].x, want[i]) << i;
    EXPECT_EQ(r.lines.count, 0);
    EXPECT_EQ(r.points.count, 2);
    EXPECT_GE(r.triangles.capacity, 15);
}

} // namespace
