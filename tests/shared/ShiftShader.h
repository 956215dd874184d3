// A shader pair that draws each pixel from the one `shift` (a texture-
// coordinate distance) to its left: the surface-and-shader test and benchmark
// both draw through it.
#pragma once

inline const char* kShiftVertex = "#version 120\n"
                                  "attribute vec3 in_Position;\n"
                                  "attribute vec4 in_Colour;\n"
                                  "attribute vec2 in_TextureCoord;\n"
                                  "uniform mat4 kl_Matrices[5];\n"
                                  "varying vec2 v_uv;\n"
                                  "varying vec4 v_colour;\n"
                                  "void main() {\n"
                                  "    gl_Position = kl_Matrices[4] * vec4(in_Position, 1.0);\n"
                                  "    v_uv = in_TextureCoord;\n"
                                  "    v_colour = in_Colour;\n"
                                  "}\n";
inline const char* kShiftFragment = "#version 120\n"
                                    "uniform sampler2D kl_BaseTexture;\n"
                                    "uniform float shift;\n"
                                    "varying vec2 v_uv;\n"
                                    "varying vec4 v_colour;\n"
                                    "void main() { gl_FragColor = v_colour * texture2D(kl_BaseTexture, v_uv - vec2(shift, 0.0)); }\n";
