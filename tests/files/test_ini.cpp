// INI texts: the tolerant reader, the fixed written form, and the builtins
// on the current INI.
#include <cstring>

#include "FileBuiltinTestSupport.h"
#include "FilesTestSupport.h"
#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "code/Code_Main.h"

using namespace filestest;

namespace {

// Copies the text Flush returns and frees the block, which the caller owns. Flushing also clears
// the dirty mark when nothing fails, so it is more than a read.
std::string FlushText(IniFile& ini) {
    char* text = ini.Flush();
    std::string out = text;
    MEM_FREE(text);
    return out;
}

// Parses a text and writes it straight back. With no file name behind the INI, the result shows
// purely what the reader kept and in which order.
std::string ParsedForm(const char* text) {
    IniFile ini(nullptr, false);
    ini.OpenFromString(text);
    return FlushText(ini);
}

class IniParseTest : public FilesFixture {};

TEST_F(IniParseTest, ReadsByTheTolerantRules) {
    struct Case {
        const char* text;
        const char* written; // the INI written back: newest first
    };
    // Sections and keys are added at the front of their lists, so the written form is the reverse
    // of the input. In the quoted row, q keeps its two leading and two trailing blanks and the '#'
    // and ';' between them, the tail after the closing quote is dropped, and r, read later, is
    // written first.
    const Case cases[] = {
        // keys before the first header belong nowhere
        {"a=1\r\n[s]\r\nb=2", "[s]\r\nb=2\r\n"},
        {"no header at all\nk=v\n", ""},
        // repeated sections and keys are kept; the later one is found first
        {"[s]\na=1\n[s]\nb=2\n", "[s]\r\nb=2\r\n[s]\r\na=1\r\n"},
        // quoted values keep comment characters and leading blanks
        {"[s]\nq=\"  x#y;z  \"  tail ; c\nr='a b'\n", "[s]\r\nr=a b\r\nq=  x#y;z\r\n"},
        {"[s]\nq=\"open\r\nm=1\r\n", "[s]\r\nm=1\r\nq=open\r\n"},
        // unquoted values stop at a comment; trailing blanks go
        {"[s]\nu = plain \t# comment\nv=val;c\n", "[s]\r\nv=val\r\nu=plain\r\n"},
        // nothing but a line end or a comment after '=': the key is dropped
        {"[s]\nw=\nx=   ; only a comment\ny=1\n", "[s]\r\ny=1\r\n"},
        // ... but the last line of a text without a line end keeps it
        {"[s]\nk=", "[s]\r\nk=\r\n"},
        // a line without '=' runs on into the next key
        {"[s]\njunk\nk=v\n", "[s]\r\njunk\nk=v\r\n"},
        // keys lose their trailing blanks, section names keep theirs
        {"[ a ]\n  key name \t = v\n", "[ a ]\r\nkey name=v\r\n"},
        {"[]\nk=v\n", "[]\r\nk=v\r\n"},
        // a header that never closes ends the text
        {"[s]\nk=v\n[broken\nz=1\n", "[s]\r\nk=v\r\n"},
        // comments, byte order mark and line-end styles
        {"\xEF\xBB\xBF; top\r\n[s]\r\n# note\r\nk=v\r\n", "[s]\r\nk=v\r\n"},
        {"; [fake]\n[s]\nk=v\n", "[s]\r\nk=v\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsedForm(c.text), c.written);
    }
}

TEST_F(IniParseTest, LineFeedAndCarriageReturnLineEndsParseAlike) {
    const char* lf = "; comment\n[a]\n# note\nk=1\n  ; indented\nw=\nm = two words \n[b]\nz='q'\n";
    std::string crlf, cr;
    // Derives the other two texts from the first, so the three differ in their line ends and in
    // nothing else.
    for (const char* p = lf; *p != '\0'; ++p) {
        crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
        cr += *p == '\n' ? '\r' : *p;
    }
    // The later section comes first; w has no value and is dropped, m loses its trailing blank,
    // and z loses its quotes.
    std::string expected = "[b]\r\nz=q\r\n[a]\r\nm=two words\r\nk=1\r\n";
    EXPECT_EQ(ParsedForm(lf), expected);
    EXPECT_EQ(ParsedForm(crlf.c_str()), expected);
    EXPECT_EQ(ParsedForm(cr.c_str()), expected);
}

TEST_F(IniParseTest, LookupsWritesAndDeletions) {
    IniFile ini(nullptr, false);
    // After reading, the order is: [s] with c, then [t], then the older [s] with n, a=2 and a=1.
    // Lookups take the first match, which explains the results below.
    ini.OpenFromString("[s]\na=1\na=2\nn=42x\n[t]\nb=x\n[s]\nc=3\n");
    EXPECT_STREQ(ini.ReadString("s", "c", "d"), "3");
    EXPECT_STREQ(ini.ReadString("s", "a", "d"), "d"); // only the later [s] is seen
    EXPECT_STREQ(ini.ReadString("S", "c", "d"), "d"); // names keep their case
    // A key that is present but not numeric reads as 0; the default is for keys that are missing.
    EXPECT_EQ(ini.ReadInt("t", "b", 9), 0);
    EXPECT_EQ(ini.ReadInt("t", "missing", 9), 9);
    // Reading must not mark the INI as changed, or a later flush would write a file for nothing.
    EXPECT_FALSE(ini.Dirty());

    EXPECT_TRUE(ini.WriteString("t", "b", "new"));
    // Writing to a section that does not exist creates it, and a null value is stored as an empty
    // text. A null section or key is refused instead.
    EXPECT_TRUE(ini.WriteString("u", "k", nullptr));
    EXPECT_FALSE(ini.WriteString(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteString("u", nullptr, "v"));
    EXPECT_TRUE(ini.Dirty());
    EXPECT_STREQ(ini.ReadString("t", "b", nullptr), "new");
    EXPECT_STREQ(ini.ReadString("u", "k", nullptr), "");

    EXPECT_TRUE(ini.DeleteSection("s")); // the later one
    // With the newer [s] gone the older one comes into view, and of its two a keys the later one,
    // 2, is found first.
    EXPECT_EQ(ini.ReadInt("s", "a", 0), 2);
    // Number reading stops at the first character that does not fit, so "42x" gives 42.
    EXPECT_EQ(ini.ReadInt("s", "n", 0), 42);
    // One deletion removes one key, not its duplicates: a=2 goes and a=1 is found next.
    EXPECT_TRUE(ini.DeleteKey("s", "a"));
    EXPECT_EQ(ini.ReadInt("s", "a", 0), 1);
    EXPECT_FALSE(ini.DeleteKey("s", "zz"));
    EXPECT_FALSE(ini.DeleteKey("zz", "a"));
    EXPECT_FALSE(ini.DeleteSection("zz"));
    // [u] was made last and so is written first. Here b has its new value in its old place, and n
    // still holds its whole text "42x", not the number read from it.
    EXPECT_EQ(FlushText(ini), "[u]\r\nk=\r\n[t]\r\nb=new\r\n[s]\r\nn=42x\r\na=1\r\n");
    // A flush that succeeds clears the dirty mark, even for an INI without a file.
    EXPECT_FALSE(ini.Dirty());
}

TEST_F(IniParseTest, FileRoundTripWritesToTheSaveAreaInReverseOrder) {
    WriteFile(game + "/opts.ini", "[first]\r\na=1\r\nb=2\r\n[second]\r\nc=3\r\n");
    {
        // The second argument asks for the contents to be logged on opening.
        IniFile ini("opts.ini", true);
        EXPECT_NE(general.text.find("opts.ini file contents: [first]\r\na=1"), std::string::npos);
        EXPECT_STREQ(ini.ReadString("first", "b", nullptr), "2");
        // Flush returns the text in any case, but writes a file just when something was changed.
        char* text = ini.Flush(); // nothing changed: nothing written
        MEM_FREE(text);
        EXPECT_FALSE(fs::exists(save + "/opts.ini"));
        ini.WriteString("second", "d", "4");
        MEM_FREE(ini.Flush());
    }
    // The new key d goes to the front of [second], ahead of c. The rest is the game folder's text
    // in reverse.
    EXPECT_EQ(ReadFile(save + "/opts.ini"), "[second]\r\nd=4\r\nc=3\r\n[first]\r\nb=2\r\na=1\r\n");
    // The file shipped with the game stays as it was; changes go to the save area.
    EXPECT_EQ(ReadFile(game + "/opts.ini"), "[first]\r\na=1\r\nb=2\r\n[second]\r\nc=3\r\n");

    IniFile again("opts.ini", false); // the save area's copy wins
    EXPECT_STREQ(again.ReadString("second", "d", nullptr), "4");

    IniFile missing("absent.ini", true);
    // A missing file gives an INI without sections rather than a failure, and there is nothing to
    // log.
    EXPECT_EQ(missing.Sections(), nullptr);
    EXPECT_EQ(general.text.find("absent.ini file contents"), std::string::npos);
}

TEST_F(IniParseTest, AFailedWriteKeepsTheChangesPending) {
    // The name leads out of the folders the game may write to, so opening works but writing must
    // fail.
    IniFile ini("../outside.ini", false);
    ini.WriteString("s", "k", "v");
    MEM_FREE(ini.Flush());
    // The dirty mark has to survive the failed write. Clearing it would make a later flush skip
    // the changes and lose them.
    EXPECT_TRUE(ini.Dirty());
    EXPECT_FALSE(fs::exists(root + "/outside.ini"));
}

// ---------------------------------------------------------------- builtins

// The file builtins' fixture: calls like the game code makes them.
using IniBuiltinTest = FileBuiltinFixture;

TEST_F(IniBuiltinTest, OpenWriteCloseWritesTheSaveArea) {
    // The file does not exist yet; opening still makes a current INI that can be written to.
    Call(F_IniOpen, {TextArg("game.ini")});
    ASSERT_NE(Ini_Current(), nullptr);
    Call(F_IniWriteString, {TextArg("s"), TextArg("k"), TextArg("v")});
    // Reals are stored as text with six decimals and no exponent: 1.5 becomes "1.500000" and -2e10
    // becomes "-20000000000.000000".
    Call(F_IniWriteReal, {TextArg("s"), TextArg("r"), RealArg(1.5)});
    Call(F_IniWriteReal, {TextArg("t"), TextArg("big"), RealArg(-2e10)});
    EXPECT_EQ(CallReal(F_IniKeyExists, {TextArg("s"), TextArg("k")}), 1);
    EXPECT_EQ(CallReal(F_IniKeyExists, {TextArg("s"), TextArg("x")}), 0);
    EXPECT_EQ(CallReal(F_IniSectionExists, {TextArg("t")}), 1);
    EXPECT_EQ(CallReal(F_IniReadReal, {TextArg("s"), TextArg("r"), RealArg(0)}), 1.5);
    EXPECT_EQ(CallReal(F_IniReadReal, {TextArg("s"), TextArg("nope"), RealArg(-4)}), -4);
    // Reading a real as text gives the stored digits, and the default is used for the missing key
    // alone.
    EXPECT_EQ(CallText(F_IniReadString, {TextArg("s"), TextArg("r"), TextArg("d")}), "1.500000");
    EXPECT_EQ(CallText(F_IniReadString, {TextArg("s"), TextArg("nope"), TextArg("dflt")}), "dflt");
    // Writes change the INI in memory; the disk is left alone until closing.
    EXPECT_FALSE(fs::exists(save + "/game.ini"));

    // Closing writes the file and hands back the same text, with the newest section and key first.
    std::string text = CallText(F_IniClose, {});
    std::string expected = "[t]\r\nbig=-20000000000.000000\r\n[s]\r\nr=1.500000\r\nk=v\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(ReadFile(save + "/game.ini"), expected);
    EXPECT_FALSE(fs::exists(game + "/game.ini"));
    EXPECT_EQ(Ini_Current(), nullptr);
    // Closing with no INI open gives an empty text and, as the next check shows, reports no error.
    EXPECT_EQ(CallText(F_IniClose, {}), "");
    EXPECT_EQ(errors.text, "");
}

TEST_F(IniBuiltinTest, OpeningAnotherIniClosesTheCurrentOne) {
    Call(F_IniOpen, {TextArg("a.ini")});
    Call(F_IniWriteString, {TextArg("s"), TextArg("k"), TextArg("1")});
    Call(F_IniOpen, {TextArg("")}); // no name: the current INI stays
    EXPECT_EQ(CallReal(F_IniKeyExists, {TextArg("s"), TextArg("k")}), 1);
    Call(F_IniOpen, {TextArg("b.ini")});
    // Opening b.ini has closed a.ini, and closing includes writing its pending change.
    EXPECT_EQ(ReadFile(save + "/a.ini"), "[s]\r\nk=1\r\n");
    // The key belonged to a.ini; the new INI starts empty and must not inherit it.
    EXPECT_EQ(CallReal(F_IniKeyExists, {TextArg("s"), TextArg("k")}), 0);

    Call(F_IniOpenFromString, {TextArg("[x]\ny=2\n")});
    Call(F_IniWriteString, {TextArg("x"), TextArg("z"), TextArg("3")});
    // An INI opened from a text has no file, so its changes reach the caller through the text that
    // closing returns.
    EXPECT_EQ(CallText(F_IniClose, {}), "[x]\r\nz=3\r\ny=2\r\n");
    EXPECT_FALSE(fs::exists(save + "/b.ini")); // never changed

    // An INI still open at shutdown is not written.
    Call(F_IniOpen, {TextArg("c.ini")});
    Call(F_IniWriteString, {TextArg("s"), TextArg("k"), TextArg("1")});
    // Shutdown drops the current INI without flushing it, unlike ini_close.
    Ini_Free();
    EXPECT_FALSE(fs::exists(save + "/c.ini"));
}

TEST_F(IniBuiltinTest, FlushCommandWritesAtOnceAndStoresNothing) {
    Call(F_IniOpen, {TextArg("now.ini")});
    Call(F_IniWriteString, {TextArg("s"), TextArg("k"), TextArg("v")});
    // This section and key form a command, not data: the current INI is written at once while
    // staying open.
    Call(F_IniWriteString, {TextArg("SYSTEM_COMMAND"), TextArg("INI_FILE_FLUSH"), TextArg("NOW")});
    EXPECT_EQ(ReadFile(save + "/now.ini"), "[s]\r\nk=v\r\n");
    // Another key in the command section does not write, and it is not stored as ordinary data
    // either.
    Call(F_IniWriteString, {TextArg("SYSTEM_COMMAND"), TextArg("OTHER"), TextArg("x")});
    EXPECT_EQ(CallReal(F_IniSectionExists, {TextArg("SYSTEM_COMMAND")}), 0);
}

TEST_F(IniBuiltinTest, ReportsMissingIniAndWrongArguments) {
    // No INI is open yet, so this read must leave the result as it was passed in, seen here as the
    // real -77.
    Value untouched = Call(F_IniReadString, {TextArg("s"), TextArg("k"), TextArg("d")});
    EXPECT_TRUE(untouched.IsReal());
    EXPECT_EQ(untouched.real, -77);
    EXPECT_TRUE(Reported("Trying to read from undefined INI file"));
    // The real read does answer without an INI: it gives back the default, here 3, and the
    // existence query gives 0.
    EXPECT_EQ(CallReal(F_IniReadReal, {TextArg("s"), TextArg("k"), RealArg(3)}), 3);
    EXPECT_EQ(CallReal(F_IniKeyExists, {TextArg("s"), TextArg("k")}), 0);
    // The collected errors are emptied first, so that the next check cannot be satisfied by an
    // earlier message.
    errors.text.clear();
    Call(F_IniKeyDelete, {TextArg("s"), TextArg("k")});
    EXPECT_TRUE(Reported("Trying to change undefined INI file"));
    errors.text.clear();
    Call(F_IniSectionDelete, {TextArg("s")});
    EXPECT_TRUE(Reported("Trying to change undefined INI file"));

    Call(F_IniOpenFromString, {TextArg("[s]\nk=v\n")});
    // The arguments come from functions, so their values are made when the case runs. The last row
    // has the right types but one argument too few and must give the same message as a wrong type.
    const struct {
        Handler handler;
        std::vector<Value> (*args)();
        const char* message;
    } cases[] = {
        {F_IniReadString, [] { return std::vector<Value>{TextArg("s"), RealArg(1), TextArg("d")}; },
         "ini_read_string wrong type of arguments"},
        {F_IniReadReal, [] { return std::vector<Value>{TextArg("s"), TextArg("k"), TextArg("0")}; },
         "ini_read_real wrong type of arguments"},
        {F_IniWriteString, [] { return std::vector<Value>{TextArg("s"), TextArg("k"), RealArg(1)}; },
         "Wrong argument types for ini_write_string"},
        {F_IniWriteReal, [] { return std::vector<Value>{TextArg("s"), TextArg("k"), TextArg("1")}; },
         "Wrong argument types for ini_write_real"},
        {F_IniReadString, [] { return std::vector<Value>{TextArg("s"), TextArg("k")}; },
         "ini_read_string wrong type of arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        errors.text.clear();
        Value result = Call(c.handler, c.args());
        EXPECT_TRUE(Reported(c.message));
        // A result may own a text block, so it is released after each case.
        Value_Free(&result);
    }
    // The rejected writes before this must not have changed the INI: k still reads "v".
    EXPECT_EQ(CallText(F_IniReadString, {TextArg("s"), TextArg("k"), TextArg("d")}), "v");
    // Names that are not texts find nothing and change nothing.
    EXPECT_EQ(CallReal(F_IniKeyExists, {RealArg(0), TextArg("k")}), 0);
    Call(F_IniSectionDelete, {RealArg(0)});
    EXPECT_EQ(CallReal(F_IniSectionExists, {TextArg("s")}), 1);
    // None of these mistakes asked for a room change, which sets them apart from the fatal error
    // in the next test.
    EXPECT_TRUE(log.roomRequests.empty());
}

TEST_F(IniBuiltinTest, OpenWithoutATextIsFatal) {
    Call(F_IniOpen, {RealArg(1)});
    EXPECT_TRUE(Reported("invalid parameter"));
    // A fatal error shows up as exactly one room request beside its message, and no INI becomes
    // current.
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
    EXPECT_EQ(Ini_Current(), nullptr);
}

} // namespace
