// The manifest pipeline: records merged by name, the checks that stop the
// build, the code numbering and the code list's check against it, and the
// placeholder art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"
#include "FormKit.h"
#include "Manifest_Art.h"
#include "Manifest_HeroArt.h"

namespace {

// Two files of one small game; the second repeats some facts of the first.
const char kEngine[] = "# the start\n"
                       "room 0 rmLogo size=432x240 placed=3 codes=1\n"
                       "room 1 rmTitle size=432x240\n"
                       "script 2 scr_move note=\"moves\"\n"
                       "object 3 obj_wall sprite=spr_wall solid=1\n"
                       "object 1 obj_hero sprite=spr_hero parent=obj_base depth=-5 "
                       "events=Step_0,Create_0,Collision_obj_wall,Alarm_1,Alarm_0 note=\"the hero\"\n"
                       "object 0 obj_base events=Other_10\n"
                       "sprite spr_hero size=16x32 frames=3 origin=8,16 mask=precise shape=circle\n"
                       "placed rmLogo 1 obj_hero 16,0 code=yes\n"
                       "placed rmLogo 0 obj_wall 0,0\n";
const char kLevel[] = "sprite spr_wall size=16x16 box=0,0,15,7\n"
                      "sprite spr_hero size=16x32 frames=3\n"
                      "object 1 obj_hero events=Create_0,Step_0,Alarm_0,Alarm_1,Collision_obj_wall\n"
                      "sound snd_jump kind=sfx seconds=0.2\n"
                      "sound mus_title kind=music\n"
                      "background bg_logo size=64x32 tile=16x16\n"
                      "font fnt_small sprite=spr_wall first=32 last=90 size=8\n"
                      "path pth_loop points=0:0:100;32:0:50 closed=1\n"
                      "timeline tl_intro moments=30,10\n"
                      "shader sh_film\n";

// The game's own manifest, every file of game/manifest as the build reads them.
Manifest GameManifest() {
    std::vector<ManifestFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VORTANE_GAME_DIR) / "manifest")) {
        std::ifstream in(entry.path());
        files.push_back({entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    Manifest game;
    std::vector<std::string> errors;
    EXPECT_TRUE(Manifest_Read(files, game, errors)) << (errors.empty() ? "" : errors.front());
    return game;
}

std::vector<ManifestFile> Files(const std::string& second = kLevel) {
    return {{"engine.txt", kEngine}, {"level.txt", second}};
}

TEST(Manifest, MergesRecordsByNameAndFillsUnusedObjectIndices) {
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(Files(), m, errors)) << errors.front();
    ASSERT_EQ(m.objects.size(), 4u);
    EXPECT_EQ(m.objects[0].name, "obj_base");
    EXPECT_EQ(m.objects[1].name, "obj_hero");
    EXPECT_TRUE(m.objects[2].placeholder);
    EXPECT_TRUE(m.objects[2].events.empty());
    EXPECT_EQ(m.objects[3].name, "obj_wall");
    EXPECT_EQ(m.objects[1].depth, -5);
    EXPECT_EQ(m.objects[1].parent, "obj_base");
    ASSERT_EQ(m.sprites.size(), 2u);
    EXPECT_EQ(m.sprites[0].frames, 3);
    EXPECT_TRUE(m.sprites[0].precise);
    EXPECT_TRUE(m.sprites[1].hasBox);
    ASSERT_EQ(m.rooms.size(), 2u);
    ASSERT_EQ(m.rooms[0].placed.size(), 2u);
    EXPECT_EQ(m.rooms[0].placed[0].object, "obj_wall"); // by order, not by line
    EXPECT_EQ(m.scripts.size(), 3u);
    EXPECT_EQ(m.timeLines[0].moments, (std::vector<int32_t>{10, 30}));
}

TEST(Manifest, GivenResourceIndicesHoldAndTheOthersFillTheGaps) {
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(Files(std::string(kLevel) + "sound snd_door kind=sfx index=3\n"
                                                          "sound snd_coin kind=sfx index=0\n"
                                                          "shader sh_blur index=2\n"),
                              m, errors))
        << errors.front();
    std::vector<std::string> sounds, shaders;
    for (const ManifestSound& s : m.sounds) sounds.push_back(s.name);
    for (const std::string& s : m.shaders) shaders.push_back(s);
    EXPECT_EQ(sounds, (std::vector<std::string>{"snd_coin", "snd_jump", "mus_title", "snd_door"}));
    EXPECT_EQ(shaders, (std::vector<std::string>{"sh_film", "sha_placeholder_1", "sh_blur"}));
    EXPECT_EQ(m.Find("sound", "snd_door"), 3);
}

TEST(Manifest, NumbersScriptsThenEventsByObjectTypeAndSubTypeThenCreationCodes) {
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(Files(), m, errors)) << errors.front();
    std::vector<std::string> names;
    for (const ManifestCode& c : m.codes) names.push_back(std::to_string(c.number) + " " + c.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "2 kls_Script_scr_move",
                         "25 kls_Object_obj_base_Other_10",
                         "26 kls_Object_obj_hero_Create_0",
                         "27 kls_Object_obj_hero_Alarm_0",
                         "28 kls_Object_obj_hero_Alarm_1",
                         "29 kls_Object_obj_hero_Step_0",
                         "30 kls_Object_obj_hero_Collision_3", // the other object's index
                         "1087 kls_RoomCC_rmLogo_1087_Create",
                     }));
    EXPECT_EQ(m.codes.back().key, "room rmLogo 1"); // the room and the placed instance
    EXPECT_EQ(m.rooms[0].placed[1].code, 1087);
}

// A room's creation codes follow the order of its coded placed instances,
// from the row after the earlier rooms' codes; nobody types a row.
TEST(Manifest, NumbersCreationCodesByRoomAndListPlace) {
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(Files(std::string(kLevel) + "sprite spr_wall size=16x16\n"
                                                          "room 1 rmTitle size=432x240 codes=2\n"
                                                          "placed rmTitle 9 obj_wall 0,0 code=yes\n"
                                                          "placed rmTitle 4 obj_hero 0,0 code=yes\n"
                                                          "placed rmTitle 5 obj_wall 0,0\n"),
                              m, errors))
        << errors.front();
    std::vector<std::string> creation;
    for (const ManifestCode& c : m.codes)
        if (c.number >= 1087) creation.push_back(std::to_string(c.number) + " " + c.name + " " + c.key);
    EXPECT_EQ(creation, (std::vector<std::string>{"1087 kls_RoomCC_rmLogo_1087_Create room rmLogo 1",
                                                  "1088 kls_RoomCC_rmTitle_1088_Create room rmTitle 4",
                                                  "1089 kls_RoomCC_rmTitle_1089_Create room rmTitle 9"}));
}

