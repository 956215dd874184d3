/*
 * Builds small containers in memory and checks how the runner reads them: the FORM size, the GEN8
 * header of each version, the room order, the string table and the way chunks reach their readers.
 * A test fills a FormGameHeader or adds chunks to a CFormBuilder, then hands the bytes to Load, or
 * to Use when it runs Runner_HeaderPass and LoadGameData itself. Results are read back from the
 * runner's globals and from the captured log, whose line order shows the order of the work. Since
 * that state outlasts a load, tests that compare several containers call Runner_Form_Free between
 * them.
 */
#include "RunnerTestSupport.h"

#include "runner/Runner_RoomOrder.h"

using namespace runnertest;

namespace {

class FormTest : public RunnerFixture {};

// At file scope because the hooks are lambdas without captures. Tests set them to 0 before use, as
// the counts would otherwise carry over.
int s_initCalls = 0;
int s_steamCalls = 0;

TEST_F(FormTest, MinimalGameLoadsWithItsHeaderAndLogLines) {
    FormGameHeader h;
    h.debuggerDisabled = 1;
    h.fileName = "vortane";
    h.configName = "Default";
    h.lastInstanceId = 104321;
    h.lastTileId = 10000555;
    h.gameId = 77;
    h.keptWords[0] = 11;
    h.keptWords[3] = 44;
    h.gameName = "Vortane";
    // 1024 by 576 differs from 800 by 480, the size that stands when no header has been read, so a
    // header that was skipped cannot pass.
    h.width = 1024;
    h.height = 576;
    h.flags = GEN8_FLAG_INTERPOLATE | GEN8_FLAG_STEAM;
    h.displayName = "Vortane the Game";
    h.kept104 = 0x1122334455667788ull;
    h.featureBits = 0x4;
    h.steamAppId = 4321;
    // Neither ascending nor descending, so first = 3 and last = 2 show that the stored order is
    // kept.
    h.roomOrder = {3, 1, 2};
    s_initCalls = s_steamCalls = 0;
    g_RunnerLoadHooks.initFunctions = [] { ++s_initCalls; };
    g_RunnerLoadHooks.steamMode = [] { ++s_steamCalls; };

    ASSERT_TRUE(Load(MinimalGame(h))) << Error();
    EXPECT_EQ(Wad_Error(), nullptr);

    const GameHeader& g = g_GameHeader;
    EXPECT_EQ(g.debuggerDisabled, 1);
    EXPECT_EQ(g.version, 13);
    EXPECT_STREQ(g.fileName, "vortane");
    EXPECT_STREQ(g.configName, "Default");
    EXPECT_EQ(g.lastInstanceId, 104321);
    EXPECT_EQ(g.lastTileId, 10000555);
    EXPECT_EQ(g.gameId, 77);
    EXPECT_EQ(g.keptWords[0], 11u);
    EXPECT_EQ(g.keptWords[3], 44u);
    EXPECT_STREQ(g.gameName, "Vortane");
    EXPECT_STREQ(g_GameName, "Vortane");
    EXPECT_NE(static_cast<const void*>(g_GameName), static_cast<const void*>(g.gameName)); // a copy
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 576);
    EXPECT_EQ(g.flags, GEN8_FLAG_INTERPOLATE | GEN8_FLAG_STEAM);
    EXPECT_STREQ(g.displayName, "Vortane the Game");
    EXPECT_EQ(g.kept104, 0x1122334455667788ull);
    EXPECT_EQ(g.featureBits, 0x4u);
    EXPECT_EQ(g.steamAppId, 4321);
    EXPECT_EQ(g_ContainerGeneration, 800);
    EXPECT_EQ(RoomOrder_Count(), 3);
    EXPECT_EQ(RoomOrder_First(), 3);
    EXPECT_EQ(RoomOrder_Last(), 2);
    // Load runs both the header pass and the walk, so a count of exactly 1 also shows that the
    // second pass does not repeat the hook.
    EXPECT_EQ(s_initCalls, 1);
    EXPECT_EQ(s_steamCalls, 1);

    // Texts are read in place, inside the loaded container.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(g.gameName), data.data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(g.gameName), data.data() + data.size());

