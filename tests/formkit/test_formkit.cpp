/*
 * Checks the container writer by building small files in memory and reading words back at the
 * offsets the builder reports. Chunks are filled first, Build then lays them out and resolves
 * labels and strings, and offsets are asked for after that. The text reader is checked by writing
 * the same content through direct calls and comparing the bytes of both containers. As strings are
 * listed in order of first use, the direct calls must bring in their texts in the description's
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKitTextErrors.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Objects.h"
#include "FormKit_Paths.h"
#include "FormKit_Rooms.h"
#include "FormKit_Settings.h"
#include "FormKit_Sprites.h"
#include "FormKit_TimeLines.h"
#include "FormKit_Text.h"

namespace {

// The at() call is there for its bounds check: it throws std::out_of_range if the last of the
// word's four bytes is past the end. memcpy then reads the word at any alignment, in the host's
// byte order.
uint32_t Get32(const std::vector<uint8_t>& bytes, uint32_t at) {
    uint32_t v;
    bytes.at(at + 3);
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string Tag(const std::vector<uint8_t>& bytes, uint32_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

// The tags of a container in file order, walking its chunk headers.
std::vector<std::string> Tags(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> tags;
    // Starts past the 8 bytes of FORM and its size. Each step skips a chunk's tag, size word and
    // payload, so a payload of 4 bytes moves it on by 12.
    for (uint32_t at = 8; at < bytes.size(); at += 8 + Get32(bytes, at + 4)) tags.push_back(Tag(bytes, at));
    return tags;
}

// Known chunks come out in a fixed order whatever order they are made in: ROOM is made first and
// stands fourth. STRG is added by the builder without being asked for.
TEST(FormKit, FramingAndChunkOrder) {
    CFormBuilder b;
    b.Chunk("ROOM").U32(1);
    b.Chunk("GEN8").U32(2);
    b.Chunk("QQQQ").U32(3); // made after GEN8: stands after it
    b.Chunk("AUDO");
    b.Chunk("OPTN").U32(4);
    std::vector<uint8_t> bytes = b.Build();
    EXPECT_EQ(Tag(bytes, 0), "FORM");
    EXPECT_EQ(Get32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Tags(bytes), (std::vector<std::string>{"GEN8", "QQQQ", "OPTN", "ROOM", "STRG", "AUDO"}));
    EXPECT_EQ(Get32(bytes, b.PayloadOffset("AUDO") - 4), 0u);
    // AUDO is empty and last, so its payload starts where the file ends.
    EXPECT_EQ(b.PayloadOffset("AUDO"), bytes.size());
    EXPECT_EQ(Get32(bytes, b.PayloadOffset("QQQQ")), 3u);
}

// Each String call writes a 4-byte reference, so the four calls fill the words at 0, 4, 8 and 12
// of the payload. A reference points at the first character; the length word stands 4 bytes before
// it and a zero byte follows the text.
TEST(FormKit, StringsAreLaidOutOnceAndReferredToByTheirText) {
    CFormBuilder b;
    CFormChunk& c = b.Chunk("SCPT");
    c.String("hello");
    c.String("world");
    c.String("hello");
    c.String("");
    std::vector<uint8_t> bytes = b.Build();
    uint32_t payload = b.PayloadOffset("SCPT");
    uint32_t hello = Get32(bytes, payload);
    EXPECT_EQ(Get32(bytes, payload + 8), hello);
    EXPECT_EQ(hello, b.StringOffset("hello"));
    EXPECT_EQ(Get32(bytes, hello - 4), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + hello)), "hello");
    uint32_t empty = Get32(bytes, payload + 12);
    EXPECT_EQ(Get32(bytes, empty - 4), 0u);
    EXPECT_EQ(bytes[empty], 0);

    // STRG lists the length words, in order of first use.
    uint32_t strg = b.PayloadOffset("STRG");
    ASSERT_EQ(Get32(bytes, strg), 3u);
    EXPECT_EQ(Get32(bytes, strg + 4), hello - 4);
    EXPECT_EQ(Get32(bytes, strg + 8), Get32(bytes, payload + 4) - 4);
    EXPECT_EQ(Get32(bytes, strg + 12), empty - 4);
}

// An offset may be written before its label is placed, even when the place is in another chunk:
// SPRT refers to the page before TPAG exists. What ends up in the file is an offset from the
// file's start, not from the chunk's.
TEST(FormKit, ListsAndLabelsResolveAcrossChunks) {
    CFormBuilder b;
    FormLabel page = b.NewLabel();
    std::vector<FormLabel> records = b.NewLabels(2);
    CFormChunk& sprites = b.Chunk("SPRT");
    sprites.List({records[0], FormLabel{}, records[1]});
    sprites.Place(records[0]);
    sprites.Offset(page);
    sprites.Place(records[1]);
    sprites.U32(7);
    CFormChunk& pages = b.Chunk("TPAG");
    pages.U32(0xAB);
    pages.Place(page);
    pages.U16(5);
    std::vector<uint8_t> bytes = b.Build();

    uint32_t s = b.PayloadOffset("SPRT");
    EXPECT_EQ(Get32(bytes, s), 3u);
    // The count and three offsets take 16 bytes, so records[0] lands at s + 16, and the one offset
    // word written after it puts records[1] at s + 20. The default label in the middle is written
    // as 0.
    EXPECT_EQ(Get32(bytes, s + 4), s + 16);
    EXPECT_EQ(Get32(bytes, s + 8), 0u);
    EXPECT_EQ(Get32(bytes, s + 12), s + 20);
    EXPECT_EQ(Get32(bytes, s + 16), b.PayloadOffset("TPAG") + 4);
    EXPECT_EQ(b.LabelOffset(page), b.PayloadOffset("TPAG") + 4);
}

TEST(FormKit, MisuseIsReported) {
    CFormBuilder b;
    EXPECT_THROW(b.Chunk("ABC"), FormKitError);
    EXPECT_THROW(b.Chunk("STRG"), FormKitError);
    FormLabel label = b.NewLabel();
    b.Chunk("SPRT").Place(label);
    EXPECT_THROW(b.Chunk("SPRT").Place(label), FormKitError);
    // Placing a label writes no bytes, so SPRT is still empty and has no word at 0 to set.
    EXPECT_THROW(b.Chunk("SPRT").SetU32(0, 1), FormKitError);
    b.Chunk("ROOM").Offset(b.NewLabel()); // never placed
    // An offset may stay open while chunks are being filled, so a label that was never placed
    // comes to light at Build.
    EXPECT_THROW(b.Build(), FormKitError);
}

TEST(FormKit, SettingsWritersFollowTheVersion) {
    FormGameHeader h;
    h.version = 10;
    h.displayName = "Shown";
    h.featureBits = 7; // not held by version 10
    h.roomOrder = {2, 3};
    CFormBuilder b;
    FormKit_WriteGEN8(b, h);
    FormGameOptions o;
    o.constants = {{"VersionMajor", "3"}};
    FormKit_WriteOPTN(b, o);
    std::vector<uint8_t> bytes = b.Build();
    uint32_t g = b.PayloadOffset("GEN8");
    // 104 bytes of fixed fields, the room count at 104 and two room words make 116. The feature
    // bits add nothing at this version.
    EXPECT_EQ(Get32(bytes, g - 4), 104u + 4 + 8);
    EXPECT_EQ(bytes[g + 1], 10);
    EXPECT_EQ(Get32(bytes, g + 100), b.StringOffset("Shown"));
    EXPECT_EQ(Get32(bytes, g + 104), 2u);
    uint32_t p = b.PayloadOffset("OPTN");
    // 35 option words at 0 to 136, the constant count at 140, then two string offsets for the one
    // constant: 152 bytes.
    EXPECT_EQ(Get32(bytes, p - 4), 35u * 4 + 4 + 8);
    // The test sets no option words, so this and the next two checks pin the defaults of
    // FormGameOptions.
    EXPECT_EQ(Get32(bytes, p + 16), 1u);         // show the cursor
    EXPECT_EQ(Get32(bytes, p + 32), 0xFFFFFFu);  // window colour
    EXPECT_EQ(Get32(bytes, p + 112), 255u);
    EXPECT_EQ(Get32(bytes, p + 140), 1u);
    EXPECT_EQ(Get32(bytes, p + 144), b.StringOffset("VersionMajor"));
    EXPECT_EQ(Get32(bytes, p + 148), b.StringOffset("3"));
    EXPECT_THROW(FormKit_WriteOPTN(b, o), FormKitError);
    // The last option word is at 136; at 140 stands the constant count.
    EXPECT_THROW(o.Set(140, 1), FormKitError);
}

// Different spellings of a value must give the same bytes: 0x240 is 576, and -1 becomes 0xFFFFFFFF
// as a kept word but 0xFFFF as a u16. Inside quotes a backslash escapes a quote or another
// backslash, and a # after a value starts a comment.
TEST(FormKit, TextDescriptionWritesTheSameContainerAsTheBuilder) {
    const char* text = R"(# a small game
gen8
  version 13
  game_name "Vortane"     # named twice below
  display_name "Vortane"
  width 1024
  height 0x240
  flags 0x0008
  feature_bits 0xFFFFFFFFFFFFFFFF
  kept_words 1 2 3 -1
  room_order 0 2 1
optn
  freeze 1
  word 124 9
  constant "VersionMajor" "3"
  constant "Quote" "say \"hi\"\\"
chunk DAFL
chunk ZZZZ
  u32 1 2
  u8 255
  u16 -1
  string "Vortane"
)";
    CFormBuilder fromText;
    FormKit_ReadText(fromText, text, "game.txt");

    CFormBuilder direct;
    // The version is left at its default, which has to be 13 for the bytes to match the text.
    FormGameHeader h;
    h.gameName = "Vortane";
    h.displayName = "Vortane";
    h.width = 1024;
    h.height = 576;
    h.flags = 8;
    h.keptWords[0] = 1;
    h.keptWords[1] = 2;
    h.keptWords[2] = 3;
    h.keptWords[3] = 0xFFFFFFFFu;
    h.roomOrder = {0, 2, 1};
    FormKit_WriteGEN8(direct, h);
    FormGameOptions o;
    o.Set(88, 1);
    o.Set(124, 9);
    o.constants = {{"VersionMajor", "3"}, {"Quote", "say \"hi\"\\"}};
    FormKit_WriteOPTN(direct, o);
    direct.Chunk("DAFL");
    CFormChunk& z = direct.Chunk("ZZZZ");
    z.U32(1);
    z.U32(2);
    z.U8(255);
    z.U16(0xFFFF);
    z.String("Vortane");
    EXPECT_EQ(fromText.Build(), direct.Build());
}

TEST(FormKit, TextDescriptionErrorsNameTheLine) {
    // Lines count from 1, and a repeated section is reported where it appears again, not where it
    // first stood. The word at 140 is a multiple of 4 but past the last option word at 136, so it
    // fails on range instead.
    ExpectTextErrors("d.txt", {
        {"width 3\n", ":1: \"width\" stands outside a section"},
        {"gen8\n  colour 3\n", ":2: unknown gen8 key \"colour\""},
        {"gen8\n  width\n", ":2: \"width\" takes 1 value(s)"},
        {"gen8\n  width 12x\n", ":2: \"12x\" is not a number"},
        {"gen8\n  version 256\n", ":2: 256 is out of range"},
        {"gen8\n  game_name Vortane\n", ":2: \"game_name\" takes a text in double quotes"},
        {"gen8\n  game_name \"Vortane\n", ":2: a text has no closing quote"},
        {"gen8\ngen8\n", ":2: a second gen8 section"},
        {"optn\n  word 2 1\n", ":2: an option word stands at a multiple of 4"},
        {"optn\n  word 140 1\n", ":2: 140 is out of range"},
        {"chunk STRG\n", ":1: chunk STRG is written from its own section"},
        {"chunk AB\n", ":1: a chunk tag has four characters"},
        {"chunk ABCD\n  float 1\n", ":2: unknown field kind \"float\""},
        {"chunk ABCD\nchunk ABCD\n", ":2: a second chunk ABCD"},
    });
}

// Names may be used before they are given: room_order names rooms from the end of the text, and
// obj_child's parent is the object after it. An index is a name's place in its section, so
// "rm_second" "rm_first" becomes {1, 0}.
TEST(FormKit, TextDescribesAWholeGameByName) {
    const char* text = R"(gen8
  version 8
  room_order "rm_second" "rm_first"
tpag
  entry 0 0 0 2 2
sprt
  sprite "spr_a" 2 2 1 1 0 bbox 0 0 1 1 mode 2 precise 1
  mask "#." ".#"
bgnd
  background "bg_a" 0
paths
  path "pth_a" smooth closed precision 6
  point 1 2 50
  point 3.5 4
tmln
  timeline "tl_a"
  moment 5 code 7 text "x = 1"
objt
  object "obj_child" sprite "spr_a" depth -3 parent "obj_base" mask "spr_a" solid persistent invisible
  event alarm 11 code 2
  event collision "obj_base" text "y = 1"
  object "obj_base" -1 0
  event create 0
rooms
  room "rm_first" 64 48 0x102030 speed 60 persistent caption "One" code 4 no_colour
  view 1 1 2 3 4 5 6 7 8 "obj_child" border 9 10 speed 11 12
  layer 2 "bg_a" 3 4 foreground tiled 0 1 speed -1 2 stretch
  instance 5 6 "obj_base" text "z = 2" scale 2 -1 colour 0x80FFFFFF rotation 45
  tile 1 2 "bg_a" 0 0 2 2 7
  room "rm_second" 32 32 0
  instance 1 1 1 code 9
)";
    CFormBuilder fromText;
    FormKit_ReadText(fromText, text, "game.txt");

    CFormBuilder direct;
    FormGameHeader h;
    h.version = 8;
    h.roomOrder = {1, 0};
    FormKit_WriteGEN8(direct, h);
    TexturePageEntry e{};
    e.sourceWidth = e.targetWidth = e.fullWidth = 2;
    e.sourceHeight = e.targetHeight = e.fullHeight = 2;
    std::vector<FormLabel> entries = FormKit_WriteTPAG(direct, {e});
    FormSprite sprite;
    sprite.name = "spr_a";
    sprite.width = sprite.height = 2;
    sprite.xorigin = sprite.yorigin = 1;
    sprite.bboxRight = sprite.bboxBottom = 1;
    sprite.bboxMode = 2;
    sprite.precise = true;
    sprite.frames = {entries[0]};
    sprite.masks = {{1, 0, 0, 1}};
    FormKit_WriteSPRT(direct, {sprite});
    FormBackground bg;
    bg.name = "bg_a";
    bg.entry = entries[0];
    FormKit_WriteBGND(direct, {bg});
    FormPath path;
    path.name = "pth_a";
    path.kind = 1;
    path.closed = true;
    path.precision = 6;
    // The second point has no third value in the text and gets 100.
    path.points = {{1, 2, 50}, {3.5f, 4, 100}};
    FormKit_WritePATH(direct, {path});
    FormTimeLine line;
    line.name = "tl_a";
    line.moments = {{5, {{7, false, ""}, {0, true, "x = 1"}}}};
    FormKit_WriteTMLN(direct, {line});
    std::vector<FormObject> objects(2);
    objects[0].name = "obj_child";
    objects[0].spriteWord = 0;
    objects[0].depth = -3;
    objects[0].parent = 1;
    objects[0].mask = 0;
    objects[0].solid = objects[0].persistent = true;
    objects[0].visible = false;
    // The array index is the event type, and each entry pairs a sub-type with its code. Alarm is
    // type 2; for a collision, type 4, the sub-type is the other object's index, here 1 for
    // obj_base.
    objects[0].events[2] = {{11, {{2, false, ""}}}};
    objects[0].events[4] = {{1, {{0, true, "y = 1"}}}};
    objects[1].name = "obj_base";
    objects[1].events[0] = {{0, {}}};
    FormKit_WriteOBJT(direct, objects, 8);
    std::vector<FormRoom> rooms(2);
    rooms[0].name = "rm_first";
    rooms[0].width = 64, rooms[0].height = 48, rooms[0].colour = 0x102030;
    rooms[0].speed = 60;
    rooms[0].persistent = true;
    rooms[0].caption = "One";
    rooms[0].code.codeIndex = 4;
    rooms[0].showColour = false;
    // The text has no switch for this; giving a view line turns views on.
    rooms[0].viewsEnabled = true;
    rooms[0].views[1] = {true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    rooms[0].backgrounds[2] = {true, true, 0, 3, 4, false, true, -1, 2, true};
    FormRoomInstance placed;
    // The text gives no ids. Instances count from 100001 and tiles from 10000001, and the count
    // runs on across rooms, so the instance in rm_second gets 100002.
    placed.x = 5, placed.y = 6, placed.objectIndex = 1, placed.id = 100001;
    placed.code = {-1, true, "z = 2"};
    placed.xscale = 2, placed.yscale = -1, placed.colour = 0x80FFFFFF, placed.rotation = 45;
    rooms[0].instances = {placed};
    FormRoomTile tile;
    tile.x = 1, tile.y = 2, tile.width = tile.height = 2, tile.depth = 7, tile.id = 10000001;
    rooms[0].tiles = {tile};
    rooms[1].name = "rm_second";
    rooms[1].width = rooms[1].height = 32, rooms[1].colour = 0;
    FormRoomInstance second;
    second.x = second.y = 1, second.objectIndex = 1, second.id = 100002, second.code.codeIndex = 9;
    rooms[1].instances = {second};
    FormKit_WriteROOM(direct, rooms, 8);
    std::vector<uint8_t> bytes = direct.Build();
    // The text reader fills these two header words itself. Here GEN8 was written before any id was
    // given out, so the finished bytes are patched with the last placed ids, 100002 and 10000001.
    uint32_t gen8 = direct.PayloadOffset("GEN8");
    // Run-time ids start past the placed ones.
    std::memcpy(&bytes[gen8 + 12], &second.id, 4);
    std::memcpy(&bytes[gen8 + 16], &tile.id, 4);
    EXPECT_EQ(fromText.Build(), bytes);
}

TEST(FormKit, AWrongReferenceNamesItsLine) {
    ExpectTextErrors("d.txt", {
        {"objt\n  object \"a\" sprite \"spr_none\"\n", ":2: no sprite \"spr_none\""},
        {"sprt\n  sprite \"s\" 1 1 0 0 0\n", ":2: no page entry 0"},
        {"objt\n  object \"a\"\n  object \"b\" parent \"c\"\n", ":3: no object \"c\""},
        {"objt\n  object \"a\"\n  object \"a\"\n", ":3: a second object \"a\""},
        {"objt\n  object \"a\"\n  event collision 3\n", ":3: no object 3"},
        {"objt\n  object \"a\"\n  event nothing 0\n", ":3: \"nothing\" is not a number"},
        {"objt\n  object \"a\" shiny\n", ":2: unknown option \"shiny\" of \"object\""},
        {"objt\n  object \"a\"\nrooms\n  room \"r\" 1 1 0\n  instance 0 0 \"b\"\n", ":5: no object \"b\""},
        {"rooms\n  room \"r\" 1 1 0 speed\n", ":2: \"speed\" takes 1 value(s)"},
        {"gen8\n  room_order \"rm_x\"\nrooms\n  room \"r\" 1 1 0\n", ":2: no room \"rm_x\""},
        {"tpag\n  entry 0 0 0 2 2\nsprt\n  sprite \"s\" 2 2 0 0 0\n  mask \"#\" \"..\"\n",
         ":5: a mask row of \"s\" is 2 of '#' and '.'"},
        {"paths\n  point 1 2\n", ":2: \"point\" belongs to a path given before it"},
    });
}

// What the engine's readers would refuse is refused here, on its own line.
TEST(FormKit, ValuesTheEngineRefusesAreRefusedOnTheirLine) {
    ExpectTextErrors("d.txt", {
        {"gen8\n  width -5\n", ":2: -5 is out of range"},
        {"gen8\n  height 32769\n", ":2: 32769 is out of range"},
        {"gen8\n  version 99\n", ":2: format version 99 is not one the engine reads (4 to 14)"},
        {"gen8\n  version 2\n", ":2: format version 2 is not one the engine reads (4 to 14)"},
        {"objt\n  object \"a\"\n  event step 99999\n", ":3: an event of type step takes a sub-type of 0 to 255, not 99999"},
        {"objt\n  object \"a\"\n  event alarm 12\n", ":3: an event of type alarm takes a sub-type of 0 to 11, not 12"},
        {"objt\n  object \"a\"\n  event step -1\n", ":3: an event of type step takes a sub-type of 0 to 255, not -1"},
        {"objt\n  object \"a\"\n  event step 0\n  event 3 0\n", ":4: a second event 3 0 of \"a\""},
        {"objt\n  object \"a\"\n  event collision \"a\"\n  event collision 0\n",
         ":4: a second event 4 0 of \"a\""},
        {"objt\n  object \"a\" parent \"a\"\n", ":2: object \"a\" is its own ancestor"},
        {"objt\n  object \"a\" parent \"b\"\n  object \"b\" parent \"a\"\n", ":2: object \"a\" is its own ancestor"},
    });
    // The edges the engine takes are written.
    CFormBuilder b;
    FormKit_ReadText(b,
                     "gen8\n  version 4\n  width 32768\n  height 1\nobjt\n  object \"a\"\n  object \"b\" parent \"a\"\n"
                     "  event alarm 11\n  event step 255\n  event collision \"b\"\n",
                     "d.txt");
    EXPECT_TRUE(b.HasChunk("OBJT"));
}

} // namespace