// Each bad manifest (the second file's text) and the message it stops with.
TEST(Manifest, RefusesBadManifestsNamingTheFault) {
    const struct {
        const char* second;
        const char* message;
    } cases[] = {
        {"sprite spr_hero size=32x32\n",
         "level.txt:1: sprite spr_hero: size=32x32 disagrees with size=16x32 at engine.txt:8"},
        {"object 7 obj_hero\n", "level.txt:1: object obj_hero: index=7 disagrees with index=1 at engine.txt:6"},
        {"object 3 obj_other\n", "level.txt:1: object index 3 is both obj_wall (engine.txt:5) and obj_other"},
        {"script 2 scr_other\n", "level.txt:1: script index 2 is both scr_move (engine.txt:4) and scr_other"},
        {"room 1 rmOther size=8x8\n", "level.txt:1: room index 1 is both rmTitle (engine.txt:3) and rmOther"},
        {"room 5 rmFar size=8x8\n", "level.txt:1: room rmFar has index 5, but no room has index 2"},
        {"sprite spr_wall size=16x16 tint=red\n", "level.txt:1: sprite spr_wall: unknown key \"tint\""},
        {"sprite spr_wall size=16x16 colour=red\n",
         "level.txt:1: sprite spr_wall: colour=red is not RRGGBB in hexadecimal"},
        {"background bg_sky colour=0A10\n", "level.txt:1: background bg_sky: colour=0A10 is not RRGGBB in hexadecimal"},
        {"background bg_sky title=VORTANE\n",
         "level.txt:1: background bg_sky: title=VORTANE is not allowed but on a sky of a colour"},
        {"sprite spr_wall size=16x16 proportional=1\n",
         "level.txt:1: sprite spr_wall: proportional=1 is not allowed but on a sprite font (glyphs=)"},
        {"sprite spr_wall size=16x16 shape=hero form=dragon pose=walk\n",
         "level.txt:1: sprite spr_wall: form=dragon is not one of big, fire, hammer, frog, ninja, bee"},
        {"sprite spr_wall size=16x16 shape=hero form=big pose=dance\n",
         "level.txt:1: sprite spr_wall: pose=dance is not a pose the hero's figure knows"},
        {"sprite spr_wall size=16x16\nobject 9 obj_x sprite=spr_none\n",
         "level.txt:2: object obj_x names sprite spr_none, which the manifest lacks"},
        {"sprite spr_wall size=16x16\nobject 9 obj_x events=Collision_obj_none\n",
         "level.txt:2: object obj_x's Collision_obj_none names object obj_none, which the manifest lacks"},
        {"sprite spr_wall size=16x16\nobject 9 obj_x events=Jump_0\n", "level.txt:2: object obj_x: \"Jump_0\" is not an event word"},
        {"sprite spr_wall size=16x16\nplaced rmLogo 2 obj_none 0,0\n",
         "level.txt:2: placed rmLogo 2 names object obj_none, which the manifest lacks"},
        {"sprite spr_wall size=16x16\nplaced rmLogo 3 obj_wall 0,0\n",
         "level.txt:2: placed rmLogo 3 lies past the room's placed=3"},
        {"sprite spr_wall size=16x16\nplaced rmNone 0 obj_wall 0,0\n", "level.txt:2: placed rmNone 0: no room rmNone"},
        {"sprite spr_wall size=16x16\nplaced rmTitle 0 obj_wall 0,0 code=1087\n",
         "level.txt:2: placed rmTitle 0: code=1087 is not yes"},
        {"sprite spr_wall size=16x16\nplaced rmLogo 2 obj_wall 0,0 code=yes\n",
         "engine.txt:2: room rmLogo has 2 placed creation codes, not its codes=1"},
        {"sprite spr_wall size=16x16\nroom 1 rmTitle size=432x240 codes=431\n",
         "manifest: the rooms' creation codes run to row 1518, past the table's 1518 rows"},
        {"sprite spr_wall size=16 frames=2\n", "level.txt:1: sprite spr_wall: size=16 is not WxH (1 to 8192 each)"},
        {"sprite spr_wall size=16x16 mask=round\n", "level.txt:1: sprite spr_wall: mask=round is not box or precise"},
        {"sprite spr_wall size=16x16\nobject 0 obj_base parent=obj_hero\n",
         "engine.txt:6: object obj_hero's parents come back to obj_hero"},
        {"sprite spr_wall size=\n", "level.txt:1: sprite spr_wall: size= is not WxH (1 to 8192 each)"},
        {"sprite spr_wall size=16x16\nroom 2 rmThird\n", "level.txt:2: room rmThird has no size=WxH"},
        {"sprite spr_wall size=16x16\nsound snd_x kind=loud\n", "level.txt:2: sound snd_x: kind=loud is not sfx or music"},
        {"sprite spr_wall size=16x16\nsquare sq_a\n", "level.txt:2: unknown record kind \"square\""},
        {"sprite spr_wall size=16x16\nplaced rmLogo 2 obj_wall\n",
         "level.txt:2: placed takes ROOM ORDER OBJECT X,Y before its key=value fields"},
        {"sprite spr_wall size=16x16 note=\"open\n", "level.txt:1: a quoted value has no closing quote"},
        {"sprite spr_wall size=16x16 index=1\nsprite spr_x index=1\n",
         "level.txt:2: sprite index 1 is both spr_wall (level.txt:1) and spr_x"},
    };
    for (const auto& c : cases) {
        Manifest m;
        std::vector<std::string> errors;
        EXPECT_FALSE(Manifest_Read(Files(c.second), m, errors)) << c.second;
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end())
            << c.second << "gave: " << (errors.empty() ? "nothing" : errors.back());
    }
}

TEST(Manifest, ReadsTheCodeListsNumbersFromTheNumbering) {
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(Files(), m, errors)) << errors.front();
    std::set<int32_t> numbers;
    EXPECT_TRUE(Manifest_ListedCodes(m, "kls_Script_scr_move\nkls_Object_obj_hero_Step_0\nroom rmLogo 1\n", "codes.txt",
                                     numbers, errors));
    EXPECT_EQ(numbers, (std::set<int32_t>{2, 29, 1087}));
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"kls_Object_obj_base_Other_11\n",
         "codes.txt:1: kls_Object_obj_base_Other_11 is listed but the manifest numbers no such code"},
        {"room rmLogo 0\n", "codes.txt:1: room rmLogo 0 is listed but the manifest numbers no such code"},
        {"29 kls_Object_obj_hero_Step_0\n",
         "codes.txt:1: a code is its kls_ name, or \"room ROOM PLACE\" for a creation code"},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_FALSE(Manifest_ListedCodes(m, c.list, "codes.txt", numbers, errors)) << c.list;
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
    }
}

TEST(ManifestArt, FramesDifferShapesShowAndColoursComeFromTheName) {
    ManifestSprite s;
    s.name = "spr_ball";
    s.width = s.height = 16;
    s.frames = 3;
    s.shape = "circle";
    std::vector<ArtImage> frames = Art_SpriteFrames(s);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0].pixels, frames[1].pixels);
    EXPECT_NE(frames[1].pixels, frames[2].pixels);
    EXPECT_EQ(frames[0].pixels[0] >> 24, 0u) << "a circle leaves its corners clear";
    EXPECT_EQ(frames[0].pixels[8 * 16 + 8] >> 24, 0xFFu);
    s.shape = "slope-up-right";
    ArtImage slope = Art_SpriteFrames(s)[0];
    EXPECT_EQ(slope.pixels[0] >> 24, 0u);            // top left: air
    EXPECT_EQ(slope.pixels[15 * 16 + 15] >> 24, 0xFFu); // bottom right: ground
    s.shape.clear();
    s.flat = true;
    s.colour = 0x102030;
    const ArtImage flat = Art_SpriteFrames(s)[0];
    for (uint32_t pixel : flat.pixels) ASSERT_EQ(pixel, 0xFF102030u) << "one flat colour";
    EXPECT_EQ(Art_NameColour("spr_ball"), Art_NameColour("spr_ball"));
    EXPECT_NE(Art_NameColour("spr_ball"), Art_NameColour("spr_wall"));
}

