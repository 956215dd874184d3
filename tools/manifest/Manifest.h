// The game's resource manifest: records read from text files, merged by
// name, checked, and numbered into the code table the game's code follows.
//
// One record a line: a kind word, its positional fields, then key=value
// fields ('#' starts a comment line; a value with blanks stands in double
// quotes). Records of one resource may stand in several files; a key given
// twice must agree. Unknown keys are refused; note= is allowed
// everywhere and ignored.
//
//   script     INDEX NAME
//   object     INDEX NAME [parent= sprite= mask= depth= solid= visible= persistent= events=]
//   sprite     NAME [size=WxH origin=X,Y frames=N box=L,T,R,B mask=box|precise shape=WORD speed=N
//                    colour=RRGGBB glyphs=FIRST_CHARACTER_CODE lowergold=0|1
//                    proportional=0|1 mirror=0|1]
//   background NAME [size=WxH tile=WxH colour=RRGGBB title=TEXT titley=Y shape=WORD]
//   sound      NAME kind=sfx|music [seconds=N]
//   font       NAME [sprite= first= last= size=]
//   path       NAME [points=X:Y:SPEED;... closed= smooth=]
//   timeline   NAME [moments=N,N,...]
//   shader     NAME
//   room       INDEX NAME size=WxH [placed=N codes=N colour=RRGGBB]
//   placed     ROOM ORDER OBJECT X,Y [code=yes]
//
// Art whose size is not said is drawn 16 x 16 (a sprite) or 432 x 240 (a
// background), the game's view. The shapes dial, gauge and coin draw the
// HUD's pieces, whose frames show an amount (Manifest_Art.cpp); menupanel,
// medal, star, key, items and costume the pause menu's panel and what its
// pages show (Manifest_MenuArt.cpp); the world map's shapes draw its pieces
// and its terrain (Manifest_MapArt.cpp). Every background and every sprite a
// player sees is drawn by one painter of its shape, or the build stops
// (Art_CheckPainters); shape=mask marks a collision shape no one sees.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ManifestObject {
    int32_t index = -1;
    std::string name;
    bool placeholder = false; // fills an index the manifest leaves unused
    std::string parent, sprite, mask;
    int32_t depth = 0;
    bool solid = false, visible = true, persistent = false;
    std::vector<std::string> events; // event words, as written
    bool operator==(const ManifestObject&) const = default;
};

struct ManifestSprite {
    std::string name;
    int32_t width = 1, height = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t frames = 1;
    bool hasBox = false;
    int32_t box[4] = {0, 0, 0, 0}; // left, top, right, bottom, inclusive
    bool precise = false;
    std::string shape;
    double speed = 1;
    bool flat = false;   // drawn in the one colour below, without rim or frame bar
    uint32_t colour = 0; // 0xRRGGBB
    int32_t glyphs = -1; // a sprite font: frame f is the character glyphs + f, -1 none
    bool lowerGold = false; // a sprite font whose lower-case letters are its capitals in gold
    bool proportional = false; // a sprite font whose frames go on the pages cut to their glyphs (Art_GlyphColumns)
    bool mirror = false;    // each odd frame is the frame before it mirrored left to right
    std::string form, pose; // the hero's figure (shape=hero): its form's colours and its posture
    bool operator==(const ManifestSprite&) const = default;
};

struct ManifestBackground {
    std::string name;
    int32_t width = 1, height = 1;
    int32_t tileWidth = 0, tileHeight = 0; // 0: not a tile set
    bool coloured = false; // a sky of colour (RRGGBB), not the name's hue
    uint32_t colour = 0;
    std::string title; // written across a sky in large gold capitals, "" none
    int32_t titleY = 0; // the title's top row
    std::string shape;  // a picture of its own ("worldland", Manifest_MapArt.cpp), "" none
    bool operator==(const ManifestBackground&) const = default;
};

struct ManifestSound {
    std::string name;
    bool music = false;
    double seconds = 0; // 0: the kind's own length
    bool operator==(const ManifestSound&) const = default;
};

struct ManifestFont {
    std::string name;
    std::string sprite;
    int32_t first = 32, last = 127, size = 12;
    bool operator==(const ManifestFont&) const = default;
};

struct ManifestPathPoint {
    double x = 0, y = 0, speed = 100;
    bool operator==(const ManifestPathPoint&) const = default;
};

struct ManifestPath {
    std::string name;
    std::vector<ManifestPathPoint> points;
    bool closed = false, smooth = false;
    bool operator==(const ManifestPath&) const = default;
};

struct ManifestTimeLine {
    std::string name;
    std::vector<int32_t> moments;
    bool operator==(const ManifestTimeLine&) const = default;
};

struct ManifestPlaced {
    int32_t order = 0;
    std::string object;
    int32_t x = 0, y = 0;
    bool hasCode = false; // code=yes: the instance has a creation code
    int32_t code = -1;    // its number, from the room's order of coded instances; -1 none
    bool operator==(const ManifestPlaced&) const = default;
};

struct ManifestRoom {
    int32_t index = -1;
    std::string name;
    int32_t width = 1, height = 1;
    int32_t placedCount = -1, codeCount = -1; // as the record says, -1 not said
    bool coloured = false;                    // a room colour given (RRGGBB), not the name's hue
    uint32_t colour = 0;
    std::vector<ManifestPlaced> placed;       // by order
    bool operator==(const ManifestRoom&) const = default;
};

// One row of the code numbering: a code-entry number, its compiled name,
// and the key the game's code list and definitions know it by (the name,
// or "room ROOM PLACE" for a placed instance's creation code).
struct ManifestCode {
    int32_t number = 0;
    std::string name, key;
    bool operator==(const ManifestCode&) const = default;
};

// The merged, checked manifest, each kind in index order (objects and rooms
// by their given indices, scripts by theirs with gaps left empty, the other
// kinds in the order they first appear).
struct Manifest {
    std::vector<std::string> scripts; // by index; "" where none
    std::vector<ManifestObject> objects;
    std::vector<ManifestSprite> sprites;
    std::vector<ManifestBackground> backgrounds;
    std::vector<ManifestSound> sounds;
    std::vector<ManifestFont> fonts;
    std::vector<ManifestPath> paths;
    std::vector<ManifestTimeLine> timeLines;
    std::vector<std::string> shaders;
    std::vector<ManifestRoom> rooms;
    std::vector<ManifestCode> codes; // in number order

    // The index of a named resource of kind ("object", "sprite", ...); -1 none.
    int32_t Find(const std::string& kind, const std::string& name) const;
    bool operator==(const Manifest&) const = default;
};

// One manifest file's text and the name its messages give it.
struct ManifestFile {
    std::string name;
    std::string text;
};

// Reads, merges and checks the files and numbers the codes. False with
// every fault in errors ("FILE:LINE: message").
bool Manifest_Read(const std::vector<ManifestFile>& files, Manifest& out, std::vector<std::string>& errors);

// The kls_ word of event type 0 to 10 ("Create", ... "KeyRelease").
const char* Manifest_EventWord(int32_t type);

// An event word's type and sub-type (a collision's sub-type is the other
// object's index); false for a word that is none.
bool Manifest_EventType(const Manifest& m, const std::string& word, int32_t& type, int32_t& subType);

// The numbers of the codes the code list (the game's codes.txt) names;
// false with the faults when it names a code the numbering lacks.
bool Manifest_ListedCodes(const Manifest& m, const std::string& text, const std::string& file,
                          std::set<int32_t>& numbers, std::vector<std::string>& errors);