    // GEN8's 140 bytes are 124 up to the room order, 4 for its count and 3 * 4 for the rooms.
    // Adding a room to the header above changes this line.
    const char* expected[] = {
        "Get Header Information\n", "InitKLSFunctions\n", "ID_STRG\n", "LoadGameData()\n",
        "initialise everything!\n", "Process Chunk: GEN8   140\n", "Process Chunk: OPTN   144\n",
        "Process Chunk: STRG   ",
    };
    // Each search starts where the previous line was found, so the lines must come in this order,
    // while other lines may stand between them.
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = log.text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log.text;
        at = found;
    }
    EXPECT_FALSE(log.Has("WARNING"));
}

TEST_F(FormTest, ThisGamesHeaderIsThreeHundredFortyBytes) {
    FormGameHeader h;
    // 53 rooms give 124 + 4 + 53 * 4 = 340 bytes. The word read below, 4 bytes before the payload,
    // is the chunk's size.
    h.roomOrder.assign(53, 0);
    CFormBuilder b;
    FormKit_WriteGEN8(b, h);
    std::vector<uint8_t> bytes = b.Build();
    EXPECT_EQ(Get32(bytes, b.PayloadOffset("GEN8") - 4), 340u);
}

TEST_F(FormTest, SizeWordOneShortIsRefusedAndNothingIsRead) {
    std::vector<uint8_t> bytes = MinimalGame();
    // The word at offset 4 must be the file length less 8. For a file of 300 bytes that is 292,
    // and this would write 291.
    Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 9));
    s_initCalls = 0;
    g_RunnerLoadHooks.initFunctions = [] { ++s_initCalls; };
    Use(bytes);

    EXPECT_FALSE(Runner_HeaderPass());
    std::string expected = "Bad data container: chunk FORM at offset 4: the FORM size " +
                           std::to_string(bytes.size() - 9) + " does not match the file length " +
                           std::to_string(bytes.size());
    // A match at position 0 tests only how the message begins; more text may follow it.
    EXPECT_EQ(Error().rfind(expected, 0), 0u) << Error();
    EXPECT_EQ(g_GameHeader.width, 800);
    EXPECT_EQ(g_GameHeader.height, 480);
    EXPECT_EQ(s_initCalls, 0);

    // The walk makes the same check for itself, so calling it after a failed header pass gives the
    // same refusal and reads no chunk.
    EXPECT_FALSE(LoadGameData());
    EXPECT_EQ(Error().rfind(expected, 0), 0u);
    EXPECT_FALSE(log.Has("Process Chunk"));
    EXPECT_TRUE(log.Has(expected));
}

TEST_F(FormTest, UnknownTagFailsTheLoadButLaterChunksAreRead) {
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.Chunk("ZZZZ").U32(5); // stands after GEN8, before OPTN
    FormGameOptions o;
    o.Set(OPTN_FREEZE, 1);
    FormKit_WriteOPTN(b, o);
    Use(b.Build());

    // The passes are run one by one because their results differ: the header pass accepts the
    // container, and only the walk fails on the unknown tag.
    ASSERT_TRUE(Runner_HeaderPass()) << Error();
    EXPECT_FALSE(LoadGameData());
    EXPECT_EQ(Wad_Error(), nullptr); // not a damaged container
    EXPECT_TRUE(log.Has("Process Chunk: ZZZZ   4\nunknown Chunk ZZZZ:4\nProcess Chunk: OPTN"));
    // Set by the chunk that follows ZZZZ, which shows that the walk went on to the end and
    // reported the failure afterwards.
    EXPECT_TRUE(g_GameOptions.freeze);
}

TEST_F(FormTest, ZeroSizeChunkIsLoggedAndSkipped) {
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.Chunk("DAFL");
    b.Chunk("CODE");
    b.Chunk("SPRT"); // no reader registered: an empty chunk is still just skipped
    ASSERT_TRUE(Load(b.Build())) << Error();
    EXPECT_TRUE(log.Has("Process Chunk: SPRT   0\n"));
    EXPECT_TRUE(log.Has("Process Chunk: DAFL   0\n"));
    EXPECT_TRUE(log.Has("Process Chunk: CODE   0\n"));
    EXPECT_FALSE(log.Has("WARNING"));
    // The empty CODE chunk is passed over before its load step is announced, and it does not count
    // as bytecode. The next test gives CODE four bytes and gets the opposite answer.
    EXPECT_FALSE(log.Has("Code_Load()"));
    EXPECT_FALSE(Runner_HasBytecode());
}

