// The high-score table: adding, clearing, the builtins and the file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shared/CallHandler.h"
#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "files/FilesTestSupport.h"
#include "font/Font_Main.h"
#include "graphics/DrawTestSupport.h"
#include "graphics/FontTestSupport.h"
#include "graphics/Text_Draw.h"
#include "function/Function_Interaction.h"
#include "run/Run_Score.h"
#include "run/Run_State.h"

using namespace filestest;

namespace {

using Arg = HandlerArg;

class HighscoreTest : public FilesFixture {
protected:
    void SetUp() override {
        FilesFixture::SetUp();
        Highscore_Init();
    }
    void TearDown() override {
        Value_Free(&result);
        Highscore_Free();
        FilesFixture::TearDown();
    }

    Value& Call(BuiltinHandler f, std::vector<Arg> in = {}) {
        return CallHandler(f, result, in);
    }

    // Place i as "name:score", "-" for no name.
    static std::string Place(int32_t i) {
        const char* name = Highscore_Name(i);
        return std::string(name != nullptr ? name : "-") + ":" + std::to_string(Highscore_Value(i));
    }
    static std::vector<std::string> Table() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= HIGHSCORE_PLACES; ++i) out.push_back(Place(i));
        return out;
    }
    std::string File() const { return save + "/hiscore.dat"; }

    static std::string U32(uint32_t v) {
        std::string s;
        // Least significant byte first: 266 is 0x10A and becomes 0A 01 00 00.
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    }
    static std::string Entry(const std::string& name, int32_t score) {
        // Name length, name without a terminator, score; a one-letter name makes an entry of 4 + 1
        // + 4 = 9 bytes.
        return U32(static_cast<uint32_t>(name.size())) + name + U32(static_cast<uint32_t>(score));
    }
    // A file with the entries given and its stated length (0: the true one).
    static std::string Image(const std::vector<std::string>& entries, uint32_t length = 0) {
        std::string body;
        for (const std::string& e : entries) body += e;
        // The stated length covers the whole file, header included: two nine-byte entries give 8 +
        // 18 = 26. Since 0 asks for the true length, a stated length of 0 cannot be built here.
        return "HISC" + U32(length != 0 ? length : static_cast<uint32_t>(8 + body.size())) + body;
    }
    // The image stating its own size.
    static std::string Restated(std::string bytes) { return bytes.replace(4, 4, U32(uint32_t(bytes.size()))); }

    Value result{VALUE_REAL, nullptr, 0};
};

const std::vector<std::string> kFresh(10, "<nobody>:0");

TEST_F(HighscoreTest, AddingKeepsTheTenBestAndPutsEqualScoresBelow) {
    EXPECT_EQ(Table(), kFresh);
    Call(F_HighscoreAdd, {{"zero", 0}});
    EXPECT_EQ(Table(), kFresh);
    EXPECT_FALSE(Highscore_Changed());

    Call(F_HighscoreAdd, {{"one", 0}, {nullptr, 1}});
    EXPECT_EQ(Place(1), "one:1");
    EXPECT_TRUE(Highscore_Changed());
    Call(F_HighscoreAdd, {{"later", 0}, {nullptr, 1}});
    EXPECT_EQ(Place(2), "later:1");
    Call(F_HighscoreAdd, {{nullptr, 7}, {nullptr, 2.5}}); // no name; halves to even
    EXPECT_EQ(Place(1), "-:2");
    g_RunState.score = 9;
    Call(F_HighscoreAddCurrent);
    EXPECT_EQ(Place(1), "DEFAULT:9");
    // Before this loop the table holds 9, 2, 1 and 1 above six placeholders. The seven new scores
    // push out the placeholders and then the lower of the two ones.
    for (int32_t s = 10; s < 17; ++s) Call(F_HighscoreAdd, {{"x", 0}, {nullptr, double(s)}});
    EXPECT_EQ(Place(1), "x:16");
    EXPECT_EQ(Place(10), "one:1"); // "later" dropped out at the eleventh better score
    g_RunState.score = 0;

    EXPECT_EQ(Call(F_HighscoreValue, {{nullptr, 10}}).real, 1);
    // Places are rounded, so 9.6 asks for place 10. Place 9 has a null name, which the builtin
    // hands out as an empty string, as it does for the places outside 1 to 10 below.
    EXPECT_STREQ(static_cast<const char*>(Call(F_HighscoreName, {{nullptr, 9.6}}).ref), "one");
    EXPECT_STREQ(static_cast<const char*>(Call(F_HighscoreName, {{nullptr, 8}}).ref), "DEFAULT");
    EXPECT_STREQ(static_cast<const char*>(Call(F_HighscoreName, {{nullptr, 9}}).ref), "");
    for (double outside : {0.0, 11.0, -3.0}) {
        EXPECT_EQ(Call(F_HighscoreValue, {{nullptr, outside}}).real, 0);
        EXPECT_STREQ(static_cast<const char*>(Call(F_HighscoreName, {{nullptr, outside}}).ref), "");
    }
}

