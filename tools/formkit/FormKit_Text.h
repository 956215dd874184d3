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
//   sond                      sounds: name and WAVE or Ogg file, embedded in AUDO
//     sound "snd_beep" "beep.wav" volume 0.5 pan 0 effects 0 preload 1 kind 101
//   fonts                     fonts rendered from TrueType files; before txtr and tpag,
//     font "fnt_a" "DejaVuSans.ttf" 16 first 32 last 127 bold italic face "DejaVu Sans"
//                             each font's page and entry follow txtr's and tpag's
//   chunk DAFL                a chunk of raw fields, in order
//     u32 7
//     string "text"
//
//   txtr / tpag               texture pages painted with rectangles, and their entries
//   sprt
//     sprite "spr_a" 16 16 0 0 1 bbox 0 0 15 15 mode 2 precise 1
//     mask "#." ".#"           a mask per frame, a text a row
//   bgnd
//     background "bg_a" 0
//   paths
//     path "pth_a" smooth closed precision 4
//     point 10 20 100
//   tmln
//     timeline "tl_a"
//     moment 30 code 5         moments' actions: code-entry indices or text
//   objt
//     object "obj_a" sprite "spr_a" depth -10 parent "obj_base" mask "spr_a" solid persistent invisible
//     event collision "obj_wall" code 3
//   rooms
//     room "rm_a" 640 480 0x000000 speed 60 persistent caption "A" code 2
//     view 0 0 0 320 240 0 0 320 240 "obj_a" border 32 32 speed -1 -1
//     layer 0 "bg_a" 0 0 tiled 1 1 speed 0 0
//     instance 64 64 "obj_a" code 4 scale 1 1 colour 0xFFFFFFFF rotation 0 order 0
//     tile 0 0 "bg_a" 0 0 16 16 1000
//     legend "#" object "obj_wall" tile "bg_a" 0 0 depth 1000 stretch both
//     map 16 16                a map: a legend character a cell
//     row "#..#"
//     row "####"
//
// Resources are referred to by name, given above the reference or in the
// same section (the room order of gen8 may name any room), or by index; both
// are checked. Placed instances and tiles take ids from 100001 and 10000001
// up, and the header's last ids are raised over them. Objects and rooms are
// written in the layout of gen8's version, which comes first.
//
// A new record kind is a section of its own: a keyword in ResourceSection,
// a line reader, its writer's call in Finish, and its names in AddName for
// the references to it.
//
// Files are named relative to the description's folder and may not leave it.
//
// Numbers are decimal or 0x hexadecimal and may be negative; texts stand in
// double quotes with \" \\ \n \t escapes.
#pragma once

#include <map>
#include <string>
#include <vector>

class CFormBuilder;

// Adds what the description says to the builder; throws FormKitError with
// "NAME:LINE: message" on a line it cannot use.
void FormKit_ReadText(CFormBuilder& builder, const std::string& text, const std::string& name);
// Resource names by kind ("object", "sprite", "background", ...) in index
// order, for a text that refers to resources its builder already holds.
using FormKitNames = std::map<std::string, std::vector<std::string>>;
// The same, the text's references also finding the names known.
void FormKit_ReadTextWithNames(CFormBuilder& builder, const std::string& text, const std::string& name,
                               const FormKitNames& known);
// The same, from a file.
void FormKit_ReadFile(CFormBuilder& builder, const std::string& path);
