// Placeholder art and sound made from the manifest alone: each resource's
// colour comes from its name, so the same name always looks the same, and
// nothing is taken from anywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

// An image: 0xAARRGGBB, row-major.
struct ArtImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A clear image of the size, every pixel transparent black.
ArtImage Art_Clear(int32_t width, int32_t height);

// The colour (RRGGBB) shaded by f, opaque; and a pixel set when it lies
// inside the image.
uint32_t Art_Shade(uint32_t rgb, double f);
// A small fixed noise of a pixel, 0 to 255: the same for the same seed.
uint32_t Art_Noise(int32_t x, int32_t y, uint32_t seed);
void Art_Put(ArtImage& img, int32_t x, int32_t y, uint32_t argb);
// Whether the pixel lies inside the image and is not clear.
bool Art_Opaque(const ArtImage& img, int32_t x, int32_t y);
// A line of the colour round every shape painted so far, in the clear
// pixels beside it.
void Art_Outline(ArtImage& img, uint32_t argb);

// One tile of ground (size x size at left, top) whose surface in column x
// lies surface(x) rows down: every pixel from the surface on is colour(x, y,
// below), x and y inside the tile and below the rows under the surface.
template <class Surface, class Colour>
void Art_GroundTile(ArtImage& img, int32_t left, int32_t top, int32_t size, Surface surface, Colour colour) {
    for (int32_t x = 0; x < size; ++x) {
        const int32_t s = surface(x);
        for (int32_t y = s < 0 ? 0 : s; y < size; ++y) Art_Put(img, left + x, top + y, colour(x, y, y - s));
    }
}

// The pictures' palette by letter ('k' outline, 'w' white, 'r'/'R' red light
// and dark, 'g'/'G' green, 'b'/'B' blue, 'y'/'Y' yellow, 'p'/'P' purple, 'o'
// orange, 'n'/'N' brown, 's'/'S' steel, 'e' cream, 'c' pale blue, 'l' glint,
// 'm' pink); any other letter is clear. Rows of such letters are painted at
// (left, top); a row shorter than the picture leaves the rest clear.
uint32_t Art_Ink(char c);
void Art_Paint(ArtImage& img, int32_t left, int32_t top, const char* const* rows, int32_t count);

// A colour of the name's own: bright enough to read on black.
uint32_t Art_NameColour(const std::string& name);

// The sprite's frames: its shape (shape=, a box by default) filled with its
// colour, shaded top to bottom and outlined; each frame's hue is turned a
// little and a light bar marks the frame's number, so frames differ.
// A sprite font's frames (glyphs=) are its characters, white, drawn from the
// TrueType file glyphFont at the largest size that fits a frame; without a
// file they are the characters' patterns of Art_Font. With mirror= each odd
// frame is the frame before it turned left to right.
std::vector<ArtImage> Art_SpriteFrames(const ManifestSprite& sprite, const std::string& glyphFont = "");
// The columns [left, right) of a proportional sprite font's frame that its
// page entry keeps (the other sprites' entries keep them all). A
// proportional font advances a glyph by its entry's width plus the
// font's separation, and the menu font's separation is -1: so the entry
// holds the glyph's ink and the two columns after it (as far as the frame
// reaches), which leaves one clear column between letters. A frame without
// ink is kept whole.
void Art_GlyphColumns(const ArtImage& frame, int32_t& left, int32_t& right);
// The painters that claim the sprite ("font", "hero", "map", ... "figure"
// for the figure words of the box painter, "mask" among them, and a flat
// colour): none means the fallback box of the name's hue draws it.
std::vector<std::string> Art_SpritePainters(const ManifestSprite& sprite);

// A background as the painter of its shape draws it; a coloured one without
// a shape is a night sky of its colour with its title, or tiles of its
// colour. With no painter, the fallback: a field of the name's hue with a
// diagonal grid, or tiles of that hue.
ArtImage Art_Background(const ManifestBackground& background);
// The painters that claim the background; none means the fallback draws it.
std::vector<std::string> Art_BackgroundPainters(const ManifestBackground& background);