TEST_F(FormTest, ChunkWithoutReaderIsSkippedWithAWarning) {
    // A null reader leaves a known tag with nobody to read it. The two tags are set in different
    // passes because SPRT belongs to the walk and CODE to the header pass.
    CChunkReaderSwap noSprites(WAD_PASS_WALK, "SPRT", nullptr), noCode(WAD_PASS_HEADER, "CODE", nullptr);
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    CFormChunk& sprites = b.Chunk("SPRT");
    std::vector<FormLabel> records = b.NewLabels(2);
    // The chunk's 24 bytes are 4 for the count, 3 * 4 for the entries and 2 * 4 for the placed
    // records. The entry with the empty label takes its four bytes but has no record.
    sprites.List({records[0], FormLabel{}, records[1]});
    sprites.Place(records[0]);
    sprites.U32(1);
    sprites.Place(records[1]);
    sprites.U32(2);
    b.Chunk("CODE").U32(0);
    ASSERT_TRUE(Load(b.Build())) << Error();
    EXPECT_TRUE(log.Has("Process Chunk: SPRT   24\nWARNING: no reader for chunk SPRT (24 bytes); skipped\n"));
    EXPECT_TRUE(log.Has("Code_Load()\nWARNING: no reader for chunk CODE (4 bytes); skipped\n"));
    // True although the chunk was skipped: the answer depends on a CODE chunk with content, not on
    // a reader for it.
    EXPECT_TRUE(Runner_HasBytecode());
}

// What a registered reader was handed, kept at file scope since the reader and its reset cannot
// capture locals.
struct SeenChunk {
    uint32_t payload = 0;
    uint32_t size = 0;
    int calls = 0;
    int resets = 0;
};
SeenChunk s_seen;

TEST_F(FormTest, RegisteredReaderGetsItsPayloadAndItsResetRunsFirst) {
    s_seen = {};
    CChunkReaderSwap objects(
        WAD_PASS_WALK, "OBJT",
        [](const ContainerView& v, uint32_t payload, uint32_t size) {
            uint32_t count = 0;
            ++s_seen.calls;
            s_seen.payload = payload;
            s_seen.size = size;
            EXPECT_EQ(s_seen.resets, 1);
            // A false return would fail the load, so the payload offset must lead to the list's
            // count, and that count must be 0.
            return v.ReadU32(payload, &count) && count == 0;
        },
        [] { ++s_seen.resets; });
    ASSERT_TRUE(objects.Set());
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.Chunk("OBJT").List({});
    bool ok = Load(b.Build());

    ASSERT_TRUE(ok) << Error();
    EXPECT_EQ(s_seen.calls, 1);
    // Checked first because payload is unsigned and 8 is subtracted from it below. The tag stands
    // 8 bytes before the payload and the size word 4 bytes before it.
    ASSERT_GE(s_seen.payload, 8u);
    EXPECT_EQ(std::memcmp(data.data() + s_seen.payload - 8, "OBJT", 4), 0);
    // An empty list is just its count, one word of four bytes.
    EXPECT_EQ(s_seen.size, 4u);
}

TEST_F(FormTest, ReaderThatFailsStopsTheWalkWithARefusal) {
    // The reader returns false without any message of its own, yet the load must still end with a
    // refusal that names the chunk.
    CChunkReaderSwap fonts(WAD_PASS_WALK, "FONT", [](const ContainerView&, uint32_t, uint32_t) { return false; });
    ASSERT_TRUE(fonts.Set());
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.Chunk("FONT").List({});
    FormGameOptions o; // OPTN stands before FONT; ROOM after it is never reached
    FormKit_WriteOPTN(b, o);
    b.Chunk("ROOM").List({});
    bool ok = Load(b.Build());

    EXPECT_FALSE(ok);
    EXPECT_EQ(Error().rfind("Bad data container: chunk FONT at offset ", 0), 0u) << Error();
    EXPECT_FALSE(log.Has("Process Chunk: ROOM"));
}

TEST_F(FormTest, OwnAndUnknownTagsCannotBeRegistered) {
    // Refused in turn: two tags the runner reads itself, an unknown tag, a walk tag in the header
    // pass, a tag of three letters, and a tag the debug pass does not take. The same reader is
    // accepted for VARI, so the refusals come from the pass and the tag.
    auto reader = [](const ContainerView&, uint32_t, uint32_t) { return true; };
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_WALK, "GEN8", reader));
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_WALK, "OPTN", reader));
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_WALK, "ABCD", reader));
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_HEADER, "SPRT", reader));
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_WALK, "SPR", reader));
    EXPECT_FALSE(Runner_SetChunkReader(WAD_PASS_DEBUG, "STRG", reader));
    CChunkReaderSwap variables(WAD_PASS_HEADER, "VARI", reader);
    EXPECT_TRUE(variables.Set());
}

