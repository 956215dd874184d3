/*
 * Writes the SHDR chunk and builds a shader description from two GLSL files. The file texts are
 * read whole into a FormShader, which the writer then stores with its name, type and attribute
 * names.
 */
#include "FormKit_Shaders.h"

#include <fstream>
#include <sstream>

#include "FormKit.h"

namespace {

// Binary mode keeps the file's line ends as they are. A file that cannot be opened throws, while
// an empty one gives an empty text.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormKitError("cannot read shader text " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void FormKit_WriteSHDR(CFormBuilder& builder, const std::vector<FormShader>& shaders) {
    CFormChunk& c = builder.Chunk("SHDR");
    if (c.Here() != 0) throw FormKitError("SHDR is written twice");
    std::vector<FormLabel> records(shaders.size());
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (shaders[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < shaders.size(); ++i) {
        const FormShader& s = shaders[i];
        if (!s.present) continue;
        c.Place(records[i]);
        c.String(s.name);
        c.I32(s.type);
        for (const std::string& text : s.texts) {
            // A slot without text is stored as 0 in place of an offset, so the later texts keep
            // their positions.
            if (text.empty()) {
                c.U32(0);
            } else {
                c.String(text);
            }
        }
        c.U32(static_cast<uint32_t>(s.attributes.size()));
        for (const std::string& a : s.attributes) c.String(a);
    }
}

FormShader FormKit_ShaderFromFiles(const std::string& name, const std::string& vertexPath, const std::string& fragmentPath,
                                   const std::vector<std::string>& attributes) {
    FormShader s;
    s.name = name;
    // Only these two slots are filled; the type and any other texts keep their defaults.
    s.texts[FORM_SHADER_GLSL_VERTEX] = ReadWhole(vertexPath);
    s.texts[FORM_SHADER_GLSL_FRAGMENT] = ReadWhole(fragmentPath);
    s.attributes = attributes;
    return s;
}