TEST_F(HighscoreTest, ClearingUsesThePlaceholderAndIsNotSaved) {
    WriteFile(File(), Image({Entry("kept", 5)}));
    // The second string becomes the name of the empty places at the next clear; a number in its
    // position leaves them without a name.
    Call(F_HighscoreSetStrings, {{"a", 0}, {"nobody", 0}, {"c", 0}});
    Call(F_HighscoreClear);
    EXPECT_EQ(Place(1), "nobody:0");
    Call(F_HighscoreSetStrings, {{"a", 0}, {nullptr, 0}, {"c", 0}});
    Call(F_HighscoreClear);
    EXPECT_EQ(Place(10), "-:0");
    EXPECT_FALSE(Highscore_Changed());
    // Clearing does not set the changed flag, so this save leaves the file alone and the load
    // brings back the entry written at the start.
    Highscore_Save();
    Highscore_Load();
    EXPECT_EQ(Place(1), "kept:5");
}

TEST_F(HighscoreTest, TheFileRoundTripsByteForByte) {
    // Length 10, score 266 and score 10 all contain the byte 0A, and the second name is a line
    // break; a newline conversion on the way to the disk or back would alter them.
    Call(F_HighscoreAdd, {{"TenLetters", 0}, {nullptr, 266}});
    Call(F_HighscoreAdd, {{"\r\n", 0}, {nullptr, 10}});
    Call(F_HighscoreAdd, {{nullptr, 0}, {nullptr, -1}}); // below every place: nothing
    Call(F_HighscoreAdd, {{nullptr, 0}, {nullptr, 3}});
    Highscore_Save();
    EXPECT_FALSE(Highscore_Changed());

    std::vector<std::string> entries = {Entry("TenLetters", 266), Entry("\r\n", 10), Entry("", 3)};
    for (int i = 0; i < 7; ++i) entries.push_back(Entry("<nobody>", 0));
    std::string expected = Image(entries);
    ASSERT_EQ(ReadFile(File()), expected);
    // Header, the two real names, seven placeholders of eight letters, and a length and a score
    // for each of the ten places: 156 bytes.
    EXPECT_EQ(expected.size(), 8u + 10 + 2 + 7 * 8 + 10 * 8);

    // The table is reset so that what is checked next comes from the file alone. The nameless
    // place was written with length 0 and reads back as a null name, not as an empty one.
    Highscore_Init();
    Highscore_Load();
    EXPECT_EQ(Place(1), "TenLetters:266");
    EXPECT_EQ(Place(2), "\r\n:10");
    EXPECT_EQ(Place(3), "-:3");
    EXPECT_EQ(Place(4), "<nobody>:0");
}