// The ground's and ceilings' slope masks are exact triangles, row by row:
// the gentle ones two columns a row, the steep ones one.
TEST(ManifestArt, SlopesFillExactRows) {
    struct Case {
        const char* shape;
        int32_t width;
        int32_t (*first)(int32_t row), (*last)(int32_t row);
    };
    const Case cases[] = {
        {"slope-up-right", 32, [](int32_t r) { return 30 - 2 * r; }, [](int32_t) { return 31; }},
        {"slope-up-left", 32, [](int32_t) { return 0; }, [](int32_t r) { return 2 * r + 1; }},
        {"slope-up-right", 16, [](int32_t r) { return 15 - r; }, [](int32_t) { return 15; }},
        {"slope-up-left", 16, [](int32_t) { return 0; }, [](int32_t r) { return r; }},
        {"slope-down-right", 32, [](int32_t r) { return 2 * r; }, [](int32_t) { return 31; }},
        {"slope-down-left", 32, [](int32_t) { return 0; }, [](int32_t r) { return 31 - 2 * r; }},
        {"slope-down-right", 16, [](int32_t r) { return r; }, [](int32_t) { return 15; }},
        {"slope-down-left", 16, [](int32_t) { return 0; }, [](int32_t r) { return 15 - r; }},
    };
    for (const Case& c : cases) {
        ManifestSprite s;
        s.name = "spr_slope";
        s.width = c.width;
        s.height = 16;
        s.shape = c.shape;
        const ArtImage img = Art_SpriteFrames(s)[0];
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ((img.pixels[size_t(y) * size_t(c.width) + size_t(x)] >> 24) != 0,
                          x >= c.first(y) && x <= c.last(y))
                    << c.shape << " " << c.width << " wide, row " << y << " column " << x;
    }
}

// The hero's figure: inside its box with its feet on the bottom row, about
// the origin's column; the walk's frames move its legs; each form looks its
// own; the duck is lower.
TEST(ManifestArt, TheHerosFigureStandsInItsBoxAndMovesItsLegs) {
    auto hero = [](const char* form, const char* pose, int32_t frames) {
        ManifestSprite s;
        s.name = std::string("spr_pelko_") + form + "_" + pose;
        s.width = 16, s.height = 32, s.xorigin = 8, s.frames = frames;
        s.shape = "hero", s.form = form, s.pose = pose;
        return Art_SpriteFrames(s);
    };
    auto opaque = [](const ArtImage& img, int32_t x, int32_t y) { return (img.pixels[size_t(y * img.width + x)] >> 24) != 0; };
    auto topRow = [&](const ArtImage& img) {
        for (int32_t y = 0; y < img.height; ++y)
            for (int32_t x = 0; x < img.width; ++x)
                if (opaque(img, x, y)) return y;
        return img.height;
    };
    const std::vector<ArtImage> walk = hero("big", "walk", 4);
    ASSERT_EQ(walk.size(), 4u);
    for (size_t f = 0; f < walk.size(); ++f) {
        const ArtImage& img = walk[f];
        double columns = 0, count = 0;
        bool onGround = false;
        for (int32_t y = 0; y < img.height; ++y) {
            EXPECT_FALSE(opaque(img, 0, y) || opaque(img, img.width - 1, y)) << "frame " << f << " row " << y;
            for (int32_t x = 0; x < img.width; ++x)
                if (opaque(img, x, y)) columns += x + 0.5, count += 1, onGround = onGround || y == img.height - 1;
        }
        EXPECT_TRUE(onGround) << "frame " << f;
        EXPECT_GT(topRow(img), 0) << "frame " << f;
        EXPECT_NEAR(columns / count, 8, 2) << "frame " << f;
        EXPECT_NE(img.pixels, walk[(f + 1) % walk.size()].pixels) << "frame " << f;
    }
    std::set<std::vector<uint32_t>> forms;
    for (const char* form : {"big", "fire", "hammer", "frog", "ninja", "bee"}) forms.insert(hero(form, "walk", 1)[0].pixels);
    EXPECT_EQ(forms.size(), 6u);
    EXPECT_GE(topRow(hero("big", "duck", 1)[0]), topRow(walk[0]) + 6);
}

