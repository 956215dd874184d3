// The engine's builtins and builtin variables the game's code calls, each
// with the argument count it is written against (checked when the game is
// bound), declared once for all of the game's code.
#pragma once

#include "gamekit/GameKit.h"

// Values the game passes to builtins by name.
constexpr double kWhite = 16777215;
constexpr double kTyReal = 0, kTyString = 1, kDllCdecl = 0;
constexpr int32_t kKeyAlt = 18, kKeyCtrl = 17, kKeyShift = 16;

KIT_VARIABLE(score);
KIT_VARIABLE(room);
KIT_VARIABLE(working_directory);
KIT_VARIABLE(view_xview);
KIT_VARIABLE(view_yview);
KIT_VARIABLE(view_wview);
KIT_VARIABLE(view_hview);
KIT_VARIABLE(view_surface_id);

KIT_BUILTIN_REAL(abs, 1);
KIT_BUILTIN_REAL(audio_play_sound, 3);
KIT_BUILTIN_REAL(audio_stop_all, 0);
KIT_BUILTIN_REAL(draw_enable_alphablend, 1);
KIT_BUILTIN_REAL(draw_set_colour, 1);
KIT_BUILTIN_REAL(draw_sprite_ext, 9);
KIT_BUILTIN_REAL(draw_surface, 3);
KIT_BUILTIN_REAL(ds_list_create, 0);
KIT_BUILTIN_REAL(ds_map_create, 0);
KIT_BUILTIN_TEXT(environment_get_variable, 1);
KIT_BUILTIN_REAL(event_user, 1);
KIT_BUILTIN_REAL(external_call, FUNCTION_ARGS_ANY);
KIT_BUILTIN_REAL(external_define, FUNCTION_ARGS_ANY);
KIT_BUILTIN_REAL(file_exists, 1);
KIT_BUILTIN_REAL(font_add_sprite_ext, 4);
KIT_BUILTIN_REAL(game_end, 0);
KIT_BUILTIN_REAL(instance_create, 3);
KIT_BUILTIN_REAL(instance_destroy, 0);
KIT_BUILTIN_REAL(instance_exists, 1);
KIT_BUILTIN_REAL(keyboard_check, 1);
KIT_BUILTIN_REAL(keyboard_key_release, 1);
KIT_BUILTIN_REAL(keyboard_set_map, 2);
KIT_BUILTIN_REAL(random, 1);
KIT_BUILTIN_REAL(real, 1);
KIT_BUILTIN_REAL(room_goto, 1);
KIT_BUILTIN_REAL(round, 1);
KIT_BUILTIN_REAL(shader_get_uniform, 2);
KIT_BUILTIN_REAL(shader_reset, 0);
KIT_BUILTIN_REAL(shader_set, 1);
KIT_BUILTIN_REAL(shader_set_uniform_f, FUNCTION_ARGS_ANY);
KIT_BUILTIN_REAL(show_message, 1);
KIT_BUILTIN_TEXT(string, 1);
KIT_BUILTIN_TEXT(string_char_at, 2);
KIT_BUILTIN_TEXT(string_copy, 3);
KIT_BUILTIN_REAL(string_count, 2);
KIT_BUILTIN_TEXT(string_delete, 3);
KIT_BUILTIN_TEXT(string_insert, 3);
KIT_BUILTIN_REAL(string_length, 1);
KIT_BUILTIN_REAL(string_pos, 2);
KIT_BUILTIN_REAL(string_width, 1);
KIT_BUILTIN_REAL(surface_create, 2);
KIT_BUILTIN_REAL(surface_exists, 1);
KIT_BUILTIN_REAL(surface_free, 1);
KIT_BUILTIN_REAL(window_get_fullscreen, 0);
KIT_BUILTIN_REAL(window_set_fullscreen, 1);
KIT_BUILTIN_REAL(window_set_rectangle, 4);
KIT_BUILTIN_REAL(window_set_size, 2);
KIT_BUILTIN_REAL(display_get_width, 0);
KIT_BUILTIN_REAL(display_get_height, 0);
KIT_BUILTIN_REAL(display_set_gui_size, 2);

// the title screen, the save note and the save-slot file
KIT_BUILTIN_TEXT(base64_decode, 1);
KIT_BUILTIN_TEXT(base64_encode, 1);
KIT_BUILTIN_REAL(draw_set_font, 1);
KIT_BUILTIN_REAL(draw_set_halign, 1);
KIT_BUILTIN_REAL(draw_set_valign, 1);
KIT_BUILTIN_REAL(draw_text_color, 8);
KIT_BUILTIN_REAL(ds_list_clear, 1);
KIT_BUILTIN_REAL(ds_list_destroy, 1);
KIT_BUILTIN_REAL(ds_list_read, 2);
KIT_BUILTIN_TEXT(ds_list_write, 1);
KIT_BUILTIN_REAL(ds_map_clear, 1);
KIT_BUILTIN_REAL(ds_map_destroy, 1);
KIT_BUILTIN_REAL(ds_map_exists, 2);
KIT_BUILTIN_REAL(ds_map_read, 2);
KIT_BUILTIN_TEXT(ds_map_write, 1);
KIT_BUILTIN_REAL(make_colour_rgb, 3);
KIT_BUILTIN_TEXT(string_lower, 1);
KIT_BUILTIN_TEXT(string_upper, 1);