TEST_F(HighscoreTest, DamagedFilesLeaveTheTableOrStopAtTheirPlace) {
    const std::string two = Image({Entry("a", 3), Entry("b", 2)});
    // The entry dirty is put in before loading to tell two outcomes apart. A bad header leaves the
    // table as it was, dirty included; once the header is accepted, the old entries are gone and
    // the places not read hold the placeholder.
    const std::vector<std::string> unchanged = {"dirty:1", "<nobody>:0", "<nobody>:0"};
    const std::vector<std::string> firstOnly = {"a:3", "<nobody>:0", "<nobody>:0"};
    // Reading stops at the first entry that does not fit and keeps those before it: behind the
    // name of 257 bytes the intact entry c is not reached. In the last case the stated length is
    // 20, three bytes into the second entry, so the bytes beyond it do not count although the file
    // has them.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> top3;
    } cases[] = {
        {"wrong tag", "HISX" + two.substr(4), unchanged},
        {"length beyond the end", Image({Entry("a", 3)}, 1000), unchanged},
        {"header cut short", "HISC", unchanged},
        {"stated length below the header", Image({Entry("a", 3)}, 4), unchanged},
        {"stated length of one byte", Image({Entry("a", 3)}, 1), unchanged},
        {"ends after two entries", two, {"a:3", "b:2", "<nobody>:0"}},
        {"name too long", Image({Entry("a", 3), Entry(std::string(257, 'n'), 2), Entry("c", 1)}), firstOnly},
        {"name runs past the end", Restated(Image({Entry("a", 3)}) + U32(200) + "xy"), firstOnly},
        {"score cut short", Restated(two.substr(0, two.size() - 2)), firstOnly},
        {"stated length inside an entry", Image({Entry("a", 3), Entry("b", 2)}, 8 + 9 + 3), firstOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Highscore_Init();
        Highscore_Add("dirty", 1);
        WriteFile(File(), c.bytes);
        Highscore_Load();
        // The flag is clear after a load even where dirty stayed in the table.
        EXPECT_FALSE(Highscore_Changed());
        EXPECT_EQ((std::vector<std::string>{Place(1), Place(2), Place(3)}), c.top3);
    }
}

TEST_F(HighscoreTest, ALongNameIsWrittenAndStopsReadingAtItsPlace) {
    Call(F_HighscoreAdd, {{"first", 0}, {nullptr, 30}});
    Call(F_HighscoreAdd, {{std::string(300, 'L').c_str(), 0}, {nullptr, 20}});
    Call(F_HighscoreAdd, {{"third", 0}, {nullptr, 10}});
    Highscore_Save();
    // Saving writes all 300 letters. Loading stops at that name, so the third entry is not read
    // back either, although its own bytes are in order.
    EXPECT_EQ(ReadFile(File()).size(), 8u + 5 + 300 + 5 + 7 * 8 + 10 * 8);
    Highscore_Init();
    Highscore_Load();
    EXPECT_EQ(Place(1), "first:30");
    EXPECT_EQ(Place(2), "<nobody>:0");
    EXPECT_EQ(Place(3), "<nobody>:0");
}

// A score file that is there but cannot be read (here one too large to read
// whole) is not written over at shutdown: the scores it may hold stay.
TEST_F(HighscoreTest, AFileThatCouldNotBeReadIsNotWrittenOver) {
    fs::create_directories(save);
    WriteFile(File(), Image({Entry("abc", 42)}));
    // Growing the file keeps its first bytes and adds zeros behind them. The cast comes before the
    // shift because 3 << 30 does not fit a 32-bit int.
    fs::resize_file(File(), uintmax_t(3) << 30);
    Highscore_Load();
    Call(F_HighscoreAdd, {{"new", 0}, {nullptr, 7}});
    Highscore_Save();
    EXPECT_EQ(fs::file_size(File()), uintmax_t(3) << 30);
    char head[12] = {};
    std::ifstream(File(), std::ios::binary).read(head, sizeof head);
    EXPECT_EQ(std::string(head + 8, 4), U32(3)) << "the first name's length, as it was";

    // A file that reads is written back with the new score.
    fs::remove(File());
    // A file that is not there does not block saving the way an unreadable one does, so the new
    // score is written and found again.
    Highscore_Init();
    Highscore_Load();
    Call(F_HighscoreAdd, {{"new", 0}, {nullptr, 7}});
    Highscore_Save();
    Highscore_Init();
    Highscore_Load();
    EXPECT_EQ(Place(1), "new:7");
}