// The manifest's art faults, one line each: a sprite or background two
// painters claim, a background no painter draws, and a sprite no painter
// draws that a player sees (any sprite but those only used as masks or as
// the sprites of objects that are invisible or draw themselves), or that
// is a mask (shape=mask) and seen.
void Art_CheckPainters(const Manifest& manifest, std::vector<std::string>& errors);

// A font's glyph page: a cell a character, each glyph a pattern of the
// character's code drawn white with full alpha.
struct ArtGlyph {
    uint16_t character;
    int32_t x, y, width, height;
};
struct ArtFont {
    ArtImage page;
    std::vector<ArtGlyph> glyphs;
};
ArtFont Art_Font(const ManifestFont& font);

// A sound effect as a RIFF WAVE file, 16-bit mono, synthesised from its
// name's recipe (Manifest_SoundArt.cpp), as long as the record asks or its
// recipe is. Music has no file here (empty): it is streamed from the Ogg
// file its score is played into at build time.
std::vector<uint8_t> Art_Sound(const ManifestSound& sound);
// Whether an effect of this name has a recipe of its own, not a plain blip.
bool Art_HasSoundRecipe(const std::string& name);

// The world map's pictures (Manifest_MapArt.cpp): the sprites of the shapes
// balloon, mappanel, tree, snowtree, waves and lightrock, and the terrain
// tile set of the background shape worldland. False for any other shape.
bool Art_MapSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);
bool Art_MapBackground(const ManifestBackground& background, ArtImage& image);
// The tile lines ("  tile X Y ...") that lay the snow's ragged edge over
// every grass cell of a room's map that borders snow, a step above the
// map's own tiles; "" for a room whose map does not draw bg_worldland.
std::string Art_SnowEdgeTiles(const std::string& roomText);

// The snowy country's level pictures (Manifest_LevelArt.cpp): the tile set
// of the shape frostland (snowy ground, slopes, ice ledges, pipes, houses
// and the shop's inside) and the backdrops of the shapes snowhills,
// snowmountain and frostsky (the stars alone). False for any other shape.
bool Art_LevelBackground(const ManifestBackground& background, ArtImage& image);
// The snowy town's tile set itself, as the shape frostland draws it.
ArtImage Art_FrostLandTiles();
// ... and the balloon lift's sprites of the shapes basket (a wicker basket
// whose top rim hangs 8 rows below the sprite's top, where its origin
// lies) and envelope (the striped envelope with its ropes down to the
// basket). False for any other shape.
bool Art_LevelSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The frozen levels' pictures (Manifest_IceArt.cpp): the backgrounds of the
// shapes icelevel (the ground tile set under snow: slopes, ledges, pipes,
// ice blocks) and icecave (a cave of blue rock and glinting ice). False for
// any other shape.
bool Art_IceBackground(const ManifestBackground& background, ArtImage& image);
// The frozen levels' ground tile set itself, as the shape icelevel draws it.
ArtImage Art_IceLevelTiles();

// The colour caves' pictures (Manifest_SpectralArt.cpp): the backgrounds of
// the shapes prismlevel (the ice tile set's layout in violet rock under a
// spectrum glow) and prismcave (dark rock with red, green and blue
// crystals). False for any other shape.
bool Art_SpectralBackground(const ManifestBackground& background, ArtImage& image);

// The pipe network's tile set (Manifest_KaleidoArt.cpp): the background of
// the shape kaleidolevel (the frozen set's layout in teal rock with brass
// pipes, and pipes lying down with their junction boxes). False for any
// other shape.
bool Art_KaleidoBackground(const ManifestBackground& background, ArtImage& image);
// The second town's pictures (Manifest_BurgArt.cpp): the background of the
// shape burgland (the snowy town's tile set in grass and violet roofs, with
// a row of pipes lying on their side). False for any other shape.
bool Art_BurgBackground(const ManifestBackground& background, ArtImage& image);

// The open skies (Manifest_SkyArt.cpp): the backgrounds of the shapes
// nightsky-0, -1 and -2 (a starry night with the vortane lights' ribbons,
// three phases that tile across and shimmer in turn), mountains (far snowy
// peaks under a red dusk) and whitepalace (the white palace on its hill,
// its spires in the top 240 rows, its gate and the hill in the bottom 240).
// False for any other shape.
bool Art_SkyBackground(const ManifestBackground& background, ArtImage& image);

