// A small container with a record of every kind, cut at every offset and
// with bytes flipped: each case is read whole (rooms instantiated) and is
// either refused with a message or accepted, never anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Text.h"
#include "shared/ConsoleCapture.h"
#include "shared/ContainerRead.h"
#include "shared/TestFolder.h"
#include "steam/Steam_Main.h"

namespace {

const char* kGame = R"(gen8
  version 13
  width 320
  height 240
  room_order "rm_b" "rm_a"
optn
tpag
  entry 0 0 0 4 4
  entry 0 4 0 4 4
sprt
  sprite "spr_a" 4 4 2 2 0 1 bbox 0 0 3 3 mode 2 precise 1
  mask "##.." "##.." "..##" "..##"
  mask "#..." ".#.." "..#." "...#"
bgnd
  background "bg_a" 1
paths
  path "pth_a" smooth closed precision 4
  point 0 0
  point 32 0 50
  point 32 32
tmln
  timeline "tl_a"
  moment 3 text "x = 1"
scpt
  script "scr_a" text "return 1"
objt
  object "obj_base" sprite "spr_a" depth 5
  event create 0 text "a = 1"
  event alarm 3 text "b = 2"
  object "obj_a" sprite "spr_a" parent "obj_base" mask "spr_a" solid persistent
  event collision "obj_base" text "c = 3"
  event keypress 32
rooms
  room "rm_a" 64 64 0x102030 speed 60 caption "A" text "d = 4"
  view 0 0 0 32 32 0 0 64 64 "obj_a" border 8 8
  layer 0 "bg_a" 0 0 tiled 1 1 speed 1 0
  instance 8 8 "obj_a" text "e = 5" scale 2 1 rotation 30
  instance 40 40 "obj_base"
  tile 0 0 "bg_a" 0 0 4 4 10
  room "rm_b" 32 32 0 persistent
  instance 1 1 "obj_base"
)";

std::vector<uint8_t> Game() {
    CFormBuilder b;
    FormKit_ReadText(b, kGame, "damage.txt");
    return b.Build();
}

void SetFormSize(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) return;
    uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = static_cast<uint8_t>(size >> (8 * i));
}

class Damage : public ::testing::Test {
protected:
    void SetUp() override {
        saved = DebugConsole;
        DebugConsole = &log;
        // A changed header byte can give the game an application id, and the
        // client layer's start writes its id file into the program's folder.
        Steam_SetProgramFolder(TestFolder("damage").c_str());
    }
    void TearDown() override {
        Steam_SetProgramFolder(nullptr);
        DebugConsole = saved;
    }

    // Accepted; refused with a message naming the chunk and the offset (or
    // the chunk nobody reads); or loaded with code that does not compile,
    // which the prepare steps report.
    void Check(const std::vector<uint8_t>& bytes, const std::string& what) {
        std::string refusal;
        switch (ReadWholeContainer(bytes.data(), static_cast<uint32_t>(bytes.size()), &refusal)) {
        case CONTAINER_ACCEPTED: EXPECT_EQ(refusal, "") << what; break;
        case CONTAINER_REFUSED:
            if (refusal.empty()) {
                EXPECT_TRUE(log.Has("unknown Chunk ")) << what << "\n" << log.text;
            } else {
                EXPECT_EQ(refusal.rfind("Bad data container: chunk ", 0), 0u) << what << ": " << refusal;
            }
            break;
        case CONTAINER_NOT_PREPARED: EXPECT_TRUE(log.Has("_Prepare()")) << what << "\n" << log.text; break;
        }
        log.text.clear();
    }

    TestConsoleCapture log;
    tagIConsole* saved = nullptr;
};

TEST_F(Damage, TheWholeContainerIsAccepted) {
    std::vector<uint8_t> bytes = Game();
    std::string refusal;
    EXPECT_EQ(ReadWholeContainer(bytes.data(), static_cast<uint32_t>(bytes.size()), &refusal), CONTAINER_ACCEPTED)
        << refusal << log.text;
}

TEST_F(Damage, EveryCutIsRefusedOrReadsAsAShorterContainer) {
    const std::vector<uint8_t> whole = Game();
    for (size_t size = 0; size < whole.size(); ++size) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(size));
        SetFormSize(bytes);
        Check(bytes, "cut at " + std::to_string(size));
    }
}

TEST_F(Damage, FlippedBytesAreRefusedOrRead) {
    const std::vector<uint8_t> whole = Game();
    // Every byte after the FORM header takes values that damage words most:
    // its bits inverted, the top bit set, and 0.
    for (size_t at = 8; at < whole.size(); ++at) {
        for (uint8_t value : {uint8_t(~whole[at]), uint8_t(whole[at] | 0x80), uint8_t(0)}) {
            if (value == whole[at]) continue;
            std::vector<uint8_t> bytes = whole;
            bytes[at] = value;
            Check(bytes, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
}

} // namespace