TEST_F(HighscoreTest, StylingBuiltinsShowNothing) {
    Call(F_HighscoreSetFont, {{"Arial", 0}, {nullptr, 12}, {nullptr, 0}});
    EXPECT_EQ(general.text, "Function F_HighscoreSetFont has no implementation.\n\n");
    for (BuiltinHandler f : {F_HighscoreShow, F_HighscoreSetBackground, F_HighscoreSetBorder, F_HighscoreSetColors,
                             F_HighscoreShowExt}) {
        EXPECT_EQ(Call(f, {{nullptr, 1}}).real, 0);
    }
    EXPECT_EQ(Table(), kFresh);
}

// draw_highscore over the recording device, in a font whose glyphs are all
// six pixels wide.
class HighscoreDrawTest : public drawtest::DrawFixture {
protected:
    static constexpr float kAdvance = 6;
    void SetUp() override {
        DrawFixture::SetUp();
        Font_Init();
        Text_Init();
        Highscore_Init();
        drawtest::UseBoxFont(Page(256, 128));
    }
    void TearDown() override {
        Value_Free(&result);
        Highscore_Free();
        Text_Init();
        Font_End();
        DrawFixture::TearDown();
    }
    Value result{VALUE_REAL, nullptr, 0};
};

TEST_F(HighscoreDrawTest, NamesStartAtTheLeftAndScoresEndAtTheRightOfEachTenthOfTheRectangle) {
    Highscore_Add("Ann", 266);
    Highscore_Add(nullptr, 10); // a place without a name draws only its score
    Highscore_Add("Bo", 10);
    CallHandler(F_DrawHighscore, result, {{nullptr, 0}, {nullptr, 0}, {nullptr, 200}, {nullptr, 100}});
    // Every glyph is six vertices; its left, right and top edges by row.
    struct Glyph {
        float left, right;
    };
    // Rows are keyed by the top edge, so the map walks them from the top down; glyphs of one row
    // must have exactly equal tops to land together.
    std::map<float, std::vector<Glyph>> rows;
    for (const drawtest::Shape& shape : Drawn()) {
        ASSERT_EQ(shape.v.size() % 6, 0u);
        for (size_t at = 0; at < shape.v.size(); at += 6) {
            float left = shape.v[at].x, right = shape.v[at].x, top = shape.v[at].y;
            for (size_t i = at; i < at + 6; ++i) {
                left = std::min(left, shape.v[i].x);
                right = std::max(right, shape.v[i].x);
                top = std::min(top, shape.v[i].y);
            }
            rows[top].push_back({left, right});
        }
    }
    const std::vector<std::pair<std::string, std::string>> places = {
        {"Ann", "266"}, {"", "10"}, {"Bo", "10"}, {"<nobody>", "0"}, {"<nobody>", "0"},
        {"<nobody>", "0"}, {"<nobody>", "0"}, {"<nobody>", "0"}, {"<nobody>", "0"}, {"<nobody>", "0"},
    };
    ASSERT_EQ(rows.size(), places.size());
    size_t place = 0;
    for (auto& [top, glyphs] : rows) {
        const auto& [name, score] = places[place];
        // The rectangle's 100 pixels give ten rows of 10. Place index 3 starts at y 30, and its
        // quads half a pixel higher at 29.5.
        EXPECT_EQ(top, 10.0f * float(place) - 0.5f) << place;
        // Sorted by the left edge, the name's glyphs come first and the score's last, whatever
        // order they were drawn in. The widest name takes 48 pixels, well short of the scores at
        // the right.
        std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.left < b.left; });
        ASSERT_EQ(glyphs.size(), name.size() + score.size()) << place;
        // The name from x 0, the score ending at x 200, glyph after glyph;
        // a glyph's quad reaches half a pixel past its cell on either side.
        for (size_t i = 0; i < name.size(); ++i) EXPECT_EQ(glyphs[i].left, kAdvance * float(i) - 0.5f) << place;
        // Counted from the right: the last digit ends at 200.5, and the first digit of 266, two
        // cells further left, at 188.5.
        for (size_t i = 0; i < score.size(); ++i) {
            EXPECT_EQ(glyphs[glyphs.size() - 1 - i].right, 200 - kAdvance * float(i) + 0.5f) << place;
        }
        ++place;
    }
}

} // namespace
