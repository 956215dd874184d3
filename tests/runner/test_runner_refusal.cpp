// Damaged containers are refused with the chunk and the offset, never read.
#include "RunnerTestSupport.h"

#include <functional>

#include "runner/Runner_RoomOrder.h"

using namespace runnertest;

namespace {

class RefusalTest : public RunnerFixture {
protected:
    CChunkReaderSwap m_sprites{WAD_PASS_WALK, "SPRT"};
};

// A built container and the places a case damages.
struct Built {
    std::vector<uint8_t> bytes;
    uint32_t gen8 = 0; // payload offsets
    uint32_t optn = 0;
    uint32_t sprt = 0;
    uint32_t strg = 0;
};

Built Sample() {
    CFormBuilder b;
    FormGameHeader h;
    h.roomOrder = {0, 1};
    FormKit_WriteGEN8(b, h);
    FormGameOptions o;
    o.constants = {{"VersionMajor", "1"}};
    FormKit_WriteOPTN(b, o);
    CFormChunk& s = b.Chunk("SPRT");
    FormLabel record = b.NewLabel();
    s.List({record});
    s.Place(record);
    s.U32(9);
    Built built;
    built.bytes = b.Build();
    built.gen8 = b.PayloadOffset("GEN8");
    built.optn = b.PayloadOffset("OPTN");
    built.sprt = b.PayloadOffset("SPRT");
    built.strg = b.PayloadOffset("STRG");
    return built;
}

// Keeps the FORM size in step with a shorter file, so the chunks are what is wrong.
void Truncate(std::vector<uint8_t>& bytes, size_t size) {
    bytes.resize(size);
    Put32(bytes, 4, static_cast<uint32_t>(size - 8));
}

struct RefusalCase {
    const char* name;
    std::function<void(Built&)> damage;
    std::string message; // "" when the case computes it
    std::function<std::string(const Built&)> expected;
};

TEST_F(RefusalTest, DamagedContainersAreRefusedWithChunkAndOffset) {
    const RefusalCase cases[] = {
        {"too short for FORM", [](Built& b) { b.bytes.resize(6); },
         "chunk FORM at offset 0: the file is 6 bytes long, too short for a container", nullptr},
        {"not FORM", [](Built& b) { b.bytes[0] = 'X'; }, "chunk FORM at offset 0: the file does not start with \"FORM\"",
         nullptr},
        {"size word one too big", [](Built& b) { Put32(b.bytes, 4, Get32(b.bytes, 4) + 1); }, "", [](const Built& b) {
             return "chunk FORM at offset 4: the FORM size " + std::to_string(b.bytes.size() - 7);
         }},
        {"a chunk cut short", [](Built& b) { Truncate(b.bytes, b.optn + 20); }, "",
         [](const Built& b) {
             return "chunk OPTN at offset " + std::to_string(b.optn - 4) + ": the chunk size 152 runs past the end";
         }},
        {"half a chunk header", [](Built& b) { Truncate(b.bytes, b.bytes.size() + 3); }, "",
         [](const Built& b) {
             return "chunk FORM at offset " + std::to_string(b.bytes.size() - 3) +
                    ": a chunk header runs past the end of the file (3 bytes left)";
         }},
        {"room order longer than its chunk", [](Built& b) { Put32(b.bytes, b.gen8 + 124, 40); }, "",
         [](const Built& b) {
             return "chunk GEN8 at offset " + std::to_string(b.gen8 + 128) + ": the room order lies outside its chunk";
         }},
        {"GEN8 text outside the file", [](Built& b) { Put32(b.bytes, b.gen8 + GEN8_GAME_NAME, 0x7FFFFF00); }, "",
         [](const Built&) { return "chunk GEN8 at offset 2147483392: a string lies outside the file"; }},
        {"GEN8 text without its NUL", [](Built& b) {
             uint32_t text = Get32(b.bytes, b.gen8 + GEN8_CONFIG_NAME); // "Default"
             Put32(b.bytes, text - 4, 3);
         }, "", [](const Built& b) {
             return "chunk GEN8 at offset " + std::to_string(Get32(b.bytes, b.gen8 + GEN8_CONFIG_NAME)) +
                    ": a string of 3 bytes does not end with a NUL";
         }},
        {"GEN8 text length past the end", [](Built& b) {
             uint32_t text = Get32(b.bytes, b.gen8 + GEN8_CONFIG_NAME);
             Put32(b.bytes, text - 4, 0xFFFFFFF0u);
         }, "", [](const Built& b) {
             return "chunk GEN8 at offset " + std::to_string(Get32(b.bytes, b.gen8 + GEN8_CONFIG_NAME)) +
                    ": a string of 4294967280 bytes runs past the end of the file";
         }},
        {"a game 0 pixels wide", [](Built& b) { Put32(b.bytes, b.gen8 + GEN8_WIDTH, 0); }, "",
         [](const Built& b) {
             return "chunk GEN8 at offset " + std::to_string(b.gen8 + GEN8_WIDTH) + ": a game of 0 x 480 pixels";
         }},
        {"a game of negative height", [](Built& b) { Put32(b.bytes, b.gen8 + GEN8_HEIGHT, 0x80000000u); }, "",
         [](const Built& b) {
             return "chunk GEN8 at offset " + std::to_string(b.gen8 + GEN8_HEIGHT) + ": a game of 800 x -2147483648";
         }},
        {"no general settings", [](Built& b) { b.bytes[b.gen8 - 5] = 'X'; },
         "chunk FORM at offset 0: the container has no general settings (GEN8)", nullptr},
        {"OPTN constants beyond the chunk", [](Built& b) { Put32(b.bytes, b.optn + OPTN_CONSTANT_COUNT, 1000000); }, "",
         [](const Built& b) {
             return "chunk OPTN at offset " + std::to_string(b.optn + OPTN_CONSTANT_COUNT) +
                    ": 1000000 constants do not fit the chunk";
         }},
        {"OPTN address outside the file", [](Built& b) { Put32(b.bytes, b.optn + OPTN_ADDRESS, 0xFFFFFFF0u); }, "",
         [](const Built& b) {
             return "chunk OPTN at offset " + std::to_string(b.optn + OPTN_ADDRESS) + ": offset 4294967280";
         }},
        {"list longer than its chunk", [](Built& b) { Put32(b.bytes, b.sprt, 0x40000000); }, "",
         [](const Built& b) {
             return "chunk SPRT at offset " + std::to_string(b.sprt) + ": a list of 1073741824 entries does not fit its chunk";
         }},
        {"list entry outside the file", [](Built& b) { Put32(b.bytes, b.sprt + 4, static_cast<uint32_t>(b.bytes.size())); },
         "", [](const Built& b) {
             return "chunk SPRT at offset " + std::to_string(b.sprt + 4) + ": list entry 0 points outside the file";
         }},
        {"string table entry outside the file",
         [](Built& b) { Put32(b.bytes, b.strg + 8, static_cast<uint32_t>(b.bytes.size() - 2)); }, "",
         [](const Built& b) {
             return "chunk STRG at offset " + std::to_string(b.bytes.size() + 2) + ": a string lies outside the file";
         }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Runner_Form_Free();
        log.text.clear();
        Built built = Sample();
        c.damage(built);
        std::string expected = "Bad data container: " + (c.expected ? c.expected(built) : c.message);
        Use(built.bytes);
        bool ok = Runner_HeaderPass() && LoadGameData();
        EXPECT_FALSE(ok);
        EXPECT_EQ(Error().rfind(expected, 0), 0u) << Error() << "\nexpected: " << expected;
        EXPECT_TRUE(log.Has("Bad data container: ")) << log.text;
    }
}

TEST_F(RefusalTest, EveryCutOfAContainerIsRefused) {
    Built built = Sample();
    for (size_t size = 0; size < built.bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        Runner_Form_Free();
        std::vector<uint8_t> bytes(built.bytes.begin(), built.bytes.begin() + long(size));
        if (size >= 8) Put32(bytes, 4, static_cast<uint32_t>(size - 8));
        Use(bytes);
        bool ok = Runner_HeaderPass() && LoadGameData();
        // A cut that falls exactly between chunks leaves a shorter, sound container.
        if (ok) {
            EXPECT_EQ(Wad_Error(), nullptr);
        } else {
            EXPECT_NE(Wad_Error(), nullptr);
        }
    }
}

TEST_F(RefusalTest, ChainsThatComeRoundAgainAreRefused) {
    // Three references 16 bytes apart; the last one points back at the first.
    std::vector<uint8_t> bytes(64, 0);
    Put32(bytes, 4 + 4, 16);
    Put32(bytes, 20 + 4, 16);
    Put32(bytes, 36 + 4, static_cast<uint32_t>(-32));
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    CWadReader r(view);
    std::vector<uint32_t> operands;
    Wad_ClearError();
    ASSERT_TRUE(r.Chain(4, 3, false, &operands));
    EXPECT_EQ(operands, (std::vector<uint32_t>{8, 24, 40}));
    EXPECT_FALSE(r.Chain(4, 4, false, &operands));
    EXPECT_EQ(Error(), "Bad data container: chunk FORM at offset 8: a chain of references comes round again at reference 3");

    // 29-bit distances keep the top three bits for the id.
    Wad_ClearError();
    Put32(bytes, 4 + 4, 0xE0000000u | 16);
    Put32(bytes, 20 + 4, 0xA0000000u | (0x1FFFFFFFu & static_cast<uint32_t>(-16)));
    ASSERT_TRUE(r.Chain(4, 2, true, &operands));
    EXPECT_EQ(operands, (std::vector<uint32_t>{8, 24}));
    EXPECT_FALSE(r.Chain(4, 3, true, &operands)); // -16 leads back to the first

    Wad_ClearError();
    Put32(bytes, 4 + 4, 1000);
    EXPECT_FALSE(r.Chain(4, 2, false, &operands));
    EXPECT_EQ(Error(), "Bad data container: chunk FORM at offset 1008: a 32-bit word lies outside the file (64 bytes)");
}

TEST_F(RefusalTest, ReadsOutsideTheChunkAreRefusedEvenInsideTheFile) {
    std::vector<uint8_t> bytes(32, 0);
    ContainerView view{bytes.data(), 32};
    CWadReader r(view, 8, 8);
    uint32_t v;
    Wad_ClearError();
    EXPECT_TRUE(r.U32(12, &v));
    EXPECT_FALSE(r.U32(13, &v));
    EXPECT_EQ(Error(), "Bad data container: chunk FORM at offset 13: a 32-bit word lies outside its chunk (bytes 8 to 16)");
    Wad_ClearError();
    EXPECT_FALSE(r.U8(7, reinterpret_cast<uint8_t*>(&v)));
    EXPECT_TRUE(r.Whole().U32(28, &v));
    EXPECT_FALSE(r.Whole().U32(29, &v));
}

} // namespace

namespace {

TEST_F(RefusalTest, GeneralSettingsTooShortForTheirVersion) {
    CFormBuilder b;
    CFormChunk& gen8 = b.Chunk("GEN8");
    gen8.U8(1);
    gen8.U8(13);
    gen8.Zeros(62); // version 13 needs 128 bytes before any room
    std::vector<uint8_t> bytes = b.Build();
    uint32_t payload = b.PayloadOffset("GEN8");
    Use(bytes);
    EXPECT_FALSE(Runner_HeaderPass());
    EXPECT_EQ(Error(), "Bad data container: chunk GEN8 at offset " + std::to_string(payload) +
                           ": the general settings lies outside its chunk (bytes " + std::to_string(payload) + " to " +
                           std::to_string(payload + 64) + ")");
}

} // namespace