// ---------------------------------------------------------------- GEN8 versions

struct VersionCase {
    // The version is what gets written; the other fields are what the load must give back for it.
    uint8_t version;
    uint32_t orderAt; // payload offset of the room order's count
    int32_t width;    // as read
    uint64_t features;
    int32_t steam;
    bool displayName;
};

TEST_F(FormTest, EachVersionTakesTheRoomOrderFromItsPlace) {
    // From version 10 on, the order moves back as fields are added: 100 + 4 for the display name
    // is 104, 8 more bytes give 112, the 8 bytes of feature bits give 120, and the 4 of the
    // application id give 124. Versions 14 and 200, beyond the known ones, are read with the
    // layout of 8 and 9.
    const VersionCase cases[] = {
        {5, 36, 800, GEN8_ALL_FEATURES, 0, false},   {7, 36, 800, GEN8_ALL_FEATURES, 0, false},
        {8, 100, 640, GEN8_ALL_FEATURES, 0, false},  {9, 100, 640, GEN8_ALL_FEATURES, 0, false},
        {10, 104, 640, GEN8_ALL_FEATURES, 0, true},  {11, 112, 640, GEN8_ALL_FEATURES, 0, true},
        {12, 120, 640, 0x5, 0, true},                {13, 124, 640, 0x5, 99, true},
        {14, 100, 640, GEN8_ALL_FEATURES, 0, false}, {200, 100, 640, GEN8_ALL_FEATURES, 0, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        Runner_Form_Free();
        // The same values are offered to every version, so a field that the version does not carry
        // must come back as its default: with version 7 the width reads as 800, not 640.
        FormGameHeader h;
        h.version = c.version;
        h.width = 640;
        h.height = 360;
        h.featureBits = 0x5;
        h.steamAppId = 99;
        h.displayName = "Shown";
        h.roomOrder = {4, 0, 7};
        CFormBuilder b;
        FormKit_WriteGEN8(b, h);
        std::vector<uint8_t> bytes = b.Build();
        uint32_t payload = b.PayloadOffset("GEN8");
        // These three lines test the builder, so that a layout mistake there is not taken for one
        // in the reader. The size is orderAt + 4 for the count + 3 * 4 for the rooms.
        ASSERT_EQ(Get32(bytes, payload + c.orderAt), 3u);
        ASSERT_EQ(Get32(bytes, payload + c.orderAt + 4), 4u);
        ASSERT_EQ(Get32(bytes, payload - 4), c.orderAt + 16);

        ASSERT_TRUE(Load(bytes)) << Error();
        EXPECT_EQ(g_GameHeader.version, c.version);
        EXPECT_EQ(RoomOrder_Count(), 3);
        EXPECT_EQ(RoomOrder_First(), 4);
        // Room 0 is a valid answer here; "no such room" is -1.
        EXPECT_EQ(RoomOrder_Next(4), 0);
        EXPECT_EQ(RoomOrder_Last(), 7);
        EXPECT_EQ(g_GameHeader.width, c.width);
        // An expected width of 800 marks the versions without a stored size, for which the height
        // also stays at its default.
        EXPECT_EQ(g_GameHeader.height, c.width == 800 ? 480 : 360);
        EXPECT_EQ(g_GameHeader.featureBits, c.features);
        EXPECT_EQ(g_GameHeader.steamAppId, c.steam);
        if (c.displayName) {
            EXPECT_STREQ(g_GameHeader.displayName, "Shown");
        } else {
            EXPECT_EQ(g_GameHeader.displayName, nullptr);
        }
        // Up to version 7 the room order stands where the game name would be.
        if (c.version <= 7) {
            EXPECT_EQ(g_GameHeader.gameName, nullptr);
            EXPECT_STREQ(g_GameName, "");
            EXPECT_EQ(g_GameHeader.flags, GEN8_DEFAULT_FLAGS);
        } else {
            EXPECT_STREQ(g_GameName, "game");
        }
    }
}

TEST_F(FormTest, OlderGenerationTagsCountAs700InTheWalk) {
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    std::vector<uint8_t> bytes = b.Build();
    // Overwrites the four tag bytes in place, 8 before the payload. The length is unchanged, so
    // the FORM size still holds.
    std::memcpy(bytes.data() + b.PayloadOffset("GEN8") - 8, "GENL", 4);
    Use(bytes);
    ASSERT_TRUE(Runner_HeaderPass()) << Error();
    // The header pass accepts the older tag but leaves the generation at 800; only the walk below
    // sets it to 700.
    EXPECT_EQ(g_ContainerGeneration, 800);
    ASSERT_TRUE(LoadGameData()) << Error();
    EXPECT_EQ(g_ContainerGeneration, 700);
}

// ---------------------------------------------------------------- room order

TEST_F(FormTest, RoomOrderQueries) {
    FormGameHeader h;
    // Room 2 stands at positions 1 and 3. Previous(2) searches upwards from 1, matches there and
    // gives 5. Next(2) searches downwards from position 2, passes 9, matches at 1 and gives 9; the
    // 2 at the end, which has nothing after it, is not considered.
    h.roomOrder = {5, 2, 9, 2};
    ASSERT_TRUE(Load(MinimalGame(h))) << Error();
    EXPECT_EQ(RoomOrder_First(), 5);
    EXPECT_EQ(RoomOrder_Last(), 2);
    EXPECT_EQ(RoomOrder_Previous(9), 2);
    EXPECT_EQ(RoomOrder_Previous(2), 5);  // the first match from position 1
    EXPECT_EQ(RoomOrder_Next(2), 9);      // the first match from the second-to-last down
    EXPECT_EQ(RoomOrder_Next(5), 2);
    EXPECT_EQ(RoomOrder_Previous(5), -1); // only at position 0
    EXPECT_EQ(RoomOrder_Next(77), -1);    // not in the order
    EXPECT_EQ(RoomOrder_Previous(77), -1);

    Runner_Form_Free();
    // With a single room both searches have no position to look at, so first and last exist but
    // neighbours do not.
    h.roomOrder = {4};
    ASSERT_TRUE(Load(MinimalGame(h))) << Error();
    EXPECT_EQ(RoomOrder_First(), 4);
    EXPECT_EQ(RoomOrder_Last(), 4);
    EXPECT_EQ(RoomOrder_Next(4), -1);
    EXPECT_EQ(RoomOrder_Previous(4), -1);

    Runner_Form_Free();
    h.roomOrder = {};
    ASSERT_TRUE(Load(MinimalGame(h))) << Error();
    EXPECT_EQ(RoomOrder_Count(), 0);
    EXPECT_EQ(RoomOrder_First(), -1);
    EXPECT_EQ(RoomOrder_Last(), -1);
}

TEST_F(FormTest, TheWalkEmptiesTheRoomOrderBeforeReading) {
    FormGameHeader h;
    h.roomOrder = {1, 2, 3};
    ASSERT_TRUE(Load(MinimalGame(h))) << Error();
    // This container has no GEN8, so nothing in it can replace the order. A count of 0 can only
    // come from the walk clearing the three rooms.
    CFormBuilder b;
    b.Chunk("OPTN");
    Use(b.Build());
    ASSERT_TRUE(LoadGameData()) << Error();
    EXPECT_EQ(RoomOrder_Count(), 0);
}

// ---------------------------------------------------------------- strings

TEST_F(FormTest, StringTableIsReadInTheHeaderPass) {
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.AddString("alpha");
    b.AddString("");
    std::vector<uint8_t> bytes = b.Build();
    Use(bytes);
    ASSERT_TRUE(Runner_HeaderPass()) << Error();
    // The header's texts come first, each once: "game" names the file, the
    // game and the window.
    ASSERT_EQ(Runner_StringCount(), 4);
    EXPECT_STREQ(Runner_GetString(0), "game");
    EXPECT_STREQ(Runner_GetString(1), "Default");
    EXPECT_STREQ(Runner_GetString(2), "alpha");
    EXPECT_STREQ(Runner_GetString(3), "");
    // Past the end and below zero give null, which sets a bad index apart from the empty string
    // stored at index 3.
    EXPECT_EQ(Runner_GetString(4), nullptr);
    EXPECT_EQ(Runner_GetString(-1), nullptr);
}

} // namespace