// A background of a colour is a sky of it, lighter towards the bottom and
// starred; a tile set of a colour has tiles of its shades.
TEST(ManifestArt, ABackgroundOfAColourIsASkyOfIt) {
    ManifestBackground b;
    b.name = "bg_sky";
    b.width = 64;
    b.height = 48;
    b.coloured = true;
    b.colour = 0x0A1030;
    const ArtImage sky = Art_Background(b);
    int32_t stars = 0, topColour = 0;
    for (int32_t x = 0; x < b.width; ++x) {
        const uint32_t top = sky.pixels[size_t(x)];
        topColour += top == 0xFF0A1030u;
        stars += top != 0xFF0A1030u;
        EXPECT_EQ(sky.pixels[size_t(b.height - 1) * size_t(b.width) + size_t(x)], 0xFF16236Au)
            << "lighter at the bottom, no star";
    }
    EXPECT_GT(topColour, b.width / 2);
    EXPECT_LT(stars, b.width / 4);
    // A title is written across it in gold from its top row, centred, and
    // leaves the rows above and below as they were.
    b.width = 200;
    b.title = "AB";
    b.titleY = 10;
    const ArtImage plain = [&] {
        ManifestBackground without = b;
        without.title.clear();
        return Art_Background(without);
    }();
    const ArtImage titled = Art_Background(b);
    int32_t gold = 0, left = b.width, right = -1;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const uint32_t pixel = titled.pixels[size_t(y) * size_t(b.width) + size_t(x)];
            if (y < 10 || y >= 10 + 24 + 2) {
                ASSERT_EQ(pixel, plain.pixels[size_t(y) * size_t(b.width) + size_t(x)]) << x << "," << y;
                continue;
            }
            if ((pixel >> 16 & 0xFF) > (pixel & 0xFF) + 100) {
                ++gold;
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    EXPECT_GT(gold, 100);
    EXPECT_NEAR((left + right) / 2.0, b.width / 2.0, 3) << "centred";
    b.title.clear();
    b.width = 64;
    b.tileWidth = b.tileHeight = 16;
    for (uint32_t pixel : Art_Background(b).pixels) {
        const uint32_t blue = pixel & 0xFF, red = pixel >> 16 & 0xFF;
        ASSERT_GT(blue, red) << "shades of the colour";
    }
}

// The HUD's meters light more of themselves frame by frame; the run
// meter's last frame, its flash, differs from the full one.
// The world map's pieces: each frame of its shapes at the sprite's size,
// the animated ones changing over their frames; the terrain tile set's
// trails leave their cell exactly through the sides their tile's bits name,
// and a bridge leaves the sea clear around its planks.
TEST(ManifestArt, TheWorldMapsShapesAndTerrainTiles) {
    for (const char* shape : {"balloon", "mappanel", "tree", "snowtree", "waves", "lightrock"}) {
        ManifestSprite s;
        s.name = "spr_map";
        s.width = 16, s.height = shape == std::string("balloon") ? 55 : 16;
        s.frames = 4;
        s.shape = shape;
        const std::vector<ArtImage> frames = Art_SpriteFrames(s);
        ASSERT_EQ(frames.size(), 4u) << shape;
        size_t drawn = 0;
        for (const ArtImage& f : frames) {
            ASSERT_EQ(f.width, s.width);
            ASSERT_EQ(f.pixels.size(), size_t(s.width) * size_t(s.height));
            for (uint32_t p : f.pixels) drawn += (p >> 24) != 0;
        }
        EXPECT_GT(drawn, frames.size() * 40) << shape;
        if (s.shape != "balloon") {
            EXPECT_NE(frames[0].pixels, frames[1].pixels) << shape << " changes over its frames";
        }
    }
    ManifestBackground b;
    b.name = "bg_land";
    b.shape = "worldland";
    const ArtImage land = Art_Background(b);
    ASSERT_EQ(land.width, 256);
    ASSERT_EQ(land.height, 64);
    auto at = [&](int32_t x, int32_t y) { return land.pixels[size_t(y) * size_t(land.width) + size_t(x)]; };
    const uint32_t grass = at(8, 8);
    for (int32_t m = 0; m < 16; ++m) {
        const int32_t left = m * 16;
        // The middle of each side of a trail tile on grass: trail or grass.
        const int32_t sides[4][2] = {{8, 0}, {15, 8}, {8, 15}, {0, 8}}; // up, right, down, left
        for (int32_t k = 0; k < 4; ++k) {
            const uint32_t side = at(left + sides[k][0], 16 + sides[k][1]);
            const bool trail = ((side >> 16 & 0xFF) > (side >> 8 & 0xFF)); // dirt is redder than green
            EXPECT_EQ(trail, (m >> k & 1) != 0) << "tile " << m << " side " << k;
            const uint32_t bridge = at(left + sides[k][0], 48 + sides[k][1]);
            EXPECT_EQ((bridge >> 24) != 0, (m >> k & 1) != 0) << "bridge " << m << " side " << k;
        }
        EXPECT_EQ(at(left, 48) >> 24, 0u) << "the sea shows around the planks";
    }
    EXPECT_GT(grass >> 8 & 0xFF, grass >> 16 & 0xFF) << "grass is green";
}

// A door swings open to its frame's middle and shut again, leaving the
// doorway clear for the inside drawn behind it; the other pieces fill
// their frame.
TEST(ManifestArt, DoorsSwingOpenOverTheirFrames) {
    ManifestSprite door;
    door.name = "spr_door";
    door.width = 16, door.height = 32, door.frames = 6;
    door.shape = "door";
    door.colour = 0x8A5A2C;
    const std::vector<ArtImage> frames = Art_SpriteFrames(door);
    ASSERT_EQ(frames.size(), 6u);
    std::vector<size_t> covered;
    for (const ArtImage& f : frames) {
        size_t n = 0;
        for (int32_t y = 1; y < 32; ++y)
            for (int32_t x = 1; x < 15; ++x) n += (f.pixels[size_t(y) * 16 + size_t(x)] >> 24) != 0;
        covered.push_back(n);
    }
    EXPECT_EQ(covered[0], 14u * 31u) << "shut, the panel fills the doorway";
    EXPECT_GT(covered[0], covered[1]);
    EXPECT_GT(covered[1], covered[2]);
    EXPECT_GT(covered[2], covered[3]);
    EXPECT_LT(covered[3], covered[4]);
    EXPECT_LT(covered[4], covered[5]);
    EXPECT_NE(frames[0].pixels[0] >> 24, 0u) << "the frame round it";
    for (const char* shape : {"doorway", "crackedwall", "padlock"}) {
        ManifestSprite s = door;
        s.shape = shape;
        s.frames = 1;
        const ArtImage f = Art_SpriteFrames(s)[0];
        size_t drawn = 0;
        for (uint32_t p : f.pixels) drawn += (p >> 24) != 0;
        EXPECT_GT(drawn, f.pixels.size() / 3) << shape;
    }
}

// The biting plant: its head at the top over a stem that reaches its
// bottom, its jaws wider open in the first frame than in the second; on its
// side it is the same picture turned, its head at the right.
TEST(ManifestArt, TheBitingPlantOpensItsJawsAndLiesOnItsSide) {
    ManifestSprite up;
    up.name = "spr_plant";
    up.width = 16, up.height = 33, up.frames = 2;
    up.shape = "biteplant";
    ManifestSprite side = up;
    side.width = 33, side.height = 16;
    side.shape = "biteplant-side";
    const std::vector<ArtImage> upright = Art_SpriteFrames(up), lying = Art_SpriteFrames(side);
    ASSERT_EQ(upright.size(), 2u);
    ASSERT_EQ(lying.size(), 2u);
    // How many pixels of the head's top half are darker than the head: the mouth.
    auto mouth = [](const ArtImage& f) {
        size_t n = 0;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const uint32_t p = f.pixels[size_t(y) * 16 + size_t(x)];
                n += (p >> 24) != 0 && (p >> 16 & 0xFF) < 0x50 && (p >> 8 & 0xFF) < 0x50;
            }
        return n;
    };
    EXPECT_GT(mouth(upright[0]), mouth(upright[1]) + 10) << "open, then shut";
    const ArtImage& f = upright[0];
    auto at = [&](int32_t x, int32_t y) { return f.pixels[size_t(y) * 16 + size_t(x)]; };
    EXPECT_NE(at(8, 32) >> 24, 0u) << "the stem reaches the bottom";
    EXPECT_EQ(at(0, 32) >> 24, 0u);
    const uint32_t head = at(3, 6);
    EXPECT_GT(head >> 16 & 0xFF, head >> 8 & 0xFF) << "a red head";
    for (size_t k = 0; k < 2; ++k)
        for (int32_t y = 0; y < 33; ++y)
            for (int32_t x = 0; x < 16; ++x)
                ASSERT_EQ(lying[k].pixels[size_t(x) * 33 + size_t(32 - y)],
                          upright[k].pixels[size_t(y) * 16 + size_t(x)])
                    << "frame " << k << " at " << x << "," << y;
}

