#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Settings.h"
#include "FormKit_Text.h"

namespace {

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
    for (uint32_t at = 8; at < bytes.size(); at += 8 + Get32(bytes, at + 4)) tags.push_back(Tag(bytes, at));
    return tags;
}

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
    EXPECT_EQ(b.PayloadOffset("AUDO"), bytes.size());
    EXPECT_EQ(Get32(bytes, b.PayloadOffset("QQQQ")), 3u);
}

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
    EXPECT_THROW(b.Chunk("SPRT").SetU32(0, 1), FormKitError);
    b.Chunk("ROOM").Offset(b.NewLabel()); // never placed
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
    EXPECT_EQ(Get32(bytes, g - 4), 104u + 4 + 8);
    EXPECT_EQ(bytes[g + 1], 10);
    EXPECT_EQ(Get32(bytes, g + 100), b.StringOffset("Shown"));
    EXPECT_EQ(Get32(bytes, g + 104), 2u);
    uint32_t p = b.PayloadOffset("OPTN");
    EXPECT_EQ(Get32(bytes, p - 4), 35u * 4 + 4 + 8);
    EXPECT_EQ(Get32(bytes, p + 16), 1u);         // show the cursor
    EXPECT_EQ(Get32(bytes, p + 32), 0xFFFFFFu);  // window colour
    EXPECT_EQ(Get32(bytes, p + 112), 255u);
    EXPECT_EQ(Get32(bytes, p + 140), 1u);
    EXPECT_EQ(Get32(bytes, p + 144), b.StringOffset("VersionMajor"));
    EXPECT_EQ(Get32(bytes, p + 148), b.StringOffset("3"));
    EXPECT_THROW(FormKit_WriteOPTN(b, o), FormKitError);
    EXPECT_THROW(o.Set(140, 1), FormKitError);
}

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
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"width 3\n", "d.txt:1: \"width\" stands outside a section"},
        {"gen8\n  colour 3\n", "d.txt:2: unknown gen8 key \"colour\""},
        {"gen8\n  width\n", "d.txt:2: \"width\" takes 1 value(s)"},
        {"gen8\n  width 12x\n", "d.txt:2: \"12x\" is not a number"},
        {"gen8\n  version 256\n", "d.txt:2: 256 is out of range"},
        {"gen8\n  game_name Vortane\n", "d.txt:2: \"game_name\" takes a text in double quotes"},
        {"gen8\n  game_name \"Vortane\n", "d.txt:2: a text has no closing quote"},
        {"gen8\ngen8\n", "d.txt:2: a second gen8 section"},
        {"optn\n  word 2 1\n", "d.txt:2: an option word stands at a multiple of 4"},
        {"optn\n  word 140 1\n", "d.txt:2: 140 is out of range"},
        {"chunk STRG\n", "d.txt:1: chunk STRG is written from its own section"},
        {"chunk AB\n", "d.txt:1: a chunk tag has four characters"},
        {"chunk ABCD\n  float 1\n", "d.txt:2: unknown field kind \"float\""},
        {"chunk ABCD\nchunk ABCD\n", "d.txt:2: a second chunk ABCD"},
    };
    for (const Case& c : cases) {
        CFormBuilder b;
        try {
            FormKit_ReadText(b, c.text, "d.txt");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const FormKitError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
