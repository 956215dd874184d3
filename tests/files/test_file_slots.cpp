// Text and binary file slots and the single file, in the file sandbox.
#include "FileBuiltinTestSupport.h"
#include "support/Support_Stream.h"

using namespace filestest;

namespace {

class TextSlotTest : public FileBuiltinFixture {};

TEST_F(TextSlotTest, ReadsNumbersLineEndsAndTextsFromTheImage) {
    WriteFile(game + "/nums.txt", "12 34\r\nabc\r\n");
    // Slots are numbered from 1, so the first open in an empty table gives 1.
    double slot = CallReal(F_FileTextOpenRead, {TextArg("nums.txt")});
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(CallReal(F_FileTextReadReal, {RealArg(slot)}), 12);
    EXPECT_EQ(CallReal(F_FileTextReadReal, {RealArg(slot)}), 34);
    // Both numbers are consumed, so only the line end is left of the first line, and it comes back
    // as it stands in the file.
    EXPECT_EQ(CallText(F_FileTextReadln, {RealArg(slot)}), "\r\n");
    EXPECT_EQ(CallText(F_FileTextReadString, {RealArg(slot)}), "abc");
    EXPECT_EQ(CallReal(F_FileTextEoln, {RealArg(slot)}), 1);
    // Reading a text stops before the line end and never steps over it. A second read therefore
    // gives "", and only readln moves on.
    EXPECT_EQ(CallText(F_FileTextReadString, {RealArg(slot)}), "");
    EXPECT_EQ(CallReal(F_FileTextEof, {RealArg(slot)}), 0);
    EXPECT_EQ(CallText(F_FileTextReadln, {RealArg(slot)}), "\r\n");
    EXPECT_EQ(CallReal(F_FileTextEof, {RealArg(slot)}), 1);
    // Reading at the end gives "" and reports nothing, as the check on errors.text below confirms.
    EXPECT_EQ(CallText(F_FileTextReadString, {RealArg(slot)}), "");
    Call(F_FileTextClose, {RealArg(slot)});
    EXPECT_EQ(errors.text, "");
}

TEST_F(TextSlotTest, ReadsTheSaveAreaFirstAndSkipsAByteOrderMark) {
    WriteFile(game + "/a.txt", "shipped");
    // The three bytes EF BB BF are the UTF-8 byte order mark. The escape ends at the s, which is
    // no hex digit.
    WriteFile(save + "/a.txt", "\xEF\xBB\xBFsaved");
    double slot = CallReal(F_FileTextOpenRead, {TextArg("a.txt")});
    // The slot stays open on purpose of the fixture's teardown, which closes what a test leaves
    // behind.
    EXPECT_EQ(CallText(F_FileTextReadString, {RealArg(slot)}), "saved");
}

TEST_F(TextSlotTest, WritesCrLfAndTheWindowsNumberForm) {
    // Neither the save folder nor sub exists yet, so opening for writing has to make both.
    double slot = CallReal(F_FileTextOpenWrite, {TextArg("sub/out.txt")});
    ASSERT_EQ(slot, 1);
    EXPECT_TRUE(Logged("Output file is " + save + "/sub/out.txt\n"));
    // A bare line feed inside a text is widened too: "a\nb" reaches the file as "a\r\nb".
    Call(F_FileTextWriteString, {RealArg(slot), TextArg("a\nb")});
    Call(F_FileTextWriteln, {RealArg(slot)});
    Call(F_FileTextWriteReal, {RealArg(slot), RealArg(0.5)});
    Call(F_FileTextWriteReal, {RealArg(slot), RealArg(1234567)});
    Call(F_FileTextWriteReal, {RealArg(slot), RealArg(1e-300)});
    Call(F_FileTextWriteString, {RealArg(slot), RealArg(5)}); // not a text: nothing
    Call(F_FileTextClose, {RealArg(slot)});
    // Each number is followed by a space. Six significant digits are kept and the exponent has at
    // least three, so 1234567 becomes 1.23457e+006.
    EXPECT_EQ(ReadFile(save + "/sub/out.txt"), "a\r\nb\r\n0.5 1.23457e+006 1e-300 ");
    EXPECT_FALSE(fs::exists(game + "/sub/out.txt"));
}

TEST_F(TextSlotTest, AppendToAShippedFileContinuesACopyInTheSaveArea) {
    WriteFile(game + "/log.txt", "first\r\n");
    // The shipped text must be copied to the save area before the new text goes in, or the result
    // would hold only "second".
    double slot = CallReal(F_FileTextOpenAppend, {TextArg("log.txt")});
    ASSERT_EQ(slot, 1);
    Call(F_FileTextWriteString, {RealArg(slot), TextArg("second")});
    Call(F_FileTextClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/log.txt"), "first\r\nsecond");
    EXPECT_EQ(ReadFile(game + "/log.txt"), "first\r\n");

    // Now a saved copy exists and is the one continued. Copying the shipped file again would lose
    // "second".
    slot = CallReal(F_FileTextOpenAppend, {TextArg("log.txt")});
    Call(F_FileTextWriteString, {RealArg(slot), TextArg("!")});
    Call(F_FileTextClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/log.txt"), "first\r\nsecond!");
}

TEST_F(TextSlotTest, ATextOpenedFromAStringReadsLikeAFile) {
    double slot = CallReal(F_FileTextOpenFromString, {TextArg("7 x\ny")});
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(CallReal(F_FileTextReadReal, {RealArg(slot)}), 7);
    // Reading the number stops right after the 7, so the space belongs to the text that follows.
    EXPECT_EQ(CallText(F_FileTextReadString, {RealArg(slot)}), " x");
    // Line ends come back as the text has them: a lone "\n" here, "\r\n" in the file read above.
    EXPECT_EQ(CallText(F_FileTextReadln, {RealArg(slot)}), "\n");
    // The last line has no line end, so readln gives just its characters and the end is reached.
    EXPECT_EQ(CallText(F_FileTextReadln, {RealArg(slot)}), "y");
    EXPECT_EQ(CallReal(F_FileTextEof, {RealArg(slot)}), 1);
    Call(F_FileTextClose, {RealArg(slot)});
    EXPECT_EQ(CallReal(F_FileTextOpenFromString, {RealArg(3)}), -1);
    EXPECT_TRUE(Logged("ERROR!!! :: wrong type for filename\n"));
}

TEST_F(TextSlotTest, SlotLimitsAndMessages) {
    // Usable slots run from 1 to 31, filled in order; the next open must fail with -1.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(CallReal(F_FileTextOpenFromString, {TextArg("t")}), i);
    EXPECT_EQ(CallReal(F_FileTextOpenFromString, {TextArg("t")}), -1);
    EXPECT_TRUE(Reported("Cannot open another file (maximum exceeded)."));
    FileText_CloseAll();
    errors.text.clear();

    EXPECT_EQ(CallReal(F_FileTextOpenRead, {TextArg("missing.txt")}), -1);
    // The whole console text is compared, so a failed open must log exactly one line and the opens
    // before it none.
    EXPECT_EQ(general.text, "ERROR!!! :: Failed to open file: missing.txt\n");
    double writing = CallReal(F_FileTextOpenWrite, {TextArg("w.txt")});
    double reading = CallReal(F_FileTextOpenFromString, {TextArg("r")});
    ASSERT_EQ(writing, 1);
    ASSERT_EQ(reading, 2);

    // The cases cover a slot open in the wrong mode, a slot in range but not open (9), and numbers
    // just outside the range (0 and 32).
    const struct {
        Handler handler;
        double slot;
        const char* message;
    } cases[] = {
        {F_FileTextReadString, writing, "File is not opened for reading."},
        {F_FileTextReadReal, 9, "File is not opened for reading."},
        {F_FileTextEof, 0, "File is not opened for reading."},
        {F_FileTextWriteln, reading, "File not opened for writing."},
        {F_FileTextWriteln, 32, "File not opened for writing."},
        {F_FileTextClose, 0, "Trying to close unexisting text file."},
        {F_FileTextClose, 32, "Trying to close unexisting text file."},
    };
    for (const auto& c : cases) {
        // Without clearing, a message from an earlier case would satisfy a later one.
        errors.text.clear();
        // Handlers are called directly, past any check on argument counts, so the spare text can
        // go to those that need only the slot.
        Call(c.handler, {RealArg(c.slot), TextArg("x")});
        EXPECT_TRUE(Reported(c.message)) << c.message << " for slot " << c.slot;
    }
    // A closed slot is free again; closing it twice says nothing.
    errors.text.clear();
    Call(F_FileTextClose, {RealArg(reading)});
    Call(F_FileTextClose, {RealArg(reading)});
    EXPECT_EQ(errors.text, "");
    // Slot 1 is still open for writing, so the freed slot 2 is the lowest one to hand out.
    EXPECT_EQ(CallReal(F_FileTextOpenFromString, {TextArg("again")}), reading);
}

TEST_F(TextSlotTest, TheSingleFileUsesTheNameAsGiven) {
    // Unlike the slots, the single file isn't sent to the save area: the name resolves against the
    // current folder, which is the game folder.
    Call(F_FileOpenWrite, {TextArg("single.txt")});
    Call(F_FileWriteString, {TextArg("first")});
    Call(F_FileWriteln, {});
    Call(F_FileWriteReal, {RealArg(3.25)});
    Call(F_FileWriteln, {});
    Call(F_FileWriteString, {TextArg("last")});
    Call(F_FileClose, {});
    // Numbers are padded to ten characters with four decimals, so 3.25 becomes four spaces and
    // "3.2500".
    EXPECT_EQ(ReadFile(game + "/single.txt"), "first\r\n    3.2500\r\nlast");

    Call(F_FileOpenRead, {TextArg("single.txt")});
    EXPECT_EQ(CallText(F_FileReadString, {}), "first");
    EXPECT_EQ(CallReal(F_FileReadReal, {}), 3.25);
    // The file holds "\r\n" here, but the single file's readln gives "\n", unlike the text slots.
    EXPECT_EQ(CallText(F_FileReadln, {}), "\n");
    EXPECT_EQ(CallReal(F_FileEof, {}), 0);
    EXPECT_EQ(CallText(F_FileReadln, {}), "last");
    EXPECT_EQ(CallReal(F_FileEof, {}), 1);
    Call(F_FileClose, {});

    errors.text.clear();
    Call(F_FileOpenRead, {TextArg("absent.txt")});
    // The failed open leaves nothing open for reading or writing, so both calls below must report.
    Call(F_FileReadString, {});
    EXPECT_TRUE(Reported("File not opened for reading."));
    Call(F_FileWriteString, {TextArg("x")});
    EXPECT_TRUE(Reported("File not opened for writing."));
}

// ---------------------------------------------------------------- binary slots

class BinSlotTest : public FileBuiltinFixture {
protected:
    // The tests use mode 0 for reading, 1 for writing and 2 for both.
    double Open(const char* name, double mode) { return CallReal(F_FileBinOpen, {TextArg(name), RealArg(mode)}); }
};

TEST_F(BinSlotTest, WritesLowBytesAndReadsThemBack) {
    double slot = Open("data.bin", 1);
    ASSERT_EQ(slot, 1);
    // Only the low byte of the whole part is stored: 300 is 0x12C and leaves 0x2C, and 2.5 leaves
    // 2.
    for (double b : {1.0, 300.0, 255.0, 2.5}) Call(F_FileBinWriteByte, {RealArg(slot), RealArg(b)});
    EXPECT_EQ(CallReal(F_FileBinPosition, {RealArg(slot)}), 4);
    // Seeking away from the end first lets the next two checks show that asking for the size
    // doesn't move the position.
    Call(F_FileBinSeek, {RealArg(slot), RealArg(1)});
    EXPECT_EQ(CallReal(F_FileBinSize, {RealArg(slot)}), 4);
    EXPECT_EQ(CallReal(F_FileBinPosition, {RealArg(slot)}), 1);
    Call(F_FileBinReadByte, {RealArg(slot)});
    EXPECT_TRUE(Reported("Error reading byte.")); // a write-only slot
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/data.bin"), std::string("\x01\x2c\xff\x02", 4));

    slot = Open("data.bin", 0);
    errors.text.clear();
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg(9)}); // read slot: nothing, silently
    // Still the first byte: the ignored write didn't move the position either.
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 1);
    Call(F_FileBinSeek, {RealArg(slot), RealArg(3)});
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 2);
    EXPECT_EQ(errors.text, "");
    // All four bytes lie behind the position now. Reads here give 0, and the position stays at 4.
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 0);
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 0);
    EXPECT_TRUE(Reported("Error reading byte."));
    EXPECT_EQ(CallReal(F_FileBinPosition, {RealArg(slot)}), 4);
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/data.bin"), std::string("\x01\x2c\xff\x02", 4));
}