// The common cast: a skorv's feet stand on the sprite's bottom rows, where
// its mask lies, and step in turn, and its colour word dyes its shell; a shell
// upside down is its rows the other way up; a spring's plate drops as it is
// pressed and rises as it throws; an on/off block's two frames differ.
TEST(ManifestArt, TheCastStandsInItsMaskAndShowsItsStates) {
    auto sprite = [](const char* shape, int32_t w, int32_t h, int32_t frames) {
        ManifestSprite s;
        s.name = shape, s.width = w, s.height = h, s.frames = frames, s.shape = shape;
        return Art_SpriteFrames(s);
    };
    auto opaque = [](const ArtImage& f, int32_t x, int32_t y) { return (f.pixels[size_t(y) * size_t(f.width) + size_t(x)] >> 24) != 0; };
    auto topRow = [&](const ArtImage& f, int32_t x) {
        for (int32_t y = 0; y < f.height; ++y)
            if (opaque(f, x, y)) return y;
        return f.height;
    };
    const std::vector<ArtImage> green = sprite("skorv", 16, 32, 2), red = sprite("skorv-red", 16, 32, 2);
    ASSERT_EQ(green.size(), 2u);
    bool feet = false;
    for (int32_t x = 0; x < 16; ++x) feet |= opaque(green[0], x, 29);
    EXPECT_TRUE(feet) << "on the mask's bottom rows";
    EXPECT_NE(green[0].pixels, green[1].pixels) << "a step";
    const uint32_t g = green[0].pixels[size_t(20) * 16 + 3], r = red[0].pixels[size_t(20) * 16 + 3];
    EXPECT_GT(g >> 8 & 0xFF, g >> 16 & 0xFF) << "green";
    EXPECT_GT(r >> 16 & 0xFF, r >> 8 & 0xFF) << "red";

    const ArtImage up = sprite("shell", 16, 16, 4)[0], down = sprite("shell-down", 16, 16, 4)[0];
    int32_t top = 16, bottom = -1;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (opaque(up, x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(down.pixels[size_t(top + bottom - y) * 16 + size_t(x)], up.pixels[size_t(y) * 16 + size_t(x)]);

    const std::vector<ArtImage> spring = sprite("spring-red", 16, 16, 4);
    ASSERT_EQ(spring.size(), 4u);
    EXPECT_GT(topRow(spring[1], 8), topRow(spring[0], 8)) << "pressed";
    EXPECT_LT(topRow(spring[3], 8), topRow(spring[0], 8)) << "thrown";
    const std::vector<ArtImage> onoff = sprite("onoffblock-blue", 16, 16, 2);
    EXPECT_NE(onoff[0].pixels, onoff[1].pixels);
}

// The gadgets as the game's manifest gives them: each drawn in its record's
// size and frames, not the coloured box every shape without a picture
// falls back to, and each frame a state of its own; with the few facts the
// game's drawing leans on.
TEST(ManifestArt, TheGadgetsAreDrawnFrameByFrame) {
    const Manifest m = GameManifest();
    const char* const drawn[] = {
        "spr_bouncer", "spr_cardgame_cards", "spr_cardgame_flip", "spr_cursor_bj", "spr_discoball", "spr_eswitch_red",
        "spr_fallingspike", "spr_flippers_top", "spr_flippers_bottom", "spr_flippers_left", "spr_flippers_right",
        "spr_lockflippers_top", "spr_lockflippers_bottom", "spr_lockflippers_left", "spr_lockflippers_right",
        "spr_gotgift", "spr_movingpipe", "spr_onoffplatform", "spr_pipearrow", "spr_pipenet", "spr_poutline",
        "spr_qblock_spiked", "spr_redbrick_th", "spr_throwblock_th", "spr_shard_th", "spr_titlescreen", "spr_worldbox",
        "spr_vcoin_flip", "spr_vine", "spr_walltriangle_il", "spr_walltriangle_ir", "spr_walltriangle_l",
        "spr_walltriangle_r", "spr_waterdetector", "spr_waterlevelblock", "spr_watertop", "spr_watertop_g", "spr_watertop_r",
    };
    std::map<std::string, std::vector<ArtImage>> art;
    for (const char* name : drawn) {
        SCOPED_TRACE(name);
        const auto s = std::find_if(m.sprites.begin(), m.sprites.end(), [&](const ManifestSprite& x) { return x.name == name; });
        ASSERT_NE(s, m.sprites.end());
        ManifestSprite box = *s;
        box.shape.clear();
        const std::vector<ArtImage> frames = Art_SpriteFrames(*s), fallback = Art_SpriteFrames(box);
        ASSERT_EQ(frames.size(), size_t(s->frames));
        EXPECT_EQ(frames[0].width, s->width);
        EXPECT_EQ(frames[0].height, s->height);
        for (size_t f = 0; f < frames.size(); ++f) EXPECT_NE(frames[f].pixels, fallback[f].pixels) << "frame " << f;
        for (size_t f = 1; f < frames.size(); ++f) EXPECT_NE(frames[f].pixels, frames[f - 1].pixels) << "frame " << f;
        art[name] = frames;
    }
    auto alpha = [](const ArtImage& f, int32_t x, int32_t y) { return f.pixels[size_t(y) * size_t(f.width) + size_t(x)] >> 24; };
    // The water's body is its first frame's pixel (14, 1), stretched down.
    for (const char* water : {"spr_watertop", "spr_watertop_g", "spr_watertop_r"}) EXPECT_EQ(alpha(art[water][0], 14, 1), 0xFFu) << water;
    // The moving pipe's shaft is stretched down too: its rows are alike.
    const ArtImage& shaft = art["spr_movingpipe"][1];
    for (int32_t y = 1; y < shaft.height; ++y)
        ASSERT_TRUE(std::equal(shaft.pixels.begin(), shaft.pixels.begin() + shaft.width, shaft.pixels.begin() + ptrdiff_t(y) * shaft.width));
    // The spiked block's spikes: over its top in frame 0, past its right in 1.
    EXPECT_NE(alpha(art["spr_qblock_spiked"][0], 15, 4), 0u);
    EXPECT_EQ(alpha(art["spr_qblock_spiked"][0], 27, 15), 0u);
    EXPECT_NE(alpha(art["spr_qblock_spiked"][1], 27, 15), 0u);
    // A shut gate fills the solid piece's rows; an open one leaves its middle clear.
    EXPECT_NE(alpha(art["spr_flippers_top"][0], 32, 5), 0u);
    EXPECT_EQ(alpha(art["spr_flippers_top"][2], 32, 5), 0u);
    EXPECT_NE(alpha(art["spr_flippers_right"][0], 28, 32), 0u) << "the right gate's bar lies right of its origin";
}

// The question block: an opaque gold square with its white "?" and a
// glint that moves across it from frame to frame, the last frame plain; the
// used block has no mark, and the three blocks are told apart by colour.
TEST(ManifestArt, TheQuestionBlocksShowWhatTheyAre) {
    ManifestSprite q;
    q.name = "spr_qblock";
    q.width = 16, q.height = 16, q.frames = 4;
    q.shape = "qblock";
    const std::vector<ArtImage> frames = Art_SpriteFrames(q);
    ASSERT_EQ(frames.size(), 4u);
    auto at = [](const ArtImage& f, int32_t x, int32_t y) { return f.pixels[size_t(y) * 16 + size_t(x)]; };
    auto white = [&](const ArtImage& f) {
        size_t n = 0;
        for (uint32_t p : f.pixels) n += p == 0xFFFFFFFFu;
        return n;
    };
    for (const ArtImage& f : frames)
        for (uint32_t p : f.pixels) ASSERT_EQ(p >> 24, 0xFFu) << "a solid block";
    EXPECT_EQ(at(frames[3], 8, 3), 0xFFFFFFFFu) << "the mark's top";
    EXPECT_EQ(at(frames[3], 7, 11), 0xFFFFFFFFu) << "its dot";
    EXPECT_NE(at(frames[3], 7, 9), 0xFFFFFFFFu) << "the gap above the dot";
    EXPECT_GE(white(frames[3]), 20u);
    for (size_t k = 0; k + 1 < frames.size(); ++k) EXPECT_NE(frames[k].pixels, frames[k + 1].pixels) << k;
    const uint32_t gold = at(frames[3], 4, 8);
    EXPECT_GT(gold >> 16 & 0xFF, gold & 0xFF) << "gold: more red than blue";

    ManifestSprite used = q;
    used.frames = 1;
    used.shape = "usedblock";
    ManifestSprite signal = used;
    signal.shape = "activationblock";
    const ArtImage empty = Art_SpriteFrames(used)[0], blue = Art_SpriteFrames(signal)[0];
    EXPECT_EQ(white(empty), 0u) << "no mark";
    EXPECT_LT(at(empty, 4, 8) >> 8 & 0xFF, gold >> 8 & 0xFF) << "duller than the gold";
    const uint32_t face = at(blue, 3, 3);
    EXPECT_GT(face & 0xFF, face >> 16 & 0xFF) << "blue";
    EXPECT_NE(at(blue, 8, 4), face) << "the diamond on its face";
}

// The flip block turns about its middle row: full, narrower, edge on,
// narrower; the brick's glint makes its frames differ; the throwable bricks
// are blue and red, and a shard is a piece with a corner gone.
TEST(ManifestArt, TheBricksTurnGlintAndShatter) {
    auto sprite = [](const char* shape, int32_t size, int32_t frames) {
        ManifestSprite s;
        s.name = std::string("spr_") + shape;
        s.width = s.height = size, s.frames = frames;
        s.shape = shape;
        return Art_SpriteFrames(s);
    };
    auto opaqueRows = [](const ArtImage& f) {
        int32_t rows = 0;
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x)
                if (f.pixels[size_t(y) * size_t(f.width) + size_t(x)] >> 24 != 0) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const std::vector<ArtImage> flip = sprite("flipblock", 16, 4);
    ASSERT_EQ(flip.size(), 4u);
    EXPECT_EQ(opaqueRows(flip[0]), 16);
    EXPECT_EQ(opaqueRows(flip[1]), opaqueRows(flip[3]));
    EXPECT_LT(opaqueRows(flip[2]), opaqueRows(flip[1]));
    EXPECT_LE(opaqueRows(flip[2]), 2) << "edge on";
    const std::vector<ArtImage> brick = sprite("brick", 16, 4);
    ASSERT_EQ(brick.size(), 4u);
    for (size_t k = 1; k < 4; ++k) EXPECT_NE(brick[k].pixels, brick[k - 1].pixels) << k;
    EXPECT_EQ(opaqueRows(brick[0]), 16) << "a full block";
    const uint32_t blue = sprite("bluebrick", 16, 4)[0].pixels[8 * 16 + 3];
    const uint32_t red = sprite("redbrick", 16, 4)[0].pixels[8 * 16 + 3];
    EXPECT_GT(blue & 0xFF, blue >> 16 & 0xFF);
    EXPECT_GT(red >> 16 & 0xFF, red & 0xFF);
    for (const char* shard : {"shard", "shard-yellow"}) {
        const ArtImage piece = sprite(shard, 8, 1).at(0);
        EXPECT_NE(piece.pixels[3 * 8 + 3] >> 24, 0u) << shard;
        EXPECT_EQ(piece.pixels[0 * 8 + 7] >> 24, 0u) << shard << ": its corner knocked off";
    }
}

TEST(ManifestArt, HudMetersShowTheirAmountFrameByFrame) {
    auto lit = [](const ArtImage& img, uint32_t colourOf) {
        size_t n = 0;
        for (uint32_t p : img.pixels) n += (p >> 24) == 0xFF && ((p >> 16 & 0xFF) > (colourOf >> 16 & 0xFF));
        return n;
    };
    ManifestSprite dial;
    dial.name = "spr_healthmeter";
    dial.width = dial.height = 37;
    dial.frames = 5;
    dial.shape = "dial";
    std::vector<ArtImage> health = Art_SpriteFrames(dial);
    ASSERT_EQ(health.size(), 5u);
    EXPECT_EQ(lit(health[0], 0xC00000), 0u) << "no health, nothing lit";
    for (size_t f = 1; f < health.size(); ++f) EXPECT_GT(lit(health[f], 0xC00000), lit(health[f - 1], 0xC00000)) << f;
    EXPECT_EQ(health[4].pixels[0] >> 24, 0u) << "round: the corners are clear";

    ManifestSprite gauge;
    gauge.name = "spr_pmeter";
    gauge.width = 64;
    gauge.height = 8;
    gauge.frames = 8;
    gauge.shape = "gauge";
    std::vector<ArtImage> meter = Art_SpriteFrames(gauge);
    ASSERT_EQ(meter.size(), 8u);
    for (size_t f = 1; f < 7; ++f) EXPECT_GT(lit(meter[f], 0xC00000), lit(meter[f - 1], 0xC00000)) << f;
    EXPECT_NE(meter[6].pixels, meter[7].pixels) << "the full meter flashes";

    ManifestSprite coin;
    coin.name = "spr_coinhud";
    coin.width = 14;
    coin.height = 8;
    coin.shape = "coin";
    const ArtImage icon = Art_SpriteFrames(coin)[0];
    EXPECT_GT(lit(icon, 0xC00000), 10u);
}

// The pause menu's pieces: every frame its own picture, the round ones with
// clear corners; the panel lights the tab of its page.
TEST(ManifestArt, ThePauseMenusPiecesShowAFrameEach) {
    const struct {
        const char* shape;
        int32_t width, height, frames;
        bool clearCorner;
    } cases[] = {{"menupanel", 288, 208, 3, true}, {"medal", 24, 24, 7, true}, {"star", 16, 16, 4, true},
                 {"key", 16, 16, 3, true},        {"items", 16, 16, 15, true}, {"costume", 16, 16, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ManifestSprite s;
        s.name = std::string("spr_") + c.shape;
        s.width = c.width, s.height = c.height, s.frames = c.frames, s.shape = c.shape;
        const std::vector<ArtImage> frames = Art_SpriteFrames(s);
        ASSERT_EQ(frames.size(), size_t(c.frames));
        for (size_t a = 0; a < frames.size(); ++a) {
            EXPECT_EQ(frames[a].pixels[0] >> 24, 0u) << "frame " << a << ": a clear corner";
            size_t inked = 0;
            for (uint32_t p : frames[a].pixels) inked += (p >> 24) != 0;
            EXPECT_GT(inked, frames[a].pixels.size() / 8) << "frame " << a;
            for (size_t b = a + 1; b < frames.size(); ++b) EXPECT_NE(frames[a].pixels, frames[b].pixels) << a << " " << b;
        }
        if (std::string(c.shape) != "menupanel") continue;
        // The tabs' middles, along the header.
        const int32_t tabX[3] = {50, 145, 238};
        for (int32_t page = 0; page < 3; ++page) {
            const size_t at = size_t(10 * 288 + tabX[page]);
            EXPECT_GT(frames[size_t(page)].pixels[at] & 0xFF, frames[size_t((page + 1) % 3)].pixels[at] & 0xFF)
                << "page " << page << " lights its tab";
        }
    }
}

// mirror= turns each odd frame into the frame before it, left to right: the
// carried key points right in frame 0 and left in frame 1. A colour picks
// the key's metal.
TEST(ManifestArt, MirroredFramesAreTheFrameBeforeTurnedAround) {
    ManifestSprite s;
    s.name = "spr_key";
    s.width = 16, s.height = 12, s.frames = 3, s.shape = "key";
    s.colour = 0x40C040;
    s.mirror = true;
    const std::vector<ArtImage> frames = Art_SpriteFrames(s);
    ASSERT_EQ(frames.size(), 3u);
    const ArtImage &right = frames[0], &left = frames[1];
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x)
            ASSERT_EQ(left.pixels[size_t(y * 16 + x)], right.pixels[size_t(y * 16 + 15 - x)]) << x << "," << y;
    EXPECT_NE(left.pixels, right.pixels) << "not the same both ways";
    EXPECT_EQ(frames[2].pixels, right.pixels) << "an even frame is drawn as itself";
    size_t green = 0;
    for (uint32_t p : right.pixels) green += (p >> 24) != 0 && ((p >> 8) & 0xFF) > 2 * ((p >> 16) & 0xFF);
    EXPECT_GT(green, 10u) << "in the sprite's colour";
    s.mirror = false;
    EXPECT_EQ(Art_SpriteFrames(s)[1].pixels, right.pixels) << "unmirrored, frames of one colour are alike";
}

// A sprite font's frames are its characters drawn white: from the TrueType
// file, or as patterns without one.
TEST(ManifestArt, SpriteFontFramesAreTheirCharacters) {
    ManifestSprite s;
    s.name = "spr_font";
    s.width = 8;
    s.height = 16;
    s.frames = 94;
    s.glyphs = 33;
    auto ink = [&](const ArtImage& img) {
        int32_t columns = 0;
        for (int32_t x = 0; x < img.width; ++x) {
            bool any = false;
            for (int32_t y = 0; y < img.height; ++y) any = any || img.pixels[size_t(y * img.width + x)] >> 24 != 0;
            columns += any;
        }
        return columns;
    };
    for (const std::string& font : {std::string(VORTANE_GLYPH_FONT), std::string()}) {
        const std::vector<ArtImage> frames = Art_SpriteFrames(s, font);
        ASSERT_EQ(frames.size(), 94u);
        for (size_t f = 0; f < frames.size(); ++f) {
            EXPECT_GT(ink(frames[f]), 0) << "character " << 33 + f << (font.empty() ? " as a pattern" : "");
            for (uint32_t pixel : frames[f].pixels) ASSERT_TRUE(pixel >> 24 == 0 || pixel == 0xFFFFFFFFu);
        }
        EXPECT_NE(frames['A' - 33].pixels, frames['B' - 33].pixels);
    }
    const std::vector<ArtImage> drawn = Art_SpriteFrames(s, VORTANE_GLYPH_FONT);
    EXPECT_LT(ink(drawn['!' - 33]), ink(drawn['W' - 33])) << "a narrow character inks fewer columns";
    EXPECT_THROW(Art_SpriteFrames(s, "/nonexistent.ttf"), FormKitError);

    // With lowergold, a lower-case letter is its capital's shape in gold;
    // every other character stays as it was.
    s.lowerGold = true;
    const std::vector<ArtImage> gilded = Art_SpriteFrames(s, VORTANE_GLYPH_FONT);
    for (char c : {'a', 'q', 'z'}) {
        const ArtImage& lower = gilded[size_t(c - 33)];
        const ArtImage& upper = gilded[size_t(c - 32 - 33)];
        ASSERT_EQ(lower.pixels.size(), upper.pixels.size());
        for (size_t i = 0; i < lower.pixels.size(); ++i) {
            ASSERT_EQ(lower.pixels[i] >> 24 != 0, upper.pixels[i] >> 24 != 0) << c << " has its capital's shape";
            if (lower.pixels[i] >> 24 == 0) continue;
            const uint32_t red = lower.pixels[i] >> 16 & 0xFF, blue = lower.pixels[i] & 0xFF;
            ASSERT_GT(red, blue + 100) << c << " is gold";
        }
    }
    EXPECT_EQ(gilded['A' - 33].pixels, drawn['A' - 33].pixels);
    EXPECT_EQ(gilded['{' - 33].pixels, drawn['{' - 33].pixels);
}

// An 8-pixel sprite font takes the drawn pixel face whatever TrueType file
// is given: every character its own cell, inked in the five left columns.
TEST(ManifestArt, SmallSpriteFontsTakeThePixelFace) {
    ManifestSprite s;
    s.name = "spr_small";
    s.width = s.height = 8;
    s.frames = 94;
    s.glyphs = 33;
    const std::vector<ArtImage> frames = Art_SpriteFrames(s, VORTANE_GLYPH_FONT);
    ASSERT_EQ(frames.size(), 94u);
    const std::vector<ArtImage> withoutFont = Art_SpriteFrames(s, "");
    for (size_t f = 0; f < frames.size(); ++f) EXPECT_EQ(frames[f].pixels, withoutFont[f].pixels);
    for (size_t f = 0; f < frames.size(); ++f) {
        for (size_t g = 0; g < f; ++g) EXPECT_NE(frames[f].pixels, frames[g].pixels) << char(33 + f) << " " << char(33 + g);
        bool inked = false;
        for (int32_t i = 0; i < 64; ++i) {
            const bool on = frames[f].pixels[size_t(i)] >> 24 != 0;
            inked |= on;
            if (on) {
                EXPECT_LT(i % 8, 5) << char(33 + f);
            }
        }
        EXPECT_TRUE(inked) << char(33 + f);
    }
    std::string top;
    for (int32_t x = 0; x < 5; ++x) top += frames['A' - 33].pixels[size_t(x)] >> 24 != 0 ? '#' : '.';
    EXPECT_EQ(top, ".###.");
}

// The columns a glyph's page entry keeps: its ink and the two after it, cut
// at the frame's right; a frame with no ink is kept whole.
TEST(ManifestArt, AGlyphKeepsItsInkAndTwoColumnsAfterIt) {
    struct Case {
        const char* row; // one row of the frame: '#' ink
        int32_t left, right;
    } cases[] = {{"..#.....", 2, 5}, {"#####...", 0, 7}, {"...#..#.", 3, 8}, {"......##", 6, 8}, {"........", 0, 8}};
    for (const Case& c : cases) {
        ArtImage frame = Art_Clear(8, 3);
        for (int32_t x = 0; x < 8; ++x)
            if (c.row[x] == '#') Art_Put(frame, x, 1, 0xFFFFFFFFu);
        int32_t left = -1, right = -1;
        Art_GlyphColumns(frame, left, right);
        EXPECT_EQ(left, c.left) << c.row;
        EXPECT_EQ(right, c.right) << c.row;
    }
}

TEST(ManifestArt, SoundsAreWavesOfTheirLength) {
    ManifestSound s;
    s.name = "snd_jump";
    s.seconds = 0.5;
    std::vector<uint8_t> wav = Art_Sound(s);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    EXPECT_EQ(wav.size() - 44, size_t(22050 / 2 * 2));
    s.music = true;
    s.seconds = 0;
    EXPECT_TRUE(Art_Sound(s).empty()) << "music is streamed from its own file";
}

} // namespace

// The enemies and their missiles, as the game's manifest names them: each
// drawn as a figure, not the box every unnamed shape falls back to, with
// the manifest's frame count, and each frame a change from the one before
// so walks step and flames flicker. The thrower's wind-up raises its hammer
// behind it, the spitter's mouth flames, and the fire flower glows hotter
// up to its volley.
TEST(ManifestArt, TheFoesAreDrawnFiguresWhoseFramesMove) {
    const Manifest game = GameManifest();
    auto sprite = [&](const std::string& name) {
        for (const ManifestSprite& s : game.sprites)
            if (s.name == name) return s;
        ADD_FAILURE() << name << " is not in the manifest";
        return ManifestSprite{};
    };
    auto clear = [](const ArtImage& f, int32_t x, int32_t y) { return (f.pixels[size_t(y) * size_t(f.width) + size_t(x)] >> 24) == 0; };
    const char* const kFoes[] = {
        "spr_bolvaster", "spr_bolvaster_throw", "spr_skaldor", "spr_skaldor_spit", "spr_cindermallow", "spr_fennaball",
        "spr_firetasquel", "spr_jumptasquel", "spr_football", "spr_gorlet", "spr_gorlet_dead", "spr_greenwesso",
        "spr_spikedwesso", "spr_wessowesso", "spr_hammer", "spr_hobrinhead", "spr_hobrinshoe", "spr_moffa_red",
        "spr_netskorv", "spr_netskorv2", "spr_netskorvturn", "spr_parawumpet", "spr_parawumpet2", "spr_prylebeetle",
        "spr_ralveton", "spr_roundwumpet", "spr_roundwumpet_hold", "spr_salvotte", "spr_shuriken", "spr_spark",
        "spr_tounge", "spr_viner", "spr_bubble", "spr_star", "spr_spinstar",
    };
    for (const char* name : kFoes) {
        SCOPED_TRACE(name);
        ManifestSprite s = sprite(name);
        const std::vector<ArtImage> frames = Art_SpriteFrames(s);
        ASSERT_EQ(int32_t(frames.size()), s.frames);
        s.shape.clear();
        EXPECT_FALSE(frames[0].pixels == Art_SpriteFrames(s)[0].pixels) << "the placeholder box";
        const int32_t w = s.width - 1, h = s.height - 1;
        for (const ArtImage& f : frames)
            EXPECT_TRUE(clear(f, 0, 0) || clear(f, w, 0) || clear(f, 0, h) || clear(f, w, h)) << "a figure fills its frame";
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_FALSE(frames[i].pixels == frames[i - 1].pixels) << "frame " << i;
    }

    const ArtImage windUp = Art_SpriteFrames(sprite("spr_bolvaster_throw"))[0];
    bool raised = false; // left of the origin, over its head
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) raised |= !clear(windUp, x, y);
    EXPECT_TRUE(raised);
    const ArtImage walk = Art_SpriteFrames(sprite("spr_skaldor"))[0], spit = Art_SpriteFrames(sprite("spr_skaldor_spit"))[0];
    bool flame = false; // at its mouth
    for (int32_t y = 8; y < 14; ++y)
        for (int32_t x = 12; x < 16; ++x) {
            const uint32_t p = spit.pixels[size_t(y) * 16 + size_t(x)];
            flame |= p != walk.pixels[size_t(y) * 16 + size_t(x)] && ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0x80;
        }
    EXPECT_TRUE(flame);
    const std::vector<ArtImage> flower = Art_SpriteFrames(sprite("spr_cindermallow"));
    auto red = [](const ArtImage& f) {
        uint64_t sum = 0;
        for (uint32_t p : f.pixels) sum += (p >> 24) != 0 ? (p >> 16) & 0xFF : 0;
        return sum;
    };
    EXPECT_GT(red(flower.back()), red(flower.front()) * 5 / 4);
}