// The level camera, the music player and the checkpoint.
KIT_VARIABLE(background_x);
KIT_VARIABLE(view_object);
KIT_BUILTIN_REAL(audio_is_playing, 1);
KIT_BUILTIN_REAL(audio_stop_sound, 1);
KIT_BUILTIN_REAL(instance_activate_region, 5);
KIT_BUILTIN_REAL(instance_deactivate_object, 1);
KIT_BUILTIN_REAL(instance_number, 1);
KIT_BUILTIN_REAL(keyboard_key_press, 1);
constexpr int32_t kKeyEnter = 13;

// the logo and the opening crawl
KIT_BUILTIN_REAL(draw_sprite, 4);
KIT_BUILTIN_REAL(draw_text, 3);
KIT_BUILTIN_REAL(ds_map_add, 3);

// the pause menu
constexpr double kNoone = -4;
constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
KIT_BUILTIN_REAL(background_create_from_surface, 7);
KIT_BUILTIN_REAL(background_delete, 1);
KIT_BUILTIN_REAL(background_exists, 1);
KIT_BUILTIN_REAL(cos, 1);
KIT_BUILTIN_REAL(draw_background, 3);
KIT_BUILTIN_REAL(ds_list_delete, 2);
KIT_BUILTIN_REAL(ds_list_find_value, 2);
KIT_BUILTIN_REAL(ds_list_size, 1);
KIT_BUILTIN_REAL(effect_clear, 0);
KIT_BUILTIN_REAL(instance_activate_all, 0);
KIT_BUILTIN_REAL(instance_activate_object, 1);
KIT_BUILTIN_REAL(instance_deactivate_all, 1);
KIT_BUILTIN_REAL(io_clear, 0);
KIT_BUILTIN_REAL(sin, 1);

// the world map
KIT_VARIABLE(room_width);
KIT_VARIABLE(room_height);
KIT_BUILTIN_REAL(draw_sprite_tiled, 4);
KIT_BUILTIN_REAL(ds_map_find_value, 2);
KIT_BUILTIN_REAL(ds_map_replace, 3);
KIT_BUILTIN_REAL(keyboard_check_pressed, 1);
KIT_BUILTIN_REAL(place_meeting, 3);

// The hero, the ground pieces and the slopes.
KIT_BUILTIN_REAL(collision_line, 7);
KIT_BUILTIN_REAL(collision_point, 5);
KIT_BUILTIN_REAL(collision_rectangle, 7);
KIT_BUILTIN_REAL(path_start, 4);
KIT_BUILTIN_REAL(keyboard_check_released, 1);

// the pipe mouths and the pipe traveller
KIT_BUILTIN_REAL(move_snap, 2);
// the doors, the room warps and arrival points, the door traveller
KIT_BUILTIN_TEXT(choose, FUNCTION_ARGS_ANY);
KIT_BUILTIN_REAL(motion_set, 2);
KIT_BUILTIN_REAL(position_meeting, 3);
KIT_BUILTIN_REAL(room_next, 1);
KIT_BUILTIN_REAL(show_debug_message, 1);
// the enemies' parents and bodies and the walking wumpet
KIT_VARIABLE(sprite_width);
// the coins, the moving pick-ups and the level prize
KIT_BUILTIN_REAL(ds_list_insert, 3);
// the save slot's checks
KIT_BUILTIN_REAL(ds_map_size, 1);
KIT_BUILTIN_TEXT(ds_map_find_first, 1);
KIT_BUILTIN_TEXT(ds_map_find_next, 2);
// the message box and the cut-scenes
KIT_VARIABLE(background_index);
KIT_BUILTIN_REAL(string_height, 1);
// the darkness overlay, the gems and the background animator
KIT_BUILTIN_REAL(array_length_1d, 1);
KIT_BUILTIN_REAL(draw_clear, 1);
KIT_BUILTIN_REAL(draw_set_blend_mode, 1);
KIT_BUILTIN_REAL(place_snapped, 2);
KIT_BUILTIN_REAL(surface_reset_target, 0);
KIT_BUILTIN_REAL(surface_set_target, 1);
// the water and the wall run
KIT_BUILTIN_REAL(draw_sprite_part_ext, 12);
KIT_BUILTIN_REAL(draw_surface_part, 7);
// the tongue's catch
KIT_VARIABLE(sprite_height);
// the gift banner
KIT_BUILTIN_REAL(sprite_exists, 1);
// the villagers, the shop, the card game and the exchange folder
KIT_BUILTIN_REAL(ds_list_add, 2);
KIT_BUILTIN_REAL(ds_list_shuffle, 1);
KIT_BUILTIN_REAL(move_towards_point, 3);
KIT_BUILTIN_TEXT(string_format, 3);
KIT_BUILTIN_TEXT(string_replace_all, 3);
KIT_BUILTIN_REAL(point_direction, 4);
KIT_BUILTIN_REAL(irandom, 1);
KIT_BUILTIN_TEXT(sha1_string_unicode, 1);