// The water caves' ground (Manifest_WaveArt.cpp): the background of the shape
// wavelevel, the ice tile set's layout in teal stone under a crest of foam.
// False for any other shape.
bool Art_WaveBackground(const ManifestBackground& background, ArtImage& image);

// The starlit plains' pictures (Manifest_PlainsArt.cpp): the backgrounds of
// the shapes plainslevel (the grassy ground tile set: slopes, cloud ledges,
// pipes, stone blocks) and plainsnight (green hills under the stars). False
// for any other shape.
bool Art_PlainsBackground(const ManifestBackground& background, ArtImage& image);

// The shrines' pictures (Manifest_ShrineArt.cpp): the backgrounds of the
// shapes shrinelevel (the ground tile set of cut blue stone: slopes, slabs,
// standing, hanging and lying pipes, wall blocks) and shrinehall (a hall of
// pillars), emeraldlevel and emeraldhall, the same in green stone,
// rubylevel and rubyhall in deep red stone, and palacelevel and palacehall,
// in white marble and gold. False for any other shape.
bool Art_ShrineBackground(const ManifestBackground& background, ArtImage& image);

// The ruins' pictures (Manifest_RuinsArt.cpp): the backgrounds of the shapes
// ruinslevel (the ice tile set's layout in hot red sandstone under a rim of
// embers) and ruinshall (broken columns against a smouldering dusk). False
// for any other shape.
bool Art_RuinsBackground(const ManifestBackground& background, ArtImage& image);

// The horizon's pictures (Manifest_HorizonArt.cpp): the backgrounds of the
// shapes horizonlevel (the ice tile set's layout in violet dusk stone under a
// rim of sunset gold, with a row of spikes at the third row's fourth tile)
// and horizonsky (a dusk sky, the sun sinking behind far mountains). False
// for any other shape.
bool Art_HorizonBackground(const ManifestBackground& background, ArtImage& image);
// The breach's pictures (Manifest_BreachArt.cpp): the backgrounds of the
// shapes breachlevel (the ice tile set's layout in cracked black-violet
// stone under a neon crust, with a wire fence and a pipe's mouth facing
// right in its third row) and breachwall (a shattered wall whose cracks glow
// in neon). False for any other shape.
bool Art_BreachBackground(const ManifestBackground& background, ArtImage& image);
// The exchange's picture (Manifest_ExchangeArt.cpp): the background of the
// shape exchangevoid, a starry void between two rings of light with the
// hero's floating island in its middle (its top at y 144, x 160 to 271).
// False for any other shape.
bool Art_ExchangeBackground(const ManifestBackground& background, ArtImage& image);

// The underground village's pictures (Manifest_VillageArt.cpp): the
// backgrounds of the shapes villageland (the tile set of earth under cobbles,
// planks, stone and violet rock, the houses' walls, windows, roofs and
// lanterns, the libraries' shelves, panelling, tablets and lecterns) and
// villagecave (a cavern of roots and glow-worms). False for any other shape.
bool Art_VillageBackground(const ManifestBackground& background, ArtImage& image);