namespace {

// The game's own manifest has one painter for every background and every
// sprite a player sees; a background with no painter, a seen sprite whose
// shape no painter knows, and a mask a visible object draws are refused by
// name, while a sprite used only as a mask or by an invisible object may
// keep the plain box. The level-start plate and the gift banner are told
// apart, and the night skies, the mountains and the palace are painted.
TEST(ManifestArt, EverySeenPictureHasOnePainterOfItsOwn) {
    const Manifest game = GameManifest();
    std::vector<std::string> errors;
    Art_CheckPainters(game, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto sprite = [&](const char* name) { return game.sprites[size_t(game.Find("sprite", name))]; };
    auto background = [&](const char* name) { return game.backgrounds[size_t(game.Find("background", name))]; };
    EXPECT_EQ(Art_SpritePainters(sprite("spr_pelkostart")), std::vector<std::string>{"menu"});
    EXPECT_EQ(Art_SpritePainters(sprite("spr_gotgift")), std::vector<std::string>{"gadget"});
    for (const char* sky : {"bg_nightsky_0", "bg_nightsky_1", "bg_nightsky_2", "bg_mountains", "bg_whitepalace"})
        EXPECT_EQ(Art_BackgroundPainters(background(sky)), std::vector<std::string>{"skies"}) << sky;
    EXPECT_NE(Art_Background(background("bg_nightsky_0")).pixels, Art_Background(background("bg_nightsky_1")).pixels)
        << "the night sky's phases differ";

    const std::string level = std::string(kLevel) +
                              "background bg_sky size=64x32\n"             // no painter
                              "sprite spr_glow size=16x16 shape=glowing\n" // no painter, drawn by the code
                              "sprite spr_cover size=8x8 shape=mask\n"     // a mask a visible object draws
                              "object 0 obj_base sprite=spr_cover\n"
                              "sprite spr_feet size=8x8\n"                 // only a mask: the box is fine
                              "object 3 obj_wall mask=spr_feet visible=0\n";
    Manifest m;
    ASSERT_TRUE(Manifest_Read(Files(level), m, errors)) << errors.front();
    Art_CheckPainters(m, errors);
    std::sort(errors.begin(), errors.end());
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("background bg_logo"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("background bg_sky: no painter"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("sprite spr_cover: shape=mask, but a visible object draws it"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("sprite spr_glow: no painter draws its shape \"glowing\""), std::string::npos) << errors[3];
}

} // namespace

namespace {

// The backdrops of the levels whose rooms are 432 high are as high as them,
// so the camera low in a room meets no seam where a 240-high picture would
// start again: the rows about y 240 run on smoothly.
TEST(ManifestArt, TheLevelsBackdropsReachTheirRoomsBottom) {
    const Manifest game = GameManifest();
    for (const char* name : {"bg_plainsnight", "bg_ruinshall", "bg_breachwall"}) {
        SCOPED_TRACE(name);
        const ManifestBackground& b = game.backgrounds[size_t(game.Find("background", name))];
        EXPECT_EQ(b.height, 432);
        const ArtImage img = Art_Background(b);
        auto row = [&](int32_t y) {
            double sum = 0;
            for (int32_t x = 0; x < img.width; ++x) {
                const uint32_t c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
                sum += double(c >> 16 & 0xFF) + double(c >> 8 & 0xFF) + double(c & 0xFF);
            }
            return sum / img.width;
        };
        EXPECT_LT(std::fabs(row(239) - row(240)), 12) << "no seam at y 240";
    }
}

} // namespace

namespace {

// The hero's portrait is drawn in his figure's colours: his brown hair over
// his face, the green of his tunic at its foot; and the picture coin turns
// over its frames, edge on halfway to its back.
TEST(ManifestArt, TheHerosPortraitAndThePictureCoinsFlip) {
    const Manifest game = GameManifest();
    auto sprite = [&](const char* name) { return game.sprites[size_t(game.Find("sprite", name))]; };
    const ManifestSprite mug = sprite("spr_pelkomug");
    const ArtHeroLook look = Art_HeroLook(mug.form);
    const ArtImage face = Art_SpriteFrames(mug)[0];
    auto count = [](const ArtImage& img, int32_t top, int32_t bottom, auto near) {
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = 0; x < img.width; ++x) n += near(img.pixels[size_t(y) * size_t(img.width) + size_t(x)]) ? 1 : 0;
        return n;
    };
    auto like = [](uint32_t colour) {
        return [colour](uint32_t c) {
            int32_t most = 0;
            for (int32_t shift : {0, 8, 16}) most = std::max(most, std::abs(int32_t(c >> shift & 0xFF) - int32_t(colour >> shift & 0xFF)));
            return (c >> 24) != 0 && most < 48;
        };
    };
    EXPECT_GT(count(face, 0, face.height / 2, like(look.hair)), 40) << "brown hair on top";
    EXPECT_GT(count(face, face.height * 3 / 4, face.height, like(look.shirt)), 20) << "the green tunic at the foot";
    EXPECT_EQ(count(face, 0, face.height, like(0xFFD83030u)), 0) << "no red cap";

    const ManifestSprite coin = sprite("spr_vcoin_flip");
    ASSERT_GE(coin.frames, 4);
    const std::vector<ArtImage> flip = Art_SpriteFrames(coin);
    auto opaque = [](const ArtImage& img) { return std::count_if(img.pixels.begin(), img.pixels.end(), [](uint32_t c) { return (c >> 24) != 0; }); };
    EXPECT_LT(opaque(flip[size_t(coin.frames / 4)]), opaque(flip[0]) / 3) << "edge on a quarter of the way";
    EXPECT_GT(opaque(flip[size_t(coin.frames / 2)]), opaque(flip[0]) * 9 / 10) << "its back, round again, halfway";
}

} // namespace
