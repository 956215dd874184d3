// The shader writer and the text description's shdr section.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKitTextErrors.h"
#include "FormKit_Shaders.h"
#include "FormKit_Text.h"
#include "shared/TestFolder.h"
#include "runner/Runner_Wad.h"

namespace {

namespace fs = std::filesystem;

fs::path TempFolder() {
    fs::path folder = TestFolder("formkit-shaders");
    return folder;
}

// Binary mode keeps the newlines as given. The temporary stream closes at the end of the
// statement, so the file is complete before anything reads it.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Builds a form from text and reads it back through the wad reader, checking the record at its
// byte offsets instead of comparing it with a second writer.
TEST(FormKitShaders, TheTextSectionReadsTheGlslPairFromFilesBesideIt) {
    fs::path folder = TempFolder();
    WriteFile(folder / "shift.vsh", "void main() { gl_Position = vec4(0.0); }\n");
    WriteFile(folder / "shift.fsh", "uniform float amount;\nvoid main() { gl_FragColor = vec4(amount); }\n");
    CFormBuilder b;
    FormKit_ReadText(b, "shdr\n  shader \"sh_shift\" \"shift.vsh\" \"shift.fsh\" \"in_Position\" \"in_TextureCoord\"\n",
                     (folder / "game.txt").string());
    std::vector<uint8_t> bytes = b.Build();
    // The view points into bytes, which must therefore outlive the reader and each text taken from
    // it.
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    CWadReader r(view);
    std::vector<uint32_t> records;
    ASSERT_TRUE(r.List(b.PayloadOffset("SHDR"), &records));
    ASSERT_EQ(records.size(), 1u);
    uint32_t at = records[0];
    const char* text = nullptr;
    ASSERT_TRUE(r.String(at, &text));
    EXPECT_STREQ(text, "sh_shift");
    uint32_t type = 0, count = 0;
    ASSERT_TRUE(r.U32(at + 4, &type));
    EXPECT_EQ(type, 1u);
    // Eight text slots follow the type. Only the third and fourth hold the GLSL pair; the two
    // before are null by hand and the four after by default initialisation.
    const char* expected[8] = {nullptr, nullptr, "void main() { gl_Position = vec4(0.0); }\n",
                               "uniform float amount;\nvoid main() { gl_FragColor = vec4(amount); }\n"};
    for (uint32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(r.String(at + 8 + 4 * i, &text));
        // An absent text is still a successful read, one that yields a null pointer and not an
        // empty string.
        if (expected[i] == nullptr) {
            EXPECT_EQ(text, nullptr) << "text " << i;
        } else {
            EXPECT_STREQ(text, expected[i]) << "text " << i;
        }
    }
    // The attribute count follows the eight 4-byte slots: 8 + 4 * 8 = 40.
    ASSERT_TRUE(r.U32(at + 40, &count));
    ASSERT_EQ(count, 2u);
    // Attribute names start at 44, so 48 is the second one.
    ASSERT_TRUE(r.String(at + 48, &text));
    EXPECT_STREQ(text, "in_TextureCoord");
}

// The vertex file exists, so the case with none.fsh can only fail on its fragment file. A missing
// file is reported with its full path, the other mistakes by the rule they break.
TEST(FormKitShaders, BadShaderLinesNameTheirLine) {
    fs::path folder = TempFolder();
    WriteFile(folder / "v.vsh", "void main() {}\n");
    std::string name = (folder / "d.txt").string();
    ExpectTextErrors(name, {
        {"shdr\n  shader \"a\" \"v.vsh\"\n", ":2: a shader takes a name, its vertex and fragment files and its attribute names"},
        {"shdr\n  shader \"a\" v.vsh \"v.vsh\"\n", ":2: a shader's name, files and attributes stand in double quotes"},
        {"shdr\n  shader \"a\" \"v.vsh\" \"none.fsh\"\n", ":2: cannot read shader text " + (folder / "none.fsh").string()},
        {"shdr\n  program \"a\"\n", ":2: unknown shdr key \"program\""},
        {"shdr\nshdr\n", ":2: a second shdr section"},
    });
}

} // namespace