// The doors' pictures (Manifest_DoorArt.cpp): the sprites of the shapes
// door (swinging open over its frames and shut again, in the wood of its
// colour), doorway (the dark inside), crackedwall and padlock. False for
// any other shape.
bool Art_DoorSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The walking enemies' pictures (Manifest_EnemyArt.cpp): the sprites of the
// shapes wumpet (a walker, its frames stepping with each foot in turn) and
// wumpet-squashed. False for any other shape.
bool Art_EnemySprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The hazards' pictures (Manifest_HazardArt.cpp): the sprites of the shapes
// biteplant (the pipes' biting plant upright, its jaws open in even frames
// and shut in odd ones) and biteplant-side (the same lying on its side, its
// head at the right). False for any other shape.
bool Art_HazardSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The pick-ups' pictures (Manifest_ItemArt.cpp): the sprites of the shapes
// spincoin (a gold coin turning over its frames: face, narrowing, edge on,
// narrowing), switchcoin (the same turn as a dashed blue outline),
// lifemushroom (the green extra life), poisonmushroom (the purple poison
// with a skull's face), sparkles (glints twinkling in turn over the
// frames) and points (a pop-up's points, read from its name: spr_100pts
// shows 100). False for any other shape.
bool Art_ItemSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The question blocks' pictures (Manifest_BlockArt.cpp): the sprites of the
// shapes qblock (the gold block with its "?", a glint crossing its face over
// the frames), usedblock (the empty block in dull brown) and
// activationblock (blue, the pipe signal's diamond on its face). False for
// any other shape.
bool Art_BlockSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The lights and the light puzzle's pieces (Manifest_LightArt.cpp): the
// sprites of the shapes disc (a light: white in its middle fading to black at
// the rim of a disc 68 hundredths of the image's width across, about the
// image's middle, opaque over the disc and clear outside), triangle (a beam
// of light from the origin widening downwards), vignette (the title's light,
// bright in the middle and dark at the edges), lightsphere and detector (a
// sphere and a detector block in the puzzle colour of their frame: red,
// green, blue, magenta, cyan, yellow, white), vrex (a violet sphere), gem
// (seven looks of a gem in each of red, green and blue) and blocker (shut,
// then open). False for any other shape.
bool Art_LightSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The bricks' pictures (Manifest_BrickArt.cpp): the sprites of the shapes
// brick (baked bricks in mortar, a glint crossing over the frames),
// flipblock (a yellow panel turning about its middle row: face, narrowing,
// edge on, narrowing), bluebrick and redbrick (a bevelled block with a
// handhold, the same glint), shard and shard-yellow (a broken piece of the
// brick and of the flip block). False for any other shape.
bool Art_BrickSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The prizes' pictures (Manifest_PrizeArt.cpp): the sprite of the shape
// checkpoint (the restart flag: frame 0 lowered, frame 1 hoisted red, frame
// k + 2 hoisted green with k of its five lamps lit); false for any other
// shape. And inventory item 0 to 14 (mushroom, golden mushroom, star, bunny,
// stopwatch, feather, music box, wand, anchor, flute, saddle, rocket, plum,
// rock, lightning bolt) as a 16 x 16 picture in the middle of the sprite's frame.
bool Art_PrizeSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);
ArtImage Art_InventoryItem(const ManifestSprite& sprite, int32_t item);

// The common cast's pictures (Manifest_CastArt.cpp), by shape word: skorv and
// paraskorv (frames step in turn; winged, the wing rises and falls every two),
// shell (spinning; "-down" upside down), spring (at rest, pressed, half up,
// thrown), noteblock, onoffblock (frame 0 "ON", 1 "OFF"), area (frame 0
// solid, 1 outlined), girder, plank, donut (shaking when wider than a block),
// puff, splash, fireball, blast and thump. A word may end in a colour:
// "-red", "-hyper", "-blue", "-pryle", "-yellow", "-orange" (green without).
// False for any other shape.
bool Art_CastSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The enemies' and their missiles' pictures (Manifest_FoeArt.cpp), by the
// shape words told there. False for any other shape.
bool Art_FoeSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);

// The gadgets' pictures (Manifest_GadgetArt.cpp), by shape word: bouncer,
// cardface, cardflip, cardcursor, discoball, eswitch, fallingspike,
// flippers-SIDE (top, bottom, left, right), lockbar (the locked gate along
// the sprite's longer side), giftbanner, movingpipe, pipenet, pipearrow,
// dottedoutline, spikedblock, carriedbrick-red and -blue, flashshard, panel
// (in the sprite's colour), bigcoin, vine, walltriangle-l, -r, -il and -ir,
// waterdetector, waterlevelblock and watertop (-green, -red). False for any
// other shape. Art_Bevel: a block outlined, light at its top and left, dark
// at its bottom and right (Manifest_CastArt.cpp).
bool Art_GadgetSprite(const ManifestSprite& sprite, std::vector<ArtImage>& frames);
void Art_Bevel(ArtImage& img, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t face, uint32_t light, uint32_t dark);