TEST_F(BinSlotTest, ReadAndWriteKeepsContentsOrMakesAnEmptyFile) {
    WriteFile(save + "/keep.bin", "AB");
    double slot = Open("keep.bin", 2);
    EXPECT_EQ(CallReal(F_FileBinPosition, {RealArg(slot)}), 0);
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 'A');
    // Seeking to 2, the size of "AB", is allowed, and a write there makes the file longer.
    Call(F_FileBinSeek, {RealArg(slot), RealArg(2)});
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg('C')});
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/keep.bin"), "ABC");

    slot = Open("new/empty.bin", 2);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(CallReal(F_FileBinSize, {RealArg(slot)}), 0);
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_TRUE(fs::exists(save + "/new/empty.bin"));

    WriteFile(save + "/gone.bin", "xyz");
    slot = Open("gone.bin", 2);
    // Rewriting empties the file. If it only went back to the start, the result would be "qyz".
    Call(F_FileBinRewrite, {RealArg(slot)});
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg('q')});
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(save + "/gone.bin"), "q");
}

TEST_F(BinSlotTest, WritesNeverReachTheProgramFolder) {
    WriteFile(game + "/shipped.bin", "XY");
    double slot = Open("shipped.bin", 2);
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 'X');
    // Reading X moved the position to 1, so Z replaces the Y. The X in the saved file shows that
    // the shipped contents were carried over.
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg('Z')});
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(game + "/shipped.bin"), "XY");
    EXPECT_EQ(ReadFile(save + "/shipped.bin"), "XZ");

    WriteFile(game + "/other.bin", "XY");
    // Mode 1 starts empty instead of copying, so the saved file is "W" and not "WY".
    slot = Open("other.bin", 1);
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg('W')});
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(game + "/other.bin"), "XY");
    EXPECT_EQ(ReadFile(save + "/other.bin"), "W");

    // Rewriting a read slot starts an empty file in the save area.
    WriteFile(game + "/sub/read.bin", "RS");
    slot = Open("sub/read.bin", 0);
    Call(F_FileBinRewrite, {RealArg(slot)});
    Call(F_FileBinWriteByte, {RealArg(slot), RealArg('N')});
    EXPECT_EQ(CallReal(F_FileBinSize, {RealArg(slot)}), 1);
    Call(F_FileBinClose, {RealArg(slot)});
    EXPECT_EQ(ReadFile(game + "/sub/read.bin"), "RS");
    EXPECT_EQ(ReadFile(save + "/sub/read.bin"), "N");

    // Reading still finds the shipped file.
    slot = Open("other.bin", 0);
    // The open slot must go on reading its contents after the file is removed. A new open then
    // finds no saved file and falls back to the shipped one.
    fs::remove(save + "/other.bin");
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 'W');
    Call(F_FileBinClose, {RealArg(slot)});
    slot = Open("other.bin", 0);
    EXPECT_EQ(CallReal(F_FileBinReadByte, {RealArg(slot)}), 'X');
}

