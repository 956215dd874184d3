// The graphics builtin group ("Graphic.."): colours, blending, clearing,
// primitives, the user primitive, paths, text, the window and display,
// sprites, backgrounds, surfaces, textures and tiles.
#pragma once

// Registers the group's builtins in their fixed order.
void InitGraphicFunctions();

// The group's parts, registered by InitGraphicFunctions in this order after
// the drawing, text and window rows: sprite and background draws, surfaces
// (Surface_RegisterFunctions), textures, tiles.
void Image_RegisterDrawFunctions();
void Texture_RegisterGraphicFunctions();
void Tile_RegisterFunctions();
