// Writer of the shaders (SHDR): a list of {name, type, eight text offsets,
// attribute count, attribute names} records. The texts are, in order: GLSL
// ES vertex and fragment, GLSL vertex and fragment, HLSL9 vertex and
// fragment, and two unused; an empty text is written as 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFormBuilder;

constexpr int32_t FORM_SHADER_TEXTS = 8;
enum : int32_t { FORM_SHADER_GLSL_VERTEX = 2, FORM_SHADER_GLSL_FRAGMENT = 3 };

struct FormShader {
    bool present = true; // false: the list entry is 0
    std::string name;
    int32_t type = 1;
    std::string texts[FORM_SHADER_TEXTS];
    std::vector<std::string> attributes;
};

void FormKit_WriteSHDR(CFormBuilder& builder, const std::vector<FormShader>& shaders);
// A shader whose GLSL pair is read from two files; throws FormKitError when
// one cannot be read.
FormShader FormKit_ShaderFromFiles(const std::string& name, const std::string& vertexPath, const std::string& fragmentPath,
                                   const std::vector<std::string>& attributes);