TEST_F(BinSlotTest, SlotLimitsAndMessages) {
    EXPECT_EQ(Open("missing.bin", 0), -1);
    EXPECT_EQ(general.text, "Error opening binary file missing.bin\n");
    // Taken from the game folder, this name would land on root/outside.bin, the path checked next.
    EXPECT_EQ(Open("../outside.bin", 1), -1);
    EXPECT_FALSE(fs::exists(root + "/outside.bin"));

    WriteFile(game + "/f.bin", "1");
    // The same file may be open for reading in many slots at once.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(Open("f.bin", 0), i);
    EXPECT_EQ(Open("f.bin", 0), -1);
    EXPECT_TRUE(Reported("Cannot open another file (maximum exceeded)."));
    Call(F_FileBinClose, {RealArg(7)});
    EXPECT_EQ(Open("f.bin", 0), 7);
    // Closed again so that 7 serves below as a slot in range but not open, while the others are
    // still in use.
    Call(F_FileBinClose, {RealArg(7)});

    const struct {
        Handler handler;
        const char* message;
    } cases[] = {
        {F_FileBinSeek, "File is not opened."},          {F_FileBinSize, "File is not opened."},
        {F_FileBinPosition, "File is not opened."},      {F_FileBinReadByte, "File is not opened."},
        {F_FileBinWriteByte, "File is not opened."},     {F_FileBinClose, "Trying to close unopened file."},
        {F_FileBinRewrite, "Trying to rewrite unopened file."},
    };
    for (const auto& c : cases) {
        // One number below the range, one above it, and one closed slot.
        for (double slot : {0.0, 32.0, 7.0}) {
            errors.text.clear();
            Call(c.handler, {RealArg(slot), RealArg(1)});
            EXPECT_TRUE(Reported(c.message)) << c.message << " for slot " << slot;
        }
    }
}

// ---------------------------------------------------------------- streams

TEST_F(FileBuiltinFixture, StreamsLoadFromTheSaveAreaThenTheProgramFolder) {
    WriteFile(game + "/both.dat", "program");
    WriteFile(save + "/both.dat", "save");
    WriteFile(game + "/shipped.dat", "shipped");
    CStream stream(0);
    stream.LoadFromFile("both.dat", 0);
    // The size must be right before four characters are read from the block, hence the fatal
    // check.
    ASSERT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(std::string(static_cast<char*>(stream.GetMemory()), 4), "save");
    stream.LoadFromFile("shipped.dat", 0);
    ASSERT_EQ(stream.GetSize(), 7);
    EXPECT_EQ(std::string(static_cast<char*>(stream.GetMemory()), 7), "shipped");
    // A refused name must also drop what the last load left: the memory is null, not "shipped".
    stream.LoadFromFile("../outside.dat", 0);
    EXPECT_EQ(stream.GetMemory(), nullptr);
    stream.Free();
}

} // namespace
