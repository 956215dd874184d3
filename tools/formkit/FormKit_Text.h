// The text description of a container, as the formkit program reads it.
//
//   # a comment
//   gen8                      general settings; keys below, one a line
//     version 13
//     game_name "Vortane"
//     room_order 0 1 2
//   optn                      options; every word has the engine's default
//     new_audio 1
//     word 124 1              any word by its payload offset
//     constant "VersionMajor" "3"
//   scpt                      scripts, one a line, in index order
//     script "scr_move" 0     its code-entry index
//     script "scr_say" text "show_message(1)"
//     missing                 an empty entry
//   shdr                      shaders: name, GLSL vertex and fragment files
//     shader "sh_wave" "wave.vsh" "wave.fsh" "in_Position" "in_TextureCoord"
//                             (files beside the description), attribute names
//   chunk DAFL                a chunk of raw fields, in order
//     u32 7
//     string "text"
//
// Numbers are decimal or 0x hexadecimal and may be negative; texts stand in
// double quotes with \" \\ \n \t escapes.
#pragma once

#include <string>

class CFormBuilder;

// Adds what the description says to the builder; throws FormKitError with
// "NAME:LINE: message" on a line it cannot use.
void FormKit_ReadText(CFormBuilder& builder, const std::string& text, const std::string& name);
// The same, from a file.
void FormKit_ReadFile(CFormBuilder& builder, const std::string& path);
