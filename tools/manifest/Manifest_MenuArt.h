// Art of the pause menu and of what its pages show: the panel, the picture
// coins, the key stars, the special keys, the inventory's items and the
// costume icons, drawn from the sprite's shape word alone.
#pragma once

#include <vector>

#include "Manifest.h"
#include "Manifest_Art.h"

// The frames of a sprite whose shape is one of "menupanel" (frame f the
// panel of page f: main, inventory, costumes), "medal" (a gold coin with an
// emblem of the frame's own), "star" (a five-pointed star: sapphire,
// emerald, ruby, then an empty outline), "key" (dark, ice and gold, or all
// of the sprite's colour when it has one),
// "items" (the inventory's items, frame = item number), "mushroom" (the
// first of them, the red mushroom), "costume" (a folded outfit in the
// sprite's own colour), "banner" (the level-start plate), "gameover" (the
// words GAME OVER), "messagebox" (the dialogue box's plate) and "mug" (a
// speaker's face under a cap of the sprite's colour, mouth shut in frame 0
// and open in frame 1), "heromug" (the hero's face as his figure of form=
// is drawn: his hair, his skin, the shoulders of his shirt) and "villager" (the villagers and Rasko, one a frame);
// false for any other shape.
bool Art_MenuFrames(const ManifestSprite& sprite, std::vector<ArtImage>& frames);
